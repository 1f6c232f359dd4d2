// Parsing a text with TinyXML. TinyXML steps over a UTF-8 character by the
// length its lead byte announces, also when a cut text ends inside one, and
// then reads past the text's terminating NUL. The text it is given carries
// some spare NULs, so such a step stays inside the buffer and ends the parse.
#pragma once

#include <tinyxml.h>

#include <string>

namespace cryptounit {

// False when the text is no well-formed document.
bool ParseXmlText(TiXmlDocument& document, const std::string& text);

}  // namespace cryptounit
