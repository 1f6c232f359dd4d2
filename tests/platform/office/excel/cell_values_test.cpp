// Every kind of cell the file format has, as Range.Value gives it: the value
// Excel shows, never an empty cell in its place. A cell the reader cannot
// give as Excel would fails the open, naming the cell.
#include "excel_test_support.h"
#include "office/package/file_error.h"
#include "office/xlsx/xlsx_file.h"
#include "office_test_support.h"

namespace winsim::office::test {
namespace {

// The workbook's shared strings, by index.
const char* const kSharedStrings =
    R"(<si><t>plain</t></si>)"
    R"(<si><r><rPr><b/></rPr><t xml:space="preserve">rich </t></r><r><t>text</t></r></si>)"
    R"(<si><r><t>漢字</t></r><rPh sb="0" eb="2"><t>かんじ</t></rPh><phoneticPr fontId="1"/></si>)"
    R"(<si><t>line_x000D__x000A_two_x005F_x0041_</t></si>)";

struct ValueCase {
  const char* what;
  const char* cell;  // a <c> without its r, which the test gives
  VARTYPE type;
  double number = 0;
  const char16_t* text = u"";
  bool flag = false;
  SCODE error = 0;
};

const ValueCase kValues[] = {
    {"number", R"(<c><v>3.5</v></c>)", VT_R8, 3.5},
    {"number typed n, with exponent", R"(<c t="n"><v>-1.25E+3</v></c>)", VT_R8, -1250},
    {"date styled number: its serial", R"(<c s="1"><v>45306</v></c>)", VT_R8, 45306},
    {"ISO date", R"(<c t="d"><v>2024-01-15T12:00:00</v></c>)", VT_R8, 45306.5},
    {"ISO date on Excel's first day", R"(<c t="d"><v>1900-01-01</v></c>)", VT_R8, 1},
    {"ISO date after the phantom 1900-02-29", R"(<c t="d"><v>1900-03-01</v></c>)", VT_R8, 61},
    {"shared string", R"(<c t="s"><v>0</v></c>)", VT_BSTR, 0, u"plain"},
    {"shared rich text: runs joined", R"(<c t="s"><v>1</v></c>)", VT_BSTR, 0, u"rich text"},
    {"shared string: phonetic guide left out", R"(<c t="s"><v>2</v></c>)", VT_BSTR, 0, u"漢字"},
    {"shared string: escaped characters", R"(<c t="s"><v>3</v></c>)", VT_BSTR, 0, u"line\r\ntwo_x0041_"},
    {"inline string", R"(<c t="inlineStr"><is><t>inline</t></is></c>)", VT_BSTR, 0, u"inline"},
    {"inline rich text", R"(<c t="inlineStr"><is><r><t>in</t></r><r><t>line</t></r><rPh sb="0" eb="1"><t>x</t></rPh></is></c>)",
     VT_BSTR, 0, u"inline"},
    {"inline string of spaces", R"(<c t="inlineStr"><is><t xml:space="preserve">  </t></is></c>)", VT_BSTR, 0, u"  "},
    {"boolean true", R"(<c t="b"><v>1</v></c>)", VT_BOOL, 0, u"", true},
    {"boolean false", R"(<c t="b"><v>0</v></c>)", VT_BOOL, 0, u"", false},
    {"error", R"(<c t="e"><v>#DIV/0!</v></c>)", VT_ERROR, 0, u"", false, static_cast<SCODE>(0x800A07D7)},
    {"formula's error", R"(<c t="e"><f>NA()</f><v>#N/A</v></c>)", VT_ERROR, 0, u"", false, static_cast<SCODE>(0x800A07FA)},
    {"formula's string", R"(<c t="str"><f>"a"&amp;"b"</f><v>a_x0062_</v></c>)", VT_BSTR, 0, u"ab"},
    {"formula's number", R"(<c><f>1+1</f><v>2</v></c>)", VT_R8, 2},
    {"formula's boolean", R"(<c t="b"><f>TRUE()</f><v>1</v></c>)", VT_BOOL, 0, u"", true},
    {"styled empty cell", R"(<c s="1"/>)", VT_EMPTY},
};

class ExcelCellValues : public ExcelTest {};

TEST_F(ExcelCellValues, EachKindOfCellReadsAsExcelGivesIt) {
  std::string rows;
  for (std::size_t i = 0; i < std::size(kValues); ++i) {
    std::string cell = kValues[i].cell;
    cell.insert(2, " r=\"A" + std::to_string(i + 1) + "\"");
    rows += "<row r=\"" + std::to_string(i + 1) + "\">" + cell + "</row>";
  }
  OpenCopy(WriteXlsx("cells.xlsx", rows, kSharedStrings));
  auto sheet = Worksheet(1);
  for (std::size_t i = 0; i < std::size(kValues); ++i) {
    const ValueCase& c = kValues[i];
    SCOPED_TRACE(c.what);
    const std::string ref = "A" + std::to_string(i + 1);
    const std::u16string a1(ref.begin(), ref.end());
    VARIANT value = sheet->GetRange(Var(a1))->GetValue();
    EXPECT_EQ(value.vt, c.type);
    if (value.vt == VT_R8) {
      EXPECT_DOUBLE_EQ(value.dblVal, c.number);
    } else if (value.vt == VT_BSTR) {
      EXPECT_EQ(std::u16string(value.bstrVal), c.text);
    } else if (value.vt == VT_BOOL) {
      EXPECT_EQ(value.boolVal, c.flag ? VARIANT_TRUE : VARIANT_FALSE);
    } else if (value.vt == VT_ERROR) {
      EXPECT_EQ(value.scode, c.error);
    }
    VariantClear(&value);
  }
}

TEST_F(ExcelCellValues, DatesCountFromTheWorkbooksFirstDay) {
  OpenCopy(WriteXlsx("1904.xlsx", R"(<row r="1"><c r="A1" t="d"><v>1904-01-02T06:00:00Z</v></c></row>)", "",
                     R"(date1904="1")"));
  VARIANT value = Worksheet(1)->GetRange(Var(u"A1"))->GetValue();
  EXPECT_EQ(value.vt, VT_R8);
  EXPECT_DOUBLE_EQ(value.dblVal, 1.25);
  VariantClear(&value);
}

struct UnreadCase {
  const char* what;
  const char* cell;
  const char* sharedStrings;
  const char* message;  // part of the error's text
};

const UnreadCase kUnread[] = {
    {"unknown type", R"(<c r="B2" t="x"><v>1</v></c>)", "", "cell B2 is of type \"x\""},
    {"number that is none", R"(<c r="B2"><v>12abc</v></c>)", "", "cell B2 holds \"12abc\", which is no number"},
    {"shared string past the list", R"(<c r="B2" t="s"><v>1</v></c>)", "<si><t>only</t></si>",
     "cell B2 names shared string \"1\" of 1"},
    {"boolean that is none", R"(<c r="B2" t="b"><v>2</v></c>)", "", "which is no boolean"},
    {"error Excel does not have", R"(<c r="B2" t="e"><v>#OOPS!</v></c>)", "", "no error value Excel knows"},
    {"date that is none", R"(<c r="B2" t="d"><v>2024-13-01</v></c>)", "", "no date the workbook can hold"},
    {"date before the workbook's first day", R"(<c r="B2" t="d"><v>1899-12-31</v></c>)", "",
     "no date the workbook can hold"},
    {"formula without its value", R"(<c r="B2"><f>1+1</f></c>)", "", "cell B2 holds a formula without its value"},
    {"shared string with text in an element of another kind", R"(<c r="B2" t="s"><v>0</v></c>)",
     R"(<si><t>seen</t><x:extra xmlns:x="urn:x"><t>unseen</t></x:extra></si>)", "holds text in <x:extra>"},
    {"run with text in an element of another kind", R"(<c r="B2" t="s"><v>0</v></c>)",
     R"(<si><r><t>seen</t><x:extra xmlns:x="urn:x">unseen</x:extra></r></si>)", "holds text in <x:extra>"},
    {"inline string with bare text", R"(<c r="B2" t="inlineStr"><is>bare</is></c>)", "",
     "cell B2 holds text in <is>"},
};

TEST(ExcelUnreadCells, FailTheOpenNamingTheCell) {
  for (const UnreadCase& c : kUnread) {
    SCOPED_TRACE(c.what);
    const auto path = WriteXlsx("unread.xlsx", std::string("<row r=\"2\">") + c.cell + "</row>", c.sharedStrings);
    try {
      (void)xlsx::Open(path);
      ADD_FAILURE() << "opened";
    } catch (const FileError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace winsim::office::test
