// VariantChangeType: every rule written above the code, as a table.
#include <cmath>
#include <limits>

#include "com_test_support.h"

namespace {

// Checks VariantChangeType row by row from two tables, one for changes to text and one for changes
// to other types. The small builders here make the sources by setting the type tag and the union
// member that goes with it. Each loop starts a row with an empty target, compares the HRESULT
// first and looks at the value only when S_OK was expected; the rule's name is printed with a
// failure. A last test covers references, a target that is also the source, and copies of the same
// type.
VARIANT Of(VARTYPE vt) {
  VARIANT v;
  VariantInit(&v);
  v.vt = vt;
  return v;
}
VARIANT I2(SHORT x) { auto v = Of(VT_I2); v.iVal = x; return v; }
VARIANT I8(LONGLONG x) { auto v = Of(VT_I8); v.llVal = x; return v; }
VARIANT UI8(ULONGLONG x) { auto v = Of(VT_UI8); v.ullVal = x; return v; }
VARIANT UI1(BYTE x) { auto v = Of(VT_UI1); v.bVal = x; return v; }
VARIANT R4(float x) { auto v = Of(VT_R4); v.fltVal = x; return v; }
// The integer counts ten-thousandths, so 12500 is 1.25 and -1 is -0.0001.
VARIANT Cy(LONGLONG x) { auto v = Of(VT_CY); v.cyVal.int64 = x; return v; }
// Whole days count from 1899/12/30 and the fraction is the time of day, so 45000.75 is 2023/3/15
// at 18:00. The fraction runs forward even for negative dates: -1.25 is the day before the epoch
// at 6:00, not 18:00 two days before.
VARIANT Date(double x) { auto v = Of(VT_DATE); v.date = x; return v; }
// VARIANT_TRUE is -1, not 1, which is why true becomes the text "-1" and the integer -1 in the
// tables.
VARIANT Bool(bool x) { auto v = Of(VT_BOOL); v.boolVal = x ? VARIANT_TRUE : VARIANT_FALSE; return v; }
VARIANT Error(SCODE x) { auto v = Of(VT_ERROR); v.scode = x; return v; }

// The text is compared only in rows that expect S_OK. No source in this table owns memory, so the
// loop clears just the target.
struct ToTextCase {
  const char* rule;
  VARIANT source;
  USHORT flags;
  HRESULT hr;
  std::u16string text;
};

class VariantChangeTypeTest : public comtest::ComTest {};

TEST_F(VariantChangeTypeTest, ToTextFollowsTheWrittenRules) {
  const double inf = std::numeric_limits<double>::infinity();
  // R8 keeps 15 significant digits and R4 seven, without trailing zeros: 0.1 + 0.2 gives 0.3, and
  // 12345678 as R4 gives 1.234568E+07. R8 stays plain for exponents from -5 to 14 and turns
  // scientific outside them. A date without a time prints the date alone, while day 0 with a time
  // prints the time alone. Times round to whole seconds, so a tenth of a second before midnight
  // becomes the next day. The lowest I8 is written as a subtraction because its magnitude does not
  // fit a signed literal.
  const ToTextCase cases[] = {
      {"empty", Of(VT_EMPTY), 0, S_OK, u""},
      {"null fails", Of(VT_NULL), 0, DISP_E_TYPEMISMATCH, u""},
      {"error fails", Error(DISP_E_PARAMNOTFOUND), 0, DISP_E_TYPEMISMATCH, u""},
      {"object fails", Of(VT_DISPATCH), 0, DISP_E_TYPEMISMATCH, u""},
      {"I2 decimal", I2(-32768), 0, S_OK, u"-32768"},
      {"I4 decimal", comtest::Long(2147483647), 0, S_OK, u"2147483647"},
      {"I8 decimal", I8(-9223372036854775807LL - 1), 0, S_OK, u"-9223372036854775808"},
      {"UI8 decimal", UI8(18446744073709551615ULL), 0, S_OK, u"18446744073709551615"},
      {"UI1 decimal", UI1(255), 0, S_OK, u"255"},
      {"R8 plain", comtest::Double(1.5), 0, S_OK, u"1.5"},
      {"R8 15 digits", comtest::Double(0.1 + 0.2), 0, S_OK, u"0.3"},
      {"R8 rounds to 15 digits", comtest::Double(1.0 / 3.0), 0, S_OK, u"0.333333333333333"},
      {"R8 exponent 14 stays plain", comtest::Double(123456789012345.0), 0, S_OK, u"123456789012345"},
      {"R8 exponent 15 goes scientific", comtest::Double(1234567890123456.0), 0, S_OK, u"1.23456789012346E+15"},
      {"R8 large", comtest::Double(1.5e20), 0, S_OK, u"1.5E+20"},
      {"R8 exponent -5 stays plain", comtest::Double(0.00001), 0, S_OK, u"0.00001"},
      {"R8 exponent -6 goes scientific", comtest::Double(0.000001), 0, S_OK, u"1E-06"},
      {"R8 negative", comtest::Double(-2.25), 0, S_OK, u"-2.25"},
      {"R8 minus zero", comtest::Double(-0.0), 0, S_OK, u"0"},
      {"R8 three-digit exponent", comtest::Double(1e-300), 0, S_OK, u"1E-300"},
      {"R8 NaN", comtest::Double(std::nan("")), 0, DISP_E_OVERFLOW, u""},
      {"R8 infinity", comtest::Double(inf), 0, DISP_E_OVERFLOW, u""},
      {"R4 7 digits", R4(0.1f), 0, S_OK, u"0.1"},
      {"R4 exponent 7 goes scientific", R4(12345678.0f), 0, S_OK, u"1.234568E+07"},
      {"CY drops trailing zeros", Cy(12500), 0, S_OK, u"1.25"},
      {"CY whole drops the point", Cy(30000), 0, S_OK, u"3"},
      {"CY four decimals", Cy(-1), 0, S_OK, u"-0.0001"},
      {"CY most negative", Cy(std::numeric_limits<LONGLONG>::min()), 0, S_OK, u"-922337203685477.5808"},
      {"BOOL true", Bool(true), 0, S_OK, u"-1"},
      {"BOOL false", Bool(false), 0, S_OK, u"0"},
      {"BOOL alpha true", Bool(true), VARIANT_ALPHABOOL, S_OK, u"True"},
      {"BOOL alpha false", Bool(false), VARIANT_ALPHABOOL, S_OK, u"False"},
      {"DATE date and time", Date(45000.75), 0, S_OK, u"2023/3/15 18:00:00"},
      {"DATE date alone", Date(45000.0), 0, S_OK, u"2023/3/15"},
      {"DATE time alone on day 0", Date(0.5 + 1.0 / 86400), 0, S_OK, u"12:00:01"},
      {"DATE day 0 midnight", Date(0.0), 0, S_OK, u"1899/12/30"},
      {"DATE before the epoch", Date(-1.25), 0, S_OK, u"1899/12/29 6:00:00"},
      {"DATE rounds to the next day", Date(1.0 - 0.1 / 86400), 0, S_OK, u"1899/12/31"},
      {"DATE out of range", Date(3e6), 0, DISP_E_OVERFLOW, u""},
  };
  for (const ToTextCase& c : cases) {
    // A fresh empty target in each row is what lets the failure branch recognise an untouched
    // target by VT_EMPTY.
    VARIANT out;
    VariantInit(&out);
    EXPECT_HRESULT(VariantChangeType(&out, &c.source, c.flags, VT_BSTR), c.hr) << c.rule;
    if (c.hr == S_OK) {
      EXPECT_EQ(out.vt, VT_BSTR) << c.rule;
      EXPECT_EQ(comtest::TextOf(out.bstrVal), c.text) << c.rule;
    } else {
      EXPECT_EQ(out.vt, VT_EMPTY) << c.rule << ": a failed change leaves the target alone";
    }
    // Frees the text of a successful row; after a failed one the target is still empty and there
    // is nothing to free.
    VariantClear(&out);
  }
}

// The target type decides which of the two expected values is compared; the other one is a filler
// 0.
struct FromCase {
  const char* rule;
  VARIANT source;  // a VT_BSTR source is freed by the test
  VARTYPE target;
  HRESULT hr;
  LONGLONG integer;  // the expected value for integer and BOOL targets
  double real;       // for R8, R4, DATE and CY (in units)
};

TEST_F(VariantChangeTypeTest, OtherDirectionsFollowTheWrittenRules) {
  // Halves go to the even neighbour from every kind of source: 2.5 gives 2, 3.5 gives 4, -2.5
  // gives -2, and currency 25000, which is 2.5, gives 2. True counts as -1, so it overflows an
  // unsigned target just as the integer -1 does. Text of the wrong form is a type mismatch, while
  // a well-formed number that is too large, such as 40000 for I2, is an overflow.
  const FromCase cases[] = {
      {"text with blanks", comtest::Text(u"  42 "), VT_I4, S_OK, 42, 0},
      {"text with a plus sign", comtest::Text(u"+7"), VT_I4, S_OK, 7, 0},
      {"text decimal to double", comtest::Text(u"-1.25e2"), VT_R8, S_OK, 0, -125},
      {"text with a comma fails", comtest::Text(u"1,5"), VT_R8, DISP_E_TYPEMISMATCH, 0, 0},
      {"empty text fails", comtest::Text(u""), VT_I4, DISP_E_TYPEMISMATCH, 0, 0},
      {"words fail", comtest::Text(u"twelve"), VT_I4, DISP_E_TYPEMISMATCH, 0, 0},
      {"inf is no number", comtest::Text(u"inf"), VT_R8, DISP_E_TYPEMISMATCH, 0, 0},
      {"text out of range", comtest::Text(u"40000"), VT_I2, DISP_E_OVERFLOW, 0, 0},
      {"text True", comtest::Text(u"TRUE"), VT_BOOL, S_OK, -1, 0},
      {"text false", comtest::Text(u" false"), VT_BOOL, S_OK, 0, 0},
      {"text number to bool", comtest::Text(u"2"), VT_BOOL, S_OK, -1, 0},
      {"text rounds half to even", comtest::Text(u"2.5"), VT_I4, S_OK, 2, 0},
      {"text to currency", comtest::Text(u"1.23456"), VT_CY, S_OK, 0, 1.2346},
      {"half to even down", comtest::Double(2.5), VT_I4, S_OK, 2, 0},
      {"half to even up", comtest::Double(3.5), VT_I4, S_OK, 4, 0},
      {"negative half to even", comtest::Double(-2.5), VT_I2, S_OK, -2, 0},
      {"double overflow", comtest::Double(3e9), VT_I4, DISP_E_OVERFLOW, 0, 0},
      {"negative to unsigned", comtest::Long(-1), VT_UI4, DISP_E_OVERFLOW, 0, 0},
      {"true to unsigned overflows", Bool(true), VT_UI1, DISP_E_OVERFLOW, 0, 0},
      {"true to integer", Bool(true), VT_I4, S_OK, -1, 0},
      {"non-zero to bool", comtest::Double(0.001), VT_BOOL, S_OK, -1, 0},
      {"zero to bool", comtest::Long(0), VT_BOOL, S_OK, 0, 0},
      {"empty to integer", Of(VT_EMPTY), VT_I4, S_OK, 0, 0},
      {"null to integer fails", Of(VT_NULL), VT_I4, DISP_E_TYPEMISMATCH, 0, 0},
      {"error to integer fails", Error(DISP_E_PARAMNOTFOUND), VT_I4, DISP_E_TYPEMISMATCH, 0, 0},
      {"integer to date", comtest::Long(45000), VT_DATE, S_OK, 0, 45000},
      {"date to double", Date(1.5), VT_R8, S_OK, 0, 1.5},
      {"currency to integer rounds", Cy(25000), VT_I4, S_OK, 2, 0},
      {"integer to currency", comtest::Long(3), VT_CY, S_OK, 0, 3},
      {"double too large for float", comtest::Double(1e300), VT_R4, DISP_E_OVERFLOW, 0, 0},
      {"UI8 above INT64 to I8", UI8(18446744073709551615ULL), VT_I8, DISP_E_OVERFLOW, 0, 0},
  };
  for (const FromCase& c : cases) {
    VARIANT out;
    VariantInit(&out);
    // The table is const, so a plain struct copy is made that can be cleared. It shares its BSTR
    // with the row, whose pointer is dead after the clear below; each row is visited once, so
    // nothing reads it again.
    VARIANT source = c.source;
    EXPECT_HRESULT(VariantChangeType(&out, &source, 0, c.target), c.hr) << c.rule;
    if (c.hr == S_OK) {
      EXPECT_EQ(out.vt, c.target) << c.rule;
      switch (c.target) {
        case VT_I4: EXPECT_EQ(out.lVal, c.integer) << c.rule; break;
        case VT_I2: EXPECT_EQ(out.iVal, c.integer) << c.rule; break;
        case VT_BOOL: EXPECT_EQ(out.boolVal, c.integer) << c.rule; break;
        // A DATE is a double in the same place of the union, so dblVal reads both types.
        case VT_R8: case VT_DATE: EXPECT_DOUBLE_EQ(out.dblVal, c.real) << c.rule; break;
        // The expected amount is scaled and rounded to the stored integer, 1.2346 to 12346; plain
        // truncation could land one lower, as such decimals are not exact in binary.
        case VT_CY: EXPECT_EQ(out.cyVal.int64, std::llround(c.real * 10000)) << c.rule; break;
        // The targets without a case, UI1, UI4, I8 and R4, appear only in rows that fail. A row
        // expecting success for one of them needs its own case here, or only its type would be
        // checked.
        default: break;
      }
    }
    VariantClear(&out);
    VariantClear(&source);
  }
}

TEST_F(VariantChangeTypeTest, ReferencesAreFollowedAndTheTargetMayBeTheSource) {
  LONG value = 12;
  VARIANT reference = Of(VT_BYREF | VT_I4);
  // The variant only points at the local value, so value must outlive each use of reference, and
  // there is nothing to clear.
  reference.plVal = &value;
  VARIANT out;
  VariantInit(&out);
  ASSERT_HRESULT(VariantChangeType(&out, &reference, 0, VT_BSTR), S_OK);
  EXPECT_EQ(comtest::TextOf(out.bstrVal), u"12");
  // In place: the text becomes a number and its BSTR is freed.
  ASSERT_HRESULT(VariantChangeType(&out, &out, 0, VT_R8), S_OK);
  EXPECT_EQ(out.vt, VT_R8);
  // An exact comparison will do, since 12 has an exact binary form.
  EXPECT_EQ(out.dblVal, 12.0);
  VARIANT same = comtest::Text(u"x");
  // The target holds a plain double by now, so no string is lost when it is overwritten.
  ASSERT_HRESULT(VariantChangeTypeEx(&out, &same, 1033, 0, VT_BSTR), S_OK) << "the lcid changes nothing";
  EXPECT_EQ(comtest::TextOf(out.bstrVal), u"x");
  // Both variants are cleared below, so a shared string would be freed twice.
  EXPECT_NE(out.bstrVal, same.bstrVal) << "a copy, not the same string";
  VariantClear(&same);
  VariantClear(&out);
}

}  // namespace
