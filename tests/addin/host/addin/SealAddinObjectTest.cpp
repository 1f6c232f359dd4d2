// The add-in object's COM faces: what QueryInterface answers, error info,
// the event point that never fires, creation through the module's seam, and
// ISealAddin by name against the module's member list.
#include <gtest/gtest.h>

#include <string>

#include "AddinFixture.h"
#include "host/module/SealAddinIds.h"
#include "host/module/SealAddinMethods.h"

namespace {

using addin_testing::AddinTest;
using addin_testing::HostKind;
using addin_testing::Ptr;
using host::module::DIID__ISealAddinEvents;
using host::module::IID_ISealAddin;
using host::module::kSealAddinMethods;

// Word runs before each test body, so Addin() is there to be asked from the first line. No
// Connect() is made here, so the tests below work on an add-in that has not been told of a
// connection.
class SealAddinObjectTest : public AddinTest {
 protected:
  void SetUp() override {
    AddinTest::SetUp();
    StartHost(HostKind::Word);
  }
  // Gives its reference back before returning, so the pointer is borrowed. It stays good because
  // the fixture's add-in outlives the test body, and callers use it to compare addresses or test
  // for null. Null means QueryInterface refused the interface.
  IUnknown* Face(REFIID iid) {
    void* face = nullptr;
    if (FAILED(Addin().QueryInterface(iid, &face))) return nullptr;
    static_cast<IUnknown*>(face)->Release();
    return static_cast<IUnknown*>(face);
  }
  // Calls a member as a script would: the name becomes a dispid, then Invoke runs it. A name that
  // cannot be resolved returns its error before Invoke, and result stays untouched.
  HRESULT InvokeByName(const std::u16string& name, std::vector<VARIANT> args, VARIANT* result) {
    // GetIDsOfNames takes writable strings, so the const name is copied first.
    std::u16string copy = name;
    LPOLESTR names[] = {copy.data()};
    DISPID id = DISPID_UNKNOWN;
    HRESULT hr = Addin().GetIDsOfNames(IID_NULL, names, 1, 0, &id);
    if (FAILED(hr)) return hr;
    // DISPPARAMS holds arguments last first: a call with {a, b} is handed over as {b, a}.
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    return Addin().Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, result, nullptr, nullptr);
  }
};

TEST_F(SealAddinObjectTest, AnswersItsSevenFacesAndNothingElse) {
  IUnknown* dispatchFace = Face(IID_ISealAddin);
  ASSERT_NE(nullptr, dispatchFace);
  // IDispatch, IUnknown and the outgoing interface share the dual face.
  EXPECT_EQ(dispatchFace, Face(IID_IDispatch));
  EXPECT_EQ(dispatchFace, Face(IID_IUnknown));
  EXPECT_EQ(dispatchFace, Face(DIID__ISealAddinEvents));
  // These four come from other base interfaces, so they are checked for being answered and not for
  // sharing the dual face's address.
  for (const IID* iid : {&IID_ISupportErrorInfo, &IID__IDTExtensibility2, &IID_IConnectionPointContainer,
                         &IID_IRibbonExtensibility})
    EXPECT_NE(nullptr, Face(*iid));
  EXPECT_EQ(nullptr, Face(IID_IClassFactory));
  EXPECT_EQ(nullptr, Face(IID_IRibbonControl));
}

TEST_F(SealAddinObjectTest, ErrorInfoOnlyForISealAddin) {
  // S_FALSE counts as success for SUCCEEDED, so the exact codes are compared.
  EXPECT_EQ(S_OK, Addin().InterfaceSupportsErrorInfo(IID_ISealAddin));
  EXPECT_EQ(S_FALSE, Addin().InterfaceSupportsErrorInfo(IID__IDTExtensibility2));
  EXPECT_EQ(S_FALSE, Addin().InterfaceSupportsErrorInfo(IID_IDispatch));
}

TEST_F(SealAddinObjectTest, OffersTheEventPointOnly) {
  Ptr<IConnectionPoint> point;
  EXPECT_EQ(S_OK, Addin().FindConnectionPoint(DIID__ISealAddinEvents, point.Out()));
  ASSERT_TRUE(point);
  IID iid{};
  EXPECT_EQ(S_OK, point->GetConnectionInterface(&iid));
  EXPECT_EQ(DIID__ISealAddinEvents, iid);
  Ptr<IConnectionPoint> none;
  // ISealAddin is the interface callers call into, not one the add-in calls out on, so it has no
  // connection point.
  EXPECT_EQ(CONNECT_E_NOCONNECTION, Addin().FindConnectionPoint(IID_ISealAddin, none.Out()));
}

TEST_F(SealAddinObjectTest, CreationHoldsTheModuleLockAndRefusesAnAggregate) {
  auto& lock = host::module::SealAddinModuleLock();
  // The count is read first and compared relatively, because other living objects may hold the
  // lock too.
  const long before = lock.Count();
  IUnknown* made = nullptr;
  // Storing another interface in an IUnknown pointer works because each COM interface starts with
  // IUnknown's three methods, and Release is all that is used.
  ASSERT_EQ(S_OK, CreateSealAddinInstance(nullptr, IID__IDTExtensibility2, reinterpret_cast<void**>(&made)));
  EXPECT_EQ(before + 1, lock.Count());
  made->Release();
  EXPECT_EQ(before, lock.Count());

  // Starts as a non-null value, so finding null after the refusal proves that the call cleared it.
  void* aggregated = reinterpret_cast<void*>(1);
  EXPECT_EQ(CLASS_E_NOAGGREGATION, CreateSealAddinInstance(made, IID_IUnknown, &aggregated));
  EXPECT_EQ(nullptr, aggregated);
  // The refused interface must leave no half-made object behind, which the unchanged lock count
  // below shows.
  EXPECT_EQ(E_NOINTERFACE, CreateSealAddinInstance(nullptr, IID_IClassFactory, &aggregated));
  EXPECT_EQ(before, lock.Count());
}

TEST_F(SealAddinObjectTest, EveryMemberHasItsDispidByNameInAnyCase) {
  for (const auto& method : kSealAddinMethods) {
    // Tries the listed spelling and an upper-case one, for example LockDoc and LOCKDOC. Both have
    // to give the dispid in the module's list.
    for (std::u16string name : {std::u16string(method.name), [&] {
           std::u16string upper(method.name);
           for (char16_t& c : upper)
             if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
           return upper;
         }()}) {
      LPOLESTR names[] = {name.data()};
      DISPID id = DISPID_UNKNOWN;
      EXPECT_EQ(S_OK, Addin().GetIDsOfNames(IID_NULL, names, 1, 0, &id)) << std::string(name.begin(), name.end());
      EXPECT_EQ(method.dispid, id);
    }
  }
  // OnConnection belongs to IDTExtensibility2. It must not leak into the names of ISealAddin,
  // though the same object implements both.
  std::u16string unknown = u"OnConnection";
  LPOLESTR names[] = {unknown.data()};
  DISPID id = 0;
  EXPECT_EQ(DISP_E_UNKNOWNNAME, Addin().GetIDsOfNames(IID_NULL, names, 1, 0, &id));
}

TEST_F(SealAddinObjectTest, ScriptMembersAnswerWithoutEffect) {
  struct Case {
    std::u16string name;
    VARTYPE resultType;
  };
  // Even a member without effect has to set the type of its result, since a script reads the
  // VARIANT by its vt.
  for (const Case& c : {Case{u"LockDoc", VT_BOOL}, Case{u"UnLockDoc", VT_BOOL}, Case{u"GetKeySn", VT_BSTR},
                        Case{u"GetCertSn", VT_BSTR}, Case{u"SealCount", VT_I4}, Case{u"SealEff", VT_I4},
                        Case{u"SealInvalid", VT_I4}}) {
    VARIANT result;
    VariantInit(&result);
    EXPECT_EQ(S_OK, InvokeByName(c.name, {}, &result)) << std::string(c.name.begin(), c.name.end());
    EXPECT_EQ(c.resultType, result.vt);
    // Frees the string of the two VT_BSTR cases; for the number and flag types it just resets the
    // VARIANT.
    VariantClear(&result);
  }
  VARIANT index;
  VariantInit(&index);
  index.vt = VT_I4;
  index.lVal = 3;
  VARIANT result;
  VariantInit(&result);
  EXPECT_EQ(S_OK, InvokeByName(u"SealInfo", {index}, &result));
  VariantClear(&result);
  // Through the vtable the caller's values stay as they were.
  VARIANT_BOOL flag = 7;
  // Neither start value is one the member would plausibly write: 7 is not VARIANT_TRUE (-1) or
  // VARIANT_FALSE (0). A write through the pointer would therefore show.
  LONG count = 42;
  EXPECT_EQ(S_OK, Addin().LockDoc(&flag));
  EXPECT_EQ(S_OK, Addin().SealCount(&count));
  EXPECT_EQ(7, flag);
  EXPECT_EQ(42, count);
}

}  // namespace
