// Saves killed before their rename: the hidden temporary a replacement left beside its
// target goes at the next start, and only that: a live process's, this process's own and
// dot-files that merely look like one stay.
#include "FileTestSupport.h"

#include "CBaseSafeFileReplace.h"
#include "CBaseTemporaryLedger.h"
#include "FileSizeLimit.h"
#include "KilledSave.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

using namespace filetest;

std::vector<std::string> HiddenEntries(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != ".." && name[0] == '.') names.push_back(name);
    }
    ::closedir(dir);
  }
  return names;
}

bool Exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

TEST(SaveLeftovers, ATemporaryOfAKilledSaveGoesAtTheNextStartAndNothingElse) {
  TempFolder folder;
  ASSERT_FALSE(folder.path().empty());
  const std::string target = folder.path("IMG_0159.jpg");
  const std::string original = zrtest::OriginalBytes(4000);
  ASSERT_TRUE(zrtest::PutFileBytes(target, original));

  const pid_t killed = zrtest::BeginASaveThatWaits(target);
  ASSERT_GT(killed, 0);
  ASSERT_TRUE(zrtest::KillTheSave(killed));
  const std::vector<std::string> left = HiddenEntries(folder.path());
  ASSERT_EQ(1u, left.size()) << "the kill left no temporary";
  const std::string leftover = folder.path(left.front());
  EXPECT_TRUE(CBaseTemporaryLedgerIsReplacementName(left.front(), killed)) << left.front();

  // Another save still going in the same folder, and this process's own.
  const pid_t going = zrtest::BeginASaveThatWaits(folder.path("IMG_0160.jpg"));
  ASSERT_GT(going, 0);
  CBaseSafeFileReplace mine;
  ASSERT_EQ(0, mine.Begin(folder.path("mine.jpg").c_str()));
  // Names of the user's that differ from a temporary of the killed run in one part.
  const std::string pid = std::to_string(killed);
  const std::vector<std::string> users = {"." + pid + "-1.tmp",             ".IMG_0159.jpg." + pid + ".tmp",
                                          ".IMG_0159.jpg." + pid + "-1x.tmp", ".IMG_0159.jpg." + pid + "-1.tmp.bak",
                                          "IMG_0159.jpg." + pid + "-1.tmp",   ".IMG_0159.jpg." + pid + "0-1.tmp",
                                          ".IMG_0159.jpg.1" + pid + "-1.tmp", ".IMG_0159.jpg." + pid + "-.tmp"};
  for (const std::string& name : users) ASSERT_TRUE(zrtest::PutFileBytes(folder.path(name), "the user's"));

  CBaseTemporaryLedgerRemoveLeftovers();

  EXPECT_FALSE(Exists(leftover));
  EXPECT_TRUE(zrtest::FileBytes(target) == original);
  EXPECT_TRUE(Exists(mine.GetTemporaryPath())) << "this process's own temporary went";
  for (const std::string& name : users) EXPECT_TRUE(Exists(folder.path(name))) << name;
  std::vector<std::string> goingLeft;
  for (const std::string& name : HiddenEntries(folder.path()))
    if (CBaseTemporaryLedgerIsReplacementName(name, going)) goingLeft.push_back(name);
  EXPECT_EQ(1u, goingLeft.size()) << "a live save's temporary went";
  // The killed run's ledger went with its temporary; the live one's stays.
  EXPECT_FALSE(Exists(CBaseTemporaryLedgerFolder() + "/" + pid));
  EXPECT_TRUE(Exists(CBaseTemporaryLedgerFolder() + "/" + std::to_string(going)));

  ASSERT_TRUE(zrtest::KillTheSave(going));
  CBaseTemporaryLedgerRemoveLeftovers();
  for (const std::string& name : HiddenEntries(folder.path()))
    EXPECT_FALSE(CBaseTemporaryLedgerIsReplacementName(name, going)) << name;
}

}  // namespace
