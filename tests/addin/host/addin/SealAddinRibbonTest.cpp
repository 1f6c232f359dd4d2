// The ribbon's side: the XML per host family, the buttons' visibility and
// their pictures from the Resources folder beside the registered module.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include <common/bitmap/BitmapPixels.h>

#include "AddinFixture.h"
#include "atlimage/CImage.h"
#include "foundation/text/StringUtility.h"
#include "olectl.h"
#include "winsim/com/dispatch_table.h"

namespace {

using addin_testing::AddinTest;
using addin_testing::HostKind;
using addin_testing::Ptr;

// A ribbon control as the host hands it to a callback.
class FakeRibbonControl final : public winsim::com::Object<IRibbonControl> {
 public:
  // The id is free text, so a test can present a control that the add-in's own XML never names.
  explicit FakeRibbonControl(std::u16string id) : id_(std::move(id)) {}
  // The caller owns the returned string and frees it with SysFreeString.
  HRESULT STDMETHODCALLTYPE get_Id(BSTR* id) override {
    *id = SysAllocStringLen(id_.data(), static_cast<UINT>(id_.size()));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Context(IDispatch** context) override {
    *context = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Tag(BSTR* tag) override {
    *tag = SysAllocString(u"");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  // The late-bound half is stubbed out, so a callback can learn the id through get_Id and not
  // through Invoke.
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }

 private:
  // IRibbonControl derives from IDispatch and so from IUnknown, which lets one pointer answer all
  // three. Null stands for an interface that is not supported.
  void* FindInterface(REFIID riid) override {
    return riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IRibbonControl ? static_cast<IRibbonControl*>(this)
                                                                                        : nullptr;
  }
  std::u16string id_;
};

// A dispatch object that is no ribbon control.
class PlainObject final : public winsim::com::DispatchObject<IDispatch> {
 public:
  PlainObject() : DispatchObject(u"Plain") {}

 private:
  // Leaves out IRibbonControl on purpose: getVisible is given this object to see what it does when
  // the control interface cannot be had.
  void* FindInterface(REFIID riid) override {
    return riid == IID_IUnknown || riid == IID_IDispatch ? static_cast<IDispatch*>(this) : nullptr;
  }
};

std::string Utf8(const std::u16string& text) { return GetStringUtility().WideToMultiByte(CP_UTF8, text); }

class SealAddinRibbonTest : public AddinTest {
 protected:
  // Starts the host, connects the add-in and then asks for the XML, in the order a host does. A
  // test that calls it more than once has to reset addin_ and host_ between the calls.
  std::string CustomUi(HostKind kind) {
    StartHost(kind);
    EXPECT_EQ(S_OK, Connect());
    BSTR xml = nullptr;
    EXPECT_EQ(S_OK, Addin().GetCustomUI(nullptr, &xml));
    // The length comes from the BSTR itself, and the text is copied before the string is freed.
    const std::string text = Utf8(std::u16string(xml, SysStringLen(xml)));
    SysFreeString(xml);
    return text;
  }
  // The picture's bitmap size, or nothing for an empty picture.
  std::optional<std::pair<int, int>> ImageSize(const std::u16string& id, HRESULT expected = S_OK) {
    BSTR name = SysAllocStringLen(id.data(), static_cast<UINT>(id.size()));
    IPictureDisp* picture = nullptr;
    // The result code is checked apart from the picture, because an unknown id or a missing file
    // still returns S_OK and shows itself as an empty picture.
    EXPECT_EQ(expected, Addin().LoadImages(name, &picture));
    SysFreeString(name);
    if (picture == nullptr) return std::nullopt;
    Ptr<IPicture> face;
    EXPECT_EQ(S_OK, picture->QueryInterface(IID_IPicture, face.OutVoid()));
    // face holds its own reference from QueryInterface, so the picture and its bitmap live on
    // until this method returns.
    picture->Release();
    OLE_HANDLE handle = 0;
    face->get_Handle(&handle);
    const auto bitmap = reinterpret_cast<HBITMAP>(handle);
    const auto pixels = ReadBitmapPixels(bitmap);
    // Second way to an empty result: a picture object exists, but its handle has no readable
    // bitmap behind it.
    if (!pixels) return std::nullopt;
    // For a person to look at: build/artifacts/ribbon-picture-<id>.png.
    CImage view;
    // Attach takes the handle without copying it, and CImage deletes an attached bitmap when
    // destroyed. Detach therefore has to run before view goes out of scope, or the bitmap would be
    // deleted under the picture.
    view.Attach(bitmap);
    const char* artifacts = std::getenv("WINSIM_ARTIFACTS");
    // An unset or an empty variable both fall back to a folder relative to the working directory.
    const std::filesystem::path folder = artifacts != nullptr && *artifacts != '\0' ? artifacts : "artifacts";
    std::filesystem::create_directories(folder);
    view.Save((folder / ("ribbon-picture-" + Utf8(id) + ".png")).u16string().c_str());
    view.Detach();  // the picture owns the bitmap
    return std::make_pair(pixels->width, pixels->height);
  }
};

TEST_F(SealAddinRibbonTest, WordLikeHostsGetTheTextWithTheCrossPageButton) {
  for (HostKind kind : {HostKind::Word, HostKind::WpsWriter}) {
    const std::string xml = CustomUi(kind);
    EXPECT_NE(std::string::npos, xml.find("onAction=\"OnXMLBtPagPaperSeal\""));
    EXPECT_NE(std::string::npos, xml.find("id=\"BtSealHelper\""));
    EXPECT_NE(std::string::npos, xml.find("loadImage=\"LoadImages\""));
    // The add-in is let go before the host it runs in, and both before the next turn starts
    // another host.
    addin_.Reset();
    host_.reset();
  }
}

TEST_F(SealAddinRibbonTest, SpreadsheetHostsGetTheTextWithoutIt) {
  for (HostKind kind : {HostKind::Excel, HostKind::Et}) {
    const std::string xml = CustomUi(kind);
    // Looks for the handler and not the button id, since the id BtPagPaperSeal does occur in the
    // spreadsheet text, on another button.
    EXPECT_EQ(std::string::npos, xml.find("OnXMLBtPagPaperSeal"));
    // The account button keeps the id it always had there.
    EXPECT_NE(std::string::npos, xml.find("id=\"BtPagPaperSeal\""));
    EXPECT_NE(std::string::npos, xml.find("onAction=\"OnXMLBtSealHelper\""));
    addin_.Reset();
    host_.reset();
  }
}

TEST_F(SealAddinRibbonTest, CustomUiNeedsAnOutPlace) {
  StartHost(HostKind::Word);
  // Without a place for the string the call must fail before it allocates anything, as nobody
  // could free it.
  EXPECT_EQ(E_POINTER, Addin().GetCustomUI(nullptr, nullptr));
}

TEST_F(SealAddinRibbonTest, VisibilityOfKnownAndUnknownControls) {
  StartHost(HostKind::Excel);
  struct Case {
    std::u16string id;
    VARIANT_BOOL expected;
  };
  for (const Case& c : {Case{u"BtEleSeal", VARIANT_TRUE}, Case{u"BtVerSeal", VARIANT_TRUE},
                        Case{u"BtParaSeal", VARIANT_TRUE}, Case{u"BtAboutSeal", VARIANT_TRUE},
                        Case{u"BtQRCode", VARIANT_TRUE}, Case{u"BtSealHelper", VARIANT_TRUE},
                        Case{u"BtPagPaperSeal", VARIANT_TRUE},
                        // Untouched: the caller's value stays.
                        Case{u"btEleSeal", 5}, Case{u"SomeoneElsesButton", 5}}) {
    auto control = Ptr<IRibbonControl>::Adopt(new FakeRibbonControl(c.id));
    // 5 is neither VARIANT_TRUE (-1) nor VARIANT_FALSE (0), so it survives only if getVisible
    // writes nothing. btEleSeal keeps it, which shows that ids compare with case.
    VARIANT_BOOL visible = 5;
    // An unknown id is still S_OK. S_FALSE is kept for an object that is no ribbon control, as
    // checked after the loop.
    EXPECT_EQ(S_OK, Addin().getVisible(control.Get(), &visible)) << Utf8(c.id);
    EXPECT_EQ(c.expected, visible) << Utf8(c.id);
  }
  auto plain = Ptr<IDispatch>::Adopt(new PlainObject());
  VARIANT_BOOL visible = 5;
  EXPECT_EQ(S_FALSE, Addin().getVisible(plain.Get(), &visible));
  EXPECT_EQ(5, visible);
}

TEST_F(SealAddinRibbonTest, PicturesComeFromTheResourcesFolder) {
  StartHost(HostKind::Word);
  for (const char16_t* id : {u"ELESEAL", u"VERSEAL", u"PARASEAL", u"ABOUTSEAL", u"QRCODE", u"PAGPAPER", u"SEALHELPER"}) {
    const auto size = ImageSize(id);
    // Has to be an ASSERT, because the next line dereferences size.
    ASSERT_TRUE(size.has_value()) << Utf8(id);
    EXPECT_GT(size->first, 0);
  }
  // Ids compare exactly; an unknown one gets an empty picture.
  EXPECT_FALSE(ImageSize(u"eleseal").has_value());
  EXPECT_FALSE(ImageSize(u"NOSUCH").has_value());
}

TEST_F(SealAddinRibbonTest, AMissingFileGivesAnEmptyPicture) {
  StartHost(HostKind::Word);
  // The folder goes after the host has started, so an empty picture shows that the file is looked
  // for when LoadImages is called and not kept from the start. The call itself still has to return
  // S_OK.
  std::filesystem::remove_all(dialoglib::testing::RegisterInstallFolder() / "Resources");
  EXPECT_FALSE(ImageSize(u"ELESEAL").has_value());
}

TEST_F(SealAddinRibbonTest, SealInitWithoutADocumentLoadsNothing) {
  StartHost(HostKind::Word);
  ASSERT_EQ(S_OK, Connect());
  // Starting from 5 proves that the VARIANT_FALSE below was written by SealInit.
  VARIANT_BOOL loaded = 5;
  EXPECT_EQ(S_OK, Addin().SealInit(&loaded));
  EXPECT_EQ(VARIANT_FALSE, loaded);  // no document: nothing to load
}

}  // namespace
