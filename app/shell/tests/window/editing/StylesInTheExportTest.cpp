// Styles chosen in the panes of the running program as a user chooses them, seen in the view
// and in what File > Export writes, read back with PIL: Develop's Black & White makes a grey
// photo (with its own values and with each style it is set to), and the Effects border and
// texture styles draw the pictures they name, which their panes then show as chosen. What
// Browse exports of the photo afterwards is what the module exported.
#include "DevelopSupport.h"
#include "EffectsPanesSupport.h"
#include "ExportRoadSupport.h"
#include "KLUtils.h"
#include "PhotoViewSupport.h"
#include "WindowTest.h"

#include <ZRCore/CBaseProductConstants.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRWidgets/MavrelToolButtonItem.h>

#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QProcess>

#include <algorithm>
#include <array>

namespace stylesinexport {
namespace {

// A photo of two flat halves: red on the left, blue on the right, as the photo.
bool writeHalves(const QString& path) {
  QImage image(600, 400, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, x < image.width() / 2 ? qRgb(218, 63, 58) : qRgb(0, 38, 180));
  return image.save(path, "JPEG", 95);
}

// What PIL reads of a picture file: the mean red, green and blue of regions given as
// fractions of its size (x0, y0, x1, y1).
using Means = std::array<double, 3>;
std::vector<Means> pilMeans(const QString& path, const std::vector<std::array<double, 4>>& regions) {
  QStringList boxes;
  for (const auto& r : regions) boxes << QStringLiteral("%1,%2,%3,%4").arg(r[0]).arg(r[1]).arg(r[2]).arg(r[3]);
  static const QString script = QStringLiteral(
      "import sys\n"
      "from PIL import Image, ImageStat\n"
      "a = Image.open(sys.argv[1]).convert('RGB')\n"
      "w, h = a.size\n"
      "for box in sys.argv[2:]:\n"
      "    x0, y0, x1, y1 = (float(v) for v in box.split(','))\n"
      "    m = ImageStat.Stat(a.crop((int(x0 * w), int(y0 * h), int(x1 * w), int(y1 * h)))).mean\n"
      "    print(m[0], m[1], m[2])\n");
  QProcess python;
  python.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), script, path} + boxes);
  std::vector<Means> out;
  if (!python.waitForFinished(60000) || python.exitCode() != 0) return out;
  for (const QString& line : QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    const QStringList v = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (v.size() == 3) out.push_back({v[0].toDouble(), v[1].toDouble(), v[2].toDouble()});
  }
  return out;
}

double spreadOf(const Means& m) { return *std::max_element(m.begin(), m.end()) - *std::min_element(m.begin(), m.end()); }
double greyOf(const Means& m) { return (m[0] + m[1] + m[2]) / 3; }

// The mean difference of two picture files of one size over a region (fractions of their
// size), as PIL reads them; -1 when they cannot be compared.
double pilDifference(const QString& first, const QString& second, const std::array<double, 4>& region) {
  static const QString script = QStringLiteral(
      "import sys\n"
      "from PIL import Image, ImageChops, ImageStat\n"
      "a = Image.open(sys.argv[1]).convert('RGB')\n"
      "b = Image.open(sys.argv[2]).convert('RGB')\n"
      "if a.size != b.size:\n"
      "    print(-1)\n"
      "    sys.exit(0)\n"
      "w, h = a.size\n"
      "x0, y0, x1, y1 = (float(v) for v in sys.argv[3].split(','))\n"
      "box = (int(x0 * w), int(y0 * h), int(x1 * w), int(y1 * h))\n"
      "print(sum(ImageStat.Stat(ImageChops.difference(a.crop(box), b.crop(box))).mean) / 3)\n");
  QProcess python;
  python.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral("-c"), script, first, second,
                QStringLiteral("%1,%2,%3,%4").arg(region[0]).arg(region[1]).arg(region[2]).arg(region[3])});
  if (!python.waitForFinished(60000) || python.exitCode() != 0) return -1;
  return QString::fromUtf8(python.readAllStandardOutput()).trimmed().toDouble();
}

// The middle of each half, away from the edge between them and the photo's own edges.
const std::array<double, 4> kLeftHalf{0.1, 0.2, 0.4, 0.8};
const std::array<double, 4> kRightHalf{0.6, 0.2, 0.9, 0.8};
// The photo's outer band, where a border lies, and its middle, which a border leaves.
const std::array<double, 4> kTopBand{0.0, 0.0, 1.0, 0.03};
const std::array<double, 4> kMiddle{0.3, 0.3, 0.7, 0.7};

MavrelToolButtonItem* styleButton(const QString& text) {
  return wintest::find<MavrelToolButtonItem>([&](MavrelToolButtonItem* b) { return b->isVisible() && b->text() == text; });
}

class StylesInTheExport : public wintest::WindowTest {
 protected:
  // The program started on the photo in the module (its plug-in id).
  bool startIn(CFStringRef module) {
    mFolder = wintest::homePath(QStringLiteral("Pictures/Halves"));
    mExports = wintest::homePath(QStringLiteral("Exports"));
    if (!QDir().mkpath(mFolder) || !QDir().mkpath(mExports) || !writeHalves(mFolder + QStringLiteral("/Halves.jpg")))
      return false;
    wintest::chooseFolder(mFolder);
    const QString id = ZRQtStringUtils::createQStringFromCFStringRef(module);
    if (!launch({QStringLiteral("--plugin=") + id, mFolder + QStringLiteral("/Halves.jpg")})) return false;
    wintest::closeWelcomePage();
    return !devtest::waitForPicture(60000).isNull();
  }

  // The view's mean colour over a part of the photo it draws (fractions of the photo).
  static Means viewMeans(const std::array<double, 4>& region) {
    const QImage shown = wintest::screenOf(devtest::editingView());
    const QRect photo = devtest::drawnPictureRect(shown);
    Means sum{0, 0, 0};
    if (photo.isEmpty()) return sum;
    const QRect area(QPoint(photo.left() + int(region[0] * photo.width()), photo.top() + int(region[1] * photo.height())),
                     QPoint(photo.left() + int(region[2] * photo.width()), photo.top() + int(region[3] * photo.height())));
    int count = 0;
    for (int y = area.top(); y < area.bottom(); ++y)
      for (int x = area.left(); x < area.right(); ++x, ++count) {
        const QRgb p = shown.pixel(x, y);
        sum[0] += qRed(p), sum[1] += qGreen(p), sum[2] += qBlue(p);
      }
    for (double& v : sum) v /= std::max(1, count);
    return sum;
  }

  // File > Export of the module's photo as a JPEG named `name` into the exports folder; the
  // file written.
  QString exportAs(const QString& name) {
    bool filled = false;
    exportroad::ExportChoice choice;
    choice.quality = 100;
    choice.folder = mExports;
    choice.text = name;
    choice.shots = false;
    wintest::whenModal([&](QWidget* modal) {
      if (!exportroad::isExportDialog(modal)) return false;
      // Filled when filling it added no failure of its own.
      const auto failures = [] {
        return ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
      };
      const int before = failures();
      exportroad::fillExportDialog(modal, choice);
      filled = failures() == before;
      if (!filled && modal->isVisible()) QTest::keyClick(modal, Qt::Key_Escape);
      return true;
    });
    if (!wintest::menu({QStringLiteral("File"), QStringLiteral("Export")})) return {};
    EXPECT_TRUE(filled) << "the Export dialog did not open or could not be filled";
    const QString path = mExports + QLatin1Char('/') + name + QStringLiteral("001.jpg");
    EXPECT_TRUE(wintest::waitUntil(
        [&] {
          QWidget* progress = wintest::named(QStringLiteral("MavrelProgress"));
          return QFile(path).size() > 0 && (progress == nullptr || !progress->isVisible());
        },
        120000))
        << "no export " << path.toStdString() << "\n"
        << exportroad::tailOf(KLUtils::logFilePath());
    wintest::settle(500);
    return path;
  }

  // Done, back in Browse, and File > Export of the photo from the grid: what Browse
  // exports, which must be what the module exported (`moduleExport`), as PIL reads both.
  void expectBrowseExportsAsTheModule(const QString& moduleExport, const QString& name) {
    QAbstractButton* done = wintest::button(QStringLiteral("Done"));
    ASSERT_NE(nullptr, done);
    wintest::click(done);
    ASSERT_TRUE(wintest::waitUntil([] { return devtest::moduleButton(QStringLiteral("Browse"))->isChecked(); }, 30000));
    ASSERT_TRUE(devtest::waitForCell(QStringLiteral("Halves.jpg")));
    // Browse's first showing greets the user; the greeting is closed as a user closes it.
    wintest::settle(1000);
    wintest::closeWelcomePage();
    ASSERT_TRUE(devtest::clickCell(QStringLiteral("Halves.jpg")));
    wintest::settle(1000);
    shot(QStringLiteral("browse"));
    const QString fromBrowse = exportAs(name);
    const exportroad::PilComparison both = exportroad::pilCompare(fromBrowse, moduleExport);
    ASSERT_TRUE(both.read) << both.error;
    EXPECT_EQ(both.second, both.first);
    EXPECT_GE(both.psnr, 40.0) << "Browse's export is not the module's";
  }

  QString mFolder;
  QString mExports;
};

// Develop, "+" > Black & White: the view and the export turn grey, the red half lighter
// than the blue one as their luminosities are; the style Infrared, chosen by its button,
// keeps the photo grey and darkens the blue half (its blue response is -0.8).
TEST_F(StylesInTheExport, DevelopsBlackAndWhiteMakesTheViewAndTheExportGreyWithItsStyles) {
  ASSERT_TRUE(startIn(kZRHBXPluginIDDevelop));
  shot(QStringLiteral("colour"));
  ASSERT_GT(spreadOf(viewMeans(kLeftHalf)), 100) << "the photo is not in colour to start with";

  ASSERT_TRUE(devtest::addFilter(QStringLiteral("Black & White")));
  EXPECT_TRUE(wintest::waitUntil([] { return spreadOf(viewMeans(kLeftHalf)) < 4 && spreadOf(viewMeans(kRightHalf)) < 4; }, 20000))
      << "the view stays in colour: left (" << viewMeans(kLeftHalf)[0] << ", " << viewMeans(kLeftHalf)[1] << ", "
      << viewMeans(kLeftHalf)[2] << "), right (" << viewMeans(kRightHalf)[0] << ", " << viewMeans(kRightHalf)[1] << ", "
      << viewMeans(kRightHalf)[2] << ")";
  shot(QStringLiteral("black-and-white"));
  EXPECT_GT(greyOf(viewMeans(kLeftHalf)), greyOf(viewMeans(kRightHalf)) + 20);
  const QString plain = exportAs(QStringLiteral("Grey"));

  MavrelToolButtonItem* infrared = styleButton(QStringLiteral("Infrared"));
  ASSERT_NE(nullptr, infrared);
  devtest::chooseStyle(infrared);
  wintest::settle(1500);
  shot(QStringLiteral("infrared"));
  EXPECT_LT(spreadOf(viewMeans(kLeftHalf)), 4);
  EXPECT_LT(spreadOf(viewMeans(kRightHalf)), 4);
  EXPECT_EQ(QStringLiteral("Undo Black & White"), devtest::menuEntryText(QStringLiteral("Edit"), QStringLiteral("Undo")));
  const QString styled = exportAs(QStringLiteral("Infrared"));

  const std::vector<Means> greys = pilMeans(plain, {kLeftHalf, kRightHalf});
  const std::vector<Means> infra = pilMeans(styled, {kLeftHalf, kRightHalf});
  ASSERT_EQ(2u, greys.size()) << plain.toStdString();
  ASSERT_EQ(2u, infra.size()) << styled.toStdString();
  for (const auto& [what, m] : {std::pair{"grey left", greys[0]}, std::pair{"grey right", greys[1]},
                                std::pair{"infrared left", infra[0]}, std::pair{"infrared right", infra[1]}})
    EXPECT_LT(spreadOf(m), 3) << what << " exported as (" << m[0] << ", " << m[1] << ", " << m[2] << ")";
  // The whole of each export is grey too, as PIL sees it.
  EXPECT_LT(exportroad::pilCompare(plain, plain).spread, 3);
  EXPECT_LT(exportroad::pilCompare(styled, styled).spread, 3);
  EXPECT_GT(greyOf(greys[0]), greyOf(greys[1]) + 20);
  EXPECT_LT(greyOf(infra[1]), greyOf(greys[1]) - 5) << "Infrared does not darken the blue half";
  expectBrowseExportsAsTheModule(styled, QStringLiteral("FromBrowse"));
  for (const QString& message : wintest::messagesShown()) ADD_FAILURE() << "a message: " << message.toStdString();
  EXPECT_TRUE(quit());
}

// Effects: Borders' styles White and Instant, then Textures' Grunge over the frame, each
// chosen by its button: the pane shows the picture the style names as chosen, and the
// export differs where the picture lies from the export before the style: a frame on the
// photo's edge (its middle as it was), a texture over the whole photo.
TEST_F(StylesInTheExport, BorderAndTextureStylesDrawTheirPicturesInTheExport) {
  ASSERT_TRUE(startIn(kZRHBXPluginIDKestinEffects));
  const QString unstyled = exportAs(QStringLiteral("Unstyled"));
  struct Case {
    const char* filter;
    const char* paneClass;
    const char* combo;
    const char* style;
    const char* picture;
    bool border;
  } cases[] = {
      {"Borders", "ZRCoreStackPaneBorders", "borderComboBox", "White", "White Frame.png", true},
      {"Borders", "ZRCoreStackPaneBorders", "borderComboBox", "Instant", "Instant Frame.png", true},
      {"Textures", "ZRCoreStackPaneTextures", "textureComboBox", "Grunge", "Concrete.jpg", false},
  };
  // A frame is measured against the unstyled export; the texture, laid over the last frame,
  // against the export with that frame.
  QString last = unstyled;
  QString filter;
  QWidget* pane = nullptr;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    if (filter != QLatin1String(c.filter)) {
      filter = QString::fromLatin1(c.filter);
      pane = wintest::addEffectsFilter(filter, c.paneClass);
      ASSERT_NE(nullptr, pane);
      wintest::settle(1000);
    }
    MavrelToolButtonItem* button = styleButton(QString::fromLatin1(c.style));
    ASSERT_NE(nullptr, button);
    devtest::chooseStyle(button);
    auto* combo = pane->findChild<QComboBox*>(QString::fromLatin1(c.combo));
    ASSERT_NE(nullptr, combo);
    EXPECT_TRUE(wintest::waitUntil([&] { return combo->currentText() == QLatin1String(c.picture); }, 10000))
        << "the pane shows \"" << combo->currentText().toStdString() << "\"";
    wintest::settle(1500);
    shot(QString::fromLatin1(c.style));
    const QString styled = exportAs(QString::fromLatin1(c.style));
    const QString& reference = c.border ? unstyled : last;
    const double edge = pilDifference(styled, reference, kTopBand);
    const double middle = pilDifference(styled, reference, kMiddle);
    if (c.border) {
      EXPECT_GT(edge, 20) << "the frame does not show on the photo's edge";
      EXPECT_LT(middle, 2) << "the frame changed the photo's middle";
    } else {
      EXPECT_GT(middle, 2) << "the texture does not lie over the photo's middle";
    }
    last = styled;
  }
  expectBrowseExportsAsTheModule(last, QStringLiteral("FromBrowse"));
  for (const QString& message : wintest::messagesShown()) ADD_FAILURE() << "a message: " << message.toStdString();
  EXPECT_TRUE(quit());
}

}  // namespace
}  // namespace stylesinexport
