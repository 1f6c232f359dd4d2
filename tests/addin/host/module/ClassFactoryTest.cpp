// The class factory and DllCanUnloadNow over a recording maker of the
// add-in object: what reaches the maker, what a failing or throwing maker
// gives the host, and when the module may go.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "com_test_support.h"
#include "host/module/ClassFactory.h"
#include "host/module/SealAddinCreation.h"
#include "host/module/SealAddinIds.h"
#include "winsim/com/object.h"

namespace {

using host::module::CLSID_SealAddin;

// A stand-in add-in object: it holds the module as the real one does.
class FakeAddin final : public winsim::com::Object<IDispatch> {
 public:
  // The lock handed to the base makes CanUnloadNow answer S_FALSE while an instance lives; without
  // it the tests could not see the object's hold on the module.
  FakeAddin() : Object(&host::module::SealAddinModuleLock()) {}
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }

 private:
  void* FindInterface(REFIID iid) override {
    // IUnknown is the base of IDispatch, so one pointer answers both. The cast comes before the
    // conversion to void*, because the caller turns that void* straight into an interface pointer.
    return iid == IID_IUnknown || iid == IID_IDispatch ? static_cast<IDispatch*>(this) : nullptr;
  }
};

// The outer pointer is kept without a reference, so it is good for comparing only while the test's
// own object lives.
struct MakerCall {
  IUnknown* outer;
  IID iid;
};
std::vector<MakerCall> g_calls;
// What CreateSealAddinInstance runs. A test may swap it in mid-course; SetUp puts MakeFake back.
std::function<HRESULT(IUnknown*, REFIID, void**)> g_maker;

// QueryInterface adds the caller's reference and Release drops the maker's own. An interface the
// object lacks therefore leaves no reference behind, and the object goes at once.
HRESULT MakeFake(IUnknown*, REFIID iid, void** out) {
  auto* made = new FakeAddin();
  const HRESULT hr = made->QueryInterface(iid, out);
  made->Release();
  return hr;
}

class ClassFactoryTest : public comtest::ComTest {
 protected:
  void SetUp() override {
    ComTest::SetUp();
    // Both globals outlive a test, so calls or a maker left by an earlier one would otherwise show
    // up here.
    g_calls.clear();
    g_maker = MakeFake;
  }

  // Each call hands the caller a reference to release. A failure is reported but does not stop the
  // test, and the pointer returned is then null.
  IClassFactory* Factory() {
    IClassFactory* factory = nullptr;
    EXPECT_HRESULT(host::module::GetClassObject(CLSID_SealAddin, IID_IClassFactory, reinterpret_cast<void**>(&factory)),
                   S_OK);
    return factory;
  }
};

}  // namespace

// Defined outside the unnamed namespace to have external linkage, so the factory's call links to
// this recording version.
HRESULT CreateSealAddinInstance(IUnknown* outer, REFIID iid, void** out) {
  // Recorded before the maker runs, so a maker that throws still leaves its call behind.
  g_calls.push_back({outer, iid});
  return g_maker(outer, iid, out);
}

namespace {

TEST_F(ClassFactoryTest, OnlySealAddinsFactoryIsHandedOutAndItIsKept) {
  struct Case {
    const char* what;
    CLSID clsid;
    IID iid;
    HRESULT expected;
  };
  // Class and interface ids are both GUIDs, so the interface's id can serve as a class the module
  // does not know.
  const Case cases[] = {
      {"the class's factory", CLSID_SealAddin, IID_IClassFactory, S_OK},
      {"the factory as IUnknown", CLSID_SealAddin, IID_IUnknown, S_OK},
      {"another interface of the factory", CLSID_SealAddin, IID_IDispatch, E_NOINTERFACE},
      {"another class", host::module::IID_ISealAddin, IID_IClassFactory, CLASS_E_CLASSNOTAVAILABLE},
  };
  for (const Case& c : cases) {
    // Starts as a non-null marker, so a failure that never touched the pointer would be caught
    // below.
    IUnknown* out = reinterpret_cast<IUnknown*>(1);
    EXPECT_HRESULT(host::module::GetClassObject(c.clsid, c.iid, reinterpret_cast<void**>(&out)), c.expected) << c.what;
    if (SUCCEEDED(c.expected)) {
      ASSERT_NE(out, nullptr) << c.what;
      out->Release();
    } else {
      EXPECT_EQ(out, nullptr) << c.what << ": a failure leaves no stale pointer";
    }
  }
  EXPECT_HRESULT(host::module::GetClassObject(CLSID_SealAddin, IID_IClassFactory, nullptr), E_POINTER);

  IClassFactory* first = Factory();
  IClassFactory* second = Factory();
  // Both references are still held here, so a second factory could not have been given the first
  // one's address by chance.
  EXPECT_EQ(first, second) << "made once and kept";
  first->Release();
  second->Release();
  EXPECT_HRESULT(host::module::CanUnloadNow(), S_OK) << "a factory alone does not hold the module";
}

// Follows the module's lock through its two holders, a live object and LockServer. Each must raise
// it and give it back, so the answer goes S_FALSE, S_OK, S_FALSE, S_OK.
TEST_F(ClassFactoryTest, TheObjectHoldsTheModuleWhileItLives) {
  IClassFactory* factory = Factory();
  IDispatch* addin = nullptr;
  ASSERT_HRESULT(factory->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(&addin)), S_OK);
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(g_calls[0].outer, nullptr);
  EXPECT_EQ(g_calls[0].iid, IID_IDispatch);
  EXPECT_HRESULT(host::module::CanUnloadNow(), S_FALSE);
  addin->Release();
  EXPECT_HRESULT(host::module::CanUnloadNow(), S_OK);

  factory->LockServer(TRUE);
  EXPECT_HRESULT(host::module::CanUnloadNow(), S_FALSE) << "a LockServer lock holds the module";
  // Must pair with the TRUE above: the lock belongs to the whole process, and a leftover count
  // would make CanUnloadNow answer S_FALSE in later tests.
  factory->LockServer(FALSE);
  EXPECT_HRESULT(host::module::CanUnloadNow(), S_OK);
  factory->Release();
}

TEST_F(ClassFactoryTest, AnAggregateGetsTheObjectOnlyAsIUnknown) {
  IClassFactory* factory = Factory();
  FakeAddin outer;  // any unknown will do as the controlling one
  // This object lives on the stack and must not be deleted by a Release that reaches zero, so it
  // gets an extra reference that is never given back.
  outer.AddRef();
  void* out = reinterpret_cast<void*>(1);
  // Under COM's aggregation rule a controlling object may ask a new inner object only for
  // IUnknown, so IDispatch is turned down by the factory itself.
  EXPECT_HRESULT(factory->CreateInstance(&outer, IID_IDispatch, &out), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(out, nullptr);
  EXPECT_TRUE(g_calls.empty()) << "refused before the maker runs";

  g_maker = [](IUnknown*, REFIID, void** made) {
    *made = nullptr;
    return CLASS_E_NOAGGREGATION;
  };
  // With IUnknown the request passes the factory's check and reaches the maker. The count of one
  // below confirms that the earlier refusal recorded nothing.
  EXPECT_HRESULT(factory->CreateInstance(&outer, IID_IUnknown, &out), CLASS_E_NOAGGREGATION);
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(g_calls[0].outer, &outer) << "the maker decides about aggregation";
  EXPECT_EQ(g_calls[0].iid, IID_IUnknown);
  factory->Release();
}

TEST_F(ClassFactoryTest, NothingTheMakerThrowsReachesTheHost) {
  struct Case {
    const char* what;
    std::function<HRESULT(IUnknown*, REFIID, void**)> maker;
    HRESULT expected;
  };
  // The throwing lambdas spell out their return type, since without a return statement it would be
  // deduced as void and not fit the HRESULT signature. bad_alloc is itself a std::exception, so
  // its own answer needs a handler ahead of the general one.
  const Case cases[] = {
      {"a standard exception", [](IUnknown*, REFIID, void**) -> HRESULT { throw std::runtime_error("settings"); },
       E_UNEXPECTED},
      {"no memory", [](IUnknown*, REFIID, void**) -> HRESULT { throw std::bad_alloc(); }, E_OUTOFMEMORY},
      {"anything else", [](IUnknown*, REFIID, void**) -> HRESULT { throw 42; }, E_UNEXPECTED},
      {"a failure that left a pointer behind",
       [](IUnknown*, REFIID, void** out) {
         *out = reinterpret_cast<void*>(8);
         return E_FAIL;
       },
       E_FAIL},
  };
  IClassFactory* factory = Factory();
  for (const Case& c : cases) {
    g_maker = c.maker;
    void* out = reinterpret_cast<void*>(1);
    EXPECT_HRESULT(factory->CreateInstance(nullptr, IID_IDispatch, &out), c.expected) << c.what;
    // Null is expected whether the maker never wrote (the marker 1) or wrote 8 and then failed.
    EXPECT_EQ(out, nullptr) << c.what;
  }
  EXPECT_HRESULT(factory->CreateInstance(nullptr, IID_IDispatch, nullptr), E_POINTER);
  factory->Release();
  // A lock taken for a creation that then failed or threw would still be counted here.
  EXPECT_HRESULT(host::module::CanUnloadNow(), S_OK);
}

}  // namespace
