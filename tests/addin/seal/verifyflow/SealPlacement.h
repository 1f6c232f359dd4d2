// Seals placed as a stamp places them, for the flow tests and the
// verification benchmark: the picture (or a cross-page seal's pieces), the
// record built through the seal data core with the adapter's digest, the
// hidden data shape written last, and the protection. Works on the thread's
// document adapter, attached to a host with a document or workbook open.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "seal/record/SealInfo.h"

namespace verifyflow_testing {

struct SealRequest {
  explicit SealRequest(std::string sealCode = "A1") : code(std::move(sealCode)) {}
  SealRequest& Order(std::int32_t value) { order = value; return *this; }
  // A Word-like cross-page seal: one ratio per piece, placed on `pages` pages.
  SealRequest& Pieces(std::vector<float> ratios, std::int32_t pages) {
    pieces = std::move(ratios);
    piecePages = pages;
    return *this;
  }
  SealRequest& OnSheet(std::string name) { sheet = std::move(name); return *this; }
  SealRequest& Online(std::int32_t mode) { onlineMode = mode; return *this; }
  SealRequest& DeviceType(std::string type) { sealType = std::move(type); return *this; }
  // A record as earlier releases stored it, without DocDigestFull.
  SealRequest& WithoutFullDigest() { fullDigest = FullDigest::None; return *this; }
  // A record as the release that brought the full digest stored it: its
  // earlier form, 32 hexadecimal digits.
  SealRequest& WithEarlierFullDigest() { fullDigest = FullDigest::Earlier; return *this; }

  std::string code;
  std::int32_t order = 0;          // 0: the store's next order
  std::int32_t page = 1;           // Word-like: the page remembered for the picture
  std::vector<float> pieces;
  std::int32_t piecePages = 0;
  std::string sheet = "Sheet2";    // spreadsheets: the sheet that holds the seal
  std::int32_t onlineMode = 0;
  std::string sealType = "mtoken";
  enum class FullDigest { None, Earlier, Current } fullDigest = FullDigest::Current;
};

// Places a seal and returns its record (kept by the record store). Host
// errors reach the caller; anything else that fails throws runtime_error.
SES_ESealInfo2* PlaceSeal(const SealRequest& request = SealRequest());

// The picture file the add-in inserts for the record's picture, saved in
// the cache folder (Windows path); the caller deletes it.
std::u16string SaveSealPicture(const SES_ESealInfo& record);

// The seal picture every test seal carries: a red ring on white, as PNG.
std::string SealPng();

}  // namespace verifyflow_testing
