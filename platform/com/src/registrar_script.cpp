/*
 * Parses a registry script into blocks of nested keys and values, substituting %name% replacements
 * on the way. Advance cuts the text into tokens and keeps one of them ahead; the grammar methods
 * look at that token to decide and call Take to consume it. Body and Key call each other for
 * nesting, and values travel from Body to the enclosing key through pendingValues_. Errors are
 * thrown as ScriptError with a line number, so no partial result is returned.
 */
#include "registrar_script.h"

#include <cstdlib>

#include "winsim/machine.h"

namespace winsim::com::detail {
namespace {

struct Token {
  // Kind keeps quoted text apart from syntax: '{' in quotes can be a key's name, while a bare {
  // opens a body.
  enum Kind { Word, Quoted, End } kind;
  std::u16string text;
  int line;
};

// 0xFEFF is the byte order mark, which may stand at the start of the text.
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == 0xFEFF; }

bool SameWord(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Folds ASCII letters only, which is enough for the keywords: 'A' (65) plus 32 is 'a' (97).
    auto fold = [](char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; };
    if (fold(a[i]) != fold(b[i])) return false;
  }
  return true;
}

class Parser {
 public:
  Parser(std::u16string_view text, const Replacements& replacements) : text_(text), replacements_(replacements) {
    // Loads the first token, as the grammar methods expect current_ to be filled. This can already
    // throw.
    Advance();
  }

  std::vector<ScriptBlock> Script() {
    std::vector<ScriptBlock> blocks;
    while (current_.kind != Token::End) {
      const Token root = Take();
      ScriptBlock block{RootOf(root), {}};
      Expect(u"{");
      block.keys = Body();
      // Values left over here stood directly under the root, where no key exists to take them.
      if (!pendingValues_.empty()) throw ScriptError(root.line, "a value outside any key");
      Expect(u"}");
      blocks.push_back(std::move(block));
    }
    return blocks;
  }

 private:
  // Returns the child keys and leaves the val entries in pendingValues_. It stops in front of the
  // closing brace, or at the end of the text, where the caller's Expect reports the missing brace.
  std::vector<ScriptKey> Body() {
    std::vector<ScriptKey> keys;
    // Values of the enclosing key are returned through pendingValues_.
    while (!(current_.kind == Token::Word && current_.text == u"}") && current_.kind != Token::End) {
      // Only a bare val is the keyword, so a key of that name has to be quoted.
      if (current_.kind == Token::Word && SameWord(current_.text, u"val")) {
        Take();
        ScriptValue value;
        value.name = Name(Take());
        Expect(u"=");
        Value(value);
        pendingValues_.push_back(std::move(value));
        continue;
      }
      keys.push_back(Key());
    }
    return keys;
  }

  ScriptKey Key() {
    ScriptKey key;
    key.line = current_.line;
    // Flags may be repeated and the last one wins. A quoted word ends the loop, so 'Delete' in
    // quotes is a key's name.
    for (;;) {
      if (current_.kind != Token::Word) break;
      if (SameWord(current_.text, u"NoRemove")) key.flag = KeyFlag::NoRemove;
      else if (SameWord(current_.text, u"ForceRemove")) key.flag = KeyFlag::ForceRemove;
      else if (SameWord(current_.text, u"Delete")) key.flag = KeyFlag::Delete;
      else break;
      Take();
    }
    key.name = Name(Take());
    if (key.name.empty()) throw ScriptError(key.line, "a key without a name");
    if (current_.kind == Token::Word && current_.text == u"=") {
      Take();
      ScriptValue value;
      Value(value);
      key.defaultValue = std::move(value);
    }
    if (current_.kind == Token::Word && current_.text == u"{") {
      Take();
      std::vector<ScriptValue> outer;
      // Sets aside the values already gathered for the enclosing key. If that key has A and this
      // one has B, [A] moves to outer, Body gathers [B], the next swap gives [B] to this key, and
      // the last one puts [A] back.
      outer.swap(pendingValues_);
      key.children = Body();
      key.values.swap(pendingValues_);
      pendingValues_.swap(outer);
      Expect(u"}");
    }
    return key;
  }

  // Reads the type letter and then the data. Text for s and e must be quoted; a number for d may
  // be bare or quoted.
  void Value(ScriptValue& value) {
    const Token kind = Take();
    if (kind.kind != Token::Word) throw ScriptError(kind.line, "a value type (s, e or d) is expected");
    const Token data = Take();
    if (SameWord(kind.text, u"s") || SameWord(kind.text, u"e")) {
      if (data.kind != Token::Quoted) throw ScriptError(data.line, "a quoted text is expected");
      value.type = SameWord(kind.text, u"s") ? REG_SZ : REG_EXPAND_SZ;
      value.text = data.text;
    } else if (SameWord(kind.text, u"d")) {
      const std::string digits = Utf16ToUtf8(data.text);
      char* end = nullptr;
      // Base 0 lets the prefix choose: "10" is 10, "0x10" is 16 and "010" is 8.
      const unsigned long long number = std::strtoull(digits.c_str(), &end, 0);
      // *end catches trailing characters, as in "12x". "-1" wraps to a huge number and fails the
      // range test, while 4294967295 just fits.
      if (digits.empty() || *end != '\0' || number > 0xFFFFFFFFull) throw ScriptError(data.line, "\"" + digits + "\" is not a DWORD");
      value.type = REG_DWORD;
      value.number = static_cast<DWORD>(number);
    } else {
      throw ScriptError(kind.line, "value type \"" + Utf16ToUtf8(kind.text) + "\" is not modelled");
    }
  }

  ScriptRoot RootOf(const Token& token) {
    if (token.kind == Token::Word) {
      if (SameWord(token.text, u"HKCR") || SameWord(token.text, u"HKEY_CLASSES_ROOT")) return ScriptRoot::ClassesRoot;
      if (SameWord(token.text, u"HKCU") || SameWord(token.text, u"HKEY_CURRENT_USER")) return ScriptRoot::CurrentUser;
      if (SameWord(token.text, u"HKLM") || SameWord(token.text, u"HKEY_LOCAL_MACHINE")) return ScriptRoot::LocalMachine;
    }
    throw ScriptError(token.line, "\"" + Utf16ToUtf8(token.text) + "\" is not a root key");
  }

  std::u16string Name(const Token& token) {
    // Bare punctuation is refused as a name so that a forgotten name is reported at its own line.
    if (token.kind == Token::End || (token.kind == Token::Word && (token.text == u"{" || token.text == u"}" || token.text == u"=")))
      throw ScriptError(token.line, "a name is expected");
    return token.text;
  }

  void Expect(std::u16string_view word) {
    // A quoted token never matches, even with the same text.
    const Token token = Take();
    if (token.kind != Token::Word || token.text != word)
      throw ScriptError(token.line, "\"" + Utf16ToUtf8(word) + "\" is expected, not \"" + Utf16ToUtf8(token.text) + "\"");
  }

  Token Take() {
    // Copied first because Advance overwrites current_. At the end of the text Advance yields End
    // again, so further calls do no harm.
    Token taken = current_;
    Advance();
    return taken;
  }

  // A bare word runs to the next blank or quote, so braces and = need blanks around them: "{val"
  // is a single word. Replacement happens after the cut, so blanks or quotes in a replacement
  // cannot split a token.
  void Advance() {
    while (at_ < text_.size() && IsBlank(text_[at_])) {
      if (text_[at_] == u'\n') ++line_;
      ++at_;
    }
    if (at_ >= text_.size()) {
      current_ = {Token::End, u"", line_};
      return;
    }
    if (text_[at_] == u'\'') {
      // Quoted text may span lines; errors and the token itself report the line where it began.
      const int line = line_;
      std::u16string raw;
      for (++at_;; ++at_) {
        if (at_ >= text_.size()) throw ScriptError(line, "a quoted text does not end");
        if (text_[at_] == u'\'') {
          // A doubled quote stands for one quote character: 'it''s' gives it's.
          if (at_ + 1 < text_.size() && text_[at_ + 1] == u'\'') {
            raw += u'\'';
            ++at_;
            continue;
          }
          ++at_;
          break;
        }
        if (text_[at_] == u'\n') ++line_;
        raw += text_[at_];
      }
      current_ = {Token::Quoted, Replace(raw, line), line};
      return;
    }
    const std::size_t start = at_;
    while (at_ < text_.size() && !IsBlank(text_[at_]) && text_[at_] != u'\'') ++at_;
    current_ = {Token::Word, Replace(std::u16string(text_.substr(start, at_ - start)), line_), line_};
  }

  // Swaps each %name% for its replacement, and %% for a single %, so "100%%" gives "100%".
  // Inserted text is not scanned again, so percent signs inside a replacement stay as they are.
  std::u16string Replace(const std::u16string& raw, int line) const {
    std::u16string out;
    for (std::size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] != u'%') {
        out += raw[i];
        continue;
      }
      const std::size_t close = raw.find(u'%', i + 1);
      if (close == std::u16string::npos) throw ScriptError(line, "a lone % in \"" + Utf16ToUtf8(raw) + "\"");
      const std::u16string name = raw.substr(i + 1, close - i - 1);
      if (name.empty()) {
        out += u'%';
      } else {
        const auto found = replacements_.find(name);
        if (found == replacements_.end()) throw ScriptError(line, "no replacement for %" + Utf16ToUtf8(name) + "%");
        out += found->second;
      }
      // Resumes at the closing %, which the loop's increment then skips.
      i = close;
    }
    return out;
  }

  std::u16string_view text_;
  // Held by reference, like the viewed text, so both must outlive the parser.
  const Replacements& replacements_;
  std::size_t at_ = 0;
  int line_ = 1;
  Token current_{Token::End, u"", 1};
  // Values read by Body that still wait for the key around them.
  std::vector<ScriptValue> pendingValues_;
};

}  // namespace

std::vector<ScriptBlock> ParseScript(std::u16string_view script, const Replacements& replacements) {
  Parser parser(script, replacements);
  auto blocks = parser.Script();
  return blocks;
}

}  // namespace winsim::com::detail
