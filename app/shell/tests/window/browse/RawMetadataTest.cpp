// Camera raw files that the embedded-preview walk does not serve (old and rare formats that
// LibRaw opens): the Info tab shows what LibRaw reads of them, camera, exposure and capture
// time; and File > Export writes the camera's data into the export. The files are DNGs made
// here with libtiff and tagged by exiftool, under the raw extensions of those formats: LibRaw
// goes by a file's contents, the program by its name.
#include "BrowseWindowSupport.h"
#include "ExportRoadSupport.h"
#include "LumexTestDng.h"
#include "OutsideFilesSupport.h"

#include <ZRQtBase/ZRQtDateUtils.h>
#include <ZRWidgets/MavrelInfoNavigator.h>
#include <ZRWidgets/MavrelLabel.h>

#include <KLUtils.h>

#include <algorithm>
#include <ctime>
#include <utility>

namespace {

using wintest::WindowTest;

class RawMetadata : public WindowTest {
 protected:
  // The old raw (a DNG of the camera "Kodak DC50" under the name old.kdc) in `folder`, with
  // its exposure and time, and the raw engine's camera files for its camera.
  static void makeOldRaw(const QString& folder, const QStringList& names) {
    ASSERT_TRUE(QDir().mkpath(folder));
    lumextest::DngCamera camera;
    camera.make = "Kodak";
    camera.model = "DC50";
    const QString made = folder + QStringLiteral("/made.dng.tmp");
    ASSERT_TRUE(lumextest::WriteCFADng(made.toStdString(), camera));
    QStringList copies{made};
    for (const QString& name : names) copies << folder + QLatin1Char('/') + name;
    ASSERT_EQ(QString(), wintest::runPython(QStringLiteral(
        "import shutil, subprocess, sys\n"
        "subprocess.run(['exiftool', '-q', '-m', '-overwrite_original', '-EXIF:ExposureTime=1/230', '-EXIF:FNumber=6.2',\n"
        "                '-EXIF:FocalLength=37', '-EXIF:ISO=125', '-EXIF:DateTimeOriginal=2005:06:07 08:09:10', sys.argv[1]],"
        " check=True)\n"
        "for name in sys.argv[2:]: shutil.copy(sys.argv[1], name)\n"), copies));
    ASSERT_TRUE(QFile::remove(made));
    const QSet<QString> reading = wintest::exiftoolReading(folder + QLatin1Char('/') + names.first());
    ASSERT_TRUE(reading.contains(QStringLiteral("[ExifIFD] ExposureTime : 1/230"))) << wintest::linesNotIn(reading, {});
    const QString data = ZRQtPathUtils::getUserAppDataPathForProduct(kZRProductKestinPhotoTessary).text();
    ASSERT_TRUE(QDir().mkpath(data) && lumextest::WriteCameraFiles(data.toStdString(), "Kodak DC50", ""));
  }
  static QString infoField(MavrelInfoNavigator::Field which) {
    auto* info = wintest::find<MavrelInfoNavigator>([](MavrelInfoNavigator* n) { return n->isVisible(); });
    return info != nullptr && info->valueLabel(which) != nullptr ? info->valueLabel(which)->text() : QStringLiteral("?");
  }
  static QString facts() {
    QStringList texts;
    for (MavrelInfoNavigator::Field field : {MavrelInfoNavigator::kFileName, MavrelInfoNavigator::kCamera, MavrelInfoNavigator::kISO,
                                             MavrelInfoNavigator::kShutterSpeed, MavrelInfoNavigator::kAperture,
                                             MavrelInfoNavigator::kLens, MavrelInfoNavigator::kCaptureDateTime})
      texts << infoField(field);
    return texts.join(QStringLiteral(" | "));
  }
};

TEST_F(RawMetadata, TheInfoTabShowsWhatLibRawReadsOfRawsThePreviewWalkDoesNotServe) {
  // A machine set to a zone of its own: the capture time still shows as the file states it.
  qputenv("TZ", "EST5EDT,M3.2.0,M11.1.0");
  tzset();
  const QString folder = wintest::homePath(QStringLiteral("Pictures/Old"));
  makeOldRaw(folder, {QStringLiteral("old.kdc"), QStringLiteral("scene.x3f"), QStringLiteral("back.iiq")});
  if (HasFatalFailure()) return;
  wintest::answerFirstBrowseQuestion(folder);
  ASSERT_TRUE(launch({folder}));
  wintest::closeWelcome();
  ASSERT_TRUE(wintest::waitUntil([&] { return wintest::gridShows(folder, 3); })) << wintest::gridNames().join(' ').toStdString();
  const QString captured = ZRQtDateUtils::toLocaleDateTimeString(QDateTime(QDate(2005, 6, 7), QTime(8, 9, 10), Qt::UTC), false);
  for (const QString& name : {QStringLiteral("back.iiq"), QStringLiteral("old.kdc"), QStringLiteral("scene.x3f")}) {
    SCOPED_TRACE(name.toStdString());
    ASSERT_TRUE(wintest::selectInGrid({name}));
    const QString expected = name + QStringLiteral(" | Kodak DC50 | 125 | 1/230 s | f/6.2 | 37 mm | ") + captured;
    EXPECT_TRUE(wintest::waitUntil([&] { return facts() == expected; }, 15000)) << facts().toStdString() << "\nnot\n" << expected.toStdString();
    shot(QStringLiteral("info-") + name.section(QLatin1Char('.'), 1));
  }
}

// File > Export of the old raw: the JPEG carries the camera, the exposure and the capture
// time, as exiftool reads them.
TEST_F(RawMetadata, AnExportOfAnOldRawCarriesItsCamerasData) {
  const QString folder = wintest::homePath(QStringLiteral("Pictures/Old"));
  makeOldRaw(folder, {QStringLiteral("old.kdc")});
  if (HasFatalFailure()) return;
  const QString out = wintest::homePath(QStringLiteral("Pictures/Out"));
  ASSERT_TRUE(QDir().mkpath(out));
  wintest::answerFirstBrowseQuestion(folder);
  ASSERT_TRUE(launch({folder}));
  wintest::closeWelcome();
  ASSERT_TRUE(wintest::waitUntil([&] { return wintest::gridShows(folder, 1); })) << wintest::gridNames().join(' ').toStdString();
  ASSERT_TRUE(wintest::selectInGrid({QStringLiteral("old.kdc")}));
  EXPECT_TRUE(wintest::waitUntil([] { return infoField(MavrelInfoNavigator::kCamera) == QStringLiteral("Kodak DC50"); }, 15000));
  exportroad::ExportChoice choice;
  choice.folder = out;
  choice.text = QStringLiteral("Old_");
  bool filled = false;
  wintest::whenModal([this, choice, &filled](QWidget* modal) {
    if (!exportroad::isExportDialog(modal)) return false;
    exportroad::fillExportDialog(modal, choice, [&](const QString& step) { shot(QStringLiteral("export-") + step); });
    filled = !::testing::Test::HasFailure();
    if (!filled && modal->isVisible()) QTest::keyClick(modal, Qt::Key_Escape);
    return true;
  });
  ASSERT_TRUE(wintest::menu({QStringLiteral("File"), QStringLiteral("Export")}));
  ASSERT_TRUE(filled);
  const QString written = out + QStringLiteral("/Old_001.jpg");
  ASSERT_TRUE(wintest::waitUntil([&] { return QFileInfo(written).size() > 0 && exportroad::filesIn(out).size() == 1; }, 120000))
      << exportroad::filesIn(out).join(' ').toStdString() << "\n" << exportroad::tailOf(KLUtils::logFilePath());
  wintest::settle(1000);
  shot(QStringLiteral("exported"));
  const QSet<QString> reading = wintest::exiftoolReading(written);
  for (const QString& line : {QStringLiteral("[IFD0] Make : Kodak"), QStringLiteral("[IFD0] Model : DC50"),
                              QStringLiteral("[ExifIFD] ExposureTime : 1/230"), QStringLiteral("[ExifIFD] FNumber : 6.2"),
                              QStringLiteral("[ExifIFD] FocalLength : 37.0 mm"), QStringLiteral("[ExifIFD] ISO : 125"),
                              QStringLiteral("[ExifIFD] DateTimeOriginal : 2005:06:07 08:09:10")})
    EXPECT_TRUE(reading.contains(line)) << line.toStdString() << " not in\n" << wintest::linesNotIn(reading, {});
  EXPECT_FALSE(exportroad::readBack(written).isNull());
}

// The Info tab of photos whose cameras kept the ISO speed only in their maker notes (as
// exiv2 writes them for a Nikon D70 and a Casio), of a raw whose sensor has masked borders
// round the picture (the size is the picture's, 56x44, not the sensor's 64x48), each a file
// of a few kilobytes, whose size reads in kilobytes rather than "0.0 mb".
TEST_F(RawMetadata, TheInfoTabShowsMakerNoteIsoSpeedsThePicturesSizeAndSmallFilesInKilobytes) {
  const QString folder = wintest::homePath(QStringLiteral("Pictures/Cameras"));
  ASSERT_TRUE(wintest::makePhotos(folder, {
      {QStringLiteral("d70.jpg"), QStringLiteral("red"),
       {QStringLiteral("set Exif.Image.Make NIKON CORPORATION"), QStringLiteral("set Exif.Image.Model NIKON D70"),
        QStringLiteral("set Exif.Nikon3.ISOSpeed Short 0 200")}},
      {QStringLiteral("casio.jpg"), QStringLiteral("green"),
       {QStringLiteral("set Exif.Image.Make CASIO COMPUTER CO.,LTD."), QStringLiteral("set Exif.Image.Model EX-Z750"),
        QStringLiteral("set Exif.Casio2.ISO Short 400")}},
  }));
  lumextest::DngCamera camera;
  camera.activeArea[0] = 2;
  camera.activeArea[1] = 4;
  camera.activeArea[2] = 46;
  camera.activeArea[3] = 60;
  ASSERT_TRUE(lumextest::WriteCFADng((folder + QStringLiteral("/masked.nef")).toStdString(), camera));
  // exiftool reads the speeds where the cameras put them, and none in the EXIF directory.
  for (const auto& [name, line] : {std::pair<QString, QString>{QStringLiteral("d70.jpg"), QStringLiteral("[Nikon] ISO : 200")},
                                   {QStringLiteral("casio.jpg"), QStringLiteral("[Casio] ISO : 400")}}) {
    const QSet<QString> reading = wintest::exiftoolReading(folder + QLatin1Char('/') + name);
    ASSERT_TRUE(reading.contains(line)) << wintest::linesNotIn(reading, {});
    ASSERT_TRUE(wintest::exiftoolLine(reading, QStringLiteral("ExifIFD"), QStringLiteral("ISO")).isEmpty());
  }

  wintest::answerFirstBrowseQuestion(folder);
  ASSERT_TRUE(launch({folder}));
  wintest::closeWelcome();
  ASSERT_TRUE(wintest::waitUntil([&] { return wintest::gridShows(folder, 3); })) << wintest::gridNames().join(' ').toStdString();
  const auto kilobytes = [&](const QString& name) {
    return QStringLiteral("%1 KB").arg(std::max(1, qRound(QFileInfo(folder + QLatin1Char('/') + name).size() / 1024.0)));
  };
  const struct {
    QString name;
    MavrelInfoNavigator::Field field;
    QString text;
  } shown[] = {
      {QStringLiteral("casio.jpg"), MavrelInfoNavigator::kISO, QStringLiteral("400")},
      {QStringLiteral("d70.jpg"), MavrelInfoNavigator::kISO, QStringLiteral("200")},
      {QStringLiteral("masked.nef"), MavrelInfoNavigator::kDimensions, QStringLiteral("56x44")},
  };
  for (const auto& s : shown) {
    SCOPED_TRACE(s.name.toStdString());
    ASSERT_TRUE(wintest::selectInGrid({s.name}));
    EXPECT_TRUE(wintest::waitUntil([&] { return infoField(MavrelInfoNavigator::kFileName) == s.name && infoField(s.field) == s.text; }, 15000))
        << facts().toStdString() << " | " << infoField(MavrelInfoNavigator::kDimensions).toStdString();
    EXPECT_EQ(kilobytes(s.name), infoField(MavrelInfoNavigator::kFileSize));
    shot(QStringLiteral("info-") + s.name.section(QLatin1Char('.'), 0, 0));
  }
}

}  // namespace
