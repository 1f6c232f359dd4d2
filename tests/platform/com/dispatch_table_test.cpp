// The dispatch-table helper's IDispatch rules, on a small object.
#include "com_test_support.h"

namespace {

using comtest::CallMethod;
using winsim::com::Arguments;
using winsim::com::In;
using winsim::com::Optional;

class Probe final : public winsim::com::DispatchObject<IDispatch> {
 public:
  // Fills the table with one member for each rule under test: optional parameters, a property that
  // is read and written, an error reported by the member, and an exception. The property handlers
  // capture this, which is possible because the table belongs to the same object.
  Probe() : DispatchObject(u"Test.Probe") {
    Table()
        .Method(u"Join", 1, {In(u"first", VT_BSTR), Optional(u"second", VT_BSTR), Optional(u"separator", VT_BSTR)},
                [](Arguments& args, VARIANT& result) {
                  // args is indexed by declared position, whatever order the caller sent. The
                  // first parameter is required, so it is read without asking whether it is
                  // missing.
                  std::u16string text = comtest::TextOf(args[0].bstrVal);
                  // Without the second text the separator is not used: "a" with a missing second
                  // and "-" gives "a", while "a" and "b" give "a,b".
                  if (!args.IsMissing(1))
                    text += (args.IsMissing(2) ? u"," : comtest::TextOf(args[2].bstrVal)) + comtest::TextOf(args[1].bstrVal);
                  winsim::com::SetResult(result, std::u16string_view(text));
                  return S_OK;
                })
        .Get(u"Value", DISPID_VALUE,
             [this](Arguments&, VARIANT& result) {
               winsim::com::SetResult(result, value_);
               return S_OK;
             })
        .Put(u"Value", DISPID_VALUE, In(u"value", VT_I4),
             [this](Arguments& args, VARIANT&) {
               // The parameter is declared as VT_I4, so lVal can be read directly; a text that is
               // no number is refused with a type mismatch.
               value_ = args[0].lVal;
               return S_OK;
             })
        .Method(u"Refuse", 3, {},
                [](Arguments&, VARIANT&) {
                  // Sets the thread's error info and answers the given HRESULT, which the table
                  // turns into an EXCEPINFO when the caller supplies one.
                  return winsim::com::ReportError(E_ACCESSDENIED, u"Test.Probe", u"refused on purpose");
                })
        .Method(u"Throw", 4, {}, [](Arguments&, VARIANT&) -> HRESULT { throw std::runtime_error("thrown inside"); });
  }

 private:
  void* FindInterface(REFIID riid) override {
    return (riid == IID_IUnknown || riid == IID_IDispatch) ? static_cast<IDispatch*>(this) : nullptr;
  }
  LONG value_ = 7;
};

class DispatchTableTest : public comtest::ComTest {
 protected:
  void SetUp() override {
    // Must come before the probe is made, or the baseline would already include it.
    comtest::ComTest::SetUp();
    probe_ = new Probe();
  }
  void TearDown() override {
    probe_->Release();
    comtest::ComTest::TearDown();
  }
  IDispatch* probe_ = nullptr;
};

TEST_F(DispatchTableTest, NamesIgnoreCaseAndMapParameterNamesToPositions) {
  // The first name is the member and the rest are its parameters, in whatever order the caller
  // likes. Positions count from 0 in the declaration, so SEPARATOR, the third parameter, is 2 and
  // first is 0.
  LPOLESTR names[] = {const_cast<LPOLESTR>(u"jOIN"), const_cast<LPOLESTR>(u"SEPARATOR"), const_cast<LPOLESTR>(u"first")};
  DISPID ids[3] = {};
  ASSERT_HRESULT(probe_->GetIDsOfNames(IID_NULL, names, 3, 2052, ids), S_OK);
  EXPECT_EQ(ids[0], 1);
  EXPECT_EQ(ids[1], 2);
  EXPECT_EQ(ids[2], 0);
  LPOLESTR unknown[] = {const_cast<LPOLESTR>(u"Joint")};
  EXPECT_HRESULT(probe_->GetIDsOfNames(IID_NULL, unknown, 1, 0, ids), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(ids[0], DISPID_UNKNOWN);
  // The member is found and keeps its id 1. Only the unknown parameter becomes DISPID_UNKNOWN, yet
  // the call as a whole fails.
  LPOLESTR badParameter[] = {const_cast<LPOLESTR>(u"Join"), const_cast<LPOLESTR>(u"third")};
  EXPECT_HRESULT(probe_->GetIDsOfNames(IID_NULL, badParameter, 2, 0, ids), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(ids[0], 1);
  EXPECT_EQ(ids[1], DISPID_UNKNOWN);
  // Starts at 9, so the 0 below must have been written by the call.
  UINT count = 9;
  probe_->GetTypeInfoCount(&count);
  EXPECT_EQ(count, 0u) << "an object without a type library";
}

TEST_F(DispatchTableTest, ArgumentsArriveReversedAndOmittedOptionalsAreParamNotFound) {
  struct {
    const char* rule;
    std::vector<std::u16string> args;  // left to right; "missing" stands for VT_ERROR
    HRESULT hr;
    std::u16string text;
  } cases[] = {
      {"one argument", {u"a"}, S_OK, u"a"},
      {"two", {u"a", u"b"}, S_OK, u"a,b"},
      {"three in order", {u"a", u"b", u"-"}, S_OK, u"a-b"},
      {"middle omitted as VT_ERROR", {u"a", u"missing", u"-"}, S_OK, u"a"},
      {"required one missing", {u"missing"}, DISP_E_PARAMNOTOPTIONAL, u""},
      {"none at all", {}, DISP_E_PARAMNOTOPTIONAL, u""},
      {"too many", {u"a", u"b", u"c", u"d"}, DISP_E_BADPARAMCOUNT, u""},
  };
  for (const auto& c : cases) {
    std::vector<VARIANT> args;
    // The variants made here are owned by this loop; CallMethod passes shallow copies, so they are
    // cleared once, after the call.
    for (const auto& text : c.args) args.push_back(text == u"missing" ? comtest::Missing() : comtest::Text(text));
    VARIANT result;
    VariantInit(&result);
    EXPECT_HRESULT(CallMethod(probe_, 1, args, &result), c.hr) << c.rule;
    // Only a successful call leaves a string in the result; after a failure bstrVal must not be
    // read.
    if (c.hr == S_OK) {
      EXPECT_EQ(comtest::TextOf(result.bstrVal), c.text) << c.rule;
    }
    VariantClear(&result);
    for (auto& v : args) VariantClear(&v);
  }
}

TEST_F(DispatchTableTest, NamedArgumentsAndCoercionFailuresNameTheArgument) {
  // Join(first:="x", separator:="+", second:="y") given by name.
  VARIANT args[3] = {comtest::Text(u"y"), comtest::Text(u"+"), comtest::Text(u"x")};
  // Each entry names the argument in the same slot: "y" goes to position 1, "+" to 2 and "x" to 0.
  // The handler then joins them as x, +, y.
  DISPID named[3] = {1, 2, 0};
  DISPPARAMS params{args, named, 3, 3};
  VARIANT result;
  VariantInit(&result);
  ASSERT_HRESULT(probe_->Invoke(1, IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr), S_OK);
  EXPECT_EQ(comtest::TextOf(result.bstrVal), u"x+y");
  VariantClear(&result);
  for (auto& v : args) VariantClear(&v);

  // Value is VT_I4: a text that is no number fails naming its rgvarg slot.
  VARIANT notNumber = comtest::Text(u"seven");
  DISPID put = DISPID_PROPERTYPUT;
  DISPPARAMS putParams{&notNumber, &put, 1, 1};
  // Starts at 99, so slot 0, the only argument, has to be reported by the call itself.
  UINT argErr = 99;
  EXPECT_HRESULT(probe_->Invoke(DISPID_VALUE, IID_NULL, 0, DISPATCH_PROPERTYPUT, &putParams, nullptr, nullptr, &argErr),
                 DISP_E_TYPEMISMATCH);
  EXPECT_EQ(argErr, 0u);
  VariantClear(&notNumber);
  // A put without its named argument is refused; a get by the default member works.
  VARIANT eight = comtest::Long(8);
  // The same value with a named count of 0, so nothing marks it as the one to put.
  DISPPARAMS unnamed{&eight, nullptr, 1, 0};
  EXPECT_HRESULT(probe_->Invoke(DISPID_VALUE, IID_NULL, 0, DISPATCH_PROPERTYPUT, &unnamed, nullptr, nullptr, nullptr),
                 DISP_E_PARAMNOTOPTIONAL);
  ASSERT_HRESULT(comtest::PutProperty(probe_, DISPID_VALUE, eight), S_OK);
  // Callers that cannot tell a method from a property set both flags, and the getter is found
  // through the second. The method flag alone, below, does not reach it.
  ASSERT_HRESULT(CallMethod(probe_, DISPID_VALUE, {}, &result, nullptr, nullptr, DISPATCH_METHOD | DISPATCH_PROPERTYGET), S_OK);
  EXPECT_EQ(result.lVal, 8);
  EXPECT_HRESULT(CallMethod(probe_, DISPID_VALUE, {}, &result, nullptr, nullptr, DISPATCH_METHOD), DISP_E_MEMBERNOTFOUND)
      << "a property is not a method";
  // No member has the id 77, which gives the same answer as a member of the wrong kind.
  EXPECT_HRESULT(CallMethod(probe_, 77, {}, &result), DISP_E_MEMBERNOTFOUND);
}

TEST_F(DispatchTableTest, FailingMembersRaiseExceptionsWithTheirHresultAndDescription) {
  EXCEPINFO info{};
  // With an EXCEPINFO the call answers DISP_E_EXCEPTION, and the member's own code moves into
  // scode.
  EXPECT_HRESULT(CallMethod(probe_, 3, {}, nullptr, &info), DISP_E_EXCEPTION);
  EXPECT_EQ(info.scode, E_ACCESSDENIED);
  EXPECT_EQ(comtest::TextOf(info.bstrSource), u"Test.Probe");
  EXPECT_EQ(comtest::TextOf(info.bstrDescription), u"refused on purpose");
  // The strings in a filled EXCEPINFO belong to the caller, so they are freed here or the fixture
  // would count them as leaked.
  SysFreeString(info.bstrSource);
  SysFreeString(info.bstrDescription);

  // Without EXCEPINFO the member's own HRESULT, its error info left set.
  EXPECT_HRESULT(CallMethod(probe_, 3, {}, nullptr, nullptr), E_ACCESSDENIED);
  // GetErrorInfo takes the object off the thread and passes its reference to the caller, who must
  // release it.
  IErrorInfo* left = nullptr;
  ASSERT_HRESULT(GetErrorInfo(0, &left), S_OK);
  left->Release();

  // Whatever a member throws stops at the table's guard.
  info = EXCEPINFO{};
  // The std::runtime_error does not cross the COM call: its text becomes the description and its
  // code is E_FAIL.
  EXPECT_HRESULT(CallMethod(probe_, 4, {}, nullptr, &info), DISP_E_EXCEPTION);
  EXPECT_EQ(info.scode, E_FAIL);
  EXPECT_EQ(comtest::TextOf(info.bstrDescription), u"thrown inside");
  SysFreeString(info.bstrSource);
  SysFreeString(info.bstrDescription);
}

}  // namespace
