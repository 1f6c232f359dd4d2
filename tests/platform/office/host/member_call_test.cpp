#include "office/host/member_call.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "office/testing/host_testing.h"
#include "oleauto.h"

namespace winsim::office {
namespace {

std::u16string ErrorDescription() {
  IErrorInfo* info = nullptr;
  if (GetErrorInfo(0, &info) != S_OK || info == nullptr) return {};
  BSTR text = nullptr;
  info->GetDescription(&text);
  std::u16string out(text == nullptr ? u"" : text, SysStringLen(text));
  SysFreeString(text);
  info->Release();
  return out;
}

class MemberCallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::ClearCalls();
    testing::ClearFaults();
  }
  void TearDown() override { testing::ClearFaults(); }
};

TEST_F(MemberCallTest, RaisedErrorBecomesTheMembersResultWithErrorInfoAndIsLogged) {
  SetErrorSource(HostKind::Word);
  const HRESULT hr = Member("Word.Bookmarks.Item", {ArgumentText(u"missing_one")},
                            [] () -> HRESULT { Raise(0x800A1735, u"The requested member of the collection does not exist."); });
  EXPECT_EQ(hr, static_cast<HRESULT>(0x800A1735));
  EXPECT_EQ(ErrorDescription(), u"The requested member of the collection does not exist.");
  const auto calls = testing::Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].member, "Word.Bookmarks.Item");
  EXPECT_EQ(calls[0].arguments, std::vector<std::string>{"\"missing_one\""});
  EXPECT_EQ(calls[0].result, hr);
}

TEST_F(MemberCallTest, NthCallFaultsOnceOrFromThenOnWithoutRunningTheBody) {
  struct Case {
    bool fromThenOn;
    std::vector<HRESULT> expected;
  };
  for (const Case& c : {Case{false, {S_OK, E_ACCESSDENIED, S_OK, S_OK}}, Case{true, {S_OK, E_ACCESSDENIED, E_ACCESSDENIED, E_ACCESSDENIED}}}) {
    testing::ClearFaults();
    testing::FailCall("Word.Document.Save", 2, E_ACCESSDENIED, c.fromThenOn);
    int bodies = 0;
    std::vector<HRESULT> got;
    for (int i = 0; i < 4; ++i) got.push_back(Member("Word.Document.Save", {}, [&] { ++bodies; return S_OK; }));
    EXPECT_EQ(got, c.expected);
    EXPECT_EQ(bodies, static_cast<int>(std::count(got.begin(), got.end(), S_OK)));
  }
}

TEST_F(MemberCallTest, ArgumentsReadAsTyped) {
  VARIANT missing{};
  missing.vt = VT_ERROR;
  missing.scode = DISP_E_PARAMNOTFOUND;
  VARIANT small{};
  small.vt = VT_I2;
  small.iVal = -2;
  VARIANT_BOOL cancel = VARIANT_TRUE;
  VARIANT byref{};
  byref.vt = VT_BYREF | VT_BOOL;
  byref.pboolVal = &cancel;
  EXPECT_EQ(ArgumentText(missing), "missing");
  EXPECT_EQ(ArgumentText(small), "-2");
  EXPECT_EQ(ArgumentText(byref), "&true");
  EXPECT_EQ(ArgumentText(2.5), "2.5");
  EXPECT_EQ(ArgumentText(u"印章"), "\"印章\"");
}

TEST_F(MemberCallTest, KindFromExecutableName) {
  EXPECT_EQ(KindFromExecutable(u"C:\\Program Files\\Office\\winword.exe"), HostKind::Word);
  EXPECT_EQ(KindFromExecutable(u"/build/bin/ET.EXE"), HostKind::Et);
  EXPECT_EQ(KindFromExecutable(u"WPS.EXE"), HostKind::WpsWriter);
  EXPECT_EQ(KindFromExecutable(u"notepad.exe"), std::nullopt);
  EXPECT_TRUE(IsWordLike(HostKind::WpsWriter));
  EXPECT_FALSE(IsWordLike(HostKind::Excel));
}

}  // namespace
}  // namespace winsim::office
