// The stamping flows' view of the thread's document adapter: every
// operation forwards to COfficeDocAdapter. The add-in binds it (with
// BindThreadStampDocumentToAdapter) when it binds the adapter itself.
#pragma once

class COfficeDocAdapter;

// Binds the calling thread's stamping view to the given adapter (null
// unbinds). The adapter must outlive the binding.
void BindThreadStampDocumentToAdapter(COfficeDocAdapter* adapter);
