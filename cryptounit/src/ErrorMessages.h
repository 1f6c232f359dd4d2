#pragma once

#include <cstdint>
#include <string>

namespace cryptounit {
// The message of a result code in the ANSI code page (GBK).
const std::string& ErrorMessageAcp(std::uint32_t code);
}
