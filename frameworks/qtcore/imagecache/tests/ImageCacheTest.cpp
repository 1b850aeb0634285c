// The disk caches of pictures: what is written reads back by kind, level and variant;
// removal, renaming and moving the folder; eviction of what was used least recently; a
// second process sees the same entries; damaged or hostile rows and files read as misses;
// folders private to the user, with a fall-back when the root is missing; write errors
// reported; failures of the index logged under its own name.
#include "ImageCacheFiles.h"

#include "../../preview/tests/PreviewTestSupport.h"

#include <ZRQtPreview/ZRImageCacheMgr.h>

#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRHeld.h>
#include <ZRCore/ZRProgress.h>

#include <QFileInfo>
#include <QProcess>

#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#include "IccProfileBytes.h"
#include "ZRTestPaths.h"
#include "ZRTestSupport.h"

namespace previewtest {
namespace {

using imagecache::decodePicture;
using imagecache::encodePicture;

class ImageCache : public ::testing::Test {
 protected:
  void SetUp() override {
    ensureApplication();
    ASSERT_TRUE(mTemp.isValid());
    mParams = new ZRImageCacheParams();
    mParams->setCacheFolder(ZRQtPath(mTemp.path() + QStringLiteral("/root/FastBrowse"), true));
    mParams->setDatabaseFile(ZRQtPath(mTemp.path() + QStringLiteral("/data/KestinBrowseCache/FastBrowse.db")));
    QDir().mkpath(mTemp.path() + QStringLiteral("/root"));
  }
  void TearDown() override {
    if (mCache) mCache->Release();
    mParams->Release();
    ZRImageCacheMgr::closeUnused();
  }
  ZRImageCache* open() {
    EXPECT_EQ(0, ZRImageCacheMgr::getCacheCopy(mParams, mCache));
    return mCache;
  }
  static __ZRImage* picture(int width, int height, float shade) { return solidPicture(width, height, shade, shade, shade); }
  QStringList files() const {
    return QDir(mCache->cacheFolder().text()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
  }
  // Runs SQL on the index the way another program could.
  void sql(const char* statement) {
    sqlite3* db = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(mParams->databaseFile().text().toUtf8().constData(), &db));
    char* error = nullptr;
    EXPECT_EQ(SQLITE_OK, sqlite3_exec(db, statement, nullptr, nullptr, &error)) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
  }

  QTemporaryDir mTemp;
  ZRImageCacheParams* mParams = nullptr;
  ZRImageCache* mCache = nullptr;
};

TEST_F(ImageCache, PicturesReadBackByKindLevelAndVariant) {
  ZRImageCache* cache = open();
  ASSERT_NE(nullptr, cache);
  const ZRQtPath photo(QStringLiteral("/photos/IMG_1.CR2"));
  const ZRQtPath other(QStringLiteral("/photos/IMG_1.JPG"));
  struct Stored {
    ZRQtPath path;
    int32_t kind;
    int32_t level;
    QString variant;
    int width;
  };
  const Stored stored[] = {
      {photo, kImageCacheKindSmallThumbnail, kPreviewSvcLevelThumbnail, QString(), 160},
      {photo, kImageCacheKindPreview, kPreviewSvcLevelDecoded, QString(), 400},
      {photo, kImageCacheKindPreview, kPreviewSvcLevelFinal, QStringLiteral("u1"), 380},
      {other, kImageCacheKindPreview, kPreviewSvcLevelEmbedded, QString(), 300},
  };
  for (const Stored& s : stored) {
    ImageRef image;
    image.p = picture(s.width, 100, 0.5f);
    ASSERT_EQ(0, cache->write(s.path, image, s.kind, s.level, false, s.variant, nullptr));
  }
  struct Read {
    const char* title;
    ZRQtPath path;
    int32_t kind;
    int32_t level;  // read by level (any variant); -1: read the variant below
    QString variant;
    int width;      // 0: nothing
    int32_t foundLevel;
  };
  const Read reads[] = {
      {"small thumbnail", photo, kImageCacheKindSmallThumbnail, 1, QString(), 160, 1},
      {"preview at its level", photo, kImageCacheKindPreview, 4, QString(), 400, 4},
      {"another level: the one written last", photo, kImageCacheKindPreview, 2, QString(), 380, 3},
      {"plain variant", photo, kImageCacheKindPreview, -1, QString(), 400, 4},
      {"settings variant", photo, kImageCacheKindPreview, -1, QStringLiteral("u1"), 380, 3},
      {"unknown variant", photo, kImageCacheKindPreview, -1, QStringLiteral("u2"), 0, 0},
      {"twin file apart", other, kImageCacheKindPreview, -1, QString(), 300, 2},
      {"kind not stored", other, kImageCacheKindLargeThumbnail, 1, QString(), 0, 0},
  };
  for (const Read& r : reads) {
    SCOPED_TRACE(r.title);
    ImageRef image;
    int32_t level = -7;
    const int32_t result = r.level >= 0 ? cache->read(r.path, r.kind, r.level, nullptr, image.p, level)
                                        : cache->read(r.path, r.kind, r.variant, nullptr, image.p, level);
    EXPECT_EQ(0, result);
    EXPECT_EQ(r.width, image.p ? ZRImageGetWidth(image) : 0);
    EXPECT_EQ(r.foundLevel, level);
  }
  EXPECT_TRUE(cache->entryExists(photo, kPreviewSvcLevelFinal, QStringLiteral("u1")));
  EXPECT_FALSE(cache->entryExists(photo, kPreviewSvcLevelFinal, QString()));
  int32_t level = 0;
  EXPECT_TRUE(cache->sizeExists(photo, ZRSize{400, 400}, kImageCacheKindPreview, level, QString()));
  EXPECT_EQ(kPreviewSvcLevelDecoded, level);
  EXPECT_FALSE(cache->sizeExists(photo, ZRSize{401, 401}, kImageCacheKindPreview, level, QString()));

  // File names come from hashes, never from the photo's name.
  for (const QString& name : files()) {
    EXPECT_TRUE(imagecache::isCacheFileName(name)) << name.toStdString();
    EXPECT_FALSE(name.contains(QStringLiteral("IMG"))) << name.toStdString();
  }
  EXPECT_EQ(4, files().size());

  // The settings variants go alone; then everything of the photo; a move follows the file.
  ASSERT_EQ(0, cache->removeAllUserRefs(photo));
  EXPECT_FALSE(cache->entryExists(photo, kPreviewSvcLevelFinal, QStringLiteral("u1")));
  EXPECT_TRUE(cache->entryExists(photo, kPreviewSvcLevelDecoded, QString()));
  ASSERT_EQ(0, cache->updatePath(other, ZRQtPath(QStringLiteral("/moved/IMG_1.JPG"))));
  EXPECT_TRUE(cache->entryExists(ZRQtPath(QStringLiteral("/moved/IMG_1.JPG")), kPreviewSvcLevelEmbedded, QString()));
  EXPECT_FALSE(cache->entryExists(other, kPreviewSvcLevelEmbedded, QString()));
  ASSERT_EQ(0, cache->remove(photo));
  EXPECT_FALSE(cache->entryExists(photo, kPreviewSvcLevelDecoded, QString()));
  EXPECT_EQ(1, files().size());
  EXPECT_EQ(0, cache->remove(photo));  // nothing left: no failure
}

// The largest difference of one sample between two pictures of the same sides, planes and
// 8-bit samples, and the mean difference; -1 when they cannot be compared.
struct Difference {
  int largest = -1;
  double mean = -1;
};
Difference differenceOf(__ZRImage* a, __ZRImage* b) {
  Difference d;
  const int w = ZRImageGetWidth(a), h = ZRImageGetHeight(a), planes = ZRImageGetNumPlanes(a);
  if (w != ZRImageGetWidth(b) || h != ZRImageGetHeight(b) || planes != ZRImageGetNumPlanes(b)) return d;
  std::vector<uint8_t> pa(size_t(w) * h * planes), pb(pa.size());
  if (ZRImageRead(a, ZRRect{0, 0, w, h}, 0, planes - 1, pa.data(), w * planes) != 0 ||
      ZRImageRead(b, ZRRect{0, 0, w, h}, 0, planes - 1, pb.data(), w * planes) != 0)
    return d;
  long total = 0;
  d.largest = 0;
  for (size_t i = 0; i < pa.size(); ++i) {
    const int diff = std::abs(int(pa[i]) - int(pb[i]));
    d.largest = std::max(d.largest, diff);
    total += diff;
  }
  d.mean = double(total) / double(pa.size());
  return d;
}

// A picture of 8-bit samples with the fixture's pattern and a gradient (+1).
__ZRImage* patternPicture(int width, int height, int planes, int32_t transparency) {
  const QImage source = storedFor(1, width, height);
  __ZRImage* image = nullptr;
  ZRImageCreateWithParams2(ZRRect{0, 0, width, height}, 8, planes, kZRColorSpaceRGB, transparency, kZRImageDataSourceMemory,
                           &image);
  std::vector<uint8_t> row(size_t(width) * planes);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const QColor c = source.pixelColor(x, y);
      const uint8_t values[4] = {uint8_t(c.red()), uint8_t((c.green() + x) & 0xFF), uint8_t((c.blue() + y) & 0xFF), uint8_t(x)};
      for (int p = 0; p < planes; ++p) row[size_t(x) * planes + p] = values[p];
    }
    ZRImageWrite(image, ZRRect{0, y, width, 1}, 0, planes - 1, row.data(), width * planes);
  }
  return image;
}

// What the views show (opaque 8-bit RGB) is stored compactly and reads back within what the
// eye sees; pictures with transparency or deeper samples keep every bit. All come back
// upright as given.
TEST_F(ImageCache, PicturesReadBackAsGivenCompactlyWhereTheViewsShowThem) {
  ZRImageCache* cache = open();
  ImageRef deep;
  ASSERT_EQ(0, ZRImageCreateWithParams2(ZRRect{0, 0, 96, 64}, 16, 3, kZRColorSpaceRGB, 0, kZRImageDataSourceMemory, &deep.p));
  const float shade[3] = {0.2f, 0.6f, 0.9f};
  ZRImageFillColor(deep, shade, 0, 2);
  ImageRef opaque(patternPicture(320, 240, 3, 0));
  ImageRef transparent(patternPicture(96, 64, 4, 1));
  struct Case {
    const char* title;
    __ZRImage* image;
    bool exact;
    int64_t maxFileBytes;
  };
  const Case cases[] = {
      {"a preview of a small photo", opaque, false, 30000},
      {"16-bit samples", deep, true, 1 << 20},
      {"transparency", transparent, true, 1 << 20},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    const ZRQtPath photo(QStringLiteral("/p/%1.jpg").arg(index++));
    const QStringList before = files();
    ASSERT_EQ(0, cache->write(photo, c.image, kImageCacheKindPreview, 4, false, QString(), nullptr));
    QStringList added = files();
    for (const QString& name : before) added.removeAll(name);
    ASSERT_EQ(1, added.size());
    const int64_t stored = QFileInfo(mCache->cacheFolder().text() + QLatin1Char('/') + added.first()).size();
    EXPECT_LE(stored, c.maxFileBytes);
    ImageRef back;
    int32_t level = 0;
    ASSERT_EQ(0, cache->read(photo, kImageCacheKindPreview, 4, nullptr, back.p, level));
    ASSERT_NE(nullptr, back.p);
    if (c.exact) {
      EXPECT_TRUE(ZRImageEqual(c.image, back));
    } else {
      // Close to the pixels given (a picture turned or mirrored would differ in most of
      // them: the fixture's corners are told apart).
      const Difference d = differenceOf(c.image, back);
      EXPECT_GE(d.largest, 0) << "the same sides and planes";
      EXPECT_LE(d.mean, 3.0);
    }
  }
}

// The folder moves with its files; a cancelled move leaves everything where it was.
TEST_F(ImageCache, MoveLocationTakesTheFilesAlong) {
  ZRImageCache* cache = open();
  for (int i = 0; i < 5; ++i) {
    ImageRef image;
    image.p = picture(64, 48, 0.1f * i);
    ASSERT_EQ(0, cache->write(ZRQtPath(QStringLiteral("/p/%1.jpg").arg(i)), image, kImageCacheKindPreview, 4, false,
                              QString(), nullptr));
  }
  const ZRQtPath old = cache->cacheFolder();
  const ZRQtPath target(mTemp.path() + QStringLiteral("/elsewhere/FastBrowse"), true);

  // Cancelled by its progress at the third file.
  __ZRProgress* progress = ZRProgressCreate();
  ZRProgressSetCB(
      progress,
      [](__ZRProgress* p, ZRProgressCmdType command) -> int32_t {
        return command == 2 && ZRProgressGetStageValue(p) >= 3 ? kUserCancelledErr : 0;
      },
      nullptr);
  EXPECT_EQ(kUserCancelledErr, cache->moveLocation(target, progress));
  ZRProgressRelease(progress);
  EXPECT_EQ(old.text(), cache->cacheFolder().text());
  EXPECT_EQ(5, files().size());
  EXPECT_TRUE(QDir(target.text()).entryList(QDir::Files).isEmpty());

  ASSERT_EQ(0, cache->moveLocation(target, nullptr));
  EXPECT_EQ(target.text(), cache->cacheFolder().text());
  EXPECT_EQ(5, files().size());
  EXPECT_TRUE(QDir(old.text()).entryList(QDir::Files).isEmpty());
  struct stat info {};
  ASSERT_EQ(0, stat(target.text().toUtf8().constData(), &info));
  EXPECT_EQ(0700u, info.st_mode & 0777);
  ImageRef image;
  int32_t level = 0;
  ASSERT_EQ(0, cache->read(ZRQtPath(QStringLiteral("/p/3.jpg")), kImageCacheKindPreview, 4, nullptr, image.p, level));
  EXPECT_NE(nullptr, image.p);
}

// Over its maximum size the cache removes the pictures used least recently first.
TEST_F(ImageCache, EvictionRemovesWhatWasUsedLeastRecently) {
  // Solid pictures of one size store as files of one size.
  ZRImageCache* cache = open();
  const auto store = [&](int i) {
    ImageRef image;
    image.p = picture(128, 96, 0.05f * i);
    return cache->write(ZRQtPath(QStringLiteral("/p/%1.jpg").arg(i)), image, kImageCacheKindPreview, 4, false,
                        QString(), nullptr);
  };
  // The maximum of a second cache is set from what one picture takes: room for three.
  ASSERT_EQ(0, store(0));
  const int64_t one = cache->totalBytes();
  ASSERT_GT(one, 0);
  cache->Release();
  mCache = nullptr;
  mParams->Release();
  mParams = new ZRImageCacheParams();
  mParams->setCacheFolder(ZRQtPath(mTemp.path() + QStringLiteral("/root/Other"), true));
  mParams->setDatabaseFile(ZRQtPath(mTemp.path() + QStringLiteral("/data/Other.db")));
  mParams->setMaxSize(3 * one + one / 2);
  cache = open();
  for (int i = 1; i <= 3; ++i) ASSERT_EQ(0, store(i));
  // 1 is used again: 2 is now the least recently used.
  ImageRef image;
  int32_t level = 0;
  ASSERT_EQ(0, cache->read(ZRQtPath(QStringLiteral("/p/1.jpg")), kImageCacheKindPreview, 4, nullptr, image.p, level));
  ASSERT_NE(nullptr, image.p);
  ASSERT_EQ(0, cache->sync());
  ASSERT_EQ(0, store(4));
  EXPECT_LE(cache->totalBytes(), 3 * one + one / 2);
  EXPECT_TRUE(cache->entryExists(ZRQtPath(QStringLiteral("/p/1.jpg")), 4, QString()));
  EXPECT_FALSE(cache->entryExists(ZRQtPath(QStringLiteral("/p/2.jpg")), 4, QString()));
  EXPECT_TRUE(cache->entryExists(ZRQtPath(QStringLiteral("/p/4.jpg")), 4, QString()));
  EXPECT_EQ(static_cast<int>(cache->totalBytes() / one), files().size());
}

// Another process opening the same index and folder sees the same pictures and reads them.
TEST_F(ImageCache, ASecondProcessSeesTheSameEntries) {
  ZRImageCache* cache = open();
  for (int i = 0; i < 3; ++i) {
    ImageRef image;
    image.p = picture(40 + i, 30, 0.3f);
    ASSERT_EQ(0, cache->write(ZRQtPath(QStringLiteral("/photos/ä %1.jpg").arg(i)), image, kImageCacheKindPreview, 4,
                              i == 2, i == 1 ? QStringLiteral("u9") : QString(), nullptr));
  }
  ASSERT_EQ(0, cache->sync());
  QProcess reader;
  reader.start(QString::fromLocal8Bit(zrTestPath("IMAGECACHE_READER")),
               {mParams->databaseFile().text(), cache->cacheFolder().text()});
  ASSERT_TRUE(reader.waitForFinished(60000));
  ASSERT_EQ(0, reader.exitCode()) << reader.readAllStandardError().toStdString();
  const QString output = QString::fromUtf8(reader.readAllStandardOutput());
  EXPECT_TRUE(output.startsWith(cache->dumpToString())) << output.toStdString();
  EXPECT_EQ(3, output.count(QStringLiteral("\nread ")) + (output.startsWith(QStringLiteral("read ")) ? 1 : 0));
  EXPECT_TRUE(output.contains(QStringLiteral("read /photos/ä 1.jpg 4 u9 41x30"))) << output.toStdString();
}

// Rows and files from outside are checked before they are used: each damaged one reads as
// a miss, is dropped, and no file outside the cache folder is touched.
TEST_F(ImageCache, DamagedRowsAndFilesReadAsMisses) {
  ZRImageCache* cache = open();
  const QString outside = mTemp.path() + QStringLiteral("/root/victim.zrc");
  QFile victim(outside);
  ASSERT_TRUE(victim.open(QIODevice::WriteOnly));
  victim.write("keep me");
  victim.close();
  ImageRef image;
  image.p = picture(64, 48, 0.5f);
  ASSERT_EQ(0, cache->write(ZRQtPath(QStringLiteral("/p/good.jpg")), image, kImageCacheKindPreview, 4, false, QString(),
                            nullptr));
  const QString good = files().first();
  struct Case {
    const char* title;
    const char* setUp;  // SQL run on the index after the row of /p/x.jpg is written
    std::function<void(const QString& file)> damage;
  };
  const Case cases[] = {
      {"a file name leading out of the folder", "UPDATE pictures SET file = '../victim.zrc' WHERE path = '/p/x.jpg'",
       nullptr},
      {"sides beyond any preview", "UPDATE pictures SET width = 99999, height = 99999 WHERE path = '/p/x.jpg'", nullptr},
      {"an unknown kind", "UPDATE pictures SET kind = 3 WHERE path = '/p/x.jpg'", nullptr},
      {"a byte count other than the file's", "UPDATE pictures SET bytes = bytes + 1 WHERE path = '/p/x.jpg'", nullptr},
      {"bytes that are no picture", "",
       [](const QString& file) {
         QFile f(file);
         ASSERT_TRUE(f.open(QIODevice::ReadWrite));
         QByteArray garbage(static_cast<int>(f.size()), 'x');
         f.write(garbage);
       }},
      {"a header claiming other sides", "",
       [](const QString& file) {
         QFile f(file);
         ASSERT_TRUE(f.open(QIODevice::ReadWrite));
         const QByteArray bytes = f.readAll();
         // 16384 x 16384: in the save format's header, or in a JPEG's frame header.
         const int frame = bytes.indexOf("\xFF\xC0");
         f.seek(bytes.startsWith("\xFF\xD8") ? frame + 5 : 4);
         f.write(QByteArray(bytes.startsWith("\xFF\xD8") ? "\x40\x00\x40\x00" : "\x00\x00\x40\x00\x00\x00\x40\x00",
                            bytes.startsWith("\xFF\xD8") ? 4 : 8));
       }},
      {"a link in place of the file", "",
       [outside](const QString& file) {
         QFile::remove(file);
         ASSERT_TRUE(QFile::link(outside, file));
       }},
  };
  // Each damage on both forms of picture file: JPEG (8-bit opaque) and the save format.
  for (const Case& c : cases) {
    for (const bool deep : {false, true}) {
      SCOPED_TRACE(c.title);
      SCOPED_TRACE(deep ? "save format" : "JPEG");
      ImageRef written;
      if (deep) {
        ASSERT_EQ(0, ZRImageCreateWithParams2(ZRRect{0, 0, 32, 24}, 16, 3, kZRColorSpaceRGB, 0, kZRImageDataSourceMemory,
                                              &written.p));
      } else {
        written.p = picture(32, 24, 0.2f);
      }
      ASSERT_EQ(0, cache->write(ZRQtPath(QStringLiteral("/p/x.jpg")), written, kImageCacheKindPreview, 4, false, QString(),
                                nullptr));
      if (c.setUp[0]) sql(c.setUp);
      if (c.damage) {
        for (const QString& name : files())
          if (name != good) c.damage(cache->cacheFolder().text() + QLatin1Char('/') + name);
      }
      ImageRef read;
      int32_t level = 0;
      EXPECT_EQ(0, cache->read(ZRQtPath(QStringLiteral("/p/x.jpg")), kImageCacheKindPreview, 4, nullptr, read.p, level));
      EXPECT_EQ(nullptr, read.p);
      EXPECT_FALSE(cache->entryExists(ZRQtPath(QStringLiteral("/p/x.jpg")), 4, QString()));
      ASSERT_TRUE(victim.open(QIODevice::ReadOnly));
      EXPECT_EQ(QByteArray("keep me"), victim.readAll());
      victim.close();
      cache->remove(ZRQtPath(QStringLiteral("/p/x.jpg")));
      for (const QString& name : QDir(cache->cacheFolder().text()).entryList(QDir::Files | QDir::System))
        if (name != good) QFile::remove(cache->cacheFolder().text() + QLatin1Char('/') + name);
    }
  }
  // The good picture was never disturbed.
  ImageRef still;
  int32_t level = 0;
  ASSERT_EQ(0, cache->read(ZRQtPath(QStringLiteral("/p/good.jpg")), kImageCacheKindPreview, 4, nullptr, still.p, level));
  EXPECT_NE(nullptr, still.p);
}

// The header of a picture file is checked against the index before any pixel is allocated.
TEST(ImageCacheFiles, PictureBytesAreCheckedBeforeTheyAreRead) {
  ImageRef image;
  ASSERT_EQ(0, ZRImageCreateWithParams2(ZRRect{0, 0, 20, 10}, 16, 3, kZRColorSpaceRGB, 0, kZRImageDataSourceMemory, &image.p));
  const float shade[3] = {0.4f, 0.5f, 0.6f};
  ZRImageFillColor(image, shade, 0, 2);
  QByteArray bytes;
  ASSERT_EQ(0, encodePicture(image, bytes));
  ImageRef back;
  ASSERT_EQ(0, decodePicture(bytes, 20, 10, back.p));
  EXPECT_TRUE(ZRImageEqual(image, back));
  // The same checks hold for the pictures kept as JPEG.
  ImageRef shown;
  shown.p = solidPicture(20, 10, 0.4f, 0.5f, 0.6f);
  QByteArray jpeg;
  ASSERT_EQ(0, encodePicture(shown, jpeg));
  ASSERT_TRUE(jpeg.startsWith("\xFF\xD8"));
  ImageRef shownBack;
  ASSERT_EQ(0, decodePicture(jpeg, 20, 10, shownBack.p));
  struct Case {
    const char* title;
    QByteArray bytes;
    int width;
    int height;
  };
  QByteArray huge = bytes;
  huge.replace(4, 8, QByteArray("\x00\x00\x40\x00\x00\x00\x40\x00", 8));
  // A JPEG whose frame header agrees with an index that claims sides beyond a preview.
  QByteArray hugeJpeg = jpeg;
  int frameAt = -1;
  for (int i = 2; i + 9 < hugeJpeg.size() && frameAt < 0; ++i)
    if (static_cast<uint8_t>(hugeJpeg[i]) == 0xFF && static_cast<uint8_t>(hugeJpeg[i + 1]) == 0xC0) frameAt = i;
  ASSERT_GT(frameAt, 0);
  hugeJpeg.replace(frameAt + 5, 4, QByteArray("\x40\x00\x40\x00", 4));
  const Case cases[] = {
      {"other sides than the index's", bytes, 21, 10},
      {"sides beyond a preview", huge, 16384, 16384},
      {"too short for a header", bytes.left(20), 20, 10},
      {"cut short", bytes.left(bytes.size() - 3), 20, 10},
      {"a JPEG of other sides than the index's", jpeg, 21, 10},
      {"a JPEG claiming sides beyond a preview", jpeg, 16384, 10},
      {"a JPEG cut short", jpeg.left(jpeg.size() / 2), 20, 10},
      {"a JPEG whose frame and index claim sides beyond a preview", hugeJpeg, 16384, 16384},
      {"a JPEG cut in its last scan bytes", jpeg.left(jpeg.size() - 6), 20, 10},
      {"a JPEG cut inside its end marker", jpeg.left(jpeg.size() - 1), 20, 10},
      {"a JPEG with bytes after its end marker", jpeg + QByteArray("\xFF\xD8\xFF\xE0", 4), 20, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    __ZRImage* none = nullptr;
    EXPECT_EQ(kZRInvalidDataErr, decodePicture(c.bytes, c.width, c.height, none));
    EXPECT_EQ(nullptr, none);
  }
}

using HeldProfile = ZRHeld<__ZRColorProfile, ZRColorProfileRelease>;

QByteArray bytesOf(const std::vector<uint8_t>& icc) { return QByteArray(reinterpret_cast<const char*>(icc.data()), int(icc.size())); }

// +1: a profile of the ICC bytes (null when the engine refuses them).
__ZRColorProfile* profileOf(const QByteArray& icc) {
  __ZRColorProfile* profile = ZRColorProfileCreate();
  CFDataRef data = CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(icc.constData()), icc.size());
  const int32_t result = ZRColorProfileSetICCData(profile, data);
  CFRelease(data);
  if (result == 0) return profile;
  ZRColorProfileRelease(profile);
  return nullptr;
}

QByteArray iccOf(__ZRColorProfile* profile) {
  CFDataRef data = profile != nullptr ? ZRColorProfileGetICCData(profile) : nullptr;
  if (data == nullptr) return {};
  QByteArray bytes(reinterpret_cast<const char*>(CFDataGetBytePtr(data)), int(CFDataGetLength(data)));
  CFRelease(data);
  return bytes;
}

QByteArray bigEndian32(uint32_t value) {
  const char bytes[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
  return QByteArray(bytes, 4);
}

// A picture of a photo in a wider space than sRGB carries the photo's profile through its
// file in both forms, and a preview with it stays within what the disk cache allows a
// photo; an sRGB picture, or one without a profile (as every file written before pictures
// carried one), is stored and read as it always was: as sRGB.
TEST(ImageCacheFiles, APictureKeepsItsProfileThroughItsFile) {
  const QByteArray adobe = bytesOf(zrtest::AdobeRGBProfileBytes());
  HeldProfile wide(profileOf(adobe));
  ASSERT_NE(nullptr, wide.get());
  HeldProfile srgb(ZRColorProfileCreateStandard(kZRColorProfileSRGB));
  ImageRef shown(patternPicture(320, 240, 3, 0));
  ImageRef deep;
  ASSERT_EQ(0, ZRImageCreateWithParams2(ZRRect{0, 0, 20, 10}, 16, 3, kZRColorSpaceRGB, 0, kZRImageDataSourceMemory, &deep.p));
  const float shade[3] = {0.1f, 0.7f, 0.3f};
  ZRImageFillColor(deep, shade, 0, 2);
  struct Case {
    const char* title;
    __ZRImage* image;
    __ZRColorProfile* profile;
    bool carried;
  };
  const Case cases[] = {
      {"an 8-bit preview in Adobe RGB", shown, wide.get(), true},
      {"16-bit samples in Adobe RGB", deep, wide.get(), true},
      {"an 8-bit preview in sRGB", shown, srgb.get(), false},
      {"an 8-bit preview without a profile", shown, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    ImageRef picture;
    ASSERT_EQ(0, ZRImageCreateCopy(c.image, &picture.p));
    ZRImageSetColorProfile(picture, c.profile);
    QByteArray bytes;
    ASSERT_EQ(0, encodePicture(picture, bytes));
    EXPECT_EQ(c.carried, bytes.startsWith("ZRCP"));
    if (ZRImageGetDepth(picture) == 8) {
      EXPECT_LE(bytes.size(), 30000);
    }
    const int w = ZRImageGetWidth(picture), h = ZRImageGetHeight(picture);
    ImageRef back;
    ASSERT_EQ(0, decodePicture(bytes, w, h, back.p));
    ASSERT_NE(nullptr, back.p);
    if (c.carried) {
      EXPECT_EQ(adobe, iccOf(ZRImageGetColorProfile(back)));
    } else {
      EXPECT_EQ(nullptr, ZRImageGetColorProfile(back));
    }
    if (ZRImageGetDepth(picture) == 16) {
      EXPECT_TRUE(ZRImageEqual(picture, back));
    } else {
      EXPECT_LE(differenceOf(picture, back).mean, 3.0);
    }
  }
}

// The profile header is outside bytes like the rest: every cut form of it, a count that
// does not fit the file, bytes the colour engine refuses, a profile that is not an RGB
// one or does not fit the picture, and another version read as a damaged file.
TEST(ImageCacheFiles, EveryDamagedFormOfTheProfileHeaderReadsAsDamaged) {
  const QByteArray adobe = bytesOf(zrtest::AdobeRGBProfileBytes());
  HeldProfile wide(profileOf(adobe));
  ASSERT_NE(nullptr, wide.get());
  ImageRef picture(solidPicture(20, 10, 0.1f, 0.8f, 0.2f));
  ZRImageSetColorProfile(picture, wide.get());
  QByteArray file;
  ASSERT_EQ(0, encodePicture(picture, file));
  ASSERT_TRUE(file.startsWith("ZRCP"));
  const int header = 12;
  ASSERT_EQ(adobe, file.mid(header, adobe.size()));
  const QByteArray jpeg = file.mid(header + adobe.size());
  ASSERT_TRUE(jpeg.startsWith("\xFF\xD8"));
  ImageRef back;
  ASSERT_EQ(0, decodePicture(file, 20, 10, back.p));

  const auto withHeader = [&](uint32_t version, uint32_t length, const QByteArray& icc, const QByteArray& rest) {
    return QByteArray("ZRCP") + bigEndian32(version) + bigEndian32(length) + icc + rest;
  };
  QByteArray garbage = adobe;
  for (int i = 128; i < garbage.size(); ++i) garbage[i] = char(i * 37);
  QByteArray noSignature = adobe;
  noSignature.replace(36, 4, "xxxx");
  const QByteArray grey = bytesOf(zrtest::GreyProfileBytes(2.2));
  ImageRef greyPicture;
  ASSERT_EQ(0, ZRImageCreateWithParams2(ZRRect{0, 0, 20, 10}, 16, 1, kZRColorSpaceGray, 0, kZRImageDataSourceMemory,
                                        &greyPicture.p));
  QByteArray greyFile;
  ASSERT_EQ(0, encodePicture(greyPicture, greyFile));
  ImageRef greyBack;
  ASSERT_EQ(0, decodePicture(greyFile, 20, 10, greyBack.p)) << "a grey picture reads without a profile";
  const uint32_t length = uint32_t(adobe.size());
  struct Case {
    const char* title;
    QByteArray bytes;
  };
  const Case cases[] = {
      {"cut inside the mark", file.left(3)},
      {"cut before the version", file.left(4)},
      {"cut inside the count", file.left(10)},
      {"cut before the profile", file.left(header)},
      {"cut inside the profile", file.left(header + adobe.size() / 2)},
      {"cut after the profile", file.left(header + adobe.size())},
      {"cut inside the picture", file.left(file.size() - 7)},
      {"a count past the end", withHeader(2, length + uint32_t(jpeg.size()) + 1, adobe, jpeg)},
      {"a count of zero", withHeader(2, 0, QByteArray(), jpeg)},
      {"a count shorter than an ICC header", withHeader(2, 100, adobe.left(100), jpeg)},
      {"a count beyond any profile", withHeader(2, 0x7FFFFFFF, adobe, jpeg)},
      {"a negative count", withHeader(2, 0xFFFFFFF0u, adobe, jpeg)},
      {"a count one short", withHeader(2, length - 1, adobe, jpeg)},
      {"garbage profile bytes", withHeader(2, length, garbage, jpeg)},
      {"a profile without its signature", withHeader(2, length, noSignature, jpeg)},
      {"a grey profile", withHeader(2, uint32_t(grey.size()), grey, jpeg)},
      {"an RGB profile over a grey picture", withHeader(2, length, adobe, greyFile)},
      {"another version", withHeader(3, length, adobe, jpeg)},
      {"a header twice", withHeader(2, length, adobe, file)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    __ZRImage* none = nullptr;
    EXPECT_EQ(kZRInvalidDataErr, decodePicture(c.bytes, 20, 10, none));
    EXPECT_EQ(nullptr, none);
  }
}

// Folders are made for this user alone; a root that is missing, or not the user's own
// folder, gives way to the default root.
TEST_F(ImageCache, FoldersArePrivateAndAMissingRootFallsBack) {
  ZRImageCache* cache = open();
  struct stat info {};
  ASSERT_EQ(0, stat(cache->cacheFolder().text().toUtf8().constData(), &info));
  EXPECT_EQ(0700u, info.st_mode & 0777);
  ASSERT_EQ(0, stat(mParams->databaseFile().pathOnly().text().toUtf8().constData(), &info));
  EXPECT_EQ(0700u, info.st_mode & 0777);

  struct Case {
    const char* title;
    QString folder;
    bool applies;
  };
  const QString foreign = mTemp.path() + QStringLiteral("/foreign/Watched");
  QDir().mkpath(foreign);
  // Only a process that may give a folder away can make one that is not its own.
  const bool canChown = geteuid() == 0 && chown(foreign.toUtf8().constData(), 65534, 65534) == 0;
  const Case cases[] = {
      {"unmounted volume", QStringLiteral("/media/no such volume/WatchedContent"), true},
      {"another user's folder", foreign, canChown},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    if (!c.applies) continue;
    ZRImageCacheParams* params = new ZRImageCacheParams();
    params->setCacheFolder(ZRQtPath(c.folder, true));
    params->setDatabaseFile(ZRQtPath(mTemp.path() + QStringLiteral("/data/case%1.db").arg(++n)));
    ZRImageCache* fallback = nullptr;
    ASSERT_EQ(0, ZRImageCacheMgr::getCacheCopy(params, fallback));
    ZRQtPath expected = ZRImageCacheMgr::defaultCacheRoot();
    expected.append(ZRQtPath(c.folder).filename(), true);
    EXPECT_EQ(expected.text(), fallback->cacheFolder().text());
    EXPECT_FALSE(QDir(QStringLiteral("/media/no such volume")).exists());
    fallback->Release();
    params->Release();
  }
}

// A picture file that cannot be written fails the write and is reported to writeError.
TEST_F(ImageCache, AFailedWriteIsReported) {
  ZRImageCache* cache = open();
  std::vector<int> reported;
  QObject::connect(cache, &ZRImageCache::writeError, [&](int code) { reported.push_back(code); });
  ASSERT_TRUE(QDir(cache->cacheFolder().text()).removeRecursively());
  ImageRef image;
  image.p = picture(16, 16, 0.5f);
  EXPECT_EQ(ENOENT, cache->write(ZRQtPath(QStringLiteral("/p/a.jpg")), image, kImageCacheKindPreview, 4, false,
                                 QString(), nullptr));
  EXPECT_EQ(std::vector<int>{ENOENT}, reported);
  EXPECT_FALSE(cache->entryExists(ZRQtPath(QStringLiteral("/p/a.jpg")), 4, QString()));
  // Nothing a write could not store is stored: bad kinds and levels are refused.
  EXPECT_EQ(kZRBadArgumentErr, cache->write(ZRQtPath(QStringLiteral("/p/a.jpg")), image, 3, 4, false, QString(), nullptr));
  EXPECT_EQ(kZRBadArgumentErr, cache->write(ZRQtPath(QStringLiteral("/p/a.jpg")), image, 4, 9, false, QString(), nullptr));
}

// The pictures of one photo written together (a preview job's thumbnail, preview and large
// thumbnail) are stored all or none: a picture the cache refuses, or a row the index
// refuses, leaves neither rows nor files of the others; written again, they replace the
// ones before and their files.
TEST_F(ImageCache, APhotosPicturesWrittenTogetherAreStoredAllOrNone) {
  ZRImageCache* cache = open();
  ASSERT_NE(nullptr, cache);
  ImageRef small, preview, large;
  small.p = picture(160, 120, 0.2f);
  preview.p = picture(400, 300, 0.5f);
  large.p = picture(300, 225, 0.8f);
  const QList<ZRImageCachePicture> set{{small.p, kImageCacheKindSmallThumbnail, kPreviewSvcLevelThumbnail},
                                       {preview.p, kImageCacheKindPreview, kPreviewSvcLevelDecoded},
                                       {large.p, kImageCacheKindLargeThumbnail, kPreviewSvcLevelDecoded}};
  const auto widthOf = [&](const ZRQtPath& path, int32_t kind) {
    ImageRef read;
    int32_t level = 0;
    EXPECT_EQ(0, cache->read(path, kind, QString(), nullptr, read.p, level));
    return read.p != nullptr ? ZRImageGetWidth(read.p) : 0;
  };
  struct Case {
    const char* title;
    QString name;
    QList<ZRImageCachePicture> pictures;
    const char* setUp;  // SQL run on the index from outside first, or null
    bool stored;
  };
  QList<ZRImageCachePicture> badLevel = set;
  badLevel[2].level = 9;
  const Case cases[] = {
      {"all three", QStringLiteral("/p/whole.jpg"), set, nullptr, true},
      {"the last of a bad level", QStringLiteral("/p/level.jpg"), badLevel, nullptr, false},
      {"the index refuses the last row",
       QStringLiteral("/p/refused.jpg"),
       set,
       "CREATE TRIGGER refuse BEFORE INSERT ON pictures WHEN NEW.kind = 2 BEGIN SELECT RAISE(ABORT, 'refused'); END",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    if (c.setUp != nullptr) sql(c.setUp);
    const QStringList before = files();
    const ZRQtPath path(c.name);
    zrtest::LogCapture log;
    const int32_t result = cache->write(path, c.pictures, false, QString());
    EXPECT_EQ(c.stored, result == 0) << result;
    EXPECT_EQ(c.stored ? 160 : 0, widthOf(path, kImageCacheKindSmallThumbnail));
    EXPECT_EQ(c.stored ? 400 : 0, widthOf(path, kImageCacheKindPreview));
    EXPECT_EQ(c.stored ? 300 : 0, widthOf(path, kImageCacheKindLargeThumbnail));
    EXPECT_EQ(before.size() + (c.stored ? 3 : 0), files().size()) << files().join(' ').toStdString();
  }
  sql("DROP TRIGGER refuse");
  // Written again: the new pictures replace the old ones, whose files go.
  const QStringList before = files();
  ImageRef wider;
  wider.p = picture(420, 300, 0.5f);
  QList<ZRImageCachePicture> again = set;
  again[1].image = wider.p;
  ASSERT_EQ(0, cache->write(ZRQtPath(QStringLiteral("/p/whole.jpg")), again, false, QString()));
  EXPECT_EQ(420, widthOf(ZRQtPath(QStringLiteral("/p/whole.jpg")), kImageCacheKindPreview));
  EXPECT_EQ(before.size(), files().size());
}

// A failure of the index is logged once, naming the image cache index and its file (a
// process holds several caches), never as another store's.
TEST_F(ImageCache, AnIndexFailureIsLoggedAsTheImageCacheIndexs) {
  struct Case {
    const char* title;
    const char* setUp;  // SQL run on the index from outside once a picture of /p/a.jpg is in
    bool write;         // a write of /p/b.jpg fails, or else a read of /p/a.jpg
  };
  const Case cases[] = {
      {"a write the database refuses",
       "CREATE TRIGGER refuse BEFORE INSERT ON pictures BEGIN SELECT RAISE(ABORT, 'refused'); END", true},
      {"a read of a table that went", "DROP TABLE pictures", false},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // A cache of its own for each case.
    ++number;
    mParams->setCacheFolder(ZRQtPath(mTemp.path() + QStringLiteral("/root/Failing%1").arg(number), true));
    mParams->setDatabaseFile(ZRQtPath(mTemp.path() + QStringLiteral("/data/Failing%1.db").arg(number)));
    ZRImageCache* cache = open();
    ASSERT_NE(nullptr, cache);
    ImageRef image;
    image.p = picture(16, 16, 0.5f);
    ASSERT_EQ(0, cache->write(ZRQtPath(QStringLiteral("/p/a.jpg")), image, kImageCacheKindPreview, 4, false, QString(),
                              nullptr));
    sql(c.setUp);
    zrtest::LogCapture log;
    if (c.write) {
      EXPECT_NE(0, cache->write(ZRQtPath(QStringLiteral("/p/b.jpg")), image, kImageCacheKindPreview, 4, false,
                                QString(), nullptr));
    } else {
      ImageRef read;
      int32_t level = 0;
      EXPECT_NE(0, cache->read(ZRQtPath(QStringLiteral("/p/a.jpg")), kImageCacheKindPreview, 4, nullptr, read.p, level));
      EXPECT_EQ(nullptr, read.p);
    }
    const std::string named = "Image cache index " + mParams->databaseFile().text().toStdString() + ": ";
    EXPECT_EQ(1, log.count(named)) << log.all();
    EXPECT_EQ(0, log.count("Catalogue")) << log.all();
    mCache->Release();
    mCache = nullptr;
    ZRImageCacheMgr::closeUnused();
  }
}

}  // namespace
}  // namespace previewtest
