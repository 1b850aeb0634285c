// The tile store: slots in per-image cache files, the limit of open files, the private
// store folder, the sweep of ended processes' folders and the shut-down.
#include "CImageRecMemory.h"
#include "CTileStoreFile.h"
#include "ImageTestSupport.h"
#include "ZRErrors.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using imagetest::FileExists;
using imagetest::FileSize;

// A store of its own in a fresh cache folder, so each test sees only its own files.
class TileStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mCacheFolder = imagetest::MakeTempFolder("store");
    ASSERT_FALSE(mCacheFolder.empty());
    CFURLRef url = CTileStoreFolders::CreateURL(mCacheFolder, true);
    mStore.SetCachePath(url);
    CFRelease(url);
  }
  void TearDown() override {
    for (CImageTile* tile : mTiles) tile->Release();
    for (CImageRec* image : mImages) image->Release();
  }
  std::string StoreFolder() const { return mCacheFolder + "/ZRImageCache-" + std::to_string(::getpid()); }

  // An image to own tiles (only its identity and serial number matter to the store).
  CImageRec* NewImage() {
    auto* image = new CImageRecMemory();
    mImages.push_back(image);
    return image;
  }
  // A small heap tile of the image filled with `value`.
  CImageTile* NewTile(CImageRec* image, uint8_t value) {
    auto* tile = new CImageTile(0, 0, 16, 8, 1, 8);
    tile->SetMemKind(CImageTile::kMemoryHeap);
    EXPECT_EQ(tile->Realloc(), 0);
    std::memset(tile->GetDataPtr(), value, 128);
    tile->SetParent(image);
    mTiles.push_back(tile);
    return tile;
  }

  std::string mCacheFolder;
  CTileStoreFile mStore;
  std::vector<CImageRec*> mImages;
  std::vector<CImageTile*> mTiles;
};

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::vector<uint8_t> bytes(static_cast<size_t>(std::max<int64_t>(FileSize(path), 0)));
  const int descriptor = ::open(path.c_str(), O_RDONLY);
  if (descriptor < 0) return {};
  const ssize_t got = ::read(descriptor, bytes.data(), bytes.size());
  ::close(descriptor);
  bytes.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return bytes;
}

TEST_F(TileStoreTest, TilesLandAtTheirSlotsAndKeepThem) {
  CImageRec* image = NewImage();
  CImageTile* first = NewTile(image, 0x11);
  CImageTile* second = NewTile(image, 0x22);
  ASSERT_EQ(mStore.SaveTile(first), 0);
  ASSERT_EQ(mStore.SaveTile(second), 0);
  EXPECT_EQ(first->GetStoreSlot(), 0);
  EXPECT_EQ(second->GetStoreSlot(), 1);
  const std::string file = StoreFolder() + "/Image-" + std::to_string(image->GetInternalID());
  EXPECT_EQ(mStore.GetFilePath(image), file);
  std::vector<uint8_t> bytes = ReadFile(file);
  ASSERT_EQ(bytes.size(), 256u);
  EXPECT_EQ(bytes[0], 0x11);
  EXPECT_EQ(bytes[127], 0x11);
  EXPECT_EQ(bytes[128], 0x22);
  // Saving again overwrites the same slot.
  std::memset(first->GetDataPtr(), 0x33, 128);
  ASSERT_EQ(mStore.SaveTile(first), 0);
  EXPECT_EQ(first->GetStoreSlot(), 0);
  bytes = ReadFile(file);
  ASSERT_EQ(bytes.size(), 256u);
  EXPECT_EQ(bytes[0], 0x33);
  EXPECT_EQ(bytes[128], 0x22);
  // And comes back.
  std::memset(second->GetDataPtr(), 0, 128);
  ASSERT_EQ(mStore.LoadTile(second), 0);
  EXPECT_EQ(second->GetDataPtr()[77], 0x22);
  // Removing the image deletes its file.
  ASSERT_EQ(mStore.Remove(image), 0);
  EXPECT_FALSE(FileExists(file));
  EXPECT_EQ(mStore.GetEntryCount(), 0);
}

TEST_F(TileStoreTest, StoreFolderIsPrivateToTheUser) {
  CTileStoreFile arrayStore;  // the CFArray form of SaveTiles, on another store
  CFURLRef url = CTileStoreFolders::CreateURL(mCacheFolder + "/nested/cache", true);
  arrayStore.SetCachePath(url);
  CFRelease(url);
  CImageRec* image = NewImage();
  CImageTile* tile = NewTile(image, 1);
  const void* values[] = {tile};
  // Tiles are core objects, not CF values: the core's own callbacks retain them.
  CFArrayRef array = CFArrayCreate(nullptr, values, 1, &CBaseCore::sArrayCallbacks);
  ASSERT_EQ(arrayStore.SaveTiles(array), 0);
  CFRelease(array);
  struct stat info;
  const std::string folder = mCacheFolder + "/nested/cache/ZRImageCache-" + std::to_string(::getpid());
  ASSERT_EQ(::lstat(folder.c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_EQ(info.st_uid, ::geteuid());
  ASSERT_EQ(::stat(arrayStore.GetFilePath(image).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  arrayStore.Remove(image);
}

TEST_F(TileStoreTest, AFolderLeftUnderThisProcessIdIsEmptiedAndALinkIsRefused) {
  // Left by an ended process that had this id: ours, so it is emptied and used.
  ASSERT_EQ(::mkdir(StoreFolder().c_str(), 0755), 0);
  const std::string stale = StoreFolder() + "/Image-999999";
  ::close(::open(stale.c_str(), O_WRONLY | O_CREAT, 0600));
  ASSERT_EQ(mStore.Open(), 0);
  EXPECT_FALSE(FileExists(stale));
  struct stat info;
  ASSERT_EQ(::lstat(StoreFolder().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  // In another cache folder someone put a link where the store folder goes.
  CTileStoreFile other;
  const std::string otherCache = imagetest::MakeTempFolder("store-link");
  const std::string target = imagetest::MakeTempFolder("store-target");
  ASSERT_EQ(::symlink(target.c_str(), (otherCache + "/ZRImageCache-" + std::to_string(::getpid())).c_str()), 0);
  CFURLRef url = CTileStoreFolders::CreateURL(otherCache, true);
  other.SetCachePath(url);
  CFRelease(url);
  EXPECT_EQ(other.Open(), EACCES);
  CImageRec* image = NewImage();
  EXPECT_EQ(other.SaveTile(NewTile(image, 1)), EACCES);
  EXPECT_TRUE(FileExists(target));
}

TEST_F(TileStoreTest, AtMostAHundredFilesStayOpen) {
  std::vector<CImageRec*> owners;
  std::vector<CImageTile*> saved;
  for (int index = 0; index < 101; ++index) {
    owners.push_back(NewImage());
    saved.push_back(NewTile(owners.back(), static_cast<uint8_t>(index)));
    ASSERT_EQ(mStore.SaveTile(saved.back()), 0);
  }
  // The 101st closed the earliest-made open file.
  EXPECT_EQ(mStore.GetOpenFileCount(), 100);
  EXPECT_EQ(mStore.GetEntryCount(), 101);
  EXPECT_FALSE(mStore.IsFileOpen(owners[0]));
  EXPECT_TRUE(mStore.IsFileOpen(owners[1]));
  // A 102nd closes the next one.
  CImageRec* extra = NewImage();
  ASSERT_EQ(mStore.SaveTile(NewTile(extra, 0xee)), 0);
  EXPECT_FALSE(mStore.IsFileOpen(owners[1]));
  EXPECT_EQ(mStore.GetOpenFileCount(), 100);
  // A closed entry reopens its file when needed, with its pixels intact.
  std::memset(saved[0]->GetDataPtr(), 0xff, 128);
  ASSERT_EQ(mStore.LoadTile(saved[0]), 0);
  EXPECT_EQ(saved[0]->GetDataPtr()[5], 0);
  EXPECT_TRUE(mStore.IsFileOpen(owners[0]));
  EXPECT_EQ(mStore.GetOpenFileCount(), 100);
  for (CImageRec* owner : owners) mStore.Remove(owner);
  mStore.Remove(extra);
  EXPECT_EQ(mStore.GetOpenFileCount(), 0);
}

TEST_F(TileStoreTest, ATileWithoutAnImageOrASlotIsNotStored) {
  CImageTile loose(0, 0, 4, 4, 1, 8);
  ASSERT_EQ(loose.Realloc(), 0);
  EXPECT_EQ(mStore.SaveTile(&loose), kZRBadArgumentErr);
  CImageTile* unsaved = NewTile(NewImage(), 3);
  EXPECT_EQ(mStore.LoadTile(unsaved), kZRBadArgumentErr);
}

// The id of a process that has ended (and been reaped).
pid_t EndedProcessID() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

TEST_F(TileStoreTest, CleanupDeletesOnlyThisUsersFoldersOfEndedProcesses) {
  const pid_t ended = EndedProcessID();
  const pid_t endedToo = EndedProcessID();
  const pid_t endedThree = EndedProcessID();
  ASSERT_EQ(::kill(ended, 0), -1);
  const std::string dead = mCacheFolder + "/ZRImageCache-" + std::to_string(ended);
  const std::string alive = mCacheFolder + "/ZRImageCache-" + std::to_string(::getppid());
  const std::string threeParts = mCacheFolder + "/ZRImageCache-1-" + std::to_string(endedToo);
  const std::string otherPrefix = mCacheFolder + "/OtherCache-" + std::to_string(endedToo);
  const std::string signedName = mCacheFolder + "/ZRImageCache-+" + std::to_string(endedToo);
  const std::string link = mCacheFolder + "/ZRImageCache-" + std::to_string(endedToo);
  const std::string linkTarget = imagetest::MakeTempFolder("cleanup-target");
  const std::string foreign = mCacheFolder + "/ZRImageCache-" + std::to_string(endedThree);
  for (const std::string& folder : {dead, alive, threeParts, otherPrefix, signedName, foreign})
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0) << folder;
  ::close(::open((dead + "/Image-1").c_str(), O_WRONLY | O_CREAT, 0600));
  ::close(::open((linkTarget + "/keep").c_str(), O_WRONLY | O_CREAT, 0600));
  ASSERT_EQ(::symlink(linkTarget.c_str(), link.c_str()), 0);
  const bool canGiveAway = ::geteuid() == 0 && ::chown(foreign.c_str(), 54321, 54321) == 0;
  // This process's own folder is never swept.
  ASSERT_EQ(mStore.Open(), 0);

  mStore.Cleanup();

  EXPECT_FALSE(FileExists(dead));
  EXPECT_TRUE(FileExists(alive));
  EXPECT_TRUE(FileExists(threeParts));
  EXPECT_TRUE(FileExists(otherPrefix));
  EXPECT_TRUE(FileExists(signedName));
  EXPECT_TRUE(FileExists(link));
  EXPECT_TRUE(FileExists(linkTarget + "/keep"));
  EXPECT_TRUE(FileExists(StoreFolder()));
  if (canGiveAway) {
    EXPECT_TRUE(FileExists(foreign));  // another user's
  }
}

TEST_F(TileStoreTest, ShutdownDeletesTheStoreFolderAndALaterSaveMakesItAgain) {
  CImageRec* image = NewImage();
  CImageTile* tile = NewTile(image, 9);
  ASSERT_EQ(mStore.SaveTile(tile), 0);
  const std::string file = mStore.GetFilePath(image);
  ASSERT_TRUE(FileExists(file));
  EXPECT_EQ(mStore.Shutdown(), 0);
  EXPECT_FALSE(FileExists(StoreFolder()));
  // The open file still serves its image.
  std::memset(tile->GetDataPtr(), 0, 128);
  ASSERT_EQ(mStore.LoadTile(tile), 0);
  EXPECT_EQ(tile->GetDataPtr()[0], 9);
  CImageRec* later = NewImage();
  ASSERT_EQ(mStore.SaveTile(NewTile(later, 4)), 0);
  EXPECT_TRUE(FileExists(mStore.GetFilePath(later)));
  EXPECT_EQ(mStore.Shutdown(), 0);
}

TEST(CTileStoreFolders, StoreFolderNamesAreParsedStrictly) {
  const struct {
    const char* name;
    bool valid;
    pid_t pid;
  } cases[] = {
      {"ZRImageCache-123", true, 123},     {"ZRImageCache-2147483647", true, 2147483647},
      {"ZRImageCache-2147483648", false, 0}, {"ZRImageCache-0", false, 0},
      {"ZRImageCache-", false, 0},         {"ZRImageCache-12a", false, 0},
      {"ZRImageCache-1-2", false, 0},      {"ZRImageCacheX-12", false, 0},
      {"ZRImageCache--5", false, 0},       {"zrimagecache-12", false, 0},
  };
  for (const auto& c : cases) {
    pid_t pid = 0;
    EXPECT_EQ(CTileStoreFolders::ParseStoreFolderName(c.name, &pid), c.valid) << c.name;
    if (c.valid) {
      EXPECT_EQ(pid, c.pid) << c.name;
    }
  }
  EXPECT_EQ(CTileStoreFolders::StoreFolderName(4321), "ZRImageCache-4321");
}

TEST(CTileStoreFolders, DefaultCacheFolderIsTheUsersXDGCacheFolder) {
  const char* saved = std::getenv("XDG_CACHE_HOME");
  const std::string savedValue = saved ? saved : "";
  const std::string folder = imagetest::MakeTempFolder("xdg-cache");
  ::setenv("XDG_CACHE_HOME", folder.c_str(), 1);
  EXPECT_EQ(CTileStoreFolders::DefaultCacheFolder(), folder);
  CTileStoreFile fresh;
  EXPECT_EQ(CTileStoreFolders::PathOf(fresh.GetCachePath()), folder);
  EXPECT_EQ(CTileStoreFolders::PathOf(fresh.GetStorePath(true)), folder + "/ZRImageCache-" + std::to_string(::getpid()));
  ::setenv("XDG_CACHE_HOME", "relative/not/used", 1);
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') {
    EXPECT_EQ(CTileStoreFolders::DefaultCacheFolder(), std::string(home) + "/.cache");
  }
  if (saved) ::setenv("XDG_CACHE_HOME", savedValue.c_str(), 1);
  else ::unsetenv("XDG_CACHE_HOME");
}

TEST(CTileStoreFolders, MarkerFileIsNotWrittenThroughALink) {
  const std::string folder = imagetest::MakeTempFolder("marker");
  const std::string victim = imagetest::TestRoot() + "/marker-victim-" + std::to_string(::getpid());
  {
    const int descriptor = ::open(victim.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(descriptor, 0);
    ASSERT_EQ(::write(descriptor, "keep", 4), 4);
    ::close(descriptor);
  }
  CFURLRef url = CTileStoreFolders::CreateURL(folder, true);
  const int made = CTileStoreFolders::OpenMarkerFile(url);
  ASSERT_GE(made, 0);
  ::close(made);
  EXPECT_TRUE(FileExists(folder + "/ZRTempCacheFile.txt"));
  ASSERT_EQ(::unlink((folder + "/ZRTempCacheFile.txt").c_str()), 0);
  ASSERT_EQ(::symlink(victim.c_str(), (folder + "/ZRTempCacheFile.txt").c_str()), 0);
  EXPECT_EQ(CTileStoreFolders::OpenMarkerFile(url), -1);
  EXPECT_EQ(FileSize(victim), 4);
  CFRelease(url);
  ::unlink(victim.c_str());
}

class ManagerShutdownTest : public imagetest::ImageStoreTest {};

TEST_F(ManagerShutdownTest, CacheFilesAreRemovedAtShutdownAndTheMarkerFileExists) {
  EXPECT_TRUE(FileExists(imagetest::TestCacheFolder() + "/ZRTempCacheFile.txt"));
  Manager()->SetCacheMemAbsolute(0);
  CImageRecFile* image = imagetest::MakeTiled(ZRRect{0, 0, 1024, 512}, 8, 1);
  ASSERT_NE(image, nullptr);
  const uint8_t value = 42;
  ASSERT_EQ(image->Write(ZRRect{0, 0, 1, 1}, 0, -1, &value, 0, 0), 0);
  ASSERT_EQ(image->Write(ZRRect{600, 0, 1, 1}, 0, -1, &value, 0, 0), 0);  // the first tile is purged
  const std::string file = imagetest::StoreFolder() + "/Image-" + std::to_string(image->GetInternalID());
  ASSERT_TRUE(FileExists(file));
  EXPECT_EQ(Manager()->Shutdown(), 0);
  EXPECT_FALSE(FileExists(file));
  EXPECT_FALSE(FileExists(imagetest::StoreFolder()));
  // The image still reads back what was purged (its file stays open), and new purges
  // make the folder again.
  uint8_t back = 0;
  ASSERT_EQ(image->Read(ZRRect{0, 0, 1, 1}, 0, -1, &back, 0, 0), 0);
  EXPECT_EQ(back, 42);
  EXPECT_TRUE(FileExists(imagetest::StoreFolder()));
  image->Release();
  // Put the marker file back for the tests that follow in this process.
  CFURLRef url = CTileStoreFolders::CreateURL(imagetest::TestCacheFolder(), true);
  Manager()->SetCacheFolderPath(url);
  CFRelease(url);
}

}  // namespace
