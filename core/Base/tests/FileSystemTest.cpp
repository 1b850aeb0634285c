// File-system services: names and extensions, unique names, path conversions, items
// (create, delete, move, copy, replace), whole-file contents, listings, standard folders,
// the trash, bundle versions and volumes. Everything runs in a private temporary tree and
// a private HOME and XDG environment.
#include "CBaseCoreFile.h"
#include "CBaseFile.h"
#include "FileTestSupport.h"
#include "ZRErrors.h"
#include "ZRFileMgr.h"
#include "zrsys/ZRSysFileCopy.h"
#include "zrsys/ZRSysVolumes.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace filetest;

namespace {

// Reads the items as CBaseFile objects that the array still owns, and keeps their order, so
// callers can check sorting as well as membership. A null array gives an empty list, because the
// loop tests the pointer before it asks for a count.
std::vector<std::string> ListNames(CFArrayRef files) {
  std::vector<std::string> names;
  for (CFIndex i = 0; files && i < CFArrayGetCount(files); ++i)
    names.push_back(Utf8(static_cast<const CBaseFile*>(CFArrayGetValueAtIndex(files, i))->GetName()));
  return names;
}

// The counterpart of ListNames for path listings, whose items are CFString objects and not
// CBaseFile. The cast is unchecked, so each helper must be given the kind of array it is written
// for.
std::vector<std::string> ListStrings(CFArrayRef strings) {
  std::vector<std::string> texts;
  for (CFIndex i = 0; strings && i < CFArrayGetCount(strings); ++i)
    texts.push_back(Utf8(static_cast<CFStringRef>(CFArrayGetValueAtIndex(strings, i))));
  return texts;
}

// Uses EXPECT and not ASSERT, since a fatal assertion can only return from a void function. After
// a failed listing the caller still gets a list to compare, so one fault may show up as two
// failures.
std::vector<std::string> FolderNames(const std::string& folder) {
  Owned<CFURLRef> url(FileURL(folder, true));
  Owned<CFArrayRef> files;
  EXPECT_EQ(CBaseCoreFile::GetFolderContentsCopy(url, nullptr, kZRFileSortOrderName, files.out()), 0);
  return ListNames(files);
}

// --- Names and extensions ---

TEST(FileMgrNames, LegalFileNames) {
  // Each forbidden character becomes one space, so nine in a row leave nine spaces between "a" and
  // "b". Points are then cut from the end only: "a:b?c." loses its last point, "..." loses
  // everything, and "x. ." stops at the space once its final point is gone.
  const struct {
    const char* name;
    const char* expected;
  } cases[] = {
      {"a:b?c.", "a b c"},
      {"...", ""},
      {"a\"*/:<>?\\|b", "a         b"},
      {"x. .", "x. "},  // only the trailing points go
      {"plain name.jpg", "plain name.jpg"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Owned<CFStringRef> name(Cf(c.name));
    Owned<CFStringRef> legal(ZRFileMgrCreateLegalFileName(name));
    EXPECT_EQ(Utf8(legal), c.expected);
  }
}

TEST(FileMgrNames, NormalizedExtensionOfNames) {
  // The part after the last point counts, in lower case: "archive.TAR.GZ" gives "gz". A name
  // without an extension, or one ending in a point, gives an empty string and not null, unlike the
  // URL form tested next.
  const struct {
    const char* name;
    const char* expected;
  } cases[] = {
      {"archive.TAR.GZ", "gz"},
      {"README", ""},
      {"photo.JPG", "jpg"},
      {"trailing.", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Owned<CFStringRef> name(Cf(c.name));
    Owned<CFStringRef> extension(ZRFileMgrGetNormalizedExtNameCopy(name));
    EXPECT_EQ(Utf8(extension), c.expected);
  }
}

// For URLs a point at the very start of the name opens no extension, so ".hidden" is all bare name
// and its extension is null. The bare name keeps inner points and its original case, while the
// extension is lower-cased.
TEST(FileMgrNames, ExtensionAndBareNameOfURLs) {
  const struct {
    const char* path;
    const char* extension;  // "<null>" when there is none
    const char* bareName;
  } cases[] = {
      {"/x/IMG_1.CR2", "cr2", "IMG_1"},
      {"/x/name.with.points.tif", "tif", "name.with.points"},
      {"/x/noext", "<null>", "noext"},
      {"/x/.hidden", "<null>", ".hidden"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    Owned<CFURLRef> url(FileURL(c.path));
    Owned<CFStringRef> extension(ZRFileMgrGetNormalizedExtCopy(url));
    Owned<CFStringRef> bare(ZRFileMgrGetFileNameNoExtCopy(url));
    EXPECT_EQ(Utf8(extension), c.extension);
    EXPECT_EQ(Utf8(bare), c.bareName);
  }
}

// Cuts at the last point wherever it stands, even at the start, so ".hidden" becomes empty here
// although the URL functions keep it whole. The two rules are not interchangeable.
TEST(FileMgrNames, StripFileExt) {
  const struct {
    const char* name;
    const char* expected;
  } cases[] = {{"a.b.c", "a.b"}, {"abc", "abc"}, {".hidden", ""}};
  for (const auto& c : cases) {
    Owned<CFStringRef> source(Cf(c.name));
    // The function edits the string in place, so it needs a mutable copy. The capacity of 0 sets
    // no limit on its length.
    Owned<CFMutableStringRef> name(CFStringCreateMutableCopy(kCFAllocatorDefault, 0, source));
    ZRFileMgrStripFileExt(name);
    EXPECT_EQ(Utf8(name), c.expected) << c.name;
  }
}

// The last extension is exchanged for "xmp", or "xmp" is added where there is none. Only the last
// path component is searched for a point, and a leading point does not count as one.
TEST(FileMgrNames, SidecarPaths) {
  const struct {
    const char* image;
    const char* sidecar;
  } cases[] = {
      {"/x/IMG_1.CR2", "/x/IMG_1.xmp"},
      {"/x/name.with.points.tif", "/x/name.with.points.xmp"},
      {"/x/noext", "/x/noext.xmp"},
      {"/x.folder/noext", "/x.folder/noext.xmp"},  // a point in a folder name is no extension
      {"/x/.hidden", "/x/.hidden.xmp"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.image);
    Owned<CFURLRef> image(FileURL(c.image));
    Owned<CFURLRef> sidecar;
    EXPECT_EQ(ZRFileMgrCreateSidecarPathForImage(image, sidecar.out()), 0);
    EXPECT_EQ(PathOf(sidecar), c.sidecar);
  }
  Owned<CFURLRef> sidecar;
  // A null image is no error: the call answers 0 and the output stays null, so callers must test
  // the URL and not just the code.
  EXPECT_EQ(ZRFileMgrCreateSidecarPathForImage(nullptr, sidecar.out()), 0);
  EXPECT_EQ(sidecar.get(), nullptr);
}

TEST(FileMgrNames, PathSeparatorAndLinks) {
  EXPECT_EQ(Utf8(ZRFileMgrGetPathSeparator()), "/");
  Owned<CFURLRef> url(FileURL("/x/link"));
  Owned<CFURLRef> resolved;
  // The test makes no link at this path. Resolving it still answers 0 and hands back an equal URL,
  // so a caller gets a usable URL in this case too.
  EXPECT_EQ(ZRFileMgrResolveLink(url, resolved.out()), 0);
  EXPECT_TRUE(CFEqual(resolved, url));
}

// --- Path conversions ---

TEST(FileMgrPaths, ConversionsKeepSpacesAndNonASCII) {
  // The accented letter takes two bytes in UTF-8, and the percent sign would be damaged by one
  // round of escaping too many or too few. Every conversion below must give back exactly these
  // bytes.
  const std::string path = "/tmp/with space/r\xC3\xA9sum\xC3\xA9 100%.jpg";
  Owned<CFStringRef> text(Cf(path));
  Owned<CFURLRef> url(ZRFileMgrCreateFileSystemRepresentation(text, false));
  EXPECT_EQ(PathOf(url), path);
  Owned<CFStringRef> back(ZRFileMgrGetFileSystemRepresentationCopy(url));
  EXPECT_EQ(Utf8(back), path);

  // The caller owns the returned buffer and releases it with free, as it does the UniChar buffer
  // further down.
  char* utf8 = ZRFileMgrGetFileSystemRepresentationUTF8Copy(url);
  ASSERT_NE(utf8, nullptr);
  EXPECT_EQ(std::string(utf8), path);
  std::free(utf8);

  // This form ends with a zero unit, which is how its length is found. The length has to be
  // counted in units and not taken from the path's size: each accented letter is two bytes there
  // but a single unit here.
  UniChar* units = ZRFileMgrGetFileSystemRepresentationUnicharCopy(url);
  ASSERT_NE(units, nullptr);
  CFIndex count = 0;
  while (units[count] != 0) ++count;
  Owned<CFURLRef> fromUnits(ZRFileMgrCreateFileSystemRepresentationFromUnichar(units, count, false));
  std::free(units);
  EXPECT_TRUE(CFEqual(fromUnits, url));

  // The last argument alone makes the difference between a file URL and a folder URL; the text is
  // the same as above and has no final slash.
  Owned<CFURLRef> folder(ZRFileMgrCreateFileSystemRepresentation(text, true));
  EXPECT_TRUE(CFURLHasDirectoryPath(folder));
}

TEST(FileMgrPaths, NullURLsGiveNullAndAreLogged) {
  // Each of the four calls must log exactly one bad-argument event. For three of them that event
  // is what explains the null result, as they return no error code.
  LogCapture log;
  EXPECT_EQ(ZRFileMgrGetFileSystemRepresentationCopy(nullptr), nullptr);
  EXPECT_EQ(ZRFileMgrGetFileSystemRepresentationUTF8Copy(nullptr), nullptr);
  EXPECT_EQ(ZRFileMgrGetFileSystemRepresentationUnicharCopy(nullptr), nullptr);
  EXPECT_FALSE(ZRFileMgrPathExists(nullptr));
  EXPECT_EQ(log.events(kZRBadArgumentErr), 4);
}

// Empty components vanish, so "a//b/" becomes "/base/a/b". A "." or ".." anywhere refuses the
// whole path and is not resolved, which keeps the result below the base folder. An accepted path
// always comes back as a folder URL.
TEST(FileMgrPaths, PartialPathsAppendFolders) {
  Owned<CFURLRef> base(FileURL("/base", true));
  const struct {
    const char* relative;
    const char* expected;  // "<null>" when refused
  } cases[] = {
      {"a/b", "/base/a/b"},
      {"a//b/", "/base/a/b"},
      {"../etc", "<null>"},
      {"a/./b", "<null>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.relative);
    Owned<CFStringRef> relative(Cf(c.relative));
    Owned<CFURLRef> url(ZRFileMgrCreatePathAppendingPartialPath(base, relative));
    EXPECT_EQ(PathOf(url), c.expected);
    if (url) {
      EXPECT_TRUE(CFURLHasDirectoryPath(url));
    }
  }
}

// --- Unique names ---

struct UniqueCase {
  // Shown in the failure trace to tell the cases apart.
  const char* label;
  // Items made on disk before the call. A final "/" asks for a folder and a final "@" for a
  // dangling link; the mark is cut off before the item is made. Other names become small files.
  std::vector<std::string> existing;
  const char* name;
  // When false, a point in the name is ordinary text: "Photos.2017" with the suffix "copy" becomes
  // "Photos.2017 copy" and not "Photos copy.2017".
  bool hasExtension;
  // Null and empty differ. With null the plain name is tried first, while an empty suffix goes
  // straight to "a 1.jpg" even though "a.jpg" is free.
  const char* suffix;  // null: none
  // Names that count as taken although nothing is on disk, for example names already promised to
  // other items.
  std::vector<std::string> excluded;
  const char* expected;
};

TEST(FileMgrUnique, CandidatesFollowTheNamingRules) {
  // Without a suffix the number follows a space: with "photo.jpg" and "photo 1.jpg" taken, the
  // answer is "photo 2.jpg". With a suffix the first try has no number, and the next adds 1
  // directly to the suffix: "photo copy.jpg", then "photo copy1.jpg". Only the last extension is
  // split off, so the number lands before ".gz" and after ".tar".
  const UniqueCase cases[] = {
      {"free name", {}, "a.jpg", true, nullptr, {}, "a.jpg"},
      {"empty suffix starts counting", {}, "a.jpg", true, "", {}, "a 1.jpg"},
      {"excluded name", {}, "a.jpg", true, nullptr, {"a.jpg"}, "a 1.jpg"},
      {"taken once", {"photo.jpg"}, "photo.jpg", true, nullptr, {}, "photo 1.jpg"},
      {"taken twice", {"photo.jpg", "photo 1.jpg"}, "photo.jpg", true, nullptr, {}, "photo 2.jpg"},
      {"suffix", {}, "photo.jpg", true, "copy", {}, "photo copy.jpg"},
      {"suffix taken", {"photo copy.jpg"}, "photo.jpg", true, "copy", {}, "photo copy1.jpg"},
      {"no extension split", {"Photos.2017"}, "Photos.2017", false, "copy", {}, "Photos.2017 copy"},
      {"last extension only", {"archive.tar.gz"}, "archive.tar.gz", true, nullptr, {}, "archive.tar 1.gz"},
      {"folder taken", {"Photos/"}, "Photos", false, nullptr, {}, "Photos 1"},
      {"dangling link taken", {"a.jpg@"}, "a.jpg", true, nullptr, {}, "a 1.jpg"},
  };
  for (const UniqueCase& c : cases) {
    SCOPED_TRACE(c.label);
    TempFolder tree;
    for (const std::string& item : c.existing) {
      if (item.back() == '/') {
        MakeFolder(tree.path(item.substr(0, item.size() - 1)));
      } else if (item.back() == '@') {  // a link that leads nowhere
        // A check that follows links would find nothing here and call the name free, yet the
        // directory entry exists and the name cannot be used for a new file. The link itself has
        // to be looked at.
        ASSERT_EQ(::symlink("/no/such/target", tree.path(item.substr(0, item.size() - 1)).c_str()), 0);
      } else {
        WriteFile(tree.path(item), "x");
      }
    }
    Owned<CFURLRef> folder(FileURL(tree.path(), true));
    // These callbacks make the array retain its items, so each URL outlives the local owner that
    // releases it at the end of its loop pass.
    Owned<CFMutableArrayRef> excluded(CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks));
    for (const std::string& name : c.excluded) {
      Owned<CFURLRef> url(FileURL(tree.path(name)));
      CFArrayAppendValue(excluded, url);
    }
    Owned<CFStringRef> name(Cf(c.name));
    // Keeps null apart from an empty string, since the two lead to different names.
    Owned<CFStringRef> suffix(c.suffix ? Cf(c.suffix) : nullptr);
    Owned<CFURLRef> unique(ZRFileMgrCreateUniquePathName(folder, name, c.hasExtension, suffix, excluded));
    EXPECT_EQ(PathOf(unique), tree.path(c.expected));
  }
}

TEST(FileMgrUnique, NamesThatLeaveTheFolderAreRefused) {
  TempFolder tree;
  Owned<CFURLRef> folder(FileURL(tree.path(), true));
  Owned<CFURLRef> file(FileURL(tree.path("file.txt")));
  // "a/b" names two components, ".." the parent, "." the folder itself, and an empty name no item.
  // None of them is a single new entry in the folder.
  for (const char* bad : {"a/b", "..", ".", ""}) {
    SCOPED_TRACE(bad);
    // Declared inside the loop so that the count of 3 belongs to one name: one event from each of
    // the three functions called below.
    LogCapture log;
    Owned<CFStringRef> name(Cf(bad));
    Owned<CFURLRef> unique(ZRFileMgrCreateUniquePathName(folder, name, true, nullptr, nullptr));
    Owned<CFURLRef> sibling(ZRFileMgrCreateCopyReplacingLastPathComponent(file, name, false));
    Owned<CFURLRef> temporary;
    EXPECT_EQ(ZRFileMgrCreateUniqueFileNameTemp(folder, name, nullptr, temporary.out()), kZRBadArgumentErr);
    EXPECT_EQ(unique.get(), nullptr);
    EXPECT_EQ(sibling.get(), nullptr);
    EXPECT_EQ(temporary.get(), nullptr);
    EXPECT_EQ(log.events(kZRBadArgumentErr), 3);
  }
  // A suffix with a "/" would also make a second component.
  Owned<CFStringRef> name(Cf("a.jpg"));
  // With this suffix the candidate would read "a x/y.jpg", an item "y.jpg" inside a folder "a x".
  Owned<CFStringRef> suffix(Cf("x/y"));
  Owned<CFURLRef> unique(ZRFileMgrCreateUniquePathName(folder, name, true, suffix, nullptr));
  EXPECT_EQ(unique.get(), nullptr);
}

// Only the last component changes and the parent "/x/y" stays. The final flag does not alter the
// path, only whether the new URL counts as a folder.
TEST(FileMgrUnique, SiblingReplacesTheLastComponent) {
  Owned<CFURLRef> file(FileURL("/x/y/file.txt"));
  Owned<CFStringRef> name(Cf("other name.txt"));
  Owned<CFURLRef> sibling(ZRFileMgrCreateCopyReplacingLastPathComponent(file, name, false));
  EXPECT_EQ(PathOf(sibling), "/x/y/other name.txt");
  Owned<CFURLRef> folder(ZRFileMgrCreateCopyReplacingLastPathComponent(file, name, true));
  EXPECT_TRUE(CFURLHasDirectoryPath(folder));
}

TEST(FileMgrUnique, TemporaryNamesLieInAFreshFolderOnTheSameVolume) {
  TempFolder tree;
  WriteFile(tree.path("photo.jpg"), "old");
  // This argument only says where the temporary item should live. It may be a file, as here, or a
  // folder, as in the refused-names test above.
  Owned<CFURLRef> near(FileURL(tree.path("photo.jpg")));
  Owned<CFStringRef> name(Cf("temp"));
  Owned<CFURLRef> first, second;
  ASSERT_EQ(ZRFileMgrCreateUniqueFileNameTemp(near, name, nullptr, first.out()), 0);
  ASSERT_EQ(ZRFileMgrCreateUniqueFileNameTemp(near, name, nullptr, second.out()), 0);
  // The call creates the enclosing folder but not the item itself, so the caller can write or move
  // something to the returned path without finding it taken. The folder is cut out of the path
  // because the call does not return it separately.
  const std::string firstPath = PathOf(first);
  const std::string folder = firstPath.substr(0, firstPath.rfind('/'));
  EXPECT_EQ(firstPath.substr(firstPath.rfind('/') + 1), "temp");
  EXPECT_FALSE(Exists(firstPath));
  EXPECT_TRUE(IsFolder(folder));
  EXPECT_NE(PathOf(second), firstPath);  // each call has its own folder

  // Equal device numbers mean the same file system. A rename cannot cross from one to another, so
  // without this the replacement below could not be a single step.
  struct stat a, b;
  ASSERT_EQ(::stat(folder.c_str(), &a), 0);
  ASSERT_EQ(::stat(tree.path().c_str(), &b), 0);
  EXPECT_EQ(a.st_dev, b.st_dev);

  // The temporary file can replace the photo in one step.
  WriteFile(firstPath, "new");
  // The first argument is the new file and the second the place it takes. The returned URL is the
  // place, not the temporary path, so a caller goes on using the original location.
  Owned<CFURLRef> result;
  EXPECT_EQ(ZRFileMgrReplaceFileWithFile(first, near, result.out()), 0);
  EXPECT_EQ(ReadFile(tree.path("photo.jpg")), "new");
  EXPECT_TRUE(CFEqual(result, near));
  // Replacing the photo moves the temporary file out but leaves its folder. Deleting a missing
  // folder gives ENOENT, so the 0 here shows that it was still there and that the caller has to
  // remove it.
  Owned<CFURLRef> folderURL(FileURL(folder, true));
  EXPECT_EQ(ZRFileMgrDeleteFolder(folderURL), 0);
  // Nothing was ever written to the second path, but its folder was made all the same and needs
  // the same cleanup.
  const std::string secondPath = PathOf(second);
  Owned<CFURLRef> secondFolder(FileURL(secondPath.substr(0, secondPath.rfind('/')), true));
  EXPECT_EQ(ZRFileMgrDeleteFolder(secondFolder), 0);
}

// --- Items ---

TEST(FileMgrItems, CreateDirectoryMakesEveryMissingParent) {
  TempFolder tree;
  Owned<CFURLRef> deep(FileURL(tree.path("a/b/c"), true));
  EXPECT_EQ(ZRFileMgrCreateDirectory(deep), 0);
  EXPECT_TRUE(IsFolder(tree.path("a/b/c")));
  // Repeating the call is harmless, so callers need not test for the folder first. A null URL is
  // likewise accepted with 0, although no folder is made.
  EXPECT_EQ(ZRFileMgrCreateDirectory(deep), 0);  // there already
  EXPECT_EQ(ZRFileMgrCreateDirectory(nullptr), 0);
  EXPECT_TRUE(ZRFileMgrIsDir(deep));

  WriteFile(tree.path("file"), "x");
  // A plain file stands where a parent folder is needed. It is not replaced, and the platform's
  // own error code comes back.
  Owned<CFURLRef> blocked(FileURL(tree.path("file/inner"), true));
  EXPECT_EQ(ZRFileMgrCreateDirectory(blocked), ENOTDIR);
}

TEST(FileMgrItems, DeletingMissingItems) {
  TempFolder tree;
  Owned<CFURLRef> missing(FileURL(tree.path("missing")));
  // The two functions differ on purpose of use: a file that is already gone counts as deleted, but
  // a missing folder is reported. Callers that switch from one to the other must handle ENOENT.
  EXPECT_EQ(ZRFileMgrDeleteFile(missing), 0);
  EXPECT_EQ(ZRFileMgrDeleteFolder(missing), ENOENT);
}

TEST(FileMgrItems, DeletingTreesNeverFollowsLinks) {
  TempFolder tree;
  MakeFolder(tree.path("keep"));
  WriteFile(tree.path("keep/precious.txt"), "x");
  MakeFolder(tree.path("gone"));
  MakeFolder(tree.path("gone/inner"));
  WriteFile(tree.path("gone/inner/file.txt"), "x");
  // This link leads out of the tree being deleted. The deletion must remove the link as an entry;
  // entering it would destroy "precious.txt" in the folder next door.
  ASSERT_EQ(::symlink(tree.path("keep").c_str(), tree.path("gone/link").c_str()), 0);

  Owned<CFURLRef> gone(FileURL(tree.path("gone"), true));
  EXPECT_EQ(ZRFileMgrDeleteFolder(gone), 0);
  EXPECT_FALSE(Exists(tree.path("gone")));
  EXPECT_EQ(ReadFile(tree.path("keep/precious.txt")), "x");

  WriteFile(tree.path("file.txt"), "x");
  Owned<CFURLRef> file(FileURL(tree.path("file.txt")));
  EXPECT_EQ(ZRFileMgrDeleteFile(file), 0);
  EXPECT_FALSE(Exists(tree.path("file.txt")));
}

TEST(FileMgrItems, MoveNeverReplaces) {
  TempFolder tree;
  WriteFile(tree.path("a.txt"), "a");
  WriteFile(tree.path("b.txt"), "b");
  Owned<CFURLRef> a(FileURL(tree.path("a.txt"))), b(FileURL(tree.path("b.txt"))), c(FileURL(tree.path("c.txt")));
  Owned<CFURLRef> missing(FileURL(tree.path("missing.txt")));

  // A plain rename would silently replace "b.txt". The move has to refuse instead and leave both
  // files with their own contents.
  EXPECT_EQ(ZRFileMgrMoveFile(a, b), EEXIST);
  EXPECT_EQ(ReadFile(tree.path("a.txt")), "a");
  EXPECT_EQ(ReadFile(tree.path("b.txt")), "b");

  EXPECT_EQ(ZRFileMgrMoveFile(a, c), 0);
  EXPECT_FALSE(Exists(tree.path("a.txt")));
  EXPECT_EQ(ReadFile(tree.path("c.txt")), "a");

  // By now "a.txt" has been moved away, so the destination is free and the error can only come
  // from the missing source.
  EXPECT_EQ(ZRFileMgrMoveFile(missing, a), ENOENT);
}

TEST(FileMgrItems, CopyKeepsContentsPermissionsAndLinks) {
  TempFolder tree;
  MakeFolder(tree.path("src"));
  MakeFolder(tree.path("src/sub"));
  // The length is given because the text has a zero byte inside: 5 characters, the zero and 9 more
  // make 15. Without it the string would end after "bytes", and a copy that stops at a zero would
  // go unnoticed.
  WriteFile(tree.path("src/sub/data.bin"), std::string("bytes\0with zero", 15));
  ASSERT_EQ(::chmod(tree.path("src/sub/data.bin").c_str(), 0640), 0);
  // The target is relative, so the copied link leads to the copied file inside "dst". The copy
  // must carry the link's text over unchanged and not turn it into a file or an absolute path.
  ASSERT_EQ(::symlink("sub/data.bin", tree.path("src/link").c_str()), 0);

  Owned<CFURLRef> from(FileURL(tree.path("src"), true)), to(FileURL(tree.path("dst"), true));
  EXPECT_EQ(ZRFileMgrCopyFile(from, to), 0);
  EXPECT_EQ(ReadFile(tree.path("dst/sub/data.bin")), std::string("bytes\0with zero", 15));
  struct stat info;
  ASSERT_EQ(::stat(tree.path("dst/sub/data.bin").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  // readlink writes no terminating zero. The cleared buffer and the size less one leave a zero
  // behind the text, so it can be compared as a string.
  char target[256] = {};
  ASSERT_GT(::readlink(tree.path("dst/link").c_str(), target, sizeof(target) - 1), 0);
  EXPECT_STREQ(target, "sub/data.bin");
  EXPECT_EQ(ReadFile(tree.path("src/sub/data.bin")), std::string("bytes\0with zero", 15));  // source intact

  // The destination exists from the first copy, so a second one is refused and not merged into it.
  EXPECT_EQ(ZRFileMgrCopyFile(from, to), EEXIST);
  Owned<CFURLRef> missing(FileURL(tree.path("missing")));
  Owned<CFURLRef> elsewhere(FileURL(tree.path("elsewhere")));
  // A missing source must be noticed before anything is created, so no empty item is left at the
  // destination.
  EXPECT_EQ(ZRFileMgrCopyFile(missing, elsewhere), ENOENT);
  EXPECT_FALSE(Exists(tree.path("elsewhere")));
}


// A copy never replaces nor enters what is at its destination, whatever either is: each
// kind of item copied onto each kind of taken name answers EEXIST and leaves it as it was.
TEST(FileMgrItems, CopyOntoATakenNameChangesNothingThere) {
  struct Kind {
    const char* name;
    // Makes an item of this kind at the full path. The lambdas below capture nothing, which is
    // what lets them convert to a plain function pointer. A failed ASSERT in one of them leaves
    // only the lambda, not the test.
    void (*make)(const std::string& path);
  };
  // The pipe has no writer, so opening it for reading in the usual way would block. Copying it
  // onto a taken name must therefore answer without waiting for data.
  const Kind sources[] = {
      {"file", [](const std::string& path) { WriteFile(path, "new"); }},
      {"folder", [](const std::string& path) {
         MakeFolder(path);
         WriteFile(path + "/inside", "new");
       }},
      {"link", [](const std::string& path) { ASSERT_EQ(::symlink("new-target", path.c_str()), 0); }},
      {"pipe", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
  };
  const Kind taken[] = {
      {"file", [](const std::string& path) { WriteFile(path, "old"); }},
      {"folder", [](const std::string& path) {
         MakeFolder(path);
         WriteFile(path + "/kept", "old");
       }},
      {"dangling link", [](const std::string& path) { ASSERT_EQ(::symlink("nowhere", path.c_str()), 0); }},
  };
  for (const Kind& source : sources) {
    for (const Kind& target : taken) {
      SCOPED_TRACE(std::string(source.name) + " onto " + target.name);
      TempFolder tree;
      source.make(tree.path("from"));
      target.make(tree.path("to"));
      // The URL's folder flag has to match what was made on disk, so it is derived from the kind's
      // name.
      Owned<CFURLRef> from(FileURL(tree.path("from"), std::string(source.name) == "folder"));
      Owned<CFURLRef> to(FileURL(tree.path("to"), std::string(target.name) == "folder"));
      EXPECT_EQ(ZRFileMgrCopyFile(from, to), EEXIST);
      const std::string kind(target.name);
      if (kind == "file") {
        EXPECT_EQ(ReadFile(tree.path("to")), "old");
      }
      if (kind == "folder") {
        // Three outcomes are told apart: the old file is kept, the source's contents are not
        // merged in ("to/inside"), and the source is not placed within the folder under its own
        // name ("to/from").
        EXPECT_EQ(ReadFile(tree.path("to/kept")), "old");
        EXPECT_FALSE(Exists(tree.path("to/inside")));
        EXPECT_FALSE(Exists(tree.path("to/from")));
      }
      if (kind == "dangling link") {
        // The link must keep its text, and its target must still be missing. Opening the
        // destination for writing through the link would have created "nowhere" beside it.
        char link[64] = {};
        ASSERT_GT(::readlink(tree.path("to").c_str(), link, sizeof(link) - 1), 0);
        EXPECT_STREQ(link, "nowhere");
        EXPECT_FALSE(Exists(tree.path("nowhere")));
      }
    }
  }
}

// Every size comes out whole: empty, smaller than one transfer, several transfers, and a
// file of /proc whose size says 0 although it reads as text.
TEST(FileMgrItems, CopiedDataIsWholeAtEverySize) {
  TempFolder tree;
  // The 17 extra bytes give 2097169 in all, so the data does not end on a round block and the last
  // transfer is a short one.
  std::string big(2 * 1024 * 1024 + 17, '\0');
  // The pattern repeats every 251 bytes, an odd length that does not line up with blocks sized in
  // powers of two. A block that is lost, doubled or swapped therefore changes the contents and not
  // just the length.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 % 251);
  // Copying by the reported size would give an empty file here, so the copy has to read until the
  // end of the data. The command line is read beforehand by this same process, so it serves as the
  // expected text.
  const std::string proc = ReadFile("/proc/self/cmdline");
  ASSERT_FALSE(proc.empty());
  struct Case {
    std::string from;
    std::string expected;
  };
  WriteFile(tree.path("empty"), std::string());
  WriteFile(tree.path("small"), "abc");
  WriteFile(tree.path("big"), big);
  const Case cases[] = {{tree.path("empty"), std::string()},
                        {tree.path("small"), "abc"},
                        {tree.path("big"), big},
                        {"/proc/self/cmdline", proc}};
  // Gives every copy its own name. The output is opened with O_EXCL, which fails on a name that
  // exists.
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    const std::string to = tree.path("copy" + std::to_string(n++));
    const int in = ::open(c.from.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(in, 0);
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    ASSERT_GE(out, 0);
    EXPECT_EQ(zrsysCopyFileData(in, out), 0);
    ::close(in);
    ::close(out);
    // Compared inside EXPECT_TRUE so that a failure does not print two megabytes of bytes.
    EXPECT_TRUE(ReadFile(to) == c.expected);
  }
}
TEST(FileMgrItems, FileSizeAndWritability) {
  TempFolder tree;
  WriteFile(tree.path("ten.bin"), "0123456789");
  Owned<CFURLRef> file(FileURL(tree.path("ten.bin"))), missing(FileURL(tree.path("missing")));
  Owned<CFURLRef> folder(FileURL(tree.path(), true));
  EXPECT_EQ(CBaseCoreFile::GetFileSize(file), 10);
  // Minus one stands for "no size", for a missing file and for a null URL alike. Zero could not
  // serve, since an empty file has that size.
  EXPECT_EQ(CBaseCoreFile::GetFileSize(missing), -1);
  EXPECT_EQ(CBaseCoreFile::GetFileSize(nullptr), -1);

  bool writable = false;
  EXPECT_EQ(ZRFileMgrGetFolderWritable(folder, writable), 0);
  EXPECT_TRUE(writable);
  // A missing folder is an answer and not an error: the code is 0 and the flag is false. The code
  // only tells whether the question could be asked.
  EXPECT_EQ(ZRFileMgrGetFolderWritable(missing, writable), 0);
  EXPECT_FALSE(writable);
  // This URL is valid but has no file path. The flag is set to true first, because the call before
  // left it false and the test could not otherwise tell that a failing call clears it.
  Owned<CFURLRef> noPath(CFURLCreateWithString(kCFAllocatorDefault, CFSTR("mailto:"), nullptr));
  writable = true;
  EXPECT_EQ(ZRFileMgrGetFolderWritable(noPath, writable), kZRNotSupportedErr);
  EXPECT_FALSE(writable);
}

// --- Contents ---

TEST(FileMgrContents, WholeFileRoundTrip) {
  TempFolder tree;
  Owned<CFURLRef> url(FileURL(tree.path("data.bin")));
  // All three are written to the same URL, each over the one before. The empty contents must leave
  // nothing of the 14 bytes written first, and the last size checks that a longer file is written
  // and read whole.
  for (const std::string& bytes : {std::string("first contents"), std::string(), std::string(100000, '\x7f')}) {
    Owned<CFDataRef> data(
        CFDataCreate(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(bytes.data()), static_cast<CFIndex>(bytes.size())));
    ASSERT_EQ(ZRFileMgrWriteFileContents(data, url), 0);
    Owned<CFDataRef> read;
    ASSERT_EQ(ZRFileMgrGetFileContentsCopy(url, read.out()), 0);
    EXPECT_TRUE(CFEqual(read, data)) << bytes.size();
  }
  // No temporary file is left beside it.
  EXPECT_EQ(FolderNames(tree.path()), std::vector<std::string>({"data.bin"}));

  // The UTF-8 variant takes a plain path in place of a URL. The space in the name goes in as it
  // is, without escaping.
  Owned<CFDataRef> data(CFDataCreate(kCFAllocatorDefault, reinterpret_cast<const UInt8*>("utf8"), 4));
  EXPECT_EQ(ZRFileMgrWriteFileContentsPathUTF8(data, tree.path("by path.txt").c_str()), 0);
  EXPECT_EQ(ReadFile(tree.path("by path.txt")), "utf8");
}

TEST(FileMgrContents, RewritingKeepsPermissionsAndLinks) {
  TempFolder tree;
  WriteFile(tree.path("target.txt"), "old");
  ASSERT_EQ(::chmod(tree.path("target.txt").c_str(), 0640), 0);
  ASSERT_EQ(::symlink("target.txt", tree.path("link.txt").c_str()), 0);
  Owned<CFDataRef> data(CFDataCreate(kCFAllocatorDefault, reinterpret_cast<const UInt8*>("new"), 3));
  Owned<CFURLRef> link(FileURL(tree.path("link.txt")));
  // Writing through the link must change its target. Putting a new file in place at the link's own
  // path would turn the link into a regular file and leave "target.txt" with the old text.
  EXPECT_EQ(ZRFileMgrWriteFileContents(data, link), 0);
  struct stat info;
  // lstat reports on the link itself, where stat would follow it and could not show that the link
  // survived.
  ASSERT_EQ(::lstat(tree.path("link.txt").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  EXPECT_EQ(ReadFile(tree.path("target.txt")), "new");
  ASSERT_EQ(::stat(tree.path("target.txt").c_str(), &info), 0);
  // The mode was set to 0640 before the write. It has to survive even where the contents arrive by
  // way of a new file, which would start with a mode of its own.
  EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST(FileMgrContents, PlatformErrorsPassThrough) {
  TempFolder tree;
  MakeFolder(tree.path("folder"));
  WriteFile(tree.path("folder/inside.txt"), "x");
  Owned<CFDataRef> data(CFDataCreate(kCFAllocatorDefault, reinterpret_cast<const UInt8*>("new"), 3));
  Owned<CFDataRef> read;
  Owned<CFURLRef> missing(FileURL(tree.path("missing.txt")));
  Owned<CFURLRef> inMissingFolder(FileURL(tree.path("no/such/file.txt")));
  // Made without the folder flag, so the URL looks like that of a file and the failure has to come
  // from what is on disk.
  Owned<CFURLRef> folder(FileURL(tree.path("folder")));

  EXPECT_EQ(ZRFileMgrGetFileContentsCopy(missing, read.out()), ENOENT);
  EXPECT_EQ(read.get(), nullptr);
  // A folder opens but does not read; the code depends on the file system.
  EXPECT_NE(ZRFileMgrGetFileContentsCopy(folder, read.out()), 0);
  EXPECT_EQ(read.get(), nullptr);
  // Writing does not create missing parents. Callers that need them must call
  // ZRFileMgrCreateDirectory first.
  EXPECT_EQ(ZRFileMgrWriteFileContents(data, inMissingFolder), ENOENT);
  // Writing over a folder fails and leaves it (and no temporary file) as it was.
  EXPECT_EQ(ZRFileMgrWriteFileContents(data, folder), EISDIR);
  EXPECT_EQ(FolderNames(tree.path("folder")), std::vector<std::string>({"inside.txt"}));
  EXPECT_EQ(FolderNames(tree.path()), std::vector<std::string>({"folder"}));
}

// --- Listings ---

class FileMgrListing : public ::testing::Test {
 protected:
  // Makes seven entries chosen for the rules below: numbers of different length, an extension in
  // capitals, a hidden file with a matching extension, a file whose whole name is "jpg", and a
  // folder. One is hidden, so a full listing holds six.
  void SetUp() override {
    for (const char* name : {"file10.txt", "file2.txt", "File1.txt", ".hidden.jpg", "A.JPG", "jpg"})
      WriteFile(mTree.path(name), "x");
    MakeFolder(mTree.path("sub"));
    mFolder = FileURL(mTree.path(), true);
  }
  TempFolder mTree;
  Owned<CFURLRef> mFolder;
};

TEST_F(FileMgrListing, SortsByNameWithNumbersAndSkipsHiddenEntries) {
  Owned<CFArrayRef> files;
  ASSERT_EQ(ZRFileMgrGetFolderContentsCopy(mFolder, nullptr, kZRFileSortOrderName, files.out()), 0);
  // Runs of digits compare as numbers, so "file2.txt" comes before "file10.txt". Folders are
  // sorted in among the files and not grouped apart.
  EXPECT_EQ(ListNames(files), std::vector<std::string>({"A.JPG", "File1.txt", "file2.txt", "file10.txt", "jpg", "sub"}));
  for (CFIndex i = 0; i < CFArrayGetCount(files); ++i)
    EXPECT_NE(static_cast<const CBaseFile*>(CFArrayGetValueAtIndex(files, i))->GetModDate(), nullptr);

  Owned<CFArrayRef> unsorted;
  ASSERT_EQ(ZRFileMgrGetFolderContentsCopy(mFolder, nullptr, kZRFileSortOrderNone, unsorted.out()), 0);
  // Only the count is checked, because without sorting the order is whatever the file system
  // gives.
  EXPECT_EQ(CFArrayGetCount(unsorted), 6);
}

TEST_F(FileMgrListing, ExtensionListMatchesIgnoringCase) {
  Owned<CFStringRef> jpg(Cf("jpg"));
  // The array retains the string it is given, so this plain C array is needed only for the call
  // that creates it.
  const void* values[] = {jpg.get()};
  Owned<CFArrayRef> extensions(CFArrayCreate(kCFAllocatorDefault, values, 1, &kCFTypeArrayCallBacks));
  Owned<CFArrayRef> files;
  ASSERT_EQ(ZRFileMgrGetFolderContentsCopy(mFolder, extensions, kZRFileSortOrderName, files.out()), 0);
  // The file named "jpg" has no extension, and ".hidden.jpg" is left out for being hidden even
  // though its extension fits. The list holds bare extensions without a point.
  EXPECT_EQ(ListNames(files), std::vector<std::string>({"A.JPG"}));
}

// Unlike the listing of file objects, this one compares character by character: "file10.txt"
// precedes "file2.txt" because 1 sorts before 2. The two listings of one folder can therefore
// differ in order and must not be matched up by index.
TEST_F(FileMgrListing, PathsSortByPlainComparison) {
  Owned<CFArrayRef> paths;
  ASSERT_EQ(ZRFileMgrGetFolderPathsCopy(mFolder, nullptr, kZRFileSortOrderName, paths.out()), 0);
  std::vector<std::string> expected;
  for (const char* name : {"A.JPG", "File1.txt", "file10.txt", "file2.txt", "jpg", "sub"}) expected.push_back(mTree.path(name));
  EXPECT_EQ(ListStrings(paths), expected);
}

TEST_F(FileMgrListing, MissingFolderGivesErrnoAndAnEmptyArray) {
  Owned<CFURLRef> missing(FileURL(mTree.path("missing"), true));
  Owned<CFArrayRef> files, paths;
  EXPECT_EQ(ZRFileMgrGetFolderContentsCopy(missing, nullptr, kZRFileSortOrderName, files.out()), ENOENT);
  // Even on failure the caller receives an array it owns, with no items. Code that only loops over
  // the result needs no null test, but it must look at the error code to tell a missing folder
  // from an empty one.
  ASSERT_NE(files.get(), nullptr);
  EXPECT_EQ(CFArrayGetCount(files), 0);
  EXPECT_EQ(ZRFileMgrGetFolderPathsCopy(missing, nullptr, kZRFileSortOrderName, paths.out()), ENOENT);
  ASSERT_NE(paths.get(), nullptr);
  EXPECT_EQ(CFArrayGetCount(paths), 0);
}

TEST(FileMgrSpace, FreeBytes) {
  TempFolder tree;
  Owned<CFURLRef> folder(FileURL(tree.path(), true)), missing(FileURL(tree.path("missing")));
  int64_t bytes = -1;
  EXPECT_EQ(ZRFileMgrGetBytesFreeFromPath(folder, bytes), 0);
  EXPECT_GT(bytes, 0);
  EXPECT_EQ(ZRFileMgrGetBytesFreeFromPath(missing, bytes), ENOENT);
  // On failure the output is set to 0, so the amount from the successful call above does not
  // linger.
  EXPECT_EQ(bytes, 0);
}

// --- Standard folders ---

class FileMgrFolders : public ::testing::Test {
 protected:
  // These variables only name the folders; none is created here. The lookups below still answer 0,
  // so a returned path is no promise that the folder existed beforehand.
  void SetUp() override {
    mHome = mTree.path("home");
    mEnv.set("HOME", mHome.c_str());
    mEnv.set("XDG_DATA_HOME", mTree.path("data").c_str());
    mEnv.set("XDG_CONFIG_HOME", mTree.path("config").c_str());
    // A list separated by colons. Its first entry is the one expected for
    // kZRFolderTypeLocalAppSupport.
    mEnv.set("XDG_DATA_DIRS", (mTree.path("shared") + ":/usr/share").c_str());
    mEnv.set("TMPDIR", mTree.path("tmp").c_str());
  }
  // An unknown type yields a null URL with code 0, which is why the URL is tested before its
  // folder flag. PathOf then turns the null into "<null>" for the tables. A relative part left out
  // is passed on as null, not as an empty string.
  std::string FolderPath(ZRFolderType type, const char* relative = nullptr) {
    Owned<CFStringRef> partial(relative ? Cf(relative) : nullptr);
    Owned<CFURLRef> url;
    EXPECT_EQ(ZRFileMgrGetFolderPathCopy(nullptr, type, partial, url.out()), 0);
    if (url) {
      EXPECT_TRUE(CFURLHasDirectoryPath(url));
    }
    return PathOf(url);
  }
  // The main bundle is borrowed and must not be released, while the URL copied from it belongs to
  // the caller, hence the owner around the URL alone.
  static std::string MainBundlePath() {
    Owned<CFURLRef> url(CFBundleCopyBundleURL(CFBundleGetMainBundle()));
    return PathOf(url);
  }

  TempFolder mTree;
  // Declared after mTree and so destroyed before it: the environment object is finished while the
  // folders its values name are still there.
  ScopedEnvironment mEnv;
  std::string mHome;
};

TEST_F(FileMgrFolders, XdgAndHomeFolders) {
  const std::string bundle = MainBundlePath();
  // The application's folders are derived from the running test program's bundle, so their
  // expected paths are computed and not fixed. The types 2 and 99 have no folder and give null
  // without an error.
  const struct {
    ZRFolderType type;
    std::string expected;
  } cases[] = {
      {kZRFolderTypeUserAppSupport, mTree.path("data")},
      {kZRFolderTypeLocalAppSupport, mTree.path("shared")},
      {kZRFolderTypePictures, mHome + "/Pictures"},
      {kZRFolderTypeDocuments, mHome + "/Documents"},
      {kZRFolderTypePrivateFrameworks, bundle + "/lib"},
      {kZRFolderTypeBuiltInPlugIns, bundle + "/lib/corvane/plugins"},
      {kZRFolderTypeApplications, "/opt"},
      {kZRFolderTypeResources, bundle + "/share/corvane"},
      {kZRFolderTypeTemporary, mTree.path("tmp")},
      {kZRFolderTypeMainBundleParent, bundle.substr(0, bundle.rfind('/'))},
      {2, "<null>"},
      {99, "<null>"},
  };
  for (const auto& c : cases) EXPECT_EQ(FolderPath(c.type), c.expected) << c.type;
}

TEST_F(FileMgrFolders, UserDirsFileNamesPicturesAndDocuments) {
  MakeFolder(mTree.path("config"));
  // Once unescaped for C++, the documents line holds backslash-quote pairs inside a quoted value,
  // and each must come out as a plain quote. $HOME is replaced by the home folder's path. The
  // remark and the music entry are there to be passed over.
  WriteFile(mTree.path("config/user-dirs.dirs"),
            "# written by xdg-user-dirs-update\n"
            "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n"
            "XDG_DOCUMENTS_DIR=\"/srv/My \\\"Docs\\\"\"\n"
            "XDG_MUSIC_DIR=\"$HOME/Musik\"\n");
  EXPECT_EQ(FolderPath(kZRFolderTypePictures), mHome + "/Bilder");
  EXPECT_EQ(FolderPath(kZRFolderTypeDocuments), "/srv/My \"Docs\"");

  // Relative values are not folders: the home folder's own names stand.
  WriteFile(mTree.path("config/user-dirs.dirs"), "XDG_PICTURES_DIR=\"Bilder\"\n");
  // The settings file was rewritten after the earlier lookups and the new text must take effect,
  // so a result cannot be kept from one call to the next.
  EXPECT_EQ(FolderPath(kZRFolderTypePictures), mHome + "/Pictures");
}

TEST_F(FileMgrFolders, RelativePathsAppendFolders) {
  EXPECT_EQ(FolderPath(kZRFolderTypeUserAppSupport, "Corvane/user"), mTree.path("data/Corvane/user"));
  LogCapture log;
  Owned<CFStringRef> escape(Cf("../../etc"));
  Owned<CFURLRef> url;
  // The relative part is refused as a whole: no URL for the base folder comes back in its place,
  // and the refusal is logged once.
  EXPECT_EQ(ZRFileMgrGetFolderPathCopy(nullptr, kZRFolderTypeUserAppSupport, escape, url.out()), kZRBadArgumentErr);
  EXPECT_EQ(url.get(), nullptr);
  EXPECT_EQ(log.events(kZRBadArgumentErr), 1);
}

TEST_F(FileMgrFolders, AppSupportSuffix) {
  // The suffix is added to whatever container is passed in. The data folder set up through
  // XDG_DATA_HOME has no influence on it.
  Owned<CFStringRef> path(CBaseCoreFile::AppendAppSupportFolderCopy(CFSTR("/container")));
  EXPECT_EQ(Utf8(path), "/container/Library/Application Support");
}

// --- Trash ---

class FileMgrTrash : public ::testing::Test {
 protected:
  // The trash lies below the data folder, so this keeps the tests inside the temporary tree and
  // out of the user's own trash.
  void SetUp() override { mEnv.set("XDG_DATA_HOME", mTree.path("data").c_str()); }
  TempFolder mTree;
  ScopedEnvironment mEnv;
};

TEST_F(FileMgrTrash, RecycleAndRestoreKeepTheTrashRecords) {
  // The space and the percent sign are both escaped in the record, as "%20" and "%25", but the
  // trashed file itself keeps the plain name.
  const std::string name = "a b%.txt";
  WriteFile(mTree.path(name), "one");
  Owned<CFURLRef> original(FileURL(mTree.path(name)));
  EXPECT_TRUE(ZRFileMgrCanRecycleItem(original));

  Owned<CFURLRef> trashed;
  ASSERT_EQ(ZRFileMgrRecycleItemCopy(original, trashed.out()), 0);
  const std::string trash = mTree.path("data/Trash");
  EXPECT_EQ(PathOf(trashed), trash + "/files/" + name);
  EXPECT_FALSE(Exists(mTree.path(name)));
  const std::string info = ReadFile(trash + "/info/" + name + ".trashinfo");
  // Searching backwards from position 0 can only match at the very start, so this tests that the
  // header is the first line.
  EXPECT_EQ(info.rfind("[Trash Info]\n", 0), 0u) << info;
  // The record's path is percent-encoded (the tree's own path holds no byte to escape).
  EXPECT_NE(info.find("Path=" + mTree.path() + "/a%20b%25.txt\n"), std::string::npos) << info;
  EXPECT_NE(info.find("DeletionDate="), std::string::npos);

  // A second item of the same name gets its own place.
  WriteFile(mTree.path(name), "two");
  Owned<CFURLRef> second;
  ASSERT_EQ(ZRFileMgrRecycleItemCopy(original, second.out()), 0);
  // The number goes after the whole name, extension included, and begins at 2. This differs from
  // ZRFileMgrCreateUniquePathName, which counts from 1 and puts the number before the extension.
  EXPECT_EQ(PathOf(second), trash + "/files/" + name + ".2");

  // The original location comes first and the place in the trash second. Restoring removes the
  // matching record too, since a record without its file would describe an item that is no longer
  // in the trash.
  EXPECT_EQ(ZRFileMgrRestoreRecycledItem(original, trashed), 0);
  EXPECT_EQ(ReadFile(mTree.path(name)), "one");
  EXPECT_FALSE(Exists(trash + "/info/" + name + ".trashinfo"));
  EXPECT_TRUE(Exists(trash + "/info/" + name + ".2.trashinfo"));  // the other record stays

  // Restoring onto an item that is back already does not replace it.
  EXPECT_EQ(ZRFileMgrRestoreRecycledItem(original, second), EEXIST);
  EXPECT_EQ(ReadFile(mTree.path(name)), "one");
}

TEST_F(FileMgrTrash, Failures) {
  LogCapture log;
  Owned<CFURLRef> trashed;
  EXPECT_EQ(ZRFileMgrRecycleItemCopy(nullptr, trashed.out()), kZRBadArgumentErr);
  EXPECT_FALSE(ZRFileMgrCanRecycleItem(nullptr));
  // Counted before the missing file is tried, so the number covers just the two calls with null.
  EXPECT_EQ(log.events(kZRBadArgumentErr), 2);
  Owned<CFURLRef> missing(FileURL(mTree.path("missing.txt")));
  EXPECT_EQ(ZRFileMgrRecycleItemCopy(missing, trashed.out()), ENOENT);
  EXPECT_EQ(trashed.get(), nullptr);
}

// --- Bundle versions ---

TEST(FileMgrVersion, VersionsFromTheInfoDictionary) {
  // A version in CFBundleVersion wins only if it has points, so "3.1.2" is used but "1234" gives
  // way to the short version. Text before the first number is skipped, and parts that are absent
  // become 0: "Build 11.2" reads as 11, 2, 0.
  const struct {
    const char* label;
    const char* entries;  // the dictionary's inner XML
    ZRVersionInfo expected;
    const char* name;
  } cases[] = {
      {"short version only", "<key>CFBundleShortVersionString</key><string>2.5.1</string>", {2, 5, 1}, "<null>"},
      {"text before the number", "<key>CFBundleShortVersionString</key><string>Build 11.2</string>", {11, 2, 0}, "<null>"},
      {"numeric version wins",
       "<key>CFBundleVersion</key><string>3.1.2</string><key>CFBundleShortVersionString</key><string>2.5</string>"
       "<key>CFBundleName</key><string>My App</string>",
       {3, 1, 2},
       "My App"},
      {"build number is no numeric version",
       "<key>CFBundleVersion</key><string>1234</string><key>CFBundleShortVersionString</key><string>2.5</string>",
       {2, 5, 0},
       "<null>"},
      {"nothing", "", {0, 0, 0}, "<null>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TempFolder tree;
    // The dictionary is put straight into the bundle's top folder, which is enough for it to be
    // found.
    WriteFile(tree.path("Info.plist"), std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>") +
                                           c.entries + "</dict></plist>\n");
    Owned<CFURLRef> bundle(FileURL(tree.path(), true));
    Owned<CFStringRef> name;
    // Starts at -1 so that a part the call forgets to fill cannot pass for an expected 0.
    ZRVersionInfo version{-1, -1, -1};
    EXPECT_EQ(ZRFileMgrGetFileVersionInfoCopy(bundle, name.out(), version), 0);
    EXPECT_EQ(version.major, c.expected.major);
    EXPECT_EQ(version.minor, c.expected.minor);
    EXPECT_EQ(version.patch, c.expected.patch);
    EXPECT_EQ(Utf8(name), c.name);
  }
  Owned<CFURLRef> missing(FileURL("/no/such/bundle", true));
  Owned<CFStringRef> name;
  // The starting sevens show that a failing call clears the version. A bundle that cannot be found
  // answers -1, whereas the "nothing" case above, a readable dictionary without a version, answers
  // 0 with the same zeros.
  ZRVersionInfo version{7, 7, 7};
  EXPECT_EQ(ZRFileMgrGetFileVersionInfoCopy(missing, name.out(), version), -1);
  EXPECT_EQ(version.major + version.minor + version.patch, 0);
}

// --- Volumes ---

class FileMgrVolumes : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* folder : {"proc", "proc/self", "dev", "dev/disk", "dev/disk/by-uuid", "dev/disk/by-label"})
      MakeFolder(mTree.path(folder));
    // Each line gives the mount point in its fifth field and, after the lone dash, the file
    // system's type and source. A space in a mount point is written as the octal escape \040,
    // which must be decoded before "/media/u/My Disk" can match.
    WriteFile(mTree.path("proc/self/mountinfo"),
              "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
              "2 1 8:17 / /media/u/My\\040Disk rw,nosuid - vfat /dev/sdb1 rw\n"
              "3 1 0:50 / /mnt/share rw - cifs //server/photos rw\n"
              "4 1 0:51 / /mnt/nfs rw - nfs4 nas:/export/photos rw\n"
              "5 1 0:30 / /scratch rw - tmpfs tmpfs rw\n");
    // Empty plain files stand in for the devices, which is enough for the links below to lead
    // somewhere.
    WriteFile(mTree.path("dev/sda1"), "");
    WriteFile(mTree.path("dev/sdb1"), "");
    // The relative target climbs from "dev/disk/by-uuid" to "dev/sda1" inside the temporary tree.
    // An absolute one would leave it and reach the machine's real devices. The link's name is the
    // identifier, and its target ties it to the mounted device.
    ASSERT_EQ(::symlink("../../sda1", mTree.path("dev/disk/by-uuid/3f0e1c2a-aaaa-4bbb-8ccc-0123456789ab").c_str()), 0);
    ASSERT_EQ(::symlink("../../sdb1", mTree.path("dev/disk/by-uuid/ABCD-1234").c_str()), 0);
    // Labels use a different escape from mount points: a space is \x20 here, and it has to come
    // out as "Holiday Photos".
    ASSERT_EQ(::symlink("../../sdb1", mTree.path("dev/disk/by-label/Holiday\\x20Photos").c_str()), 0);
    zrsysSetVolumesRootForTesting(QByteArray(mTree.path().c_str()));
  }
  // The root is kept outside this object and would outlast it. TearDown runs before mTree is
  // destroyed, so the volume code is not left with a folder that no longer exists.
  void TearDown() override { zrsysSetVolumesRootForTesting(QByteArray()); }

  static std::string UUID(const char* path) {
    Owned<CFURLRef> url(FileURL(path, true));
    Owned<CFStringRef> uuid(ZRFileMgrGetVolumeUUIDCopy(url));
    return Utf8(uuid);
  }
  static std::string DisplayName(const char* path) {
    Owned<CFStringRef> text(Cf(path));
    Owned<CFStringRef> name(ZRFileMgrGetVolumeDisplayNameCopy(text));
    return Utf8(name);
  }

  TempFolder mTree;
};

TEST_F(FileMgrVolumes, Identifiers) {
  // The deepest mount point that contains the path decides. "/media/u/My Disk/photos/a.jpg"
  // belongs to sdb1 although "/" contains it too, and "/home/u" falls back to "/" and so to sda1.
  // Because the digests drop leading zeros, their length varies, 30 and 31 digits here, and
  // padding them would make a different identifier.
  const struct {
    const char* path;
    const char* expected;
  } cases[] = {
      {"/media/u/My Disk/photos/a.jpg", "ABCD-1234"},
      {"/media/u/My Disk", "ABCD-1234"},
      {"/home/u", "3F0E1C2A-AAAA-4BBB-8CCC-0123456789AB"},  // the standard upper-case form
      // Network shares: the digest of what is mounted, each byte "%x" without leading zeros.
      {"/mnt/share/x", "10e4819e392e150769891b6db66a91"},
      {"/mnt/nfs", "7722476ff9a48b1ec2ebd8df43a7745"},
      {"/scratch/x", "<null>"},  // local, no identifier
  };
  for (const auto& c : cases) EXPECT_EQ(UUID(c.path), c.expected) << c.path;
}

TEST_F(FileMgrVolumes, DisplayNames) {
  // The label is used only for the mount point itself. Anything below it is named by its last
  // component, and a final slash does not count as an empty one.
  EXPECT_EQ(DisplayName("/media/u/My Disk"), "Holiday Photos");  // the label
  EXPECT_EQ(DisplayName("/media/u/My Disk/photos/a.jpg"), "a.jpg");
  EXPECT_EQ(DisplayName("/mnt/share/"), "share");  // no label: the folder's name
}

}  // namespace
