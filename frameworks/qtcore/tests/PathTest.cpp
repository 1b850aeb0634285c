// ZRQtPath: names, prefixes by whole components, hashing, the safe append and the
// conversions.
#include <ZRQtBase/ZRQtPath.h>

#include "QtTestPrinters.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QSet>

namespace {

// Drives the path class through tables of literal cases and short sequences of calls. In the table
// tests each row becomes a path and what it reports is compared with the row, under a trace that
// names the row when a check fails. The later tests keep one path alive across calls, so the order
// of their steps matters: append and setPath change the object, and each check reads the state
// left by the step before.
struct NameCase {
  const char* text;
  bool isFolder;
  const char* filename;
  const char* baseName;
  const char* suffix;
  const char* pathOnly;
};

TEST(ZRQtPath, NamesOfFilesAndFolders) {
  const NameCase cases[] = {
      {"/photos/IMG_1.CR2", false, "IMG_1.CR2", "IMG_1", "CR2", "/photos"},
      // The base name runs to the last dot, so twins share it with their sidecar.
      {"/photos/IMG_1.tar.corvane", false, "IMG_1.tar.corvane", "IMG_1.tar", "corvane", "/photos"},
      {"/photos/noext", false, "noext", "noext", "", "/photos"},
      {"/photos/.hidden", false, ".hidden", "", "hidden", "/photos"},
      // A folder has no suffix: its base name is its whole name.
      {"/presets/Presets 1.2", true, "Presets 1.2", "Presets 1.2", "", "/presets"},
      {"/a", false, "a", "a", "", "/"},
      {"/", true, "", "", "", ""},
      {"", false, "", "", "", ""},
      // The text is cleaned when set.
      {"/a//b/./c/../d.jpg/", false, "d.jpg", "d", "jpg", "/a/b"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.text);
    const ZRQtPath path(QString::fromUtf8(c.text), c.isFolder);
    EXPECT_EQ(QString::fromUtf8(c.filename), path.filename());
    EXPECT_EQ(QString::fromUtf8(c.baseName), path.baseName());
    EXPECT_EQ(QString::fromUtf8(c.suffix), path.suffix());
    EXPECT_EQ(QString::fromUtf8(c.pathOnly), path.pathOnly().text());
    // The rows for "/" and "" have an empty parent, so the folder flag is checked only where there
    // is a parent at all.
    if (!path.pathOnly().isEmpty()) {
      EXPECT_TRUE(path.pathOnly().isFolder());
    }
  }
}

TEST(ZRQtPath, KindsBySuffixIgnoreCase) {
  struct KindCase {
    const char* text;
    bool raw, photoshop, xmp, corvane;
  };
  // Only what follows the last dot decides: "a.cr2.jpg" is a plain jpg, and "/p/cr2" has no dot,
  // so no suffix to match.
  const KindCase cases[] = {
      {"/p/a.CR2", true, false, false, false},   {"/p/a.nef", true, false, false, false},
      {"/p/a.cs16", true, false, false, false},  {"/p/a.Dng", true, false, false, false},
      {"/p/a.jpg", false, false, false, false},  {"/p/a.PSD", false, true, false, false},
      {"/p/a.psb", false, true, false, false},   {"/p/a.XMP", false, false, true, false},
      {"/p/a.corvane", false, false, false, true}, {"/p/cr2", false, false, false, false},
      {"/p/a.cr2.jpg", false, false, false, false},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.text);
    const ZRQtPath path(QString::fromUtf8(c.text));
    EXPECT_EQ(c.raw, path.isRawPhoto());
    EXPECT_EQ(c.photoshop, path.isPhotoshop());
    EXPECT_EQ(c.xmp, path.isXMP());
    EXPECT_EQ(c.corvane, path.isCorvane());
  }
  // A folder named like a raw file is no photo.
  EXPECT_FALSE(ZRQtPath("/p/folder.cr2", true).isRawPhoto());
}

TEST(ZRQtPath, StartsWithWholeComponents) {
  struct PrefixCase {
    const char* path;
    const char* prefix;
    bool expected;
  };
  // "/a/b2" begins with the characters of "/a/b", but the next one is '2' and not a separator, so
  // it is no match. The root matches although it already ends in its separator, and an empty
  // prefix matches nothing instead of everything.
  const PrefixCase cases[] = {
      {"/a/b", "/a/b", true},   {"/a/b/c", "/a/b", true}, {"/a/b2", "/a/b", false},
      {"/a/b2/c", "/a/b", false}, {"/a", "/a/b", false},  {"/a/b", "/", true},
      {"/a/b", "", false},      {"", "/a", false},        {"/A/b", "/a", false},
      {"/a/b/c", "/a/b/", true},
  };
  for (const PrefixCase& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " / " + c.prefix);
    EXPECT_EQ(c.expected, ZRQtPath(c.path).startsWith(ZRQtPath(c.prefix, true)));
  }
  EXPECT_TRUE(ZRQtPath("/A/b").startsWith(ZRQtPath("/a", true), Qt::CaseInsensitive));
  // Ignoring case must not loosen the component rule: "b2" is still not "b".
  EXPECT_FALSE(ZRQtPath("/A/b2").startsWith(ZRQtPath("/a/b", true), Qt::CaseInsensitive));
}

TEST(ZRQtPath, HashesTheLowerCasedText) {
  // Equal texts still hash alike, as a hash container needs; texts that differ only in case share
  // a hash and are told apart by equality.
  EXPECT_EQ(qHash(ZRQtPath("/Photos/IMG.JPG")), qHash(ZRQtPath("/photos/img.jpg")));
  EXPECT_NE(qHash(ZRQtPath("/photos/a.jpg")), qHash(ZRQtPath("/photos/b.jpg")));
  // Equality is by exact text, so paths that differ in case are both kept in a set.
  QSet<ZRQtPath> set{ZRQtPath("/p/A.jpg"), ZRQtPath("/p/a.jpg"), ZRQtPath("/p/a.jpg", true)};
  // The third path has the text of the second and differs only in its folder flag, so it counts as
  // a duplicate.
  EXPECT_EQ(2, set.size());
  // Folder flag plays no part in equality or order.
  EXPECT_EQ(ZRQtPath("/p", true), ZRQtPath("/p", false));
  EXPECT_LT(ZRQtPath("/a"), ZRQtPath("/b"));
  EXPECT_EQ(0, ZRQtPath("/P").compare(ZRQtPath("/p"), Qt::CaseInsensitive));
  EXPECT_NE(0, ZRQtPath("/P").compare(ZRQtPath("/p")));
}

TEST(ZRQtPath, AppendTakesOneComponentOnly) {
  ZRQtPath path("/photos", true);
  EXPECT_TRUE(path.append("2024", true));
  EXPECT_EQ("/photos/2024", path.text());
  EXPECT_TRUE(path.isFolder());
  // A refused name must leave both the text and the path usable, because the appends further down
  // go on from "/photos/2024".
  for (const char* bad : {"", ".", "..", "a/b", "../x", "/etc"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(path.append(QString::fromUtf8(bad), false));
    EXPECT_EQ("/photos/2024", path.text());
  }
  // The NUL is built as a QChar since a C literal would end at it. System calls would also stop
  // there and see a shorter path than the one held.
  EXPECT_FALSE(path.append(QString(QChar(0)) + "x"));
  // The flag of the last component becomes the flag of the whole path, so appending a file turns
  // the folder path into a file path.
  EXPECT_TRUE(path.append("IMG.jpg", false));
  EXPECT_EQ("/photos/2024/IMG.jpg", path.text());
  EXPECT_FALSE(path.isFolder());
}

TEST(ZRQtPath, SplitRebuildsThePath) {
  const ZRQtPath original("/photos/2024/june", true);
  const QStringList parts = original.split();
  EXPECT_EQ((QStringList{"/", "photos", "2024", "june"}), parts);
  ZRQtPath rebuilt;
  // Starts from an empty path, so append has to take "/" as a first component, though it refuses
  // separators in later names.
  for (const QString& part : parts) ASSERT_TRUE(rebuilt.append(part, true));
  EXPECT_EQ(original, rebuilt);
  EXPECT_EQ(QStringList{"/"}, ZRQtPath("/", true).split());
  EXPECT_TRUE(ZRQtPath().split().isEmpty());
}

TEST(ZRQtPath, ConversionsKeepTextAndFolderFlag) {
  const ZRQtPath folder("/tmp/a b/ü", true);
  // The caller owns the returned URL and has to release it; an empty path gives null, which
  // CFRelease must not be handed.
  CFURLRef url = folder.makeCFUrl();
  ASSERT_NE(nullptr, url);
  EXPECT_TRUE(CFURLHasDirectoryPath(url));
  const ZRQtPath back(url, true);
  CFRelease(url);
  // Equality compares the text alone, which is why the folder flag is checked on the URL itself
  // above.
  EXPECT_EQ(folder, back);
  EXPECT_EQ(QUrl::fromLocalFile("/tmp/a b/ü"), folder.makeQUrl());
  EXPECT_EQ(nullptr, ZRQtPath().makeCFUrl());
  EXPECT_FALSE(ZRQtPath().makeQUrl().isValid());
}

TEST(ZRQtPath, VolumeIdentifierOfPseudoFileSystemsIsZero) {
  // /proc is a kernel file system everywhere this runs: no supported volume.
  ZRQtPath proc("/proc/self", true);
  EXPECT_EQ(0u, proc.determineVolumeID());
  ZRQtPath relative("photos/a.jpg");
  EXPECT_EQ(0u, relative.determineVolumeID());
  // The identifier is forgotten when the path changes.
  ZRQtPath home(QString::fromLocal8Bit(qgetenv("HOME")), true);
  // Determines an identifier first so that there is one to forget. volumeID() is then read without
  // determining again, so a value kept from the home folder would show up here.
  home.determineVolumeID();
  home.setPath("/proc", true);
  EXPECT_EQ(0u, home.volumeID());
}

}  // namespace
