// Files that cannot be read give a clear error and stay on disk as they were;
// a save that fails leaves the old file in place.
#include <gtest/gtest.h>

#include "office/docx/docx_file.h"
#include "office/package/file_error.h"
#include "office/package/package.h"
#include "office/xlsx/xlsx_file.h"
#include "office_test_support.h"

namespace winsim::office {
namespace {

// A copy of a fixture with one entry replaced (or removed, for "").
std::filesystem::path Damaged(const std::string& fixture, const std::string& entry, const std::string* bytes) {
  auto p = package::Package::Open(test::Fixtures() / fixture);
  if (bytes == nullptr) p.Remove(entry);
  else p.Write(entry, *bytes);
  const auto path = test::TempPath(fixture);
  p.Save(path);
  return path;
}

// A copy of a fixture with one more entry, `twin`, which names an entry the
// fixture has in another spelling. The package cannot hold two names that
// are one part, so the twin goes in under a stand-in of the same length
// (its first capital or "%" made "~") renamed in the zip's bytes.
std::filesystem::path WithTwin(const std::string& fixture, const std::string& twin) {
  auto p = package::Package::Open(test::Fixtures() / fixture);
  std::string standIn = twin;
  standIn[standIn.find_first_of("%ABCDEFGHIJKLMNOPQRSTUVWXYZ")] = '~';
  p.Write(standIn, "<other/>");
  const auto path = test::TempPath(fixture);
  p.Save(path);
  std::string bytes = test::ReadBytes(path);
  for (std::size_t at = 0; (at = bytes.find(standIn, at)) != std::string::npos; at += twin.size())
    bytes.replace(at, twin.size(), twin);
  test::WriteBytes(path, bytes);
  return path;
}

const std::string kNoMainType =
    R"(<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="png" ContentType="image/png"/></Types>)";

// A copy of a fixture in the Strict form, as Word and Excel save it: every
// part's namespaces and relationship types under "http://purl.oclc.org/ooxml/".
std::filesystem::path StrictForm(const std::string& fixture) {
  const std::pair<std::string, std::string> kStrict[] = {
      {"http://schemas.openxmlformats.org/officeDocument/2006/relationships",
       "http://purl.oclc.org/ooxml/officeDocument/relationships"},
      {"http://schemas.openxmlformats.org/wordprocessingml/2006/main",
       "http://purl.oclc.org/ooxml/wordprocessingml/main"},
      {"http://schemas.openxmlformats.org/spreadsheetml/2006/main", "http://purl.oclc.org/ooxml/spreadsheetml/main"},
      {"http://schemas.openxmlformats.org/drawingml/2006/main", "http://purl.oclc.org/ooxml/drawingml/main"},
  };
  auto p = package::Package::Open(test::Fixtures() / fixture);
  for (const std::string& name : p.Names()) {
    std::string bytes = p.Read(name);
    for (const auto& [from, to] : kStrict)
      for (std::size_t at = 0; (at = bytes.find(from, at)) != std::string::npos; at += to.size())
        bytes.replace(at, from.size(), to);
    p.Write(name, bytes);
  }
  const auto path = test::TempPath("strict-" + fixture);
  p.Save(path);
  return path;
}

const std::string kWorkbookWithoutSheets =
    R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheets/></workbook>)";
const std::string kStrictWorkbook =
    R"(<workbook xmlns="http://purl.oclc.org/ooxml/spreadsheetml/main"><sheets/></workbook>)";
const std::string kStrictDocument =
    R"(<w:document xmlns:w="http://purl.oclc.org/ooxml/wordprocessingml/main"><w:body><w:p/></w:body></w:document>)";
const std::string kForeignSheet = R"(<worksheet xmlns="urn:elsewhere"><sheetData/></worksheet>)";

struct BadCase {
  const char* what;
  std::filesystem::path (*make)();
  const char* message;  // part of the error's text
};

const std::string kNotXml = "<w:document><w:body>";

std::string Repeat(std::string_view piece, std::size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// Far past any depth Word writes: readers that follow the tree by recursion
// run out of stack long before the end.
constexpr std::size_t kHostileDepth = 50000;

std::filesystem::path NestedDocx(const char* name, std::string_view open, std::string_view inner,
                                 std::string_view close) {
  return test::WriteDocx(name, Repeat(open, kHostileDepth) + std::string(inner) + Repeat(close, kHostileDepth));
}

const std::string kNestedSheet =
    R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)" +
    Repeat("<row>", kHostileDepth) + Repeat("</row>", kHostileDepth) + "</sheetData></worksheet>";
const std::string kNotPng = "this is not a picture";

const BadCase kCases[] = {
    {"random bytes",
     [] {
       const auto path = test::TempPath("random.docx");
       test::WriteBytes(path, std::string(3000, 'x'));
       return path;
     },
     "not a zip package"},
    {"encrypted workbook",
     [] {
       // What Office writes for a password: an OLE compound file, not a zip.
       const auto path = test::TempPath("encrypted.xlsx");
       test::WriteBytes(path, std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(4088, '\0'));
       return path;
     },
     "an encrypted package"},
    {"truncated zip",
     [] {
       const auto path = test::TempPath("truncated.docx");
       const std::string bytes = test::ReadBytes(test::Fixtures() / "sample.docx");
       test::WriteBytes(path, bytes.substr(0, bytes.size() / 2));
       return path;
     },
     "not a zip package"},
    {"corrupted entry data",
     [] {
       const auto path = test::TempPath("corrupt.docx");
       std::string bytes = test::ReadBytes(test::Fixtures() / "sample.docx");
       // The main document's deflated bytes, scrambled in the middle.
       const auto at = bytes.find("word/document.xml") + 200;
       for (std::size_t i = at; i < at + 64; ++i) bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
       test::WriteBytes(path, bytes);
       return path;
     },
     "damaged zip entry"},
    {"missing main document", [] { return Damaged("sample.docx", "word/document.xml", nullptr); },
     "missing part: word/document.xml"},
    {"missing package relationships", [] { return Damaged("sample.docx", "_rels/.rels", nullptr); }, "missing part"},
    {"document XML does not parse", [] { return Damaged("sample.docx", "word/document.xml", &kNotXml); },
     "XML does not parse in word/document.xml"},
    {"picture that is not a picture", [] { return Damaged("sample.docx", "word/media/image1.png", &kNotPng); },
     "picture part word/media/image1.png is not a png picture"},
    {"missing sheet", [] { return Damaged("sample.xlsx", "xl/worksheets/sheet2.xml", nullptr); },
     "missing part: xl/worksheets/sheet2.xml"},
    {"sheet XML does not parse", [] { return Damaged("sample.xlsx", "xl/worksheets/sheet1.xml", &kNotXml); },
     "XML does not parse in xl/worksheets/sheet1.xml"},
    {"sheet picture that is not a picture", [] { return Damaged("sample.xlsx", "xl/media/image1.png", &kNotPng); },
     "is not a png picture"},
    {"blocks nested in custom XML",
     [] { return NestedDocx("deep-customxml.docx", "<w:customXml>", "<w:p/>", "</w:customXml>"); },
     "XML nested too deeply in word/document.xml"},
    {"blocks nested in content controls",
     [] { return NestedDocx("deep-sdt.docx", "<w:sdt><w:sdtContent>", "<w:p/>", "</w:sdtContent></w:sdt>"); },
     "XML nested too deeply in word/document.xml"},
    {"runs nested in hyperlinks",
     [] {
       return test::WriteDocx("deep-hyperlink.docx", "<w:p>" + Repeat("<w:hyperlink>", kHostileDepth) +
                                                         "<w:r><w:t>x</w:t></w:r>" +
                                                         Repeat("</w:hyperlink>", kHostileDepth) + "</w:p>");
     },
     "XML nested too deeply in word/document.xml"},
    {"sheet nested deep", [] { return Damaged("sample.xlsx", "xl/worksheets/sheet1.xml", &kNestedSheet); },
     "XML nested too deeply in xl/worksheets/sheet1.xml"},
    {"main document twice, in another case", [] { return WithTwin("sample.docx", "Word/Document.xml"); },
     "\"word/document.xml\" and \"Word/Document.xml\" are one part"},
    {"main document twice, percent-encoded", [] { return WithTwin("sample.docx", "word/%64ocument.xml"); },
     "are one part"},
    {"sheet twice, in another case", [] { return WithTwin("sample.xlsx", "xl/worksheets/Sheet1.xml"); },
     "are one part"},
    {"document without content types", [] { return Damaged("sample.docx", "[Content_Types].xml", nullptr); },
     "no [Content_Types].xml"},
    {"workbook without content types", [] { return Damaged("sample.xlsx", "[Content_Types].xml", nullptr); },
     "no [Content_Types].xml"},
    {"main document without a content type", [] { return Damaged("sample.docx", "[Content_Types].xml", &kNoMainType); },
     "[Content_Types].xml gives word/document.xml no content type"},
    {"workbook without a content type", [] { return Damaged("sample.xlsx", "[Content_Types].xml", &kNoMainType); },
     "[Content_Types].xml gives xl/workbook.xml no content type"},
    {"workbook without sheets", [] { return Damaged("sample.xlsx", "xl/workbook.xml", &kWorkbookWithoutSheets); },
     "xl/workbook.xml lists no sheets"},
    {"sheet that is no worksheet", [] { return Damaged("sample.xlsx", "xl/worksheets/sheet1.xml", &kForeignSheet); },
     "xl/worksheets/sheet1.xml is not a worksheet"},
    {"document in the Strict form", [] { return StrictForm("sample.docx"); },
     "the file is in the Strict form of Office Open XML (ISO/IEC 29500 Strict)"},
    {"workbook in the Strict form", [] { return StrictForm("sample.xlsx"); },
     "the file is in the Strict form of Office Open XML (ISO/IEC 29500 Strict)"},
    {"main document in the Strict form behind a transitional relationship",
     [] { return Damaged("sample.docx", "word/document.xml", &kStrictDocument); },
     "word/document.xml is in the Strict form"},
    {"workbook in the Strict form behind a transitional relationship",
     [] { return Damaged("sample.xlsx", "xl/workbook.xml", &kStrictWorkbook); },
     "xl/workbook.xml is in the Strict form"},
};

TEST(OfficeBadInput, ClearErrorAndTheFileUntouched) {
  for (const BadCase& c : kCases) {
    SCOPED_TRACE(c.what);
    const auto path = c.make();
    const std::string before = test::ReadBytes(path);
    const bool isDocx = path.extension() == ".docx";
    try {
      if (isDocx) (void)docx::Open(path);
      else (void)xlsx::Open(path);
      ADD_FAILURE() << "opened";
    } catch (const FileError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    EXPECT_EQ(test::ReadBytes(path), before);
  }
}

TEST(OfficeBadInput, AddingBytesThatAreNotAPictureFailsAndChangesNothing) {
  model::WordDocument doc = docx::Open(test::Fixtures() / "sample.docx");
  EXPECT_THROW(doc.AddPicture("GIF89a", 0, 0, 0, {}, {}), FileError);
  EXPECT_TRUE(doc.shapes.empty());
  EXPECT_TRUE(doc.saved);
  model::Workbook book = xlsx::Open(test::Fixtures() / "sample.xlsx");
  EXPECT_THROW(book.AddPicture(0, kNotPng, 0, 0, {}, {}), FileError);
  EXPECT_EQ(book.sheets[0].shapes.size(), 1u);
}

TEST(OfficeBadInput, FailedSaveLeavesTheOldFile) {
  const auto path = test::TempPath("keep.docx");
  std::filesystem::copy_file(test::Fixtures() / "sample.docx", path);
  const std::string before = test::ReadBytes(path);
  model::WordDocument doc = docx::Open(path);
  doc.SetVariable("x", u"y");
  // The target is a folder's name: the temporary file is written, the
  // rename fails, and neither the folder nor the document changes.
  const auto folder = path.parent_path() / "folder.docx";
  std::filesystem::create_directories(folder / "inside");
  EXPECT_THROW(docx::Save(doc, folder), FileError);
  EXPECT_TRUE(std::filesystem::is_directory(folder / "inside"));
  EXPECT_THROW(docx::Save(doc, path.parent_path() / "no-such-folder" / "x.docx"), FileError);
  EXPECT_EQ(test::ReadBytes(path), before);
  for (const auto& entry : std::filesystem::directory_iterator(path.parent_path()))
    EXPECT_TRUE(entry.path() == path || entry.path() == folder) << "left behind: " << entry.path();
}

}  // namespace
}  // namespace winsim::office
