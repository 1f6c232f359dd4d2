#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/text/StringUtility.h"

namespace {

TEST(TextEditing, FormatStringGrowsAsTheResultNeeds) {
  const CStringUtility& text = GetStringUtility();
  EXPECT_EQ(text.FormatString("%s&%s_%.3d", "WLSI", "3201", 7), "WLSI&3201_007");
  const std::string longPiece(5000, 'x');
  EXPECT_EQ(text.FormatString("[%s]", longPiece.c_str()), "[" + longPiece + "]");
  // Outside text as an argument is copied as it is, format characters included.
  EXPECT_EQ(text.FormatString("%s", "100% %s %n"), "100% %s %n");
}

TEST(TextEditing, ReplaceAllReplacesEveryOccurrence) {
  const struct {
    std::string text;
    std::string searched;
    std::string replacement;
    std::string expected;
  } kCases[] = {
      {"WLSI&3201_001_WLSI", "WLSI", "WLSD", "WLSD&3201_001_WLSD"},
      {"WLSI&3201", "", "WLSD", "WLSI&3201"},  // empty searched text: nothing
      {"", "WLSI", "WLSD", ""},
      {"a,b,,c", ",", "", "abc"},
      {"aaaa", "aa", "b", "bb"},
      {"abc", "abc", "x", "x"},
      {"no match", "WLSI", "WLSD", "no match"},
      // A replacement that joins the text before it into a new occurrence is
      // replaced again, as when every round searches from the start.
      {"aab", "ab", "b", "b"},
      {"xaaab", "ab", "b", "xb"},
      // A replacement that contains the searched text ends, replacing each
      // original occurrence once.
      {"a-a", "a", "aa", "aa-aa"},
      {"WLSD_1", "WLSD", "WLSD_WLSD", "WLSD_WLSD_1"},
      {"xx", "x", "yxy", "yxyyxy"},
  };
  for (const auto& entry : kCases) {
    std::string text = entry.text;
    GetStringUtility().ReplaceAll(text, entry.searched, entry.replacement);
    EXPECT_EQ(text, entry.expected) << '"' << entry.text << "\" " << entry.searched << " -> " << entry.replacement;
  }
}

TEST(TextEditing, SplitStringKeepsEmptyPiecesAndTheRest) {
  const struct {
    std::string text;
    std::vector<std::string> pieces;
  } kCases[] = {
      {"a,b,,c", {"a", "b", "", "c"}},
      {"abc", {"abc"}},
      {"", {""}},
      {"a,", {"a", ""}},
      {",", {"", ""}},
      {",a", {"", "a"}},
  };
  for (const auto& entry : kCases) {
    std::vector<std::string> pieces;
    EXPECT_EQ(GetStringUtility().SplitString(entry.text, ',', pieces), static_cast<std::int32_t>(entry.pieces.size()));
    EXPECT_EQ(pieces, entry.pieces) << '"' << entry.text << '"';
  }
}

TEST(TextEditing, SplitStringAppendsAndCountsEarlierPieces) {
  std::vector<std::string> pieces{"earlier"};
  EXPECT_EQ(GetStringUtility().SplitString("x|y", '|', pieces), 3);
  EXPECT_EQ(pieces, (std::vector<std::string>{"earlier", "x", "y"}));
}

}  // namespace
