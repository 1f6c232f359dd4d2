/*
 * Keeps the list of present devices and reports each arrival and removal through the hand-over
 * function. New devices enter through AddOrMarkDevice. Removal takes two steps: MarkRemovedDevices
 * clears the present flag of nodes whose serial is no longer found, then SweepRemovedDevice
 * reports and unlinks one. The flag carries state only between those two calls.
 */
#include "PeripheralDeviceList.h"

#include <algorithm>
#include <cstring>

#include "foundation/text/StringUtility.h"
#include "seal/peripheral/PeripheralManager.h"

namespace {

// Texts are cut to their fixed fields, always leaving the terminating zero.
template <typename Char, std::size_t N, typename Text>
void CopyField(Char (&field)[N], const Text& text) {
  // For a five-element field and the text "E618AB", count is 4: "E618" is stored and the last
  // element is zero.
  const std::size_t count = std::min(text.size(), N - 1);
  std::copy_n(text.data(), count, field);
  std::fill(field + count, field + N, Char{});
}

template <std::size_t N>
std::u16string_view FieldText(const char16_t (&field)[N]) {
  return {field, static_cast<std::size_t>(std::find(field, field + N, u'\0') - field)};
}

bool IsBlank(const PeripheralDeviceRecord& record) { return record.serial[0] == u'\0'; }

}  // namespace

bool PeripheralDeviceList::Start() {
  if (!nodes_.empty()) return false;
  nodes_.emplace_back();
  return true;
}

std::uint32_t PeripheralDeviceList::AddOrMarkDevice(std::int32_t kind, std::int32_t action, std::int32_t state,
                                                    const DeviceTexts& texts) {
  // Makes the blank first node if Start has not run.
  if (nodes_.empty()) nodes_.emplace_back();
  // The texts are cut to their field lengths before the comparison. Compared uncut, an overlong
  // serial would never equal its stored form and the device would be added again on each call.
  const std::u16string_view pid(texts.pid.data(), std::min<std::size_t>(texts.pid.size(), 4));
  const std::u16string_view vid(texts.vid.data(), std::min<std::size_t>(texts.vid.size(), 4));
  const std::u16string_view serial(texts.serial.data(), std::min<std::size_t>(texts.serial.size(), 127));
  const auto found = std::find_if(nodes_.begin(), nodes_.end(), [&](const PeripheralDeviceRecord& node) {
    return FieldText(node.pid) == pid && FieldText(node.vid) == vid && FieldText(node.serial) == serial;
  });
  const std::uint32_t result = found != nodes_.end() ? kDeviceAlreadyListed : kDeviceNotListed;
  if ((action == 0 || action == 1) && result == kDeviceNotListed) {
    PeripheralDeviceRecord record;
    record.present = 1;
    record.kind = kind;
    record.state = state;
    CopyField(record.name, texts.name);
    CopyField(record.pid, pid);
    CopyField(record.vid, vid);
    CopyField(record.library, texts.library);
    CopyField(record.serial, serial);
    AppendDeviceRecord(record);
  } else if (action == 2 && result == kDeviceAlreadyListed) {
    // Cancels an earlier removal mark, so the next sweep keeps the node.
    found->present = 1;
  }
  return result;
}

void PeripheralDeviceList::AppendDeviceRecord(const PeripheralDeviceRecord& record) {
  // The blank node is filled in place by the first device; later devices get a node of their own
  // at the end.
  if (nodes_.empty() || !IsBlank(nodes_.back())) nodes_.emplace_back();
  nodes_.back() = record;
  Hand(nodes_.back(), 1);
}

void PeripheralDeviceList::MarkRemovedDevices(std::int32_t kind, const std::vector<KeyEntry>& entries) {
  // The keys' ANSI serials are widened once, up front, to compare with the wide serials in the
  // nodes.
  std::vector<std::u16string> serials;
  for (const KeyEntry& entry : entries)
    serials.push_back(GetStringUtility().StringToWide(entry.serial, CP_ACP));
  for (PeripheralDeviceRecord& node : nodes_) {
    if (node.kind != kind) continue;
    const std::u16string_view serial = FieldText(node.serial);
    if (std::none_of(serials.begin(), serials.end(), [&](const std::u16string& s) { return s == serial; }))
      node.present = 0;
  }
}

void PeripheralDeviceList::SweepRemovedDevice() {
  const auto gone = std::find_if(nodes_.begin(), nodes_.end(),
                                 [](const PeripheralDeviceRecord& node) { return node.present == 0; });
  if (gone != nodes_.end()) {
    // Reported before the erase, which destroys the record that gone points to.
    Hand(*gone, 0);
    nodes_.erase(gone);
  }
  for (PeripheralDeviceRecord& node : nodes_) node.present = 1;
}

void PeripheralDeviceList::Hand(const PeripheralDeviceRecord& record, std::int32_t action) {
  DeviceChangeRecord change;
  change.action = action;
  change.device = record;
  // Only the copy's handle is cleared; the listed node keeps its own.
  change.device.deviceHandle = 0;
  handOver_(change);
}
