// Fixtures of the record tests: the hand-written texts and a filled form-2
// record matching form2_every_key.json.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

#include <seal/record/SealInfo.h>

// The file is read in binary mode, so its line ends reach the comparison unchanged. A missing file
// gives an empty text and no error here; the calling test then fails on its content.
inline std::string ReadFixture(const std::string& name) {
  std::ifstream file(std::string(SEAL_RECORD_FIXTURES) + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Every member as form2_every_key.json has it (strength 2.9 writes as 2).
inline void FillGoldenRecord(SES_ESealInfo2& r) {
  r.DataId = "WLSD&A1_001";
  r.EncryptedDigest = "6nVFSP0d";
  r.IsSealValid = true;
  r.AppName = "Microsoft Word";
  r.DocId = "{0A1B2C3D-0000-4000-8000-00163E000001}";
  // The dot ends the last hex escape. A letter from a to f in its place would be taken as part of
  // the escape.
  r.DocName = "\xba\xcf\xcd\xac.docx";
  r.DocType = "Microsoft Word";
  r.AppVersion = "16.0 16.0.4266";
  r.SealESTypeVal = "mtoken";
  r.SealName = "\xb2\xe2\xca\xd4\xd5\xc2";
  r.SealCode = "A1";
  r.UserCompanyNameChs = "Chs";
  r.UserCompanyNameEng = "Eng";
  r.CompanyType = "1";
  r.SocialCredit = "91110000";
  r.LegalPerson = "LP";
  r.LegalPersonId = "LPID";
  r.Timestamp = "TS";
  r.KeySerialNumber = "KSN";
  r.SealTime = "2026-12-17 08:00:00";
  r.ComputerIP = "192.168.1.20";
  r.ComputerMACAddr = "00-16-3E-00-00-01";
  r.SealPicFormat = "png";
  r.SealPicWidthMM = 40;
  r.SealPicHeightMM = 42;
  r.DocDigest = "0123456789abcdef0123456789abcdef";
  r.CertSerialNumber = "CSN";
  r.SealOrder = 1;
  r.AddinVersion = "8.1.1.6";
  r.InFrontOfText = true;
  r.SealAtomizePower = 2.9f;
  r.sealTypeEx = 0;
  r.OnlineMode = 1;
  r.SealType = "ST";
  r.ApprovalCompany = "AC";
  r.ProduceCompanyName = "PCN";
  r.ProduceCompanyCode = "PCC";
  r.ProductDate = "2020-01-01";
  r.SealApplyPerson = "SAP";
  r.SealApplyPersonId = "SAPID";
  r.XlsSheetName = "NULL";
  r.StampLeft = 100;
  r.StampTop = 200;
  r.StampWidth = 150;
  r.StampHeight = 151;
  r.InlineShapesInfo = "1,0.000000,0.000000,50.000000,60.000000";
  // A quote, a backslash, a line break and a control character make Save escape the text, and Load
  // must undo it.
  r.ShapesInfo = "q\"b\\s\n\x01";
  r.CurrentPage = 2;
  r.ImageBuffer = {0x89, 'P', 'N'};
  // The length is a member of its own and must be kept equal to the buffer's size by hand.
  r.uImageBufferLength = 3;
  r.SetPagingSealRatios({0.5f, 0.5f});
  // The length of 3 leaves out the literal's terminating zero.
  r.SetCert("abc", 3);
  // The leading zero byte shows that the signature is handled by its length; treated as a C string
  // it would be empty.
  const unsigned char signature[] = {0x00, 0x01};
  r.SetSignData(signature, 2);
}
