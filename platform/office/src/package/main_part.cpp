#include "office/package/main_part.h"

#include "office/package/content_types.h"
#include "office/package/file_error.h"
#include "office/package/package.h"
#include "office/package/relationships.h"
#include "office_log.h"

namespace winsim::office::package {

namespace {

[[noreturn]] void Fail(const std::string& where, const std::string& what) {
  Log().error("{}: {}", where, what);
  throw FileError(where + ": " + what);
}

}  // namespace

bool IsStrictForm(std::string_view uri) { return uri.starts_with("http://purl.oclc.org/ooxml/"); }

std::string MainPart(const Package& package, const std::string& where, std::string_view what) {
  if (!package.Has("[Content_Types].xml"))
    Fail(where, "no [Content_Types].xml: not an Office package");
  const auto rels = ReadRelationships(package, "");
  const Relationship* main = FindByType(rels, rel_types::kOfficeDocument);
  if (main == nullptr)
    for (const Relationship& rel : rels)
      if (IsStrictForm(rel.type)) Fail(where, "the file is " + std::string(kStrictFormRefusal));
  if (main == nullptr || main->external)
    Fail(where, "missing part: no " + std::string(what) + " (officeDocument relationship)");
  if (ContentTypeOf(package, main->part).empty())
    Fail(where, "[Content_Types].xml gives " + main->part + " no content type: not an Office package");
  return main->part;
}

}  // namespace winsim::office::package
