// The tiny server goes the whole way Office takes an add-in: registration
// through its script and type library, activation by ProgID, calls by name,
// events, unregistration and unloading.
#include <filesystem>

#include "TinyServer.h"
#include "com_test_support.h"
#include "win32/module.h"
#include "win32/registry.h"
#include "winsim/machine.h"

namespace {

using comtest::CallMethod;
using comtest::IdOf;
using comtest::RegistryText;
using comtest::RegistryKeyExists;

// The module path is a narrow UTF-8 build constant, while LoadLibraryW takes UTF-16.
std::u16string ServerPath() { return winsim::Utf8ToUtf16(TINY_SERVER_MODULE); }

// As the setup programs do: load the server and call one of its entries.
HRESULT CallServerEntry(const char* entry) {
  // Loads and frees the server for each call, independently of COM activation. The two failure
  // codes tell a module that did not load from one that lacks the entry.
  HMODULE module = LoadLibraryW(ServerPath().c_str());
  if (module == nullptr) return CO_E_DLLNOTFOUND;
  // The cast fixes the signature: only entries that take no arguments and return an HRESULT may be
  // named.
  auto function = reinterpret_cast<HRESULT (*)()>(GetProcAddress(module, entry));
  const HRESULT hr = function != nullptr ? function() : CO_E_ERRORINDLL;
  FreeLibrary(module);
  return hr;
}

// A null name writes the key's default value. A failed ASSERT leaves only this helper, so the
// calling test goes on.
void WriteText(HKEY root, const std::u16string& key, const char16_t* name, const std::u16string& value) {
  HKEY made = nullptr;
  ASSERT_EQ(RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &made, nullptr), ERROR_SUCCESS);
  // The size is in bytes with the terminator: other.dll has 9 characters, giving (9 + 1) * 2 = 20.
  RegSetValueExW(made, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 static_cast<DWORD>((value.size() + 1) * 2));
  RegCloseKey(made);
}

class TinyServerTest : public comtest::ComTest {};

// One long test, because each stage needs what the one before left: activation needs the registry
// entries, the calls need the object, and unloading needs it gone.
TEST_F(TinyServerTest, GoesThroughRegistrationActivationDispatchEventsUnregistrationAndUnloading) {
  // A neighbour's keys, which unregistering must leave alone.
  WriteText(HKEY_CURRENT_USER, u"Software\\Kingsoft\\Office\\WPS\\AddinsWL", u"Other.Addin", u"");
  WriteText(HKEY_CLASSES_ROOT, u"CLSID\\{11111111-2222-3333-4444-555555555555}\\InprocServer32", nullptr, u"other.dll");

  ASSERT_HRESULT(CallServerEntry("DllRegisterServer"), S_OK);
  EXPECT_EQ(RegistryText(HKEY_CLASSES_ROOT, u"TinyServer.Tiny\\CurVer"), u"TinyServer.Tiny.1");
  // The expected path is the module's host path in its Windows form, the same form the server gets
  // when it asks for its own file name.
  EXPECT_EQ(RegistryText(HKEY_CLASSES_ROOT, u"CLSID\\{5E4F2C10-7A3B-4C6D-8E9F-0A1B2C3D4E03}\\InprocServer32"),
            winsim::FromHostPath(TINY_SERVER_MODULE));
  EXPECT_EQ(RegistryText(HKEY_CLASSES_ROOT, u"CLSID\\{5E4F2C10-7A3B-4C6D-8E9F-0A1B2C3D4E03}\\InprocServer32", u"ThreadingModel"),
            u"Apartment");
  EXPECT_EQ(RegistryText(HKEY_CURRENT_USER, u"Software\\Microsoft\\Office\\Word\\Addins\\TinyServer.Tiny", u"FriendlyName"),
            u"Tiny 'test' add-in");
  // RegisterTypeLib writes the TypeLib and Interface keys, so these two checks cover the second
  // half of DllRegisterServer.
  EXPECT_EQ(RegistryText(HKEY_CLASSES_ROOT, u"TypeLib\\{5E4F2C10-7A3B-4C6D-8E9F-0A1B2C3D4E00}\\1.0"), u"TinyServer 1.0 Type Library");
  EXPECT_EQ(RegistryText(HKEY_CLASSES_ROOT, u"Interface\\{5E4F2C10-7A3B-4C6D-8E9F-0A1B2C3D4E01}\\TypeLib"),
            u"{5E4F2C10-7A3B-4C6D-8E9F-0A1B2C3D4E00}");

  // Activation by the version-independent ProgID, one step through CurVer.
  CLSID clsid{};
  ASSERT_HRESULT(CLSIDFromProgID(u"TinyServer.Tiny", &clsid), S_OK);
  EXPECT_EQ(clsid, CLSID_Tiny);
  IDispatch* tiny = nullptr;
  ASSERT_HRESULT(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, reinterpret_cast<void**>(&tiny)), S_OK);
  // Nothing in the test holds the module at this point, as CallServerEntry freed its own load.
  // CoCreateInstance must have loaded it through the registered path.
  EXPECT_TRUE(winsim::com::testing::IsServerLoaded(TINY_SERVER_MODULE));
  UINT infos = 0;
  tiny->GetTypeInfoCount(&infos);
  EXPECT_EQ(infos, 1u) << "the server found its type library through the registry";

  // Names in any case; an omitted optional argument, absent or VT_ERROR.
  const DISPID add = IdOf(tiny, u"aDD");
  // ASSERT, since the calls that follow would be meaningless with a wrong id; 1 is the id the
  // server's table gives Add.
  ASSERT_EQ(add, 1);
  VARIANT sum;
  VariantInit(&sum);
  ASSERT_HRESULT(CallMethod(tiny, add, {comtest::Long(40)}, &sum), S_OK);
  EXPECT_EQ(sum.vt, VT_I4);
  EXPECT_EQ(sum.lVal, 40);
  // Missing() passes the omitted argument explicitly, where the call before simply left it out.
  // Both must give 40 + 0 = 40.
  ASSERT_HRESULT(CallMethod(tiny, add, {comtest::Long(40), comtest::Missing()}, &sum), S_OK);
  EXPECT_EQ(sum.lVal, 40);
  // Text with spaces around the digit shows that b is converted and not just accepted as a number:
  // 40 + 2 = 42.
  VARIANT two = comtest::Text(u" 2 ");
  ASSERT_HRESULT(CallMethod(tiny, add, {comtest::Long(40), two}, &sum), S_OK);
  EXPECT_EQ(sum.lVal, 42);
  VariantClear(&two);

  // A property put by the named argument, read back by get.
  const DISPID caption = IdOf(tiny, u"CAPTION");
  VARIANT text = comtest::Text(u"seal");
  ASSERT_HRESULT(comtest::PutProperty(tiny, caption, text), S_OK);
  // The server copied the characters into its own string, so the text can be freed before the
  // caption is read back.
  VariantClear(&text);
  VARIANT got;
  VariantInit(&got);
  // Late-bound callers often pass both flags because they cannot tell a method without arguments
  // from a property. The server must still reach the getter.
  ASSERT_HRESULT(CallMethod(tiny, caption, {}, &got, nullptr, nullptr, DISPATCH_METHOD | DISPATCH_PROPERTYGET), S_OK);
  EXPECT_EQ(comtest::TextOf(got.bstrVal), u"seal");
  VariantClear(&got);

  // Events: two sinks, the cancel flag passes from one to the next and
  // back to the caller through VT_BYREF|VT_BOOL.
  IConnectionPointContainer* container = nullptr;
  ASSERT_HRESULT(tiny->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)), S_OK);
  IConnectionPoint* point = nullptr;
  ASSERT_HRESULT(container->FindConnectionPoint(DIID__ITinyEvents, &point), S_OK);
  // The sinks' handlers capture this list and tiny by reference, so both must outlive every event
  // that is fired.
  std::vector<std::string> seen;
  auto* first = new comtest::Sink(DIID__ITinyEvents);
  auto* second = new comtest::Sink(DIID__ITinyEvents);
  first->Members().Method(u"BeforeClose", 1, {winsim::com::In(u"source", VT_DISPATCH), winsim::com::In(u"cancel", VT_BYREF | VT_BOOL)},
                          [&](winsim::com::Arguments& args, VARIANT&) {
                            // Records the flag before changing it, so the log shows what arrived
                            // and not what this sink left behind.
                            seen.push_back(*args[1].pboolVal ? "first saw cancel" : "first saw go");
                            *args[1].pboolVal = VARIANT_TRUE;
                            return S_OK;
                          });
  second->Members().Method(u"BeforeClose", 1, {winsim::com::In(u"source", VT_DISPATCH), winsim::com::In(u"cancel", VT_BYREF | VT_BOOL)},
                           [&](winsim::com::Arguments& args, VARIANT&) {
                             seen.push_back(*args[1].pboolVal ? "second saw cancel" : "second saw go");
                             // The source must be the very pointer the client holds, so a sink can
                             // compare it with its own.
                             EXPECT_EQ(args.Dispatch(0), tiny);
                             return S_OK;
                           });
  DWORD firstCookie = 0, secondCookie = 0;
  // Sinks are called in the order they were advised, which the expected log relies on.
  ASSERT_HRESULT(point->Advise(first, &firstCookie), S_OK);
  ASSERT_HRESULT(point->Advise(second, &secondCookie), S_OK);
  EXPECT_EQ(firstCookie, 1u);
  EXPECT_EQ(secondCookie, 2u);
  VARIANT_BOOL cancel = VARIANT_FALSE;
  VARIANT cancelArg;
  VariantInit(&cancelArg);
  // The VARIANT only points at the local flag, so there is nothing in it to clear afterwards.
  cancelArg.vt = VT_BYREF | VT_BOOL;
  cancelArg.pboolVal = &cancel;
  ASSERT_HRESULT(CallMethod(tiny, IdOf(tiny, u"close"), {cancelArg}, nullptr), S_OK);
  // The flag starts false, so the first sink logs go and sets it. The second then logs cancel, and
  // the caller finds VARIANT_TRUE in its own variable.
  EXPECT_EQ(seen, (std::vector<std::string>{"first saw go", "second saw cancel"}));
  EXPECT_EQ(cancel, VARIANT_TRUE);
  // Unadvise ends the server's hold on each sink. The Release calls below then drop the references
  // held by the test itself.
  EXPECT_HRESULT(point->Unadvise(firstCookie), S_OK);
  EXPECT_HRESULT(point->Unadvise(secondCookie), S_OK);
  point->Release();
  container->Release();
  first->Release();
  second->Release();

  // A failing member: DISP_E_EXCEPTION carrying its HRESULT and description.
  EXCEPINFO excepInfo{};
  // Invoke answers with the general DISP_E_EXCEPTION, and the member's own code travels in scode.
  // The strings in the structure belong to the caller, hence the two frees.
  EXPECT_HRESULT(CallMethod(tiny, IdOf(tiny, u"Fail"), {}, nullptr, &excepInfo), DISP_E_EXCEPTION);
  EXPECT_EQ(excepInfo.scode, kTinyFailure);
  EXPECT_EQ(comtest::TextOf(excepInfo.bstrDescription), u"the tiny server always fails here");
  SysFreeString(excepInfo.bstrSource);
  SysFreeString(excepInfo.bstrDescription);

  // While the object lives the server stays; once it is gone it unloads.
  CoFreeUnusedLibraries();
  EXPECT_TRUE(winsim::com::testing::IsServerLoaded(TINY_SERVER_MODULE));
  // This is the last reference: the container, the point and the sinks were released earlier, and
  // a leak in any of the server's objects would show as a module that stays loaded.
  tiny->Release();
  CoFreeUnusedLibraries();
  EXPECT_FALSE(winsim::com::testing::IsServerLoaded(TINY_SERVER_MODULE));

  // The module was just unloaded, so this loads it afresh and unregistering cannot depend on state
  // left from registration.
  ASSERT_HRESULT(CallServerEntry("DllUnregisterServer"), S_OK);
  EXPECT_FALSE(RegistryKeyExists(HKEY_CLASSES_ROOT, u"TinyServer.Tiny"));
  EXPECT_FALSE(RegistryKeyExists(HKEY_CLASSES_ROOT, u"TinyServer.Tiny.1"));
  EXPECT_FALSE(RegistryKeyExists(HKEY_CLASSES_ROOT, u"CLSID\\{5E4F2C10-7A3B-4C6D-8E9F-0A1B2C3D4E03}"));
  EXPECT_FALSE(RegistryKeyExists(HKEY_CLASSES_ROOT, u"TypeLib\\{5E4F2C10-7A3B-4C6D-8E9F-0A1B2C3D4E00}"));
  EXPECT_FALSE(RegistryKeyExists(HKEY_CLASSES_ROOT, u"Interface\\{5E4F2C10-7A3B-4C6D-8E9F-0A1B2C3D4E01}"));
  EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, u"Software\\Microsoft\\Office\\Word\\Addins\\TinyServer.Tiny"));
  // The same key is checked twice: the neighbour's empty value must still exist, while the
  // server's own value must be absent.
  EXPECT_EQ(RegistryText(HKEY_CURRENT_USER, u"Software\\Kingsoft\\Office\\WPS\\AddinsWL", u"Other.Addin"), u"");
  EXPECT_FALSE(RegistryText(HKEY_CURRENT_USER, u"Software\\Kingsoft\\Office\\WPS\\AddinsWL", u"TinyServer.Tiny"));
  EXPECT_EQ(RegistryText(HKEY_CLASSES_ROOT, u"CLSID\\{11111111-2222-3333-4444-555555555555}\\InprocServer32"), u"other.dll");

  CLSID gone{};
  // With the ProgID key gone the name no longer resolves, so activation by name fails at its first
  // step.
  EXPECT_HRESULT(CLSIDFromProgID(u"TinyServer.Tiny", &gone), CO_E_CLASSSTRING);
}

TEST_F(TinyServerTest, FactoryRefusesAnOuterUnknownAndLockServerKeepsTheServerLoaded) {
  ASSERT_HRESULT(CallServerEntry("DllRegisterServer"), S_OK);
  IClassFactory* factory = nullptr;
  // Asks for the factory itself, so no Tiny object exists in this test and cannot be what keeps
  // the module loaded.
  ASSERT_HRESULT(CoGetClassObject(CLSID_Tiny, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                                  reinterpret_cast<void**>(&factory)),
                 S_OK);
  auto* outer = new comtest::Sink(IID_IDispatch);
  IUnknown* made = nullptr;
  // COM allows aggregation only when IUnknown is requested. Asking for exactly that makes the
  // refusal about the outer object and not about the interface.
  EXPECT_HRESULT(factory->CreateInstance(outer, IID_IUnknown, reinterpret_cast<void**>(&made)), CLASS_E_NOAGGREGATION);
  outer->Release();
  // The lock is taken before the factory is released. After that no object or factory is held, so
  // LockServer alone keeps the module loaded.
  factory->LockServer(TRUE);
  factory->Release();
  CoFreeUnusedLibraries();
  EXPECT_TRUE(winsim::com::testing::IsServerLoaded(TINY_SERVER_MODULE));
  // The first factory pointer is gone, so a new one is fetched to undo the lock. This works
  // because the count belongs to the whole server and not to one factory.
  ASSERT_HRESULT(CoGetClassObject(CLSID_Tiny, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                                  reinterpret_cast<void**>(&factory)),
                 S_OK);
  factory->LockServer(FALSE);
  factory->Release();
  CoFreeUnusedLibraries();
  EXPECT_FALSE(winsim::com::testing::IsServerLoaded(TINY_SERVER_MODULE));
  // Removes the registration made at the start, and shows that the entry still works after an
  // unload.
  EXPECT_HRESULT(CallServerEntry("DllUnregisterServer"), S_OK);
}

}  // namespace
