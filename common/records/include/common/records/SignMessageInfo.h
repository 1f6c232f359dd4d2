// The signing request. The add-in fills it and hands it to the dialog
// library's SealSignMessage, which passes it on to Tellwire's signing and
// time-stamp check; both fill their answer fields. Texts are ANSI (GBK).
//
// One definition serves both sides: Tellwire's ten fields in its order, then
// the two further texts that the add-in's form of the record carries.
#pragma once

#include <cstdint>
#include <string>

struct _Sign_Message_Info {
  std::int32_t algo_type = 0;
  std::string hash;
  std::string sn;
  std::int32_t ou_ext = 0;
  std::string timestamp;        // answer of the signing: the time-stamp text
  std::string cert;             // the seal's certificate text; Tellwire neither reads nor writes it
  std::string r;                // answer: first part of the signature
  std::string s;                // answer: second part of the signature
  std::string md5;              // the document digest text again
  std::string timestampverify;  // answer of the time-stamp check; the add-in does not read it
  std::string reserved11;       // travels empty
  std::string reserved12;       // travels empty
};
