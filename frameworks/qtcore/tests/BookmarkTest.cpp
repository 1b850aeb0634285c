// Bookmarks: the byte form and the information dictionary, read with bounds; check-outs;
// the manager.
#include <ZRCore/ZRHeld.h>
#include <ZRQtBase/ZRBookmark.h>
#include <ZRQtBase/ZRBookmarkManager.h>

#include "QtTestPrinters.h"

#include <gtest/gtest.h>

#include <CoreFoundation/CFNumber.h>
#include <CoreFoundation/CFString.h>

#include <QDir>
#include <QTemporaryDir>

#include <cerrno>

namespace {


// Each int is narrowed to one char, so the head can hold zero bytes. The tail comes after it
// unchanged; a plain literal passed as tail ends at its first NUL, so tails with a NUL inside need
// a QByteArray with a length.
QByteArray bytes(std::initializer_list<int> head, const QByteArray& tail = QByteArray()) {
  QByteArray out;
  for (int b : head) out.append(static_cast<char>(b));
  return out + tail;
}

TEST(Bookmark, BytesRoundTrip) {
  ZRBookmark* made = nullptr;
  ASSERT_EQ(0, ZRBookmark::create(QString::fromUtf8("/photos/Ünïcode folder/"), true, made));
  ZRHeldCore<ZRBookmark> original(made);
  const QByteArray saved = original->save();
  // Two header bytes come before the UTF-8 path: version 1, then 1 for a folder or 0 for a file.
  // The slash at the end of the path given to create is not saved. The literal is split because
  // the "c" of "code" would otherwise be read as another hex digit of \xAF.
  EXPECT_EQ(bytes({1, 1}, "/photos/\xC3\x9Cn\xC3\xAF" "code folder"), saved);

  ZRHeldCore<ZRBookmark> loaded(new ZRBookmark());
  ASSERT_EQ(0, loaded->load(saved));
  EXPECT_EQ(original->path(), loaded->path());
  EXPECT_TRUE(loaded->isFolder());
  // A second load into the same object has to replace the folder flag as well as the path.
  ASSERT_EQ(0, loaded->load(bytes({1, 0}, "/a.jpg")));
  EXPECT_EQ("/a.jpg", loaded->path());
  EXPECT_FALSE(loaded->isFolder());
}

TEST(Bookmark, ForeignOrDamagedBytesAreRefusedWhole) {
  // There is no leading slash here, so "/" + longest is one byte over the limit, while "/" +
  // longest.left(kMaxPathBytes - 1) meets it exactly.
  const QByteArray longest(ZRBookmark::kMaxPathBytes, 'a');
  struct Case {
    const char* what;
    QByteArray data;
    int32_t result;
  };
  // No data at all gives 1005; data that is there but does not fit gives 1027, including a valid
  // header with no path after it.
  const Case cases[] = {
      {"nothing", QByteArray(), 1005},
      {"header only", bytes({1, 0}), 1027},
      {"other version", bytes({2, 0}, "/a"), 1027},
      {"platform bookmark", QByteArray("book\0\0\0\0mark", 12), 1027},
      {"unknown flag", bytes({1, 2}, "/a"), 1027},
      {"relative path", bytes({1, 0}, "a/b"), 1027},
      {"NUL inside", bytes({1, 0}, QByteArray("/a\0b", 4)), 1027},
      {"not UTF-8", bytes({1, 0}, "/a\xFF"), 1027},
      {"cut UTF-8", bytes({1, 0}, "/a\xC3"), 1027},
      {"too long", bytes({1, 0}, "/" + longest), 1027},
      {"longest", bytes({1, 0}, "/" + longest.left(ZRBookmark::kMaxPathBytes - 1)), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ZRHeldCore<ZRBookmark> bookmark(new ZRBookmark());
    // A good path goes in first, so that a refused load which had already changed the object would
    // show.
    ASSERT_EQ(0, bookmark->load(bytes({1, 0}, "/kept")));
    EXPECT_EQ(c.result, bookmark->load(c.data));
    if (c.result != 0) {
      EXPECT_EQ("/kept", bookmark->path());
    }
  }
}

TEST(Bookmark, InformationDictionaryRoundTripAndChecks) {
  ZRBookmark* made = nullptr;
  ASSERT_EQ(0, ZRBookmark::create("/photos/a.jpg", false, made));
  ZRHeldCore<ZRBookmark> original(made);
  CFDictionaryRef info = original->getInfoCopy();
  ASSERT_NE(nullptr, info);
  ZRHeldCore<ZRBookmark> loaded(new ZRBookmark());
  EXPECT_EQ(0, loaded->load(info));
  EXPECT_EQ("/photos/a.jpg", loaded->path());
  EXPECT_FALSE(loaded->isFolder());

  // Each key of the wrong kind, or missing, refuses the whole dictionary.
  for (CFStringRef key : {CFSTR("version"), CFSTR("path"), CFSTR("is_folder")}) {
    // A fresh copy for each key keeps the faults apart: only the key under test is wrong.
    CFMutableDictionaryRef broken = CFDictionaryCreateMutableCopy(nullptr, 0, info);
    // A string is the wrong kind for version and is_folder, but for path it would be a valid
    // absolute path, so that key gets a number instead.
    CFDictionarySetValue(broken, key, CFSTR("/wrong kind"));
    if (CFEqual(key, CFSTR("path"))) {
      const int32_t n = 5;
      CFNumberRef number = CFNumberCreate(nullptr, kCFNumberSInt32Type, &n);
      CFDictionarySetValue(broken, key, number);
      CFRelease(number);
    }
    EXPECT_EQ(1027, loaded->load(broken));
    CFDictionaryRemoveValue(broken, key);
    EXPECT_EQ(1027, loaded->load(broken));
    CFRelease(broken);
  }
  CFMutableDictionaryRef relative = CFDictionaryCreateMutableCopy(nullptr, 0, info);
  CFDictionarySetValue(relative, CFSTR("path"), CFSTR("photos/a.jpg"));
  EXPECT_EQ(1027, loaded->load(relative));
  CFRelease(relative);
  // The argument is a real CF object of another type, so load has to check the type before it
  // reads any key.
  EXPECT_EQ(1027, loaded->load(reinterpret_cast<CFDictionaryRef>(CFSTR("not a dictionary"))));
  EXPECT_EQ(1005, loaded->load(static_cast<CFDictionaryRef>(nullptr)));
  // Nine refused loads later, the path from the one good load is still there.
  EXPECT_EQ("/photos/a.jpg", loaded->path());
  CFRelease(info);
  EXPECT_EQ(nullptr, ZRHeldCore<ZRBookmark>(new ZRBookmark())->getInfoCopy());
}

TEST(Bookmark, CreateRefusesWhatCannotBeAPath) {
  for (const QString& path : {QString(), QString("relative"), QString("/a") + QChar(0) + "b",
                              "/" + QString(ZRBookmark::kMaxPathBytes, 'x')}) {
    // The made-up pointer is never followed; it shows that create itself writes null on failure.
    ZRBookmark* made = reinterpret_cast<ZRBookmark*>(1);
    EXPECT_EQ(1005, ZRBookmark::create(path, false, made));
    EXPECT_EQ(nullptr, made);
  }
}

TEST(Bookmark, CheckoutNeedsTheItemAndCountsUses) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ZRBookmark* made = nullptr;
  // The folder must really exist, since checkout looks for the item on disk.
  ASSERT_EQ(0, ZRBookmark::create(dir.path(), true, made));
  ZRHeldCore<ZRBookmark> folder(made);
  EXPECT_FALSE(folder->hasAccess());
  EXPECT_EQ(0, folder->checkout());
  EXPECT_EQ(0, folder->checkout());
  EXPECT_EQ(2, folder->checkoutCount());
  EXPECT_TRUE(folder->hasAccess());
  folder->checkin();
  EXPECT_TRUE(folder->hasAccess());
  folder->checkin();
  folder->checkin();  // one too many: stays at 0
  EXPECT_EQ(0, folder->checkoutCount());
  EXPECT_FALSE(folder->hasAccess());

  // setPath accepts a path with nothing behind it; the missing item is noticed only at checkout,
  // and that failed checkout is not counted.
  ASSERT_EQ(0, folder->setPath(dir.path() + "/gone"));
  EXPECT_EQ(ENOENT, folder->checkout());
  EXPECT_EQ(0, folder->checkoutCount());
  EXPECT_EQ(1005, ZRHeldCore<ZRBookmark>(new ZRBookmark())->checkout());
  EXPECT_TRUE(ZRBookmark::hasSandboxAccess(dir.path(), true));
}

TEST(BookmarkManager, KeepsOneBookmarkPerPathAndCountsCheckouts) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The manager is shared by the whole process, so the lookup below finds nothing only because the
  // temporary folder's path is new.
  ZRBookmarkManager* manager = ZRBookmarkManager::sharedInstance();
  const ZRQtPath folder(dir.path(), true);
  EXPECT_EQ(nullptr, manager->bookmarkForPath(folder));
  EXPECT_EQ(0, manager->checkOutPath(folder));  // made on first use
  ZRBookmark* kept = manager->bookmarkForPath(folder);
  ASSERT_NE(nullptr, kept);
  // Adding a known path succeeds but keeps the existing object and its count of 1, so pointers
  // handed out earlier stay valid.
  EXPECT_EQ(0, manager->addBookmark(folder, false));
  EXPECT_EQ(kept, manager->bookmarkForPath(folder));
  EXPECT_EQ(1, kept->checkoutCount());
  EXPECT_EQ(0, manager->checkInPath(folder));
  EXPECT_EQ(0, kept->checkoutCount());
  EXPECT_EQ(0, manager->checkInPath(ZRQtPath("/never/seen", true)));
  EXPECT_EQ(1005, manager->checkOutPath(ZRQtPath()));

  // A non-null start value proves that the call sets the output to null even when it reports
  // access.
  CFDataRef data = reinterpret_cast<CFDataRef>(1);
  EXPECT_TRUE(manager->hasSandboxAccess(folder, &data));
  EXPECT_EQ(nullptr, data);
  data = reinterpret_cast<CFDataRef>(1);
  EXPECT_EQ(0, manager->createSecurityToken(folder, data));
  EXPECT_EQ(nullptr, data);

  manager->addEntitledPath(ZRQtPath(dir.path() + "/granted", true));
  EXPECT_TRUE(manager->isEntitledPath(ZRQtPath(dir.path() + "/granted/sub/a.jpg")));
  // "/granted2" begins with the same characters as "/granted", so the match must stop at a folder
  // boundary and not just compare prefixes.
  EXPECT_FALSE(manager->isEntitledPath(ZRQtPath(dir.path() + "/granted2/a.jpg")));
}

}  // namespace
