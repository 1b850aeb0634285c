// Album files: the reader and writer of BRAlbum, the file names of BRAlbumMgr, the copy of
// a file into a catalogue album and back, and the one-time import of the albums folder.
#include "AppTestSupport.h"
#include "AppServicesForTests.h"

#include "BRAlbum.h"
#include "BRAlbumMgr.h"
#include "BRLegacyAlbumImportCmd.h"
#include "KLSettings.h"
#include "KLUtils.h"

#include <ZRCore/ZRDictionary.h>
#include <ZRCore/ZRErrors.h>
#include <ZRQtBase/ZRBookmark.h>
#include <ZRQtExplore/ZRExploreAlbum.h>
#include <ZRQtExplore/ZRExploreItemLocker.h>
#include <ZRQtExplore/ZRExplorePhoto.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFData.h>
#include <CoreFoundation/CFPropertyList.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Makes the missing parent folders first, so callers can pass paths such as "known/a.jpg" in
// folders that do not exist yet. An existing file is replaced whole, and it is closed when the
// function returns, so the bytes can be read back at once.
void writeFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  // A fatal assertion leaves this helper and not the calling test, which goes on after the failure
  // is recorded.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

// A file that cannot be opened and an empty file both give an empty array, so a comparison proves
// something only against non-empty contents.
QByteArray readFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The bookmark bytes of a path in hexadecimal, as the file keeps them.
QString bookmarkHex(const QString& path) {
  ZRBookmark* bookmark = nullptr;
  // The function returns a value, so it cannot use a fatal assertion; the null check below covers
  // the failure and gives an empty string. The flag is false for a file, while the folder member
  // in the catalogue test passes true.
  EXPECT_EQ(0, ZRBookmark::create(path, false, bookmark));
  if (bookmark == nullptr) return QString();
  const QString hex = QString::fromLatin1(bookmark->save().toHex());
  bookmark->Release();
  return hex;
}

// The body is inserted as it stands, without escaping, so callers pass finished XML elements and
// can also build roots of the wrong type.
QByteArray plist(const QString& body) {
  return ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n" + body + "\n</plist>\n").toUtf8();
}

// One element of AlbumPhotoList. The hex text is not checked here, which lets tests pass "zz" or a
// changed bookmark. Both values go into one arg call, so a percent sign in the first is not taken
// for a placeholder.
QString member(const QString& hex, const QString& date = QStringLiteral("Mon Mar 4 10:20:30 2019")) {
  return QStringLiteral("<dict><key>AlbumPhotoPathKey</key><string>%1</string>"
                        "<key>AlbumPhotoAddDate</key><string>%2</string></dict>")
      .arg(hex, date);
}

// The published argument is a whole XML element, not a word, and members is any run of elements
// joined together; an empty string gives an empty array.
QString root(const QString& name, const QString& members, const QString& published = QStringLiteral("<true/>")) {
  return QStringLiteral("<dict><key>AlbumName</key><string>%1</string><key>AlbumPublished</key>%2"
                        "<key>AlbumPhotoList</key><array>%3</array></dict>")
      .arg(name, published, members);
}

// The root dictionary of a written file, read with the property-list parser.
CFDictionaryRef parse(const QByteArray& bytes) {
  CFDataRef data = CFDataCreate(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(bytes.constData()), bytes.size());
  CFPropertyListRef list = CFPropertyListCreateWithData(kCFAllocatorDefault, data, 0, nullptr, nullptr);
  CFRelease(data);
  // A root of another type is released here, because the caller gets null and could not do it.
  if (list != nullptr && CFGetTypeID(list) != CFDictionaryGetTypeID()) {
    CFRelease(list);
    return nullptr;
  }
  return static_cast<CFDictionaryRef>(list);
}

QString stringOf(CFDictionaryRef dict, const char* key) {
  CFStringRef name = CFStringCreateWithCString(kCFAllocatorDefault, key, kCFStringEncodingUTF8);
  auto value = static_cast<CFTypeRef>(CFDictionaryGetValue(dict, name));
  // Just the key was created here. The value came from a Get call and belongs to the dictionary,
  // so it is not released and is usable while the dictionary lives.
  CFRelease(name);
  if (value == nullptr || CFGetTypeID(value) != CFStringGetTypeID()) return QStringLiteral("<none>");
  return ZRQtStringUtils::createQStringFromCFStringRef(static_cast<CFStringRef>(value));
}

// Gives each test its own temporary folder for photos, and an albums folder at the place
// BRAlbumMgr reports. That place is the same for all tests, so it is removed both before and after
// each one.
class browse_album_file : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    apptest::clearProductFiles();
    ASSERT_TRUE(mPhotos.isValid());
    ASSERT_EQ(0, BRAlbumMgr::getAlbumsStoragePath(mAlbums));
    // The folder is removed and not made again. Tests that need it create it through writeFile or
    // mkpath, and the listing test relies on it being absent at first.
    QDir(mAlbums.text()).removeRecursively();
  }
  void TearDown() override { QDir(mAlbums.text()).removeRecursively(); }

  // The contents are no image on purpose: these tests work with paths, bookmarks and catalogue
  // entries, not with picture data. The name may hold subfolders.
  QString photo(const QString& name) {
    const QString path = mPhotos.path() + QLatin1Char('/') + name;
    writeFile(path, QByteArray("not really a picture"));
    return path;
  }

  QTemporaryDir mPhotos;
  ZRQtPath mAlbums;
};

// Checks the writer twice: first with the system's property-list parser, which knows nothing of
// BRAlbum, then with BRAlbum's own reader. A mistake shared by reader and writer would pass the
// second check but not the first.
TEST_F(browse_album_file, WrittenFileHoldsTheKeysAndReadsBackTheSame) {
  const QString a = photo("a.jpg");
  const QString b = photo("sub dir/b.jpg");
  auto* album = new BRAlbum();
  album->setName(QStringLiteral("Holiday"));
  album->setPublished(true);
  // Whole seconds, because the text form of a date in the file has no milliseconds; a finer time
  // would not compare equal after reading.
  const QDateTime first = QDateTime::fromString(QStringLiteral("2019-03-04T10:20:30"), Qt::ISODate);
  album->set(ZRQtPath(a), first);
  album->set(ZRQtPath(b), first.addDays(1));
  // The same path again keeps one member and its first date; an empty path adds nothing.
  album->set(ZRQtPath(a), first.addDays(5));
  album->set(ZRQtPath(), first);
  ASSERT_EQ(2, album->count());

  const QString file = mPhotos.path() + QStringLiteral("/Holiday.album");
  ASSERT_EQ(0, album->write(ZRQtPath(file)));
  album->Release();

  CFDictionaryRef dict = parse(readFile(file));
  ASSERT_NE(nullptr, dict);
  EXPECT_EQ(QStringLiteral("Holiday"), stringOf(dict, "AlbumName"));
  auto published = static_cast<CFTypeRef>(CFDictionaryGetValue(dict, CFSTR("AlbumPublished")));
  ASSERT_NE(nullptr, published);
  // The type is checked before the value, so a string or a number in place of a real boolean
  // element is noticed.
  EXPECT_EQ(CFBooleanGetTypeID(), CFGetTypeID(published));
  EXPECT_TRUE(CFBooleanGetValue(static_cast<CFBooleanRef>(published)));
  auto list = static_cast<CFArrayRef>(CFDictionaryGetValue(dict, CFSTR("AlbumPhotoList")));
  ASSERT_NE(nullptr, list);
  // Fatal, because the access to index 1 below is valid only with two elements.
  ASSERT_EQ(2, CFArrayGetCount(list));
  // The second element must be b, added second, with the date one day after the first; this checks
  // the order of the members as well as their values.
  auto element = static_cast<CFDictionaryRef>(CFArrayGetValueAtIndex(list, 1));
  // Lower-case hexadecimal of the bookmark's bytes, and the date in the text form.
  EXPECT_EQ(bookmarkHex(b), stringOf(element, "AlbumPhotoPathKey"));
  EXPECT_EQ(first.addDays(1).toString(Qt::TextDate), stringOf(element, "AlbumPhotoAddDate"));
  // This also ends the life of published, list and element, which were borrowed from the
  // dictionary.
  CFRelease(dict);

  auto* back = new BRAlbum();
  ASSERT_EQ(0, back->read(ZRQtPath(file)));
  EXPECT_EQ(QStringLiteral("Holiday"), back->name());
  EXPECT_TRUE(back->isPublished());
  EXPECT_EQ((QList<ZRQtPath>{ZRQtPath(a), ZRQtPath(b)}), back->paths());
  QList<BRAlbumItem*> members;
  back->get(members);
  ASSERT_EQ(2, members.size());
  // The date must be the one of the first set call; the later call for the same path gave a date
  // five days on.
  EXPECT_EQ(first, members.at(0)->dateAdded());
  EXPECT_EQ(0, back->skippedMembers());
  back->Release();

  // Without members the list is there and empty, and reads back as no members.
  auto* empty = new BRAlbum();
  // Written over the file of two members, so an array count of 0 also shows that the old contents
  // were replaced.
  ASSERT_EQ(0, empty->write(ZRQtPath(file)));
  empty->Release();
  dict = parse(readFile(file));
  ASSERT_NE(nullptr, dict);
  list = static_cast<CFArrayRef>(CFDictionaryGetValue(dict, CFSTR("AlbumPhotoList")));
  ASSERT_NE(nullptr, list);
  EXPECT_EQ(0, CFArrayGetCount(list));
  CFRelease(dict);
}

TEST_F(browse_album_file, ReaderTakesWhatItCanAndSkipsBadMembers) {
  const QString a = photo("a.jpg");
  const QString b = photo("b.jpg");
  const QString good = bookmarkHex(a);
  // Two hex digits make one byte: replacing at position 0 changes the first byte of the bookmark,
  // and at position 2 the second. The rest stays as it was for b, so each copy is wrong in a
  // single place.
  QString otherVersion = bookmarkHex(b);
  otherVersion.replace(0, 2, QStringLiteral("02"));  // a byte form of another version
  QString badFlags = bookmarkHex(b);
  badFlags.replace(2, 2, QStringLiteral("80"));
  // One row per input file with what the reader must give for it; name is used just to mark
  // failures.
  struct Case {
    const char* name;
    QByteArray file;
    QString albumName;
    bool published;
    QList<ZRQtPath> paths;
    int skipped;
  };
  // The mixed row counts 7 skipped: the other version, "zz", the odd-length "abc", the bad flags,
  // the string element, the integer path and the overlong bookmark. The overlong one has an even
  // number of valid hex digits, but decodes to kMaxPathBytes + 3 bytes. The last member has a bad
  // date alone and is kept, so the paths are a and b.
  const Case cases[] = {
      {"upper-case digits", plist(root("Up", member(good.toUpper()))), "Up", true, {ZRQtPath(a)}, 0},
      {"keys missing", plist("<dict/>"), "", false, {}, 0},
      {"no list, flag false", plist("<dict><key>AlbumName</key><string>N</string><key>AlbumPublished</key><false/></dict>"),
       "N", false, {}, 0},
      {"root is an array", plist("<array><string>x</string></array>"), "", false, {}, 0},
      {"not a property list", QByteArray("garbage"), "", false, {}, 0},
      {"one bad member among good ones",
       plist(root("Mixed", member(good) + member(otherVersion) + member(QStringLiteral("zz")) + member(QStringLiteral("abc")) +
                               member(badFlags) + "<string>not a dict</string>" +
                               "<dict><key>AlbumPhotoPathKey</key><integer>1</integer></dict>" +
                               member(QString(2 * (ZRBookmark::kMaxPathBytes + 3), QLatin1Char('a'))) +
                               member(bookmarkHex(b), QStringLiteral("not a date")))),
       "Mixed", true, {ZRQtPath(a), ZRQtPath(b)}, 7},
      {"wrong value types", plist("<dict><key>AlbumName</key><integer>3</integer><key>AlbumPhotoList</key><string>x</string></dict>"),
       "", false, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = mPhotos.path() + QStringLiteral("/case.album");
    writeFile(file, c.file);
    auto* album = new BRAlbum();
    // Reading succeeds for all the rows, even for garbage or a root of the wrong type: these give
    // an unnamed, unpublished album without members. An error is left for files that cannot be
    // read at all, as tested further down.
    EXPECT_EQ(0, album->read(ZRQtPath(file)));
    // An empty and a null QString compare equal, so a row with "" accepts either.
    EXPECT_EQ(c.albumName, album->name());
    EXPECT_EQ(c.published, album->isPublished());
    EXPECT_EQ(c.paths, album->paths());
    EXPECT_EQ(c.skipped, album->skippedMembers());
    album->Release();
  }
  // The member with the unreadable date is kept with the invalid date.
  writeFile(mPhotos.path() + QStringLiteral("/date.album"), plist(root("D", member(good, QStringLiteral("tomorrow")))));
  auto* album = new BRAlbum();
  ASSERT_EQ(0, album->read(ZRQtPath(mPhotos.path() + QStringLiteral("/date.album"))));
  QList<BRAlbumItem*> members;
  album->get(members);
  ASSERT_EQ(1, members.size());
  EXPECT_FALSE(members.at(0)->dateAdded().isValid());
  album->Release();

  // A file above the size limit is not read at all; a missing one is reported.
  const QString big = mPhotos.path() + QStringLiteral("/big.album");
  // One byte over the limit. The spaces are no property list either, but unparsable contents give
  // 0, so the error code shows that the size was what stopped the read.
  writeFile(big, QByteArray(static_cast<int>(BRAlbum::kMaxFileBytes) + 1, ' '));
  album = new BRAlbum();
  EXPECT_EQ(kZRBlockTooLongErr, album->read(ZRQtPath(big)));
  EXPECT_EQ(kZRNotFoundErr, album->read(ZRQtPath(mPhotos.path() + QStringLiteral("/none.album"))));
  album->Release();
}

// A failed write must leave the disk as it was, whether the contents cannot be expressed or the
// target cannot be replaced.
TEST_F(browse_album_file, AWriteThatCannotBeMadeFailsAndLeavesTheFile) {
  const QString file = mPhotos.path() + QStringLiteral("/keep.album");
  writeFile(file, QByteArray("old contents"));
  auto* album = new BRAlbum();
  // XML has no text for this control character.
  album->setName(QStringLiteral("bell\x07"));
  EXPECT_EQ(kZRInvalidDataErr, album->write(ZRQtPath(file)));
  EXPECT_EQ(QByteArray("old contents"), readFile(file));
  // A folder in the way of the file: the write fails with its error and nothing is left.
  album->setName(QStringLiteral("fine"));
  const QString folder = mPhotos.path() + QStringLiteral("/folder.album");
  QDir().mkpath(folder);
  EXPECT_NE(0, album->write(ZRQtPath(folder)));
  EXPECT_TRUE(QFileInfo(folder).isDir());
  // No temporary file is left behind either.
  EXPECT_EQ((QStringList{QStringLiteral("folder.album"), QStringLiteral("keep.album")}),
            QDir(mPhotos.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
  album->Release();
}

// Checks the mapping from album name to file name and back. The name must survive the round trip,
// and the file must lie directly in the albums folder whatever the name holds.
TEST_F(browse_album_file, AlbumNamesBecomeFilesInsideTheAlbumsFolderAndComeBack) {
  struct Case {
    QString name;
    QString fileName;
  };
  // The slash, the percent sign, the null character and a leading dot become a percent sign and
  // two hex digits; other dots stay. So "../../etc/x" turns into "%2E.%2F..%2Fetc%2Fx", a single
  // file name. Escaping the percent sign keeps the name "%2F" apart from a slash: it is stored as
  // "%252F" and comes back as "%2F".
  const Case cases[] = {
      {QStringLiteral("Trip"), QStringLiteral("Trip.album")},
      {QStringLiteral("Trip 2019 (Rome)"), QStringLiteral("Trip 2019 (Rome).album")},
      {QStringLiteral("a/b"), QStringLiteral("a%2Fb.album")},
      {QStringLiteral("../../etc/x"), QStringLiteral("%2E.%2F..%2Fetc%2Fx.album")},
      {QStringLiteral(".."), QStringLiteral("%2E..album")},
      {QStringLiteral("."), QStringLiteral("%2E.album")},
      {QStringLiteral(".hidden"), QStringLiteral("%2Ehidden.album")},
      {QStringLiteral("x%y"), QStringLiteral("x%25y.album")},
      {QStringLiteral("%2F"), QStringLiteral("%252F.album")},
      {QStringLiteral("nul\u0000in"), QStringLiteral("nul%00in.album")},
  };
  QStringList expectedNames;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    ZRQtPath path;
    ASSERT_EQ(0, BRAlbumMgr::makeAlbumPath(c.name, path));
    EXPECT_EQ(c.fileName, path.filename());
    EXPECT_EQ(mAlbums, path.pathOnly());
    EXPECT_EQ(c.name, BRAlbumMgr::albumNameFromPath(path));
    QDir().mkpath(mAlbums.text());
    auto* album = new BRAlbum();
    album->setName(c.name.contains(QChar(0)) ? QStringLiteral("nul") : c.name);
    ASSERT_EQ(0, album->write(path));
    album->Release();
    expectedNames.append(c.name);
  }
  // Every file is listed (none hidden, none outside) and names its album again.
  QList<ZRQtPath> files;
  ASSERT_EQ(0, BRAlbumMgr::loadAlbums(files));
  QStringList names;
  for (const ZRQtPath& file : files) {
    EXPECT_EQ(mAlbums, file.pathOnly());
    names.append(BRAlbumMgr::albumNameFromPath(file));
  }
  // Both lists are sorted because this test is about which names come back, not their order.
  names.sort();
  expectedNames.sort();
  EXPECT_EQ(expectedNames, names);
  // Counted on disk with hidden files included: a smaller number would mean that two names shared
  // a file or that one landed elsewhere.
  EXPECT_EQ(static_cast<int>(std::size(cases)), QDir(mAlbums.text()).entryList(QDir::Files | QDir::Hidden).size());

  // A name whose file name would pass 255 bytes has no file.
  ZRQtPath path;
  // The suffix ".album" takes 6 bytes: 249 + 6 = 255 just fits, 250 + 6 = 256 does not.
  EXPECT_EQ(0, BRAlbumMgr::makeAlbumPath(QString(249, QLatin1Char('n')), path));
  EXPECT_EQ(kZRBadArgumentErr, BRAlbumMgr::makeAlbumPath(QString(250, QLatin1Char('n')), path));
  // The limit counts bytes after escaping, not characters. Here 150 characters become 100 * 2
  // bytes for the accented letter in UTF-8 and 50 * 3 for the escaped slashes, 350 in all before
  // the suffix.
  EXPECT_EQ(kZRBadArgumentErr, BRAlbumMgr::makeAlbumPath(QString(100, QChar(0x00E9)) + QString(50, QLatin1Char('/')), path));
}

TEST_F(browse_album_file, ListingTakesAlbumFilesOnly) {
  QList<ZRQtPath> files;
  // No albums folder: nothing, and no failure.
  EXPECT_EQ(0, BRAlbumMgr::loadAlbums(files));
  EXPECT_TRUE(files.isEmpty());
  // Just the first two qualify. The others fail on the case of the suffix, a longer suffix, the
  // trash prefix, an empty name, another type or a leading dot. The files are empty, so listing
  // cannot depend on their contents.
  for (const char* name : {"b.album", "A.album", "upper.ALBUM", "more.albums", "__trash__x.album", ".album",
                           "note.txt", ".hidden.album"})
    writeFile(mAlbums.text() + QLatin1Char('/') + QLatin1String(name), QByteArray());
  // An album file inside a subfolder must not be listed.
  QDir().mkpath(mAlbums.text() + QStringLiteral("/__trash__"));
  writeFile(mAlbums.text() + QStringLiteral("/__trash__/c.album"), QByteArray());
  ASSERT_EQ(0, BRAlbumMgr::loadAlbums(files));
  QStringList names;
  for (const ZRQtPath& file : files) names.append(file.filename());
  // Not sorted by the test, so the order given by loadAlbums is checked too.
  EXPECT_EQ((QStringList{QStringLiteral("A.album"), QStringLiteral("b.album")}), names);
  // The suffix must match in case here as well; a path that is no album file gives an empty name.
  EXPECT_EQ(QString(), BRAlbumMgr::albumNameFromPath(ZRQtPath(QStringLiteral("/x/upper.ALBUM"))));
}

// The manager comes from the shared test services and can outlive this test, so the album names
// carry the test's name to keep clear of others.
TEST_F(browse_album_file, ManagerKeepsAlbumsOfThisRunByName) {
  BRAlbumMgr* manager = &apptest::services().albumMgr();
  EXPECT_EQ(nullptr, manager->getAlbumCopy(QStringLiteral("browse_album_file none"), false));
  // Asked a second time to show that a failed lookup with false does not itself create the album.
  EXPECT_EQ(nullptr, manager->getAlbumCopy(QStringLiteral("browse_album_file none"), false));
  BRAlbum* made = manager->getAlbumCopy(QStringLiteral("browse_album_file kept"), true);
  ASSERT_NE(nullptr, made);
  BRAlbum* again = manager->getAlbumCopy(QStringLiteral("browse_album_file kept"), false);
  // The same object, not an equal one: both calls give the album the manager holds. Each call gave
  // its own reference, hence the two releases.
  EXPECT_EQ(made, again);
  made->Release();
  again->Release();
  CFStringRef trash = BRAlbumMgr::createTrashcanID();
  EXPECT_EQ(QStringLiteral("__trash__"), ZRQtStringUtils::createQStringFromCFStringRef(trash));
  CFRelease(trash);
}

// ---- With the catalogue ------------------------------------------------------------------------------------

class browse_album_file_catalogue : public browse_album_file {
 protected:
  // The base class goes first, since it starts the application and clears the product files before
  // the service opens its database in a new temporary folder.
  void SetUp() override {
    browse_album_file::SetUp();
    ASSERT_TRUE(mDatabase.isValid());
    ASSERT_EQ(0, ZRExploreService::startService(ZRQtPath(mDatabase.path(), true)));
  }
  void TearDown() override {
    // The service is stopped while its database folder still exists; that folder goes away with
    // the fixture object, after TearDown.
    ZRExploreService::shutdownService();
    browse_album_file::TearDown();
  }
  ZRExploreService* service() { return ZRExploreService::sharedInstance(); }
  ZRExploreKey keyOf(const QString& path) {
    ZRExploreKey key;
    EXPECT_EQ(0, service()->keyFromPath(ZRQtPath(path), key));
    return key;
  }
  // Puts an album into the catalogue and returns the object used for it, whose key the tests then
  // use. The caller must release it.
  ZRExploreAlbum* storedAlbum(const QString& name) {
    auto* album = new ZRExploreAlbum();
    album->setName(name);
    album->setExists(true);
    QString error;
    EXPECT_EQ(0, service()->update(album, kExploreUpdateItem, nullptr, error));
    return album;
  }
  // Reads a new copy from the catalogue instead of asking the album object a test holds, so it
  // shows what was really stored.
  QList<ZRExploreKey> members(const ZRExploreKey& key) {
    ZRExploreAlbum* album = nullptr;
    EXPECT_EQ(0, service()->readAlbumCopy(key, album));
    QList<ZRExploreKey> keys;
    if (album != nullptr) {
      album->getChildren(keys);
      album->Release();
    }
    return keys;
  }
  // The same link seen from the photo: the albums it says it belongs to. Together with members
  // this checks both directions.
  QList<ZRExploreKey> memberships(const QString& path) {
    ZRExplorePhoto* photo = nullptr;
    EXPECT_EQ(0, service()->readPhotoCopy(keyOf(path), photo));
    QList<ZRExploreKey> albums;
    if (photo != nullptr) {
      albums = photo->albumMemberships();
      photo->Release();
    }
    return albums;
  }
  QTemporaryDir mDatabase;
};

TEST_F(browse_album_file_catalogue, FileMembersBecomeCataloguedMembersOfTheAlbum) {
  const QString known = photo("known/a.jpg");
  const QString fresh = photo("fresh/b.jpg");
  const QString gone = photo("c.jpg");
  ZRExploreBaseItem* item = nullptr;
  bool made = false;
  // Just this photo is catalogued beforehand; readAlbum has to use the existing entry for it and
  // make a new one for "fresh/b.jpg".
  ASSERT_EQ(0, service()->makePhoto(ZRQtPath(known), item, made));
  item->Release();
  const QString folderMember = mPhotos.path() + QStringLiteral("/known");
  QString folderHex;
  {
    ZRBookmark* bookmark = nullptr;
    ASSERT_EQ(0, ZRBookmark::create(folderMember, true, bookmark));
    folderHex = QString::fromLatin1(bookmark->save().toHex());
    bookmark->Release();
  }
  const QString file = mAlbums.text() + QStringLiteral("/Best.album");
  writeFile(file, plist(root("Best", member(bookmarkHex(known)) + member(bookmarkHex(gone)) + member(folderHex) +
                                         member(QStringLiteral("0203")) + member(bookmarkHex(fresh)))));
  // Removed after its bookmark went into the album file, so that member is well formed but points
  // to nothing.
  QFile::remove(gone);

  ZRExploreAlbum* album = storedAlbum(QStringLiteral("Best"));
  BRAlbumMgr* manager = &apptest::services().albumMgr();
  ASSERT_EQ(0, manager->readAlbum(album, ZRQtPath(file), service(), nullptr));
  // The file that is gone, the folder and the unreadable bookmark are passed over.
  EXPECT_EQ(3, manager->passedOver());
  // The good members stand first and last in the file with the three bad ones between them, so a
  // bad member must not end the reading, and the order of the file is kept.
  EXPECT_EQ((QList<ZRExploreKey>{keyOf(known), keyOf(fresh)}), members(album->key()));
  EXPECT_EQ(QList<ZRExploreKey>{album->key()}, memberships(known));
  EXPECT_EQ(QList<ZRExploreKey>{album->key()}, memberships(fresh));
  // The new photo's folder was catalogued with it.
  ZRExploreFolder* folder = nullptr;
  ASSERT_EQ(0, service()->readFolderCopy(keyOf(mPhotos.path() + QStringLiteral("/fresh")), folder));
  ASSERT_NE(nullptr, folder);
  EXPECT_EQ(QStringLiteral("fresh"), folder->name());
  folder->Release();
  album->Release();
}

TEST_F(browse_album_file_catalogue, CatalogueAlbumIsWrittenBackKeepingEarlierDates) {
  const QString a = photo("a.jpg");
  const QString b = photo("b.jpg");
  for (const QString& path : {a, b}) {
    ZRExploreBaseItem* item = nullptr;
    bool made = false;
    ASSERT_EQ(0, service()->makePhoto(ZRQtPath(path), item, made));
    item->Release();
  }
  ZRExploreAlbum* album = storedAlbum(QStringLiteral("browse_album_file written"));
  // Changes the object in memory alone. The update below must come before writeAlbum, which is
  // given a key and the service but not this object.
  album->addItems({keyOf(a), keyOf(b)});
  QString error;
  ASSERT_EQ(0, service()->update(album, kExploreUpdateItem, nullptr, error));
  BRAlbumMgr* manager = &apptest::services().albumMgr();
  ASSERT_EQ(0, manager->writeAlbum(album->key(), service()));
  ZRQtPath file;
  ASSERT_EQ(0, BRAlbumMgr::makeAlbumPath(album->name(), file));
  auto* first = new BRAlbum();
  ASSERT_EQ(0, first->read(file));
  EXPECT_EQ((QList<ZRQtPath>{ZRQtPath(a), ZRQtPath(b)}), first->paths());
  QList<BRAlbumItem*> before;
  first->get(before);
  ASSERT_EQ(2, before.size());
  // Kept as a value of its own, to compare with the date read after the file has been written a
  // second time.
  const QDateTime dateOfA = before.at(0)->dateAdded();

  // b leaves the album: written again, a keeps its date and b is gone from the file.
  album->removeItem(keyOf(b));
  ASSERT_EQ(0, service()->update(album, kExploreUpdateItem, nullptr, error));
  ASSERT_EQ(0, manager->writeAlbum(album->key(), service()));
  auto* second = new BRAlbum();
  ASSERT_EQ(0, second->read(file));
  EXPECT_EQ(QList<ZRQtPath>{ZRQtPath(a)}, second->paths());
  QList<BRAlbumItem*> after;
  second->get(after);
  ASSERT_EQ(1, after.size());
  EXPECT_EQ(dateOfA, after.at(0)->dateAdded());
  first->Release();
  second->Release();
  // No album was stored under this key, so the write must report an error.
  EXPECT_EQ(1030, manager->writeAlbum(ZRExploreKey(QStringLiteral("album:none")), service()));
  album->Release();
}

TEST_F(browse_album_file_catalogue, ImportNamesEveryAlbumUniquelyEvenAgainstItsOwnNames) {
  // ensureUnique: the first free of the name, " 2", " 3", ... against the list and the
  // names already given.
  auto named = [](const char* name) {
    auto* album = new ZRExploreAlbum();
    album->setName(QString::fromUtf8(name));
    return album;
  };
  const QList<ZRExploreAlbum*> taken{named("Trip"), named("Trip 2")};
  EXPECT_EQ(QStringLiteral("Trip 3"), BRLegacyAlbumImportCmd::ensureUnique(QStringLiteral("Trip"), taken));
  // Names are compared with case, so "trip" is free although "Trip" is taken.
  EXPECT_EQ(QStringLiteral("trip"), BRLegacyAlbumImportCmd::ensureUnique(QStringLiteral("trip"), taken));
  EXPECT_EQ(QStringLiteral("Trip 4"),
            BRLegacyAlbumImportCmd::ensureUnique(QStringLiteral("Trip"), taken, {QStringLiteral("Trip 3")}));
  for (ZRExploreAlbum* album : taken) album->Release();

  // "Trip" is in the catalogue; the files "Trip 2" and "Trip" come in that order: the
  // second takes neither "Trip" nor the "Trip 2" the first was given.
  storedAlbum(QStringLiteral("Trip"))->Release();
  const QString a = photo("a.jpg");
  writeFile(mAlbums.text() + QStringLiteral("/Trip.album"), plist(root("Trip", member(bookmarkHex(a)))));
  writeFile(mAlbums.text() + QStringLiteral("/Trip 2.album"), plist(root("Trip 2", QString())));
  // Unreadable contents do not fail the read, so this file is still imported, as an album without
  // members named after its file.
  writeFile(mAlbums.text() + QStringLiteral("/Broken.album"), QByteArray("not a property list"));
  BRLegacyAlbumImportCmd command(BRAlbumServices(apptest::context()), nullptr);
  command.start();
  // The results are looked at only after the command has finished.
  command.wait();
  // "Trip 2" is free and keeps its name. "Trip" then finds "Trip" in the catalogue and "Trip 2"
  // just given, and becomes "Trip 3".
  EXPECT_EQ((QStringList{QStringLiteral("Broken"), QStringLiteral("Trip 2"), QStringLiteral("Trip 3")}),
            command.importedNames());
  QList<ZRExploreAlbum*> albums;
  ASSERT_EQ(0, service()->getAllAlbums(albums));
  QStringList names;
  for (ZRExploreAlbum* album : albums) {
    names.append(album->name());
    // The member's photo was catalogued on the way.
    if (album->name() == QLatin1String("Trip 3")) {
      // The check cannot be passed by silently: the comparison of names after the loop fails if
      // there is no "Trip 3".
      EXPECT_EQ(QList<ZRExploreKey>{album->key()}, memberships(a));
    }
    album->Release();
  }
  names.sort();
  EXPECT_EQ((QStringList{QStringLiteral("Broken"), QStringLiteral("Trip"), QStringLiteral("Trip 2"),
                         QStringLiteral("Trip 3")}),
            names);

  // Through the progress window, with no album files: nothing is made.
  QDir(mAlbums.text()).removeRecursively();
  EXPECT_EQ(0, BRLegacyAlbumImportCmd::importTessaryNineAlbums(BRAlbumServices(apptest::context()), nullptr));
  // The pointers in the list were released in the loop above, so they are dropped before the list
  // is filled again.
  albums.clear();
  ASSERT_EQ(0, service()->getAllAlbums(albums));
  // Still the one album stored by the test and the three imported before.
  EXPECT_EQ(4, albums.size());
  for (ZRExploreAlbum* album : albums) album->Release();
}

}  // namespace
