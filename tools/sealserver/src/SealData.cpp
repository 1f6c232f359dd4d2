/*
 * Loads the server's accounts, seals and certificates from sealserver.json and reads other files
 * from the same folder. Load throws on data it cannot use, so a missing text or picture shows up
 * at loading. ReadFile later serves the pictures by name.
 */
#include "SealData.h"

#include <json/reader.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace sealserver {
namespace {

// Throws when the file cannot be opened. Binary mode keeps picture bytes unchanged.
std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Names the offending member in the exception, so that a mistake in the data file can be located.
std::string Text(const Json::Value& object, const char* name) {
  const Json::Value& member = object[name];
  if (!member.isString()) throw std::runtime_error(std::string("data: \"") + name + "\" must be a text");
  return member.asString();
}

}  // namespace

SealData SealData::Load(const std::filesystem::path& folder) {
  const std::string text = Slurp(folder / "sealserver.json");
  Json::Value root;
  std::string errors;
  Json::CharReaderBuilder builder;
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors) || !root.isObject()) {
    throw std::runtime_error("sealserver.json: " + errors);
  }

  SealData data;
  data.folder = folder;
  data.smsCode = Text(root, "smsCode");
  data.securityCode = Text(root, "securityCode");
  // A missing list is a null value in JsonCpp and iterates as empty, so it is not an error.
  for (const Json::Value& entry : root["accounts"]) {
    Account account;
    account.userAccount = Text(entry, "userAccount");
    account.userPassword = Text(entry, "userPassword");
    // Whatever else the entry holds becomes the profile that Login sends out, so the account name
    // and password are removed from it.
    account.profile = entry;
    account.profile.removeMember("userAccount");
    account.profile.removeMember("userPassword");
    data.accounts.push_back(std::move(account));
  }
  for (const Json::Value& entry : root["seals"]) {
    CloudSeal seal;
    seal.owner = Text(entry, "owner");
    seal.picture = Text(entry, "picture");
    seal.listed = entry;
    seal.listed.removeMember("owner");
    seal.listed.removeMember("picture");
    std::string bytes;
    // Relies on data.folder having been set above. The bytes are discarded; only their presence
    // matters here.
    if (!data.ReadFile(seal.picture, bytes)) throw std::runtime_error("missing seal picture " + seal.picture);
    data.seals.push_back(std::move(seal));
  }
  // A later entry with the same id replaces the earlier one.
  for (const Json::Value& entry : root["certificates"]) data.certificates[Text(entry, "id")] = entry;
  return data;
}

const Account* SealData::FindAccount(const std::string& userAccount) const {
  for (const Account& account : accounts) {
    if (account.userAccount == userAccount) return &account;
  }
  return nullptr;
}

// Accepts only a plain name inside the folder: "a.png" passes, while "../a.png", "x/a.png" and
// ".a" return false. A file that exists but cannot be opened still throws, from Slurp.
bool SealData::ReadFile(const std::string& name, std::string& bytes) const {
  if (name.empty() || name.front() == '.' || name.find_first_of("/\\") != std::string::npos) return false;
  const std::filesystem::path path = folder / name;
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return false;
  bytes = Slurp(path);
  return true;
}

}  // namespace sealserver
