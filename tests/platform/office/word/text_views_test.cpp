// A range's text handed as views (Word::RangeTextViews): the views join to
// exactly what Range.Text answers, for the whole story with its table and
// section marks, for stretches cut inside runs, and for a text box, and the
// door fails like every other member.
#include <string>

#include "office/testing/host_testing.h"
#include "office_test_support.h"
#include "word_test_support.h"

namespace winsim::office::word::test {
namespace {

VARIANT Long(long value) {
  VARIANT v{};
  v.vt = VT_I4;
  v.lVal = value;
  return v;
}

std::u16string Joined(Word::Range& range, long& length) {
  Word::Ptr<Word::RangeTextViews> views;
  EXPECT_EQ(range.QueryInterface(Word::IID_RangeTextViews, views.OutVoid()), S_OK);
  if (!views) return {};
  length = views->GetTextLength();
  std::u16string joined;
  views->ForEachTextView([&](std::u16string_view view) { joined += view; });
  return joined;
}

class TextViewsTest : public WordTest {};

TEST_F(TextViewsTest, ViewsJoinToTheRangesText) {
  ASSERT_EQ(model_->Open(office::test::Fixtures() / "sample.docx"), S_OK);
  auto doc = Active();
  const long story = static_cast<long>(doc->GetContent()->GetText().size());
  ASSERT_GT(story, 10);
  auto box = doc->GetShapes()->AddTextboxAt(1, 0, 0, 50, 20);
  box->GetTextFrame()->GetTextRange()->PutText(u"框中 text");
  const Word::Ptr<Word::Range> ranges[] = {
      doc->GetRange(),                                   // the whole story, arguments omitted
      doc->GetContent(),                                 //
      doc->GetRange(Long(3), Long(story - 2)),           // cut inside runs at both ends
      doc->GetRange(Long(story - 1), Long(story + 50)),  // clamped to the story
      doc->GetRange(Long(5), Long(5)),                   // empty
      box->GetTextFrame()->GetTextRange(),               // a text box's text
  };
  for (const auto& range : ranges) {
    long length = -1;
    const std::u16string text = range->GetText();
    EXPECT_EQ(Joined(*range.Get(), length), text);
    EXPECT_EQ(length, static_cast<long>(text.size()));
  }
}

TEST_F(TextViewsTest, FailsLikeAMember) {
  ASSERT_EQ(model_->New(), S_OK);
  auto range = Active()->GetContent();
  Word::Ptr<Word::RangeTextViews> views;
  ASSERT_EQ(range->QueryInterface(Word::IID_RangeTextViews, views.OutVoid()), S_OK);
  testing::FailCall("Word.Range.VisitText", 1, E_ACCESSDENIED);
  EXPECT_EQ(ErrorOf([&] { views->ForEachTextView([](std::u16string_view) {}); }), E_ACCESSDENIED);
  EXPECT_EQ(views->VisitText(nullptr, nullptr), E_POINTER);
  ASSERT_EQ(model_->Close(u""), S_OK);
  EXPECT_EQ(ErrorOf([&] { views->GetTextLength(); }), static_cast<HRESULT>(0x80010108));
}

}  // namespace
}  // namespace winsim::office::word::test
