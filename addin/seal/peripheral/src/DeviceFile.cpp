#include "DeviceFile.h"

#include <tinyxml.h>

#include <algorithm>

#include "foundation/text/StringUtility.h"

namespace {

struct NamedKind {
  std::string_view name;
  DeviceKind kind;
};

constexpr NamedKind kKinds[] = {
    {"MT_GM3000", DeviceKind_MT_GM3000}, {"HT_Key", DeviceKind_HT_Key},
    {"ZLVideo", DeviceKind_ZLVideo},     {"KHVideo", DeviceKind_KHVideo},
    {"GZVideo", DeviceKind_GZVideo},     {"EPSON_Scanner", DeviceKind_EPSON_Scanner},
};

bool IsUsbKey(DeviceKind kind) { return kind == DeviceKind_MT_GM3000 || kind == DeviceKind_HT_Key; }

// An element's text is its first text child, "" without one.
std::string TextOf(const TiXmlElement& element) {
  const char* text = element.GetText();
  return text == nullptr ? std::string() : std::string(text);
}

template <std::size_t N>
bool FitInto(char16_t (&field)[N], std::u16string_view text) {
  if (text.size() >= N) return false;
  std::copy(text.begin(), text.end(), field);
  field[text.size()] = u'\0';
  return true;
}

std::u16string FromUtf8(const std::string& text) {
  return GetStringUtility().StringToWide(text, CP_UTF8);
}

std::u16string FromAnsi(const std::string& text) { return GetStringUtility().StringToWide(text, CP_ACP); }

}  // namespace

DeviceKind DeviceKindOfName(std::string_view name) {
  for (const NamedKind& entry : kKinds)
    if (entry.name == name) return entry.kind;
  return DeviceKind_Other;
}

std::optional<std::vector<DeviceListNode>> ParseDeviceFile(const char* text, const std::string& installFolder,
                                                           std::vector<std::string>* skipped) {
  // TinyXML steps over a multi-byte character by its lead byte without looking
  // for the end of the text: a file ending in a lead byte would be read past
  // its end. Zeros after the text keep every such step inside the buffer.
  std::string padded(text);
  padded.append(4, '\0');
  TiXmlDocument document;
  document.Parse(padded.c_str(), nullptr, TIXML_ENCODING_UTF8);
  const TiXmlElement* root = document.RootElement();
  if (document.Error() || root == nullptr) return std::nullopt;
  std::vector<DeviceListNode> entries;
  int row = 0;
  for (const TiXmlElement* item = root->FirstChildElement("ITEM"); item != nullptr;
       item = item->NextSiblingElement("ITEM")) {
    ++row;
    const auto skip = [&](const std::string& why) {
      if (skipped != nullptr) skipped->push_back("ITEM " + std::to_string(row) + ": " + why);
    };
    // The first four children, by position: NAME, PID, VID, DLL.
    const TiXmlElement* fields[4] = {};
    const TiXmlNode* child = item->FirstChild();
    bool complete = true;
    for (const TiXmlElement*& field : fields) {
      field = child == nullptr ? nullptr : child->ToElement();
      if (field == nullptr) {
        complete = false;
        break;
      }
      child = child->NextSibling();
    }
    if (!complete) {
      skip("not four elements");
      continue;
    }
    DeviceListNode node;
    const std::string name = TextOf(*fields[0]);
    node.kind = DeviceKindOfName(name);
    if (!FitInto(node.pid, FromUtf8(TextOf(*fields[1]))) || !FitInto(node.vid, FromUtf8(TextOf(*fields[2])))) {
      skip("PID or VID longer than four characters");
      continue;
    }
    // Both key libraries load from the install folder by their full path:
    // a bare name would be searched for outside it, and so would a DLL text
    // that names a folder of its own.
    if (IsUsbKey(static_cast<DeviceKind>(node.kind))) {
      const std::u16string dll = FromUtf8(TextOf(*fields[3]));
      if (dll.empty() || dll.find_first_of(u"\\/:") != std::u16string::npos) {
        skip("the library is not a file name");
        continue;
      }
      if (!FitInto(node.library, FromAnsi(installFolder) + dll)) {
        skip("library path longer than 127 characters");
        continue;
      }
    }
    entries.push_back(node);
  }
  return entries;
}

const DeviceListNode* FindDeviceEntry(const std::vector<DeviceListNode>& entries, std::u16string_view pid,
                                      std::u16string_view vid) {
  for (const DeviceListNode& entry : entries)
    if (pid == entry.pid && vid == entry.vid) return &entry;
  return nullptr;
}

bool ParseVidPid(std::u16string_view text, std::u16string& vid, std::u16string& pid) {
  const auto after = [&](std::u16string_view marker, std::u16string& out) {
    const std::size_t at = text.find(marker);
    if (at == std::u16string_view::npos) return false;
    out = std::u16string(text.substr(at + marker.size(), 4));
    return true;
  };
  const bool hasVid = after(u"VID_", vid);
  const bool hasPid = after(u"PID_", pid);
  return hasVid && hasPid;
}
