// Floating shapes through the object model: added, moved, ordered, deleted,
// saved and opened again; protection refusing changes; clicks in the
// document window selecting what lies on top.
#include "office/testing/host_testing.h"
#include "office_test_support.h"
#include "win32/message.h"
#include "win32/window.h"
#include "winsim/machine.h"
#include "word_test_support.h"

namespace winsim::office::word::test {
namespace {

// Adds pictures and text boxes to a document and checks their names, sizes, order and text, both
// live and after a save and reopen. Positions come from the window's PointOf in screen pixels, and
// a simulated press at such a point goes to the document window, whose effect is read from the
// selection type or the model's dump. Most tests start from sample.docx, opened by the fixture;
// the last writes its own file with a VML text box and a group. Optional coordinates travel as
// VARIANT doubles, built by the small helper here.
VARIANT Real(double value) {
  VARIANT v{};
  v.vt = VT_R8;
  v.dblVal = value;
  return v;
}

class ShapesTest : public WordTest {
 protected:
  // The base set-up runs first because model_ is used here. A fatal failure in SetUp keeps the
  // test body from running.
  void SetUp() override {
    WordTest::SetUp();
    picture_ = office::test::Fixtures() / "red.png";
    ASSERT_EQ(model_->Open(office::test::Fixtures() / "sample.docx"), S_OK);
  }
  std::u16string PicturePath() const { return FromHostPath(picture_); }

  // Sends a press to the document window at a screen point.
  void ClickAt(LONG x, LONG y) {
    // PointOf gives screen coordinates, but a mouse message carries client ones. With a client
    // area starting at (0,160), screen point (60,215) is sent as (60,55). SendMessageW returns
    // after the press is handled, so callers can check the selection at once.
    HWND window = model_->DocumentWindow();
    POINT p{x, y};
    ScreenToClient(window, &p);
    SendMessageW(window, WM_LBUTTONDOWN, 0, MAKELPARAM(p.x, p.y));
  }

  std::filesystem::path picture_;
};

TEST_F(ShapesTest, AddedShapesTakeNamesFramesAndSizesAndSurviveSavingAndOpening) {
  auto doc = Active();
  auto shapes = doc->GetShapes();
  ASSERT_EQ(shapes->GetCount(), 0);
  // Width and height are left out, so the size comes from the image: at 72/96 point a pixel, 40 x
  // 20 px gives 30 x 15 pt.
  auto picture = shapes->AddPictureFrom(PicturePath(), Real(100), Real(50));
  EXPECT_EQ(picture->GetName(), u"Picture 1");
  EXPECT_EQ(picture->GetType(), 13);
  EXPECT_FLOAT_EQ(picture->GetWidth(), 30);  // 40 x 20 px at 96 dpi
  EXPECT_FLOAT_EQ(picture->GetHeight(), 15);
  // In Word's numbering 2 means relative to the column horizontally and to the paragraph
  // vertically, the frames a new shape gets.
  EXPECT_EQ(picture->GetRelativeHorizontalPosition(), 2);
  EXPECT_EQ(picture->GetRelativeVerticalPosition(), 2);
  auto box = shapes->AddTextboxAt(1, 10, 20, 100, 50);
  // The number runs on across kinds of shape: the picture took 1, so the first text box gets 2.
  EXPECT_EQ(box->GetName(), u"Text Box 2");
  EXPECT_EQ(box->GetType(), 17);
  box->GetTextFrame()->GetTextRange()->PutText(u"电子印章");
  EXPECT_FALSE(doc->GetSaved());

  picture->PutLeft(120);
  // Top was 50, so it is now 60. Changing the frame from paragraph to page on the next line must
  // not recompute that number.
  picture->IncrementTop(10);
  picture->PutRelativeVerticalPosition(1);
  EXPECT_FLOAT_EQ(picture->GetTop(), 60);  // the number stays, the frame changes
  picture->PutName(u"Seal");
  picture->GetPictureFormat()->PutTransparencyColor(0xFFFFFF);
  picture->GetWrapFormat()->PutType(3);
  EXPECT_EQ(shapes->GetItem(u"Seal")->GetType(), 13);
  EXPECT_EQ(ErrorOf([&] { shapes->GetItem(u"nothing"); }), Word::kErrorNoSuchMember);
  // Indexes start at 1 and there are two shapes, so 3 is just past the end.
  EXPECT_EQ(ErrorOf([&] { shapes->GetItem(3); }), Word::kErrorNoSuchMember);

  // The wrapper outlives its shape: after the delete it must answer an error rather than old
  // values.
  auto gone = shapes->AddTextboxAt(1, 0, 0, 10, 10);
  gone->DeleteShape();
  EXPECT_EQ(shapes->GetCount(), 2);
  EXPECT_EQ(ErrorOf([&] { gone->GetLeft(); }), Word::kErrorNoSuchMember);

  const auto target = office::test::TempPath("shapes.docx");
  ASSERT_EQ(model_->SaveAs(target), S_OK);
  EXPECT_TRUE(doc->GetSaved());
  const std::string described = office::test::Describe(target);
  EXPECT_NE(described.find("First paragraph of the sample."), std::string::npos) << described;
  // Closing first means the next open reads the file instead of finding the document still open.
  // The old wrappers are dropped so that the checks below use objects of the reopened document.
  doc->CloseDocument();
  doc.Reset();
  shapes.Reset();
  picture.Reset();
  box.Reset();
  gone.Reset();

  ASSERT_EQ(model_->Open(target), S_OK);
  auto reopened = Active()->GetShapes();
  ASSERT_EQ(reopened->GetCount(), 2);
  auto seal = reopened->GetItem(u"Seal");
  // These are the values after the edits above, not those given at creation, so they show that the
  // moves, the new name and the changed frame reached the file.
  EXPECT_FLOAT_EQ(seal->GetLeft(), 120);
  EXPECT_FLOAT_EQ(seal->GetTop(), 60);
  EXPECT_EQ(seal->GetRelativeVerticalPosition(), 1);
  // Compares just the four characters put in, so a closing paragraph mark would not matter.
  EXPECT_EQ(reopened->GetItem(u"Text Box 2")->GetTextFrame()->GetTextRange()->GetText().substr(0, 4), u"电子印章");
  EXPECT_TRUE(Active()->GetSaved());
}

TEST_F(ShapesTest, APictureIsSavedAtItsAnchorRangesStart) {
  auto doc = Active();
  // Position 6 follows five letters and a space, and equal start and end make an empty range
  // between two words.
  auto anchor = doc->GetRange(Word::LongArg(6), Word::LongArg(6));  // "First |paragraph of the sample."
  VARIANT at{};
  at.vt = VT_DISPATCH;
  // The VARIANT borrows the pointer without adding a reference, so anchor must stay alive during
  // the call and the VARIANT must not be cleared.
  at.pdispVal = anchor.Get();
  doc->GetShapes()->AddPictureFrom(PicturePath(), Real(0), Real(0), Word::Missing(), Word::Missing(), at);
  const auto target = office::test::TempPath("anchored.docx");
  ASSERT_EQ(model_->SaveAs(target), S_OK);
  const std::string xml = office::test::Entries(target).at("word/document.xml");
  const auto drawing = xml.find("<w:drawing>");
  ASSERT_NE(drawing, std::string::npos);
  // The anchor lies inside a run of text, so saving has to split that run: "First " before the
  // drawing, the rest after it.
  EXPECT_LT(xml.find(">First </w:t>"), drawing);
  EXPECT_GT(xml.find(">paragraph of the sample.</w:t>"), drawing);
}

TEST_F(ShapesTest, ClicksSelectTheTopmostShapeThenAnInlinePictureThenText) {
  auto doc = Active();
  auto shapes = doc->GetShapes();
  // The picture covers 0 to 100 points both ways and the text box 50 to 150, so they share the
  // square from 50 to 100. Clicking five pixels inside the box's corner hits both, and only their
  // order decides which is selected.
  auto below = shapes->AddPictureFrom(PicturePath(), Real(0), Real(0), Real(100), Real(100));
  auto above = shapes->AddTextboxAt(1, 50, 50, 100, 100);
  auto window = doc->GetActiveWindow();
  auto selection = App().GetSelection();
  const Word::Window::Rect overlap = window->PointOf(above.Get());
  ClickAt(overlap.left + 5, overlap.top + 5);
  // Selection type 8 is a floating shape, 7 an inline one and 1 an insertion point.
  EXPECT_EQ(selection->GetType(), 8);
  EXPECT_NE(model_->Dump().find("\"shape\":\"Text Box 2\""), std::string::npos);
  above->ZOrderOf(1);  // to the back: the picture is on top now
  ClickAt(overlap.left + 5, overlap.top + 5);
  EXPECT_NE(model_->Dump().find("\"shape\":\"Picture 1\""), std::string::npos);
  // The box goes back to the front before the picture moves behind the text, so the last click has
  // a known order to test.
  above->ZOrderOf(0);
  below->ZOrderOf(5);  // behind the text, still under the text box
  ClickAt(overlap.left + 5, overlap.top + 5);
  EXPECT_NE(model_->Dump().find("\"shape\":\"Text Box 2\""), std::string::npos);

  // Another view shows no floating shapes: the click reaches the page.
  window->GetView()->PutType(1);
  ClickAt(overlap.left + 5, overlap.top + 5);
  EXPECT_NE(selection->GetType(), 8);
  // Back to print layout, where floating shapes show and the positions below are measured.
  window->GetView()->PutType(3);
  // Both shapes go, so neither can catch the clicks meant for the inline picture and the text.
  below->DeleteShape();
  above->DeleteShape();

  // The inline picture of the sample: its character's place in the line.
  const std::u16string text = doc->GetContent()->GetText();
  // An inline picture stands in the text as the single character U+0001. If none is found, the
  // cast turns npos into -1, which the next check stops.
  const long at = static_cast<long>(text.find(u'\x0001'));
  ASSERT_GE(at, 0);
  window->ScrollIntoViewOf(doc->GetRange(Word::LongArg(at), Word::LongArg(at + 1)).Get());
  // Measured after scrolling, because scrolling changes the screen position.
  const Word::Window::Rect line = window->PointOf(doc->GetRange(Word::LongArg(at), Word::LongArg(at + 1)).Get());
  ClickAt(line.left + 5, line.top + line.height / 2);
  EXPECT_EQ(selection->GetType(), 7);

  // Text: an insertion point there, and typing goes in at it.
  window->PutVerticalPercentScrolled(0);
  const Word::Window::Rect first = window->PointOf(doc->GetRange(Word::LongArg(0), Word::LongArg(1)).Get());
  ClickAt(first.left + 1, first.top + 2);
  EXPECT_EQ(selection->GetType(), 1);
  // Adding and deleting shapes left the document changed. Resetting the flag makes sure the later
  // false comes from the typed character.
  doc->PutSaved(true);
  SendMessageW(model_->DocumentWindow(), WM_CHAR, u'Z', 0);
  // The sample begins with "First", so a Z typed at the insertion point before it gives "ZF".
  EXPECT_EQ(doc->GetContent()->GetText().substr(0, 2), u"ZF");
  EXPECT_FALSE(doc->GetSaved());
}

TEST_F(ShapesTest, ProtectedDocumentRefusesChangesAndPasswordsAreChecked) {
  auto doc = Active();
  // Added before protection, so there is a shape whose move, delete and text change can be
  // refused.
  auto box = doc->GetShapes()->AddTextboxAt(1, 10, 10, 50, 50);
  // Type 3 is Word's read-only protection.
  doc->ProtectWith(3, u"secret");
  EXPECT_EQ(doc->GetProtectionType(), 3);
  struct Refused {
    const char* what;
    std::function<void()> call;
  };
  // The calls are stored rather than run here. They capture doc and box by reference, so both must
  // live until the loop has finished.
  const std::vector<Refused> refused{
      {"add a text box", [&] { doc->GetShapes()->AddTextboxAt(1, 0, 0, 5, 5); }},
      {"move a shape", [&] { box->PutLeft(30); }},
      {"delete a shape", [&] { box->DeleteShape(); }},
      {"text box text", [&] { box->GetTextFrame()->GetTextRange()->PutText(u"x"); }},
      {"track revisions", [&] { Word::detail::Check(doc->put_TrackRevisions(VARIANT_TRUE)); }},
      {"protect again", [&] { doc->ProtectWith(1, u""); }},
  };
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(ErrorOf(r.call), Word::kErrorProtected);
  }
  EXPECT_EQ(ErrorOf([&] { doc->UnprotectWith(u"wrong"); }), Word::kErrorWrongPassword);
  // A wrong password must leave the protection as it was.
  EXPECT_EQ(doc->GetProtectionType(), 3);
  doc->UnprotectWith(u"secret");
  // Type -1 means no protection. Unprotecting once more is an error even with the right password.
  EXPECT_EQ(doc->GetProtectionType(), -1);
  EXPECT_EQ(ErrorOf([&] { doc->UnprotectWith(u"secret"); }), Word::kErrorProtected);
  // The same move was refused above, so its success shows that the protection is really gone.
  box->PutLeft(30);
  EXPECT_FLOAT_EQ(box->GetLeft(), 30);

  // The older Protect2002 is a member of its own in the call log; the
  // password never appears there.
  VARIANT none = Word::Missing(), password{};
  password.vt = VT_BSTR;
  password.bstrVal = SysAllocString(u"pw");
  EXPECT_EQ(doc->Protect2002(1, &none, &password), S_OK);
  VariantClear(&password);
  bool logged = false;
  for (const auto& call : testing::Calls()) {
    if (call.member != "Word.Document.Protect2002") continue;
    logged = true;
    // The omitted argument is logged as "missing" and the password as a mask, so "pw" must not
    // show up.
    EXPECT_EQ(call.arguments, (std::vector<std::string>{"1", "missing", "\"***\""}));
  }
  // Without this the test would pass if no such call had been logged, as the loop would compare
  // nothing.
  EXPECT_TRUE(logged);
}

// VML shapes and groups as Word gives them: a VML text box is a text box
// (type 17) with its text frame; a group is type 6 and its members are
// reached through GroupItems, each with its own text frame.
TEST_F(WordTest, VmlTextBoxesAndGroupMembersAreShapesWithTheirText) {
  // A VML shape keeps its place and size in the style text and its description in alt, so those
  // must be parsed to give Left 100 and the alternative text checked below.
  const std::string vml =
      "<w:p><w:r><w:pict xmlns:v=\"urn:schemas-microsoft-com:vml\"><v:shape id=\"Text Box 3\" alt=\"价款\" "
      "style=\"position:absolute;margin-left:100pt;margin-top:200pt;width:150pt;height:60pt\"><v:textbox>"
      "<w:txbxContent><w:p><w:r><w:t>旧式</w:t></w:r></w:p></w:txbxContent></v:textbox></v:shape></w:pict></w:r></w:p>";
  // The group's extent is in EMU, 12700 to a point: 1270000 x 635000 is 100 x 50 pt. Its text box
  // is nested inside the group element.
  const std::string group =
      "<w:p><w:r><w:drawing><wp:anchor distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\" simplePos=\"0\" "
      "relativeHeight=\"2\" behindDoc=\"0\" locked=\"0\" layoutInCell=\"1\" allowOverlap=\"1\"><wp:simplePos x=\"0\" "
      "y=\"0\"/><wp:positionH relativeFrom=\"page\"><wp:posOffset>0</wp:posOffset></wp:positionH><wp:positionV "
      "relativeFrom=\"page\"><wp:posOffset>0</wp:posOffset></wp:positionV><wp:extent cx=\"1270000\" cy=\"635000\"/>"
      "<wp:wrapNone/><wp:docPr id=\"9\" name=\"Group 9\"/><a:graphic><a:graphicData "
      "uri=\"http://schemas.microsoft.com/office/word/2010/wordprocessingGroup\"><wpg:wgp "
      "xmlns:wpg=\"http://schemas.microsoft.com/office/word/2010/wordprocessingGroup\" "
      "xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\"><wpg:cNvGrpSpPr/><wpg:grpSpPr/>"
      "<wps:wsp><wps:cNvPr id=\"10\" name=\"Member Box\"/><wps:cNvSpPr txBox=\"1\"/><wps:spPr/><wps:txbx><w:txbxContent>"
      "<w:p><w:r><w:t>组内条款</w:t></w:r></w:p></w:txbxContent></wps:txbx><wps:bodyPr/></wps:wsp></wpg:wgp>"
      "</a:graphicData></a:graphic></wp:anchor></w:drawing></w:r></w:p>";
  const auto file = office::test::WriteDocx("shape-stories.docx", vml + group);
  ASSERT_EQ(model_->Open(file), S_OK);
  auto doc = Active();
  auto shapes = doc->GetShapes();
  // The group counts as one shape, and its member is not listed beside it.
  ASSERT_EQ(shapes->GetCount(), 2);
  auto box = shapes->GetItem(1);
  EXPECT_EQ(box->GetType(), 17);
  EXPECT_EQ(box->GetName(), u"Text Box 3");
  EXPECT_EQ(box->GetAlternativeText(), u"价款");
  EXPECT_FLOAT_EQ(box->GetLeft(), 100);
  EXPECT_EQ(box->GetTextFrame()->GetTextRange()->GetText(), u"旧式");
  auto grouped = shapes->GetItem(2);
  EXPECT_EQ(grouped->GetType(), 6);
  auto members = grouped->GetGroupItems();
  ASSERT_EQ(members->GetCount(), 1);
  auto member = members->GetItem(1);
  EXPECT_EQ(member->GetName(), u"Member Box");
  EXPECT_EQ(member->GetType(), 17);
  EXPECT_EQ(member->GetTextFrame()->GetTextRange()->GetText(), u"组内条款");
  // Asking a shape that is not a group for its members is an error, not an empty collection.
  EXPECT_EQ(ErrorOf([&] { box->GetGroupItems(); }), E_FAIL);
}

}  // namespace
}  // namespace winsim::office::word::test
