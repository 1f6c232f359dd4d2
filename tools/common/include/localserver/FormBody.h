// Request bodies of the form kind (application/x-www-form-urlencoded), as the
// RA and time-stamp clients send them.
#pragma once

#include <map>
#include <string>

namespace localserver {

// The form's fields; "+" is a space and %XX a byte, as in any form body.
std::map<std::string, std::string> DecodeForm(const std::string& body);

}  // namespace localserver
