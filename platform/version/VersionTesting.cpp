// Builds VS_VERSIONINFO blocks the way the resource compiler lays them out.
#include <cstdio>
#include <cstring>
#include <fstream>

#include "winsim/version_testing.h"

namespace winsim::version::testing {
namespace {

// A node before it is laid out. It holds no lengths; Write works them out from the value and the
// children.
struct Node {
  explicit Node(std::u16string nodeKey, WORD nodeType = 0, std::vector<unsigned char> nodeValue = {})
      : key(std::move(nodeKey)), value(std::move(nodeValue)), type(nodeType) {}
  std::u16string key;
  std::vector<unsigned char> value;
  WORD type;  // 1: the value is text
  std::vector<Node> children;
};

// Pads by the vector's total size, which equals the offset in the block only because the block
// starts at the vector's first byte.
void Pad(std::vector<unsigned char>& out) {
  while (out.size() % 4 != 0) out.push_back(0);
}

void PutWord(std::vector<unsigned char>& out, std::size_t offset, WORD value) {
  std::memcpy(out.data() + offset, &value, sizeof value);
}

void Write(const Node& node, std::vector<unsigned char>& out) {
  const std::size_t start = out.size();
  // Leaves room for the three header words. They are filled in last, since the node's length
  // covers all its children.
  out.resize(start + 6);
  for (char16_t c : node.key) {
    out.push_back(static_cast<unsigned char>(c & 0xFF));
    out.push_back(static_cast<unsigned char>(c >> 8));
  }
  out.push_back(0);
  out.push_back(0);
  Pad(out);
  out.insert(out.end(), node.value.begin(), node.value.end());
  for (const Node& child : node.children) {
    // Padding goes before a child and not after the last one, so a node ends where its last child
    // ends. The reader rounds up from one sibling's end to the next in the same way.
    Pad(out);
    Write(child, out);
  }
  // Texts count characters with the terminating zero: "ab" takes 6 bytes and stores 3.
  const WORD valueLength = static_cast<WORD>(node.type == 1 ? node.value.size() / 2 : node.value.size());
  // `start` is an offset because writing the children may have moved the vector's storage.
  PutWord(out, start, static_cast<WORD>(out.size() - start));
  PutWord(out, start + 2, valueLength);
  PutWord(out, start + 4, node.type);
}

std::vector<unsigned char> TextValue(std::u16string_view text) {
  std::vector<unsigned char> value;
  for (char16_t c : text) {
    value.push_back(static_cast<unsigned char>(c & 0xFF));
    value.push_back(static_cast<unsigned char>(c >> 8));
  }
  value.push_back(0);
  value.push_back(0);
  return value;
}

// Four hex digits each: (0x0409, 1200) gives "040904B0". The copy of 8 characters leaves out the
// terminating zero.
std::u16string HexKey(WORD language, WORD codePage) {
  char text[9];
  std::snprintf(text, sizeof text, "%04X%04X", language, codePage);
  return std::u16string(text, text + 8);
}

}  // namespace

std::vector<unsigned char> BuildVersionResource(const VersionResource& resource) {
  Node root(u"VS_VERSION_INFO");
  if (resource.withFixedInfo) {
    VS_FIXEDFILEINFO fixed{};
    fixed.dwSignature = resource.signature;
    fixed.dwStrucVersion = VS_FFI_STRUCVERSION;
    fixed.dwFileVersionMS = resource.fileVersionMS;
    fixed.dwFileVersionLS = resource.fileVersionLS;
    fixed.dwProductVersionMS = resource.productVersionMS;
    fixed.dwProductVersionLS = resource.productVersionLS;
    fixed.dwFileOS = 0x40004;  // VOS_NT_WINDOWS32
    fixed.dwFileType = 2;      // VFT_DLL
    // The root has type 0, so its value length is stored in bytes, 52 here.
    root.value.resize(sizeof fixed);
    std::memcpy(root.value.data(), &fixed, sizeof fixed);
  }
  // The table's key is made from a translation, so without one the strings are left out.
  if (!resource.strings.empty() && !resource.translations.empty()) {
    // Only the first translation gets a string table; further ones appear just in the Translation
    // value below.
    Node table(HexKey(resource.translations.front().first, resource.translations.front().second), 1);
    for (const auto& [name, text] : resource.strings) table.children.emplace_back(name, 1, TextValue(text));
    Node stringInfo(u"StringFileInfo", 1);
    stringInfo.children.push_back(std::move(table));
    root.children.push_back(std::move(stringInfo));
  }
  if (!resource.translations.empty()) {
    Node var(u"Translation");
    for (const auto& [language, codePage] : resource.translations) {
      // Language first, low byte first: (0x0409, 1200) becomes 09 04 B0 04.
      for (WORD word : {language, codePage}) {
        var.value.push_back(static_cast<unsigned char>(word & 0xFF));
        var.value.push_back(static_cast<unsigned char>(word >> 8));
      }
    }
    Node varInfo(u"VarFileInfo", 1);
    varInfo.children.push_back(std::move(var));
    root.children.push_back(std::move(varInfo));
  }
  std::vector<unsigned char> block;
  Write(root, block);
  return block;
}

void WriteVersionResource(const std::filesystem::path& hostFile, const std::vector<unsigned char>& block) {
  // Must match the name SidecarOf builds. `hostFile` is used as it is, without the mapping of
  // drive letters.
  std::filesystem::path sidecar = hostFile;
  sidecar += ".version";
  // Replaces an earlier block. The bytes are not checked, so a test can also place a malformed
  // one.
  std::ofstream out(sidecar, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size()));
}

}  // namespace winsim::version::testing
