// Tellwire.dll exports exactly its operations and its logging module's two
// entries, under their C++ names, and nothing of its inner parts.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <tellwire/Tellwire.h>

namespace {

// Asks the dynamic linker for each exported function of the loaded module by its mangled C++ name.
// It also compares one address with the function the test itself calls, and checks that one inner
// conversion function cannot be found.
TEST(TellwireExportsTest, EveryOperationIsFoundByItsDecoratedName) {
  // RTLD_NOLOAD gives a handle only if the module is already in the process, so the test looks at
  // the copy it is linked with and never loads another.
  void* module = dlopen("Tellwire.dll", RTLD_NOW | RTLD_NOLOAD);
  // The test has to stop here on failure: with glibc a null handle makes dlsym search the whole
  // process instead of this module.
  ASSERT_NE(module, nullptr) << dlerror();
  // The names hold the parameter types, so a changed signature breaks the lookup as surely as a
  // renamed function. In the first one, 11 is the length of "Http_CertUp", S4_ repeats the string
  // type and RS4_ is a reference to it: three strings by value, then one by reference. Return
  // types are not part of these names.
  const char* const names[] = {
      "_Z11Http_CertUpNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEES4_S4_RS4_",
      "_Z11Http_QRCodeNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEES4_",
      "_Z11Http_SealUpNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEES4_RS4_",
      "_Z12Http_InitLogNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEES4_",
      "_Z13Http_Send_SMSNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEES4_R18_send_ByPhone_Info",
      "_Z14Http_RudeZedinNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEER18_System_Login_Info",
      "_Z15Http_smsSignVerNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEES4_S4_S4_RS4_",
      "_Z16Http_Change_PassNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEES4_R17_User_Change_Info",
      "_Z16Http_GetSealTimeNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEES4_RS4_",
      "_Z16Http_Send_NewSMSNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEES4_R18_send_ByPhone_Info",
      "_Z16Http_getCertInfoNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEES4_R10_Cert_Info",
      "_Z16Http_motifyPhoneNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEES4_S4_S4_RS4_",
      "_Z17Http_findPassWordNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEES4_R17_User_Change_Info",
      "_Z18Http_CloudSealListNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEES4_RSt6vectorI13_MV_SEAL_INFOSaIS6_EERS4_",
      "_Z19Http_ImageAnimationNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEES4_i",
      "_Z19Http_SealSignVerfiyNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEER18_System_Login_Info",
      "_Z19Http_SealTimeVerifyNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEES4_R18_Sign_Message_Info",
      "_Z20Http_SealSignMessageNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEES4_R18_Sign_Message_Info",
      "_Z20Http_smsSignVerifyNoNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEES4_S4_RS4_",
      "_Z22Http_verifyAuthenPhoneNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEES4_S4_RS4_",
      "_Z29Http_GetCertificateUnitRevokeNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEER18_System_Login_Info",
      "_Z8WritelogNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE",
      "_Z8log_initNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEES4_bjii",
  };
  // EXPECT keeps the loop going, so one run lists every missing name.
  for (const char* name : names) EXPECT_NE(dlsym(module, name), nullptr) << name;
  // The export is the module's own definition, the one its header declares.
  EXPECT_EQ(dlsym(module, "_Z14Http_RudeZedinNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEER18_System_Login_Info"),
            reinterpret_cast<void*>(&Http_RudeZedin));
  // Inner parts stay inside.
  EXPECT_EQ(dlsym(module, "_ZN8tellwire10AnsiToUtf8B5cxx11ESt17basic_string_viewIcSt11char_traitsIcEE"), nullptr);
  // Gives back the reference that dlopen took; RTLD_NOLOAD counts one as well.
  dlclose(module);
}

}  // namespace
