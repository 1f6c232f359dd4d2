#include "IdlLexer.h"

#include <cctype>
#include <stdexcept>

namespace tlbcompile {

std::vector<Token> Tokenize(const std::string& source) {
  std::vector<Token> tokens;
  int line = 1;
  std::size_t i = 0;
  const std::size_t n = source.size();
  while (i < n) {
    const char c = source[i];
    if (c == '\n') {
      ++line;
      ++i;
    } else if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (c == '/' && i + 1 < n && source[i + 1] == '/') {
      while (i < n && source[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < n && source[i + 1] == '*') {
      const std::size_t end = source.find("*/", i + 2);
      if (end == std::string::npos) throw std::runtime_error("line " + std::to_string(line) + ": a comment does not end");
      for (std::size_t k = i; k < end; ++k) line += source[k] == '\n';
      i = end + 2;
    } else if (c == '#') {
      while (i < n && source[i] != '\n') ++i;
    } else if (c == '"') {
      std::string text;
      for (++i; i < n && source[i] != '"'; ++i) {
        if (source[i] == '\\' && i + 1 < n) ++i;
        if (source[i] == '\n') throw std::runtime_error("line " + std::to_string(line) + ": a string does not end");
        text += source[i];
      }
      if (i >= n) throw std::runtime_error("line " + std::to_string(line) + ": a string does not end");
      ++i;
      tokens.push_back({Token::String, text, line});
    } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      const std::size_t start = i;
      while (i < n && (std::isalnum(static_cast<unsigned char>(source[i])) || source[i] == '_')) ++i;
      tokens.push_back({Token::Name, source.substr(start, i - start), line});
    } else if (std::isdigit(static_cast<unsigned char>(c)) || (c == '-' && i + 1 < n && std::isdigit(static_cast<unsigned char>(source[i + 1])))) {
      // Numbers, and the digit runs of GUIDs and versions (read whole by the parser).
      const std::size_t start = i++;
      while (i < n && (std::isalnum(static_cast<unsigned char>(source[i])) || source[i] == '.')) ++i;
      tokens.push_back({Token::Number, source.substr(start, i - start), line});
    } else if (std::string("[](){};:,*=-").find(c) != std::string::npos) {
      tokens.push_back({Token::Punct, std::string(1, c), line});
      ++i;
    } else {
      throw std::runtime_error("line " + std::to_string(line) + ": unexpected character '" + std::string(1, c) + "'");
    }
  }
  tokens.push_back({Token::End, "", line});
  return tokens;
}

}  // namespace tlbcompile
