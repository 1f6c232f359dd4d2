// Tellwire.dll: the seal server's JSON API as calls that fill records and
// texts owned by the caller. Every text is ANSI (GBK) and taken by value; the
// server operations take the endpoint's full URL first and, all but the
// login, the session token second.
//
// Results of the server operations: 0 when the server answered code 10000
// (see each group for the exceptions), the server's code otherwise, and -1
// when the HTTP client library is not ready or the reply is not a JSON object
// carrying an integer "code".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <common/records/SignMessageInfo.h>
#include <common/records/SystemLoginInfo.h>
#include <common/rudezed/RudeZed.h>
#include <tellwire/CertInfo.h>
#include <tellwire/MvSealInfo.h>
#include <tellwire/SendByPhoneInfo.h>
#include <tellwire/UserChangeInfo.h>

#define TELLWIRE_API __attribute__((visibility("default")))

// Logging: this module carries its own instance of the logging module and
// exports its log_init and Writelog (common/rudezed/RudeZed.h) as well.
// Http_InitLog sets it up with the module's fixed values; answers 0.
TELLWIRE_API int Http_InitLog(std::string folder, std::string logName);

// Signing and server time.
TELLWIRE_API int Http_SealSignMessage(std::string url, std::string token, _Sign_Message_Info& info);
TELLWIRE_API int Http_SealTimeVerify(std::string url, std::string token, _Sign_Message_Info& info);
// 10000 when the server answered code 10000 (the time is set only when the
// answer carried one), the server's code otherwise.
TELLWIRE_API int Http_GetSealTime(std::string url, std::string token, std::string& time);
// Not offered by this library: answers -1 and does nothing.
TELLWIRE_API int Http_SealSignVerfiy(std::string text, _System_Login_Info& info);

// Account and SMS codes.
TELLWIRE_API int Http_RudeZedin(std::string url, _System_Login_Info& info);
TELLWIRE_API int Http_Send_SMS(std::string url, std::string token, _send_ByPhone_Info& info);
TELLWIRE_API int Http_Send_NewSMS(std::string url, std::string token, _send_ByPhone_Info& info);
TELLWIRE_API int Http_Change_Pass(std::string url, std::string token, _User_Change_Info& info);
TELLWIRE_API int Http_findPassWord(std::string url, std::string token, _User_Change_Info& info);
TELLWIRE_API int Http_verifyAuthenPhone(std::string url, std::string token, std::string verifyCode,
                                        std::string& message);
TELLWIRE_API int Http_motifyPhone(std::string url, std::string token, std::string newPhone, std::string verifyCode,
                                  std::string& message);
TELLWIRE_API int Http_smsSignVer(std::string url, std::string token, std::string text1, std::string text2,
                                 std::string& message);
TELLWIRE_API int Http_smsSignVerifyNo(std::string url, std::string token, std::string securityCode,
                                      std::string& message);

// Cloud seals and certificates.
TELLWIRE_API int Http_CloudSealList(std::string url, std::string token, std::vector<_MV_SEAL_INFO>& seals,
                                    std::string& message);
TELLWIRE_API int Http_getCertInfo(std::string url, std::string token, _Cert_Info& info);
TELLWIRE_API int Http_CertUp(std::string url, std::string token, std::string certId, std::string& result);
// Not offered by this library: answers -1 and does nothing.
TELLWIRE_API int Http_GetCertificateUnitRevoke(std::string text, _System_Login_Info& info);

// File download and image effect (no JSON, no log lines).
// 0 when the whole resource arrived with a 2xx status and was stored at the
// path; -1 when the transfer could not start or the file cannot be written;
// -2 when the server could not be reached, refused, answered with an error
// status or cut the transfer. A failed download leaves no file of its own.
TELLWIRE_API int Http_SealUp(std::string url, std::string unused, std::string& localPath);
TELLWIRE_API int Http_ImageAnimation(std::string sourcePath, std::string destinationPath, int level);
TELLWIRE_API int Http_QRCode(std::string text1, std::string text2);
