// A photo without a capture time of its own (a scan whose TIFF names only when it was
// last modified) shows that time in its place, but gains no capture time on the way out:
// File > Export from Browse and from Develop and Quick Export's copy write no
// DateTimeOriginal, in the EXIF block or the XMP packet, as exiftool reads them; a photo
// that has one keeps it. The photos are made with ImageMagick and tagged with exiv2.
#include "BrowseWindowSupport.h"
#include "DevelopSupport.h"
#include "ExportRoadSupport.h"
#include "OutsideFilesSupport.h"

#include <ZRQtBase/ZRQtDateUtils.h>
#include <ZRWidgets/MavrelInfoNavigator.h>
#include <ZRWidgets/MavrelLabel.h>

#include <KLUtils.h>

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

namespace {

using wintest::WindowTest;

const char kModified[] = "2012:01:01 00:00:01";
const char kCaptured[] = "2011:02:03 04:05:06";

class CaptureTimeOut : public WindowTest {
 protected:
  // scan.tif names only its modification time; shot.jpg its capture time as well.
  void makePhotos() {
    mFolder = wintest::homePath(QStringLiteral("Pictures/Scans"));
    ASSERT_TRUE(wintest::makePhotos(mFolder, {
        {QStringLiteral("scan.tif"), QStringLiteral("tan"),
         {QStringLiteral("set Exif.Image.Make Acme"), QStringLiteral("set Exif.Image.DateTime %1").arg(QLatin1String(kModified))}},
        {QStringLiteral("shot.jpg"), QStringLiteral("teal"),
         {QStringLiteral("set Exif.Image.Make Acme"), QStringLiteral("set Exif.Image.DateTime %1").arg(QLatin1String(kModified)),
          QStringLiteral("set Exif.Photo.DateTimeOriginal %1").arg(QLatin1String(kCaptured))}},
    }));
    const QSet<QString> scan = wintest::exiftoolReading(mFolder + QStringLiteral("/scan.tif"));
    ASSERT_TRUE(scan.contains(QStringLiteral("[IFD0] ModifyDate : %1").arg(QLatin1String(kModified)))) << wintest::linesNotIn(scan, {});
    ASSERT_EQ(QString(), capturedIn(scan));
  }
  void launchOnFolder(int count) {
    wintest::answerFirstBrowseQuestion(mFolder);
    ASSERT_TRUE(launch({mFolder}));
    wintest::closeWelcome();
    ASSERT_TRUE(wintest::waitUntil([&] { return wintest::gridShows(mFolder, count); })) << wintest::gridNames().join(' ').toStdString();
  }
  // The capture times exiftool reads, in the EXIF block and the packet; empty for none.
  static QString capturedIn(const QSet<QString>& reading) {
    QStringList found;
    for (const QString& group : {QStringLiteral("ExifIFD"), QStringLiteral("XMP-exif")}) {
      const QString line = wintest::exiftoolLine(reading, group, QStringLiteral("DateTimeOriginal"));
      if (!line.isEmpty()) found << line;
    }
    return found.join(QStringLiteral(" | "));
  }
  static QString infoCaptureTime() {
    auto* info = wintest::find<MavrelInfoNavigator>([](MavrelInfoNavigator* n) { return n->isVisible(); });
    MavrelLabel* label = info != nullptr ? info->valueLabel(MavrelInfoNavigator::kCaptureDateTime) : nullptr;
    return label != nullptr ? label->text() : QStringLiteral("?");
  }
  // Exports the photos selected (or the one open) through File > Export into a new folder;
  // the capture times exiftool reads of each file written, by the photo's name.
  QMap<QString, QString> exportInto(const QString& name, int count) {
    exportroad::ExportChoice choice;
    choice.folder = wintest::homePath(QStringLiteral("Pictures/") + name);
    QDir().mkpath(choice.folder);
    choice.text = name + QLatin1Char('_');
    exportroad::exportThrough({QStringLiteral("File"), QStringLiteral("Export")}, choice, [this](const QString& step) { shot(step); });
    QMap<QString, QString> times;
    EXPECT_TRUE(wintest::waitUntil([&] { return exportroad::filesIn(choice.folder).size() == count; }, 60000))
        << exportroad::filesIn(choice.folder).join(' ').toStdString() << "\n" << exportroad::tailOf(KLUtils::logFilePath());
    for (const QString& file : exportroad::filesIn(choice.folder)) {
      const QSet<QString> reading = wintest::exiftoolReading(choice.folder + QLatin1Char('/') + file);
      // Which photo it came from: the one whose colour it is (the scan's tan is the redder).
      const QImage picture = exportroad::readBack(choice.folder + QLatin1Char('/') + file);
      const QRgb middle = picture.isNull() ? 0 : picture.pixel(picture.width() / 2, picture.height() / 2);
      times[qRed(middle) > qBlue(middle) ? QStringLiteral("scan.tif") : QStringLiteral("shot.jpg")] = capturedIn(reading);
    }
    return times;
  }

  QString mFolder;
};

TEST_F(CaptureTimeOut, ExportsFromBrowseAndDevelopWriteOnlyACaptureTimeThePhotoHas) {
  makePhotos();
  if (HasFatalFailure()) return;
  launchOnFolder(2);
  // The scan shows its modification time in place of a capture time.
  ASSERT_TRUE(wintest::selectInGrid({QStringLiteral("scan.tif")}));
  const QString modified = ZRQtDateUtils::toLocaleDateTimeString(QDateTime(QDate(2012, 1, 1), QTime(0, 0, 1), Qt::UTC), false);
  EXPECT_TRUE(wintest::waitUntil([&] { return infoCaptureTime() == modified; }, 15000)) << infoCaptureTime().toStdString();
  shot(QStringLiteral("scan-info"));

  ASSERT_TRUE(wintest::selectInGrid({QStringLiteral("scan.tif"), QStringLiteral("shot.jpg")}));
  const QMap<QString, QString> browse = exportInto(QStringLiteral("Browse"), 2);
  EXPECT_EQ(QString(), browse.value(QStringLiteral("scan.tif"), QStringLiteral("no export"))) << "File > Export from Browse";
  EXPECT_TRUE(browse.value(QStringLiteral("shot.jpg")).contains(QStringLiteral("[ExifIFD] DateTimeOriginal : %1").arg(QLatin1String(kCaptured))))
      << browse.value(QStringLiteral("shot.jpg")).toStdString();

  ASSERT_TRUE(devtest::openIn(QStringLiteral("Develop"), QStringLiteral("scan.tif")));
  devtest::waitForPicture();
  shot(QStringLiteral("scan-in-develop"));
  const QMap<QString, QString> develop = exportInto(QStringLiteral("Develop"), 1);
  EXPECT_EQ(QString(), develop.value(QStringLiteral("scan.tif"), QStringLiteral("no export"))) << "File > Export from Develop";
}

// Answers the next "Format Options" dialog with its OK.
void acceptCopyFormatOptions() {
  wintest::whenModal([](QWidget* modal) {
    auto* dialog = qobject_cast<QDialog*>(modal);
    if (dialog == nullptr || dialog->objectName() != QStringLiteral("KLFormatOptions")) return false;
    auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    if (buttons == nullptr) return false;
    wintest::click(buttons->button(QDialogButtonBox::Ok));
    return true;
  });
}

// Quick Export saves a copy of the photo: the scan's copy, as a JPEG and as a TIFF, names no
// capture time either.
TEST_F(CaptureTimeOut, QuickExportsCopyOfTheScanWritesNoCaptureTime) {
  makePhotos();
  if (HasFatalFailure()) return;
  launchOnFolder(2);
  const QString out = wintest::homePath(QStringLiteral("Copies"));
  ASSERT_TRUE(QDir().mkpath(out));
  ASSERT_TRUE(wintest::selectInGrid({QStringLiteral("scan.tif")}));
  for (const QString& name : {QStringLiteral("scan-copy.jpg"), QStringLiteral("scan-copy.tif")}) {
    SCOPED_TRACE(name.toStdString());
    const QString file = out + QLatin1Char('/') + name;
    exportroad::answerSaveChooser(file);
    if (name.endsWith(QLatin1String(".jpg"))) acceptCopyFormatOptions();
    ASSERT_TRUE(wintest::menu({QStringLiteral("File"), QStringLiteral("Quick Export")}));
    ASSERT_TRUE(wintest::waitUntil([file] { return QFile::exists(file) && QFile(file).size() > 0; }, 30000))
        << exportroad::tailOf(KLUtils::logFilePath());
    wintest::settle(1000);
    const QSet<QString> reading = wintest::exiftoolReading(file);
    EXPECT_TRUE(reading.contains(QStringLiteral("[IFD0] Make : Acme"))) << wintest::linesNotIn(reading, {});
    EXPECT_EQ(QString(), capturedIn(reading));
  }
  shot(QStringLiteral("after-the-copies"));
}

}  // namespace
