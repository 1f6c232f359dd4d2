/*
 * Converts type library descriptions between JSON text and the Library model, in both directions.
 * Reading checks the format mark first, then walks the library, its interfaces with their methods
 * and parameters, and its coclasses. Required fields go through helpers that throw FormatError
 * with the place of the fault, while optional ones fall back to defaults. Writing walks the same
 * tree and uses the same type table and format mark, so a change to a field or name has to be made
 * on both sides.
 */
#include "winsim/com/typelib_model.h"

#include <json/json.h>

#include <memory>
#include <sstream>

#include "guid_text.h"
#include "winsim/machine.h"

namespace winsim::com::typelib {
namespace {

// Compared as a whole string on reading, so changing it makes every file written before
// unreadable.
constexpr const char* kFormat = "winsim-typelib 1";

// Serves both directions, so names and types must each stay unique. Only base types belong here:
// the array flag is handled as a prefix, and by-reference is a separate field of the parameter.
constexpr struct {
  const char* name;
  VARTYPE type;
} kTypes[] = {{"VT_EMPTY", VT_EMPTY},     {"VT_I2", VT_I2},         {"VT_I4", VT_I4},           {"VT_R4", VT_R4},
              {"VT_R8", VT_R8},           {"VT_CY", VT_CY},         {"VT_DATE", VT_DATE},       {"VT_BSTR", VT_BSTR},
              {"VT_DISPATCH", VT_DISPATCH}, {"VT_ERROR", VT_ERROR}, {"VT_BOOL", VT_BOOL},       {"VT_VARIANT", VT_VARIANT},
              {"VT_UNKNOWN", VT_UNKNOWN}, {"VT_I1", VT_I1},         {"VT_UI1", VT_UI1},         {"VT_UI2", VT_UI2},
              {"VT_UI4", VT_UI4},         {"VT_I8", VT_I8},         {"VT_UI8", VT_UI8},         {"VT_INT", VT_INT},
              {"VT_UINT", VT_UINT},       {"VT_VOID", VT_VOID},     {"VT_HRESULT", VT_HRESULT}};

// The object test comes first because jsoncpp's isMember may only be asked of an object. The
// result refers into the given object and lives no longer than it does.
const Json::Value& Member(const Json::Value& object, const char* key, const std::string& where) {
  if (!object.isObject() || !object.isMember(key)) throw FormatError(where + ": \"" + key + "\" is missing");
  return object[key];
}

std::string Text(const Json::Value& object, const char* key, const std::string& where) {
  const Json::Value& value = Member(object, key, where);
  if (!value.isString()) throw FormatError(where + ": \"" + key + "\" is not text");
  return value.asString();
}

// A value that is not text counts as missing. The caller must already know that object is a JSON
// object; in ReadLibrary an earlier check or Text call has proved it.
std::string OptionalText(const Json::Value& object, const char* key) {
  return object.isMember(key) && object[key].isString() ? object[key].asString() : std::string();
}

GUID Guid(const Json::Value& object, const char* key, const std::string& where) {
  const auto parsed = detail::ParseGuid(Utf8ToUtf16(Text(object, key, where)));
  if (!parsed) throw FormatError(where + ": \"" + key + "\" is not a GUID");
  return *parsed;
}

std::string GuidString(const GUID& guid) { return Utf16ToUtf8(detail::GuidText(guid)); }

INVOKEKIND InvokeFromName(const std::string& name, const std::string& where) {
  if (name == "method") return INVOKE_FUNC;
  if (name == "propget") return INVOKE_PROPERTYGET;
  if (name == "propput") return INVOKE_PROPERTYPUT;
  if (name == "propputref") return INVOKE_PROPERTYPUTREF;
  throw FormatError(where + ": invoke kind \"" + name + "\" is not known");
}

// The inverse of InvokeFromName; INVOKE_FUNC takes the default branch.
const char* InvokeName(INVOKEKIND kind) {
  switch (kind) {
    case INVOKE_PROPERTYGET: return "propget";
    case INVOKE_PROPERTYPUT: return "propput";
    case INVOKE_PROPERTYPUTREF: return "propputref";
    default: return "method";
  }
}

}  // namespace

VARTYPE TypeFromName(const std::string& name) {
  std::string base = name;
  VARTYPE flags = 0;
  // Nine characters of prefix are cut off: "VT_ARRAY|VT_BSTR" looks up VT_BSTR and gives 0x2000 |
  // 8 = 0x2008. Only one prefix is removed, so an array of arrays is refused as unknown.
  if (base.rfind("VT_ARRAY|", 0) == 0) {
    flags = VT_ARRAY;
    base = base.substr(9);
  }
  for (const auto& known : kTypes)
    if (base == known.name) return static_cast<VARTYPE>(known.type | flags);
  throw FormatError("type \"" + name + "\" is not known");
}

std::string TypeName(VARTYPE type) {
  const std::string prefix = (type & VT_ARRAY) != 0 ? "VT_ARRAY|" : "";
  // The mask removes the array flag before the lookup, so 0x2008 gives "VT_ARRAY|VT_BSTR". A type
  // outside the table is written with its number, 36 as "VT_36".
  for (const auto& known : kTypes)
    if ((type & VT_TYPEMASK) == known.type) return prefix + known.name;
  return prefix + "VT_" + std::to_string(type & VT_TYPEMASK);
}

Library ReadLibrary(const std::string& json) {
  Json::Value root;
  Json::CharReaderBuilder builder;
  std::string errors;
  std::istringstream in(json);
  if (!Json::parseFromStream(builder, in, &root, &errors)) throw FormatError("not JSON: " + errors);
  // The format is checked before any other field, so some other JSON file is reported as such and
  // not as a library with missing members.
  if (!root.isObject() || OptionalText(root, "format") != kFormat) throw FormatError(std::string("not a \"") + kFormat + "\" file");

  Library library;
  const Json::Value& lib = Member(root, "library", "file");
  library.name = Text(lib, "name", "library");
  library.libid = Guid(lib, "libid", "library");
  library.helpString = OptionalText(lib, "helpstring");
  const std::string version = Text(lib, "version", "library");
  // Both parts are read as decimal, and both must be present: "1.0" passes and "1" is refused.
  if (std::sscanf(version.c_str(), "%hu.%hu", &library.major, &library.minor) != 2)
    throw FormatError("library: version \"" + version + "\" is not major.minor");
  library.lcid = lib.isMember("lcid") ? lib["lcid"].asUInt() : 0;

  // A file without this list simply has no interfaces; the lists of methods, parameters, flags and
  // coclasses may be left out in the same way.
  for (const Json::Value& item : root.get("interfaces", Json::arrayValue)) {
    Interface face;
    face.name = Text(item, "name", "interface");
    const std::string where = "interface " + face.name;
    face.iid = Guid(item, "iid", where);
    const std::string kind = Text(item, "kind", where);
    // The kind has no default: a throw in the last branch of the conditional rejects any other
    // word.
    face.kind = kind == "dual" ? InterfaceKind::Dual : kind == "dispatch" ? InterfaceKind::Dispatch
              : kind == "interface" ? InterfaceKind::Custom : throw FormatError(where + ": kind \"" + kind + "\" is not known");
    face.base = OptionalText(item, "base");
    face.helpString = OptionalText(item, "helpstring");
    face.hidden = item.get("hidden", false).asBool();
    for (const Json::Value& m : item.get("methods", Json::arrayValue)) {
      Method method;
      method.name = Text(m, "name", where);
      // Builds the place named in error messages, such as "interface IShape.Area".
      const std::string at = where + "." + method.name;
      if (!Member(m, "dispid", at).isInt()) throw FormatError(at + ": \"dispid\" is not a number");
      method.dispid = m["dispid"].asInt();
      // A missing or empty "invoke" means an ordinary method, and a missing or empty "returns"
      // means VT_HRESULT.
      method.invoke = InvokeFromName(OptionalText(m, "invoke").empty() ? "method" : m["invoke"].asString(), at);
      method.returns = TypeFromName(OptionalText(m, "returns").empty() ? "VT_HRESULT" : m["returns"].asString());
      method.helpString = OptionalText(m, "helpstring");
      for (const Json::Value& p : m.get("params", Json::arrayValue)) {
        Parameter param;
        param.name = Text(p, "name", at);
        param.type = TypeFromName(Text(p, "type", at + "(" + param.name + ")"));
        param.byref = p.get("byref", false).asBool();
        // Flags add up, so a parameter can be both out and retval. An unknown flag is an error, so
        // a misspelled one is not silently dropped.
        for (const Json::Value& flag : p.get("flags", Json::arrayValue)) {
          const std::string f = flag.asString();
          if (f == "in") param.in = true;
          else if (f == "out") param.out = true;
          else if (f == "retval") param.retval = true;
          else if (f == "optional") param.optional = true;
          else throw FormatError(at + ": parameter flag \"" + f + "\" is not known");
        }
        method.params.push_back(std::move(param));
      }
      face.methods.push_back(std::move(method));
    }
    library.interfaces.push_back(std::move(face));
  }
  for (const Json::Value& item : root.get("coclasses", Json::arrayValue)) {
    Coclass coclass;
    coclass.name = Text(item, "name", "coclass");
    coclass.clsid = Guid(item, "clsid", "coclass " + coclass.name);
    coclass.helpString = OptionalText(item, "helpstring");
    // Braced initialisers run from left to right, so Text rejects an entry that is not an object
    // before get is called on it.
    for (const Json::Value& i : item.get("interfaces", Json::arrayValue))
      coclass.interfaces.push_back({Text(i, "name", "coclass " + coclass.name), i.get("default", false).asBool(),
                                    i.get("source", false).asBool()});
    library.coclasses.push_back(std::move(coclass));
  }
  return library;
}

std::string WriteLibrary(const Library& library) {
  Json::Value root(Json::objectValue);
  Json::Value& lib = root["library"];
  lib["name"] = library.name;
  lib["libid"] = GuidString(library.libid);
  lib["helpstring"] = library.helpString;
  // Decimal, as ReadLibrary expects it; the hexadecimal form belongs to the registry keys only.
  lib["version"] = std::to_string(library.major) + "." + std::to_string(library.minor);
  lib["lcid"] = library.lcid;
  // Assigning an array value first makes an empty list come out as [] and not as null.
  Json::Value& faces = root["interfaces"] = Json::Value(Json::arrayValue);
  for (const Interface& face : library.interfaces) {
    Json::Value item(Json::objectValue);
    item["name"] = face.name;
    item["iid"] = GuidString(face.iid);
    item["kind"] = face.kind == InterfaceKind::Dual ? "dual" : face.kind == InterfaceKind::Dispatch ? "dispatch" : "interface";
    item["base"] = face.base;
    item["helpstring"] = face.helpString;
    // Written only when true, since reading takes a missing "hidden" as false; "byref" works the
    // same way.
    if (face.hidden) item["hidden"] = true;
    Json::Value& methods = item["methods"] = Json::Value(Json::arrayValue);
    for (const Method& method : face.methods) {
      Json::Value m(Json::objectValue);
      m["name"] = method.name;
      m["dispid"] = method.dispid;
      m["invoke"] = InvokeName(method.invoke);
      m["returns"] = TypeName(method.returns);
      if (!method.helpString.empty()) m["helpstring"] = method.helpString;
      Json::Value& params = m["params"] = Json::Value(Json::arrayValue);
      for (const Parameter& param : method.params) {
        Json::Value p(Json::objectValue);
        p["name"] = param.name;
        p["type"] = TypeName(param.type);
        if (param.byref) p["byref"] = true;
        Json::Value& flags = p["flags"] = Json::Value(Json::arrayValue);
        if (param.in) flags.append("in");
        if (param.out) flags.append("out");
        if (param.retval) flags.append("retval");
        if (param.optional) flags.append("optional");
        params.append(p);
      }
      methods.append(m);
    }
    // append stores a copy of item, so it has to come after the methods are filled in. The same
    // order holds for methods, parameters and coclasses.
    faces.append(item);
  }
  Json::Value& coclasses = root["coclasses"] = Json::Value(Json::arrayValue);
  for (const Coclass& coclass : library.coclasses) {
    Json::Value item(Json::objectValue);
    item["name"] = coclass.name;
    item["clsid"] = GuidString(coclass.clsid);
    item["helpstring"] = coclass.helpString;
    Json::Value& list = item["interfaces"] = Json::Value(Json::arrayValue);
    for (const CoclassInterface& i : coclass.interfaces) {
      Json::Value entry(Json::objectValue);
      entry["name"] = i.name;
      entry["default"] = i.isDefault;
      entry["source"] = i.source;
      list.append(entry);
    }
    coclasses.append(item);
  }
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "  ";
  writer["emitUTF8"] = true;
  // jsoncpp orders keys by name; the format line goes first so a reader
  // (or a person) sees what the file is at once.
  std::string text = Json::writeString(writer, root);
  // The first brace is the root object's own. The trailing comma is valid because the root always
  // has further members after the inserted line.
  text.insert(text.find('{') + 1, std::string("\n  \"format\" : \"") + kFormat + "\",");
  return text + "\n";
}

}  // namespace winsim::com::typelib
