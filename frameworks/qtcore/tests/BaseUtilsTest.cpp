// The base helpers: path filters and the directory iterator, strings, dates and date
// ranges, locale, error texts, the component log and image conversions.
#include <ZRQtBase/ZRQtBrowseUtils.h>
#include <ZRQtBase/ZRQtDateUtils.h>
#include <ZRQtBase/ZRQtDirIterator.h>
#include <ZRQtBase/ZRQtErrorText.h>
#include <ZRQtBase/ZRQtImageRefMsg.h>
#include <ZRQtBase/ZRQtImageUtils.h>
#include <ZRQtBase/ZRQtLocale.h>
#include <ZRQtBase/ZRQtLog.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include "QtTestPrinters.h"

#include <gtest/gtest.h>

#include <ctime>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>

namespace {

// A failed assertion here returns from this helper only; the calling test runs on. The file stays
// empty, and QFile closes it when it goes out of scope.
void touch(const QString& path) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

// Drains the iterator and keeps its order, so comparing the result with a list checks the sorting
// as well as the selection.
QStringList names(ZRQtDirIterator iterator) {
  QStringList out;
  while (iterator.hasNext()) out.append(iterator.next().filename());
  return out;
}

// The folder gets five files and two directories, one hidden entry of each kind, so each expected
// list can be counted against seven entries.
TEST(PathFilter, DefaultTakesVisibleEntriesAndExtensionsNarrowFiles) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (const char* name : {"a.JPG", "b.cr2", "c.txt", ".hidden.jpg", "IMG_1.corvane"}) touch(dir.path() + '/' + name);
  ASSERT_TRUE(QDir().mkdir(dir.path() + "/sub.jpg"));
  ASSERT_TRUE(QDir().mkdir(dir.path() + "/.cache"));
  const ZRQtPath folder(dir.path(), true);

  // Seven entries less the two whose names start with a dot. Upper case sorts before lower case
  // here, which puts IMG_1.corvane ahead of a.JPG.
  EXPECT_EQ((QStringList{"IMG_1.corvane", "a.JPG", "b.cr2", "c.txt", "sub.jpg"}),
            names(ZRQtDirIterator::makeIterator(folder, ZRQtPathFilter())));

  ZRQtPathFilter images;
  // Extensions are matched without regard to case: "jpg" takes a.JPG, and hasExtension finds
  // "CR2". The directory sub.jpg stays in the list, while c.txt and IMG_1.corvane drop out.
  images.setExtensions({"jpg", "cr2"});
  EXPECT_EQ((QStringList{"a.JPG", "b.cr2", "sub.jpg"}), names(ZRQtDirIterator::makeIterator(folder, images)));
  EXPECT_TRUE(images.hasExtension("CR2"));
  EXPECT_FALSE(images.hasExtension(""));
  // True means the directory is left out: .cache is hidden, and sub.jpg is visible.
  EXPECT_TRUE(images.isDirectoryFiltered(ZRQtPath(dir.path() + "/.cache", true)));
  EXPECT_FALSE(images.isDirectoryFiltered(ZRQtPath(dir.path() + "/sub.jpg", true)));

  ZRQtPathFilter all;
  all.setShowHidden(true);
  // Five files and two directories; the entries "." and ".." must not be counted.
  EXPECT_EQ(7, ZRQtDirIterator::makeIterator(folder, all).count());
  // A folder that cannot be read yields nothing; next() past the end is the empty path.
  ZRQtDirIterator none = ZRQtDirIterator::makeIterator(ZRQtPath(dir.path() + "/missing", true), all);
  EXPECT_FALSE(none.hasNext());
  EXPECT_TRUE(none.next().isEmpty());
}

TEST(StringUtils, ConversionsRoundTrip) {
  const QString text = QString::fromUtf8("Grüße \xF0\x9F\x93\xB7 /x");  // with a character beyond 16 bits
  CFStringRef cf = ZRQtStringUtils::createCFStringRefFromQString(text);
  ASSERT_NE(nullptr, cf);
  EXPECT_EQ(text, ZRQtStringUtils::createQStringFromCFStringRef(cf));
  // The test owns what the create function returned, so it releases the reference itself, after
  // the last use.
  CFRelease(cf);
  // The result must be a null string, which QString tells apart from an empty one.
  EXPECT_TRUE(ZRQtStringUtils::createQStringFromCFStringRef(nullptr).isNull());
  EXPECT_EQ(text, ZRQtStringUtils::createQStringFromZRString(ZRQtStringUtils::createZRStringFromQString(text)));
  // The literal is split before the "e" because a hex escape takes every hex digit that follows;
  // joined up, \x9F and e would be read as one number too large for a char.
  EXPECT_EQ(std::string("Gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x93\xB7 /x"), ZRQtStringUtils::createUnicodeStdString(text));

  // The flag marks a directory. The path comes back without a closing slash, but the QUrl made
  // from the same reference has one, and the space survives both ways.
  CFURLRef url = ZRQtStringUtils::createFileSystemRepresentationFromQString("/tmp/a b", true);
  ASSERT_NE(nullptr, url);
  EXPECT_EQ("/tmp/a b", ZRQtStringUtils::createQStringFromFileSystemRepresentation(url));
  EXPECT_EQ(QUrl::fromLocalFile("/tmp/a b/"), ZRQtStringUtils::createQUrlFromCFURLRef(url));
  CFRelease(url);
  CFURLRef web = ZRQtStringUtils::createCFURLRefFromQUrl(QUrl("https://example.org/a?b=c"));
  ASSERT_NE(nullptr, web);
  EXPECT_EQ(QUrl("https://example.org/a?b=c"), ZRQtStringUtils::createQUrlFromCFURLRef(web));
  CFRelease(web);
  // An empty QUrl gives no reference at all, so there is nothing to release.
  EXPECT_EQ(nullptr, ZRQtStringUtils::createCFURLRefFromQUrl(QUrl()));

  // The empty middle entry must keep its place; a conversion that joins and splits or skips blanks
  // would return two entries.
  const QStringList list{"a", "", "ü"};
  EXPECT_EQ(list, ZRQtStringUtils::createQStringListFromZRStringList(ZRQtStringUtils::createZRStringListFromQStringList(list)));
}

TEST(StringUtils, CapitalizeAndUniqueIDs) {
  EXPECT_EQ("Canon Eos", ZRQtStringUtils::capitalizeString("CANON eos"));
  EXPECT_EQ(ZRQtStringUtils::capitalizeString("SIGMA"), ZRQtStringUtils::capitalizeString("sigma"));
  // A hyphen starts a new word, so ZEISS becomes Zeiss. In 4X the digit is the word's first
  // character, so the X after it is lowered.
  EXPECT_EQ("Carl-Zeiss 4x", ZRQtStringUtils::capitalizeString("carl-ZEISS 4X"));
  const QString a = ZRQtStringUtils::createUniqueID();
  // 36 characters is the length of a UUID written without braces: 32 hex digits and 4 hyphens.
  EXPECT_EQ(36, a.size());
  EXPECT_EQ(a.toLower(), a);
  EXPECT_NE(a, ZRQtStringUtils::createUniqueID());
}

TEST(BrowseUtils, DateRangePresets) {
  // The current time is passed in, so the expected dates do not depend on the day the test runs.
  const QDateTime now(QDate(2024, 3, 10), QTime(15, 30));
  struct Case {
    int32_t type;
    QDate start;
  };
  // Today counts as one of the days: 7 days start 6 back, on 4 March, and 30 days start 29 back.
  // From 10 March, 10 days back is 29 February and 19 more is 10 February.
  const Case cases[] = {
      {ZRQtBrowseUtils::kDateRangeToday, QDate(2024, 3, 10)},
      {ZRQtBrowseUtils::kDateRangeLast7Days, QDate(2024, 3, 4)},
      {ZRQtBrowseUtils::kDateRangeLast30Days, QDate(2024, 2, 10)},  // across a leap February
      {ZRQtBrowseUtils::kDateRangeThisYear, QDate(2024, 1, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    QDateTime start, end;
    ASSERT_TRUE(ZRQtBrowseUtils::dateEnumToDateRange(c.type, start, end, now));
    EXPECT_EQ(QDateTime(c.start, QTime(0, 0)), start);
    // The range ends with the last millisecond of today, not at the time of the call, so something
    // dated later the same day still falls inside.
    EXPECT_EQ(QDateTime(QDate(2024, 3, 10), QTime(23, 59, 59, 999)), end);
  }
  QDateTime start, end;
  ASSERT_TRUE(ZRQtBrowseUtils::dateEnumToDateRange(ZRQtBrowseUtils::kDateRangeAllTime, start, end, now));
  EXPECT_LT(start, QDateTime(QDate(1800, 1, 1), QTime(0, 0)));
  EXPECT_GT(end, QDateTime(QDate(3000, 1, 1), QTime(0, 0)));
  // Custom and unknown types leave the range alone.
  const QDateTime keep(QDate(2000, 1, 1), QTime(1, 2));
  for (int32_t type : {5, 9, -1}) {
    // Both ends get a known value first, so that a call which returns false but still writes to
    // one of them is noticed.
    start = end = keep;
    EXPECT_FALSE(ZRQtBrowseUtils::dateEnumToDateRange(type, start, end, now));
    EXPECT_EQ(keep, start);
    EXPECT_EQ(keep, end);
  }
}

TEST(BrowseUtils, DateRangesAcrossDaylightSavingChanges) {
  // Zones whose clocks jump at midnight (the day then starts at 01:00) and at 02:00.
  const QByteArray saved = qgetenv("TZ");
  struct Case {
    const char* zone;
    QDate today;
    // The local time at which the day begins, which is not 00:00 where the clocks jump at
    // midnight.
    QTime firstMoment;
  };
  // In Santiago 00:00 does not exist on that date. The Berlin dates have 23 and 25 hours, but
  // their midnight is an ordinary one.
  const Case cases[] = {
      {"America/Santiago", QDate(2023, 9, 3), QTime(1, 0)},
      {"Europe/Berlin", QDate(2024, 3, 31), QTime(0, 0)},
      {"Europe/Berlin", QDate(2024, 10, 27), QTime(0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " " + c.today.toString(Qt::ISODate).toStdString());
    qputenv("TZ", c.zone);
    // The C library reads TZ again here. The local times below must be built after this call, or
    // they would belong to the previous zone.
    tzset();
    const QDateTime now(c.today, QTime(12, 0));
    QDateTime start, end;
    ASSERT_TRUE(ZRQtBrowseUtils::dateEnumToDateRange(ZRQtBrowseUtils::kDateRangeToday, start, end, now));
    // Checked before the parts are compared, because a start built from a midnight that does not
    // exist may be an invalid QDateTime.
    ASSERT_TRUE(start.isValid());
    EXPECT_EQ(start.date(), c.today);
    EXPECT_EQ(start.time(), c.firstMoment);
    EXPECT_EQ(end, QDateTime(c.today, QTime(23, 59, 59, 999)));
    EXPECT_LT(start, now);
    ASSERT_TRUE(ZRQtBrowseUtils::dateEnumToDateRange(ZRQtBrowseUtils::kDateRangeLast7Days, start, end, now));
    // Six calendar days back with today included: 25 March for 31 March, across no matter how many
    // hours.
    EXPECT_EQ(start.date(), c.today.addDays(-6));
    EXPECT_LT(start, end);
  }
  // qgetenv gives a null array for a variable that was not set, so an unset TZ is removed again
  // instead of being left as an empty one.
  if (saved.isNull()) qunsetenv("TZ");
  else qputenv("TZ", saved);
  tzset();
}

TEST(BrowseUtils, ColourLabelsAndRawFiles) {
  EXPECT_TRUE(ZRQtBrowseUtils::colorsMatch("Red", " red "));
  EXPECT_FALSE(ZRQtBrowseUtils::colorsMatch("Red", "Redish"));
  // Two empty labels do not match: the absence of a colour is not a colour.
  EXPECT_FALSE(ZRQtBrowseUtils::colorsMatch("", ""));
  EXPECT_TRUE(ZRQtBrowseUtils::fileIsRaw(ZRQtPath("/p/a.ORF")));
  // The same extension does not make a directory a raw file.
  EXPECT_FALSE(ZRQtBrowseUtils::fileIsRaw(ZRQtPath("/p/a.orf", true)));
}

TEST(DateAndLocale, FollowTheApplicationLocale) {
  // A default-constructed QLocale takes the present default, which the last line of the test puts
  // back for the tests that follow.
  const QLocale saved;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_TRUE(ZRQtLocale::isGermanLanguage());
  const QDateTime when(QDate(2024, 3, 10), QTime(15, 30));
  // The expected text comes from QLocale itself, since its exact wording depends on Qt's locale
  // data. False asks for the short form, true for the long one.
  EXPECT_EQ(QLocale(QLocale::German, QLocale::Germany).toString(when, QLocale::ShortFormat),
            ZRQtDateUtils::toLocaleDateTimeString(when, false));
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  EXPECT_FALSE(ZRQtLocale::isGermanLanguage());
  EXPECT_EQ(QLocale(QLocale::English, QLocale::UnitedStates).toString(when, QLocale::LongFormat),
            ZRQtDateUtils::toLocaleDateTimeString(when, true));
  EXPECT_TRUE(ZRQtDateUtils::toLocaleDateTimeString(QDateTime(), false).isEmpty());
  QLocale::setDefault(saved);
}

TEST(ErrorText, CodesOfTheOldFileLayerReadAsTheirErrno) {
  const ZRQtErrorText* texts = ZRQtErrorText::instance();
  EXPECT_EQ(texts, ZRQtErrorText::instance());
  // 4 is read as an old-layer code and gives the text of ENOENT, although 4 is also an errno of
  // its own (EINTR).
  EXPECT_EQ(QString::fromLocal8Bit(std::strerror(ENOENT)), texts->getFileSystemErrorText(4));
  EXPECT_EQ(texts->getFileSystemErrorText(EACCES), texts->getFileSystemErrorText(257));
  EXPECT_EQ(texts->getFileSystemErrorText(EACCES), texts->getFileSystemErrorText(513));
  EXPECT_EQ(texts->getFileSystemErrorText(EEXIST), texts->getFileSystemErrorText(516));
  EXPECT_EQ(QString::fromLocal8Bit(std::strerror(ENOSPC)), texts->getFileSystemErrorText(ENOSPC));
  // A code with no words of its own keeps its number in the text, so that it can still be
  // reported.
  EXPECT_TRUE(texts->getFileSystemErrorText(1005).contains("1005"));
  EXPECT_TRUE(texts->getFileSystemErrorText(0).isEmpty());
}

// A decoder's number that is no file error gets no system text that does not apply; the
// libraries' codes are said in words; every text for a failure is a sentence with the code
// kept where the message shows nothing else.
TEST(ErrorText, EveryCodeGetsWordsThatApply) {
  const ZRQtErrorText* texts = ZRQtErrorText::instance();
  struct Case {
    int32_t code;
    const char* whole;   // getFileSystemErrorText: the text, or a part it must hold
    const char* result;  // getResultText
  };
  // For a system error the result text is the same words with a full stop. For the others the
  // first text carries the code in brackets and the second drops it, or says that the cause is not
  // known. Different codes may share their words, as 1002 and -108 do.
  const Case cases[] = {
      {ENOSPC, "No space left on device", "No space left on device."},
      {EROFS, "Read-only file system", "Read-only file system."},
      {ETIMEDOUT, "Connection timed out", "Connection timed out."},
      {51, "An unexpected error occurred (51).", "The cause is not known."},   // a libjpeg code
      {37, "An unexpected error occurred (37).", "The cause is not known."},   // libjpeg's failed write
      {1006, "The photo's image data is missing or damaged (1006).", "The photo's image data is missing or damaged."},
      {1002, "There is not enough memory (1002).", "There is not enough memory."},
      {-108, "There is not enough memory (-108).", "There is not enough memory."},
      {1028, "The file's data is damaged (1028).", "The file's data is damaged."},
      {4242, "An unexpected error occurred (4242).", "The cause is not known."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // Both texts are compared for equality, so a row must give each one complete, down to the full
    // stop and the code in brackets.
    EXPECT_EQ(QString::fromUtf8(c.whole), texts->getFileSystemErrorText(c.code));
    EXPECT_EQ(QString::fromUtf8(c.result), texts->getResultText(c.code));
  }
  // 51 is also an errno on Linux, so passing it straight to strerror would give words about
  // something unrelated.
  EXPECT_NE(QString::fromLocal8Bit(std::strerror(51)), texts->getFileSystemErrorText(51));
  EXPECT_TRUE(texts->getResultText(0).isEmpty());
  EXPECT_EQ(texts->getResultText(ENOENT), texts->getResultText(4)) << "the old layer's codes read as their errno";
}

// The lines that recordLine receives. It is a free function with no state of its own, so they are
// kept here, and the test clears them first in case it runs more than once in a process.
QStringList gLines;
void recordLine(const ZRQtLog::LogParams&, const QString& line) { gLines.append(line); }

TEST(Log, WritesOnlyUpToTheRecordsLevel) {
  gLines.clear();
  ZRQtLog::LogParams params;
  params.header = "grid:";
  params.output = &recordLine;
  EXPECT_FALSE(ZRQtLog::log(params, 1, "off"));  // level 0 writes nothing
  params.level = 2;
  EXPECT_TRUE(ZRQtLog::log(params, 1, "one"));
  EXPECT_TRUE(ZRQtLog::log(params, 2, "two"));
  EXPECT_FALSE(ZRQtLog::log(params, 3, "three"));
  // The header and the text are joined by one space, and the refused lines have left nothing
  // behind.
  EXPECT_EQ((QStringList{"grid: one", "grid: two"}), gLines);
  params.output = nullptr;
  // Level 1 would pass, but with no output the call must report that nothing was written.
  EXPECT_FALSE(ZRQtLog::log(params, 1, "nowhere"));
}

// A 3 x 2 image of `depth` whose pixels are given as 8-bit values per plane.
__ZRImage* makeImage(int32_t depth, int32_t planes, bool transparency, const std::vector<uint8_t>& values8) {
  // The caller owns the returned image and must release it.
  __ZRImage* image = nullptr;
  // The origin is away from 0, 0, so a conversion that takes image coordinates for pixel offsets
  // reads the wrong place.
  const ZRRect bounds = {10, 20, 3, 2};
  EXPECT_EQ(0, ZRImageCreateWithParams2(bounds, depth, planes, planes < 3 ? kZRColorSpaceGray : kZRColorSpaceRGB,
                                        transparency ? 1 : 0, kZRImageDataSourceMemory, &image));
  std::vector<uint8_t> bytes;
  for (uint8_t v : values8) {
    if (depth == 8) {
      bytes.push_back(v);
    } else if (depth == 16) {
      // Times 257 repeats the byte in both halves: 128 becomes 32896 and 255 becomes 65535, so the
      // way back to 8 bits is exact.
      const uint16_t w = static_cast<uint16_t>(v * 257);
      bytes.insert(bytes.end(), reinterpret_cast<const uint8_t*>(&w), reinterpret_cast<const uint8_t*>(&w) + 2);
    } else {
      const float f = v / 255.0f;
      bytes.insert(bytes.end(), reinterpret_cast<const uint8_t*>(&f), reinterpret_cast<const uint8_t*>(&f) + 4);
    }
  }
  // The last plane is given by index, hence planes - 1. The samples are packed pixel by pixel
  // without row padding, so values8 must hold 3 * 2 * planes entries, 24 for four planes.
  EXPECT_EQ(0, ZRImageWrite(image, bounds, 0, planes - 1, bytes.data(), 0));
  return image;
}

TEST(ImageUtils, StoreImagesBecomeQtImagesAtEveryDepth) {
  const std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0,
                                     10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
  for (int32_t depth : {8, 16, 32}) {
    SCOPED_TRACE(depth);
    __ZRImage* image = makeImage(depth, 4, true, rgba);
    const QImage q = ZRQtImageUtils::createQImageFromZRImage(image);
    // Released before q is read, so the QImage must not depend on the test's reference.
    ZRImageRelease(image);
    ASSERT_EQ(QSize(3, 2), q.size());
    EXPECT_EQ(qRgba(0, 255, 0, 128), q.pixel(1, 0));
    // Row 1, column 1 starts at value (3 + 1) * 4 = 16. The colours must come back exact beside an
    // alpha of 80; rounding through premultiplied 8-bit values would turn 50 into 16 and then 51.
    EXPECT_EQ(qRgba(50, 60, 70, 80), q.pixel(1, 1));
  }
  __ZRImage* grey = makeImage(16, 1, false, {0, 64, 128, 192, 255, 1});
  const QImage g = ZRQtImageUtils::createQImageFromZRImage(grey);
  ZRImageRelease(grey);
  ASSERT_EQ(QImage::Format_Grayscale8, g.format());
  // Column 0 of row 1 is the fourth value, 192, after its trip through 16 bits.
  EXPECT_EQ(192, qGray(g.pixel(0, 1)));
  EXPECT_TRUE(ZRQtImageUtils::createQImageFromZRImage(nullptr).isNull());
}

TEST(ImageUtils, QtImagesRoundTripThroughTheStore) {
  QImage rgb(4, 3, QImage::Format_RGB32);
  rgb.fill(qRgb(10, 200, 30));
  // One odd pixel in the last column of the last row shows rows or columns that are swapped,
  // mirrored or shifted.
  rgb.setPixel(3, 2, qRgb(1, 2, 3));
  QImage withAlpha(4, 3, QImage::Format_ARGB32);
  withAlpha.fill(qRgba(40, 50, 60, 70));
  QImage grey(5, 1, QImage::Format_Grayscale8);
  grey.fill(99);
  for (const QImage& source : {rgb, withAlpha, grey}) {
    __ZRImage* image = ZRQtImageUtils::createZRImageFromQImage(source);
    ASSERT_NE(nullptr, image);
    // Alpha decides first, then grey: withAlpha has four planes, grey one, and rgb three.
    EXPECT_EQ(source.hasAlphaChannel() ? 4 : source.allGray() ? 1 : 3, ZRImageGetNumPlanes(image));
    const QImage back = ZRQtImageUtils::createQImageFromZRImage(image);
    ZRImageRelease(image);
    // Both sides are brought to one format, since the way back may choose another than the source
    // had; only the pixels have to agree.
    EXPECT_EQ(source.convertToFormat(QImage::Format_ARGB32), back.convertToFormat(QImage::Format_ARGB32));
  }
  EXPECT_EQ(nullptr, ZRQtImageUtils::createZRImageFromQImage(QImage()));
}

TEST(ImageRefMsg, HandsOverAndReleasesWhatItReplaces) {
  __ZRImage* place = nullptr;
  // The message holds the address of place, so its copy writes to the same variable. That is why
  // an image set through copy is seen through message.
  const ZRQtImageRefMsg message(&place);
  const ZRQtImageRefMsg copy = message;
  __ZRImage* first = ZRImageCreate();
  __ZRImage* second = ZRImageCreate();
  // Every image handed over is released exactly once: a leak or a double release shows
  // in the sanitizer build.
  copy.setImage(first);
  EXPECT_EQ(first, message.image());
  message.setImage(second);  // releases the first
  EXPECT_EQ(second, place);
  // The image left in place belongs to whoever owns the variable; the messages do not release it
  // when they go.
  ZRImageRelease(place);
  ZRQtImageRefMsg().setImage(ZRImageCreate());  // no place: released, nothing leaks
}

}  // namespace
