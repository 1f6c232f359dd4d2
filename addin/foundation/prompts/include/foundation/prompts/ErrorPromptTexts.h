// The fixed texts of the add-in's error prompts, by code.
#pragma once

#include <cstdint>
#include <string>

inline constexpr std::uint32_t kErrorPromptCount = 26;

// The ANSI (GBK) text of the code; empty for any code outside 0..25.
const std::string& GetErrorPromptText(std::uint32_t code);
