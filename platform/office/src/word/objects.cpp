/*
 * Converts COM arguments to C++ values and back, and wraps raw getters and setters as handlers of
 * a dispatch table. An optional argument passes through Deref, Omitted and Coerced in that order:
 * a referenced variant is opened, an omitted one gives nullopt, and the rest is converted or
 * raises. The getter wrappers fill the result variant only when the getter succeeded; the setter
 * wrappers read the field that matches the type they declare. PageRange turns a page of the layout
 * into story positions.
 */
#include "word/objects.h"

#include "package/office_log.h"
#include "package/utf.h"

namespace winsim::office::word {

HRESULT NotModelled(std::string_view member, std::string_view what) {
  Log().warn("{}: {} is not modelled", member, what);
  return E_NOTIMPL;
}

namespace {

const VARIANT* Deref(const VARIANT* value) {
  // Opens one level, and only a reference to a whole VARIANT. A typed reference such as VT_BYREF |
  // VT_I4 passes unchanged and is left to the conversion in Coerced.
  if (value != nullptr && value->vt == (VT_BYREF | VT_VARIANT)) return value->pvarVal;
  return value;
}

bool Omitted(const VARIANT* value) {
  // Automation marks a skipped optional argument with VT_ERROR and DISP_E_PARAMNOTFOUND. VT_NULL
  // does not count as omitted and goes on to the conversion.
  return value == nullptr || value->vt == VT_EMPTY || (value->vt == VT_ERROR && value->scode == DISP_E_PARAMNOTFOUND);
}

// Converts into a variant of its own, so the caller's argument stays as it was; the const_cast
// only fits the API's signature. A VT_BSTR result owns its string and the caller must clear it,
// while VT_I4 and VT_R8 own nothing.
VARIANT Coerced(const VARIANT* value, VARTYPE type) {
  VARIANT out{};
  if (FAILED(VariantChangeType(&out, const_cast<VARIANT*>(value), 0, type)))
    Raise(DISP_E_TYPEMISMATCH, u"Type mismatch.");
  return out;
}

}  // namespace

std::optional<long> OptionalLong(const VARIANT* value) {
  value = Deref(value);
  if (Omitted(value)) return std::nullopt;
  return Coerced(value, VT_I4).lVal;
}

std::optional<double> OptionalDouble(const VARIANT* value) {
  value = Deref(value);
  if (Omitted(value)) return std::nullopt;
  return Coerced(value, VT_R8).dblVal;
}

std::optional<std::u16string> OptionalText(const VARIANT* value) {
  value = Deref(value);
  if (Omitted(value)) return std::nullopt;
  VARIANT text = Coerced(value, VT_BSTR);
  // Copied before VariantClear frees the string that Coerced allocated.
  std::u16string out = TextOf(text.bstrVal);
  VariantClear(&text);
  return out;
}

HRESULT PutText(BSTR* out, std::u16string_view text) {
  if (out == nullptr) return E_POINTER;
  *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return S_OK;
}

HRESULT PutText(BSTR* out, const std::string& utf8) { return word::PutText(out, detail::Utf16(utf8)); }

// The length comes from the BSTR's own prefix, so embedded null characters survive. A null BSTR is
// a valid empty text, for which SysStringLen answers 0.
std::u16string TextOf(BSTR text) { return std::u16string(text == nullptr ? u"" : text, SysStringLen(text)); }

std::string Utf8Of(BSTR text) { return detail::Utf8(TextOf(text)); }

long IndexIn(const VARIANT& index, long count) {
  const std::optional<long> n = OptionalLong(&index);
  // With a count of 3, the indexes 1 to 3 pass, and 0, 4 or an omitted index raise this error. An
  // index that is no number has already raised a type mismatch in OptionalLong.
  if (!n || *n < 1 || *n > count) Raise(Word::kErrorNoSuchMember, u"The requested member of the collection does not exist.");
  return *n;
}

std::pair<std::size_t, std::size_t> PageRange(const layout::DocumentLayout& layout, std::size_t page) {
  // The page counts from 0, and at() throws for one past the last page.
  const layout::Page& p = layout.Pages().at(page);
  if (p.lineCount == 0) {
    // A page without lines (a blank page before an odd-page section): the
    // position where the next text starts.
    for (const layout::Line& line : layout.Lines())
      if (line.page > page) return {line.start, line.start};
    // No later page has a line either, so the empty range falls at the story's start.
    return {0, 0};
  }
  const layout::Line& first = layout.Lines()[p.firstLine];
  const layout::Line& last = layout.Lines()[p.firstLine + p.lineCount - 1];
  return {first.start, last.end};
}

namespace dispatch {

void Long(DispatchTable& t, std::u16string name, DISPID id, std::function<HRESULT(long*)> get) {
  t.Get(std::move(name), id, [get](Arguments&, VARIANT& result) {
    long value = 0;
    const HRESULT hr = get(&value);
    if (SUCCEEDED(hr)) com::SetResult(result, static_cast<LONG>(value));
    return hr;
  });
}

void Float(DispatchTable& t, std::u16string name, DISPID id, std::function<HRESULT(float*)> get) {
  t.Get(std::move(name), id, [get](Arguments&, VARIANT& result) {
    float value = 0;
    const HRESULT hr = get(&value);
    if (SUCCEEDED(hr)) {
      // Frees what the result held before its type is overwritten.
      VariantClear(&result);
      result.vt = VT_R4;
      result.fltVal = value;
    }
    return hr;
  });
}

void Bool(DispatchTable& t, std::u16string name, DISPID id, std::function<HRESULT(VARIANT_BOOL*)> get) {
  t.Get(std::move(name), id, [get](Arguments&, VARIANT& result) {
    VARIANT_BOOL value = VARIANT_FALSE;
    const HRESULT hr = get(&value);
    if (SUCCEEDED(hr)) com::SetResult(result, value != VARIANT_FALSE);
    return hr;
  });
}

void Text(DispatchTable& t, std::u16string name, DISPID id, std::function<HRESULT(BSTR*)> get) {
  t.Get(std::move(name), id, [get](Arguments&, VARIANT& result) {
    BSTR value = nullptr;
    const HRESULT hr = get(&value);
    if (SUCCEEDED(hr)) {
      VariantClear(&result);
      result.vt = VT_BSTR;
      // The result takes over the string without a copy, so it must not be freed here; only the
      // failing branch frees it, and SysFreeString accepts null.
      result.bstrVal = value;
    } else {
      SysFreeString(value);
    }
    return hr;
  });
}

void PutLong(DispatchTable& t, std::u16string name, DISPID id, std::function<HRESULT(long)> put) {
  // The handler reads lVal without looking at the variant's type, so the type declared in com::In
  // and the field read must change together. The other setters pair theirs in the same way.
  t.Put(std::move(name), id, com::In(u"Value", VT_I4), [put](Arguments& args, VARIANT&) { return put(args[0].lVal); });
}

void PutFloat(DispatchTable& t, std::u16string name, DISPID id, std::function<HRESULT(float)> put) {
  t.Put(std::move(name), id, com::In(u"Value", VT_R4), [put](Arguments& args, VARIANT&) { return put(args[0].fltVal); });
}

void PutBool(DispatchTable& t, std::u16string name, DISPID id, std::function<HRESULT(VARIANT_BOOL)> put) {
  t.Put(std::move(name), id, com::In(u"Value", VT_BOOL), [put](Arguments& args, VARIANT&) { return put(args[0].boolVal); });
}

void PutText(DispatchTable& t, std::u16string name, DISPID id, std::function<HRESULT(BSTR)> put) {
  t.Put(std::move(name), id, com::In(u"Value", VT_BSTR), [put](Arguments& args, VARIANT&) { return put(args[0].bstrVal); });
}

void Method(DispatchTable& t, std::u16string name, DISPID id, std::function<HRESULT()> call) {
  t.Method(std::move(name), id, {}, [call](Arguments&, VARIANT&) { return call(); });
}

}  // namespace dispatch
}  // namespace winsim::office::word
