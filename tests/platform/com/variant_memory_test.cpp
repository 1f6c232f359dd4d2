// BSTR and SAFEARRAY as Windows really lays them out, and the ownership
// rules of VariantCopy and VariantClear.
#include "com_test_support.h"

namespace {

// Checks the memory layout of BSTR and SAFEARRAY and who owns what after a copy, a put, a get or a
// clear. The string test reads the length prefix and the terminator directly, and the array test
// reads the raw element block under a lock. The ownership tests free the original first and then
// read the copy, so shared storage would show. The last test sets VariantCopy, which keeps a
// reference, against VariantCopyInd, which follows it.
class VariantMemoryTest : public comtest::ComTest {};

TEST_F(VariantMemoryTest, BstrLengthsCountEmbeddedZerosAndNullReadsAsEmpty) {
  // The rows with zeros are built with explicit lengths, because a plain literal would end at the
  // first zero. The last row has four UTF-16 units, two characters and a surrogate pair, and so
  // eight bytes.
  struct {
    const char* rule;
    std::u16string text;
  } cases[] = {{"empty", u""}, {"plain", u"seal"}, {"embedded zero", std::u16string(u"a\0b", 3)},
               {"only zeros", std::u16string(2, u'\0')}, {"non-BMP pair", u"印章\U0001F600"}};
  for (const auto& c : cases) {
    BSTR text = SysAllocStringLen(c.text.data(), static_cast<UINT>(c.text.size()));
    ASSERT_NE(text, nullptr) << c.rule;
    EXPECT_EQ(SysStringLen(text), c.text.size()) << c.rule;
    EXPECT_EQ(SysStringByteLen(text), c.text.size() * 2) << c.rule;
    EXPECT_EQ(text[c.text.size()], u'\0') << c.rule << ": terminated";
    std::uint32_t prefix = 0;
    // The prefix counts bytes without the terminator: "seal" has four units and a prefix of 8.
    std::memcpy(&prefix, reinterpret_cast<const char*>(text) - 4, 4);
    EXPECT_EQ(prefix, c.text.size() * 2) << c.rule << ": the byte length sits before the text";
    EXPECT_EQ(comtest::TextOf(text), c.text) << c.rule;
    SysFreeString(text);
  }
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  // A byte string may have an odd length. The length in units is then rounded down, 3 / 2 = 1.
  BSTR odd = SysAllocStringByteLen("abc", 3);
  EXPECT_EQ(SysStringByteLen(odd), 3u);
  EXPECT_EQ(SysStringLen(odd), 1u);
  SysFreeString(odd);
  SysFreeString(nullptr);
}

TEST_F(VariantMemoryTest, SafeArrayBoundsAreGivenLeftToRightAndTheLeftmostIndexRunsFastest) {
  // Each bound is the element count followed by the lower bound, so {3, 1} covers the indices 1 to
  // 3.
  SAFEARRAYBOUND bounds[2] = {{3, 1}, {2, 0}};  // rows 1..3, columns 0..1
  SAFEARRAY* array = SafeArrayCreate(VT_I4, 2, bounds);
  ASSERT_NE(array, nullptr);
  EXPECT_EQ(SafeArrayGetDim(array), 2u);
  EXPECT_EQ(array->rgsabound[0].cElements, 2u) << "the descriptor keeps the rightmost dimension first";
  struct {
    UINT dim;
    LONG lower, upper;
  } expected[] = {{1, 1, 3}, {2, 0, 1}};
  // Dimensions are numbered from 1, left to right, so both 0 and 3 are refused further down.
  for (const auto& e : expected) {
    LONG lower = 0, upper = 0;
    ASSERT_HRESULT(SafeArrayGetLBound(array, e.dim, &lower), S_OK);
    ASSERT_HRESULT(SafeArrayGetUBound(array, e.dim, &upper), S_OK);
    EXPECT_EQ(lower, e.lower) << "dimension " << e.dim;
    EXPECT_EQ(upper, e.upper) << "dimension " << e.dim;
  }
  LONG bound = 0;
  EXPECT_HRESULT(SafeArrayGetLBound(array, 3, &bound), DISP_E_BADINDEX);
  EXPECT_HRESULT(SafeArrayGetLBound(array, 0, &bound), DISP_E_BADINDEX);
  for (LONG row = 1; row <= 3; ++row)
    for (LONG column = 0; column <= 1; ++column) {
      LONG indices[2] = {row, column};
      // The value spells its own position, row 2 and column 1 giving 21, so a mixed-up index order
      // shows in the raw data.
      LONG value = row * 10 + column;
      ASSERT_HRESULT(SafeArrayPutElement(array, indices, &value), S_OK);
    }
  LONG* data = nullptr;
  ASSERT_HRESULT(SafeArrayAccessData(array, reinterpret_cast<void**>(&data)), S_OK);
  // Column 0 comes first with all its rows, then column 1. Element (2, 1) sits at (2 - 1) + 3 * (1
  // - 0) = 4, where the block holds 21.
  EXPECT_EQ(std::vector<LONG>(data, data + 6), (std::vector<LONG>{10, 20, 30, 11, 21, 31}));
  // SafeArrayAccessData has locked the array, so it cannot be destroyed until the matching
  // SafeArrayUnaccessData.
  EXPECT_HRESULT(SafeArrayDestroy(array), DISP_E_ARRAYISLOCKED);
  SafeArrayUnaccessData(array);
  LONG outside[2] = {4, 0};
  LONG value = 0;
  EXPECT_HRESULT(SafeArrayGetElement(array, outside, &value), DISP_E_BADINDEX);
  LONG inside[2] = {2, 1};
  ASSERT_HRESULT(SafeArrayGetElement(array, inside, &value), S_OK);
  EXPECT_EQ(value, 21);
  VARTYPE vt = VT_EMPTY;
  SafeArrayGetVartype(array, &vt);
  EXPECT_EQ(vt, VT_I4);
  EXPECT_HRESULT(SafeArrayDestroy(array), S_OK);
}

TEST_F(VariantMemoryTest, ArraysOfTextAndVariantsOwnTheirElements) {
  SAFEARRAY* texts = SafeArrayCreateVector(VT_BSTR, 0, 2);
  LONG at = 1;
  BSTR given = SysAllocString(u"kept by the caller");
  // For BSTR elements the put takes the string itself and not its address, unlike the LONG and
  // VARIANT puts in this file; the get takes an address in each case.
  ASSERT_HRESULT(SafeArrayPutElement(texts, &at, given), S_OK);
  SysFreeString(given);  // the array holds its own copy
  BSTR read = nullptr;
  ASSERT_HRESULT(SafeArrayGetElement(texts, &at, &read), S_OK);
  EXPECT_EQ(comtest::TextOf(read), u"kept by the caller");
  SysFreeString(read);

  // A variant holding the array: copies are deep, clearing frees it all.
  VARIANT holder;
  VariantInit(&holder);
  holder.vt = VT_ARRAY | VT_BSTR;
  // From here the variant owns the array, so clearing holder destroys it and texts must not be
  // destroyed separately.
  holder.parray = texts;
  VARIANT copy;
  VariantInit(&copy);
  ASSERT_HRESULT(VariantCopy(&copy, &holder), S_OK);
  EXPECT_NE(copy.parray, texts);
  EXPECT_EQ(winsim::com::testing::LiveSafeArrayCount() >= 2, true);
  // The original goes before the copy is read, so a string shared between the two arrays would
  // already be freed.
  VariantClear(&holder);
  BSTR fromCopy = nullptr;
  ASSERT_HRESULT(SafeArrayGetElement(copy.parray, &at, &fromCopy), S_OK);
  EXPECT_EQ(comtest::TextOf(fromCopy), u"kept by the caller");
  SysFreeString(fromCopy);
  VariantClear(&copy);

  // One element with lower bound 1, so its index is 1 and not 0.
  SAFEARRAY* variants = SafeArrayCreateVector(VT_VARIANT, 1, 1);
  LONG first = 1;
  VARIANT text = comtest::Text(u"inner");
  ASSERT_HRESULT(SafeArrayPutElement(variants, &first, &text), S_OK);
  VariantClear(&text);
  VARIANT got;
  VariantInit(&got);
  ASSERT_HRESULT(SafeArrayGetElement(variants, &first, &got), S_OK);
  EXPECT_EQ(comtest::TextOf(got.bstrVal), u"inner");
  VariantClear(&got);
  SafeArrayDestroy(variants);
}

TEST_F(VariantMemoryTest, CopyIndDereferencesAndCopyOfAReferenceStaysAReference) {
  BSTR text = SysAllocString(u"by reference");
  VARIANT reference;
  VariantInit(&reference);
  reference.vt = VT_BYREF | VT_BSTR;
  reference.pbstrVal = &text;
  VARIANT copy;
  VariantInit(&copy);
  ASSERT_HRESULT(VariantCopy(&copy, &reference), S_OK);
  EXPECT_EQ(copy.vt, VT_BYREF | VT_BSTR);
  EXPECT_EQ(copy.pbstrVal, &text);
  // The target still holds the reference from the copy before. Replacing it must leave the string
  // alone, since text is read again below.
  ASSERT_HRESULT(VariantCopyInd(&copy, &reference), S_OK);
  EXPECT_EQ(copy.vt, VT_BSTR);
  EXPECT_NE(copy.bstrVal, text);
  EXPECT_EQ(comtest::TextOf(copy.bstrVal), u"by reference");
  VariantClear(&copy);
  VariantClear(&reference);  // owns nothing
  EXPECT_EQ(comtest::TextOf(text), u"by reference");
  SysFreeString(text);
  VARIANT odd;
  VariantInit(&odd);
  odd.vt = 0x0FFF;
  // The tag is no valid variant type, so the clear must report it instead of guessing what to
  // free.
  EXPECT_HRESULT(VariantClear(&odd), DISP_E_BADVARTYPE);
}

}  // namespace
