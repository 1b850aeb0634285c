// A program outside the core library, built against its public headers and linked with
// libZRCore11.so alone (no internal archive, no Qt of its own): what the core's interface
// promises for files must be reachable from here. It watches a folder, lists it, and adds
// to a zip archive that it then reads back.
#include <CoreFoundation/CoreFoundation.h>
#include <ZRCore/CBaseFile.h>
#include <ZRCore/CBaseFileWatcher.h>
#include <ZRCore/CZipArchive.h>
#include <ZRCore/ZRFileMgr.h>
#include <ZRCore/ZRUnzip.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// The longest a test waits for an event; ZR_TEST_WAIT_SECONDS shortens or lengthens it.
std::chrono::seconds WaitLimit() {
  const char* text = std::getenv("ZR_TEST_WAIT_SECONDS");
  return std::chrono::seconds(text ? std::atoi(text) : 30);
}

std::string MakeTempFolder() {
  std::string pattern = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/outsideXXXXXX";
  return mkdtemp(pattern.data()) ? pattern : std::string();
}

CFURLRef CreateURL(const std::string& path, bool folder) {
  return CFURLCreateFromFileSystemRepresentation(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(path.data()),
                                                 static_cast<CFIndex>(path.size()), folder);
}

std::string Text(CFStringRef text) {
  char buffer[1024] = {};
  return text && CFStringGetCString(text, buffer, sizeof buffer, kCFStringEncodingUTF8) ? buffer : "";
}

void WriteFile(const std::string& path, const std::string& bytes) { std::ofstream(path) << bytes; }

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

struct Reports {
  std::mutex mutex;
  std::condition_variable changed;
  int folderWrites = 0;

  static void Callback(CFURLRef url, FileWatcherFlags kind, void* context) {
    auto* self = static_cast<Reports*>(context);
    std::lock_guard<std::mutex> lock(self->mutex);
    if (kind == kFileWatcherEventWritten) self->folderWrites++;
    self->changed.notify_all();
  }
};

TEST(OutsideProgram, WatchesAFolderAndListsItsFiles) {
  const std::string folder = MakeTempFolder();
  ASSERT_FALSE(folder.empty());
  CFURLRef folderURL = CreateURL(folder, true);

  Reports reports;
  {
    CBaseFileWatcher watcher;
    ASSERT_EQ(watcher.Initialize(&Reports::Callback, &reports), 0);
    ASSERT_EQ(watcher.AddPath(folderURL, kFileWatcherDeletesAndWrites), 0);
    WriteFile(folder + "/photo10.jpg", "a");
    WriteFile(folder + "/photo2.jpg", "b");
    std::unique_lock<std::mutex> lock(reports.mutex);
    EXPECT_TRUE(reports.changed.wait_for(lock, WaitLimit(), [&] { return reports.folderWrites > 0; }));
  }

  // The listing's records, in name order with numbers compared as numbers.
  CFArrayRef contents = nullptr;
  ASSERT_EQ(ZRFileMgrGetFolderContentsCopy(folderURL, nullptr, kZRFileSortOrderName, contents), 0);
  ASSERT_EQ(CFArrayGetCount(contents), 2);
  const auto* first = static_cast<const CBaseFile*>(CFArrayGetValueAtIndex(contents, 0));
  const auto* second = static_cast<const CBaseFile*>(CFArrayGetValueAtIndex(contents, 1));
  EXPECT_EQ(Text(first->GetName()), "photo2.jpg");
  EXPECT_EQ(Text(second->GetName()), "photo10.jpg");
  EXPECT_NE(first->GetModDate(), nullptr);
  EXPECT_LT(first->CompareByName(second), 0);
  CFRelease(contents);
  CFRelease(folderURL);
}

TEST(OutsideProgram, AddsToAZipArchiveAndReadsItBack) {
  const std::string folder = MakeTempFolder();
  ASSERT_FALSE(folder.empty());
  const std::string zipPath = folder + "/presets.zip";

  CZipArchive archive;
  ASSERT_TRUE(archive.openArchive(zipPath.c_str(), true));
  const std::string bytes = "a preset's bytes";
  EXPECT_EQ(archive.addToArchive(CFSTR("Presets/one.preset"), bytes.data(), static_cast<CFIndex>(bytes.size())), 0);
  // This writer adds only entries that carry bytes.
  EXPECT_EQ(archive.addToArchive(CFSTR("Presets/empty.preset"), bytes.data(), 0), 0);
  ASSERT_EQ(archive.closeArchive(), 0);

  __ZRUnzip* unzip = ZRUnzipCreate();
  CFURLRef zipURL = CreateURL(zipPath, false);
  ASSERT_EQ(ZRUnzipOpen(unzip, zipURL), 0);
  ASSERT_EQ(ZRUnzipSetFirstFileCurrent(unzip), 0);
  CFStringRef name = ZRUnzipGetCurrentFileNameCopy(unzip);
  EXPECT_EQ(Text(name), "Presets/one.preset");
  if (name) CFRelease(name);
  CFURLRef outURL = CreateURL(folder + "/one.preset", false);
  ASSERT_EQ(ZRUnzipExtractCurrentFile(unzip, outURL), 0);
  EXPECT_EQ(ReadFile(folder + "/one.preset"), bytes);
  EXPECT_NE(ZRUnzipSetNextFileCurrent(unzip), 0);  // nothing else was added
  ZRUnzipRelease(unzip);
  CFRelease(outURL);
  CFRelease(zipURL);
}

}  // namespace
