// The tokens of our IDL subset: names, numbers, "strings", punctuation.
// Comments (// and /* */) and preprocessor lines (#...) are skipped.
#pragma once

#include <string>
#include <vector>

namespace tlbcompile {

struct Token {
  enum Kind { Name, Number, String, Punct, End } kind;
  std::string text;
  int line;
};

// Throws std::runtime_error naming the line on an unreadable character.
std::vector<Token> Tokenize(const std::string& source);

}  // namespace tlbcompile
