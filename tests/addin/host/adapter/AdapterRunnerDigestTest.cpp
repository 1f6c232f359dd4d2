// The digest of a sealed document survives other processes: the host
// runner opens the file as Word (Excel), saves it again, then as WPS Writer
// (ET) reopens that copy and saves it once more; the adapter here reads the
// same digest parts from every copy as from the document it sealed.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AdapterHostFixture.h"
#include "office_test_support.h"
#include "winsim/machine.h"

namespace {

using adapter_testing::AdapterHostTest;
using winsim::office::HostKind;
namespace office_test = winsim::office::test;
template <class T>
using Ptr = winsim::com::Ptr<T>;

// The build passes this macro as the folder of the runner executables; RunHost appends a name such
// as WINWORD.EXE to it.
const std::filesystem::path kRunnerBin = HOSTRUNNER_BIN;

// The command goes through a shell, so single quotes keep spaces and backslashes in a path
// literal. The path itself must hold no single quote, which would end the quoting early.
std::string Quote(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

class AdapterRunnerDigestTest : public AdapterHostTest {
 protected:
  // The base set-up runs first, then the folder is made. The folder is this process's view of what
  // the runner scripts call C:\work, so both sides meet at the same files under two spellings.
  void SetUp() override {
    AdapterHostTest::SetUp();
    work_ = winsim::MachineRoot() / "drive_c" / "work";
    std::filesystem::create_directories(work_);
  }
  // One runner process playing the commands; its exit status.
  int RunHost(const std::string& executable, const std::string& commands) {
    // The counter lives as long as the test process, so no two runs share a script or report name,
    // not even across the two tests.
    static int counter = 0;
    const std::string n = std::to_string(++counter);
    const auto script = work_ / ("commands-" + n + ".txt");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // script before the runner starts to read it.
    std::ofstream(script) << commands;
    // Each run has its own report, while stderr is appended to one file, so the second runner does
    // not wipe the messages of the first.
    const std::string line = Quote(kRunnerBin / executable) + " --no-addins --report " +
                             Quote(work_ / ("report-" + n + ".jsonl")) + " " + Quote(script) + " 2>>" +
                             Quote(work_ / "stderr.txt");
    // system() gives back a wait status and not an exit code. A normal exit yields its code; death
    // by a signal yields 128 plus the signal number, for example 139 for signal 11, so a crash
    // cannot pass for the 0 that the callers expect.
    const int status = std::system(line.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  // The sealed file through two runner processes: first.<ext>, second.<ext>.
  void PassThroughRunners(const std::string& firstHost, const std::string& secondHost, const std::string& look,
                          const std::string& extension) {
    // The view commands stand between open and saveas, so whatever they alter in the host is in
    // place when the first copy is written. A failed ASSERT leaves just this helper: the second
    // runner is then not started, as its input would be missing or stale.
    ASSERT_EQ(0, RunHost(firstHost, "open C:\\work\\sealed." + extension + "\n" + look + "saveas C:\\work\\first." +
                                        extension + "\nquit\n"));
    ASSERT_EQ(0, RunHost(secondHost, "open C:\\work\\first." + extension + "\nsaveas C:\\work\\second." + extension +
                                         "\nquit\n"));
  }
  std::filesystem::path work_;
};

// One ordinary picture and one text box stand for the content, and the two shapes ending in
// &C1_001 for the seal, so the digest has both kinds to tell apart after each save.
TEST_F(AdapterRunnerDigestTest, AWordDocumentKeepsItsDigestThroughWordAndWps) {
  StartHost(HostKind::Word);
  ASSERT_EQ(S_OK, Model().Open(office_test::WriteDocx(
                      "source.docx", "<w:p><w:r><w:t>Hello seal</w:t></w:r></w:p><w:p><w:r><w:t>中文段落</w:t></w:r></w:p>")));
  const auto document = Adapter().GetWordApplication()->GetActiveDocument();
  const auto picture = office_test::TempPath("seal.png");
  office_test::WriteBytes(picture, office_test::SolidPng(40, 20, 0xFF0000));
  document->GetShapes()->AddPictureFrom(picture.u16string())->PutName(u"Picture 1");
  auto box = document->GetShapes()->AddTextboxAt(1, 10, 20, 100, 50);
  box->PutName(u"TB");
  box->GetTextFrame()->GetTextRange()->PutText(u"框中文字");
  document->GetShapes()->AddPictureFrom(picture.u16string())->PutName(u"WLSI&C1_001");
  document->GetShapes()->AddTextboxAt(1, 0, 0, 1, 1)->PutName(u"WLSD&C1_001");
  // Both records are taken once, from the source document, and handed in again for each copy. A
  // copy is thus measured against the shapes as they were at sealing, not against a list read from
  // itself.
  const std::string shapesInfo = Adapter().GetShapesInfo();
  const std::string inlineInfo = Adapter().GetInlineShapesInfo();
  const auto sealed = adapter_testing::WordDigestParts(Adapter(), shapesInfo, inlineInfo, "WLSD&C1_001");
  ASSERT_EQ(S_OK, Model().SaveAs(work_ / "sealed.docx"));
  // The host in this process ends before another process opens the file. gtest calls TearDown once
  // more after the test body, so it has to bear repeated calls.
  TearDown();

  PassThroughRunners("WINWORD.EXE", "WPS.EXE", "mouse click page 1 100 120\nscroll 30\n", "docx");
  for (const char* copy : {"first.docx", "second.docx"}) {
    SCOPED_TRACE(copy);
    StartHost(HostKind::Word);
    ASSERT_EQ(S_OK, Model().Open(work_ / copy));
    // Both copies are compared with the sealed parts and not with each other, so the trace tells
    // which of the two saves brought in a difference.
    EXPECT_EQ(sealed, adapter_testing::WordDigestParts(Adapter(), shapesInfo, inlineInfo, "WLSD&C1_001"));
    TearDown();
  }
}

TEST_F(AdapterRunnerDigestTest, AWorkbookKeepsItsDigestThroughExcelAndEt) {
  StartHost(HostKind::Excel);
  ASSERT_EQ(S_OK, Model().Open(adapter_testing::AdapterWorkbook()));
  const auto sheet = Adapter().FindWorksheetByName(u"Sheet1");
  Excel::Shape* raw = nullptr;
  ASSERT_EQ(S_OK, sheet->GetShapes()->AddTextbox(1, 30, 40, 120, 60, &raw));
  // AddTextbox hands out a reference that the caller owns; Adopt takes it over without adding
  // another, and the temporary releases it at the end of the statement. That leaves raw free for
  // the next call.
  Ptr<Excel::Shape>::Adopt(raw)->PutName(u"TB");
  // Left 91, top 20, width 100 and height 50 are the same numbers that parts() passes as the place
  // of the seal.
  ASSERT_EQ(S_OK, sheet->GetShapes()->AddTextbox(1, 91, 20, 100, 50, &raw));
  Ptr<Excel::Shape>::Adopt(raw)->PutName(u"WLSI&C1_001");
  const std::string shapesInfo = Adapter().GetShapesInfo();
  // The lambda captures by reference and asks for Adapter() on each call, so after a restart it
  // reads the new adapter while still using the shape record of the sealed workbook. The parts of
  // the three worksheets are joined in a fixed order, which the comparison relies on.
  auto parts = [&] {
    std::vector<std::u16string> all;
    for (const char* name : {"Sheet1", "Row", "Data"}) {
      for (auto& part : adapter_testing::SheetDigestParts(Adapter(), name, shapesInfo, "WLSD&C1_001", 91, 20, 100, 50))
        all.push_back(std::move(part));
    }
    return all;
  };
  const auto sealed = parts();
  ASSERT_EQ(S_OK, Model().SaveAs(work_ / "sealed.xlsx"));
  TearDown();

  PassThroughRunners("EXCEL.EXE", "ET.EXE", "mouse click cell E7 5 5\nscroll cell C5\n", "xlsx");
  for (const char* copy : {"first.xlsx", "second.xlsx"}) {
    SCOPED_TRACE(copy);
    StartHost(HostKind::Excel);
    ASSERT_EQ(S_OK, Model().Open(work_ / copy));
    EXPECT_EQ(sealed, parts());
    TearDown();
  }
}

}  // namespace
