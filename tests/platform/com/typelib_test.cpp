// Our type-library file: made by tlbcompile from the tiny server's IDL,
// read back through ITypeLib/ITypeInfo, and registered in its layout.
#include <fstream>

#include "TinyServer.h"
#include "com_test_support.h"
#include "win32/registry.h"
#include "winsim/machine.h"

namespace {

using comtest::RegistryText;
// Loads the tiny server's type library through LoadTypeLib and checks it from three sides. One
// test walks from the library to the ITiny type info, then through the coclass to its event
// interface. One registers the library for the current user, compares the registry keys, loads it
// again by LIBID and checks that unregistering removes the keys. The last gives the loader files
// it must refuse. The first two share kPath, the host path of the library turned into the
// simulated machine's form.
const std::u16string kPath = winsim::FromHostPath(TINY_SERVER_TYPELIB);

class TypeLibTest : public comtest::ComTest {};

TEST_F(TypeLibTest, TheFileDescribesTheLibraryItsInterfacesAndItsCoclass) {
  std::ifstream file(TINY_SERVER_TYPELIB);
  std::string first, second;
  std::getline(file, first);
  std::getline(file, second);
  // The marker is compared as a whole line, indentation and spacing included, so a change in how
  // the JSON is laid out fails here even if the value stays the same.
  EXPECT_EQ(second, "  \"format\" : \"winsim-typelib 1\",") << "the file says what it is at once";

  ITypeLib* library = nullptr;
  ASSERT_HRESULT(LoadTypeLib(kPath.c_str(), &library), S_OK);
  TLIBATTR* attr = nullptr;
  ASSERT_HRESULT(library->GetLibAttr(&attr), S_OK);
  EXPECT_EQ(attr->guid, LIBID_TinyServerLib);
  EXPECT_EQ(attr->wMajorVerNum, 1);
  EXPECT_EQ(attr->wMinorVerNum, 0);
  library->ReleaseTLibAttr(attr);
  // The three are the dual interface, the event interface and the coclass, all reached below.
  EXPECT_EQ(library->GetTypeInfoCount(), 3u);
  BSTR name = nullptr, help = nullptr;
  // Index -1 asks about the library itself instead of one of its types; the two null pointers skip
  // the help context and help file.
  library->GetDocumentation(-1, &name, &help, nullptr, nullptr);
  EXPECT_EQ(comtest::TextOf(name), u"TinyServerLib");
  EXPECT_EQ(comtest::TextOf(help), u"TinyServer 1.0 Type Library");
  SysFreeString(name);
  SysFreeString(help);

  ITypeInfo* tiny = nullptr;
  ASSERT_HRESULT(library->GetTypeInfoOfGuid(IID_ITiny, &tiny), S_OK);
  TYPEATTR* typeAttr = nullptr;
  tiny->GetTypeAttr(&typeAttr);
  EXPECT_EQ(typeAttr->typekind, TKIND_DISPATCH);
  // A dual interface is described by its dispatch side, so the kind is TKIND_DISPATCH and only
  // this flag tells that a vtable side exists too.
  EXPECT_NE(typeAttr->wTypeFlags & TYPEFLAG_FDUAL, 0);
  EXPECT_EQ(typeAttr->cFuncs, 5);
  tiny->ReleaseTypeAttr(typeAttr);

  // Add(a, [optional] b, [out, retval] sum): names without the retval.
  FUNCDESC* add = nullptr;
  // GetFuncDesc takes a position while GetNames further down takes a member id: position 0 here is
  // the method with id 1.
  ASSERT_HRESULT(tiny->GetFuncDesc(0, &add), S_OK);
  EXPECT_EQ(add->memid, 1);
  EXPECT_EQ(add->invkind, INVOKE_FUNC);
  ASSERT_EQ(add->cParams, 3);
  EXPECT_EQ(add->cParamsOpt, 1);
  EXPECT_EQ(add->lprgelemdescParam[0].tdesc.vt, VT_I4);
  EXPECT_EQ(add->lprgelemdescParam[1].paramdesc.wParamFlags, PARAMFLAG_FIN | PARAMFLAG_FOPT);
  EXPECT_EQ(add->lprgelemdescParam[2].tdesc.vt, VT_PTR);
  EXPECT_EQ(add->lprgelemdescParam[2].tdesc.lptdesc->vt, VT_I4);
  EXPECT_EQ(add->lprgelemdescParam[2].paramdesc.wParamFlags, PARAMFLAG_FOUT | PARAMFLAG_FRETVAL);
  tiny->ReleaseFuncDesc(add);
  BSTR names[4] = {};
  UINT count = 0;
  ASSERT_HRESULT(tiny->GetNames(1, names, 4, &count), S_OK);
  // Three names are the method's own plus a and b, so names[2] is the second parameter. Only the
  // slots counted here were filled, and the caller frees each string.
  ASSERT_EQ(count, 3u);
  EXPECT_EQ(comtest::TextOf(names[0]), u"Add");
  EXPECT_EQ(comtest::TextOf(names[2]), u"b");
  for (UINT i = 0; i < count; ++i) SysFreeString(names[i]);
  LPOLESTR lookup[] = {const_cast<LPOLESTR>(u"caption")};
  MEMBERID id = 0;
  ASSERT_HRESULT(tiny->GetIDsOfNames(lookup, 1, &id), S_OK);
  EXPECT_EQ(id, 2);
  tiny->Release();

  ITypeInfo* coclass = nullptr;
  ASSERT_HRESULT(library->GetTypeInfoOfGuid(CLSID_Tiny, &coclass), S_OK);
  INT flags = 0;
  // Index 1 is the second interface the coclass lists. Both flags together mark it as the default
  // event source, which the object calls instead of implementing.
  coclass->GetImplTypeFlags(1, &flags);
  EXPECT_EQ(flags, IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE);
  HREFTYPE ref = 0;
  // An implemented type is reached in two steps: the index gives an HREFTYPE, and GetRefTypeInfo
  // turns that into a type info.
  ASSERT_HRESULT(coclass->GetRefTypeOfImplType(1, &ref), S_OK);
  ITypeInfo* events = nullptr;
  ASSERT_HRESULT(coclass->GetRefTypeInfo(ref, &events), S_OK);
  TYPEATTR* eventsAttr = nullptr;
  events->GetTypeAttr(&eventsAttr);
  EXPECT_EQ(eventsAttr->guid, DIID__ITinyEvents);
  EXPECT_EQ(eventsAttr->wTypeFlags & TYPEFLAG_FDUAL, 0);
  events->ReleaseTypeAttr(eventsAttr);
  events->Release();
  coclass->Release();
  library->Release();
}

TEST_F(TypeLibTest, RegistrationWritesTheLayoutAndUnregistrationRemovesIt) {
  ITypeLib* library = nullptr;
  ASSERT_HRESULT(LoadTypeLib(kPath.c_str(), &library), S_OK);
  // No help directory is passed, which is why HELPDIR is expected below to be the folder of the
  // library file.
  ASSERT_HRESULT(RegisterTypeLibForUser(library, const_cast<OLECHAR*>(kPath.c_str()), nullptr), S_OK);
  library->Release();
  const std::u16string version = u"Software\\Classes\\TypeLib\\{5E4F2C10-7A3B-4C6D-8E9F-0A1B2C3D4E00}\\1.0";
  EXPECT_EQ(RegistryText(HKEY_CURRENT_USER, version), u"TinyServer 1.0 Type Library");
  // The subkeys are the locale, 0 for neutral, and then the platform.
  EXPECT_EQ(RegistryText(HKEY_CURRENT_USER, version + u"\\0\\win32"), kPath);
  EXPECT_EQ(RegistryText(HKEY_CURRENT_USER, version + u"\\FLAGS"), u"0");
  EXPECT_EQ(RegistryText(HKEY_CURRENT_USER, version + u"\\HELPDIR"), kPath.substr(0, kPath.find_last_of(u"\\/")));
  const std::u16string dual = u"Software\\Classes\\Interface\\{5E4F2C10-7A3B-4C6D-8E9F-0A1B2C3D4E01}";
  EXPECT_EQ(RegistryText(HKEY_CURRENT_USER, dual), u"ITiny");
  EXPECT_EQ(RegistryText(HKEY_CURRENT_USER, dual + u"\\ProxyStubClsid32"), u"{00020424-0000-0000-C000-000000000046}");
  EXPECT_EQ(RegistryText(HKEY_CURRENT_USER, dual + u"\\TypeLib", u"Version"), u"1.0");
  EXPECT_EQ(RegistryText(HKEY_CURRENT_USER, u"Software\\Classes\\Interface\\{5E4F2C10-7A3B-4C6D-8E9F-0A1B2C3D4E02}"),
            u"_ITinyEvents");
  // Registration for one user must leave the machine-wide hive untouched.
  EXPECT_FALSE(RegistryText(HKEY_LOCAL_MACHINE, u"Software\\Classes\\TypeLib\\{5E4F2C10-7A3B-4C6D-8E9F-0A1B2C3D4E00}\\1.0"));

  ITypeLib* registered = nullptr;
  ASSERT_HRESULT(LoadRegTypeLib(LIBID_TinyServerLib, 1, 0, 0, &registered), S_OK);
  registered->Release();

  ASSERT_HRESULT(UnRegisterTypeLibForUser(LIBID_TinyServerLib, 1, 0, 0, SYS_WIN32), S_OK);
  EXPECT_FALSE(RegistryText(HKEY_CURRENT_USER, version));
  EXPECT_FALSE(RegistryText(HKEY_CURRENT_USER, dual));
  HKEY gone = nullptr;
  // The key itself is opened, since a key left behind without a value of its own would not show up
  // in a value read.
  EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Classes\\TypeLib\\{5E4F2C10-7A3B-4C6D-8E9F-0A1B2C3D4E00}", 0,
                          KEY_READ, &gone),
            ERROR_SUCCESS)
      << "the LIBID key goes once empty";
  EXPECT_HRESULT(LoadRegTypeLib(LIBID_TinyServerLib, 1, 0, 0, &registered), TYPE_E_LIBNOTREGISTERED);
}

TEST_F(TypeLibTest, MissingOrForeignFilesCannotBeLoaded) {
  const std::filesystem::path foreign = std::filesystem::temp_directory_path() / "foreign.tlb";
  {
    // The inner scope closes the stream, so the bytes are on disk before the loader opens the
    // file.
    std::ofstream out(foreign);
    out << "MSFT\x02\x00";
  }
  const std::filesystem::path other = std::filesystem::temp_directory_path() / "other-format.tlb";
  {
    std::ofstream out(other);
    // Well-formed JSON with the right member but another format number, so the refusal must come
    // from the marker's value.
    out << R"({"format": "winsim-typelib 2", "library": {}})";
  }
  for (const auto& path : {std::filesystem::path("/nowhere/missing.tlb"), foreign, other}) {
    // The pointer starts as a non-null dummy so that the null check below proves the failing call
    // cleared it.
    ITypeLib* library = reinterpret_cast<ITypeLib*>(1);
    EXPECT_HRESULT(LoadTypeLib(winsim::FromHostPath(path).c_str(), &library), TYPE_E_CANTLOADLIBRARY) << path;
    EXPECT_EQ(library, nullptr);
  }
}

}  // namespace
