/*
 * Exercises the registry functions on a store kept as text in registry.txt under the machine root:
 * keys, typed values, enumeration, deletion, access rights and the merged view of
 * HKEY_CLASSES_ROOT. Create, SetString and GetString cover the plain steps; raw calls are used
 * where a size or a code is the point. Several processes may share the file, so some cases fork
 * children that report through their exit code. Children leave by _exit, which keeps them out of
 * the test framework's own shutdown.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "windows.h"
#include "winsim/machine.h"

namespace {

// Every case starts from an empty registry, also when the cases run one after
// another in one process.
class Registry : public ::testing::Test {
 protected:
  // Removing a file that is not there is no error, so this also works for the first case.
  void SetUp() override { std::filesystem::remove(winsim::MachineRoot() / "registry.txt"); }
};

// Opens the key when it already exists and creates the path otherwise. A failure is recorded
// without stopping the case and gives a null handle. The caller closes the handle with
// RegCloseKey.
HKEY Create(HKEY root, const char16_t* path, REGSAM access = KEY_ALL_ACCESS) {
  HKEY key = nullptr;
  EXPECT_EQ(RegCreateKeyExW(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  return key;
}

// The size is in bytes and includes the terminator, as the registry stores just the bytes it is
// given: "abcdef" goes in as (6 + 1) * 2 = 14.
LONG SetString(HKEY key, const char16_t* name, const std::u16string& value, DWORD type = REG_SZ) {
  return RegSetValueExW(key, name, 0, type, reinterpret_cast<const BYTE*>(value.c_str()),
                        static_cast<DWORD>((value.size() + 1) * sizeof(char16_t)));
}

// Good for texts of up to 255 characters; any failed query, a longer value included, reads as
// "<missing>". The zeroed buffer ends a value stored without a terminator, and the type is not
// checked.
std::u16string GetString(HKEY key, const char16_t* name) {
  char16_t buffer[256] = {};
  DWORD bytes = sizeof buffer;
  DWORD type = 0;
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &bytes) != ERROR_SUCCESS)
    return u"<missing>";
  return std::u16string(buffer);
}

TEST_F(Registry, CreateOpenAndDispositions) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Vantrel\\PAVO18", 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_ALL_ACCESS, nullptr, &key, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  RegCloseKey(key);
  // The same path in other letter case must open the key made above instead of making a second
  // one.
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"software\\VANTREL\\pavo18", 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_ALL_ACCESS, nullptr, &key, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
  RegCloseKey(key);
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"SOFTWARE\\vantrel", 0, KEY_READ, &key), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Nothing", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  // The variable still held the handle closed above, so null here proves that a failed open clears
  // it.
  EXPECT_EQ(key, nullptr);
  // The same path under another root is a different key, and only the current user's was created.
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Vantrel", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegCloseKey(reinterpret_cast<HKEY>(0x1234)), ERROR_INVALID_HANDLE);
}

TEST_F(Registry, EveryValueTypeRoundTripsThroughTheFile) {
  HKEY key = Create(HKEY_LOCAL_MACHINE, u"Software\\Types");
  const DWORD dword = 0x01020304;
  const ULONGLONG qword = 0x0102030405060708ull;
  // A quote, a backslash and a line break are the bytes most likely to upset a text file if they
  // were stored as they are.
  const BYTE binary[] = {0, 1, 0xFF, '"', '\\', '\n'};
  // The length is given because of the zeros inside: 3 + 1 + 1 + 1 + 1 = 7 units, the last being
  // the zero that ends the list.
  const std::u16string multi(u"one\0二\0\0", 7);
  // Mixes characters that need escaping with a tab, a Chinese character, one that takes two UTF-16
  // units, and a percent name that must come back unexpanded.
  const std::u16string tricky = u"quote\" slash\\ tab\t 签 \U0001F600 %TEMP%";
  ASSERT_EQ(SetString(key, nullptr, u"default"), ERROR_SUCCESS);
  ASSERT_EQ(SetString(key, u"Text", tricky), ERROR_SUCCESS);
  ASSERT_EQ(SetString(key, u"Expand", u"%WINSIM_REG_TEST%\\x", REG_EXPAND_SZ), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExW(key, u"Multi", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(multi.data()),
                           static_cast<DWORD>(multi.size() * 2)),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExW(key, u"Dword", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dword), 4), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExW(key, u"Qword", 0, REG_QWORD, reinterpret_cast<const BYTE*>(&qword), 8), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExW(key, u"Binary", 0, REG_BINARY, binary, sizeof binary), ERROR_SUCCESS);
  // Three bytes are no whole number of UTF-16 units. The value must come back as the same three
  // bytes, neither padded nor terminated, although its type is text.
  ASSERT_EQ(RegSetValueExW(key, u"Odd", 0, REG_SZ, reinterpret_cast<const BYTE*>("abc"), 3), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExW(key, u"Empty", 0, REG_BINARY, nullptr, 0), ERROR_SUCCESS);
  RegCloseKey(key);

  // A child process reads the file from scratch.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    HKEY reopened = nullptr;
    // The exit code otherwise counts failed checks, at most 8, so 10 clearly means that the key
    // could not be opened.
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Types", 0, KEY_READ, &reopened) != ERROR_SUCCESS) _exit(10);
    BYTE data[512];
    // Type, size and content must all agree, and the sizes are compared before memcmp so that it
    // reads no further than the expected data. The size is set anew for each query, because the
    // call overwrites it.
    const auto check = [&](const char16_t* name, DWORD expectedType, const void* expected, DWORD expectedBytes) {
      DWORD type = 0, bytes = sizeof data;
      return RegQueryValueExW(reopened, name, nullptr, &type, data, &bytes) == ERROR_SUCCESS &&
             type == expectedType && bytes == expectedBytes && std::memcmp(data, expected, bytes) == 0;
    };
    int failures = 0;
    // "default" has 7 characters and a terminator, 8 * 2 = 16 bytes. Some of the names below are
    // spelled in another case than they were written, so the lookup is checked along with the
    // data.
    failures += !check(nullptr, REG_SZ, u"default", 16);
    failures += !check(u"text", REG_SZ, tricky.c_str(), static_cast<DWORD>((tricky.size() + 1) * 2));
    failures += !check(u"Multi", REG_MULTI_SZ, multi.data(), static_cast<DWORD>(multi.size() * 2));
    failures += !check(u"DWORD", REG_DWORD, &dword, 4);
    failures += !check(u"Qword", REG_QWORD, &qword, 8);
    failures += !check(u"Binary", REG_BINARY, binary, sizeof binary);
    failures += !check(u"Odd", REG_SZ, "abc", 3);
    failures += !check(u"Empty", REG_BINARY, "", 0);
    _exit(failures);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // An exit code means something only for a child that ended by itself; one killed by a signal
  // stops the case here.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "values that did not round-trip";

  // The file is readable text.
  std::ifstream file(winsim::MachineRoot() / "registry.txt");
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("[HKEY_LOCAL_MACHINE\\Software\\Types]"), std::string::npos);
  // A DWORD is written as eight hex digits with the highest first, so 0x01020304 reads as 01020304
  // and not in its byte order in memory.
  EXPECT_NE(text.find("\"Dword\"=dword:01020304"), std::string::npos);
}

TEST_F(Registry, AValueWrittenByAnotherProcessIsSeen) {
  HKEY key = Create(HKEY_CURRENT_USER, u"Software\\Shared");
  ASSERT_EQ(SetString(key, u"Who", u"parent"), ERROR_SUCCESS);
  EXPECT_EQ(GetString(key, u"Who"), u"parent");  // now cached in this process
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    HKEY mine = nullptr;
    // The exit codes tell the steps apart: 1 for the open, 2 when the parent's value is not seen,
    // 3 for the write.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Shared", 0, KEY_ALL_ACCESS, &mine) != ERROR_SUCCESS) _exit(1);
    if (GetString(mine, u"Who") != u"parent") _exit(2);
    _exit(SetString(mine, u"Who", u"child") == ERROR_SUCCESS ? 0 : 3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  // The handle has been open all along and the value was read before, so "child" can show up only
  // if the read notices that the file changed.
  EXPECT_EQ(GetString(key, u"Who"), u"child");
  RegCloseKey(key);
}

TEST_F(Registry, ConcurrentWritersFromSeveralProcessesLoseNothing) {
  constexpr int kChildren = 4;
  constexpr int kValues = 25;
  // The key is made before the forks, so the children compete over values alone and each can
  // simply open it.
  RegCloseKey(Create(HKEY_CURRENT_USER, u"Software\\Busy"));
  std::vector<pid_t> children;
  for (int c = 0; c < kChildren; ++c) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      HKEY key = nullptr;
      if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Busy", 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) _exit(1);
      for (int v = 0; v < kValues; ++v) {
        // The child's number times 1000 keeps the names apart: child 2 writes v2000 to v2024. No
        // value can replace another, so every one missing at the end is a lost write.
        const DWORD value = static_cast<DWORD>(c * 1000 + v);
        const std::u16string name = winsim::Utf8ToUtf16("v" + std::to_string(value));
        if (RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4) != 0) _exit(2);
      }
      _exit(0);
    }
    children.push_back(child);
  }
  // Waiting starts after the last fork, so that the children can write at the same time.
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // The key exists by now, so this opens it.
  HKEY key = Create(HKEY_CURRENT_USER, u"Software\\Busy");
  DWORD count = 0;
  char16_t name[32];
  for (;;) {
    // The call reads this as the room in the buffer and writes back the length of the name, so it
    // is set again for each value.
    DWORD nameChars = 32;
    if (RegEnumValueW(key, count, name, &nameChars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    ++count;
  }
  EXPECT_EQ(count, static_cast<DWORD>(kChildren * kValues));
  RegCloseKey(key);
}

TEST_F(Registry, ShortBuffersAnswerMoreDataWithTheSizeNeeded) {
  HKEY key = Create(HKEY_CURRENT_USER, u"Software\\Sizes");
  ASSERT_EQ(SetString(key, u"Name", u"abcdef"), ERROR_SUCCESS);
  DWORD bytes = 0, type = 0;
  // Without a buffer the query succeeds and gives the size, which is how a caller learns what to
  // allocate.
  ASSERT_EQ(RegQueryValueExW(key, u"Name", nullptr, &type, nullptr, &bytes), ERROR_SUCCESS);
  EXPECT_EQ(bytes, 14u);  // terminator included
  EXPECT_EQ(type, REG_SZ);
  BYTE small[4];
  // Four bytes are too few for 14. The call fails and replaces the size passed in with the size
  // needed, so bytes has to be set again before each later call.
  bytes = sizeof small;
  EXPECT_EQ(RegQueryValueExW(key, u"Name", nullptr, &type, small, &bytes), ERROR_MORE_DATA);
  EXPECT_EQ(bytes, 14u);
  EXPECT_EQ(RegQueryValueExW(key, u"Missing", nullptr, &type, nullptr, &bytes), ERROR_FILE_NOT_FOUND);

  char16_t text[16];
  bytes = sizeof text;
  ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, u"Software\\Sizes", u"Name", RRF_RT_REG_SZ, &type, text, &bytes),
            ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(text), u"abcdef");
  bytes = sizeof text;
  // The value is text and the flag allows a DWORD alone, so the call is refused although the
  // buffer is large enough.
  EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, u"Software\\Sizes", u"Name", RRF_RT_REG_DWORD, &type, text, &bytes),
            ERROR_UNSUPPORTED_TYPE);
  RegCloseKey(key);
}

TEST_F(Registry, GetValueTerminatesAndExpands) {
  HKEY key = Create(HKEY_CURRENT_USER, u"Software\\Get");
  // Four bytes are the two letters without a terminator, as careless writers leave them.
  ASSERT_EQ(RegSetValueExW(key, u"Bare", 0, REG_SZ, reinterpret_cast<const BYTE*>(u"ab"), 4), ERROR_SUCCESS);
  setenv("WINSIM_REG_TEST", "/opt", 1);
  ASSERT_EQ(SetString(key, u"Path", u"%WINSIM_REG_TEST%\\x %UNSET_WINSIM%", REG_EXPAND_SZ), ERROR_SUCCESS);
  char16_t text[64];
  DWORD bytes = sizeof text, type = 0;
  ASSERT_EQ(RegGetValueW(key, nullptr, u"Bare", RRF_RT_REG_SZ, &type, text, &bytes), ERROR_SUCCESS);
  // RegGetValueW adds the missing terminator and counts it: 4 stored bytes and 2 more make 6.
  EXPECT_EQ(bytes, 6u);
  EXPECT_EQ(std::u16string(text), u"ab");
  bytes = sizeof text;
  ASSERT_EQ(RegGetValueW(key, nullptr, u"Path", RRF_RT_REG_SZ, &type, text, &bytes), ERROR_SUCCESS);
  // Once expanded, the value is reported as plain text, no longer as REG_EXPAND_SZ. A name without
  // a variable stays as written, percent signs included.
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(std::u16string(text), u"/opt\\x %UNSET_WINSIM%");
  DWORD dword = 0;
  bytes = sizeof dword;
  EXPECT_EQ(RegGetValueW(key, u"Nope", u"X", RRF_RT_REG_DWORD, &type, &dword, &bytes), ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);
}

TEST_F(Registry, ClassesRootMergesUserOverMachine) {
  // The same class is set up on both sides, with the default value in both, and one value and one
  // subkey on the machine's side and one subkey on the user's side alone.
  HKEY machine = Create(HKEY_LOCAL_MACHINE, u"Software\\Classes\\PAVO18.SealAddin");
  SetString(machine, nullptr, u"machine");
  SetString(machine, u"OnlyMachine", u"m");
  RegCloseKey(Create(HKEY_LOCAL_MACHINE, u"Software\\Classes\\PAVO18.SealAddin\\CLSID"));
  HKEY user = Create(HKEY_CURRENT_USER, u"Software\\Classes\\PAVO18.SealAddin");
  SetString(user, nullptr, u"user");
  RegCloseKey(Create(HKEY_CURRENT_USER, u"Software\\Classes\\PAVO18.SealAddin\\UserOnly"));

  HKEY merged = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, u"pavo18.sealaddin", 0, KEY_ALL_ACCESS, &merged), ERROR_SUCCESS);
  // Both sides have a default value, and the user's wins. A value found only on the machine's side
  // still shows through.
  EXPECT_EQ(GetString(merged, nullptr), u"user");
  EXPECT_EQ(GetString(merged, u"OnlyMachine"), u"m");
  std::vector<std::u16string> subkeys;
  char16_t name[64];
  for (DWORD i = 0;; ++i) {
    DWORD chars = 64;
    if (RegEnumKeyExW(merged, i, name, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    subkeys.emplace_back(name, chars);
  }
  // The subkeys of both sides appear in one list, CLSID from the machine and UserOnly from the
  // user.
  EXPECT_EQ(subkeys, (std::vector<std::u16string>{u"CLSID", u"UserOnly"}));

  // Writes through the merged view go to the machine's classes.
  ASSERT_EQ(SetString(merged, u"Written", u"w"), ERROR_SUCCESS);
  EXPECT_EQ(GetString(machine, u"Written"), u"w");
  EXPECT_EQ(GetString(user, u"Written"), u"<missing>");
  // Creating a key through the merged root follows the same rule as writing a value, as the lookup
  // under the machine's classes shows.
  HKEY created = Create(HKEY_CLASSES_ROOT, u"NewClass");
  RegCloseKey(created);
  HKEY check = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Classes\\NewClass", 0, KEY_READ, &check), ERROR_SUCCESS);
  RegCloseKey(check);
  for (const HKEY k : {machine, user, merged}) RegCloseKey(k);
}

TEST_F(Registry, DeleteRulesAndDeletedHandles) {
  HKEY parent = Create(HKEY_CURRENT_USER, u"Software\\Del");
  RegCloseKey(Create(HKEY_CURRENT_USER, u"Software\\Del\\Child\\Grandchild"));
  EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u"Software\\Del"), ERROR_ACCESS_DENIED);  // has subkeys
  EXPECT_EQ(RegDeleteKeyW(parent, u"Missing"), ERROR_FILE_NOT_FOUND);
  // A path deletes its last part alone: Child stays behind, now without subkeys.
  EXPECT_EQ(RegDeleteKeyW(parent, u"Child\\Grandchild"), ERROR_SUCCESS);
  SetString(parent, u"v", u"x");
  // Written as "v" and deleted as "V", since value names ignore case. The second delete then finds
  // nothing.
  EXPECT_EQ(RegDeleteValueW(parent, u"V"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValueW(parent, u"v"), ERROR_FILE_NOT_FOUND);

  RegCloseKey(Create(HKEY_CURRENT_USER, u"Software\\Del\\Child\\Again"));
  // Child has a subkey again here, and the tree delete takes it all, where RegDeleteKeyW refused
  // above.
  EXPECT_EQ(RegDeleteTreeW(HKEY_CURRENT_USER, u"Software\\Del"), ERROR_SUCCESS);
  EXPECT_EQ(SetString(parent, u"v", u"x"), ERROR_KEY_DELETED);  // the handle outlives its key
  DWORD bytes = 0;
  EXPECT_EQ(RegQueryValueExW(parent, u"v", nullptr, nullptr, nullptr, &bytes), ERROR_KEY_DELETED);
  // A handle to a deleted key is still a handle, and its owner still has to close it.
  EXPECT_EQ(RegCloseKey(parent), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteTreeW(HKEY_CURRENT_USER, u"Software\\Del"), ERROR_FILE_NOT_FOUND);

  HKEY emptied = Create(HKEY_CURRENT_USER, u"Software\\Emptied");
  // An open key can stand in place of a root, with the path relative to it.
  RegCloseKey(Create(emptied, u"Sub"));
  SetString(emptied, u"v", u"x");
  EXPECT_EQ(RegDeleteTreeW(emptied, nullptr), ERROR_SUCCESS);  // the key stays, emptied
  char16_t name[8];
  DWORD chars = 8;
  EXPECT_EQ(RegEnumKeyExW(emptied, 0, name, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
  // Set again because the same variable serves both calls as the room in name.
  chars = 8;
  EXPECT_EQ(RegEnumValueW(emptied, 0, name, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
  RegCloseKey(emptied);
}

TEST_F(Registry, EnumerationIsInNameOrderAndReportsShortBuffers) {
  HKEY key = Create(HKEY_CURRENT_USER, u"Software\\Enum");
  // Keys and values are made out of order on purpose, so that the order found below cannot be the
  // order of creation.
  for (const char16_t* sub : {u"beta", u"Alpha", u"gamma"}) RegCloseKey(Create(key, sub));
  const DWORD one = 1;
  for (const char16_t* value : {u"Zed", u"ant", u"Mid"})
    RegSetValueExW(key, value, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4);
  std::vector<std::u16string> keys, values;
  char16_t name[32];
  DWORD i = 0;
  for (;; ++i) {
    DWORD chars = 32;
    const LONG status = RegEnumKeyExW(key, i, name, &chars, nullptr, nullptr, nullptr, nullptr);
    // The loop ends only on the code for the end of the list; any other failure stops the case
    // instead of passing for a short list.
    if (status == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(status, ERROR_SUCCESS);
    keys.emplace_back(name, chars);
  }
  for (i = 0;; ++i) {
    // All four sizes and outputs start afresh in each round, since the call overwrites the name
    // length and the byte count.
    DWORD chars = 32, type = 0, data = 0, bytes = 4;
    const LONG status = RegEnumValueW(key, i, name, &chars, nullptr, &type, reinterpret_cast<BYTE*>(&data), &bytes);
    if (status == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(status, ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(data, 1u);
    values.emplace_back(name, chars);
  }
  EXPECT_EQ(keys, (std::vector<std::u16string>{u"Alpha", u"beta", u"gamma"}));
  // The order ignores case: sorted by character code, "ant" would come last, after "Mid" and
  // "Zed".
  EXPECT_EQ(values, (std::vector<std::u16string>{u"ant", u"Mid", u"Zed"}));
  DWORD chars = 5;  // "Alpha" needs 6 with its terminator
  EXPECT_EQ(RegEnumKeyExW(key, 0, name, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  RegCloseKey(key);
}

TEST_F(Registry, ReadOnlyHandlesCannotWrite) {
  RegCloseKey(Create(HKEY_CURRENT_USER, u"Software\\ReadOnly"));
  HKEY key = nullptr;
  // The key was created with full access, but what counts is the access this handle was opened
  // with.
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\ReadOnly", 0, KEY_READ, &key), ERROR_SUCCESS);
  EXPECT_EQ(SetString(key, u"v", u"x"), ERROR_ACCESS_DENIED);
  RegCloseKey(key);
}

TEST_F(Registry, ADamagedFileFailsLoudlyInsteadOfBeingOverwritten) {
  const auto file = winsim::MachineRoot() / "registry.txt";
  // Written straight to the file before the case makes its first registry call. The data after the
  // equals sign is neither quoted text nor a typed value such as dword:.
  std::ofstream(file) << "[HKEY_CURRENT_USER\\Software]\n\"v\"=nonsense\n";
  HKEY key = nullptr;
  // Creating a key means writing the file back, and a registry that could not be read must not be
  // written over it.
  EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\X", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_BADDB);
  std::ifstream in(file);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The bad line is still there, so the failed call left the user's data for someone to repair.
  EXPECT_NE(text.find("nonsense"), std::string::npos);
}

}  // namespace
