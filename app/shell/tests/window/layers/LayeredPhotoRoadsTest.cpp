// A layered Photoshop document taken whole through the photo's roads in the running
// program: Develop shows the document's picture (300 x 200, not its top layer), and File >
// Export from Browse, from Develop and from Effects and Quick Export from either write it
// whole. The picture is the file's own merged picture where it holds one, else its layers
// composited over the canvas (layers that reach past its edges give what lies on it).
// Every file written is compared, as PIL decodes it, with the composite python3-psd-tools
// makes of the document.
#include "DevelopSupport.h"
#include "ExportRoadSupport.h"

#include "KLUtils.h"
#include "ZRTestPaths.h"

#include <QDir>
#include <QProcess>

#include <cmath>

namespace {

using exportroad::ExportChoice;
using wintest::WindowTest;

// The fixture script's command (layered_psd.py): make a document or its composite.
bool runScript(const QStringList& arguments) {
  QProcess python;
  python.start(QStringLiteral("/usr/bin/python3"), QStringList{QString::fromUtf8(zrTestPath("KL_LAYERED_PSD"))} + arguments);
  if (!python.waitForFinished(120000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) {
    ADD_FAILURE() << arguments.join(QLatin1Char(' ')).toStdString() << ": " << python.readAllStandardError().toStdString();
    return false;
  }
  return true;
}

// Two pictures of one size as PIL reads them: the peak signal-to-noise ratio (dB), the
// correlation of their grey levels and their mean grey levels.
struct Likeness {
  QSize first, second;
  double psnr = 0, correlation = 0, firstMean = 0, secondMean = 0;
  std::string error;
};

Likeness compare(const QString& first, const QString& second) {
  static const QString script = QStringLiteral(
      "import math, sys\n"
      "from PIL import Image, ImageChops, ImageStat\n"
      "a = Image.open(sys.argv[1]).convert('RGB')\n"
      "b = Image.open(sys.argv[2]).convert('RGB')\n"
      "psnr, corr = 0.0, 0.0\n"
      "ga, gb = list(a.convert('L').getdata()), list(b.convert('L').getdata())\n"
      "ma, mb = sum(ga) / len(ga), sum(gb) / len(gb)\n"
      "if a.size == b.size:\n"
      "    mse = sum(x * x for x in ImageStat.Stat(ImageChops.difference(a, b)).rms) / 3\n"
      "    psnr = 1000.0 if mse == 0 else 10 * math.log10(255 * 255 / mse)\n"
      "    sab = sum((x - ma) * (y - mb) for x, y in zip(ga, gb))\n"
      "    saa = sum((x - ma) ** 2 for x in ga)\n"
      "    sbb = sum((y - mb) ** 2 for y in gb)\n"
      "    corr = sab / math.sqrt(saa * sbb) if saa > 0 and sbb > 0 else 0.0\n"
      "print(a.size[0], a.size[1], b.size[0], b.size[1], psnr, corr, ma, mb)\n");
  QProcess python;
  python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, first, second});
  Likeness out;
  if (!python.waitForFinished(120000) || python.exitCode() != 0) {
    out.error = python.readAllStandardError().toStdString();
    return out;
  }
  const QStringList v = QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
  if (v.size() != 8) return out;
  out.first = QSize(v[0].toInt(), v[1].toInt());
  out.second = QSize(v[2].toInt(), v[3].toInt());
  out.psnr = v[4].toDouble();
  out.correlation = v[5].toDouble();
  out.firstMean = v[6].toDouble();
  out.secondMean = v[7].toDouble();
  return out;
}

// One of the fixture documents: its file name, the script's command that makes it and
// where on the picture (relative to its size) which colour shows.
struct Sample {
  double x, y;
  QRgb colour;
};
struct Document {
  QString name;
  QString make;
  std::vector<Sample> samples;
};

class LayeredPhotoRoads : public WindowTest {
 protected:
  void SetUp() override { ASSERT_TRUE(exportroad::prepareTrip()); }

  // Makes the document in the Trip folder and psd-tools' composite of it beside the test's
  // outputs, then starts the program on the Trip folder.
  void prepare(const Document& document) {
    mPhoto = exportroad::tripFolder() + QLatin1Char('/') + document.name;
    mReference = wintest::homePath(QStringLiteral("reference.png"));
    ASSERT_TRUE(runScript({document.make, mPhoto}));
    ASSERT_TRUE(runScript({QStringLiteral("composite"), mPhoto, mReference}));
    exportroad::answerFolderChooser(exportroad::tripFolder());
    ASSERT_TRUE(launch({exportroad::tripFolder()}));
    exportroad::closeWelcome();
    ASSERT_TRUE(wintest::waitUntil([&] { return bool(exportroad::findCell(document.name)); }, 60000))
        << "the grid does not show " << document.name.toStdString();
  }

  QString outFolder(const QString& name) {
    const QString folder = wintest::homePath(QStringLiteral("Pictures/") + name);
    QDir().mkpath(folder);
    return folder;
  }

  // Exports through the menu entry into a folder of its own; the one file written.
  QString exportTo(const QStringList& path, const QString& folder) {
    ExportChoice choice;
    choice.folder = outFolder(folder);
    choice.text = folder + QLatin1Char('_');
    choice.quality = 100;
    exportroad::exportThrough(path, choice, [this](const QString& step) { shot(step); });
    const QStringList written = exportroad::filesIn(choice.folder);
    if (written.size() != 1) {
      ADD_FAILURE() << folder.toStdString() << " holds " << written.join(QStringLiteral(", ")).toStdString() << "\n"
                    << exportroad::tailOf(KLUtils::logFilePath());
      return QString();
    }
    return choice.folder + QLatin1Char('/') + written.first();
  }

  // The file written is the document's picture as psd-tools composites it.
  void expectTheComposite(const QString& written, const char* road) {
    ASSERT_FALSE(written.isEmpty()) << road;
    const Likeness like = compare(written, mReference);
    ASSERT_TRUE(like.error.empty()) << road << ": " << like.error;
    EXPECT_EQ(QSize(300, 200), like.first) << road;
    EXPECT_GE(like.psnr, 30.0) << road << ": the file is not the document's composite";
  }

  // The editing view shows the document's picture: 3 : 2, with its colours where they lie.
  void expectTheViewShowsIt(const Document& document, const QString& step) {
    const QImage shown = devtest::waitForPicture();
    shot(step);
    const QRect drawn = devtest::drawnPictureRect(shown);
    ASSERT_FALSE(drawn.isEmpty()) << step.toStdString();
    EXPECT_NEAR(1.5, double(drawn.width()) / drawn.height(), 0.05)
        << step.toStdString() << ": the view shows " << drawn.width() << " x " << drawn.height();
    for (const Sample& s : document.samples) {
      const QPoint at(drawn.left() + int(s.x * drawn.width()), drawn.top() + int(s.y * drawn.height()));
      const QRgb got = shown.pixel(at);
      const int off = std::max({std::abs(qRed(got) - qRed(s.colour)), std::abs(qGreen(got) - qGreen(s.colour)),
                                std::abs(qBlue(got) - qBlue(s.colour))});
      EXPECT_LE(off, 40) << step.toStdString() << ": at " << s.x << "," << s.y << " the view shows " << qRed(got) << ","
                         << qGreen(got) << "," << qBlue(got);
    }
  }

  // Every road: Browse's File > Export; Effects' File > Export and Quick Export; Develop's
  // File > Export, then Exposure +1 and Quick Export.
  void everyRoad(const Document& document) {
    prepare(document);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(exportroad::selectCells({document.name}));
    expectTheComposite(exportTo({QStringLiteral("File"), QStringLiteral("Export")}, QStringLiteral("browse")),
                       "File > Export from Browse");

    ASSERT_TRUE(devtest::openIn(QStringLiteral("Effects"), document.name));
    expectTheViewShowsIt(document, QStringLiteral("in-effects"));
    expectTheComposite(exportTo({QStringLiteral("File"), QStringLiteral("Export")}, QStringLiteral("effects")),
                       "File > Export from Effects");
    expectTheComposite(exportTo({QStringLiteral("File"), QStringLiteral("Quick Export")}, QStringLiteral("effectsquick")),
                       "Quick Export from Effects");

    MavrelModuleButton* develop = devtest::moduleButton(QStringLiteral("Develop"));
    ASSERT_NE(nullptr, develop);
    wintest::click(develop);
    QLineEdit* exposure = nullptr;
    ASSERT_TRUE(wintest::waitUntil([&] { return (exposure = devtest::editOf(QStringLiteral("exposureSlider"))) != nullptr; }, 60000));
    expectTheViewShowsIt(document, QStringLiteral("in-develop"));
    expectTheComposite(exportTo({QStringLiteral("File"), QStringLiteral("Export")}, QStringLiteral("develop")),
                       "File > Export from Develop");

    wintest::typeInto(exposure, QStringLiteral("1.00"), true);
    wintest::settle(1000);
    shot(QStringLiteral("exposure-up"));
    const QString brighter = exportTo({QStringLiteral("File"), QStringLiteral("Quick Export")}, QStringLiteral("quick"));
    ASSERT_FALSE(brighter.isEmpty());
    // One stop up: the same picture, brighter.
    const Likeness like = compare(brighter, mReference);
    ASSERT_TRUE(like.error.empty()) << like.error;
    EXPECT_EQ(QSize(300, 200), like.first);
    EXPECT_GE(like.correlation, 0.9) << "Quick Export after Exposure +1 is not the document's picture";
    EXPECT_GT(like.firstMean, like.secondMean + 10) << "the exposure did not go out with it";
  }

  QString mPhoto;
  QString mReference;
};

// A file with its merged picture: that picture (with the green corner only it holds) is
// what every road shows and writes.
TEST_F(LayeredPhotoRoads, AFileWithItsMergedPictureGoesOutWholeOnEveryRoad) {
  everyRoad(Document{QStringLiteral("Merged.psd"), QStringLiteral("merged"),
                     {{0.03, 0.04, qRgb(10, 200, 60)}, {0.15, 0.5, qRgb(40, 90, 160)}, {0.5, 0.5, qRgb(240, 110, 190)}}});
}

// A file that holds no merged picture: its layers composited over the canvas, those past
// its edges on every side included as far as they lie on it.
TEST_F(LayeredPhotoRoads, AFileWithoutAMergedPictureGoesOutAsItsLayersComposited) {
  everyRoad(Document{QStringLiteral("LayersOnly.psd"), QStringLiteral("layers-only"),
                     {{0.5, 0.3, qRgb(60, 140, 200)}, {0.05, 0.75, qRgb(50, 180, 80)}, {0.9, 0.9, qRgb(240, 110, 190)}}});
}

}  // namespace
