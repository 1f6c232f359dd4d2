#include "IdlParser.h"

#include <map>
#include <optional>
#include <stdexcept>

#include "IdlLexer.h"
#include "objbase.h"
#include "winsim/machine.h"

namespace tlbcompile {
namespace {

namespace tl = winsim::com::typelib;

struct Attribute {
  std::string name;
  std::string argument;  // the raw text inside ( ), when given
};
using Attributes = std::vector<Attribute>;

const Attribute* FindAttribute(const Attributes& attributes, const std::string& name) {
  for (const auto& a : attributes)
    if (a.name == name) return &a;
  return nullptr;
}

GUID ParseUuid(const std::string& text, int line) {
  const std::u16string braced = winsim::Utf8ToUtf16("{" + text + "}");
  GUID guid{};
  if (FAILED(IIDFromString(braced.c_str(), &guid)))
    throw std::runtime_error("line " + std::to_string(line) + ": \"" + text + "\" is not a GUID");
  return guid;
}

class Parser {
 public:
  explicit Parser(std::vector<Token> tokens) : tokens_(std::move(tokens)) {}

  tl::Library File() {
    std::optional<tl::Library> library;
    while (Peek().kind != Token::End) {
      if (Accept("import") || Accept("importlib") || Accept("cpp_quote")) {
        SkipTo(";");
        continue;
      }
      const Attributes attributes = Peek().text == "[" ? ReadAttributes() : Attributes{};
      if (Accept("library")) {
        library = Library(attributes);
      } else {
        TypeDefinition(attributes);
      }
      Accept(";");
    }
    if (!library) throw std::runtime_error("the description holds no library");
    // Interfaces defined before the library belong to it too, first.
    library->interfaces.insert(library->interfaces.begin(), outside_.begin(), outside_.end());
    return *std::move(library);
  }

 private:
  tl::Library Library(const Attributes& attributes) {
    tl::Library library;
    library.name = Name();
    const Attribute* uuid = FindAttribute(attributes, "uuid");
    if (uuid == nullptr) Fail("the library has no uuid");
    library.libid = ParseUuid(uuid->argument, Peek().line);
    if (const Attribute* version = FindAttribute(attributes, "version"))
      if (std::sscanf(version->argument.c_str(), "%hu.%hu", &library.major, &library.minor) != 2) Fail("a bad version");
    if (const Attribute* help = FindAttribute(attributes, "helpstring")) library.helpString = help->argument;
    if (const Attribute* lcid = FindAttribute(attributes, "lcid")) library.lcid = std::stoul(lcid->argument, nullptr, 0);
    Expect("{");
    inLibrary_ = &library;
    while (!Accept("}")) {
      if (Accept("importlib") || Accept("import")) {
        SkipTo(";");
        continue;
      }
      const Attributes itemAttributes = Peek().text == "[" ? ReadAttributes() : Attributes{};
      TypeDefinition(itemAttributes);
      Accept(";");
    }
    inLibrary_ = nullptr;
    return library;
  }

  void TypeDefinition(const Attributes& attributes) {
    if (Accept("interface")) {
      const std::string name = Name();
      if (Accept(";")) return;  // a reference or forward declaration
      Interface(name, attributes, false);
    } else if (Accept("dispinterface")) {
      const std::string name = Name();
      if (Accept(";")) return;
      Interface(name, attributes, true);
    } else if (Accept("coclass")) {
      if (inLibrary_ == nullptr) Fail("a coclass outside the library");
      Coclass(attributes);
    } else {
      Fail("\"" + Peek().text + "\" is not in the IDL subset this tool reads");
    }
  }

  void Interface(const std::string& name, const Attributes& attributes, bool dispatchOnly) {
    tl::Interface face;
    face.name = name;
    const Attribute* uuid = FindAttribute(attributes, "uuid");
    if (uuid == nullptr) Fail("interface " + name + " has no uuid");
    face.iid = ParseUuid(uuid->argument, Peek().line);
    if (const Attribute* help = FindAttribute(attributes, "helpstring")) face.helpString = help->argument;
    face.hidden = FindAttribute(attributes, "hidden") != nullptr;
    if (dispatchOnly) {
      face.kind = tl::InterfaceKind::Dispatch;
      face.base = "IDispatch";
    } else {
      face.kind = FindAttribute(attributes, "dual") != nullptr ? tl::InterfaceKind::Dual : tl::InterfaceKind::Custom;
      face.base = Accept(":") ? Name() : "";
    }
    kinds_[name] = face.kind;
    Expect("{");
    while (!Accept("}")) {
      if (dispatchOnly && (Accept("properties") || Accept("methods"))) {
        Expect(":");
        continue;
      }
      face.methods.push_back(Method(face));
    }
    (inLibrary_ != nullptr ? inLibrary_->interfaces : outside_).push_back(std::move(face));
  }

  tl::Method Method(const tl::Interface& face) {
    const int line = Peek().line;
    const Attributes attributes = Peek().text == "[" ? ReadAttributes() : Attributes{};
    tl::Method method;
    bool byref = false;
    method.returns = Type(byref);
    if (byref) Fail("a method returning a pointer");
    method.name = Name();
    const Attribute* id = FindAttribute(attributes, "id");
    if (id == nullptr) Fail("method " + method.name + " has no id");
    method.dispid = static_cast<DISPID>(std::stol(id->argument, nullptr, 0));
    if (FindAttribute(attributes, "propget") != nullptr) method.invoke = INVOKE_PROPERTYGET;
    if (FindAttribute(attributes, "propput") != nullptr) method.invoke = INVOKE_PROPERTYPUT;
    if (FindAttribute(attributes, "propputref") != nullptr) method.invoke = INVOKE_PROPERTYPUTREF;
    if (const Attribute* help = FindAttribute(attributes, "helpstring")) method.helpString = help->argument;
    for (const auto& existing : face.methods)
      if (existing.dispid == method.dispid && existing.invoke == method.invoke)
        throw std::runtime_error("line " + std::to_string(line) + ": id " + std::to_string(method.dispid) + " is given twice in " + face.name);
    Expect("(");
    if (!Accept(")")) {
      if (Peek().text == "void" && tokens_[at_ + 1].text == ")") {
        Take();
      } else {
        do method.params.push_back(Parameter());
        while (Accept(","));
      }
      Expect(")");
    }
    Expect(";");
    return method;
  }

  tl::Parameter Parameter() {
    const Attributes attributes = Peek().text == "[" ? ReadAttributes() : Attributes{};
    tl::Parameter param;
    param.type = Type(param.byref);
    param.name = Name();
    param.in = FindAttribute(attributes, "in") != nullptr;
    param.out = FindAttribute(attributes, "out") != nullptr;
    param.retval = FindAttribute(attributes, "retval") != nullptr;
    param.optional = FindAttribute(attributes, "optional") != nullptr || FindAttribute(attributes, "defaultvalue") != nullptr;
    return param;
  }

  // A type and its stars: an interface type takes one star as its value.
  VARTYPE Type(bool& byref) {
    static const std::map<std::string, VARTYPE> kBase = {
        {"BSTR", VT_BSTR},       {"short", VT_I2},        {"long", VT_I4},        {"LONG", VT_I4},
        {"int", VT_INT},         {"INT", VT_INT},         {"float", VT_R4},       {"double", VT_R8},
        {"DATE", VT_DATE},       {"CURRENCY", VT_CY},     {"CY", VT_CY},          {"VARIANT_BOOL", VT_BOOL},
        {"VARIANT", VT_VARIANT}, {"SCODE", VT_ERROR},     {"BYTE", VT_UI1},       {"void", VT_VOID},
        {"HRESULT", VT_HRESULT}, {"IDispatch", VT_DISPATCH}, {"IUnknown", VT_UNKNOWN}};
    VARTYPE type = VT_EMPTY;
    bool interfaceType = false;
    const std::string name = Name();
    if (name == "SAFEARRAY") {
      Expect("(");
      bool inner = false;
      type = static_cast<VARTYPE>(VT_ARRAY | Type(inner));
      if (inner) Fail("an array of pointers");
      Expect(")");
    } else if (const auto found = kBase.find(name); found != kBase.end()) {
      type = found->second;
      interfaceType = type == VT_DISPATCH || type == VT_UNKNOWN;
    } else if (const auto known = kinds_.find(name); known != kinds_.end()) {
      type = known->second == tl::InterfaceKind::Custom ? VT_UNKNOWN : VT_DISPATCH;
      interfaceType = true;
    } else {
      Fail("type \"" + name + "\" is not in the IDL subset this tool reads");
    }
    int stars = 0;
    while (Accept("*")) ++stars;
    if (interfaceType) {
      if (stars == 0) Fail("interface type " + name + " without a pointer");
      --stars;
    }
    if (stars > 1) Fail("a pointer to a pointer of " + name);
    byref = stars == 1;
    return type;
  }

  void Coclass(const Attributes& attributes) {
    tl::Coclass coclass;
    coclass.name = Name();
    const Attribute* uuid = FindAttribute(attributes, "uuid");
    if (uuid == nullptr) Fail("coclass " + coclass.name + " has no uuid");
    coclass.clsid = ParseUuid(uuid->argument, Peek().line);
    if (const Attribute* help = FindAttribute(attributes, "helpstring")) coclass.helpString = help->argument;
    Expect("{");
    while (!Accept("}")) {
      const Attributes entry = Peek().text == "[" ? ReadAttributes() : Attributes{};
      if (!Accept("interface") && !Accept("dispinterface")) Fail("interface or dispinterface expected");
      coclass.interfaces.push_back({Name(), FindAttribute(entry, "default") != nullptr, FindAttribute(entry, "source") != nullptr});
      Expect(";");
    }
    inLibrary_->coclasses.push_back(std::move(coclass));
  }

  Attributes ReadAttributes() {
    Expect("[");
    Attributes attributes;
    while (!Accept("]")) {
      Attribute attribute{Name(), ""};
      if (Accept("(")) {
        int depth = 1;
        for (;;) {
          const Token token = Take();
          if (token.kind == Token::End) Fail("an attribute does not end");
          if (token.text == "(" && token.kind == Token::Punct) ++depth;
          if (token.text == ")" && token.kind == Token::Punct && --depth == 0) break;
          attribute.argument += token.text;
        }
      }
      attributes.push_back(std::move(attribute));
      if (!Accept(",")) {
        Expect("]");
        break;
      }
    }
    return attributes;
  }

  const Token& Peek() const { return tokens_[at_]; }
  Token Take() {
    const Token token = tokens_[at_];
    if (token.kind != Token::End) ++at_;
    return token;
  }
  bool Accept(const std::string& text) {
    if (Peek().kind == Token::String || Peek().text != text) return false;
    ++at_;
    return true;
  }
  void Expect(const std::string& text) {
    if (!Accept(text)) Fail("\"" + text + "\" expected, not \"" + Peek().text + "\"");
  }
  std::string Name() {
    if (Peek().kind != Token::Name) Fail("a name expected, not \"" + Peek().text + "\"");
    return Take().text;
  }
  void SkipTo(const std::string& text) {
    while (Peek().kind != Token::End && !Accept(text)) Take();
  }
  [[noreturn]] void Fail(const std::string& what) const {
    throw std::runtime_error("line " + std::to_string(Peek().line) + ": " + what);
  }

  std::vector<Token> tokens_;
  std::size_t at_ = 0;
  tl::Library* inLibrary_ = nullptr;
  std::vector<tl::Interface> outside_;
  std::map<std::string, tl::InterfaceKind> kinds_;
};

}  // namespace

winsim::com::typelib::Library ParseIdl(const std::string& source) { return Parser(Tokenize(source)).File(); }

}  // namespace tlbcompile
