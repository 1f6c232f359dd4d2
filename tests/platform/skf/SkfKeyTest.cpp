// A soft key through the entries the add-in calls: listing, connecting and
// locking, reading, device authentication and application set-up, the
// common rules for handles and unplugged keys, and the injected faults.
#include <openssl/evp.h>

#include <cstring>
#include <thread>
#include <vector>

#include "SkfTestSupport.h"
#include "winsim/usb_bus.h"

namespace {

using skf::testing::Build;
using skf_test::LoadedLibrary;
using skf_test::MakeKey;
using skf_test::SkfTest;

// The entries of one loaded library, by name.
struct Skf {
  // Must stay the first member: the pointers below are initialised from it, and it is destroyed
  // after them. They are usable only as long as this object lives.
  LoadedLibrary library{skf::testing::BuiltLibrary(Build::MToken)};
  PFN_SKF_EnumDev EnumDev = library.Get<PFN_SKF_EnumDev>("SKF_EnumDev");
  PFN_SKF_ConnectDev ConnectDev = library.Get<PFN_SKF_ConnectDev>("SKF_ConnectDev");
  PFN_SKF_DisConnectDev DisConnectDev = library.Get<PFN_SKF_DisConnectDev>("SKF_DisConnectDev");
  PFN_SKF_GetDevInfo GetDevInfo = library.Get<PFN_SKF_GetDevInfo>("SKF_GetDevInfo");
  PFN_SKF_LockDev LockDev = library.Get<PFN_SKF_LockDev>("SKF_LockDev");
  PFN_SKF_UnlockDev UnlockDev = library.Get<PFN_SKF_UnlockDev>("SKF_UnlockDev");
  PFN_SKF_DevAuth DevAuth = library.Get<PFN_SKF_DevAuth>("SKF_DevAuth");
  PFN_SKF_CreateApplication CreateApplication = library.Get<PFN_SKF_CreateApplication>("SKF_CreateApplication");
  PFN_SKF_EnumApplication EnumApplication = library.Get<PFN_SKF_EnumApplication>("SKF_EnumApplication");
  PFN_SKF_OpenApplication OpenApplication = library.Get<PFN_SKF_OpenApplication>("SKF_OpenApplication");
  PFN_SKF_GetFileInfo GetFileInfo = library.Get<PFN_SKF_GetFileInfo>("SKF_GetFileInfo");
  PFN_SKF_GenRandom GenRandom = library.Get<PFN_SKF_GenRandom>("SKF_GenRandom");
  PFN_SKF_SetSymmKey SetSymmKey = library.Get<PFN_SKF_SetSymmKey>("SKF_SetSymmKey");
  PFN_SKF_EncryptInit EncryptInit = library.Get<PFN_SKF_EncryptInit>("SKF_EncryptInit");
  PFN_SKF_Encrypt Encrypt = library.Get<PFN_SKF_Encrypt>("SKF_Encrypt");

  // Takes the name by value because the entry wants a writable buffer. A failed connection is
  // recorded but does not stop the test, and the caller then gets whatever the handle holds, null
  // at first.
  DEVHANDLE Connect(std::string name) {
    DEVHANDLE device = nullptr;
    EXPECT_EQ(SAR_OK, ConnectDev(name.data(), &device)) << name;
    return device;
  }

  // GenRandom, SM4 of the challenge under the key, DevAuth: what the add-in does.
  ULONG Authenticate(DEVHANDLE device, const std::string& authKey) {
    // The buffer starts as zeros and only 8 bytes are filled, so the 16 bytes encrypted below are
    // the challenge followed by 8 zeros.
    BYTE random[32] = {};
    EXPECT_EQ(SAR_OK, GenRandom(device, random, 8));
    HANDLE key = nullptr;
    std::string keyBytes = authKey;
    // SM4 keys are 16 bytes long and no length is passed, so authKey must have that many.
    EXPECT_EQ(SAR_OK, SetSymmKey(device, reinterpret_cast<BYTE*>(keyBytes.data()), SGD_SMS4_ECB, &key));
    EXPECT_EQ(SAR_OK, EncryptInit(key, BLOCKCIPHERPARAM{}));
    BYTE out[32] = {};
    ULONG outLength = sizeof out;
    EXPECT_EQ(SAR_OK, Encrypt(key, random, 16, out, &outLength));
    EXPECT_EQ(16u, outLength);
    // Only this result goes back to the caller, so a wrong key shows as an answer and not as a
    // failed check here.
    return DevAuth(device, out, 16);
  }

  // The strings are copies, as the entry takes writable buffers. The handle of the new application
  // is dropped, so a test that needs it opens the application itself.
  ULONG Create(DEVHANDLE device, std::string name, std::string adminPin = "QRTW%^&*8075", DWORD adminRetries = 6,
               std::string userPin = "480762", DWORD userRetries = 15) {
    HAPPLICATION application = nullptr;
    return CreateApplication(device, name.data(), adminPin.data(), adminRetries, userPin.data(), userRetries, 255,
                             &application);
  }
};

// Works out the expected ciphertext with OpenSSL, independently of the library under test. It
// takes a 16-byte key and exactly one 16-byte block.
std::vector<BYTE> Sm4Ecb(const std::string& key, const BYTE* data) {
  // A fetched cipher is owned by the caller and has to be freed along with the context.
  EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, "SM4-ECB", nullptr);
  EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
  std::vector<BYTE> out(32);
  int written = 0;
  EVP_EncryptInit_ex2(context, cipher, reinterpret_cast<const BYTE*>(key.data()), nullptr, nullptr);
  // With padding off, the one full block comes out of the update as 16 bytes and no final call is
  // needed.
  EVP_CIPHER_CTX_set_padding(context, 0);
  EVP_EncryptUpdate(context, out.data(), &written, data, 16);
  EVP_CIPHER_CTX_free(context);
  EVP_CIPHER_free(cipher);
  out.resize(static_cast<std::size_t>(written));
  return out;
}

TEST_F(SkfTest, EnumDevAnswersLengthsAsTheStandardSays) {
  Skf skf;
  ULONG size = 1024;
  char names[1024] = {};
  EXPECT_EQ(SAR_OK, skf.EnumDev(TRUE, names, &size));
  // Having no key is a success with length 0, not an error.
  EXPECT_EQ(0u, size) << "no key";
  MakeKey("A1");
  MakeKey("B2");
  MakeKey("C3");
  skf::testing::KeyOptions unplugged;
  unplugged.serial = "D4";
  // This key exists but is not plugged in, so its name must be absent from the lists below.
  unplugged.plugged = false;
  skf::testing::CreateKey(unplugged);
  // Three names of 9 characters with a null each make 30 bytes, and a closing null makes 31. The
  // length is passed because the text contains nulls.
  const std::string expected("USBKEY-A1\0USBKEY-B2\0USBKEY-C3\0\0", 31);
  size = 0;
  EXPECT_EQ(SAR_OK, skf.EnumDev(TRUE, nullptr, &size));
  EXPECT_EQ(expected.size(), size);
  // A buffer that is too small is refused, but the length is still set to the 31 bytes needed, so
  // a caller can try again.
  size = 5;
  EXPECT_EQ(SAR_BUFFER_TOO_SMALL, skf.EnumDev(TRUE, names, &size));
  EXPECT_EQ(expected.size(), size);
  size = sizeof names;
  // FALSE gives the same list here: the unplugged D4 stays out of it.
  EXPECT_EQ(SAR_OK, skf.EnumDev(FALSE, names, &size));
  EXPECT_EQ(expected, std::string(names, size));
  EXPECT_EQ(SAR_INVALIDPARAMERR, skf.EnumDev(TRUE, names, nullptr));
}

TEST_F(SkfTest, DevInfoCarriesTheSerialWithoutATerminatorWhenItFillsTheField) {
  Skf skf;
  const std::string longSerial(32, 'S');
  for (const std::string& serial : {std::string("K42"), longSerial}) {
    DEVHANDLE device = skf.Connect(MakeKey(serial));
    DEVINFO info{};
    // Fills the structure with non-zero bytes, so that the null after the short serial can only
    // have been written by GetDevInfo.
    std::memset(&info, 0x7F, sizeof info);
    ASSERT_EQ(SAR_OK, skf.GetDevInfo(device, &info));
    // A serial of 32 bytes fills the field and has no null, so the string is built from a length
    // and not by searching for the end.
    EXPECT_EQ(serial, std::string(info.SerialNumber, std::min<std::size_t>(serial.size(), 32)));
    if (serial.size() < 32) { EXPECT_EQ('\0', info.SerialNumber[serial.size()]); }
    const ULONG algorithm = info.DevAuthAlgId;  // a packed field: copied before it is compared
    EXPECT_EQ(SGD_SMS4_ECB, algorithm);
    EXPECT_EQ(SAR_OK, skf.DisConnectDev(device));
  }
}

TEST_F(SkfTest, HandlesArePointerSizedAndCheckedForKind) {
  Skf skf;
  DEVHANDLE device = skf.Connect(MakeKey("H1", "HLVNAPP"));
  EXPECT_GT(reinterpret_cast<std::uintptr_t>(device), 0xFFFFFFFFu) << "a 32-bit copy of it would not work";
  // Keeps only the low 32 bits, as storing the handle in a 32-bit integer would. The check above
  // makes sure that this really changes the value.
  const auto truncated = reinterpret_cast<DEVHANDLE>(reinterpret_cast<std::uintptr_t>(device) & 0xFFFFFFFFu);
  DEVINFO info{};
  EXPECT_EQ(SAR_INVALIDHANDLEERR, skf.GetDevInfo(truncated, &info));
  std::string name = "HLVNAPP";
  HAPPLICATION application = nullptr;
  ASSERT_EQ(SAR_OK, skf.OpenApplication(device, name.data(), &application));
  EXPECT_EQ(SAR_INVALIDHANDLEERR, skf.GetDevInfo(application, &info)) << "an application is not a device";
  EXPECT_EQ(SAR_INVALIDPARAMERR, skf.GetDevInfo(device, nullptr));
  std::string unknown = "USBKEY-NOBODY";
  DEVHANDLE other = nullptr;
  // A name that no key has is answered like a key that was removed.
  EXPECT_EQ(SAR_DEVICE_REMOVED, skf.ConnectDev(unknown.data(), &other));
  ASSERT_EQ(SAR_OK, skf.DisConnectDev(device));
  // The application handle was opened through the device just disconnected and was never closed
  // itself.
  FILEATTRIBUTE attributes{};
  std::string file = "4";
  EXPECT_EQ(SAR_INVALIDHANDLEERR, skf.GetFileInfo(application, file.data(), &attributes)) << "gone with its device";
  EXPECT_EQ(SAR_INVALIDHANDLEERR, skf.DisConnectDev(device));
}

TEST_F(SkfTest, LockIsExclusiveAcrossConnectionsUntilUnlockedOrDisconnected) {
  Skf skf;
  const std::string name = MakeKey("L1");
  DEVHANDLE first = skf.Connect(name);
  // The same key connected twice gives two handles, and the lock belongs to one connection, even
  // within a single process.
  DEVHANDLE second = skf.Connect(name);
  EXPECT_EQ(SAR_FAIL, skf.UnlockDev(first)) << "not held";
  ASSERT_EQ(SAR_OK, skf.LockDev(first, 255));
  // The second connection waits its 50 ms and gives up while the first still holds the lock.
  EXPECT_EQ(SAR_TIMEOUTERR, skf.LockDev(second, 50));
  EXPECT_EQ(SAR_OK, skf.UnlockDev(first));
  EXPECT_EQ(SAR_OK, skf.LockDev(second, 50));
  EXPECT_EQ(SAR_OK, skf.DisConnectDev(second));
  EXPECT_EQ(SAR_OK, skf.LockDev(first, 50)) << "disconnecting released the lock";
  // Another holder that lets go while a lock waits.
  DEVHANDLE third = skf.Connect(name);
  // The first connection holds the lock again since the check above. It lets go after 50 ms, well
  // within the 2000 ms that the third is ready to wait.
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    skf.UnlockDev(first);
  });
  EXPECT_EQ(SAR_OK, skf.LockDev(third, 2000));
  // The thread uses the first handle and the library by reference, so it must end before either
  // goes away.
  release.join();
  skf.DisConnectDev(first);
  skf.DisConnectDev(third);
}

TEST_F(SkfTest, AKeyUnpluggedUnderAConnectionAnswersDeviceRemoved) {
  Skf skf;
  DEVHANDLE device = skf.Connect(MakeKey("U1"));
  // Takes the lock first, so that the key disappears while it is held.
  ASSERT_EQ(SAR_OK, skf.LockDev(device, 100));
  ASSERT_TRUE(skf::testing::UnplugKey("U1"));
  DEVINFO info{};
  EXPECT_EQ(SAR_DEVICE_REMOVED, skf.GetDevInfo(device, &info));
  BYTE random[8];
  EXPECT_EQ(SAR_DEVICE_REMOVED, skf.GenRandom(device, random, 8));
  // Disconnecting still succeeds without the key, so callers can release the handle as usual.
  EXPECT_EQ(SAR_OK, skf.DisConnectDev(device));
}

TEST_F(SkfTest, DeviceAuthenticationOpensTheWayToCreatingTheApplication) {
  Skf skf;
  DEVHANDLE device = skf.Connect(MakeKey("N1"));
  // Starts at a value other than 0, so that the 0 below must have been written by the call.
  ULONG size = 99;
  ASSERT_EQ(SAR_OK, skf.EnumApplication(device, nullptr, &size));
  EXPECT_EQ(0u, size) << "a new key has no application";
  std::string empty;
  HAPPLICATION application = nullptr;
  EXPECT_EQ(SAR_APPLICATION_NOT_EXISTS, skf.OpenApplication(device, empty.data(), &application));
  EXPECT_EQ(SAR_USER_NOT_LOGGED_IN, skf.Create(device, "HLVNAPP")) << "not authenticated";
  // Each attempt fetches its own challenge, so this failure does not spoil the next one.
  EXPECT_EQ(SAR_FAIL, skf.Authenticate(device, "0000000000000000")) << "a wrong key";
  ASSERT_EQ(SAR_OK, skf.Authenticate(device, skf::testing::DefaultDeviceAuthKey()));
  ASSERT_EQ(SAR_OK, skf.Create(device, "HLVNAPP"));
  EXPECT_EQ(SAR_APPLICATION_EXISTS, skf.Create(device, "HLVNAPP"));

  // Stored at once, and still there after the library is gone.
  skf.DisConnectDev(device);
  // Reads the stored key and not the library's memory, which shows that the application was
  // written out.
  const auto key = skf::testing::ReadKey("N1");
  ASSERT_TRUE(key);
  ASSERT_EQ(1u, key->applications.size());
  const auto& created = key->applications[0];
  EXPECT_EQ("HLVNAPP", created.name);
  EXPECT_EQ("QRTW%^&*8075", created.adminPin);
  EXPECT_EQ(6u, created.adminRetries);
  EXPECT_EQ("480762", created.userPin);
  EXPECT_EQ(15u, created.userRetries);
  EXPECT_EQ(255u, created.createFileRights);
  // PINs reach the call log only by their length.
  const auto calls = skf::testing::CallsOf("SKF_CreateApplication");
  // The newest entry is the refused second creation, so the rule for PINs covers failed calls as
  // well.
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(12u, calls.back()["args"]["adminPinLength"].asUInt());
  EXPECT_EQ(std::string::npos, calls.back().toStyledString().find("480762"));
}

TEST_F(SkfTest, TheChallengeIsTheFirstEightRandomBytesAndServesOnce) {
  const std::vector<BYTE> challenge = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  skf::testing::Faults faults;
  // Plans the bytes that the next GenRandom hands out, so the right answer can be computed in
  // advance.
  faults.fixedRandom = {challenge};
  skf::testing::SetFaults(faults);
  Skf skf;
  DEVHANDLE device = skf.Connect(MakeKey("C1"));
  BYTE random[32] = {};
  ASSERT_EQ(SAR_OK, skf.GenRandom(device, random, 10));
  EXPECT_EQ(0, std::memcmp(random, challenge.data(), 10));
  // Ten bytes were drawn, but the 9 and the 10 are left out: the block is the first eight and then
  // zeros.
  BYTE block[16] = {1, 2, 3, 4, 5, 6, 7, 8};
  std::vector<BYTE> expected = Sm4Ecb(skf::testing::DefaultDeviceAuthKey(), block);
  EXPECT_EQ(SAR_OK, skf.DevAuth(device, expected.data(), 16));
  EXPECT_EQ(SAR_FAIL, skf.DevAuth(device, expected.data(), 16)) << "the challenge was used";
}

TEST_F(SkfTest, CreateApplicationChecksItsArguments) {
  struct Case {
    const char* what;
    std::string name;
    std::string adminPin;
    DWORD adminRetries;
    std::string userPin;
    DWORD userRetries;
    ULONG expected;
  };
  // The rows mark the limits: names of 1 to 31 bytes, PINs of 6 to 16 and retries of 1 to 15. The
  // last row sits on these edges and is accepted.
  const Case cases[] = {
      {"empty name", "", "12345678", 6, "123456", 15, SAR_APPLICATION_NAME_INVALID},
      {"32-byte name", std::string(32, 'N'), "12345678", 6, "123456", 15, SAR_APPLICATION_NAME_INVALID},
      {"short admin PIN", "APP", "12345", 6, "123456", 15, SAR_PIN_LEN_RANGE},
      {"long user PIN", "APP", "123456", 6, std::string(17, '1'), 15, SAR_PIN_LEN_RANGE},
      {"no retries", "APP", "123456", 0, "123456", 15, SAR_INVALIDPARAMERR},
      {"16 retries", "APP", "123456", 6, "123456", 16, SAR_INVALIDPARAMERR},
      {"31-byte name, 16-byte PINs", std::string(31, 'N'), std::string(16, '1'), 1, "123456", 15, SAR_OK},
  };
  Skf skf;
  DEVHANDLE device = skf.Connect(MakeKey("V1"));
  for (const Case& c : cases) {
    // Repeated for each row, so that a refusal cannot come from missing authentication. The rows
    // named APP all fail, so that name never exists already.
    ASSERT_EQ(SAR_OK, skf.Authenticate(device, skf::testing::DefaultDeviceAuthKey()));
    EXPECT_EQ(c.expected, skf.Create(device, c.name, c.adminPin, c.adminRetries, c.userPin, c.userRetries)) << c.what;
  }
}

TEST_F(SkfTest, EncryptionTakesSm4EcbOnlyAfterItsInit) {
  Skf skf;
  DEVHANDLE device = skf.Connect(MakeKey("E1"));
  std::string key = "0123456789ABCDEF";
  HANDLE session = nullptr;
  // An algorithm that is not supported is refused when the key is set, before there is a session.
  EXPECT_EQ(SAR_NOTSUPPORTYETERR, skf.SetSymmKey(device, reinterpret_cast<BYTE*>(key.data()), 0x402, &session));
  ASSERT_EQ(SAR_OK, skf.SetSymmKey(device, reinterpret_cast<BYTE*>(key.data()), SGD_SMS4_ECB, &session));
  BYTE data[32] = {};
  BYTE out[32] = {};
  ULONG outLength = sizeof out;
  // The order is SetSymmKey, EncryptInit, Encrypt. Setting the key alone does not make the session
  // ready.
  EXPECT_EQ(SAR_NOTINITIALIZEERR, skf.Encrypt(session, data, 16, out, &outLength));
  BLOCKCIPHERPARAM padded{};
  padded.PaddingType = 1;
  EXPECT_EQ(SAR_NOTSUPPORTYETERR, skf.EncryptInit(session, padded));
  ASSERT_EQ(SAR_OK, skf.EncryptInit(session, BLOCKCIPHERPARAM{}));
  // 15 bytes are not a whole block. The refusal leaves the session initialised, as the next call
  // works without a new EncryptInit.
  EXPECT_EQ(SAR_INDATALENERR, skf.Encrypt(session, data, 15, out, &outLength));
  ASSERT_EQ(SAR_OK, skf.Encrypt(session, data, 16, out, &outLength));
  EXPECT_EQ(Sm4Ecb(key, data), std::vector<BYTE>(out, out + 16));
}

TEST_F(SkfTest, ApplicationsAndTheirFilesAreListedAndDescribed) {
  Skf skf;
  DEVHANDLE device = skf.Connect(MakeKey("F1", "OTHERAPP", true));
  ULONG size = 0;
  ASSERT_EQ(SAR_OK, skf.EnumApplication(device, nullptr, &size));
  // The first call gave the length alone, and the buffer is made to fit before the second call
  // fetches the names.
  std::vector<char> names(size);
  ASSERT_EQ(SAR_OK, skf.EnumApplication(device, names.data(), &size));
  // Eight characters, their null and the null that closes the list make 10 bytes.
  EXPECT_EQ(std::string("OTHERAPP\0\0", 10), std::string(names.data(), size));
  HAPPLICATION application = nullptr;
  // The list can serve as a name because its first entry ends in a null.
  ASSERT_EQ(SAR_OK, skf.OpenApplication(device, names.data(), &application));
  FILEATTRIBUTE attributes{};
  std::string four = "4", five = "5";
  EXPECT_EQ(SAR_OK, skf.GetFileInfo(application, four.data(), &attributes));
  EXPECT_STREQ("4", attributes.FileName);
  EXPECT_EQ(SAR_FILE_NOT_EXIST, skf.GetFileInfo(application, five.data(), &attributes));
}

TEST_F(SkfTest, TheNthCallCountedFromNowFailsWithThePlannedCodeAndTheLogShowsIt) {
  const std::string name = MakeKey("F1");
  Skf skf;
  char names[1024];
  skf::testing::FailCall("SKF_EnumDev", 1, SAR_FAIL);
  ULONG size = sizeof names;
  ASSERT_EQ(SAR_FAIL, skf.EnumDev(TRUE, names, &size));
  size = sizeof names;
  ASSERT_EQ(SAR_OK, skf.EnumDev(TRUE, names, &size));
  // Counted from now: the two calls above are not among the n.
  skf::testing::FailCall("SKF_ConnectDev", 2, SAR_DEVICE_REMOVED);
  // The last argument makes this fault lasting, so it strikes from the second call on and not just
  // once.
  skf::testing::FailCall("SKF_EnumDev", 2, SAR_FAIL, true);

  std::vector<ULONG> connects;
  for (int call = 0; call < 3; ++call) {
    std::string device = name;
    DEVHANDLE handle = nullptr;
    connects.push_back(skf.ConnectDev(device.data(), &handle));
  }
  // The extra parentheses keep the macro from splitting its arguments at the commas in the braces.
  EXPECT_EQ((std::vector<ULONG>{SAR_OK, SAR_DEVICE_REMOVED, SAR_OK}), connects) << "once";
  std::vector<ULONG> listings;
  for (int call = 0; call < 3; ++call) {
    // A fresh load each time: the rule and the counts live in the machine folder.
    Skf reloaded;
    size = sizeof names;
    listings.push_back(reloaded.EnumDev(TRUE, names, &size));
  }
  EXPECT_EQ((std::vector<ULONG>{SAR_OK, SAR_FAIL, SAR_FAIL}), listings);

  const auto logged = skf::testing::CallsOf("SKF_ConnectDev");
  ASSERT_EQ(3u, logged.size());
  EXPECT_EQ(SAR_DEVICE_REMOVED, logged[1]["result"].asUInt());
  EXPECT_TRUE(logged[1]["args"]["injected"].asBool());
  EXPECT_FALSE(logged[2]["args"].isMember("injected"));
  // Two calls before the loops and three within, made through four separate loads of the library.
  EXPECT_EQ(5u, skf::testing::CallsOf("SKF_EnumDev").size());
  // Five listings and three connections, whether they succeeded or not.
  EXPECT_EQ(8u, skf::testing::Calls().size());
  skf::testing::ClearCalls();
  EXPECT_TRUE(skf::testing::Calls().empty());

  skf::testing::ClearFaults();
  size = sizeof names;
  EXPECT_EQ(SAR_OK, skf.EnumDev(TRUE, names, &size));
  // Calls are numbered from 1, so 0 is rejected as an argument.
  EXPECT_THROW(skf::testing::FailCall("SKF_EnumDev", 0, SAR_FAIL), std::invalid_argument);
}

TEST_F(SkfTest, InjectedFaultsAnswerTheirCodesAtTheirCalls) {
  MakeKey("X1", "HLVNAPP");
  skf::testing::Faults faults;
  // The two numbers are the first call to fail and how many fail. For SKF_EnumDev that is calls 2
  // and 3, so call 4 works again. The flag at the end limits a rule to length queries.
  faults.rules = {{"SKF_EnumDev", 2, 2, SAR_FAIL, false},
                  {"SKF_EnumApplication", 1, -1, SAR_UNKNOWNERR, true},
                  {"SKF_OpenApplication", 1, 1, SAR_APPLICATION_NOT_EXISTS, false}};
  skf::testing::SetFaults(faults);
  {
    // Lives only in this block and goes away with one of the two planned failures still to come.
    Skf skf;
    char names[1024];
    ULONG size = sizeof names;
    EXPECT_EQ(SAR_OK, skf.EnumDev(TRUE, names, &size));
    size = sizeof names;
    EXPECT_EQ(SAR_FAIL, skf.EnumDev(TRUE, names, &size));
  }
  // The counts survive the library's reload.
  Skf skf;
  char names[1024];
  ULONG size = sizeof names;
  EXPECT_EQ(SAR_FAIL, skf.EnumDev(TRUE, names, &size));
  size = sizeof names;
  EXPECT_EQ(SAR_OK, skf.EnumDev(TRUE, names, &size));
  DEVHANDLE device = skf.Connect("USBKEY-X1");
  ULONG appSize = 0;
  EXPECT_EQ(SAR_UNKNOWNERR, skf.EnumApplication(device, nullptr, &appSize)) << "length queries fail";
  appSize = sizeof names;
  EXPECT_EQ(SAR_OK, skf.EnumApplication(device, names, &appSize)) << "a call with a buffer does not";
  HAPPLICATION application = nullptr;
  std::string name = "HLVNAPP";
  EXPECT_EQ(SAR_APPLICATION_NOT_EXISTS, skf.OpenApplication(device, name.data(), &application));
  EXPECT_EQ(SAR_OK, skf.OpenApplication(device, name.data(), &application));

  skf::testing::Faults hostile;
  hostile.enumDevReportedLength = 5000;
  hostile.enumAppZeroLength = true;
  // Replaces the earlier rules altogether: the length query that failed above now succeeds, though
  // with a length of 0.
  skf::testing::SetFaults(hostile);
  size = sizeof names;
  EXPECT_EQ(SAR_OK, skf.EnumDev(TRUE, names, &size));
  // The call succeeds but reports far more than the 1024 bytes of the buffer, so a caller must
  // check the length before it reads the names.
  EXPECT_EQ(5000u, size);
  appSize = 0;
  EXPECT_EQ(SAR_OK, skf.EnumApplication(device, nullptr, &appSize));
  EXPECT_EQ(0u, appSize);
}

}  // namespace
