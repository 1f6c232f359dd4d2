// How a story reads as text, as Word's Range.Text shows it: each special
// character stands for one element, so positions in the text are positions
// in the story.
#pragma once

namespace winsim::office::model::chars {

inline constexpr char16_t kParagraphEnd = u'\r';
inline constexpr char16_t kLineBreak = u'\v';
inline constexpr char16_t kPageBreak = u'\f';  // also ends a paragraph that ends a section
inline constexpr char16_t kTab = u'\t';
inline constexpr char16_t kCellEnd = u'\a';  // after kParagraphEnd: the end of a cell or a row
inline constexpr char16_t kInlinePicture = u'\x0001';
inline constexpr char16_t kNoteReference = u'\x0002';
inline constexpr char16_t kCommentReference = u'\x0005';

}  // namespace winsim::office::model::chars
