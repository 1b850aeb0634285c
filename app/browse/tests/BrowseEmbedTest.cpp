// Browse embedding: the catalogue's metadata written into copies of photo files of every
// format in place (read back by exiv2 and python3-psd-tools), the confirmation and the
// permission check, a write that fails part way, a Photoshop file that is refused, and the
// milestone check from the metadata pane to the files.
#include "BrowsePhotosFixture.h"
#include "AppServicesForTests.h"

#include "BREmbedMetaData.h"
#include "BRMetaDataPane.h"
#include "DocTestSupport.h"
#include "LumexTestDng.h"

#include <FileSizeLimit.h>
#include <ZRCore/ZRErrors.h>
#include <ZRDocument/ZRImageFormat.h>
#include <ZRTestSupport.h>
#include <ZRWidgets/MavrelLineEdit.h>

#include <QProcess>
#include <QRandomGenerator>

#include <sys/stat.h>

namespace {

using Props = ZRExploreMetadataProperties;

const char kSidecar[] =
    "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
    "<rdf:Description rdf:about='' xmlns:xmp='http://ns.adobe.com/xap/1.0/' xmp:Label='Sidecar'/></rdf:RDF>"
    "</x:xmpmeta>";

// The entropy-coded data of a JPEG: from the start-of-scan marker after its segments on.
QByteArray scanData(const QByteArray& jpeg) {
  int at = 2;
  while (at + 4 <= jpeg.size() && static_cast<uint8_t>(jpeg[at]) == 0xFF) {
    const auto marker = static_cast<uint8_t>(jpeg[at + 1]);
    if (marker == 0xDA) return jpeg.mid(at);
    at += 2 + (static_cast<uint8_t>(jpeg[at + 2]) << 8 | static_cast<uint8_t>(jpeg[at + 3]));
  }
  return QByteArray();
}

// Where a Photoshop file's layer section starts: after the header, the colour-mode data and
// the image resources.
int layerSectionOf(const QByteArray& psd) {
  const auto get32 = [&](int at) {
    return static_cast<int>(static_cast<uint8_t>(psd[at]) << 24 | static_cast<uint8_t>(psd[at + 1]) << 16 |
                            static_cast<uint8_t>(psd[at + 2]) << 8 | static_cast<uint8_t>(psd[at + 3]));
  };
  const int resources = 26 + 4 + get32(26);
  return resources + 4 + get32(resources);
}

// What exiv2 itself reads as the file's XMP title.
QString exiv2Title(const QString& file) {
  QProcess exiv2;
  exiv2.start(QStringLiteral("exiv2"), {QStringLiteral("-q"), QStringLiteral("-K"), QStringLiteral("Xmp.dc.title"),
                                        QStringLiteral("-Pv"), file});
  if (!exiv2.waitForFinished(30000)) return QStringLiteral("<exiv2 did not finish>");
  return QString::fromUtf8(exiv2.readAllStandardOutput()).trimmed();
}

// A JPEG of noise: large, and every copy of it its own.
QByteArray noisyJpeg(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  QRandomGenerator random(7);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.setPixel(x, y, random.generate() | 0xFF000000u);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG", 95);
  return bytes;
}

// Answers every box with the button whose text is `press` (the first when none is) and
// records what was asked.
class PressAnswerer {
 public:
  explicit PressAnswerer(const QString& press) {
    ZRAlertAnswerer::setAnswerer([this, press](const ZRAlertRequest& request) {
      requests.push_back(request);
      const int index = request.buttons.indexOf(press);
      return index >= 0 ? index : 0;
    });
  }
  ~PressAnswerer() { ZRAlertAnswerer::setAnswerer({}); }
  std::vector<ZRAlertRequest> requests;
};

class browse_embed : public apptest::BrowsePhotos {
 protected:
  QString writeDocument(const char* name, ZRImageFormatType format, int layers) {
    std::vector<doctest::ColorLayer> list{{"Red", {1, 0, 0, 1}, 255, layers > 1 ? ZRRect{0, 0, 16, 24} : ZRRect{}}};
    if (layers > 1) list.push_back({"Blue", {0, 0, 1, 1}});
    __ZRDoc* doc = doctest::makeLayeredDoc(32, 24, 8, list);
    const QString file = pathOf(QString::fromLatin1(name));
    QDir().mkpath(folder());
    EXPECT_TRUE(doctest::writeDoc(doc, file, format));
    ZRDocRelease(doc);
    return file;
  }
  void writeSidecar(const QString& photo) {
    const QString sidecar = QFileInfo(photo).path() + QLatin1Char('/') + QFileInfo(photo).completeBaseName() + ".xmp";
    ASSERT_TRUE(apptest::writeBytes(sidecar, QByteArray(kSidecar)));
  }
  static QString sidecarOf(const QString& photo) {
    return QFileInfo(photo).path() + QLatin1Char('/') + QFileInfo(photo).completeBaseName() + ".xmp";
  }
  void title(const QStringList& names) {
    for (const QString& name : names) store(name, [&](Props& p) { p.setTitle("Harbour " + name, true); });
  }
  int32_t embed(const QStringList& names, int workers = 4) {
    BREmbedMetaData embedding(apptest::context(), keysOf(names));
    embedding.setParallelism(workers);
    if (!embedding.preflight(false)) return -1;
    const int32_t result = embedding.burn();
    mRefused = embedding.refusedFiles();
    return result;
  }
  QStringList mRefused;
};

TEST_F(browse_embed, EachFormatTakesTheCatalogueTitleInPlace) {
  QDir().mkpath(folder());
  ASSERT_TRUE(apptest::writeBytes(pathOf("beach.jpg"), apptest::jpegOf(qRgb(30, 120, 200), 64, 48)));
  writeDocument("scan.tif", kZRImageFormatTIFF, 1);
  writeDocument("layers.psd", kZRImageFormatPSD, 2);
  writeDocument("big.psb", kZRImageFormatPSB, 2);
  ASSERT_TRUE(lumextest::WriteCFADng(pathOf("raw.dng").toStdString()));
  writeDocument("logo.png", kZRImageFormatPNG, 1);
  ASSERT_TRUE(apptest::writeBytes(pathOf("camera.nef"), QByteArray("a camera's own raw bytes")));
  const QStringList names{"beach.jpg", "scan.tif", "layers.psd", "big.psb", "raw.dng", "logo.png", "camera.nef"};
  for (const QString& name : names) writeSidecar(pathOf(name));
  QMap<QString, QByteArray> before;
  for (const QString& name : names) before.insert(name, apptest::readBytes(pathOf(name)));
  open(names);
  title(names);
  EXPECT_EQ(0, embed(names));
  EXPECT_TRUE(mRefused.isEmpty());

  for (const char* embedded : {"beach.jpg", "scan.tif", "layers.psd", "big.psb", "raw.dng"}) {
    SCOPED_TRACE(embedded);
    const QString name = QString::fromLatin1(embedded);
    const QByteArray after = apptest::readBytes(pathOf(name));
    EXPECT_NE(before.value(name), after);
    EXPECT_FALSE(QFile::exists(sidecarOf(pathOf(name)))) << "the sidecar goes once the file holds the packet";
    if (name != QLatin1String("big.psb")) {
      EXPECT_EQ("lang=\"x-default\" Harbour " + name, exiv2Title(pathOf(name)));
    } else {
      EXPECT_TRUE(after.contains(("Harbour " + name).toUtf8()));
    }
    // Not a pixel decoded or encoded again: JPEG scan data, the Photoshop files' layer
    // and image data, the DNG's bytes (the merge only appends) are as they were.
    if (name.endsWith(QLatin1String(".jpg"))) {
      EXPECT_EQ(scanData(before.value(name)), scanData(after));
    }
    if (name.endsWith(QLatin1String(".psd")) || name.endsWith(QLatin1String(".psb"))) {
      const QByteArray old = before.value(name);
      EXPECT_EQ(old.mid(layerSectionOf(old)), after.mid(layerSectionOf(after)));
    }
    if (name.endsWith(QLatin1String(".dng"))) {
      EXPECT_EQ(before.value(name).mid(8), after.mid(8, before.value(name).size() - 8));
    }
  }
  // Files of other kinds keep their bytes and their sidecars.
  for (const char* kept : {"logo.png", "camera.nef"}) {
    SCOPED_TRACE(kept);
    EXPECT_EQ(before.value(kept), apptest::readBytes(pathOf(kept)));
    EXPECT_TRUE(QFile::exists(sidecarOf(pathOf(kept))));
  }
  // An independent reader sees both Photoshop files' layers as they were.
  const QString script = QStringLiteral(
      "import sys\nfrom psd_tools import PSDImage\n"
      "for f in sys.argv[1:]:\n  p = PSDImage.open(f)\n  names = [l.name for l in p]\n"
      "  assert names == ['Blue', 'Red'], (f, names)\n  assert (p.width, p.height) == (32, 24)\n");
  QProcess python;
  python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, pathOf("layers.psd"), pathOf("big.psb")});
  ASSERT_TRUE(python.waitForFinished(60000));
  EXPECT_EQ(0, python.exitCode()) << python.readAllStandardError().toStdString();
  // So does the document library, and no temporary file is left.
  EXPECT_EQ((QStringList{"beach.jpg", "big.psb", "camera.nef", "camera.xmp", "layers.psd", "logo.png", "logo.xmp",
                         "raw.dng", "scan.tif"}),
            QDir(folder()).entryList(QDir::Files | QDir::Hidden, QDir::Name));
}

TEST_F(browse_embed, TheQuestionCountsThePhotosAndCancelOrAReadOnlyFileWritesNothing) {
  open({"a.jpg", "b.jpg", "c.jpg"});
  title({"a.jpg", "b.jpg", "c.jpg"});
  QMap<QString, QByteArray> before;
  for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) before.insert(name, apptest::readBytes(pathOf(name)));
  const auto unchanged = [&] {
    for (auto it = before.cbegin(); it != before.cend(); ++it)
      if (apptest::readBytes(pathOf(it.key())) != it.value()) return false;
    return true;
  };
  {
    PressAnswerer cancel(QStringLiteral("Cancel"));
    EXPECT_FALSE(BREmbedMetaData::confirm(nullptr, 1));
    EXPECT_FALSE(BREmbedMetaData::confirm(nullptr, 3));
    select({"a.jpg", "b.jpg", "c.jpg"});
    mController->onEmbedMetadata();
    ASSERT_EQ(3u, cancel.requests.size());
    EXPECT_EQ(QStringLiteral("Embed Metadata in 1 Photo?"), cancel.requests[0].text);
    EXPECT_EQ(QStringLiteral("Embed Metadata in 3 Photos?"), cancel.requests[1].text);
    EXPECT_EQ(cancel.requests[1].text, cancel.requests[2].text);
  }
  EXPECT_TRUE(unchanged());
  // One read-only file: the warning, and no photo is written.
  ASSERT_EQ(0, ::chmod(QFile::encodeName(pathOf("b.jpg")).constData(), 0444));
  {
    PressAnswerer ok(QStringLiteral("OK"));
    mController->onEmbedMetadata();
    ASSERT_EQ(1u, ok.requests.size());
    EXPECT_EQ(QStringLiteral("Permission Denied"), ok.requests[0].title);
    EXPECT_TRUE(ok.requests[0].text.contains(QStringLiteral("file can't be modified")));
  }
  EXPECT_TRUE(unchanged());
}

TEST_F(browse_embed, AWriteThatFailsStopsTheRunLeavingThatFileAndItsSidecar) {
  QDir().mkpath(folder());
  ASSERT_TRUE(apptest::writeBytes(pathOf("b.jpg"), noisyJpeg(300, 200)));
  open({"a.jpg", "b.jpg", "c.jpg"});
  const qint64 small = QFileInfo(pathOf("a.jpg")).size();
  const qint64 large = QFileInfo(pathOf("b.jpg")).size();
  ASSERT_LT(small * 8, large);
  for (int workers : {1, 4}) {
    SCOPED_TRACE(workers);
    QMap<QString, QByteArray> before;
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) {
      writeSidecar(pathOf(name));
      before.insert(name, apptest::readBytes(pathOf(name)));
    }
    title({"a.jpg", "b.jpg", "c.jpg"});
    PressAnswerer close(QStringLiteral("Close"));
    int32_t result = 0;
    {
      // The disk "fills" at four times the small photos' size: b.jpg cannot be written.
      zrtest::ScopedFileSizeLimit full(static_cast<uint64_t>(small * 4));
      ASSERT_TRUE(full.Active());
      result = embed({"a.jpg", "b.jpg", "c.jpg"}, workers);
    }
    EXPECT_EQ(EFBIG, result);
    EXPECT_NE(before.value("a.jpg"), apptest::readBytes(pathOf("a.jpg")));
    EXPECT_FALSE(QFile::exists(sidecarOf(pathOf("a.jpg"))));
    for (const char* name : {"b.jpg", "c.jpg"}) {
      EXPECT_EQ(before.value(name), apptest::readBytes(pathOf(name))) << name;
      EXPECT_TRUE(QFile::exists(sidecarOf(pathOf(name)))) << name;
    }
    EXPECT_EQ((QStringList{"a.jpg", "b.jpg", "b.xmp", "c.jpg", "c.xmp"}),
              QDir(folder()).entryList(QDir::Files | QDir::Hidden, QDir::Name));
    ASSERT_EQ(1u, close.requests.size());
    EXPECT_EQ(QStringLiteral("Embed Metadata"), close.requests[0].title);
    // Back to a photo without the packet for the next round.
    ASSERT_TRUE(apptest::writeBytes(pathOf("a.jpg"), before.value("a.jpg")));
  }
}

// More photos than are prepared at once, each with its own title: the photos before the one
// that cannot be written hold their own titles, that one and every later one keep their
// bytes, no temporary file is left, and the report names the failing photo. Each round has
// photos of its own (a photo written back by the test would be read into the catalogue
// again by the folder's watcher).
TEST_F(browse_embed, WithManyPhotosInFlightTheFailingOneIsNamedAndTheOrderIsKept) {
  const std::vector<int> rounds{1, 4};
  const int failing = 45;
  QDir().mkpath(folder());
  QStringList all;
  for (int workers : rounds) {
    for (int i = 0; i < 70; ++i) all << QStringLiteral("w%1_p%2.jpg").arg(workers).arg(i, 2, 10, QLatin1Char('0'));
    ASSERT_TRUE(apptest::writeBytes(pathOf(all[all.size() - 70 + failing]), noisyJpeg(300, 200)));
  }
  open(all);
  const qint64 small = QFileInfo(pathOf(all[0])).size();
  ASSERT_LT(small * 8, QFileInfo(pathOf(all[failing])).size());
  title(all);
  QMap<QString, QByteArray> before;
  for (const QString& name : all) before.insert(name, apptest::readBytes(pathOf(name)));
  for (size_t round = 0; round < rounds.size(); ++round) {
    const int workers = rounds[round];
    SCOPED_TRACE(workers);
    const QStringList names = all.mid(static_cast<int>(round) * 70, 70);
    PressAnswerer close(QStringLiteral("Close"));
    zrtest::LogCapture log;
    BREmbedMetaData embedding(apptest::context(), keysOf(names));
    embedding.setParallelism(workers);
    ASSERT_TRUE(embedding.preflight(false));
    int32_t result = 0;
    {
      zrtest::ScopedFileSizeLimit full(static_cast<uint64_t>(small * 4));
      ASSERT_TRUE(full.Active());
      result = embedding.burn();
    }
    EXPECT_EQ(EFBIG, result);
    EXPECT_EQ(pathOf(names[failing]), embedding.failedFile());
    for (int i = 0; i < names.size(); ++i) {
      SCOPED_TRACE(names[i].toStdString());
      const QByteArray after = apptest::readBytes(pathOf(names[i]));
      if (i < failing) {
        EXPECT_TRUE(after.contains(("Harbour " + names[i]).toUtf8()));
        EXPECT_EQ(scanData(before.value(names[i])), scanData(after));
      } else {
        EXPECT_EQ(before.value(names[i]), after);
      }
    }
    QStringList sorted = all;
    sorted.sort();
    EXPECT_EQ(sorted, QDir(folder()).entryList(QDir::Files | QDir::Hidden, QDir::Name));
    ASSERT_EQ(1u, close.requests.size());
    EXPECT_EQ(QStringLiteral("Embed Metadata"), close.requests[0].title);
    EXPECT_EQ(1, log.count("Embed Metadata (" + names[failing].toStdString() + ")")) << log.all();
  }
}

TEST_F(browse_embed, APhotoshopFileWithElementsTheWriterCannotKeepIsRefusedAndReported) {
  const QString odd = writeDocument("odd.psd", kZRImageFormatPSD, 2);
  QByteArray bytes = apptest::readBytes(odd);
  const int at = bytes.indexOf("8BIMnorm");
  ASSERT_GE(at, 0);
  bytes.replace(at + 4, 4, "zzzz");  // a blend mode the writer does not know
  ASSERT_TRUE(apptest::writeBytes(odd, bytes));
  writeSidecar(odd);
  open({"odd.psd", "z.jpg"});
  title({"odd.psd", "z.jpg"});
  PressAnswerer ok(QStringLiteral("OK"));
  EXPECT_EQ(0, embed({"odd.psd", "z.jpg"}));
  EXPECT_EQ(QStringList{odd}, mRefused);
  EXPECT_EQ(bytes, apptest::readBytes(odd));
  EXPECT_TRUE(QFile::exists(sidecarOf(odd)));
  EXPECT_EQ("lang=\"x-default\" Harbour z.jpg", exiv2Title(pathOf("z.jpg")));
  ASSERT_EQ(1u, ok.requests.size());
  EXPECT_TRUE(ok.requests[0].text.contains(QStringLiteral("1 Photoshop files")));
}

// The milestone: titles set in the metadata pane, "<Mixed>" where two differ, and "Embed"
// writing them into the files, which exiv2 reads, with the JPEGs' scan data unchanged.
TEST_F(browse_embed, TitlesFromThePaneReachTheFiles) {
  open({"a.jpg", "b.jpg", "c.jpg"});
  KLSettings::sharedInstance()->setBrowseShowEditMultipleMetaDataWarning(false);
  QMap<QString, QByteArray> scans;
  for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) scans.insert(name, scanData(apptest::readBytes(pathOf(name))));
  MavrelLineEdit* titleLine = mController->metaDataPane()->ui().mTitleEdit;
  const auto type = [&](const QString& text) {
    titleLine->setText(text);
    emit titleLine->editingFinished();
  };
  select({"a.jpg", "b.jpg", "c.jpg"});
  type(QStringLiteral("Harbour"));
  select({"b.jpg"});
  type(QStringLiteral("Pier"));
  select({"a.jpg", "b.jpg"});
  EXPECT_TRUE(titleLine->text().isEmpty());
  EXPECT_EQ(QStringLiteral("<Mixed>"), titleLine->placeholderText());
  select({"a.jpg", "c.jpg"});
  EXPECT_EQ(QStringLiteral("Harbour"), titleLine->text());

  select({"a.jpg", "b.jpg", "c.jpg"});
  {
    PressAnswerer ok(QStringLiteral("OK"));
    mController->onEmbedMetadata();
    ASSERT_EQ(1u, ok.requests.size());  // the question, and no error
  }
  const QMap<QString, QString> titles{{"a.jpg", "Harbour"}, {"b.jpg", "Pier"}, {"c.jpg", "Harbour"}};
  for (auto it = titles.cbegin(); it != titles.cend(); ++it) {
    SCOPED_TRACE(it.key().toStdString());
    EXPECT_EQ("lang=\"x-default\" " + it.value(), exiv2Title(pathOf(it.key())));
    EXPECT_EQ(scans.value(it.key()), scanData(apptest::readBytes(pathOf(it.key()))));
  }
}

}  // namespace
