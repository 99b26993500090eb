#include "engine/workbook/WorkbookIndex.h"

#include "engine/workbook/WorkbookError.h"
#include "engine/workbook/XmlReader.h"
#include "engine/workbook/ZipEntryReader.h"

namespace lumvex {

namespace {

using Event = XmlReader::Event;

bool TypeIs(std::string_view type, std::string_view last) {
  return type.size() > last.size() && type.ends_with(last) &&
         type[type.size() - last.size() - 1] == '/';
}

}  // namespace

WorkbookIndex::WorkbookIndex(const ZipArchive& archive) : archive_(archive) {
  std::string main = "xl/workbook.xml";
  for (const Relationship& r : ReadRelationships(""))
    if (TypeIs(r.type, "officeDocument")) main = r.part;
  const std::vector<Relationship> relationships = ReadRelationships(main);
  for (const Relationship& r : relationships) {
    if (TypeIs(r.type, "sharedStrings")) sharedStrings_ = r.part;
    if (TypeIs(r.type, "styles")) styles_ = r.part;
  }
  ReadWorkbook(main, relationships);
}

std::string WorkbookIndex::ResolveTarget(const std::string& source, std::string_view target) {
  std::string path;
  if (target.starts_with('/')) {
    target.remove_prefix(1);
  } else {
    path = source.substr(0, source.rfind('/') + 1);  // the source's folder, "" at the top
  }
  while (!target.empty()) {
    const std::size_t slash = target.find('/');
    const std::string_view segment = target.substr(0, slash);
    target = slash == std::string_view::npos ? std::string_view() : target.substr(slash + 1);
    if (segment == "..") {
      if (!path.empty()) path.erase(path.rfind('/', path.size() - 2) + 1);
    } else if (!segment.empty() && segment != ".") {
      path.append(segment);
      if (slash != std::string_view::npos) path += '/';
    }
  }
  return path;
}

std::vector<WorkbookIndex::Relationship> WorkbookIndex::ReadRelationships(
    const std::string& source) const {
  const std::size_t slash = source.rfind('/') + 1;  // 0 when there is none
  const std::string name = source.substr(0, slash) + "_rels/" + source.substr(slash) + ".rels";
  std::vector<Relationship> relationships;
  const ZipEntry* entry = archive_.Find(name);
  if (entry == nullptr) return relationships;
  ZipEntryReader part(archive_, *entry);
  XmlReader xml(part);
  for (Event event; (event = xml.Next()) != Event::kDone;) {
    if (event != Event::kStart || !xml.NameIs("Relationship")) continue;
    if (xml.Attribute("TargetMode") == "External") continue;
    Relationship r;
    r.id = xml.Attribute("Id").value_or("");
    r.type = xml.Attribute("Type").value_or("");
    r.part = ResolveTarget(source, xml.Attribute("Target").value_or(""));
    relationships.push_back(std::move(r));
  }
  return relationships;
}

void WorkbookIndex::ReadWorkbook(const std::string& part,
                                 const std::vector<Relationship>& relationships) {
  const ZipEntry* entry = archive_.Find(part);
  if (entry == nullptr)
    throw WorkbookError::Damaged("the workbook part is missing", "缺少工作簿部件");
  ZipEntryReader bytes(archive_, *entry);
  XmlReader xml(bytes);
  for (Event event; (event = xml.Next()) != Event::kDone;) {
    if (event != Event::kStart) continue;
    if (xml.NameIs("workbookPr")) {
      const std::string_view value = xml.Attribute("date1904").value_or("0");
      date1904_ = value == "1" || value == "true";
    } else if (xml.NameIs("sheet")) {
      WorkbookSheet sheet{std::string(xml.Attribute("name").value_or("")), {}};
      const std::string id(xml.Attribute("id").value_or(""));
      for (const Relationship& r : relationships)
        if (r.id == id) sheet.part = r.part;
      if (sheet.part.empty() || archive_.Find(sheet.part) == nullptr)
        throw WorkbookError::Damaged("a sheet's part is missing", "缺少工作表部件");
      sheets_.push_back(std::move(sheet));
    }
  }
}

}  // namespace lumvex
