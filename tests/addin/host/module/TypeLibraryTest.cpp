// "PAVO18.tlb" as the build made it, held to the member list the add-in
// object's dispatch table is built from: same members, same order, same
// DISPIDs, the out parameter last and the retval.
#include <gtest/gtest.h>

#include "com_test_support.h"
#include "host/module/SealAddinMethods.h"
#include "winsim/machine.h"

namespace {

using namespace host::module;

class TypeLibraryTest : public comtest::ComTest {
 protected:
  void SetUp() override {
    ComTest::SetUp();
    // LoadTypeLib takes a Windows path, while the build supplies the host's.
    const std::u16string path = winsim::FromHostPath(PAVO18_TYPELIB);
    ASSERT_HRESULT(LoadTypeLib(path.c_str(), &library_), S_OK);
  }
  void TearDown() override {
    // TearDown runs even when the fatal assertion in SetUp failed, so the library may be null. It
    // is released before the base fixture ends.
    if (library_ != nullptr) library_->Release();
    ComTest::TearDown();
  }

  // The caller owns the reference returned; it is null when the library has no such type.
  ITypeInfo* Info(REFGUID guid) {
    ITypeInfo* info = nullptr;
    EXPECT_HRESULT(library_->GetTypeInfoOfGuid(guid, &info), S_OK);
    return info;
  }

  ITypeLib* library_ = nullptr;
};

TEST_F(TypeLibraryTest, TheLibraryIsPavo18LibVersionOne) {
  TLIBATTR* attr = nullptr;
  ASSERT_HRESULT(library_->GetLibAttr(&attr), S_OK);
  EXPECT_EQ(attr->guid, LIBID_PAVO18Lib);
  EXPECT_EQ(attr->wMajorVerNum, kTypeLibMajor);
  EXPECT_EQ(attr->wMinorVerNum, kTypeLibMinor);
  // The attributes belong to the library that handed them out and go back through it, so they are
  // read before this call.
  library_->ReleaseTLibAttr(attr);
  BSTR name = nullptr;
  // Index -1 asks for the library's own name instead of that of one of its types.
  library_->GetDocumentation(-1, &name, nullptr, nullptr, nullptr);
  EXPECT_EQ(comtest::TextOf(name), u"PAVO18Lib");
  SysFreeString(name);
  EXPECT_EQ(library_->GetTypeInfoCount(), 3u) << "ISealAddin, _ISealAddinEvents, SealAddin";
}

// Walks the library and the dispatch table side by side by index, so a member added, dropped or
// moved in only one of them fails here.
TEST_F(TypeLibraryTest, ISealAddinListsTheDispatchTablesMembersInOrder) {
  ITypeInfo* info = Info(IID_ISealAddin);
  ASSERT_NE(info, nullptr);
  TYPEATTR* attr = nullptr;
  ASSERT_HRESULT(info->GetTypeAttr(&attr), S_OK);
  EXPECT_EQ(attr->typekind, TKIND_DISPATCH);
  EXPECT_NE(attr->wTypeFlags & TYPEFLAG_FDUAL, 0) << "the ribbon calls it through IDispatch, C++ through the vtable";
  // Fatal, because the loop below uses the table's index to ask for the library's functions.
  ASSERT_EQ(attr->cFuncs, kSealAddinMethods.size());
  info->ReleaseTypeAttr(attr);

  for (std::size_t i = 0; i < kSealAddinMethods.size(); ++i) {
    const SealAddinMethod& expected = kSealAddinMethods[i];
    const std::string what = winsim::Utf16ToUtf8(expected.name);
    FUNCDESC* desc = nullptr;
    ASSERT_HRESULT(info->GetFuncDesc(static_cast<UINT>(i), &desc), S_OK);
    EXPECT_EQ(desc->memid, expected.dispid) << what;
    // The id follows from the position, base + i, so inserting a member in the middle would
    // renumber those after it and break callers that stored the old ids.
    EXPECT_EQ(desc->memid, kSealAddinDispidBase + static_cast<DISPID>(i)) << what << ": numbered by position";
    EXPECT_EQ(desc->invkind, INVOKE_FUNC) << what;
    ASSERT_EQ(static_cast<std::size_t>(desc->cParams), expected.paramCount) << what;
    for (std::size_t p = 0; p < expected.paramCount; ++p) {
      const SealAddinParameter& param = expected.params[p];
      const ELEMDESC& element = desc->lprgelemdescParam[p];
      // The table holds the type the caller receives, while the library describes an out parameter
      // as a pointer to it; hence the extra step through lptdesc.
      if (param.out) {
        EXPECT_EQ(p, expected.paramCount - 1) << what << ": the out parameter comes last";
        EXPECT_EQ(element.paramdesc.wParamFlags, PARAMFLAG_FOUT | PARAMFLAG_FRETVAL) << what;
        // Must stop the test on a mismatch: lptdesc shares a union with other members and means a
        // type description here only under VT_PTR.
        ASSERT_EQ(element.tdesc.vt, VT_PTR) << what;
        EXPECT_EQ(element.tdesc.lptdesc->vt, param.type) << what;
      } else {
        EXPECT_EQ(element.paramdesc.wParamFlags, PARAMFLAG_FIN) << what;
        EXPECT_EQ(element.tdesc.vt, param.type) << what;
      }
    }
    info->ReleaseFuncDesc(desc);

    // The names a caller binds by: the member's, then its in parameters'.
    BSTR names[3] = {};
    // Receives how many names were filled in. The three slots hold the member's name and up to two
    // parameter names.
    UINT count = 0;
    ASSERT_HRESULT(info->GetNames(expected.dispid, names, 3, &count), S_OK);
    ASSERT_GE(count, 1u) << what;
    EXPECT_EQ(comtest::TextOf(names[0]), expected.name);
    // Slot 0 is the member itself. The index moves only for in parameters, so two of them followed
    // by an out parameter use slots 1 and 2 and the out one is passed over.
    std::size_t named = 1;
    for (std::size_t p = 0; p < expected.paramCount; ++p) {
      if (!expected.params[p].out && named < count) {
        EXPECT_EQ(comtest::TextOf(names[named++]), expected.params[p].name) << what;
      }
    }
    // Each string returned is the caller's to free.
    for (UINT n = 0; n < count; ++n) SysFreeString(names[n]);
  }
  info->Release();
}

TEST_F(TypeLibraryTest, TheClassOffersISealAddinAndTheSilentEventInterface) {
  ITypeInfo* events = Info(DIID__ISealAddinEvents);
  ASSERT_NE(events, nullptr);
  TYPEATTR* eventsAttr = nullptr;
  events->GetTypeAttr(&eventsAttr);
  EXPECT_EQ(eventsAttr->typekind, TKIND_DISPATCH);
  EXPECT_EQ(eventsAttr->wTypeFlags & TYPEFLAG_FDUAL, 0);
  EXPECT_EQ(eventsAttr->cFuncs, 0) << "nothing is ever fired";
  events->ReleaseTypeAttr(eventsAttr);
  events->Release();

  ITypeInfo* coclass = Info(CLSID_SealAddin);
  ASSERT_NE(coclass, nullptr);
  struct Expected {
    IID iid;
    INT flags;
  };
  // The order matters: entry i is compared with the class's implemented type i. Both are defaults,
  // one for calls into the object and the other, marked as source, for events out of it.
  const Expected faces[] = {{IID_ISealAddin, IMPLTYPEFLAG_FDEFAULT},
                            {DIID__ISealAddinEvents, IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE}};
  for (UINT i = 0; i < 2; ++i) {
    INT flags = 0;
    coclass->GetImplTypeFlags(i, &flags);
    EXPECT_EQ(flags, faces[i].flags) << i;
    HREFTYPE ref = 0;
    // The class gives only a reference handle to each interface; GetRefTypeInfo turns it into the
    // type whose GUID can be compared.
    ASSERT_HRESULT(coclass->GetRefTypeOfImplType(i, &ref), S_OK);
    ITypeInfo* face = nullptr;
    ASSERT_HRESULT(coclass->GetRefTypeInfo(ref, &face), S_OK);
    TYPEATTR* attr = nullptr;
    face->GetTypeAttr(&attr);
    EXPECT_EQ(attr->guid, faces[i].iid) << i;
    face->ReleaseTypeAttr(attr);
    face->Release();
  }
  coclass->Release();
}

}  // namespace
