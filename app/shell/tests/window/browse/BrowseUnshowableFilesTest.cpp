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

#include <vector>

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

  // The raw engine tests' DNG in other layouts, whole and cut, written with tifffile and a
  // small lossless-JPEG encoder of the script's own (LibRaw reads its whole files as the
  // DNG they come from): "Whole" and "Cut" + "Tiles" (16 x 16 tiles, cut in a tile),
  // "Lossless" (one lossless-JPEG strip, cut in its stream) and "LosslessTiles"; and the
  // DNG as libtiff writes it, its directory after its pixels, cut before the directory
  // ("CutBeforeDirectory") and inside it ("CutInDirectory"); a strip's stream cut just
  // before its end marker ("CutBeforeEndMarker") and tiles cut just after one tile's end
  // marker ("CutAfterEndMarker").
  static bool writeDngForms(const QString& folder) {
    const QString whole = folder + QStringLiteral("/source.dng.whole");
    if (!lumextest::WriteCFADng(whole.toStdString())) return false;
    const std::string script = std::string(R"(
import sys, struct, numpy, tifffile
# Segments handed over encoded need no encoder, but the writer asks for one.
tifffile.tifffile.imagecodecs.jpeg_encode = lambda *a, **k: None

def lj92(image):
    h, w = image.shape
    out = bytearray()
    acc, n = 0, 0
    def put(value, bits):
        nonlocal acc, n
        acc = (acc << bits) | (value & ((1 << bits) - 1))
        n += bits
        while n >= 8:
            n -= 8
            b = (acc >> n) & 0xFF
            out.append(b)
            if b == 0xFF:
                out.append(0)
        acc &= (1 << n) - 1
    # Predictor 1; every difference category 0 .. 16 has a five-bit code, its number.
    for y in range(h):
        for x in range(w):
            pred = (32768 if y == 0 else int(image[y - 1, 0])) if x == 0 else int(image[y, x - 1])
            diff = (int(image[y, x]) - pred) & 0xFFFF
            if diff >= 32768:
                diff -= 65536
            ssss = abs(diff).bit_length()
            put(ssss, 5)
            if 0 < ssss < 16:
                put(diff if diff > 0 else diff - 1, ssss)
    if n:
        put((1 << (8 - n)) - 1, 8 - n)
    bits = [0] * 16
    bits[4] = 17
    seg = lambda m, body: struct.pack('>BBH', 0xFF, m, len(body) + 2) + body
    return (b'\xff\xd8' + seg(0xC4, bytes([0]) + bytes(bits) + bytes(range(17))) +
            seg(0xC3, struct.pack('>BHHB', 16, h, w, 1) + bytes([1, 0x11, 0])) +
            seg(0xDA, bytes([1, 1, 0, 1, 0, 0])) + bytes(out) + b'\xff\xd9')

source, folder = sys.argv[1], sys.argv[2]
with tifffile.TiffFile(source) as t:
    page = t.pages[0]
    raw = page.asarray()
    tags = [(tag.code, tag.dtype, tag.count, tag.value, True) for tag in page.tags.values()
            if tag.code not in (254, 256, 257, 258, 259, 262, 273, 277, 278, 279, 284, 322, 323, 324, 325)]
tiles = lambda: [numpy.ascontiguousarray(raw[y:y + 16, x:x + 16]) for y in range(0, 48, 16) for x in range(0, 64, 16)]
tifffile.imwrite(folder + '/WholeTiles.dng', raw, photometric=32803, tile=(16, 16), extratags=tags)
with tifffile.TiffWriter(folder + '/WholeLossless.dng') as w:
    w.write(iter([lj92(raw)]), shape=raw.shape, dtype=raw.dtype, photometric=32803, compression=7,
            rowsperstrip=48, extratags=tags)
with tifffile.TiffWriter(folder + '/WholeLosslessTiles.dng') as w:
    w.write(iter([lj92(tile) for tile in tiles()]), shape=raw.shape, dtype=raw.dtype, photometric=32803,
            compression=7, tile=(16, 16), extratags=tags)

def cut(name, into, length):
    open(folder + '/' + into, 'wb').write(open(folder + '/' + name, 'rb').read()[:length])

def middle_of_segment(name, index):
    with tifffile.TiffFile(folder + '/' + name) as t:
        page = t.pages[0]
        assert page.offset < page.dataoffsets[0], 'the directory comes first'
        return page.dataoffsets[index] + page.databytecounts[index] // 2

cut('WholeTiles.dng', 'CutTiles.dng', middle_of_segment('WholeTiles.dng', 5))
cut('WholeLossless.dng', 'CutLossless.dng', middle_of_segment('WholeLossless.dng', 0))
cut('WholeLosslessTiles.dng', 'CutLosslessTiles.dng', middle_of_segment('WholeLosslessTiles.dng', 7))

def end_of_segment(name, index):
    with tifffile.TiffFile(folder + '/' + name) as t:
        page = t.pages[0]
        end = page.dataoffsets[index] + page.databytecounts[index]
        assert open(folder + '/' + name, 'rb').read()[end - 2:end] == b'\xff\xd9', 'a segment ends in its end marker'
        return end

# One strip whose stream lacks only its end marker; tiles cut right after one tile's end
# marker, the later tiles missing.
cut('WholeLossless.dng', 'CutBeforeEndMarker.dng', end_of_segment('WholeLossless.dng', 0) - 2)
cut('WholeLosslessTiles.dng', 'CutAfterEndMarker.dng', end_of_segment('WholeLosslessTiles.dng', 7))
with tifffile.TiffFile(source) as t:
    directory = t.pages[0].offset
    assert directory > t.pages[0].dataoffsets[0], 'the directory comes last'
open(folder + '/CutBeforeDirectory.dng', 'wb').write(open(source, 'rb').read()[:directory - 100])
open(folder + '/CutInDirectory.dng', 'wb').write(open(source, 'rb').read()[:directory + 60])
)");
    const bool ok = zrtest::RunProgram({"/usr/bin/python3", "-c", script, whole.toStdString(), folder.toStdString()}) == 0;
    QFile::remove(whole);
    return ok;
  }

  struct Form {
    const char* name;
    bool whole;  // the file as written, not cut
  };
  // Opens each form in the Photo view from the folder of them all (the files of
  // writeDngForms and the cut strip): a cut one shows the unavailable picture with the
  // line that it is damaged, a whole one the photo (a red left half, a green right half).
  void showEachForm(const std::vector<Form>& cases) {
    const QString folder = wintest::homePath(QStringLiteral("Pictures/CutDngs"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(writeDngForms(folder));
    ASSERT_TRUE(writeCutDng(folder + QStringLiteral("/CutStrip.dng")));
    wintest::answerFirstBrowseQuestion(folder);
    ASSERT_TRUE(launch({folder}));
    wintest::closeWelcome();
    ASSERT_TRUE(wintest::waitUntil([&] { return wintest::gridShows(folder, 11); })) << wintest::gridNames().join(' ').toStdString();
    for (const Form& c : cases) {
      const QString name = QString::fromLatin1(c.name);
      SCOPED_TRACE(c.name);
      if (wintest::browse()->isDetailView()) wintest::click(wintest::button(QStringLiteral("Thumbnails")));
      ASSERT_TRUE(wintest::showInPhotoView(name));
      ZRCoreView* view = wintest::shownCoreView();
      ASSERT_NE(nullptr, view);
      // The picture drawn: its left and right quarters, and how much of it is black.
      struct Seen {
        QRect drawn;
        QRgb left = 0, right = 0;
        int black = 0;
      };
      auto look = [&] {
        Seen seen;
        const QImage shown = wintest::screenOf(view);
        seen.drawn = wintest::drawnPicture(shown, view->backgroundColor().rgb());
        if (seen.drawn.width() < 8 || seen.drawn.height() < 8) return seen;
        const QPoint middle = seen.drawn.center();
        seen.left = shown.pixel(seen.drawn.left() + seen.drawn.width() / 4, middle.y());
        seen.right = shown.pixel(seen.drawn.right() - seen.drawn.width() / 4, middle.y());
        for (int y = seen.drawn.top(); y <= seen.drawn.bottom(); ++y)
          for (int x = seen.drawn.left(); x <= seen.drawn.right(); ++x)
            if (qGray(shown.pixel(x, y)) < 16) ++seen.black;
        return seen;
      };
      auto redAndGreen = [](const Seen& seen) {
        return qRed(seen.left) > qGreen(seen.left) + 40 && qGreen(seen.right) > qRed(seen.right) + 20;
      };
      Seen seen;
      if (c.whole) {
        const bool drawn = wintest::waitUntil([&] { return redAndGreen(seen = look()); }, 20000);
        wintest::settle(1000);
        shot(name);
        EXPECT_TRUE(drawn) << "left " << std::hex << seen.left << " right " << seen.right;
        EXPECT_EQ(QString(), notice());
        continue;
      }
      const bool said = wintest::waitUntil([&] { return notice().contains(QStringLiteral("damaged or incomplete")); }, 20000);
      wintest::settle(1000);
      seen = look();
      shot(name);
      EXPECT_TRUE(said) << "the Photo view says \"" << notice().toStdString() << "\"";
      EXPECT_FALSE(seen.drawn.isEmpty()) << "nothing is drawn";
      EXPECT_FALSE(redAndGreen(seen)) << "the cut file is drawn as the photo";
      EXPECT_LT(seen.black, seen.drawn.width() * seen.drawn.height() / 2)
          << "a black field of " << seen.drawn.width() << " x " << seen.drawn.height();
    }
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
    EXPECT_TRUE(said) << "the Photo view says \"" << notice().toStdString() << "\"";
    // The view draws a picture (the unavailable one or the file's own), not nothing. The line
    // shows at once; the picture comes from the view's render thread a moment after it, on a
    // busy machine after the line: it is looked at once drawn, as a user sees it.
    ZRCoreView* view = wintest::shownCoreView();
    ASSERT_NE(nullptr, view);
    QImage shown;
    QRect drawn;
    wintest::waitUntil([&] {
      shown = wintest::screenOf(view);
      drawn = wintest::drawnPicture(shown, view->backgroundColor().rgb());
      return !drawn.isEmpty();
    }, 20000);
    shot(name);
    EXPECT_FALSE(drawn.isEmpty()) << "nothing is drawn under the line";
    // Not the cut file's missing pixels drawn as if they were the photo: no black field.
    int black = 0;
    for (int y = drawn.top(); y <= drawn.bottom(); ++y)
      for (int x = drawn.left(); x <= drawn.right(); ++x)
        if (qGray(shown.pixel(x, y)) < 16) ++black;
    EXPECT_LT(black, drawn.width() * drawn.height() / 2) << "a black field of " << drawn.width() << " x " << drawn.height();
  }
  EXPECT_TRUE(quit());
}

// A DNG cut in each place its layout allows: in its strip (the one after its directory), in
// a tile, in a lossless-JPEG stream (one strip, and tiles), just before a stream's end marker
// and just after one (the later tiles missing), before and inside a directory written after
// the pixels. Each shows the unavailable picture with the line that it is damaged; the
// lossless layouts whole show the photo (a red left half, a green right half) and say
// nothing.
TEST_F(BrowseUnshowableFiles, EveryFormOfACutDngSaysItIsDamagedAndIsNeverDrawnAsThePhoto) {
  showEachForm({{"CutStrip.dng", false},         {"CutTiles.dng", false},           {"CutLossless.dng", false},
                {"CutLosslessTiles.dng", false}, {"CutBeforeDirectory.dng", false}, {"CutInDirectory.dng", false},
                {"CutBeforeEndMarker.dng", false}, {"CutAfterEndMarker.dng", false},
                {"WholeLossless.dng", true},     {"WholeLosslessTiles.dng", true}});
  EXPECT_TRUE(quit());
}

// The Compare view beside a photo it draws: each photo it cannot draw shows a picture (its
// own or the unavailable one) with a line in its own cell saying why; the drawn photo has
// none.
TEST_F(BrowseUnshowableFiles, CompareSaysInEachCellWhyItCannotDrawThePhoto) {
  const QString folder = wintest::homePath(QStringLiteral("Pictures/Compared"));
  ASSERT_TRUE(QDir().mkpath(folder));
  auto at = [&](const char* name) { return folder + QLatin1Char('/') + QString::fromLatin1(name); };
  ASSERT_TRUE(writeStrippedTiff(at("Stripped.cr2"), "Canon", "Canon EOS 5D Mark II"));
  ASSERT_EQ(0, zrtest::RunProgram({"/usr/bin/convert", "-size", "40x30", "gradient:red-blue", "-type", "Palette",
                                   at("Palette.tif").toStdString()}));
  ASSERT_TRUE(writeCutDng(at("Cut.dng")));
  ASSERT_TRUE(wintest::makePhotos(folder, {wintest::PhotoSpec(QStringLiteral("Green.jpg"), QStringLiteral("rgb(40,170,60)"), {}, 320, 240)}));
  wintest::answerFirstBrowseQuestion(folder);
  ASSERT_TRUE(launch({folder}));
  wintest::closeWelcome();
  ASSERT_TRUE(wintest::waitUntil([&] { return wintest::gridShows(folder, 4); })) << wintest::gridNames().join(' ').toStdString();
  ASSERT_TRUE(wintest::selectCells({QStringLiteral("Cut.dng"), QStringLiteral("Green.jpg"), QStringLiteral("Palette.tif"),
                                    QStringLiteral("Stripped.cr2")}));
  wintest::click(wintest::button(QStringLiteral("Compare")));
  ASSERT_TRUE(wintest::waitUntil([] { return wintest::browse()->isCompareView(); }, 10000));

  // The lines the view shows, by where they stand.
  auto lines = [] {
    QList<QLabel*> out;
    wintest::find<QLabel>([&](QLabel* l) {
      if (l->objectName() == QLatin1String("CompareViewNotice") && l->isVisible()) out.append(l);
      return false;
    });
    return out;
  };
  const QStringList expected{QStringLiteral("This file holds no image data."), QStringLiteral("This kind of file is not supported."),
                             QStringLiteral("This photo is damaged or incomplete.")};
  auto texts = [&] {
    QStringList out;
    for (QLabel* label : lines()) out.append(label->text());
    out.sort();
    return out;
  };
  const bool said = wintest::waitUntil([&] { return texts() == expected; }, 30000);
  wintest::settle(1500);
  shot(QStringLiteral("compare"));
  EXPECT_TRUE(said) << "the Compare view says: " << texts().join(QStringLiteral(" | ")).toStdString();
  // One line in each cell: no two overlap, and none lies over the green photo.
  ZRCoreView* view = wintest::shownPictureView();
  ASSERT_NE(nullptr, view);
  const QList<QLabel*> shown = lines();
  for (int i = 0; i < shown.size(); ++i)
    for (int j = i + 1; j < shown.size(); ++j) EXPECT_FALSE(shown[i]->geometry().intersects(shown[j]->geometry()));
  const QImage screen = wintest::screenOf(view);
  QRect green;
  for (int y = 0; y < screen.height(); ++y)
    for (int x = 0; x < screen.width(); ++x) {
      const QRgb p = screen.pixel(x, y);
      if (std::abs(qRed(p) - 40) < 20 && std::abs(qGreen(p) - 170) < 20 && std::abs(qBlue(p) - 60) < 20) green |= QRect(x, y, 1, 1);
    }
  EXPECT_GT(green.width() * green.height(), 2000) << "the drawn photo is not drawn";
  for (QLabel* label : shown)
    EXPECT_FALSE(QRect(label->mapTo(view, QPoint(0, 0)), label->size()).intersects(green))
        << label->text().toStdString() << " covers the drawn photo";

  // Back to the grid: the lines go with the Compare view.
  wintest::click(wintest::button(QStringLiteral("Thumbnails")));
  EXPECT_TRUE(wintest::waitUntil([&] { return lines().isEmpty(); }, 10000));
  shot(QStringLiteral("grid"));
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
