#include "office_test_support.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "office/package/package.h"
#include "package_check.h"
#include "test_environment.h"

namespace winsim::office::test {

namespace {

// Every test that opens documents through this support has each package the
// engine saves checked as Word and Excel open it.
[[maybe_unused]] const bool kSavedPackagesChecked = (CheckEverySavedPackage(), true);

std::string Run(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  std::array<char, 4096> buffer;
  while (std::size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) out.append(buffer.data(), n);
  const int status = pclose(pipe);
  EXPECT_EQ(status, 0) << command;
  return out;
}

std::string Quote(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

void Be32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(v >> shift));
}

void Chunk(std::string& out, const char* kind, const std::string& data) {
  Be32(out, static_cast<std::uint32_t>(data.size()));
  const std::string body = std::string(kind, 4) + data;
  out += body;
  Be32(out, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size())));
}

}  // namespace

const std::filesystem::path& Fixtures() {
  static const std::filesystem::path folder = [] {
    const auto made = winsim::testing::Sandbox() / "fixtures";
    Run(std::string(WINSIM_PYTHON) + " " + Quote(std::string(WINSIM_OFFICE_FIXTURES) + "/make_fixtures.py") + " " +
        Quote(made));
    return made;
  }();
  return folder;
}

std::filesystem::path Foreign(const std::string& name) {
  return std::filesystem::path(WINSIM_OFFICE_FIXTURES) / "foreign" / name;
}

std::string Describe(const std::filesystem::path& file) {
  return Run(std::string(WINSIM_PYTHON) + " " + Quote(std::string(WINSIM_OFFICE_FIXTURES) + "/describe.py") + " " +
             Quote(file));
}

std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

std::filesystem::path TempPath(const std::string& name) {
  static int counter = 0;
  const auto folder = winsim::testing::Sandbox() / "tmp" / ("case" + std::to_string(++counter));
  std::filesystem::create_directories(folder);
  return folder / name;
}

std::filesystem::path WriteDocx(const std::string& name, const std::string& body, const std::string& settings,
                                const std::map<std::string, std::string>& extraEntries,
                                const std::string& extraDocumentRels) {
  package::Package p;
  p.Write("[Content_Types].xml",
          R"(<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
          R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
          R"(<Default Extension="xml" ContentType="application/xml"/><Default Extension="png" ContentType="image/png"/>)"
          R"(<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>)");
  p.Write("_rels/.rels",
          R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
          R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/></Relationships>)");
  p.Write("word/document.xml",
          R"(<?xml version="1.0" encoding="UTF-8"?><w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main")"
          R"( xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships")"
          R"( xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing")"
          R"( xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main")"
          R"( xmlns:pic="http://schemas.openxmlformats.org/drawingml/2006/picture"><w:body>)" +
              body + "</w:body></w:document>");
  std::string rels =
      R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)";
  if (!settings.empty()) {
    rels += R"(<Relationship Id="rIdS" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings" Target="settings.xml"/>)";
    p.Write("word/settings.xml",
            R"(<?xml version="1.0" encoding="UTF-8"?><w:settings xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)" +
                settings + "</w:settings>");
  }
  rels += extraDocumentRels + "</Relationships>";
  p.Write("word/_rels/document.xml.rels", rels);
  for (const auto& [entry, bytes] : extraEntries) p.Write(entry, bytes);
  const auto path = TempPath(name);
  p.Save(path);
  return path;
}

std::filesystem::path WriteXlsx(const std::string& name, const std::string& sheetData) {
  package::Package p;
  p.Write("[Content_Types].xml",
          R"(<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
          R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
          R"(<Default Extension="xml" ContentType="application/xml"/>)"
          R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"
          R"(<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/></Types>)");
  p.Write("_rels/.rels",
          R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
          R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)");
  p.Write("xl/workbook.xml",
          R"(<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main")"
          R"( xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
          R"(<sheets><sheet name="Sheet1" sheetId="1" r:id="rId1"/></sheets></workbook>)");
  p.Write("xl/_rels/workbook.xml.rels",
          R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
          R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/></Relationships>)");
  p.Write("xl/worksheets/sheet1.xml",
          R"(<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
          "<sheetData>" + sheetData + "</sheetData></worksheet>");
  const auto path = TempPath(name);
  p.Save(path);
  return path;
}

std::map<std::string, std::string> Entries(const std::filesystem::path& file) {
  const package::Package p = package::Package::Open(file);
  std::map<std::string, std::string> out;
  for (const std::string& name : p.Names()) out[name] = p.Read(name);
  return out;
}

std::string SolidPng(int width, int height, unsigned rgb) {
  std::string raw;
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);
    for (int x = 0; x < width; ++x) {
      raw.push_back(static_cast<char>(rgb >> 16));
      raw.push_back(static_cast<char>(rgb >> 8));
      raw.push_back(static_cast<char>(rgb));
    }
  }
  uLongf size = compressBound(raw.size());
  std::string packed(size, '\0');
  compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()), raw.size());
  packed.resize(size);
  std::string png = "\x89PNG\r\n\x1a\n";
  std::string header;
  Be32(header, static_cast<std::uint32_t>(width));
  Be32(header, static_cast<std::uint32_t>(height));
  header += std::string("\x08\x02\x00\x00\x00", 5);
  Chunk(png, "IHDR", header);
  Chunk(png, "IDAT", packed);
  Chunk(png, "IEND", "");
  return png;
}

}  // namespace winsim::office::test
