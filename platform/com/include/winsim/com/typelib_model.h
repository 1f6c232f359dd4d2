// Our type-library file: what it holds, and its reader and writer.
// tools/tlbcompile writes it from an IDL description; LoadTypeLib reads it.
//
// The file (module name + ".tlb") is UTF-8 JSON:
//   { "format": "winsim-typelib 1",
//     "library": { "name", "libid": "{...}", "helpstring", "version": "1.0", "lcid": 0 },
//     "interfaces": [ { "name", "iid", "kind": "dual" | "dispatch" | "interface", "base",
//                       "helpstring", "hidden",
//                       "methods": [ { "name", "dispid", "invoke": "method" | "propget" | "propput" | "propputref",
//                                      "returns": "VT_HRESULT", "helpstring",
//                                      "params": [ { "name", "type": "VT_BSTR", "byref": true,
//                                                    "flags": ["in", "out", "retval", "optional"] } ] } ] } ],
//     "coclasses": [ { "name", "clsid", "helpstring",
//                      "interfaces": [ { "name", "default": true, "source": false } ] } ] }
// A type is a VT name ("VT_BSTR", "VT_DISPATCH", "VT_VARIANT", ...) or
// "VT_ARRAY|VT_VARIANT"; "byref" marks a pointer to it.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "oaidl.h"

namespace winsim::com::typelib {

struct Parameter {
  std::string name;
  VARTYPE type = VT_VARIANT;  // may carry VT_ARRAY
  bool byref = false;
  bool in = false, out = false, retval = false, optional = false;
};

struct Method {
  std::string name;
  DISPID dispid = 0;
  INVOKEKIND invoke = INVOKE_FUNC;
  VARTYPE returns = VT_HRESULT;
  std::string helpString;
  std::vector<Parameter> params;
};

enum class InterfaceKind { Dual, Dispatch, Custom };

struct Interface {
  std::string name;
  GUID iid{};
  InterfaceKind kind = InterfaceKind::Dual;
  std::string base = "IDispatch";
  std::string helpString;
  bool hidden = false;
  std::vector<Method> methods;
};

struct CoclassInterface {
  std::string name;
  bool isDefault = false;
  bool source = false;
};

struct Coclass {
  std::string name;
  GUID clsid{};
  std::string helpString;
  std::vector<CoclassInterface> interfaces;
};

struct Library {
  std::string name;
  GUID libid{};
  std::string helpString;
  WORD major = 1, minor = 0;
  LCID lcid = 0;
  std::vector<Interface> interfaces;
  std::vector<Coclass> coclasses;
};

struct FormatError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Throws FormatError naming what is wrong.
Library ReadLibrary(const std::string& json);
std::string WriteLibrary(const Library& library);

// "VT_BSTR" <-> VT_BSTR; "VT_ARRAY|VT_VARIANT" for arrays. Throws
// FormatError for a name it does not know.
VARTYPE TypeFromName(const std::string& name);
std::string TypeName(VARTYPE type);

}  // namespace winsim::com::typelib
