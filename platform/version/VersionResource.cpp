// The version-resource functions over "<file>.version" sidecar files. The
// block is checked once when it is read, so VerQueryValueW can walk it
// within the bounds its root records.
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <bit>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "VersionCalls.h"
#include "win32/kernel.h"
#include "winsim/machine.h"
#include "winver.h"

static_assert(std::endian::native == std::endian::little, "version blocks are read in place as little-endian");

namespace {

spdlog::logger& Log() {
  // Never deleted, so a version function called during static destruction can still log.
  static auto* logger = new spdlog::logger("winsim.version", std::make_shared<spdlog::sinks::stderr_sink_mt>());
  return *logger;
}

constexpr std::size_t kHeaderSize = 3 * sizeof(WORD);  // wLength, wValueLength, wType

// Rounds up to a multiple of 4: 5 gives 8, 8 stays 8. It works on offsets from the block's start,
// so the layout does not depend on where the buffer lies in memory.
std::size_t AlignUp(std::size_t offset) { return (offset + 3) & ~std::size_t{3}; }

// Copies the bytes instead of casting, since a caller's buffer need not be aligned for WORD. It
// checks no bounds; the caller must know that two bytes are there.
WORD ReadWord(const unsigned char* block, std::size_t offset) {
  WORD value;
  std::memcpy(&value, block + offset, sizeof value);
  return value;
}

// One node of the block: key, value and the range of its children, all as
// offsets from the start of the block.
struct Node {
  std::size_t keyOffset = 0;
  // Without the terminating zero.
  std::size_t keyChars = 0;
  std::size_t valueOffset = 0;
  std::size_t valueBytes = 0;
  WORD valueLength = 0;  // as stored: bytes, or characters for texts
  // Can lie past `end` when nothing follows the value, because it is rounded up; loops over
  // children therefore test it against `end` first.
  std::size_t childrenOffset = 0;
  std::size_t end = 0;
};

// Parses the single node at `offset` and checks it against `limit`, the end of its parent or of
// the block. The children are not looked at; CheckTree does that.
std::optional<Node> ReadNode(const unsigned char* block, std::size_t offset, std::size_t limit) {
  if (offset + kHeaderSize > limit) return std::nullopt;
  const WORD length = ReadWord(block, offset);
  const WORD valueLength = ReadWord(block, offset + 2);
  const WORD type = ReadWord(block, offset + 4);
  // The minimum length also keeps the sibling loops moving: a stored length of 0 would make them
  // read the same node forever.
  if (length < kHeaderSize || offset + length > limit) return std::nullopt;
  Node node;
  node.end = offset + length;
  node.keyOffset = offset + kHeaderSize;
  std::size_t cursor = node.keyOffset;
  while (true) {
    // The key's zero must come before the node's end, or the scan would run on into the next node.
    if (cursor + sizeof(WORD) > node.end) return std::nullopt;
    if (ReadWord(block, cursor) == 0) break;
    cursor += sizeof(WORD);
  }
  node.keyChars = (cursor - node.keyOffset) / sizeof(WORD);
  node.valueOffset = AlignUp(cursor + sizeof(WORD));
  node.valueLength = valueLength;
  // Type 1 stores its length in characters: 5 means 10 bytes. Other types store bytes.
  node.valueBytes = type == 1 ? std::size_t{valueLength} * sizeof(WORD) : valueLength;
  // An empty value is exempt, as rounding up after the key can put its offset just past the end of
  // a node that stops there.
  if (node.valueBytes > 0 && node.valueOffset + node.valueBytes > node.end) return std::nullopt;
  node.childrenOffset = AlignUp(node.valueOffset + node.valueBytes);
  return node;
}

// Checks a node and every node below it.
bool CheckTree(const unsigned char* block, std::size_t offset, std::size_t limit, int depth) {
  // Bounds the recursion, so a deeply nested file cannot exhaust the stack. The root has depth 0,
  // so nine levels pass.
  if (depth > 8) return false;
  const auto node = ReadNode(block, offset, limit);
  if (!node) return false;
  for (std::size_t child = node->childrenOffset; child < node->end;) {
    // Read here for its end, which gives the next sibling's place; the recursive call reads it
    // again and checks what lies below. Passing node->end as the limit keeps each child inside its
    // parent.
    const auto next = ReadNode(block, child, node->end);
    if (!next || !CheckTree(block, child, node->end, depth + 1)) return false;
    child = AlignUp(next->end);
  }
  return true;
}

// Ignores case for the ASCII letters only, so "translation" finds "Translation"; other characters
// must match exactly.
bool KeyEquals(const unsigned char* block, const Node& node, std::u16string_view name) {
  if (node.keyChars != name.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    char16_t a = ReadWord(block, node.keyOffset + i * sizeof(WORD));
    char16_t b = name[i];
    if (a >= u'a' && a <= u'z') a = static_cast<char16_t>(a - u'a' + u'A');
    if (b >= u'a' && b <= u'z') b = static_cast<char16_t>(b - u'a' + u'A');
    if (a != b) return false;
  }
  return true;
}

std::filesystem::path SidecarOf(LPCWSTR fileName) {
  std::filesystem::path host = winsim::ToHostPath(std::u16string_view(fileName));
  // Added after the extension, not in its place: "a.dll" becomes "a.dll.version".
  host += ".version";
  return host;
}

// The checked block of a file, or nothing with the last error set.
std::optional<std::vector<unsigned char>> LoadBlock(LPCWSTR fileName) {
  if (fileName == nullptr || *fileName == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return std::nullopt;
  }
  std::error_code error;
  const std::filesystem::path file = winsim::ToHostPath(std::u16string_view(fileName));
  // Asked before the sidecar is opened, so that a missing file and a file without a resource give
  // different error codes.
  if (!std::filesystem::exists(file, error)) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return std::nullopt;
  }
  const std::filesystem::path sidecar = SidecarOf(fileName);
  std::ifstream in(sidecar, std::ios::binary);
  if (!in) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return std::nullopt;
  }
  std::vector<unsigned char> block((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The size test has to come first, as the reads after it need the header's bytes. A file longer
  // than the root's recorded length is accepted.
  if (block.size() < kHeaderSize || ReadWord(block.data(), 0) > block.size() ||
      !CheckTree(block.data(), 0, ReadWord(block.data(), 0), 0)) {
    Log().error("malformed version resource in {}", sidecar.string());
    SetLastError(ERROR_INVALID_DATA);
    return std::nullopt;
  }
  // Drops bytes after the root node, so the size reported and the bytes copied agree: a 100-byte
  // sidecar whose root records 92 counts as 92.
  block.resize(ReadWord(block.data(), 0));
  return block;
}

std::u16string Text(LPCWSTR text) { return text != nullptr ? std::u16string(text) : std::u16string(); }

// A planned fault of this call: logged, and its code made the last error.
bool Faulted(const char* function) {
  // Asking already counts the call against the plan, so each entry must come here exactly once.
  const auto code = winsim::version::detail::PlannedFault(function);
  if (!code) return false;
  Log().warn("{} fails with {} (test fault)", function, *code);
  SetLastError(*code);
  return true;
}

DWORD SizeOf(LPCWSTR fileName) {
  // Comes before the file is touched, so a planned code wins over whatever the file itself would
  // cause.
  if (Faulted("GetFileVersionInfoSizeW")) return 0;
  const auto block = LoadBlock(fileName);
  return block ? static_cast<DWORD>(block->size()) : 0;
}

BOOL Read(LPCWSTR fileName, DWORD length, LPVOID data) {
  if (Faulted("GetFileVersionInfoW")) return FALSE;
  if (data == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const auto block = LoadBlock(fileName);
  if (!block) return FALSE;
  if (length < block->size()) {
    Log().error("GetFileVersionInfoW: buffer of {} bytes for a resource of {}", length, block->size());
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  // Writes only the block's own size; the rest of a larger buffer keeps its contents.
  std::memcpy(data, block->data(), block->size());
  return TRUE;
}

// Answers with a pointer into the caller's block, not a copy, so the result lasts only as long as
// that buffer does.
BOOL Query(LPCVOID blockAddress, LPCWSTR subBlock, LPVOID* buffer, UINT* length) {
  if (Faulted("VerQueryValueW")) return FALSE;
  if (blockAddress == nullptr || subBlock == nullptr || buffer == nullptr || length == nullptr) return FALSE;
  // The block came from GetFileVersionInfoW, which checked every node.
  const auto* block = static_cast<const unsigned char*>(blockAddress);
  // The caller passes no size, so the length the root records is the only bound for the walk.
  auto node = ReadNode(block, 0, ReadWord(block, 0));
  if (!node) return FALSE;

  std::u16string_view path(subBlock);
  // Each round takes one name off the path and goes one level down. "\VarFileInfo\Translation"
  // takes two rounds; "\" has no name and stays at the root. Repeated separators count as one.
  while (!path.empty()) {
    const std::size_t start = path.find_first_not_of(u'\\');
    if (start == std::u16string_view::npos) break;
    path.remove_prefix(start);
    const std::u16string_view name = path.substr(0, path.find(u'\\'));
    path.remove_prefix(name.size());

    std::optional<Node> match;
    for (std::size_t child = node->childrenOffset; child < node->end;) {
      auto candidate = ReadNode(block, child, node->end);
      if (!candidate) return FALSE;
      if (KeyEquals(block, *candidate, name)) {
        // The first of several children with the same key wins.
        match = candidate;
        break;
      }
      child = AlignUp(candidate->end);
    }
    if (!match) return FALSE;
    node = match;
  }
  // A node that exists but holds no value counts as not found, and the outputs stay untouched. A
  // text stored as a lone terminating zero has length 1 and is still found.
  if (node->valueBytes == 0) return FALSE;
  *buffer = const_cast<unsigned char*>(block + node->valueOffset);
  *length = node->valueLength;
  return TRUE;
}

}  // namespace

extern "C" DWORD GetFileVersionInfoSizeW(LPCWSTR fileName, LPDWORD handle) {
  // Done before anything can fail, so the handle is 0 after failed calls too.
  if (handle != nullptr) *handle = 0;
  const DWORD size = SizeOf(fileName);
  winsim::version::detail::Record({"GetFileVersionInfoSizeW", Text(fileName), size != 0});
  return size;
}

extern "C" BOOL GetFileVersionInfoW(LPCWSTR fileName, DWORD, DWORD length, LPVOID data) {
  const BOOL read = Read(fileName, length, data);
  winsim::version::detail::Record({"GetFileVersionInfoW", Text(fileName), read != FALSE});
  return read;
}

extern "C" BOOL VerQueryValueW(LPCVOID blockAddress, LPCWSTR subBlock, LPVOID* buffer, UINT* length) {
  const BOOL found = Query(blockAddress, subBlock, buffer, length);
  // Logs the sub-block, since the call gets only a block and no file name.
  winsim::version::detail::Record({"VerQueryValueW", Text(subBlock), found != FALSE});
  return found;
}
