// The windows of a Word-like document: "_WwF" -> "_WwB" -> "_WwG" inside the
// main window's document area, the "ScrollBar" beside "_WwG", the status bar
// under them; and the document window's procedure (clicks select, typing
// edits, painting draws the visible pages).
#pragma once

#include "word/session.h"

namespace winsim::office::word {

void CreateDocumentWindows(DocState& doc);
void DestroyDocumentWindows(DocState& doc);
void ShowDocumentWindows(DocState& doc, bool show);
HWND CreateStatusBar(WordSession& session);

// What a button press at a client point of the document window selects,
// and what a typed character does; the window procedure calls these.
void ClickAt(DocState& doc, POINT client);
void TypeCharacter(DocState& doc, char16_t character);

}  // namespace winsim::office::word
