// TIFF files another program writes in tiles, taken from the grid into the modules as a
// user does: a 16-bit RGB file in tiles, its samples side by side or a plane at a time,
// shows its colours in Develop (the tiles at the right and bottom edges cut, so a band of
// another colour along those edges shows); a 16-bit grey file in tiles is read and refused
// with the words for a photo of another colour mode, never as a file that cannot be opened.
// The files are written by tifffile, which decodes them again for the expected colours.
#include "DevelopSupport.h"
#include "ExportRoadSupport.h"

#include "RunProgram.h"

#include <QProcess>

namespace {

using namespace wintest;

constexpr int kWidth = 360, kHeight = 240;
// The edge bands start where no tile of 64 x 48 ends, so the last column and row of
// tiles reach past the picture.
constexpr int kBandX = 330, kBandY = 220;

// Writes the files into the Trip folder with tifffile; false when python fails.
bool writeTiledFiles(const QString& folder) {
  const char script[] = R"PY(
import sys, numpy, tifffile
folder = sys.argv[1]
rgb = numpy.zeros((240, 360, 3), numpy.uint16)
rgb[:, :] = (200 * 257, 40 * 257, 40 * 257)
rgb[:, 330:] = (30 * 257, 60 * 257, 190 * 257)
rgb[220:, :] = (40 * 257, 180 * 257, 60 * 257)
tifffile.imwrite(folder + '/Tiles.tif', rgb, photometric='rgb', tile=(48, 64))
tifffile.imwrite(folder + '/Planes.tif', numpy.moveaxis(rgb, 2, 0), photometric='rgb', planarconfig='separate',
                 tile=(48, 64), compression='zlib')
grey = numpy.full((240, 360), 30000, numpy.uint16)
tifffile.imwrite(folder + '/Grey.tif', grey, photometric='minisblack', tile=(48, 64))
assert (tifffile.imread(folder + '/Tiles.tif') == rgb).all()
assert (numpy.moveaxis(tifffile.imread(folder + '/Planes.tif'), 0, 2) == rgb).all()
)PY";
  return zrtest::RunProgram({"/usr/bin/python3", "-c", script, folder.toStdString()}) == 0;
}

// The mean colour of a rectangle of the shown picture.
QColor meanOf(const QImage& shown, QRect area) {
  double r = 0, g = 0, b = 0;
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      const QRgb p = shown.pixel(x, y);
      r += qRed(p), g += qGreen(p), b += qBlue(p), ++n;
    }
  return n > 0 ? QColor(int(r / n + 0.5), int(g / n + 0.5), int(b / n + 0.5)) : QColor();
}

bool near(const QColor& shown, int r, int g, int b, int tolerance = 6) {
  return std::abs(shown.red() - r) <= tolerance && std::abs(shown.green() - g) <= tolerance &&
         std::abs(shown.blue() - b) <= tolerance;
}

std::string text(const QColor& c) {
  return "(" + std::to_string(c.red()) + ", " + std::to_string(c.green()) + ", " + std::to_string(c.blue()) + ")";
}

class TiledTIFF : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    ASSERT_TRUE(triptest::MakeTrip(homePath(QStringLiteral("Pictures"))));
    ASSERT_TRUE(writeTiledFiles(devtest::tripFolder()));
    // A first start may ask for a folder to browse.
    exportroad::answerFolderChooser(devtest::tripFolder());
    ASSERT_TRUE(launch(devtest::tripArguments()));
    devtest::closeWelcome();
  }
};

TEST_F(TiledTIFF, ColourFilesInTilesShowTheirColoursInDevelop) {
  bool first = true;
  for (const QString& name : {QStringLiteral("Tiles.tif"), QStringLiteral("Planes.tif")}) {
    SCOPED_TRACE(name.toStdString());
    if (!first) {
      QAbstractButton* done = button(QStringLiteral("Done"));
      ASSERT_NE(nullptr, done);
      click(done);
      ASSERT_TRUE(waitUntil([] { return devtest::moduleButton(QStringLiteral("Browse"))->isChecked(); }, 30000));
      settle(500);
    }
    first = false;
    ASSERT_TRUE(devtest::openIn(QStringLiteral("Develop"), name))
        << messagesShown().join(QStringLiteral(" | ")).toStdString();
    const QImage shown = devtest::waitForPicture();
    shot(QString(name).replace(QLatin1Char('.'), QLatin1Char('-')));
    const QRect picture = devtest::drawnPictureRect(shown);
    ASSERT_EQ(QSize(kWidth, kHeight), picture.size()) << "the photo is not shown whole at 100 %";
    const QPoint o = picture.topLeft();
    const QColor body = meanOf(shown, QRect(o + QPoint(20, 20), QSize(280, 180)));
    const QColor right = meanOf(shown, QRect(o + QPoint(kBandX + 6, 20), QSize(18, 180)));
    const QColor bottom = meanOf(shown, QRect(o + QPoint(20, kBandY + 5), QSize(280, 10)));
    EXPECT_TRUE(near(body, 200, 40, 40)) << "the picture shows " << text(body);
    EXPECT_TRUE(near(right, 30, 60, 190)) << "the right edge's tiles show " << text(right);
    EXPECT_TRUE(near(bottom, 40, 180, 60)) << "the bottom edge's tiles show " << text(bottom);
  }
  for (const QString& message : messagesShown()) ADD_FAILURE() << "a message: " << message.toStdString();
  EXPECT_TRUE(quit());
}

TEST_F(TiledTIFF, AGreyFileInTilesIsRefusedForItsColourMode) {
  answerMessage(QStringLiteral("OK"));
  ASSERT_TRUE(devtest::clickCell(QStringLiteral("Grey.tif")));
  click(devtest::moduleButton(QStringLiteral("Develop")));
  ASSERT_TRUE(waitUntil([] { return !messagesShown().isEmpty(); }, 30000)) << "Develop says nothing of the grey photo";
  shot(QStringLiteral("refused"));
  const QString said = messagesShown().join(QStringLiteral(" | "));
  EXPECT_TRUE(said.contains(QLatin1String("Unsupported Color Mode")) &&
              said.contains(QLatin1String("supports 8 and 16-bit RGB photos")))
      << said.toStdString();
  EXPECT_FALSE(said.contains(QLatin1String("opened")) || said.contains(QLatin1String("error"))) << said.toStdString();
  EXPECT_TRUE(waitUntil([] { return devtest::moduleButton(QStringLiteral("Browse"))->isChecked(); }, 10000))
      << "the refused photo leaves the window outside Browse";
  EXPECT_TRUE(quit());
}

}  // namespace
