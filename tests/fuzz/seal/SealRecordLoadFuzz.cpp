// The seal-record loader runs 0.5 s after any document opens, over text
// the document carries. The first byte chooses what the rest is: 0 the
// deciphered text (enciphered here, so the fuzzer reaches the JSON reader),
// 1 the stored text itself.
#include <cstddef>
#include <cstdint>
#include <string>

#include <foundation/crypto/SealTextCipher.h>
#include <seal/record/SealInfo.h>

#include "FuzzEnvironment.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  UseFreshSimulatedMachine();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
  std::u16string stored;
  if (data[0] % 2 == 0) {
    const std::string enciphered = GetSealTextCipher().EncryptSealInfoText(rest);
    stored.assign(enciphered.begin(), enciphered.end());
  } else {
    for (const char c : rest) stored.push_back(static_cast<unsigned char>(c));
  }
  const auto made = MakeSealInfoFromStoredText(stored, "WLSD&F_001");
  SES_ESealInfo1 legacy;
  legacy.Load(stored);
  SES_ESealInfo2 current;
  current.Load(stored);
  current.Save();
  // What the loader kept must hold together.
  if (current.uPagingSealParts != current.PagingSealPartRatio.size() && current.uPagingSealParts != 0) std::abort();
  if (made->DataId.empty()) std::abort();
  return 0;
}
