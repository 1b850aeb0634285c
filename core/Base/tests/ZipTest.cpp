// Zip archives: the two writers, the reader and its function interface, extraction of
// entries and of whole archives, the rewrite without entries, and what hostile archives
// (names that climb out of the target folder, symbolic links, sizes that lie) can do.
//
// Archives made by Python's zipfile (fixtures/zip, see make_fixtures.py there) test the
// reader against another writer; what our writers produce is checked with a small reader
// of the central directory below, so neither side is only tested against itself.
#include "CUnZipArchive.h"
#include "CZipArchive.h"
#include "CZipUtilities.h"
#include "FileTestSupport.h"
#include "ZRErrors.h"
#include "ZRUnzip.h"
#include "ZRZipArchive.h"

#include <CoreFoundation/CoreFoundation.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using filetest::Exists;
using filetest::IsFolder;
using filetest::LogCapture;
using filetest::Owned;
using filetest::ReadFile;
using filetest::TempFolder;
using filetest::WriteFile;

// ---- Fixtures ---------------------------------------------------------------------------

bool HasFixtures(const std::string& folder) { return Exists(folder + "/normal.zip"); }

std::string Parent(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

// The fixture folder beside this source file. The compiler may record this file's path
// relative to the build folder (ccache rewrites absolute paths), so the path is also tried
// from the build folder, which holds the test executable's folder.
std::string FixtureFolder() {
  const std::string relative = Parent(__FILE__) + "/fixtures/zip";
  if (!relative.empty() && relative[0] == '/') return relative;
  std::vector<std::string> bases = {"."};
  char executable[4096];
  const ssize_t length = readlink("/proc/self/exe", executable, sizeof(executable) - 1);
  if (length > 0) {
    executable[length] = 0;
    bases.push_back(Parent(executable));
    bases.push_back(Parent(Parent(executable)));
  }
  for (const std::string& base : bases)
    if (HasFixtures(base + "/" + relative)) return base + "/" + relative;
  return relative;
}

std::string Fixture(const std::string& name) {
  static const std::string folder = FixtureFolder();
  return folder + "/" + name;
}

std::string CopyFixture(const TempFolder& tree, const std::string& name) {
  const std::string copy = tree.path(name);
  WriteFile(copy, ReadFile(Fixture(name)));
  return copy;
}

CFStringRef Str(const char* text) { return CFStringCreateWithCString(kCFAllocatorDefault, text, kCFStringEncodingUTF8); }

// "file://" and the path: the text unzipArchive takes.
CFStringRef FolderURLText(const std::string& path) { return filetest::Cf("file://" + path); }

std::vector<std::string> FolderEntries(const std::string& path) {
  std::vector<std::string> names;
  if (DIR* folder = opendir(path.c_str())) {
    while (dirent* entry = readdir(folder))
      if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) names.push_back(entry->d_name);
    closedir(folder);
  }
  return names;
}

// ---- A reader of the central directory, independent of minizip --------------------------

struct CentralEntry {
  std::string name;
  std::string centralExtra;
  std::string localExtra;
  std::string comment;
  uint16_t method = 0;
  uint32_t crc = 0;
  uint32_t compressedSize = 0;
  uint32_t uncompressedSize = 0;
  uint32_t externalAttributes = 0;
};

struct CentralDirectory {
  bool valid = false;
  std::string comment;
  std::vector<CentralEntry> entries;
  std::vector<std::string> names() const {
    std::vector<std::string> list;
    for (const CentralEntry& entry : entries) list.push_back(entry.name);
    return list;
  }
};

uint16_t U16(const std::string& bytes, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
}
uint32_t U32(const std::string& bytes, size_t at) { return U16(bytes, at) | static_cast<uint32_t>(U16(bytes, at + 2)) << 16; }

CentralDirectory ReadCentralDirectory(const std::string& path) {
  CentralDirectory directory;
  const std::string bytes = ReadFile(path);
  const size_t end = bytes.rfind(std::string("PK\x05\x06", 4));
  if (end == std::string::npos || end + 22 > bytes.size()) return directory;
  const uint16_t count = U16(bytes, end + 10);
  size_t at = U32(bytes, end + 16);
  directory.comment = bytes.substr(end + 22, U16(bytes, end + 20));
  for (uint16_t index = 0; index < count; ++index) {
    if (at + 46 > bytes.size() || bytes.compare(at, 4, std::string("PK\x01\x02", 4)) != 0) return directory;
    CentralEntry entry;
    entry.method = U16(bytes, at + 10);
    entry.crc = U32(bytes, at + 16);
    entry.compressedSize = U32(bytes, at + 20);
    entry.uncompressedSize = U32(bytes, at + 24);
    const uint16_t nameLength = U16(bytes, at + 28);
    const uint16_t extraLength = U16(bytes, at + 30);
    const uint16_t commentLength = U16(bytes, at + 32);
    entry.externalAttributes = U32(bytes, at + 38);
    const uint32_t local = U32(bytes, at + 42);
    entry.name = bytes.substr(at + 46, nameLength);
    entry.centralExtra = bytes.substr(at + 46 + nameLength, extraLength);
    entry.comment = bytes.substr(at + 46 + nameLength + extraLength, commentLength);
    if (local + 30 > bytes.size()) return directory;
    entry.localExtra = bytes.substr(local + 30 + U16(bytes, local + 26), U16(bytes, local + 28));
    directory.entries.push_back(entry);
    at += 46 + nameLength + extraLength + commentLength;
  }
  directory.valid = true;
  return directory;
}

// ---- Reading helpers ------------------------------------------------------------------

std::string NameOf(CUnZipArchive& archive) {
  Owned<CFStringRef> name(archive.getCurrentFileNameCopy());
  return filetest::Utf8(name);
}

// The current entry's data through readCurrentFile.
std::string ReadCurrent(CUnZipArchive& archive) {
  std::string data;
  char buffer[1000];
  int got;
  while ((got = archive.readCurrentFile(buffer, sizeof(buffer))) > 0) data.append(buffer, static_cast<size_t>(got));
  EXPECT_EQ(got, 0);
  return data;
}

// Every entry's name and data, walking from the first entry.
std::vector<std::pair<std::string, std::string>> ReadAll(CUnZipArchive& archive) {
  std::vector<std::pair<std::string, std::string>> entries;
  for (int32_t result = archive.setFirstFileCurrent(); result == 0; result = archive.setNextFileCurrent())
    entries.emplace_back(NameOf(archive), ReadCurrent(archive));
  return entries;
}

// An archive written by ZRZipArchive with the entries (name, data).
void WriteArchive(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries) {
  auto* writer = new ZRZipArchive();
  ASSERT_TRUE(writer->openArchive(path.c_str(), true));
  for (const auto& [name, data] : entries) {
    Owned<CFStringRef> entryName(Str(name.c_str()));
    ASSERT_EQ(writer->addToArchive(entryName, data.data(), static_cast<CFIndex>(data.size())), 0) << name;
  }
  EXPECT_EQ(writer->closeArchive(), 0);
  writer->Release();
}

// ---- Writers --------------------------------------------------------------------------

TEST(ZipWriter, AddsEachNameOnceAndMarksFolderEntries) {
  TempFolder tree;
  const std::string path = tree.path("out.zip");
  ZRZipArchive writer;
  ASSERT_TRUE(writer.openArchive(path.c_str(), true));
  Owned<CFStringRef> a(Str("a.txt")), b(Str("b.txt")), folder(Str("dir/"));
  EXPECT_EQ(writer.addToArchive(a, "first", 5), 0);
  EXPECT_EQ(writer.addToArchive(a, "second", 6), 0);  // silently not added again
  EXPECT_EQ(writer.addToArchive(b, "bee", 3), 0);
  EXPECT_EQ(writer.addToArchive(folder, nullptr, 0), 0);
  EXPECT_EQ(writer.addToArchive(nullptr, "x", 1), 0);  // a null name adds nothing
  EXPECT_EQ(writer.addToArchive(b, "x", -1), UNZ_PARAMERROR);
  EXPECT_EQ(writer.closeArchive(), 0);

  const CentralDirectory directory = ReadCentralDirectory(path);
  ASSERT_TRUE(directory.valid);
  EXPECT_EQ(directory.names(), (std::vector<std::string>{"a.txt", "b.txt", "dir/"}));
  EXPECT_EQ(directory.entries[0].method, 8);  // deflated
  EXPECT_EQ(directory.entries[0].externalAttributes, 0u);
  EXPECT_EQ(directory.entries[2].externalAttributes, 0x41ED0010u);

  CUnZipArchive reader;
  ASSERT_TRUE(reader.openArchive(path.c_str()));
  EXPECT_EQ(ReadAll(reader), (std::vector<std::pair<std::string, std::string>>{
                                 {"a.txt", "first"}, {"b.txt", "bee"}, {"dir/", ""}}));
}

TEST(ZipWriter, SecondWriterAddsOnlyEntriesWithBytes) {
  TempFolder tree;
  const std::string path = tree.path("out.zip");
  CZipArchive writer;
  ASSERT_TRUE(writer.openArchive(path.c_str(), true));
  Owned<CFStringRef> a(Str("a.txt")), folder(Str("dir/")), empty(Str("empty.txt"));
  EXPECT_EQ(writer.addToArchive(folder, nullptr, 0), 0);
  EXPECT_EQ(writer.addToArchive(empty, "", 0), 0);
  EXPECT_EQ(writer.addToArchive(empty, nullptr, 4), 0);
  EXPECT_EQ(writer.addToArchive(a, "data", 4), 0);
  EXPECT_EQ(writer.addToArchive(a, "again", 5), 0);
  EXPECT_EQ(writer.addToArchive(folder, "x", 1), 0);  // bytes make it an entry, never a folder
  EXPECT_EQ(writer.closeArchive(), 0);

  const CentralDirectory directory = ReadCentralDirectory(path);
  ASSERT_TRUE(directory.valid);
  EXPECT_EQ(directory.names(), (std::vector<std::string>{"a.txt", "dir/"}));
  EXPECT_EQ(directory.entries[1].externalAttributes, 0u);
}

TEST(ZipWriter, ClosedWriterRefusesAndAppendKeepsEarlierEntries) {
  TempFolder tree;
  const std::string path = tree.path("out.zip");
  Owned<CFStringRef> a(Str("a.txt")), b(Str("b.txt"));
  ZRZipArchive writer;
  CZipArchive second;
  EXPECT_EQ(writer.addToArchive(a, "x", 1), UNZ_PARAMERROR);
  EXPECT_EQ(second.addToArchive(a, "x", 1), UNZ_PARAMERROR);
  EXPECT_FALSE(writer.openArchive(path.c_str(), false));  // nothing there to add to

  ASSERT_TRUE(writer.openArchive(path.c_str(), true));
  EXPECT_EQ(writer.getPath(), path);
  EXPECT_EQ(writer.addToArchive(a, "one", 3), 0);
  writer.closeArchive();
  EXPECT_EQ(writer.getPath(), "");
  ASSERT_TRUE(writer.openArchive(path.c_str(), false));
  EXPECT_EQ(writer.addToArchive(b, "two", 3), 0);
  writer.closeArchive();

  CUnZipArchive reader;
  ASSERT_TRUE(reader.openArchive(path.c_str()));
  EXPECT_EQ(ReadAll(reader), (std::vector<std::pair<std::string, std::string>>{{"a.txt", "one"}, {"b.txt", "two"}}));
}

TEST(ZipWriter, EntriesAreDatedNowInLocalTimeWithTheFullYear) {
  TempFolder tree;
  const std::string path = tree.path("dated.zip");
  const time_t before = time(nullptr);
  WriteArchive(path, {{"a.txt", "x"}});
  const time_t after = time(nullptr);

  CUnZipArchive reader;
  ASSERT_TRUE(reader.openArchive(path.c_str()));
  ASSERT_EQ(reader.setFirstFileCurrent(), 0);
  const tm_unz& date = reader.getCurrentFileInfoRecord()->tmu_date;
  // The zip date has a two-second step: compare with the local time around the write.
  bool matches = false;
  for (time_t moment = before - 2; moment <= after && !matches; ++moment) {
    struct tm local {};
    localtime_r(&moment, &local);
    matches = date.tm_year == static_cast<uInt>(local.tm_year + 1900) && date.tm_mon == static_cast<uInt>(local.tm_mon) &&
              date.tm_mday == static_cast<uInt>(local.tm_mday) && date.tm_hour == static_cast<uInt>(local.tm_hour) &&
              date.tm_min == static_cast<uInt>(local.tm_min) && date.tm_sec / 2 == static_cast<uInt>(local.tm_sec) / 2;
  }
  EXPECT_TRUE(matches) << date.tm_year << "-" << date.tm_mon << "-" << date.tm_mday << " " << date.tm_hour << ":"
                       << date.tm_min << ":" << date.tm_sec;
}

TEST(ZipUtilities, SearchIgnoresCaseAndWantsWholeNames) {
  Owned<CFStringRef> one(Str("Presets/One.TXT")), two(Str("two"));
  const void* values[] = {one.get(), two.get()};
  Owned<CFArrayRef> names(CFArrayCreate(kCFAllocatorDefault, values, 2, &kCFTypeArrayCallBacks));
  EXPECT_TRUE(CZipUtilities::CFStringArraySearch(names, "presets/one.txt"));
  EXPECT_TRUE(CZipUtilities::CFStringArraySearch(names, "TWO"));
  EXPECT_FALSE(CZipUtilities::CFStringArraySearch(names, "tw"));
  EXPECT_FALSE(CZipUtilities::CFStringArraySearch(nullptr, "two"));
  EXPECT_FALSE(CZipUtilities::CFStringArraySearch(names, nullptr));
}

// ---- Reading archives made elsewhere ----------------------------------------------------

TEST(UnzipReader, ReadsArchivesMadeByAnotherWriter) {
  ASSERT_TRUE(HasFixtures(Parent(Fixture("normal.zip")))) << Fixture("normal.zip");
  std::string stored;
  for (int i = 0; i < 300; ++i) stored.push_back(static_cast<char>(i % 256));
  std::string deflated;
  for (int i = 0; i < 200; ++i) deflated += "The quick brown fox jumps over the lazy dog.\n";
  std::string two;
  for (int i = 0; i < 20; ++i) two += "second preset, ";
  two += "\n";

  const struct {
    const char* archive;
    std::vector<std::pair<std::string, std::string>> entries;
  } cases[] = {
      {"normal.zip",
       {{"readme.txt", "Hello from the fixture archive.\n"},
        {"presets/", ""},
        {"presets/one.txt", "first preset\n"},
        {"presets/two.txt", two}}},
      {"stored.zip", {{"stored.bin", stored}}},
      {"deflated.zip", {{"deflated.txt", deflated}}},
  };
  for (const auto& test : cases) {
    CUnZipArchive reader;
    ASSERT_TRUE(reader.openArchive(Fixture(test.archive).c_str())) << test.archive;
    EXPECT_EQ(ReadAll(reader), test.entries) << test.archive;

    // Each entry again by name, with its declared size, extracted to a file.
    TempFolder tree;
    for (const auto& [name, data] : test.entries) {
      if (name.back() == '/') continue;
      Owned<CFStringRef> entryName(Str(name.c_str()));
      ASSERT_EQ(reader.setFileCurrent(entryName), 0) << name;
      EXPECT_EQ(reader.getCurrentFileUncompressedSize(), data.size()) << name;
      Owned<CFURLRef> target(filetest::FileURL(tree.path("extracted")));
      EXPECT_EQ(reader.extractCurrentFile(target), 0) << name;
      EXPECT_EQ(ReadFile(tree.path("extracted")), data) << name;
    }
  }
}

TEST(UnzipReader, WalkEndsAfterTheLastEntryAndFindsNamesExactly) {
  CUnZipArchive reader;
  EXPECT_EQ(reader.setFirstFileCurrent(), UNZ_PARAMERROR);
  EXPECT_EQ(reader.setNextFileCurrent(), UNZ_PARAMERROR);
  char buffer[4];
  EXPECT_EQ(reader.readCurrentFile(buffer, sizeof(buffer)), UNZ_PARAMERROR);
  Owned<CFStringRef> readme(Str("readme.txt")), upper(Str("README.TXT")), missing(Str("missing.txt"));
  EXPECT_EQ(reader.setFileCurrent(readme), UNZ_PARAMERROR);

  ASSERT_TRUE(reader.openArchive(Fixture("normal.zip").c_str()));
  EXPECT_EQ(reader.setFileCurrent(missing), UNZ_END_OF_LIST_OF_FILE);
  EXPECT_EQ(reader.setFileCurrent(upper), UNZ_END_OF_LIST_OF_FILE);
  ASSERT_EQ(reader.setFileCurrent(readme), 0);
  EXPECT_EQ(NameOf(reader), "readme.txt");
  EXPECT_EQ(reader.setNextFileCurrent(), 0);
  EXPECT_EQ(NameOf(reader), "presets/");
  EXPECT_EQ(reader.setNextFileCurrent(), 0);
  EXPECT_EQ(reader.setNextFileCurrent(), 0);
  EXPECT_EQ(reader.setNextFileCurrent(), UNZ_END_OF_LIST_OF_FILE);

  reader.closeArchive();
  EXPECT_EQ(reader.setFirstFileCurrent(), UNZ_PARAMERROR);
  EXPECT_FALSE(reader.openArchive(Fixture("missing.zip").c_str()));
}

TEST(UnzipFunctions, InstallWalkOfThreeEntries) {
  TempFolder tree;
  const std::string path = tree.path("package.zip");
  WriteArchive(path, {{"one.txt", "1"}, {"two.txt", "22"}, {"three.txt", "333"}});

  __ZRUnzip* unzip = ZRUnzipCreate();
  Owned<CFURLRef> url(filetest::FileURL(path));
  ASSERT_EQ(ZRUnzipOpen(unzip, url), 0);
  EXPECT_EQ(ZRUnzipRetain(unzip), 2);
  ZRUnzipRelease(unzip);

  std::vector<std::string> names;
  std::vector<int32_t> results;
  int32_t result = ZRUnzipSetFirstFileCurrent(unzip);
  results.push_back(result);
  while (result == 0) {
    Owned<CFStringRef> name(ZRUnzipGetCurrentFileNameCopy(unzip));
    names.push_back(filetest::Utf8(name));
    Owned<CFURLRef> target(filetest::FileURL(tree.path("x-" + names.back())));
    EXPECT_EQ(ZRUnzipExtractCurrentFile(unzip, target), 0);
    result = ZRUnzipSetNextFileCurrent(unzip);
    results.push_back(result);
  }
  EXPECT_EQ(results, (std::vector<int32_t>{0, 0, 0, UNZ_END_OF_LIST_OF_FILE}));
  EXPECT_EQ(names, (std::vector<std::string>{"one.txt", "two.txt", "three.txt"}));
  EXPECT_EQ(ReadFile(tree.path("x-three.txt")), "333");
  ZRUnzipRelease(unzip);
}

TEST(UnzipFunctions, OpenFailsForFilesThatAreNotArchivesAndNullHandlesAreRefused) {
  TempFolder tree;
  WriteFile(tree.path("text.zip"), "this is not a zip archive, only text long enough to look like a file\n");
  __ZRUnzip* unzip = ZRUnzipCreate();
  Owned<CFURLRef> text(filetest::FileURL(tree.path("text.zip"))), missing(filetest::FileURL(tree.path("missing.zip")));
  EXPECT_EQ(ZRUnzipOpen(unzip, text), -1);
  EXPECT_EQ(ZRUnzipOpen(unzip, missing), -1);
  EXPECT_EQ(ZRUnzipOpen(unzip, nullptr), -1);
  ZRUnzipRelease(unzip);

  LogCapture log;
  EXPECT_EQ(ZRUnzipOpen(nullptr, text), kZRBadArgumentErr);
  EXPECT_EQ(ZRUnzipSetFirstFileCurrent(nullptr), kZRBadArgumentErr);
  EXPECT_EQ(ZRUnzipGetCurrentFileNameCopy(nullptr), nullptr);
  EXPECT_EQ(log.events(kZRBadArgumentErr), 3);
}

// ---- Whole archives ----------------------------------------------------------------

TEST(UnzipArchive, ExtractsEveryEntryBelowTheFolder) {
  TempFolder tree;
  CUnZipArchive reader;
  Owned<CFStringRef> target(FolderURLText(tree.path("out/package")));
  EXPECT_EQ(reader.unzipArchive(target), UNZ_PARAMERROR);  // nothing open
  ASSERT_TRUE(reader.openArchive(Fixture("normal.zip").c_str()));
  Owned<CFStringRef> withSlash(FolderURLText(tree.path("out/package/")));
  EXPECT_EQ(reader.unzipArchive(withSlash), UNZ_PARAMERROR);
  EXPECT_FALSE(Exists(tree.path("out")));

  ASSERT_EQ(reader.unzipArchive(target), 0);
  EXPECT_EQ(ReadFile(tree.path("out/package/readme.txt")), "Hello from the fixture archive.\n");
  EXPECT_TRUE(IsFolder(tree.path("out/package/presets")));
  EXPECT_EQ(ReadFile(tree.path("out/package/presets/one.txt")), "first preset\n");
  EXPECT_EQ(ReadFile(tree.path("out/package/presets/two.txt")).size(), 301u);
}

TEST(UnzipArchive, NamesThatLeaveTheFolderAreRefusedAndTheRestExtracted) {
  const struct {
    const char* archive;
    std::vector<std::string> extracted;
    int refused;
  } cases[] = {
      {"slip_parent.zip", {"good.txt", "good2.txt"}, 2},
      {"slip_absolute.zip", {"good.txt"}, 1},
  };
  const std::string absoluteVictim = "/tmp/zr_zipslip_absolute_evil.txt";
  unlink(absoluteVictim.c_str());
  for (const auto& test : cases) {
    TempFolder tree;
    filetest::MakeFolder(tree.path("a"));
    filetest::MakeFolder(tree.path("a/b"));
    CUnZipArchive reader;
    ASSERT_TRUE(reader.openArchive(Fixture(test.archive).c_str()));
    Owned<CFStringRef> target(FolderURLText(tree.path("a/b/target")));
    LogCapture log;
    EXPECT_EQ(reader.unzipArchive(target), kZRBadArgumentErr) << test.archive;
    EXPECT_EQ(log.events(kZRBadArgumentErr), test.refused) << test.archive;
    std::vector<std::string> found = FolderEntries(tree.path("a/b/target"));
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, test.extracted) << test.archive;
    // Nothing above the target folder, nothing at the absolute name.
    EXPECT_EQ(FolderEntries(tree.path("a/b")), std::vector<std::string>{"target"}) << test.archive;
    EXPECT_EQ(FolderEntries(tree.path("a")), std::vector<std::string>{"b"}) << test.archive;
    EXPECT_FALSE(Exists(tree.path("evil.txt")));
    EXPECT_FALSE(Exists(absoluteVictim));
  }
}

TEST(UnzipArchive, SymbolicLinksAreNeitherMadeNorFollowed) {
  TempFolder tree;
  filetest::MakeFolder(tree.path("outside"));
  WriteFile(tree.path("outside/victim.txt"), "untouched");

  // A link entry in the archive, then an entry that would be written through it.
  {
    CUnZipArchive reader;
    ASSERT_TRUE(reader.openArchive(Fixture("symlink.zip").c_str()));
    Owned<CFStringRef> target(FolderURLText(tree.path("target")));
    LogCapture log;
    EXPECT_EQ(reader.unzipArchive(target), kZRBadArgumentErr);
    EXPECT_GE(log.events(kZRBadArgumentErr), 1);
    EXPECT_EQ(ReadFile(tree.path("target/good.txt")), "good\n");
    struct stat info;
    EXPECT_FALSE(lstat(tree.path("target/link").c_str(), &info) == 0 && S_ISLNK(info.st_mode));
    EXPECT_EQ(FolderEntries(tree.path("outside")), std::vector<std::string>{"victim.txt"});
  }

  // Links already in the target folder: as a folder on the way, and as the file itself.
  ASSERT_EQ(symlink(tree.path("outside").c_str(), tree.path("target/folderlink").c_str()), 0);
  ASSERT_EQ(symlink(tree.path("outside/victim.txt").c_str(), tree.path("target/filelink.txt").c_str()), 0);
  const std::string archive = tree.path("links.zip");
  WriteArchive(archive, {{"folderlink/evil.txt", "evil"}, {"filelink.txt", "evil"}, {"fine.txt", "fine"}});
  CUnZipArchive reader;
  ASSERT_TRUE(reader.openArchive(archive.c_str()));
  Owned<CFStringRef> target(FolderURLText(tree.path("target")));
  LogCapture log;
  EXPECT_EQ(reader.unzipArchive(target), kZRBadArgumentErr);
  EXPECT_EQ(log.events(kZRBadArgumentErr), 2);
  EXPECT_EQ(ReadFile(tree.path("target/fine.txt")), "fine");
  EXPECT_EQ(FolderEntries(tree.path("outside")), std::vector<std::string>{"victim.txt"});
  EXPECT_EQ(ReadFile(tree.path("outside/victim.txt")), "untouched");
}

// ---- Bounds ----------------------------------------------------------------------

TEST(UnzipBounds, SizeThatLiesIsStoppedAtTheDeclaredSizeAndNothingIsKept) {
  TempFolder tree;
  CUnZipArchive reader;
  ASSERT_TRUE(reader.openArchive(Fixture("lying_size.zip").c_str()));
  ASSERT_EQ(reader.setFirstFileCurrent(), 0);
  EXPECT_EQ(reader.getCurrentFileUncompressedSize(), 16u);  // the data is 65,536 bytes

  // Reading never gives more than the entry declares.
  EXPECT_EQ(ReadCurrent(reader).size(), 16u);

  ASSERT_EQ(reader.setFirstFileCurrent(), 0);
  Owned<CFURLRef> file(filetest::FileURL(tree.path("bomb.bin")));
  {
    LogCapture log;
    EXPECT_EQ(reader.extractCurrentFile(file), UNZ_CRCERROR);
    EXPECT_EQ(log.events(UNZ_CRCERROR), 1);
  }
  EXPECT_FALSE(Exists(tree.path("bomb.bin")));

  Owned<CFStringRef> target(FolderURLText(tree.path("all")));
  EXPECT_EQ(reader.unzipArchive(target), UNZ_CRCERROR);
  EXPECT_EQ(FolderEntries(tree.path("all")), std::vector<std::string>{});
}

TEST(UnzipBounds, DeclaredSizesBeyondTheBoundsAreRefusedBeforeWriting) {
  TempFolder tree;
  {
    // Almost 4 GiB declared for five bytes of data.
    CUnZipArchive reader;
    ASSERT_TRUE(reader.openArchive(Fixture("huge_declared.zip").c_str()));
    ASSERT_EQ(reader.setFirstFileCurrent(), 0);
    Owned<CFURLRef> file(filetest::FileURL(tree.path("huge.bin")));
    LogCapture log;
    EXPECT_EQ(reader.extractCurrentFile(file), kZRBadArgumentErr);
    EXPECT_FALSE(Exists(tree.path("huge.bin")));
    Owned<CFStringRef> target(FolderURLText(tree.path("all")));
    EXPECT_EQ(reader.unzipArchive(target), kZRBadArgumentErr);
    EXPECT_EQ(FolderEntries(tree.path("all")), std::vector<std::string>{});
    EXPECT_EQ(log.events(kZRBadArgumentErr), 2);
  }
  {
    // One entry over a small entry bound.
    CUnZipArchive reader;
    reader.setExtractionLimits(1000, 0);
    ASSERT_TRUE(reader.openArchive(Fixture("deflated.zip").c_str()));
    ASSERT_EQ(reader.setFirstFileCurrent(), 0);
    Owned<CFURLRef> file(filetest::FileURL(tree.path("deflated.txt")));
    EXPECT_EQ(reader.extractCurrentFile(file), kZRBadArgumentErr);
    EXPECT_FALSE(Exists(tree.path("deflated.txt")));
  }
  {
    // The archive bound counts every extraction since the archive was opened.
    CUnZipArchive reader;
    reader.setExtractionLimits(0, 10000);
    ASSERT_TRUE(reader.openArchive(Fixture("deflated.zip").c_str()));
    ASSERT_EQ(reader.setFirstFileCurrent(), 0);
    Owned<CFURLRef> first(filetest::FileURL(tree.path("first.txt"))), second(filetest::FileURL(tree.path("second.txt")));
    EXPECT_EQ(reader.extractCurrentFile(first), 0);
    EXPECT_EQ(ReadFile(tree.path("first.txt")).size(), 9000u);
    EXPECT_EQ(reader.extractCurrentFile(second), kZRBadArgumentErr);
    EXPECT_FALSE(Exists(tree.path("second.txt")));
    // Opening again starts a new count.
    ASSERT_TRUE(reader.openArchive(Fixture("deflated.zip").c_str()));
    ASSERT_EQ(reader.setFirstFileCurrent(), 0);
    EXPECT_EQ(reader.extractCurrentFile(second), 0);
  }
}

// What the directory declares of a whole archive, weighed against the bounds before
// anything is extracted: the totals are the archive's own claims (a size that lies is
// stopped by extraction, above), the first bound passed is named, and the archive reads
// from its first entry afterwards as it did before.
TEST(UnzipBounds, AWholeArchiveIsWeighedBeforeAnythingIsExtracted) {
  const struct Case {
    const char* archive;
    uint64_t maxEntry, maxArchive, expansion, floor;  // 0: the defaults
    uint64_t files, unpacked;
    ZRUnzipExceeded exceeded;
  } cases[] = {
      {"normal.zip", 0, 0, 0, 0, 3, 346, ZRUnzipExceeded::kNone},
      {"lying_size.zip", 0, 0, 0, 0, 1, 16, ZRUnzipExceeded::kNone},
      // Almost 4 GiB declared in 121 bytes: within the default archive bound, past the
      // expansion; past a smaller archive bound first.
      {"huge_declared.zip", 0, 0, 0, 0, 1, 0xFFFFFFF0u, ZRUnzipExceeded::kExpansion},
      {"huge_declared.zip", 0, 1u << 30, 0, 0, 1, 0xFFFFFFF0u, ZRUnzipExceeded::kArchive},
      // An entry beyond the entry bound alone is left to its extraction.
      {"deflated.zip", 8999, 0, 0, 0, 1, 9000, ZRUnzipExceeded::kNone},
      {"normal.zip", 0, 346, 0, 0, 3, 346, ZRUnzipExceeded::kNone},
      {"normal.zip", 0, 345, 0, 0, 3, 346, ZRUnzipExceeded::kArchive},
      // 9,000 bytes from an archive of 213: within 43 to 1 but not within 40 to 1, unless
      // the floor takes them.
      {"deflated.zip", 0, 0, 40, 1, 1, 9000, ZRUnzipExceeded::kExpansion},
      {"deflated.zip", 0, 0, 40, 9000, 1, 9000, ZRUnzipExceeded::kNone},
      {"deflated.zip", 0, 0, 43, 1, 1, 9000, ZRUnzipExceeded::kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.archive) + " " + std::to_string(c.maxArchive) + " " + std::to_string(c.expansion) + " " +
                 std::to_string(c.floor));
    CUnZipArchive reader;
    reader.setExtractionLimits(c.maxEntry, c.maxArchive);
    reader.setExpansionLimit(c.expansion, c.floor);
    ASSERT_TRUE(reader.openArchive(Fixture(c.archive).c_str()));
    ZRUnzipDeclared declared;
    ZRUnzipExceeded exceeded = ZRUnzipExceeded::kNone;
    LogCapture log;
    const int32_t result = reader.checkDeclared(declared, exceeded);
    EXPECT_EQ(result, c.exceeded == ZRUnzipExceeded::kNone ? 0 : kZRBadArgumentErr);
    EXPECT_EQ(log.events(kZRBadArgumentErr), c.exceeded == ZRUnzipExceeded::kNone ? 0 : 1);
    EXPECT_EQ(exceeded, c.exceeded);
    EXPECT_EQ(declared.files, c.files);
    EXPECT_EQ(declared.unpackedBytes, c.unpacked);
    EXPECT_EQ(declared.archiveBytes, ReadFile(Fixture(c.archive)).size());
    // The first entry is current again, as after the opening, and the walk sees them all.
    CUnZipArchive fresh;
    fresh.setExtractionLimits(c.maxEntry, c.maxArchive);
    ASSERT_TRUE(fresh.openArchive(Fixture(c.archive).c_str()));
    EXPECT_EQ(NameOf(reader), NameOf(fresh));
    if (c.exceeded == ZRUnzipExceeded::kNone) {
      EXPECT_EQ(ReadAll(reader), ReadAll(fresh));
    }
  }
  CUnZipArchive closed;
  ZRUnzipDeclared declared;
  ZRUnzipExceeded exceeded = ZRUnzipExceeded::kNone;
  EXPECT_EQ(closed.checkDeclared(declared, exceeded), UNZ_PARAMERROR);
}

// ---- Rewriting without entries ------------------------------------------------------

TEST(UnzipDelete, RewriteKeepsEverythingOfTheOtherEntries) {
  TempFolder tree;
  const std::string path = CopyFixture(tree, "normal.zip");
  chmod(path.c_str(), 0640);
  const CentralDirectory before = ReadCentralDirectory(path);
  ASSERT_TRUE(before.valid);

  CUnZipArchive reader;
  ASSERT_TRUE(reader.openArchive(path.c_str()));
  Owned<CFStringRef> name(Str("README.TXT"));  // names are matched ignoring case
  ASSERT_EQ(reader.deleteFromArchive(name), 0);

  const CentralDirectory after = ReadCentralDirectory(path);
  ASSERT_TRUE(after.valid);
  EXPECT_EQ(after.names(), (std::vector<std::string>{"presets/", "presets/one.txt", "presets/two.txt"}));
  EXPECT_EQ(after.comment, "fixture archive");
  for (size_t index = 0; index < after.entries.size(); ++index) {
    const CentralEntry& was = before.entries[index + 1];
    const CentralEntry& is = after.entries[index];
    EXPECT_EQ(is.method, was.method) << is.name;
    EXPECT_EQ(is.crc, was.crc) << is.name;
    EXPECT_EQ(is.compressedSize, was.compressedSize) << is.name;
    EXPECT_EQ(is.uncompressedSize, was.uncompressedSize) << is.name;
    EXPECT_EQ(is.externalAttributes, was.externalAttributes) << is.name;
    EXPECT_EQ(is.centralExtra, was.centralExtra) << is.name;
    EXPECT_EQ(is.localExtra, was.localExtra) << is.name;
    EXPECT_EQ(is.comment, was.comment) << is.name;
  }
  EXPECT_EQ(after.entries[1].centralExtra, std::string("\xFE\xCA\x04\x00\x01\x02\x03\x04", 8));
  struct stat info;
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(FolderEntries(tree.path()), std::vector<std::string>{"normal.zip"});

  // The reader now reads the new archive, and its data is whole.
  std::vector<std::pair<std::string, std::string>> entries = ReadAll(reader);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[1], (std::pair<std::string, std::string>{"presets/one.txt", "first preset\n"}));
  EXPECT_EQ(entries[2].second.size(), 301u);

  // Several names at once.
  Owned<CFStringRef> one(Str("presets/one.txt")), two(Str("presets/TWO.txt"));
  const void* values[] = {one.get(), two.get()};
  Owned<CFArrayRef> names(CFArrayCreate(kCFAllocatorDefault, values, 2, &kCFTypeArrayCallBacks));
  ASSERT_EQ(reader.deleteFromArchive(names), 0);
  EXPECT_EQ(ReadCentralDirectory(path).names(), std::vector<std::string>{"presets/"});
}

TEST(UnzipDelete, NoMatchOrFailureLeavesTheArchiveUntouched) {
  TempFolder tree;
  Owned<CFStringRef> missing(Str("missing.txt")), first(Str("first.txt"));
  {
    const std::string path = CopyFixture(tree, "normal.zip");
    const std::string original = ReadFile(path);
    CUnZipArchive reader;
    EXPECT_EQ(reader.deleteFromArchive(missing), UNZ_PARAMERROR);  // nothing open
    ASSERT_TRUE(reader.openArchive(path.c_str()));
    EXPECT_EQ(reader.deleteFromArchive(missing), 0);
    Owned<CFArrayRef> empty(CFArrayCreate(kCFAllocatorDefault, nullptr, 0, &kCFTypeArrayCallBacks));
    EXPECT_EQ(reader.deleteFromArchive(empty.get()), UNZ_PARAMERROR);
    EXPECT_EQ(ReadFile(path), original);
    EXPECT_EQ(FolderEntries(tree.path()), std::vector<std::string>{"normal.zip"});
    unlink(path.c_str());
  }
  {
    // The second entry's data cannot be read: the copy fails part way.
    const std::string path = CopyFixture(tree, "broken_second.zip");
    const std::string original = ReadFile(path);
    CUnZipArchive reader;
    ASSERT_TRUE(reader.openArchive(path.c_str()));
    EXPECT_EQ(reader.deleteFromArchive(first), UNZ_BADZIPFILE);
    EXPECT_EQ(ReadFile(path), original);
    EXPECT_EQ(FolderEntries(tree.path()), std::vector<std::string>{"broken_second.zip"});
    // The reader still reads the original.
    ASSERT_EQ(reader.setFirstFileCurrent(), 0);
    EXPECT_EQ(NameOf(reader), "first.txt");
  }
}

}  // namespace
