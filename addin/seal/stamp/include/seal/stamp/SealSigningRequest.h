// The signing request the add-in hands to the dialog library for a seal
// record, kept apart so that its fields can be checked without a server.
#pragma once

#include <string>

#include <common/records/SignMessageInfo.h>

class SES_ESealInfo2;

// The record's certificate as text: its CertLen bytes up to a zero byte,
// cut just after the last "=" when that lies at index 100 or later.
std::string SealCertificateText(const SES_ESealInfo2& record);
// algo_type 0, hash and md5 the DocDigest, sn the certificate's serial
// number, ou_ext 1, the certificate text; the answer fields empty.
_Sign_Message_Info MakeSealSigningRequest(const SES_ESealInfo2& record);
