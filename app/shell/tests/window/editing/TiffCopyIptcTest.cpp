// A TIFF copy of a photo carries the photo's whole IPTC block: Quick Export's copy of a scan
// whose title and keyword exiv2 wrote keeps both, as exiftool reads the copy; the tag's
// count, taken in 4-byte values where libtiff counts bytes, kept a quarter of the block.
#include "BrowseWindowSupport.h"
#include "ExportRoadSupport.h"
#include "OutsideFilesSupport.h"

#include <KLUtils.h>

namespace {

using wintest::WindowTest;

const char kTitle[] = "A title long enough to be cut";

class TiffCopyIptc : public WindowTest {};

TEST_F(TiffCopyIptc, QuickExportsTiffCopyKeepsTheWholeIptcBlock) {
  const QString folder = wintest::homePath(QStringLiteral("Pictures/Scans"));
  ASSERT_TRUE(wintest::makePhotos(folder, {
      {QStringLiteral("scan.tif"), QStringLiteral("tan"),
       {QStringLiteral("set Iptc.Application2.ObjectName String %1").arg(QLatin1String(kTitle)),
        QStringLiteral("add Iptc.Application2.Keywords String harbour")}},
  }));
  const QSet<QString> original = wintest::exiftoolReading(folder + QStringLiteral("/scan.tif"));
  ASSERT_EQ(QStringLiteral("[IPTC] ObjectName : %1").arg(QLatin1String(kTitle)).toStdString(),
            wintest::exiftoolLine(original, QStringLiteral("IPTC"), QStringLiteral("ObjectName")).toStdString());

  wintest::answerFirstBrowseQuestion(folder);
  ASSERT_TRUE(launch({folder}));
  wintest::closeWelcome();
  ASSERT_TRUE(wintest::waitUntil([&] { return wintest::gridShows(folder, 1); })) << wintest::gridNames().join(' ').toStdString();
  ASSERT_TRUE(wintest::selectInGrid({QStringLiteral("scan.tif")}));
  shot(QStringLiteral("scan-selected"));

  const QString out = wintest::homePath(QStringLiteral("Copies"));
  ASSERT_TRUE(QDir().mkpath(out));
  const QString file = out + QStringLiteral("/scan-copy.tif");
  exportroad::answerSaveChooser(file);
  ASSERT_TRUE(wintest::menu({QStringLiteral("File"), QStringLiteral("Quick Export")}));
  ASSERT_TRUE(wintest::waitUntil([file] { return QFile::exists(file) && QFile(file).size() > 0; }, 30000))
      << exportroad::tailOf(KLUtils::logFilePath());
  wintest::settle(1000);
  shot(QStringLiteral("after-the-copy"));

  const QSet<QString> copy = wintest::exiftoolReading(file);
  EXPECT_EQ(QStringLiteral("[IPTC] ObjectName : %1").arg(QLatin1String(kTitle)).toStdString(),
            wintest::exiftoolLine(copy, QStringLiteral("IPTC"), QStringLiteral("ObjectName")).toStdString())
      << wintest::linesNotIn(copy, {});
  EXPECT_EQ("[IPTC] Keywords : harbour", wintest::exiftoolLine(copy, QStringLiteral("IPTC"), QStringLiteral("Keywords")).toStdString());
}

}  // namespace
