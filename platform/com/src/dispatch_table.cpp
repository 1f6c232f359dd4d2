/*
 * Implements IDispatch from a table of named members with handlers. Method, Get and Put fill the
 * table, GetIDsOfNames turns names into ids, and Invoke picks the entry for the id and flags.
 * Arrange then puts the caller's arguments into declared order and converts them, and the handler
 * runs with an Arguments object and a result slot. Invoke releases the converted arguments
 * afterwards and turns a handler's failure into exception information.
 */
#include "winsim/com/dispatch_table.h"

#include "log.h"
#include "winsim/com/guard.h"
#include "winsim/machine.h"

namespace winsim::com {
namespace {

using detail::Log;

// Folds ASCII letters only; other characters must match exactly.
char16_t Folded(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; }

bool SameName(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Folded(a[i]) != Folded(b[i])) return false;
  return true;
}

// The Automation marker for an omitted argument. Arrange fills unsupplied parameters with it and
// also accepts it from callers as "not given".
VARIANT Missing() {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_ERROR;
  v.scode = DISP_E_PARAMNOTFOUND;
  return v;
}

bool IsMissing(const VARIANT& v) { return v.vt == VT_ERROR && v.scode == DISP_E_PARAMNOTFOUND; }

}  // namespace

bool Arguments::IsMissing(std::size_t index) const { return com::IsMissing(values_.at(index)); }

namespace {
// A copy of argument index coerced to type, or an empty variant.
VARIANT Coerced(const VARIANT& value, VARTYPE type) {
  VARIANT out;
  VariantInit(&out);
  // A failed conversion leaves an empty variant, which the accessors below turn into 0, false or
  // empty text.
  if (FAILED(VariantChangeType(&out, &value, 0, type))) VariantInit(&out);
  return out;
}
}  // namespace

LONG Arguments::Long(std::size_t index) const {
  // No VariantClear is needed, as a number owns no memory; the same holds for Double and Bool.
  VARIANT v = Coerced(values_.at(index), VT_I4);
  return v.vt == VT_I4 ? v.lVal : 0;
}

double Arguments::Double(std::size_t index) const {
  VARIANT v = Coerced(values_.at(index), VT_R8);
  return v.vt == VT_R8 ? v.dblVal : 0;
}

bool Arguments::Bool(std::size_t index) const {
  VARIANT v = Coerced(values_.at(index), VT_BOOL);
  return v.vt == VT_BOOL && v.boolVal != VARIANT_FALSE;
}

std::u16string Arguments::Text(std::size_t index) const {
  VARIANT v = Coerced(values_.at(index), VT_BSTR);
  if (v.vt != VT_BSTR) return {};
  std::u16string text(v.bstrVal == nullptr ? u"" : v.bstrVal, SysStringLen(v.bstrVal));
  // The conversion made its own BSTR, so it is freed once the text has been copied.
  VariantClear(&v);
  return text;
}

// Returns a borrowed pointer from a direct, by-reference or nested variant. A handler that keeps
// it beyond the call must AddRef it.
IDispatch* Arguments::Dispatch(std::size_t index) const {
  const VARIANT& v = values_.at(index);
  if (v.vt == VT_DISPATCH) return v.pdispVal;
  if (v.vt == (VT_BYREF | VT_DISPATCH) && v.ppdispVal != nullptr) return *v.ppdispVal;
  if (v.vt == (VT_BYREF | VT_VARIANT) && v.pvarVal != nullptr && v.pvarVal->vt == VT_DISPATCH) return v.pvarVal->pdispVal;
  return nullptr;
}

// Like the other overloads it clears the old value first, so result must already be an initialized
// VARIANT.
void SetResult(VARIANT& result, LONG value) {
  VariantClear(&result);
  result.vt = VT_I4;
  result.lVal = value;
}

void SetResult(VARIANT& result, double value) {
  VariantClear(&result);
  result.vt = VT_R8;
  result.dblVal = value;
}

void SetResult(VARIANT& result, bool value) {
  VariantClear(&result);
  result.vt = VT_BOOL;
  result.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}

void SetResult(VARIANT& result, std::u16string_view text) {
  VariantClear(&result);
  result.vt = VT_BSTR;
  result.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

void SetResult(VARIANT& result, IDispatch* object) {
  VariantClear(&result);
  result.vt = VT_DISPATCH;
  result.pdispVal = object;
  // The result holds a reference of its own; the caller keeps the one it had.
  if (object != nullptr) object->AddRef();
}

DispatchTable::DispatchTable(std::u16string objectName) : objectName_(std::move(objectName)) {}

DispatchTable::~DispatchTable() {
  if (typeInfo_ != nullptr) typeInfo_->Release();
}

// Registrations with the same id share one member, which is how a property gets both a getter and
// a setter. The first name given for an id stays, and later ones are dropped.
DispatchTable::Member& DispatchTable::At(std::u16string name, DISPID id) {
  Member& member = members_[id];
  if (member.name.empty()) member.name = std::move(name);
  return member;
}

DispatchTable& DispatchTable::Method(std::u16string name, DISPID id, std::vector<Param> params, Handler handler) {
  At(std::move(name), id).method = Entry{std::move(params), std::move(handler)};
  return *this;
}

DispatchTable& DispatchTable::Get(std::u16string name, DISPID id, Handler handler, std::vector<Param> params) {
  At(std::move(name), id).get = Entry{std::move(params), std::move(handler)};
  return *this;
}

DispatchTable& DispatchTable::Put(std::u16string name, DISPID id, Param value, Handler handler, std::vector<Param> index) {
  // The new value goes after the index parameters, because Arrange expects it as the last declared
  // one.
  index.push_back(std::move(value));
  At(std::move(name), id).put = Entry{std::move(index), std::move(handler)};
  return *this;
}

void DispatchTable::SetTypeInfo(ITypeInfo* info) {
  // AddRef comes first so that setting the same type info again cannot destroy it.
  if (info != nullptr) info->AddRef();
  if (typeInfo_ != nullptr) typeInfo_->Release();
  typeInfo_ = info;
}

std::optional<DISPID> DispatchTable::Find(std::u16string_view name) const {
  for (const auto& [id, member] : members_)
    if (SameName(member.name, name)) return id;
  return std::nullopt;
}

HRESULT DispatchTable::GetTypeInfoCount(UINT* count) const {
  if (count == nullptr) return E_POINTER;
  *count = typeInfo_ != nullptr ? 1 : 0;
  return S_OK;
}

HRESULT DispatchTable::GetTypeInfo(UINT index, LCID, ITypeInfo** info) const {
  if (info == nullptr) return E_POINTER;
  *info = nullptr;
  if (typeInfo_ == nullptr || index != 0) return DISP_E_BADINDEX;
  typeInfo_->AddRef();
  *info = typeInfo_;
  return S_OK;
}

// names[0] is the member and the rest are its parameter names, whose ids are their positions in
// the declared list. Arrange uses those positions as indexes when they come back as named
// arguments.
HRESULT DispatchTable::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) const {
  if (names == nullptr || ids == nullptr) return E_POINTER;
  if (count == 0) return S_OK;
  for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
  const std::u16string_view wanted = names[0] == nullptr ? u"" : names[0];
  const auto id = Find(wanted);
  if (!id) {
    Log().warn("{}: unknown name {}", Utf16ToUtf8(objectName_), Utf16ToUtf8(wanted));
    return DISP_E_UNKNOWNNAME;
  }
  ids[0] = *id;
  HRESULT hr = S_OK;
  const Member& member = members_.at(*id);
  // One entry supplies the parameter names: the method if there is one, else the getter, else the
  // setter.
  const Entry* entry = member.method ? &*member.method : member.get ? &*member.get : member.put ? &*member.put : nullptr;
  for (UINT i = 1; i < count; ++i) {
    const std::u16string_view param = names[i] == nullptr ? u"" : names[i];
    for (std::size_t p = 0; entry != nullptr && p < entry->params.size(); ++p)
      if (SameName(entry->params[p].name, param)) ids[i] = static_cast<DISPID>(p);
    if (ids[i] == DISPID_UNKNOWN) {
      Log().warn("{}.{}: unknown parameter name {}", Utf16ToUtf8(objectName_), Utf16ToUtf8(member.name), Utf16ToUtf8(param));
      // The loop goes on after an unknown parameter, so the other ids are still filled in although
      // the call reports failure.
      hr = DISP_E_UNKNOWNNAME;
    }
  }
  return hr;
}

const DispatchTable::Entry* DispatchTable::Select(const Member& member, WORD flags) const {
  // A put request does not fall back to a method or getter.
  if ((flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0) return member.put ? &*member.put : nullptr;
  // Callers may set the method and get flags together, as for x.Name in a script. The method wins
  // if there is one, otherwise the getter is used.
  if ((flags & DISPATCH_METHOD) != 0 && member.method) return &*member.method;
  if ((flags & DISPATCH_PROPERTYGET) != 0 && member.get) return &*member.get;
  return nullptr;
}

// Maps rgvarg, which holds named arguments first and then positional ones in reverse, onto the
// declared parameters. For three parameters called with two positional arguments and the third
// named, rgvarg[0] is the named one and source becomes 2, 1, 0.
HRESULT DispatchTable::Arrange(const Entry& entry, WORD flags, const DISPPARAMS& params, Arguments& args,
                               UINT* argErr) const {
  const std::size_t declared = entry.params.size();
  const bool put = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
  // rgvarg index of each parameter, or none.
  std::vector<long> source(declared, -1);
  const UINT named = params.cNamedArgs;
  // Cannot wrap, as Invoke has already rejected more named arguments than arguments.
  const UINT positional = params.cArgs - named;
  if (put) {
    // A put must carry exactly one named argument, the new value.
    if (named != 1 || params.rgdispidNamedArgs[0] != DISPID_PROPERTYPUT) return DISP_E_PARAMNOTOPTIONAL;
    if (positional + 1 > declared) return DISP_E_BADPARAMCOUNT;
    // Being the named argument, the value sits at rgvarg[0], while Put declared it last.
    source[declared - 1] = 0;
  } else {
    if (positional > declared) return DISP_E_BADPARAMCOUNT;
    for (UINT k = 0; k < named; ++k) {
      const DISPID position = params.rgdispidNamedArgs[k];
      if (position < 0 || static_cast<std::size_t>(position) >= declared) return DISP_E_PARAMNOTFOUND;
      source[static_cast<std::size_t>(position)] = static_cast<long>(k);
    }
  }
  for (UINT i = 0; i < positional; ++i) source[i] = static_cast<long>(params.cArgs - 1 - i);

  args.values_.assign(declared, Missing());
  // Both lists get their full size before any conversion, so after an early return Invoke clears
  // just the values converted so far.
  args.owned_.assign(declared, false);
  for (std::size_t p = 0; p < declared; ++p) {
    const Param& param = entry.params[p];
    if (source[p] < 0 || IsMissing(params.rgvarg[source[p]])) {
      if (!param.optional) return DISP_E_PARAMNOTOPTIONAL;
      continue;
    }
    const VARIANT& given = params.rgvarg[source[p]];
    if (param.type == VT_VARIANT) {
      // A shallow copy that still belongs to the caller, so owned_ stays false; by-reference
      // arguments are treated alike.
      args.values_[p] = given;
    } else if ((param.type & VT_BYREF) != 0) {
      // By-reference types must match exactly: a converted value would be a temporary, and what
      // the handler writes would not reach the caller's variable.
      if (given.vt != param.type) {
        // Reports the index in rgvarg, not the parameter position.
        if (argErr != nullptr) *argErr = static_cast<UINT>(source[p]);
        return DISP_E_TYPEMISMATCH;
      }
      args.values_[p] = given;
    } else {
      VARIANT coerced;
      VariantInit(&coerced);
      const HRESULT hr = VariantChangeType(&coerced, &given, 0, param.type);
      if (FAILED(hr)) {
        if (argErr != nullptr) *argErr = static_cast<UINT>(source[p]);
        return hr == DISP_E_OVERFLOW ? hr : DISP_E_TYPEMISMATCH;
      }
      args.values_[p] = coerced;
      args.owned_[p] = true;
    }
  }
  return S_OK;
}

// Finds the entry, arranges the arguments, runs the handler and cleans up. Failures found before
// the handler runs are returned as they are, without filling excepInfo.
HRESULT DispatchTable::Invoke(DISPID id, REFIID riid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                              EXCEPINFO* excepInfo, UINT* argErr) const {
  if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  const auto found = members_.find(id);
  if (found == members_.end()) {
    Log().warn("{}: unknown DISPID {}", Utf16ToUtf8(objectName_), id);
    return DISP_E_MEMBERNOTFOUND;
  }
  const Member& member = found->second;
  const Entry* entry = Select(member, flags);
  if (entry == nullptr) {
    Log().warn("{}.{}: not callable with flags {:#x}", Utf16ToUtf8(objectName_), Utf16ToUtf8(member.name), flags);
    return DISP_E_MEMBERNOTFOUND;
  }
  // Null params are treated as a call without arguments.
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  const DISPPARAMS& given = params != nullptr ? *params : none;
  if (given.cNamedArgs > given.cArgs) return E_INVALIDARG;

  Arguments args;
  HRESULT hr = Arrange(*entry, flags, given, args, argErr);
  if (SUCCEEDED(hr)) {
    VARIANT throwaway;
    VariantInit(&throwaway);
    // The handler gets a valid slot even if the caller wants no result; the throwaway is cleared
    // after the call.
    VARIANT& slot = result != nullptr ? *result : throwaway;
    // Initialized rather than cleared, because the caller's VARIANT may hold uninitialized memory.
    // SetResult relies on this when it clears the slot.
    if (result != nullptr) VariantInit(result);
    hr = Guard(objectName_, [&] { return entry->handler(args, slot); });
    VariantClear(&throwaway);
    // A failed call leaves no partial result behind.
    if (FAILED(hr) && result != nullptr) VariantClear(result);
    if (FAILED(hr) && excepInfo != nullptr) {
      *excepInfo = EXCEPINFO{};
      excepInfo->scode = hr;
      IErrorInfo* info = nullptr;
      // Prefers the error object set on this thread; without one, the source is the object's name
      // and the description stays null.
      if (GetErrorInfo(0, &info) == S_OK) {
        info->GetSource(&excepInfo->bstrSource);
        info->GetDescription(&excepInfo->bstrDescription);
        info->Release();
      } else {
        excepInfo->bstrSource = SysAllocStringLen(objectName_.data(), static_cast<UINT>(objectName_.size()));
      }
      // Tells the caller to look in excepInfo, where scode keeps the handler's own code. Without
      // an excepInfo that code is returned directly.
      hr = DISP_E_EXCEPTION;
    }
  }
  // Runs after a failed Arrange too, freeing what was converted before the failure.
  for (std::size_t p = 0; p < args.values_.size(); ++p)
    if (args.owned_[p]) VariantClear(&args.values_[p]);
  return hr;
}

}  // namespace winsim::com
