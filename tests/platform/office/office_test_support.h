// Shared by the document engine's tests: the fixtures other writers make,
// what those writers read back, and small packages written by hand.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace winsim::office::test {

// The folder of fixtures made by python-docx and openpyxl (made once per
// process): sample.docx, extras.docx, sample.xlsx, extras.xlsx, red.png.
const std::filesystem::path& Fixtures();

// A committed document another writer made (fixtures/foreign, with the
// script that made them): header-logo.docx, empty.docx, workbook.xlsx.
std::filesystem::path Foreign(const std::string& name);

// What python-docx / openpyxl read from a file, as sorted JSON.
std::string Describe(const std::filesystem::path& file);

std::string ReadBytes(const std::filesystem::path& file);
void WriteBytes(const std::filesystem::path& file, const std::string& bytes);

// A fresh path in the test's temporary folder.
std::filesystem::path TempPath(const std::string& name);

// A .docx of our own: the given w:body content (and settings.xml content,
// and extra entries) in a minimal package.
std::filesystem::path WriteDocx(const std::string& name, const std::string& body,
                                const std::string& settings = "",
                                const std::map<std::string, std::string>& extraEntries = {},
                                const std::string& extraDocumentRels = "");

// A .xlsx of our own: one sheet "Sheet1" with the given sheetData content.
std::filesystem::path WriteXlsx(const std::string& name, const std::string& sheetData);

// Every entry of both packages, inflated: name -> bytes.
std::map<std::string, std::string> Entries(const std::filesystem::path& package);

// A PNG of one colour.
std::string SolidPng(int width, int height, unsigned rgb);

}  // namespace winsim::office::test
