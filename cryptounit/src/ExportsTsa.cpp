// Time stamps: create a token, and have the server check one.
#include "Export.h"
#include "MovraCryptoUnit.h"
#include "ResultCodes.h"
#include "TsaClient.h"
#include "UnitHeap.h"

using namespace cryptounit;

namespace {
std::string TextOf(const char* text) { return text != nullptr ? text : ""; }
}  // namespace

extern "C" {

// Success is judged by the token alone: an empty one counts as failure. The copy lives on the
// unit's heap and passes to the caller, who gives it back through MovraCryptoUnit_free_mem. On
// failure info->token is left as it was.
CU_EXPORT int MovraCryptoUnit_TSA_Create(_TSA_Create_Info* info) {
  if (info == nullptr) return code::kUnknownFailure;
  std::string token;
  MovraSDTSA_Create(TextOf(info->digest), TextOf(info->algo), token);
  if (token.empty()) return code::kUnknownFailure;
  char* buffer = HeapCopyText(token, 2);
  if (buffer == nullptr) return code::kUnknownFailure;
  info->token = buffer;
  return code::kOk;
}

CU_EXPORT int MovraCryptoUnit_TSA_Verify(_TSA_Verify_Info* info) {
  if (info == nullptr) return code::kUnknownFailure;
  TsaVerifyReply reply;
  if (MovraSDTSA_Verify(TextOf(info->tsr), TextOf(info->digest), TextOf(info->algo), reply) != code::kTsaOk) {
    return code::kUnknownFailure;
  }
  // All seven copies are made before one is handed out, so the caller gets either the whole set or
  // none. The order here must match the indexes used below.
  char* const outputs[] = {HeapCopyText(reply.serial),    HeapCopyText(reply.nonce),  HeapCopyText(reply.imprint),
                           HeapCopyText(reply.algo),      HeapCopyText(reply.timestamp),
                           HeapCopyText(reply.signer),    HeapCopyText(reply.status)};
  for (char* output : outputs) {
    if (output == nullptr) {
      // Releases the entire list, entries that failed included, so HeapRelease is also called with
      // null.
      for (char* allocated : outputs) HeapRelease(allocated);
      return code::kUnknownFailure;
    }
  }
  info->serial = outputs[0];
  info->nonce = outputs[1];
  info->imprint = outputs[2];
  info->out_algo = outputs[3];
  info->timestamp = outputs[4];
  info->signer = outputs[5];
  info->status = outputs[6];
  return code::kOk;
}

}  // extern "C"
