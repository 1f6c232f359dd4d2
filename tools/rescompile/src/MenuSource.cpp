/*
 * Compiles menu text in two passes: Tokens splits the whole source into tokens with line numbers,
 * then MenuCompiler walks them once by recursive descent and appends template bytes as it goes.
 * Level handles one nesting level and calls itself for each popup, so the output comes out depth
 * first without a tree in between. The first fault ends the work with an exception that carries
 * its line.
 */
#include "MenuSource.h"

#include <cctype>
#include <stdexcept>

#include "CompiledResources.h"

namespace rescompile {
namespace {

constexpr std::uint16_t kPopup = 0x0010;  // MF_POPUP
constexpr std::uint16_t kEnd = 0x0080;    // MF_END: the last item of a level

struct Token {
  enum Kind { Word, Text, Open, Close, Comma, Done } kind;
  std::string value;
  int line;
};

// The list ends with a Done token, which the parser does not step past, so looking at the current
// token stays within bounds even when the source is empty or cut short.
std::vector<Token> Tokens(const std::string& source) {
  std::vector<Token> tokens;
  int line = 1;
  for (std::size_t i = 0; i < source.size();) {
    const char c = source[i];
    if (c == '\n') ++line;
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (c == '#') {
      while (i < source.size() && source[i] != '\n') ++i;
    } else if (c == '{' || c == '}' || c == ',') {
      tokens.push_back({c == '{' ? Token::Open : c == '}' ? Token::Close : Token::Comma, {}, line});
      ++i;
    } else if (c == '"') {
      std::string text;
      for (++i;; ++i) {
        // Text cannot span lines, which also keeps the line counter right, as newlines are counted
        // only in the outer loop.
        if (i >= source.size() || source[i] == '\n')
          throw std::runtime_error("menu line " + std::to_string(line) + ": unterminated text");
        if (source[i] == '"') {
          // A doubled quote adds one quote and the text goes on; a single one ends it. "a""b" in
          // the source gives a"b.
          if (i + 1 < source.size() && source[i + 1] == '"') {
            text += '"';
            ++i;
            continue;
          }
          break;
        }
        text += source[i];
      }
      ++i;
      tokens.push_back({Token::Text, text, line});
    } else {
      std::string word;
      while (i < source.size() && (std::isalnum(static_cast<unsigned char>(source[i])) || source[i] == '_')) word += source[i++];
      if (word.empty()) throw std::runtime_error("menu line " + std::to_string(line) + ": unexpected '" + std::string(1, c) + "'");
      tokens.push_back({Token::Word, word, line});
    }
  }
  tokens.push_back({Token::Done, {}, line});
  return tokens;
}

// Good for one Compile call: at_ and bytes_ are not reset, so a second call would not start
// afresh.
class MenuCompiler {
 public:
  explicit MenuCompiler(const std::string& source) : tokens_(Tokens(source)) {}

  std::vector<unsigned char> Compile() {
    Word(0);  // MENUITEMTEMPLATEHEADER: version 0, items right after it
    Word(0);
    Level(Token::Done);
    return bytes_;
  }

 private:
  [[noreturn]] void Fail(const std::string& why) const {
    throw std::runtime_error("menu line " + std::to_string(tokens_[at_].line) + ": " + why);
  }
  // Steps forward only on a match, so a failure reports the line of the token that did not fit.
  // The returned reference stays valid because tokens_ does not change after construction.
  const Token& Next(Token::Kind kind, const char* what) {
    if (tokens_[at_].kind != kind) Fail(std::string("expected ") + what);
    return tokens_[at_++];
  }
  void Word(std::uint16_t value) {
    bytes_.push_back(static_cast<unsigned char>(value & 0xFF));
    bytes_.push_back(static_cast<unsigned char>(value >> 8));
  }
  void Text(const std::string& utf8) {
    for (char16_t unit : Utf8ToUtf16(utf8)) Word(unit);
    Word(0);
  }
  std::uint16_t Id() {
    const std::string& digits = Next(Token::Word, "a command id").value;
    unsigned long value = 0;
    for (char c : digits) {
      // Checking after each digit keeps value at 65535 or less before the next multiplication, so
      // it cannot overflow. "70000" fails at its last digit.
      if (!std::isdigit(static_cast<unsigned char>(c)) || (value = value * 10 + (c - '0')) > 0xFFFF) {
        // Next has already moved on; stepping back makes Fail report the line of the id itself.
        --at_;
        Fail("a command id is a number from 0 to 65535");
      }
    }
    return static_cast<std::uint16_t>(value);
  }

  // The items up to the closing token; the flags word of the last one gets
  // MF_END once it is known to be last.
  void Level(Token::Kind closing) {
    // An offset rather than a pointer, since bytes_ may move as it grows. Each recursive call has
    // its own, so a nested level does not disturb its parent's.
    std::size_t lastFlags = 0;
    bool any = false;
    while (tokens_[at_].kind != closing) {
      // The end of the source inside a popup is caught here; at the top level Done is the closing
      // token and ends the loop.
      if (tokens_[at_].kind == Token::Done) Fail("expected '}'");
      const Token& keyword = Next(Token::Word, "POPUP or MENUITEM");
      lastFlags = bytes_.size();
      any = true;
      if (keyword.value == "POPUP") {
        Word(kPopup);
        Text(Next(Token::Text, "the popup's quoted text").value);
        Next(Token::Open, "'{'");
        Level(Token::Close);
        Next(Token::Close, "'}'");
      } else if (keyword.value == "MENUITEM") {
        if (tokens_[at_].kind == Token::Word && tokens_[at_].value == "SEPARATOR") {
          ++at_;
          // A separator is an item whose flags, id and text are all zero, the third word being the
          // empty text's terminator.
          Word(0);
          Word(0);
          Word(0);
        } else {
          // The source gives the text before the id but the template wants the id first, so the
          // text is held back. A lone MENUITEM "A", 5 becomes, after the header, 80 00 05 00 41 00
          // 00 00.
          const std::string text = Next(Token::Text, "the item's quoted text").value;
          Next(Token::Comma, "',' before the id");
          Word(0);
          Word(Id());
          Text(text);
        }
      } else {
        --at_;
        Fail("expected POPUP or MENUITEM, not " + keyword.value);
      }
    }
    if (!any) Fail("a menu level needs at least one item");
    // The mark fits in the low byte, which is stored first, so one byte is enough: a last popup's
    // 0x10 becomes 0x90. The check above ensures that lastFlags points at an item and not at the
    // header.
    bytes_[lastFlags] |= kEnd;
  }

  std::vector<Token> tokens_;
  std::size_t at_ = 0;
  std::vector<unsigned char> bytes_;
};

}  // namespace

std::vector<unsigned char> CompileMenu(const std::string& source) { return MenuCompiler(source).Compile(); }

}  // namespace rescompile
