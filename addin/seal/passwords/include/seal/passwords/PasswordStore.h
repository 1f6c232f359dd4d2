// The remembered values of "pwd.dat" in the add-in's working folder
// WL_ESeal under the user's temporary folder: a JSON object kept as it was
// read, enciphered like a seal record's text (formatted print, zero-padded
// to 8, Blowfish-ECB with the stored-text key, Base64; no byte-order mark,
// terminator or line end). The add-in only carries the file over: it loads
// it and, when it disconnects from the host, writes it back.
#pragma once

#include <string>

#include "seal/json/JsonDocument.h"

// The file's wide path; makes the working folder first. When a file named
// like the folder is in the way, the user is told ("无法创建临时目录") and the
// path is still answered.
std::u16string GetPasswordFilePath();

class CPasswordStore {
 public:
  // Loads the file; an absent, empty or damaged file gives an empty object.
  CPasswordStore();
  CPasswordStore(const CPasswordStore&) = delete;
  CPasswordStore& operator=(const CPasswordStore&) = delete;

  // Writes the object back. The new text goes to "pwd.dat.tmp" first and
  // then replaces the file, so a failed write never costs the old file; a
  // file that did not load is kept as "pwd.dat.bad" before the empty object
  // replaces it. Nothing is reported when the file cannot be written.
  void Save();

  const cJSON* GetObject() const { return object_.get(); }
  // The file had content that did not load.
  bool LoadedDamagedFile() const { return damaged_; }

 private:
  seal_json::JsonPtr object_;
  bool damaged_ = false;
};

// The calling thread's store, made (and loaded) on first use.
CPasswordStore& GetThreadPasswordStore();
