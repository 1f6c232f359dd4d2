// The one dispatch-table helper behind every IDispatch we write (hosts,
// add-in, ribbon objects, test servers). An object lists its members; the
// table applies the IDispatch rules:
// - GetIDsOfNames ignores case and the lcid; further names map parameter
//   names to their positions. Unknown: DISP_E_UNKNOWNNAME, DISPID_UNKNOWN,
//   a log line.
// - Invoke takes rgvarg last argument first; a put has one named argument,
//   DISPID_PROPERTYPUT. DISPATCH_METHOD|DISPATCH_PROPERTYGET finds either.
// - An omitted optional argument is VT_ERROR with DISP_E_PARAMNOTFOUND, or
//   absent from a shorter cArgs: the handler sees the VT_ERROR form.
// - DISP_E_PARAMNOTOPTIONAL (required one missing), DISP_E_BADPARAMCOUNT
//   (too many), DISP_E_TYPEMISMATCH with puArgErr (not coercible under
//   VariantChangeType's rules); VT_BYREF arguments are dereferenced.
// - A failing member gives DISP_E_EXCEPTION with EXCEPINFO.scode = its
//   HRESULT and the thread's error info as source and description (its own
//   HRESULT when pExcepInfo is null). Unknown DISPID: DISP_E_MEMBERNOTFOUND.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "oleauto.h"
#include "winsim/com/object.h"

namespace winsim::com {

struct Param {
  std::u16string name;
  // VT_VARIANT: the argument as passed (a VT_BYREF one stays a reference);
  // VT_BYREF|x: the reference itself, which must point at an x (a cancel
  // argument is VT_BYREF|VT_BOOL); any other: a copy coerced to that type.
  VARTYPE type = VT_VARIANT;
  bool optional = false;
};

inline Param In(std::u16string name, VARTYPE type) { return {std::move(name), type, false}; }
inline Param Optional(std::u16string name, VARTYPE type = VT_VARIANT) { return {std::move(name), type, true}; }

// A member's arguments in their natural order, left to right.
class Arguments {
 public:
  std::size_t Count() const { return values_.size(); }
  // Omitted optional argument.
  bool IsMissing(std::size_t index) const;
  // The argument as the member declared it (see Param::type).
  VARIANT& operator[](std::size_t index) { return values_.at(index); }

  // Convenience readers of a coerced argument.
  LONG Long(std::size_t index) const;
  double Double(std::size_t index) const;
  bool Bool(std::size_t index) const;
  std::u16string Text(std::size_t index) const;
  IDispatch* Dispatch(std::size_t index) const;  // no reference added

 private:
  friend class DispatchTable;
  std::vector<VARIANT> values_;  // owned when coerced, borrowed otherwise
  std::vector<bool> owned_;
};

// The result slot: never null for a handler (a throwaway when the caller
// asked for none). Helpers fill it.
void SetResult(VARIANT& result, LONG value);
void SetResult(VARIANT& result, double value);
void SetResult(VARIANT& result, bool value);
void SetResult(VARIANT& result, std::u16string_view text);
void SetResult(VARIANT& result, IDispatch* object);  // AddRef'd

using Handler = std::function<HRESULT(Arguments& args, VARIANT& result)>;

class DispatchTable {
 public:
  // The object's name as log lines and the call log show it ("Word.Document").
  explicit DispatchTable(std::u16string objectName);

  DispatchTable& Method(std::u16string name, DISPID id, std::vector<Param> params, Handler handler);
  DispatchTable& Get(std::u16string name, DISPID id, Handler handler, std::vector<Param> params = {});
  // The value is the handler's last argument, after any index parameters.
  DispatchTable& Put(std::u16string name, DISPID id, Param value, Handler handler, std::vector<Param> index = {});

  // An object described by a type library answers 1 to GetTypeInfoCount and
  // this info; without one (host objects) 0. The table holds a reference.
  void SetTypeInfo(ITypeInfo* info);

  const std::u16string& ObjectName() const { return objectName_; }
  // The DISPID of a member name (without regard to case), if listed.
  std::optional<DISPID> Find(std::u16string_view name) const;

  HRESULT GetTypeInfoCount(UINT* count) const;
  HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) const;
  HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) const;
  HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* excepInfo, UINT* argErr) const;

  DispatchTable(const DispatchTable&) = delete;
  DispatchTable& operator=(const DispatchTable&) = delete;
  ~DispatchTable();

 private:
  struct Entry {
    std::vector<Param> params;
    Handler handler;
  };
  struct Member {
    std::u16string name;
    std::optional<Entry> method, get, put;
  };
  Member& At(std::u16string name, DISPID id);
  const Entry* Select(const Member& member, WORD flags) const;
  HRESULT Arrange(const Entry& entry, WORD flags, const DISPPARAMS& params, Arguments& args, UINT* argErr) const;

  std::u16string objectName_;
  std::map<DISPID, Member> members_;
  ITypeInfo* typeInfo_ = nullptr;
};

// The IDispatch face of an object whose members are a table. The first
// interface is the dual (or plain IDispatch) one.
template <class DualInterface, class... More>
class DispatchObject : public Object<DualInterface, More...> {
 public:
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override { return table_.GetTypeInfoCount(count); }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override {
    return table_.GetTypeInfo(index, lcid, info);
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override {
    return table_.GetIDsOfNames(riid, names, count, lcid, ids);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO* excepInfo, UINT* argErr) override {
    return table_.Invoke(id, riid, lcid, flags, params, result, excepInfo, argErr);
  }

 protected:
  explicit DispatchObject(std::u16string objectName, ModuleLock* lock = nullptr)
      : Object<DualInterface, More...>(lock), table_(std::move(objectName)) {}
  DispatchTable& Table() { return table_; }

 private:
  DispatchTable table_;
};

}  // namespace winsim::com
