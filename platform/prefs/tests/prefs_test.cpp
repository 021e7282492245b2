/*
 * Exercises both stores against real files in temporary folders. Persistence is checked by
 * building another store on the same path, so what it reads has passed through the file. The
 * damage cases rewrite that file between two stores and expect defaults instead of the altered
 * values.
 */
#include "platform/prefs/prefs.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/prefs/atomic_file.h"
#include "testing/temp_dir.h"

namespace hokm {
namespace {

void WriteText(const std::filesystem::path& p, const std::string& text) {
  // The temporary stream closes at the end of the statement, so the text is in the file before the
  // caller opens it.
  std::ofstream(p, std::ios::binary) << text;
}

TEST(PlainPrefsTest, RoundTripThroughDiskWithDefaults) {
  testing::TempDir dir;
  // The "sub" folder is not created here, so Save has to make it.
  auto file = dir.path() / "sub" / "prefs.json";
  {
    PlainPrefs prefs(file);
    prefs.SetInt("coin", 250);
    prefs.SetInt("negative", -7);
    prefs.SetString("name", "علی");
    // An empty string is a stored value, not a missing one; HasKey must still find it.
    prefs.SetString("cards0", "");
    prefs.SetInt("gone", 1);
    prefs.DeleteKey("gone");
    ASSERT_TRUE(prefs.Save());
  }
  PlainPrefs prefs(file);
  EXPECT_EQ(prefs.GetInt("coin"), 250);
  EXPECT_EQ(prefs.GetInt("negative"), -7);
  EXPECT_EQ(prefs.GetString("name"), "علی");
  EXPECT_TRUE(prefs.HasKey("cards0"));
  EXPECT_FALSE(prefs.HasKey("gone"));
  EXPECT_EQ(prefs.GetInt("dastcount", 3), 3);       // missing
  EXPECT_EQ(prefs.GetInt("name", 9), 9);            // holds a string
  EXPECT_EQ(prefs.GetString("coin", "x"), "x");     // holds an integer
  prefs.SetString("coin", "now text");              // a key changes kind when rewritten
  EXPECT_EQ(prefs.GetInt("coin", -1), -1);
}

TEST(PlainPrefsTest, UnsavedWritesAreNotOnDiskAndMemoryStoreNeedsNoFile) {
  testing::TempDir dir;
  auto file = dir.path() / "prefs.json";
  PlainPrefs a(file);
  a.SetInt("k", 1);
  // The second store loads from disk, where nothing was written: SetInt touched only the map of
  // the first.
  EXPECT_FALSE(PlainPrefs(file).HasKey("k"));
  PlainPrefs memory;
  memory.SetInt("k", 2);
  EXPECT_TRUE(memory.Save());
  EXPECT_EQ(memory.GetInt("k"), 2);
}

TEST(PlainPrefsTest, TornOrCorruptFilesNeverLoseTheStore) {
  testing::TempDir dir;
  auto file = dir.path() / "prefs.json";
  {
    PlainPrefs prefs(file);
    prefs.SetInt("coin", 40);
    prefs.Save();
  }
  // A save that died before its rename leaves only a partial temporary file behind.
  WriteText(dir.path() / "prefs.json.tmp999", "{\"coin\": 9");
  EXPECT_EQ(PlainPrefs(file).GetInt("coin"), 40);

  // A file cut short by something else is set aside, not overwritten, and the store works on.
  WriteText(file, "{\"coin\": 4");
  // Capturing starts before the store is built, because the constructor's load writes the line.
  testing::LogCapture log;
  PlainPrefs prefs(file);
  // The cut text does not parse, so not even its partial 4 may come through.
  EXPECT_EQ(prefs.GetInt("coin", -1), -1);
  EXPECT_TRUE(log.Contains("unreadable"));
  EXPECT_EQ(*ReadWholeFile(dir.path() / "prefs.json.unreadable"), "{\"coin\": 4");
  prefs.SetInt("coin", 5);
  ASSERT_TRUE(prefs.Save());
  EXPECT_EQ(PlainPrefs(file).GetInt("coin"), 5);
}

TEST(PlainPrefsTest, InstanceLivesInTheDataDir) {
  testing::TempDir dir(/*asDataDir=*/true);
  // Drops a store that an earlier test may have cached for another folder. The reset further down
  // forces a reload from disk, and the last one keeps later tests from getting this folder's
  // store.
  PlainPrefs::ResetInstance();
  EXPECT_EQ(DataDir(), dir.path());
  PlainPrefs::Instance().SetInt("rate", 1);
  PlainPrefs::Instance().Save();
  PlainPrefs::ResetInstance();
  EXPECT_EQ(PlainPrefs::Instance().GetInt("rate"), 1);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "prefs.json"));
  PlainPrefs::ResetInstance();
}

// The paths are initialised from dir, so dir has to stay declared first. Each test gets a fresh
// fixture and with it a new folder and secret.
class ProtectedPrefsTest : public ::testing::Test {
 protected:
  testing::TempDir dir;
  std::filesystem::path file = dir.path() / "protected.json";
  std::filesystem::path key = dir.path() / "install.key";
};

TEST_F(ProtectedPrefsTest, RoundTripAndDefaults) {
  {
    ProtectedPrefs prefs(file, key);
    prefs.SetBool("farsi", true);
    prefs.SetBool("tutorial", false);
    prefs.SetInt("spins", -3);
    prefs.SetString("sms", "پیام");
  }
  ProtectedPrefs prefs(file, key);
  EXPECT_TRUE(prefs.GetBool("farsi"));
  // The default is the opposite of the stored value, so a lost entry would show.
  EXPECT_FALSE(prefs.GetBool("tutorial", true));
  EXPECT_EQ(prefs.GetInt("spins"), -3);
  EXPECT_EQ(prefs.GetString("sms"), "پیام");
  EXPECT_TRUE(prefs.GetBool("missing", true));
  EXPECT_EQ(prefs.GetInt("farsi", 8), 8);  // a bool is not an integer
  prefs.DeleteKey("farsi");
  // No Save is called in between: DeleteKey writes the file itself.
  EXPECT_FALSE(ProtectedPrefs(file, key).HasKey("farsi"));
}

TEST_F(ProtectedPrefsTest, TamperedValuesReadAsDefaults) {
  {
    ProtectedPrefs prefs(file, key);
    prefs.SetInt("coins", 10);
    prefs.SetBool("farsi", false);
    prefs.SetString("name", "a");
  }
  auto doc = nlohmann::json::parse(*ReadWholeFile(file));
  doc["coins"]["v"] = "99999";   // value edited
  // The stored text "0" would parse as an integer and the kind now matches GetInt, so only the
  // seal, made over 'b', turns it down.
  doc["farsi"]["k"] = "i";       // kind changed
  doc["name"]["s"] = "00";       // seal forged
  doc["added"] = {{"k", "i"}, {"v", "5"}, {"s", "abc"}};  // entry invented
  WriteText(file, doc.dump());
  ProtectedPrefs prefs(file, key);
  EXPECT_EQ(prefs.GetInt("coins", -1), -1);
  EXPECT_EQ(prefs.GetInt("farsi", -1), -1);
  EXPECT_EQ(prefs.GetString("name", "def"), "def");
  EXPECT_EQ(prefs.GetInt("added", -1), -1);
  // The entry is still in the map; HasKey is false because its seal fails.
  EXPECT_FALSE(prefs.HasKey("coins"));
}

TEST_F(ProtectedPrefsTest, StoreCopiedFromAnotherInstallReadsAsDefaults) {
  {
    ProtectedPrefs prefs(file, key);
    prefs.SetInt("coins", 10);
  }
  testing::TempDir other;
  std::filesystem::copy_file(file, other.path() / "protected.json");
  // The other folder has no install.key, so this constructor makes a new secret, under which the
  // copied seal does not match.
  ProtectedPrefs copied(other.path() / "protected.json", other.path() / "install.key");
  EXPECT_EQ(copied.GetInt("coins", 0), 0);
  // ...while the original install still reads its own value.
  EXPECT_EQ(ProtectedPrefs(file, key).GetInt("coins"), 10);
}

}  // namespace
}  // namespace hokm
