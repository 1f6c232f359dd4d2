// Every message about a refused or failed operation goes through the prompt
// messenger, which hands it to the dialog library's message dialog. Nothing
// is shown while the library is not loaded.
#pragma once

#include <cstdint>
#include <string>

class CPromptMessenger {
 public:
  // One of the fixed error texts; a code outside the table shows an empty text.
  void ShowErrorPrompt(std::uint32_t code);
  // Any text, converted with the thread's ANSI code page.
  void ShowPromptText(const std::u16string& text);

 private:
  void ShowText(const std::string& ansiText);
};

// The calling thread's messenger, made on first use and never destroyed.
CPromptMessenger& GetThreadMessenger();

// The calling thread's messenger showing a prompt.
void ShowErrorPrompt(std::uint32_t code);
void ShowPromptText(const std::u16string& text);
