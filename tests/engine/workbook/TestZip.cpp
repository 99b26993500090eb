/*
 * Builds a zip archive as one string in memory. MakeWorkbook wraps a sheet's XML in the package
 * parts that lead to it and hands them to MakeZip, which deflates each part and grows two strings
 * side by side: the local entries, and the directory that repeats their fields with an offset. The
 * directory and its end record go last, when their place and size are known.
 */
#include "tests/engine/workbook/TestZip.h"

#include <zlib.h>

#include <cstdint>
#include <stdexcept>

namespace lumvex::test_zip {

namespace {

// Low byte first, as zip stores its numbers. Bits above the low 16 are dropped, so name lengths
// and the part count must stay below 65536.
void Put16(std::string& out, std::uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}

// The low half goes first: 0x04034b50 comes out as the bytes 50 4b 03 04, "PK" and two more.
void Put32(std::string& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

std::string Deflate(const std::string& bytes) {
  z_stream z{};
  // Negative window bits ask zlib for raw deflate data: a zip entry carries no zlib header or
  // trailer.
  if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2");
  // The bound is asked for after deflateInit2, as it depends on those settings; with that much
  // room a single Z_FINISH call can reach the end of the stream.
  std::string out(deflateBound(&z, bytes.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  if (deflate(&z, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("deflate");
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

}  // namespace

std::string MakeZip(const Parts& parts) {
  std::string zip, directory;
  for (const auto& [name, bytes] : parts) {
    const std::string packed = Deflate(bytes);
    const auto crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
    // Taken before the local header is appended, since the directory must point at that header's
    // first byte.
    const auto offset = static_cast<std::uint32_t>(zip.size());
    auto common = [&](std::string& out) {
      Put16(out, 20);  // version needed
      Put16(out, 0);   // flags
      Put16(out, 8);   // deflate
      Put32(out, 0);   // time and date
      Put32(out, crc);
      Put32(out, static_cast<std::uint32_t>(packed.size()));
      Put32(out, static_cast<std::uint32_t>(bytes.size()));
      Put16(out, static_cast<std::uint32_t>(name.size()));
      Put16(out, 0);  // extra
    };
    Put32(zip, 0x04034b50);
    common(zip);
    zip += name;
    zip += packed;
    Put32(directory, 0x02014b50);
    Put16(directory, 20);  // made by
    common(directory);
    Put16(directory, 0);  // comment
    Put16(directory, 0);  // disk
    Put16(directory, 0);  // internal attributes
    Put32(directory, 0);  // external attributes
    Put32(directory, offset);
    directory += name;
  }
  // Taken before the directory is appended, so it is the offset where the directory begins.
  const auto at = static_cast<std::uint32_t>(zip.size());
  zip += directory;
  Put32(zip, 0x06054b50);
  // Two 16-bit disk numbers, both zero, written as one.
  Put32(zip, 0);
  Put16(zip, static_cast<std::uint32_t>(parts.size()));
  Put16(zip, static_cast<std::uint32_t>(parts.size()));
  Put32(zip, static_cast<std::uint32_t>(directory.size()));
  Put32(zip, at);
  Put16(zip, 0);
  return zip;
}

std::string MakeWorkbook(const std::string& sheetXml, const std::string& sharedStringsXml) {
  const std::string ns = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  std::string rels = "<Relationships><Relationship Id=\"rId1\" Type=\"" + ns +
                     "/worksheet\" Target=\"worksheets/sheet1.xml\"/>";
  // Declared under the same condition that adds the part below, so the relationship never points
  // at nothing.
  if (!sharedStringsXml.empty())
    rels += "<Relationship Id=\"rId2\" Type=\"" + ns +
            "/sharedStrings\" Target=\"sharedStrings.xml\"/>";
  rels += "</Relationships>";
  Parts parts = {
      {"_rels/.rels", "<Relationships><Relationship Id=\"rId1\" Type=\"" + ns +
                          "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
      {"xl/workbook.xml", "<workbook xmlns:r=\"" + ns +
                              "\"><sheets><sheet name=\"表1\" sheetId=\"1\" r:id=\"rId1\"/>"
                              "</sheets></workbook>"},
      {"xl/_rels/workbook.xml.rels", rels},
      {"xl/worksheets/sheet1.xml", sheetXml}};
  if (!sharedStringsXml.empty()) parts.emplace_back("xl/sharedStrings.xml", sharedStringsXml);
  return MakeZip(parts);
}

}  // namespace lumvex::test_zip
