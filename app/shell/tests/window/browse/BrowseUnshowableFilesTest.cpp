// Files the Photo view cannot draw, met as a user steps to them: camera files whose image
// data was stripped (containers that name a camera and hold no raw image), camera files cut
// after their header, a whole palette TIFF the program does not read, and a DNG cut in the
// middle of its image data. Each shows the unavailable picture or its own embedded picture,
// never garbage, and a line under it says in words why.
#include "BrowseWindowSupport.h"
#include "LumexTestDng.h"
#include "PhotoViewSupport.h"
#include "RunProgram.h"

#include "KLUtils.h"

#include <QFile>
#include <QLabel>
#include <QThread>

namespace {

using wintest::WindowTest;

class BrowseUnshowableFiles : public WindowTest {
 protected:
  // The line the Photo view shows over its picture, as the user reads it ("" when none).
  static QString notice() {
    auto* label = wintest::find<QLabel>(
        [](QLabel* l) { return l->objectName() == QLatin1String("PhotoViewNotice") && l->isVisible(); });
    return label != nullptr ? label->text() : QString();
  }

  static bool write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
  }

  // A TIFF that names a camera in its Make and Model and holds only a small RGB strip, no
  // raw image: what a camera file is after a tool stripped its image data. Written with
  // tifffile (another program than the one tested).
  static bool writeStrippedTiff(const QString& path, const char* make, const char* model) {
    const std::string script = std::string(
                                   "import sys, numpy, tifffile\n"
                                   "tifffile.imwrite(sys.argv[1], numpy.full((8, 8, 3), 90, numpy.uint8), photometric='rgb',\n"
                                   "  extratags=[(271, 's', 0, sys.argv[2], True), (272, 's', 0, sys.argv[3], True)])\n");
    return zrtest::RunProgram({"/usr/bin/python3", "-c", script, path.toStdString(), make, model}) == 0;
  }

  // The DNG of the raw engine's tests, its image data written after its directory and cut
  // off half-way through: the directory says more pixels than the file holds.
  static bool writeCutDng(const QString& path) {
    const QString whole = path + QStringLiteral(".whole");
    if (!lumextest::WriteCFADng(whole.toStdString())) return false;
    // tifffile writes the directory first; the pixels follow it.
    const std::string script = std::string(
        "import sys, tifffile\n"
        "with tifffile.TiffFile(sys.argv[1]) as t:\n"
        "  page = t.pages[0]\n"
        "  tags = [(tag.code, tag.dtype, tag.count, tag.value, True) for tag in page.tags.values()\n"
        "          if tag.code not in (254, 256, 257, 258, 259, 262, 273, 277, 278, 279, 284)]\n"
        "  tifffile.imwrite(sys.argv[2], page.asarray(), photometric=32803, extratags=tags)\n"
        "data = open(sys.argv[2], 'rb').read()\n"
        "open(sys.argv[2], 'wb').write(data[:len(data) * 6 // 10])\n");
    const bool ok = zrtest::RunProgram({"/usr/bin/python3", "-c", script, whole.toStdString(), path.toStdString()}) == 0;
    QFile::remove(whole);
    return ok;
  }
};

TEST_F(BrowseUnshowableFiles, EachShowsAPictureAndALineSayingWhyInWords) {
  const QString folder = wintest::homePath(QStringLiteral("Pictures/Unshowable"));
  ASSERT_TRUE(QDir().mkpath(folder));
  auto at = [&](const char* name) { return folder + QLatin1Char('/') + QString::fromLatin1(name); };
  ASSERT_TRUE(writeStrippedTiff(at("Stripped.cr2"), "Canon", "Canon EOS 5D Mark II"));
  ASSERT_TRUE(writeStrippedTiff(at("Stripped.nef"), "NIKON CORPORATION", "NIKON D700"));
  ASSERT_TRUE(writeStrippedTiff(at("Stripped.iiq"), "Phase One", "IQ180"));
  // Headers of camera formats that are not TIFF, and nothing after them.
  ASSERT_TRUE(write(at("Header.crw"), QByteArray("II\x1a\x00\x00\x00HEAPCCDR\x00\x00\x01\x00", 18)));
  ASSERT_TRUE(write(at("Header.mrw"), QByteArray("\x00MRM\x00\x00\x00\x08PRD\x00\x00\x00\x00\x18", 16)));
  ASSERT_TRUE(write(at("Header.x3f"), QByteArray("FOVb\x00\x00\x02\x00", 8)));
  ASSERT_EQ(0, zrtest::RunProgram({"/usr/bin/convert", "-size", "40x30", "gradient:red-blue", "-type", "Palette",
                                   at("Palette.tif").toStdString()}));
  ASSERT_TRUE(writeCutDng(at("Cut.dng")));
  wintest::answerFirstBrowseQuestion(folder);
  ASSERT_TRUE(launch({folder}));
  wintest::closeWelcome();
  ASSERT_TRUE(wintest::waitUntil([&] { return wintest::gridShows(folder, 8); })) << wintest::gridNames().join(' ').toStdString();

  const struct {
    const char* name;
    const char* words;  // a regular expression the line must match
  } cases[] = {
      {"Stripped.cr2", "holds no image data"},
      {"Stripped.nef", "holds no image data"},
      {"Stripped.iiq", "damaged|not supported|no image data"},
      {"Header.crw", "damaged|not supported|no image data"},
      {"Header.mrw", "damaged|not supported|no image data"},
      {"Header.x3f", "damaged|not supported|no image data"},
      {"Palette.tif", "not supported"},
      {"Cut.dng", "damaged or incomplete"},
  };
  for (const auto& c : cases) {
    const QString name = QString::fromLatin1(c.name);
    SCOPED_TRACE(c.name);
    if (wintest::browse()->isDetailView()) wintest::click(wintest::button(QStringLiteral("Thumbnails")));
    ASSERT_TRUE(wintest::showInPhotoView(name));
    const QRegularExpression words(QString::fromLatin1(c.words));
    const bool said = wintest::waitUntil([&] { return words.match(notice()).hasMatch(); }, 20000);
    shot(name);
    EXPECT_TRUE(said) << "the Photo view says \"" << notice().toStdString() << "\"";
    // The view draws a picture (the unavailable one or the file's own), not nothing.
    ZRCoreView* view = wintest::shownCoreView();
    ASSERT_NE(nullptr, view);
    const QImage shown = wintest::screenOf(view);
    const QRect drawn = wintest::drawnPicture(shown, view->backgroundColor().rgb());
    EXPECT_FALSE(drawn.isEmpty());
    // Not the cut file's missing pixels drawn as if they were the photo: no black field.
    int black = 0;
    for (int y = drawn.top(); y <= drawn.bottom(); ++y)
      for (int x = drawn.left(); x <= drawn.right(); ++x)
        if (qGray(shown.pixel(x, y)) < 16) ++black;
    EXPECT_LT(black, drawn.width() * drawn.height() / 2) << "a black field of " << drawn.width() << " x " << drawn.height();
  }
  EXPECT_TRUE(quit());
}

// A camera file the decoders cannot read is read once, not again on every visit while it
// stays as it was: stepping away and back to it in the Photo view adds no attempt to read
// it (the log names each, as the raw reader is chosen for it); written again, it is read
// again.
TEST_F(BrowseUnshowableFiles, AFileThatFailedIsNotReadAgainUntilItChanges) {
  const QString folder = wintest::homePath(QStringLiteral("Pictures/Failing"));
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString stripped = folder + QStringLiteral("/Stripped.cr2");
  ASSERT_TRUE(writeStrippedTiff(stripped, "Canon", "Canon EOS 5D Mark II"));
  ASSERT_TRUE(wintest::makePhotos(folder, {wintest::PhotoSpec(QStringLiteral("Beside.jpg"), QStringLiteral("orange"), {}, 320, 240)}));
  wintest::answerFirstBrowseQuestion(folder);
  ASSERT_TRUE(launch({folder}));
  wintest::closeWelcome();
  ASSERT_TRUE(wintest::waitUntil([&] { return wintest::gridShows(folder, 2); })) << wintest::gridNames().join(' ').toStdString();
  // The attempts to read the file, as the log counts them: a read of its previews names it
  // with the reader's code for "no image data", and so does a decode (as an event). Those
  // who asked for it and were told it failed log that apart, naming no reader.
  auto attempts = [&] {
    QFile log(KLUtils::logFilePath());
    if (!log.open(QIODevice::ReadOnly)) return -1;
    const QByteArray text = log.readAll();
    return static_cast<int>(text.count(QByteArrayLiteral("No preview of \"") + QFile::encodeName(stripped) +
                                       QByteArrayLiteral("\": code 1091")) +
                            text.count("Event (1091) on line"));
  };
  ASSERT_TRUE(wintest::showInPhotoView(QStringLiteral("Stripped.cr2")));
  ASSERT_TRUE(wintest::waitUntil([] { return !notice().isEmpty(); }, 20000));
  wintest::settle(2000);
  const int first = attempts();
  ASSERT_GT(first, 0) << "the log names no attempt: " << [] {
    QFile log(KLUtils::logFilePath());
    return log.open(QIODevice::ReadOnly) ? log.readAll().right(6000).toStdString() : std::string("no log");
  }();
  shot(QStringLiteral("first-visit"));
  for (int visit = 0; visit < 5; ++visit) {
    // Beside.jpg comes before it by name.
    ASSERT_TRUE(wintest::focusPictureView());
    wintest::key(Qt::Key_Left);
    ASSERT_TRUE(wintest::waitUntil([] { return notice().isEmpty(); }, 10000));
    wintest::settle(800);
    wintest::key(Qt::Key_Right);
    ASSERT_TRUE(wintest::waitUntil([] { return !notice().isEmpty(); }, 20000)) << "visit " << visit;
    wintest::settle(800);
  }
  shot(QStringLiteral("sixth-visit"));
  EXPECT_EQ(first, attempts()) << "the unchanged file was read again: " << [] {
    QFile log(KLUtils::logFilePath());
    return log.open(QIODevice::ReadOnly) ? log.readAll().right(5000).toStdString() : std::string("no log");
  }();

  // Written again: read again.
  QThread::msleep(1100);
  ASSERT_TRUE(writeStrippedTiff(stripped, "Canon", "Canon EOS 5D Mark II"));
  wintest::key(Qt::Key_Left);
  wintest::settle(1500);
  wintest::key(Qt::Key_Right);
  EXPECT_TRUE(wintest::waitUntil([&] { return attempts() > first; }, 20000));
  EXPECT_TRUE(quit());
}

}  // namespace
