/*
 * Answers COM type-library queries from an in-memory model that it never changes. A TypeLib wraps
 * the shared model and creates a new TypeInfo for each request; a TypeInfo is little more than
 * that model plus an index. One numbering runs through everything, interfaces first and coclasses
 * after, and the same number serves as type index and as HREFTYPE. A TypeInfo keeps its TypeLib
 * alive by a counted reference, while the TypeLib keeps no list of the TypeInfos it made, so no
 * reference cycle forms. Attributes and function descriptions are allocated per call and go back
 * through the matching Release method.
 */
#include "typelib_objects.h"

#include <map>
#include <optional>

#include "log.h"
#include "oleauto.h"
#include "winsim/com/object.h"
#include "winsim/machine.h"

namespace winsim::com::detail {
namespace {

using typelib::Interface;
using typelib::InterfaceKind;
using typelib::Library;

// Compares a UTF-8 model name with a UTF-16 name from a caller. Only A to Z are folded, by adding
// 32, so "Item" matches "ITEM" but accented letters must match exactly. The sizes are compared
// after the conversion, in UTF-16 units, because the UTF-8 byte count can differ.
bool SameName(std::string_view a, std::u16string_view b) {
  const std::u16string wide = Utf8ToUtf16(a);
  if (wide.size() != b.size()) return false;
  for (std::size_t i = 0; i < wide.size(); ++i) {
    auto fold = [](char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; };
    if (fold(wide[i]) != fold(b[i])) return false;
  }
  return true;
}

// Allocates a new BSTR that the receiver must free. The length is passed explicitly, so an empty
// text gives a zero-length BSTR, not a null one.
BSTR Bstr(std::string_view text) {
  const std::u16string wide = Utf8ToUtf16(text);
  return SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

// Lets callers of the GetDocumentation methods pass null for a text they do not want; nothing is
// allocated then, so nothing leaks.
void SetText(BSTR* out, std::string_view text) {
  if (out != nullptr) *out = Bstr(text);
}

// Types are numbered interfaces first, then coclasses.
std::size_t TypeCount(const Library& library) { return library.interfaces.size() + library.coclasses.size(); }

// Maps a name to its place in the shared numbering. Unlike SameName, the match is case-sensitive,
// and an interface wins over a coclass of the same name. With 3 interfaces, the coclass at
// position 1 gets index 4.
std::optional<std::size_t> IndexOfName(const Library& library, const std::string& name) {
  for (std::size_t i = 0; i < library.interfaces.size(); ++i)
    if (library.interfaces[i].name == name) return i;
  for (std::size_t i = 0; i < library.coclasses.size(); ++i)
    if (library.coclasses[i].name == name) return library.interfaces.size() + i;
  return std::nullopt;
}

class TypeLib;

// One type of the library, either an interface or a coclass depending on where its index falls.
// The index must be below TypeCount; the places that create a TypeInfo check this first, and the
// methods here rely on it.
class TypeInfo final : public Object<ITypeInfo> {
 public:
  TypeInfo(std::shared_ptr<const Library> library, std::size_t index, ITypeLib* owner)
      : library_(std::move(library)), index_(index), owner_(owner) {
    owner_->AddRef();
  }
  // Function descriptions that were not released are freed here, so a FUNCDESC must not be used
  // after its TypeInfo is gone. The owner is released last.
  ~TypeInfo() override {
    for (auto& [desc, block] : funcDescs_) delete block;
    owner_->Release();
  }

  // Builds a zeroed TYPEATTR and fills in what the model knows, so fields not set below read as 0.
  // The caller hands it back to ReleaseTypeAttr; unlike a FUNCDESC it is not tracked, and the
  // destructor does not free it.
  HRESULT STDMETHODCALLTYPE GetTypeAttr(TYPEATTR** attr) override {
    if (attr == nullptr) return E_POINTER;
    auto* made = new TYPEATTR{};
    made->lcid = library_->lcid;
    made->memidConstructor = made->memidDestructor = MEMBERID_NIL;
    made->wMajorVerNum = library_->major;
    made->wMinorVerNum = library_->minor;
    made->cbAlignment = 8;
    if (const Interface* face = AsInterface()) {
      made->guid = face->iid;
      made->cFuncs = static_cast<WORD>(face->methods.size());
      // An interface has at most one implemented type, its base. This count tells callers which
      // indexes GetRefTypeOfImplType accepts.
      made->cImplTypes = face->base.empty() ? 0 : 1;
      // Dual and Dispatch share TKIND_DISPATCH and are told apart by TYPEFLAG_FDUAL.
      // TypeLib::GetTypeInfoType maps the kinds the same way, so the two must change together.
      switch (face->kind) {
        case InterfaceKind::Dual:
          made->typekind = TKIND_DISPATCH;
          made->wTypeFlags = TYPEFLAG_FDUAL | TYPEFLAG_FDISPATCHABLE | TYPEFLAG_FOLEAUTOMATION;
          break;
        case InterfaceKind::Dispatch:
          made->typekind = TKIND_DISPATCH;
          made->wTypeFlags = TYPEFLAG_FDISPATCHABLE;
          break;
        case InterfaceKind::Custom:
          made->typekind = TKIND_INTERFACE;
          break;
      }
      if (face->hidden) made->wTypeFlags |= TYPEFLAG_FHIDDEN;
    } else {
      const auto& coclass = AsCoclass();
      made->guid = coclass.clsid;
      made->typekind = TKIND_COCLASS;
      made->wTypeFlags = TYPEFLAG_FCANCREATE;
      made->cImplTypes = static_cast<WORD>(coclass.interfaces.size());
    }
    *attr = made;
    return S_OK;
  }
  void STDMETHODCALLTYPE ReleaseTypeAttr(TYPEATTR* attr) override { delete attr; }

  // Describes one method in a single FuncBlock that owns the FUNCDESC and all the arrays it points
  // into. The caller gets the address of the desc inside the block, so it must be freed through
  // ReleaseFuncDesc and not deleted directly.
  HRESULT STDMETHODCALLTYPE GetFuncDesc(UINT index, FUNCDESC** desc) override {
    if (desc == nullptr) return E_POINTER;
    const Interface* face = AsInterface();
    if (face == nullptr || index >= face->methods.size()) return TYPE_E_ELEMENTNOTFOUND;
    const typelib::Method& method = face->methods[index];
    auto* block = new FuncBlock();
    // Each parameter gets two slots: 2p for the plain or element type and 2p+1 for a SAFEARRAY
    // wrapper around it. Both vectors are sized before the loop because addresses into them are
    // stored, and a later resize could leave those pointers dangling.
    block->types.resize(method.params.size() * 2);
    block->params.resize(method.params.size());
    for (std::size_t p = 0; p < method.params.size(); ++p) {
      const typelib::Parameter& param = method.params[p];
      TYPEDESC& inner = block->types[2 * p];
      inner.vt = static_cast<VARTYPE>(param.type & ~VT_ARRAY);
      TYPEDESC described = inner;
      // For a by-reference array of BSTR as parameter 0, types[0] becomes VT_BSTR and types[1]
      // becomes VT_SAFEARRAY pointing at types[0]. The byref branch then copies types[1] into a
      // pointee, and the parameter itself becomes VT_PTR to that copy.
      if ((param.type & VT_ARRAY) != 0) {
        TYPEDESC& array = block->types[2 * p + 1];
        array.vt = VT_SAFEARRAY;
        array.lptdesc = &inner;
        described = array;
      }
      ELEMDESC& elem = block->params[p];
      if (param.byref) {
        // A pointer to the described type; keep the described one alive.
        block->pointees.push_back(std::make_unique<TYPEDESC>(described));
        elem.tdesc.vt = VT_PTR;
        elem.tdesc.lptdesc = block->pointees.back().get();
      } else {
        elem.tdesc = described;
      }
      elem.paramdesc.wParamFlags = static_cast<USHORT>((param.in ? PARAMFLAG_FIN : 0) | (param.out ? PARAMFLAG_FOUT : 0) |
                                                       (param.retval ? PARAMFLAG_FRETVAL : 0) |
                                                       (param.optional ? PARAMFLAG_FOPT : 0));
      if (param.optional) ++block->desc.cParamsOpt;
    }
    block->desc.memid = method.dispid;
    // A method without parameters reports a null array, with cParams 0.
    block->desc.lprgelemdescParam = block->params.empty() ? nullptr : block->params.data();
    block->desc.funckind = face->kind == InterfaceKind::Custom ? FUNC_PUREVIRTUAL : FUNC_DISPATCH;
    block->desc.invkind = method.invoke;
    block->desc.callconv = CC_STDCALL;
    block->desc.cParams = static_cast<SHORT>(method.params.size());
    block->desc.oVft = static_cast<SHORT>((7 + index) * sizeof(void*));
    block->desc.elemdescFunc.tdesc.vt = method.returns;
    // Remembers the block under the address the caller receives, which is how ReleaseFuncDesc
    // finds the whole allocation again.
    funcDescs_[&block->desc] = block;
    *desc = &block->desc;
    return S_OK;
  }
  // Looks the pointer up before deleting, so a null pointer or one this object did not hand out is
  // ignored.
  void STDMETHODCALLTYPE ReleaseFuncDesc(FUNCDESC* desc) override {
    const auto found = funcDescs_.find(desc);
    if (found == funcDescs_.end()) return;
    delete found->second;
    funcDescs_.erase(found);
  }

  // Writes the method name first and then its parameter names, leaving out the retval parameter.
  // For a method with parameters a, b and a retval, maxNames 2 yields the method name and a, with
  // count 2; a short array is not an error. The caller frees the strings.
  HRESULT STDMETHODCALLTYPE GetNames(MEMBERID id, BSTR* names, UINT maxNames, UINT* count) override {
    if (names == nullptr || count == nullptr) return E_POINTER;
    *count = 0;
    const typelib::Method* method = FindMethod(id);
    if (method == nullptr) return TYPE_E_ELEMENTNOTFOUND;
    if (maxNames == 0) return S_OK;
    names[(*count)++] = Bstr(method->name);
    for (const auto& param : method->params)
      if (!param.retval && *count < maxNames) names[(*count)++] = Bstr(param.name);
    return S_OK;
  }

  // Treats names[0] as the method and the remaining names as its parameters, whose ids are their
  // zero-based positions. An unknown parameter name stays MEMBERID_NIL and makes the result
  // DISP_E_UNKNOWNNAME, but the other ids are still filled in.
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(LPOLESTR* names, UINT count, MEMBERID* ids) override {
    if (names == nullptr || ids == nullptr) return E_POINTER;
    // Sets all ids before any lookup, so the early failure returns leave no id unset and the
    // parameter loop can test for MEMBERID_NIL to spot a missing name.
    for (UINT i = 0; i < count; ++i) ids[i] = MEMBERID_NIL;
    const Interface* face = AsInterface();
    if (face == nullptr || count == 0) return count == 0 ? S_OK : DISP_E_UNKNOWNNAME;
    const typelib::Method* method = nullptr;
    for (const auto& m : face->methods)
      if (SameName(m.name, names[0])) {
        method = &m;
        break;
      }
    if (method == nullptr) return DISP_E_UNKNOWNNAME;
    ids[0] = method->dispid;
    HRESULT hr = S_OK;
    for (UINT i = 1; i < count; ++i) {
      for (std::size_t p = 0; p < method->params.size(); ++p)
        if (SameName(method->params[p].name, names[i])) ids[i] = static_cast<MEMBERID>(p);
      if (ids[i] == MEMBERID_NIL) hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
  }

  // MEMBERID_NIL asks about the type itself, any other id about a method. The model's help text is
  // returned as docString; help context and help file are reported as 0 and null. The name and
  // docString outputs are written only on success.
  HRESULT STDMETHODCALLTYPE GetDocumentation(MEMBERID id, BSTR* name, BSTR* docString, DWORD* helpContext,
                                             BSTR* helpFile) override {
    if (helpContext != nullptr) *helpContext = 0;
    if (helpFile != nullptr) *helpFile = nullptr;
    if (id == MEMBERID_NIL) {
      const Interface* face = AsInterface();
      SetText(name, face != nullptr ? face->name : AsCoclass().name);
      SetText(docString, face != nullptr ? face->helpString : AsCoclass().helpString);
      return S_OK;
    }
    const typelib::Method* method = FindMethod(id);
    if (method == nullptr) return TYPE_E_ELEMENTNOTFOUND;
    SetText(name, method->name);
    SetText(docString, method->helpString);
    return S_OK;
  }

  // Turns an implemented type, stored in the model by name, into a number for GetRefTypeInfo. An
  // interface accepts only index 0, its base; a coclass accepts the positions of its interface
  // list.
  HRESULT STDMETHODCALLTYPE GetRefTypeOfImplType(UINT index, HREFTYPE* ref) override {
    if (ref == nullptr) return E_POINTER;
    std::string name;
    if (const Interface* face = AsInterface()) {
      if (index != 0 || face->base.empty()) return TYPE_E_ELEMENTNOTFOUND;
      name = face->base;
    } else {
      if (index >= AsCoclass().interfaces.size()) return TYPE_E_ELEMENTNOTFOUND;
      name = AsCoclass().interfaces[index].name;
    }
    const auto found = IndexOfName(*library_, name);
    // A base such as one defined in another library has no number here, so it cannot be expressed
    // as an HREFTYPE and the lookup fails with a log entry.
    if (!found) {
      Log().info("type {} refers to {}, which is outside its library", TypeName(), name);
      return TYPE_E_ELEMENTNOTFOUND;
    }
    *ref = static_cast<HREFTYPE>(*found);
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE GetImplTypeFlags(UINT index, INT* flags) override {
    if (flags == nullptr) return E_POINTER;
    if (AsInterface() != nullptr) {
      *flags = 0;
      return index == 0 ? S_OK : TYPE_E_ELEMENTNOTFOUND;
    }
    if (index >= AsCoclass().interfaces.size()) return TYPE_E_ELEMENTNOTFOUND;
    const auto& entry = AsCoclass().interfaces[index];
    *flags = (entry.isDefault ? IMPLTYPEFLAG_FDEFAULT : 0) | (entry.source ? IMPLTYPEFLAG_FSOURCE : 0);
    return S_OK;
  }

  // An HREFTYPE is simply a type index, so one obtained from any TypeInfo of this library works on
  // every other. The new object shares the model and takes its own reference on the owner.
  HRESULT STDMETHODCALLTYPE GetRefTypeInfo(HREFTYPE ref, ITypeInfo** info) override {
    if (info == nullptr) return E_POINTER;
    if (ref >= TypeCount(*library_)) return TYPE_E_ELEMENTNOTFOUND;
    *info = new TypeInfo(library_, ref, owner_);
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE GetContainingTypeLib(ITypeLib** library, UINT* index) override {
    if (library == nullptr) return E_POINTER;
    // The caller receives its own reference and must release it.
    owner_->AddRef();
    *library = owner_;
    if (index != nullptr) *index = static_cast<UINT>(index_);
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE Invoke(void*, MEMBERID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    Log().warn("ITypeInfo::Invoke is not modelled: objects dispatch through their own tables");
    return E_NOTIMPL;
  }

 private:
  // Storage behind one FUNCDESC. The pointees are allocated one by one, so their addresses stay
  // valid while the vector grows.
  struct FuncBlock {
    FUNCDESC desc{};
    std::vector<ELEMDESC> params;
    std::vector<TYPEDESC> types;
    std::vector<std::unique_ptr<TYPEDESC>> pointees;
  };

  // The cast to ITypeInfo comes before the conversion to void, so the caller reads the pointer as
  // the right base class.
  void* FindInterface(REFIID riid) override {
    return (riid == IID_IUnknown || riid == IID_ITypeInfo) ? static_cast<ITypeInfo*>(this) : nullptr;
  }
  // Null means the type is a coclass; the other methods use this as their test of which kind they
  // deal with.
  const Interface* AsInterface() const {
    return index_ < library_->interfaces.size() ? &library_->interfaces[index_] : nullptr;
  }
  // Valid only when AsInterface returns null. For an interface index the unsigned subtraction
  // would wrap around and read far outside the vector.
  const typelib::Coclass& AsCoclass() const { return library_->coclasses[index_ - library_->interfaces.size()]; }
  std::string TypeName() const { return AsInterface() != nullptr ? AsInterface()->name : AsCoclass().name; }
  // Returns the first method with this dispid. Where several share one, as a property's get and
  // put commonly do, the model's order decides which is named and documented.
  const typelib::Method* FindMethod(MEMBERID id) const {
    const Interface* face = AsInterface();
    if (face == nullptr) return nullptr;
    for (const auto& m : face->methods)
      if (m.dispid == id) return &m;
    return nullptr;
  }

  std::shared_ptr<const Library> library_;
  std::size_t index_;
  // A counted reference held by hand: AddRef in the constructor, Release in the destructor.
  ITypeLib* owner_;
  std::map<FUNCDESC*, FuncBlock*> funcDescs_;
};

// The library object. It holds just the shared model, so separate TypeLibs can stand over the same
// data.
class TypeLib final : public Object<ITypeLib> {
 public:
  explicit TypeLib(std::shared_ptr<const Library> library) : library_(std::move(library)) {}

  UINT STDMETHODCALLTYPE GetTypeInfoCount() override { return static_cast<UINT>(TypeCount(*library_)); }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, ITypeInfo** info) override {
    if (info == nullptr) return E_POINTER;
    *info = nullptr;
    // This check upholds the index precondition of TypeInfo. Two calls with the same index give
    // two distinct objects, so pointers cannot be compared to identify a type.
    if (index >= TypeCount(*library_)) return TYPE_E_ELEMENTNOTFOUND;
    *info = new TypeInfo(library_, index, this);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfoType(UINT index, TYPEKIND* kind) override {
    if (kind == nullptr) return E_POINTER;
    if (index >= TypeCount(*library_)) return TYPE_E_ELEMENTNOTFOUND;
    if (index >= library_->interfaces.size())
      *kind = TKIND_COCLASS;
    else
      *kind = library_->interfaces[index].kind == InterfaceKind::Custom ? TKIND_INTERFACE : TKIND_DISPATCH;
    return S_OK;
  }
  // Searches interface ids before class ids and shifts a coclass position by the interface count
  // to get the shared index.
  HRESULT STDMETHODCALLTYPE GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** info) override {
    if (info == nullptr) return E_POINTER;
    *info = nullptr;
    for (std::size_t i = 0; i < library_->interfaces.size(); ++i)
      if (library_->interfaces[i].iid == guid) return GetTypeInfo(static_cast<UINT>(i), info);
    for (std::size_t i = 0; i < library_->coclasses.size(); ++i)
      if (library_->coclasses[i].clsid == guid) return GetTypeInfo(static_cast<UINT>(library_->interfaces.size() + i), info);
    return TYPE_E_ELEMENTNOTFOUND;
  }
  // Allocates the attributes for the caller, who returns them through ReleaseTLibAttr.
  HRESULT STDMETHODCALLTYPE GetLibAttr(TLIBATTR** attr) override {
    if (attr == nullptr) return E_POINTER;
    *attr = new TLIBATTR{library_->libid, library_->lcid, SYS_WIN32, library_->major, library_->minor, 0};
    return S_OK;
  }
  void STDMETHODCALLTYPE ReleaseTLibAttr(TLIBATTR* attr) override { delete attr; }
  HRESULT STDMETHODCALLTYPE GetDocumentation(INT index, BSTR* name, BSTR* docString, DWORD* helpContext,
                                             BSTR* helpFile) override {
    if (helpContext != nullptr) *helpContext = 0;
    if (helpFile != nullptr) *helpFile = nullptr;
    // Index -1 stands for the library itself. Other negative values become huge when cast to UINT,
    // -2 for example 4294967294, and are turned down by the range check in GetTypeInfo.
    if (index == -1) {
      SetText(name, library_->name);
      SetText(docString, library_->helpString);
      return S_OK;
    }
    // A temporary TypeInfo supplies the texts and is released whether or not that succeeds. The
    // help outputs were already set above, hence the nulls.
    ITypeInfo* info = nullptr;
    const HRESULT hr = GetTypeInfo(static_cast<UINT>(index), &info);
    if (FAILED(hr)) return hr;
    const HRESULT documented = info->GetDocumentation(MEMBERID_NIL, name, docString, nullptr, nullptr);
    info->Release();
    return documented;
  }

  const std::shared_ptr<const Library>& Model() const { return library_; }

 private:
  void* FindInterface(REFIID riid) override {
    return (riid == IID_IUnknown || riid == IID_ITypeLib) ? static_cast<ITypeLib*>(this) : nullptr;
  }
  std::shared_ptr<const Library> library_;
};

}  // namespace

ITypeLib* MakeTypeLib(std::shared_ptr<const typelib::Library> library) { return new TypeLib(std::move(library)); }

// The dynamic_cast yields null for a null pointer as well as for a foreign implementation. The
// returned shared_ptr keeps the model alive even after the TypeLib is released.
std::shared_ptr<const typelib::Library> ModelOf(ITypeLib* library) {
  auto* ours = dynamic_cast<TypeLib*>(library);
  return ours != nullptr ? ours->Model() : nullptr;
}

}  // namespace winsim::com::detail
