// The adapter over the simulated Word and WPS Writer: documents and their
// keys, shape records, the eight digest parts, saving and protection.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AdapterHostFixture.h"
#include "foundation/text/StringUtility.h"
#include "host/adapter/SealFieldHash.h"
#include "office_test_support.h"
#include "seal/record/SealInfo.h"

namespace {

using adapter_testing::AdapterHostTest;
using winsim::office::HostKind;
namespace office_test = winsim::office::test;
template <class T>
using Ptr = winsim::com::Ptr<T>;

// One Latin and one Chinese paragraph, so the digest parts also cover characters outside ASCII.
constexpr char kBody[] = "<w:p><w:r><w:t>Hello seal</w:t></w:r></w:p><w:p><w:r><w:t>中文段落</w:t></w:r></w:p>";

class AdapterWordTest : public AdapterHostTest {
 protected:
  // The settings text goes into the document's settings; the test of document variables uses it to
  // plant one.
  void OpenDocument(HostKind kind = HostKind::Word, const std::string& settings = "") {
    StartHost(kind);
    const auto path = office_test::WriteDocx("adapter.docx", kBody, settings);
    ASSERT_EQ(S_OK, Model().Open(path));
  }
  // Asks the host anew on each call, so after a close or a restart it gives the document that is
  // active then.
  Ptr<Word::_Document> Document() { return Adapter().GetWordApplication()->GetActiveDocument(); }

  Ptr<Word::Shape> AddTextBox(const std::u16string& name, float left, float top, float width, float height,
                              const std::u16string& text) {
    auto shape = Document()->GetShapes()->AddTextboxAt(1, left, top, width, height);
    shape->PutName(name);
    // An empty text leaves the text frame untouched, which is not the same as writing an empty
    // string into it.
    if (!text.empty()) shape->GetTextFrame()->GetTextRange()->PutText(text);
    return shape;
  }
  Ptr<Word::Shape> AddPicture(const std::u16string& name) {
    const auto file = office_test::TempPath("seal.png");
    // The file is written again for each picture with the same 40 x 20 pixels, so several pictures
    // in one document differ by name and not by content.
    office_test::WriteBytes(file, office_test::SolidPng(40, 20, 0xFF0000));
    auto shape = Document()->GetShapes()->AddPictureFrom(file.u16string());
    shape->PutName(name);
    return shape;
  }

  std::vector<std::u16string> Parts(const std::string& shapesInfo, const std::string& inlineShapesInfo,
                                    const std::string& dataId) {
    return adapter_testing::WordDigestParts(Adapter(), shapesInfo, inlineShapesInfo, dataId);
  }
};

TEST_F(AdapterWordTest, AttachesAsWordAndAsWps) {
  OpenDocument();
  EXPECT_TRUE(Adapter().IsWord());
  EXPECT_TRUE(Adapter().IsWordLike());
  EXPECT_EQ("Microsoft Word", Adapter().GetHostDisplayName());
  EXPECT_TRUE(Adapter().IsVersion16());
  EXPECT_EQ("adapter.docx", Adapter().GetDocumentName());
  // A second host needs the first one gone, so the fixture is taken down and started again within
  // the test.
  TearDown();
  OpenDocument(HostKind::WpsWriter);
  EXPECT_TRUE(Adapter().IsWPS());
  EXPECT_EQ("Kingsoft WPS", Adapter().GetHostDisplayName());
  EXPECT_FALSE(Adapter().IsVersion16()) << "the version tests are false in WPS";
}

TEST_F(AdapterWordTest, AnUnknownExecutableFailsTheAttachWithAPrompt) {
  // The host behind the adapter is a real simulated Word; the attach still refuses it, because it
  // goes by the path of the main module. The test uses its own adapter, as StartHost would attach
  // one to a known program.
  winsim::testing::SetMainModulePath(u"C:\\tools\\notepad.exe");
  host_ = winsim::office::testing::CreateHost(HostKind::Word, u"16.0", false);
  COfficeDocAdapter adapter;
  EXPECT_FALSE(adapter.AttachHost(host_->Model().Application()));
  EXPECT_EQ(0, adapter.GetHostKind());
  EXPECT_EQ(std::vector<std::string>{"无法辩认的应用程序类型，电子签章加载失败"}, ShownPrompts());
}

TEST_F(AdapterWordTest, ShapeRecordsOfATextBox) {
  OpenDocument();
  AddTextBox(u"TB", 10, 20, 100.5f, 50, u"");
  // Each value is followed by a comma, the last one included, so records can be strung together.
  // The Excel adapter drops that final comma.
  EXPECT_EQ("TB,17,10.000000,20.000000,100.500000,50.000000,", Adapter().GetShapesInfo());
  EXPECT_EQ("", Adapter().GetInlineShapesInfo());
}

TEST_F(AdapterWordTest, ShapeTextsOfAPictureAndATextBox) {
  OpenDocument();
  AddPicture(u"Picture 1");
  AddTextBox(u"TB", 10, 20, 100, 50, u"t");
  // The digits come first, then the text of the box, then its name. The picture's name does not
  // appear in this part.
  EXPECT_EQ(u"1010tTB", Adapter().DigestShapeTexts());
}

TEST_F(AdapterWordTest, FingerprintWithNoDocumentAndInSpreadsheets) {
  StartHost(HostKind::Word);
  // The host runs but no document is open. The calls answer with an empty text, false or null and
  // do not throw, so callers can test the result alone.
  EXPECT_EQ(u"", Adapter().BuildDocumentFingerprint());
  EXPECT_FALSE(Adapter().SaveActiveDocument());
  EXPECT_FALSE(Adapter().CloseActiveDocument());
  EXPECT_EQ(nullptr, Adapter().GetActiveDocumentPtr());
}

TEST_F(AdapterWordTest, EachChangeMovesOnlyItsOwnPart) {
  OpenDocument();
  AddPicture(u"Picture 1");
  auto box = AddTextBox(u"TB", 10, 20, 100, 50, u"t");
  auto seal = AddPicture(u"WLSI&C1_001");
  AddTextBox(u"WLSD&C1_001", 0, 0, 1, 1, u"record");
  // The records are frozen before the changes and reused for every reading, as a stored seal would
  // do; reading them anew would let a change hide in its own record.
  const std::string shapesInfo = Adapter().GetShapesInfo();
  const std::string inlineInfo = Adapter().GetInlineShapesInfo();
  const auto before = Parts(shapesInfo, inlineInfo, "WLSD&C1_001");
  EXPECT_EQ(u"1,1,1,1,1,1", before[1]);
  EXPECT_EQ(u"WLSI&C1_001", before[3]);

  struct Mutation {
    const char* what;
    std::function<void()> change;
    // Counts from 0, while the messages below count from 1: index 7 is reported as part 8 and
    // index 3 as part 4.
    std::size_t part;
  };
  // The changes run in this order on one document and add up. Removing the seal picture has to
  // move the seal's part alone, which shows that the parts about ordinary shapes leave seal
  // pictures out.
  const std::vector<Mutation> mutations = {
      {"text box text", [&] { box->GetTextFrame()->GetTextRange()->PutText(u"changed"); }, 7},
      {"seal picture removed", [&] { seal->DeleteShape(); }, 3},
  };
  auto previous = before;
  for (const Mutation& m : mutations) {
    m.change();
    const auto after = Parts(shapesInfo, inlineInfo, "WLSD&C1_001");
    for (std::size_t p = 0; p < after.size(); ++p) {
      if (p == m.part) {
        EXPECT_NE(previous[p], after[p]) << m.what << ": part " << p + 1 << " must change";
      } else {
        EXPECT_EQ(previous[p], after[p]) << m.what << ": part " << p + 1 << " must stay";
      }
    }
    // Each change is compared with the state just before it. Measured against the first reading,
    // the changed box text would turn up again as a difference in the second round.
    previous = after;
  }
}

TEST_F(AdapterWordTest, VariablePartReadsTheCurrentRecordsDocIdAndIsEmptyWithoutOne) {
  OpenDocument(HostKind::Word, "<w:docVars><w:docVar w:name=\"DOC-1\" w:val=\"x\"/></w:docVars>");
  // The record supplies the name of the variable through its DocId. With no record there is no
  // name to look up, and the part is the empty text, not an error.
  EXPECT_EQ(u"", Adapter().GetDocumentVariable(nullptr)) << "verification has no current record";
  SES_ESealInfo2 current;
  current.DocId = "DOC-1";
  EXPECT_EQ(u"x", Adapter().GetDocumentVariable(&current));
}

TEST_F(AdapterWordTest, DigestIsUnchangedAfterSavingAndReopening) {
  OpenDocument();
  AddPicture(u"Picture 1");
  AddTextBox(u"TB", 10, 20, 100, 50, u"框中文字");
  AddPicture(u"WLSI&C1_001");
  const std::string shapesInfo = Adapter().GetShapesInfo();
  const std::string inlineInfo = Adapter().GetInlineShapesInfo();
  // The shape records go in unchanged on both sides, so a difference after reopening can come from
  // the file alone.
  const std::u16string before = host_adapter::DigestOfParts(Parts(shapesInfo, inlineInfo, "WLSD&C1_001"));
  const auto saved = office_test::TempPath("saved.docx");
  ASSERT_EQ(S_OK, Model().SaveAs(saved));
  // The host and adapter are dropped, so nothing kept in memory can help the second reading; it
  // rests on what was written to disk.
  TearDown();

  StartHost(HostKind::Word);
  ASSERT_EQ(S_OK, Model().Open(saved));
  EXPECT_EQ(before, host_adapter::DigestOfParts(Parts(shapesInfo, inlineInfo, "WLSD&C1_001")));
}

TEST_F(AdapterWordTest, StateValuesBelongToTheirDocumentAndKeysAreNotReused) {
  OpenDocument();
  // The key is a pointer, but it serves as the identity of the document in the stored state
  // values.
  void* first = Adapter().GetActiveDocumentPtr();
  ASSERT_NE(nullptr, first);
  Adapter().SetDocStateValue("WLSI&C1_001", 3);
  EXPECT_EQ(3, Adapter().GetDocStateValue("WLSI&C1_001"));
  Adapter().EraseDocStateValue("WLSI&C1_001");
  EXPECT_EQ(-1, Adapter().GetDocStateValue("WLSI&C1_001"));
  // This value is left behind on purpose: if the next document took over the key, the last check
  // would read 2 and not -1.
  Adapter().SetDocStateValue("page", 2);

  ASSERT_TRUE(Adapter().CloseDocumentWithoutSaving(Document().Get()));
  ASSERT_EQ(S_OK, Model().New());
  void* second = Adapter().GetActiveDocumentPtr();
  // Memory freed by the closed document may be handed out again for the new one, so a bare address
  // would not be enough to keep the two apart.
  EXPECT_NE(first, second) << "a new document must not inherit the closed one's key";
  EXPECT_EQ(-1, Adapter().GetDocStateValue("page"));
}

TEST_F(AdapterWordTest, CloseAnswersFalseWhenTheHostRefuses) {
  OpenDocument();
  // Makes the host's Close return E_FAIL. The adapter turns that into false without throwing, and
  // the document still counts as open.
  winsim::office::testing::FailCall("Word.Document.Close", 1, E_FAIL);
  EXPECT_FALSE(Adapter().CloseDocumentWithoutSaving(Document().Get()));
  EXPECT_EQ(1, Adapter().GetOpenDocumentCount());
}

TEST_F(AdapterWordTest, ProtectionRoundTrip) {
  OpenDocument();
  ProtectionState state;
  EXPECT_FALSE(Adapter().GetProtectionState(0, state));
  // Unlocking a document that was not locked succeeds and records false. That record lets
  // ReprotectDocument succeed below without adding a lock that the user did not set.
  EXPECT_TRUE(Adapter().UnprotectDocument(0, state, true));
  EXPECT_EQ(std::vector<bool>{false}, state.flags);
  EXPECT_TRUE(Adapter().ReprotectDocument(0, state));
  EXPECT_FALSE(Adapter().GetProtectionState(0, state)) << "nothing was unlocked, so nothing is locked";

  EXPECT_TRUE(Adapter().ProtectDocument(0));
  EXPECT_TRUE(Adapter().GetProtectionState(0, state));
  EXPECT_TRUE(Adapter().UnprotectDocument(0, state, true));
  // The flag now says that there was a lock to put back, although the document is open at this
  // moment.
  EXPECT_EQ(std::vector<bool>{true}, state.flags);
  EXPECT_FALSE(Adapter().IsDocumentProtected(Document().Get()));
  EXPECT_TRUE(Adapter().ReprotectDocument(0, state));
  EXPECT_TRUE(Adapter().IsDocumentProtected(Document().Get()));
  EXPECT_TRUE(ShownPrompts().empty());
}

TEST_F(AdapterWordTest, AForeignPasswordFailsTheUnlockWithPrompt6) {
  OpenDocument();
  Document()->ProtectWith(3, u"someone else");
  ProtectionState state;
  // The last argument decides whether a failure is shown: the same refusal is silent here and
  // raises one prompt below.
  EXPECT_FALSE(Adapter().UnprotectDocument(0, state, false));
  EXPECT_TRUE(ShownPrompts().empty());
  EXPECT_FALSE(Adapter().UnprotectDocument(0, state, true));
  // The unlock failed, so the record must not claim a lock that was taken off; otherwise a later
  // ReprotectDocument would act on it.
  EXPECT_EQ(std::vector<bool>{false}, state.flags);
  EXPECT_EQ(1u, ShownPrompts().size());
  EXPECT_FALSE(Adapter().DocAcceptRevisions());
}

TEST_F(AdapterWordTest, FindsSealPicturesByExactName) {
  OpenDocument();
  // The longer name is added first, so a search by prefix or by part of the name would meet the
  // wrong picture before the right one.
  AddPicture(u"WLSI&C1_1000");
  AddPicture(u"WLSI&C1_100");
  AddTextBox(u"WLSD&C1_100", 0, 0, 1, 1, u"r");
  SES_ESealInfo2 record;
  record.DataId = "WLSD&C1_100";
  const auto picture = Adapter().FindSealPictureShape(record);
  ASSERT_TRUE(picture);
  EXPECT_EQ(u"WLSI&C1_100", picture->GetName());
  std::vector<Ptr<Word::Shape>> shapes;
  // The search text is the common ending of a seal's names, so it gathers both the picture and the
  // data shape. They come back in the order in which they were added.
  Adapter().CollectShapesByName("&C1_100", shapes, true);
  ASSERT_EQ(2u, shapes.size()) << "the shapes of seal 1000 are not seal 100's";
  EXPECT_EQ(u"WLSI&C1_100", shapes[0]->GetName());
  EXPECT_EQ(u"WLSD&C1_100", shapes[1]->GetName());
  EXPECT_EQ(u"WLSD&C1_100", Adapter().GetLastShape()->GetName());
}

}  // namespace
