// The entries the add-in never calls: exported so that every GM/T 0016 name
// binds, each answering SAR_NOTSUPPORTYETERR with a log line. They take no
// parameters here; whatever a caller passes is left alone.
#include "EntryGuard.h"

using namespace skf;

namespace {

ULONG NotModelled(const char* entry) {
  Json::Value arguments(Json::objectValue);
  return RunEntry(entry, arguments, false, [entry]() -> ULONG {
    LogProblem(std::string(entry) + " is not modelled");
    return SAR_NOTSUPPORTYETERR;
  });
}

}  // namespace

#define SKF_NOT_MODELLED(name) \
  SKF_EXPORT ULONG name() { return NotModelled(#name); }

// The modelled entries live beside their kin; this list names the others.
SKF_NOT_MODELLED(SKF_WaitForDevEvent)
SKF_NOT_MODELLED(SKF_CancelWaitForDevEvent)
SKF_NOT_MODELLED(SKF_GetDevState)
SKF_NOT_MODELLED(SKF_SetLabel)
SKF_NOT_MODELLED(SKF_Transmit)
SKF_NOT_MODELLED(SKF_ChangeDevAuthKey)
SKF_NOT_MODELLED(SKF_ChangePIN)
SKF_NOT_MODELLED(SKF_GetPINInfo)
SKF_NOT_MODELLED(SKF_VerifyPIN)
SKF_NOT_MODELLED(SKF_UnblockPIN)
SKF_NOT_MODELLED(SKF_ClearSecureState)
SKF_NOT_MODELLED(SKF_DeleteApplication)
SKF_NOT_MODELLED(SKF_CloseApplication)
SKF_NOT_MODELLED(SKF_CreateFile)
SKF_NOT_MODELLED(SKF_DeleteFile)
SKF_NOT_MODELLED(SKF_EnumFiles)
SKF_NOT_MODELLED(SKF_ReadFile)
SKF_NOT_MODELLED(SKF_WriteFile)
SKF_NOT_MODELLED(SKF_CreateContainer)
SKF_NOT_MODELLED(SKF_DeleteContainer)
SKF_NOT_MODELLED(SKF_OpenContainer)
SKF_NOT_MODELLED(SKF_CloseContainer)
SKF_NOT_MODELLED(SKF_EnumContainer)
SKF_NOT_MODELLED(SKF_GetContainerType)
SKF_NOT_MODELLED(SKF_ImportCertificate)
SKF_NOT_MODELLED(SKF_ExportCertificate)
SKF_NOT_MODELLED(SKF_GenExtRSAKey)
SKF_NOT_MODELLED(SKF_GenRSAKeyPair)
SKF_NOT_MODELLED(SKF_ImportRSAKeyPair)
SKF_NOT_MODELLED(SKF_RSASignData)
SKF_NOT_MODELLED(SKF_RSAVerify)
SKF_NOT_MODELLED(SKF_RSAExportSessionKey)
SKF_NOT_MODELLED(SKF_ExtRSAPubKeyOperation)
SKF_NOT_MODELLED(SKF_ExtRSAPriKeyOperation)
SKF_NOT_MODELLED(SKF_GenECCKeyPair)
SKF_NOT_MODELLED(SKF_ImportECCKeyPair)
SKF_NOT_MODELLED(SKF_ECCSignData)
SKF_NOT_MODELLED(SKF_ECCVerify)
SKF_NOT_MODELLED(SKF_ECCExportSessionKey)
SKF_NOT_MODELLED(SKF_ExtECCEncrypt)
SKF_NOT_MODELLED(SKF_ExtECCDecrypt)
SKF_NOT_MODELLED(SKF_ExtECCSign)
SKF_NOT_MODELLED(SKF_ExtECCVerify)
SKF_NOT_MODELLED(SKF_GenerateAgreementDataWithECC)
SKF_NOT_MODELLED(SKF_GenerateKeyWithECC)
SKF_NOT_MODELLED(SKF_GenerateAgreementDataAndKeyWithECC)
SKF_NOT_MODELLED(SKF_ExportPublicKey)
SKF_NOT_MODELLED(SKF_ImportSessionKey)
SKF_NOT_MODELLED(SKF_EncryptUpdate)
SKF_NOT_MODELLED(SKF_EncryptFinal)
SKF_NOT_MODELLED(SKF_DecryptInit)
SKF_NOT_MODELLED(SKF_Decrypt)
SKF_NOT_MODELLED(SKF_DecryptUpdate)
SKF_NOT_MODELLED(SKF_DecryptFinal)
SKF_NOT_MODELLED(SKF_DigestInit)
SKF_NOT_MODELLED(SKF_Digest)
SKF_NOT_MODELLED(SKF_DigestUpdate)
SKF_NOT_MODELLED(SKF_DigestFinal)
SKF_NOT_MODELLED(SKF_MacInit)
SKF_NOT_MODELLED(SKF_Mac)
SKF_NOT_MODELLED(SKF_MacUpdate)
SKF_NOT_MODELLED(SKF_MacFinal)
SKF_NOT_MODELLED(SKF_CloseHandle)
