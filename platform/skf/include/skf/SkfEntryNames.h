// The 78 entry names of GM/T 0016, in the standard's order (device
// management, access control, applications, files, containers,
// cryptographic services). The list is the one place that names them.
#pragma once

// The user defines a macro with one parameter and passes it as X, which is then applied once to
// each name. Nothing separates the uses, so X has to bring its own comma, semicolon or operator:
// with X(name) defined as "#name," the list becomes the initialisers of a string array. Tables
// built this way follow the order here, so moving a name shifts every index derived from it. Each
// line but the last needs its backslash.
#define SKF_ENTRY_NAMES(X)                                                                                         \
  X(SKF_WaitForDevEvent) X(SKF_CancelWaitForDevEvent) X(SKF_EnumDev) X(SKF_ConnectDev) X(SKF_DisConnectDev)       \
  X(SKF_GetDevState) X(SKF_SetLabel) X(SKF_GetDevInfo) X(SKF_LockDev) X(SKF_UnlockDev) X(SKF_Transmit)            \
  X(SKF_ChangeDevAuthKey) X(SKF_DevAuth) X(SKF_ChangePIN) X(SKF_GetPINInfo) X(SKF_VerifyPIN) X(SKF_UnblockPIN)    \
  X(SKF_ClearSecureState) X(SKF_CreateApplication) X(SKF_EnumApplication) X(SKF_DeleteApplication)                \
  X(SKF_OpenApplication) X(SKF_CloseApplication) X(SKF_CreateFile) X(SKF_DeleteFile) X(SKF_EnumFiles)             \
  X(SKF_GetFileInfo) X(SKF_ReadFile) X(SKF_WriteFile) X(SKF_CreateContainer) X(SKF_DeleteContainer)               \
  X(SKF_OpenContainer) X(SKF_CloseContainer) X(SKF_EnumContainer) X(SKF_GetContainerType)                         \
  X(SKF_ImportCertificate) X(SKF_ExportCertificate) X(SKF_GenRandom) X(SKF_GenExtRSAKey) X(SKF_GenRSAKeyPair)     \
  X(SKF_ImportRSAKeyPair) X(SKF_RSASignData) X(SKF_RSAVerify) X(SKF_RSAExportSessionKey)                          \
  X(SKF_ExtRSAPubKeyOperation) X(SKF_ExtRSAPriKeyOperation) X(SKF_GenECCKeyPair) X(SKF_ImportECCKeyPair)          \
  X(SKF_ECCSignData) X(SKF_ECCVerify) X(SKF_ECCExportSessionKey) X(SKF_ExtECCEncrypt) X(SKF_ExtECCDecrypt)        \
  X(SKF_ExtECCSign) X(SKF_ExtECCVerify) X(SKF_GenerateAgreementDataWithECC) X(SKF_GenerateKeyWithECC)             \
  X(SKF_GenerateAgreementDataAndKeyWithECC) X(SKF_ExportPublicKey) X(SKF_ImportSessionKey) X(SKF_SetSymmKey)      \
  X(SKF_EncryptInit) X(SKF_Encrypt) X(SKF_EncryptUpdate) X(SKF_EncryptFinal) X(SKF_DecryptInit) X(SKF_Decrypt)    \
  X(SKF_DecryptUpdate) X(SKF_DecryptFinal) X(SKF_DigestInit) X(SKF_Digest) X(SKF_DigestUpdate) X(SKF_DigestFinal) \
  X(SKF_MacInit) X(SKF_Mac) X(SKF_MacUpdate) X(SKF_MacFinal) X(SKF_CloseHandle)

// Written by hand and not compared with the list in this header, so both must change together.
// Defining X(name) as "+1" and expanding the list yields the same 78, which a static_assert can
// use.
inline constexpr int kSkfEntryCount = 78;
