// "pwd.dat": the stored-text form of its object, carried over unchanged,
// with a damaged file kept aside instead of lost.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <seal/passwords/PasswordStore.h>
#include <winsim/machine.h>
#include <winsim/testing.h>

#include "StoredTexts.h"
#include "test_environment.h"

namespace {

std::filesystem::path WorkFolder() { return winsim::testing::Sandbox() / "tmp" / "WL_ESeal"; }

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Creates the folder first, since SetUp removes it. The temporary stream closes at the end of its
// statement, so the bytes are written out before a store reads them.
void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// Each case starts without a working folder, also when the cases share a
// process.
class PasswordFile : public ::testing::Test {
 protected:
  // remove_all also clears the plain file that FileInTheWayOfTheFolder puts in the folder's place.
  // The recorded message boxes are dropped so that a case sees just its own.
  void SetUp() override {
    std::filesystem::remove_all(WorkFolder());
    winsim::testing::ClearMessageBoxCalls();
  }
};

// Builds the bytes of a "pwd.dat" from JSON text. Narrowing each UTF-16 unit to one byte loses
// nothing because the stored text is Base64.
std::string StoredForm(const std::string& json) {
  const std::u16string stored = EncipherForTest(json);
  return std::string(stored.begin(), stored.end());
}

// Asking for the path also creates the folder.
TEST_F(PasswordFile, PathIsInTheWorkingFolder) {
  const std::u16string path = GetPasswordFilePath();
  EXPECT_TRUE(path.ends_with(u"WL_ESeal\\pwd.dat"));
  EXPECT_TRUE(std::filesystem::is_directory(WorkFolder()));
  EXPECT_TRUE(winsim::testing::MessageBoxCalls().empty());
}

TEST_F(PasswordFile, NoFileWritesTheEmptyObject) {
  CPasswordStore store;
  EXPECT_FALSE(store.LoadedDamagedFile());
  store.Save();
  const std::string written = ReadBytes(WorkFolder() / "pwd.dat");
  // "{\n}" zero-padded to one block, enciphered, in Base64: 12 characters,
  // no byte-order mark, terminator or line end.
  ASSERT_EQ(written.size(), 12u) << written;
  // The length 3 puts the NUL into the searched set; a plain literal would end before it.
  EXPECT_EQ(written.find_first_of(std::string("\r\n\0", 3)), std::string::npos);
  EXPECT_EQ(DecipherForTest(written), "{\n}");
  EXPECT_FALSE(std::filesystem::exists(WorkFolder() / "pwd.dat.tmp"));
}

TEST_F(PasswordFile, MembersAreCarriedOverUnchanged) {
  // The text is laid out as cJSON prints it, with tabs and line breaks, so parsing and printing it
  // again can give the same bytes.
  const std::string json = "{\n\t\"13800000000\":\t\"secret\",\n\t\"remember\":\t1\n}";
  WriteBytes(WorkFolder() / "pwd.dat", StoredForm(json));
  CPasswordStore store;
  EXPECT_EQ(cJSON_GetArraySize(store.GetObject()), 2);
  store.Save();
  EXPECT_EQ(DecipherForTest(ReadBytes(WorkFolder() / "pwd.dat")), json);
  EXPECT_FALSE(std::filesystem::exists(WorkFolder() / "pwd.dat.bad"));
}

TEST_F(PasswordFile, DamagedFileIsKeptAsideBeforeTheEmptyObjectReplacesIt) {
  // Three kinds of damage: text that is no stored form, sound JSON that is an array instead of an
  // object, and an object cut short.
  const std::string damaged[] = {"not base64 of anything!", StoredForm("[\"not an object\"]"),
                                 StoredForm("{\"cut\":")};
  for (const std::string& bytes : damaged) {
    WriteBytes(WorkFolder() / "pwd.dat", bytes);
    CPasswordStore store;
    EXPECT_TRUE(store.LoadedDamagedFile());
    EXPECT_EQ(cJSON_GetArraySize(store.GetObject()), 0);
    store.Save();
    // The copy holds the original stored bytes. The folder is not cleaned between rounds, so a
    // later damaged file must also replace the copy from the round before.
    EXPECT_EQ(ReadBytes(WorkFolder() / "pwd.dat.bad"), bytes);
    EXPECT_EQ(DecipherForTest(ReadBytes(WorkFolder() / "pwd.dat")), "{\n}");
    // The next run reads a sound file and keeps no second copy.
    CPasswordStore next;
    EXPECT_FALSE(next.LoadedDamagedFile());
  }
}

// Zero bytes count as no file, not as damage: no flag, no copy, and Save writes the empty object.
TEST_F(PasswordFile, EmptyFileHoldsNothingToKeep) {
  WriteBytes(WorkFolder() / "pwd.dat", "");
  CPasswordStore store;
  EXPECT_FALSE(store.LoadedDamagedFile());
  store.Save();
  EXPECT_FALSE(std::filesystem::exists(WorkFolder() / "pwd.dat.bad"));
  EXPECT_EQ(ReadBytes(WorkFolder() / "pwd.dat").size(), 12u);
}

TEST_F(PasswordFile, FileInTheWayOfTheFolder) {
  WriteBytes(winsim::testing::Sandbox() / "tmp" / "WL_ESeal", "a file, not a folder");
  CPasswordStore store;
  store.Save();
  const auto boxes = winsim::testing::MessageBoxCalls();
  // How many boxes appear is left open; the first one must be the folder error.
  ASSERT_GE(boxes.size(), 1u);
  EXPECT_EQ(boxes.front().text, u"无法创建临时目录");
  EXPECT_EQ(boxes.front().caption, u"电子签章");
  EXPECT_EQ(ReadBytes(winsim::testing::Sandbox() / "tmp" / "WL_ESeal"), "a file, not a folder");
}

TEST_F(PasswordFile, ThreadStoreLoadsOnFirstUse) {
  // The file must be in place before the first GetThreadPasswordStore call on this thread, because
  // later calls return the same object.
  WriteBytes(WorkFolder() / "pwd.dat", StoredForm("{\"a\":\"b\"}"));
  CPasswordStore& store = GetThreadPasswordStore();
  EXPECT_EQ(&store, &GetThreadPasswordStore());
  // cJSON_GetObjectItem ignores case, so "A" finds the member "a".
  EXPECT_STREQ(cJSON_GetObjectItem(store.GetObject(), "A")->valuestring, "b");
}

}  // namespace
