// The export road in the running program: photos chosen in Browse, or the photo open in
// Develop, go out through File > Export (or Quick Export), the Export dialog and the
// batch, as a user takes them there; the files written are read back with the document
// library and exiv2.
//
// The one look behind the windows: the full-size render of the photo in Develop, asked of
// the editing module's stack to compare the exported pixels with. It changes nothing.
#include "ExportRoadSupport.h"

#include "DevelopSupport.h"
#include "DocTestSupport.h"
#include "FileSizeLimit.h"
#include "KLMainWindow.h"
#include "KLUtils.h"
#include "MainWindowTestSupport.h"
#include "OutputChartSupport.h"
#include "PCController.h"
#include "PCPlugin.h"
#include "PCStackCtrlr.h"
#include "RunProgram.h"

#include <ZRCore/ZRImage.h>

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QtTest/QTest>

#include <optional>

namespace {

using exportroad::ExportChoice;
using wintest::WindowTest;

class ExportRoad : public WindowTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(exportroad::prepareTrip());
    // The frame was taken at a time, as a camera's are.
    ASSERT_EQ(0, zrtest::RunProgram({"/usr/bin/exiv2", "-M", "set Exif.Photo.DateTimeOriginal 2026:07:01 10:20:30",
                                     (exportroad::tripFolder() + QStringLiteral("/Frame.dng")).toStdString()}));
  }
  void TearDown() override {
    if (mRender != nullptr) ZRImageRelease(mRender);
    WindowTest::TearDown();
  }

  // Starts the program on `folder`, named on its command line (a first start may also ask
  // which folder to browse: the same one).
  bool launchOn(const QString& folder, const QString& someCell) {
    exportroad::answerFolderChooser(folder);
    if (!launch({folder})) return false;
    exportroad::closeWelcome();
    if (wintest::waitUntil([&] { return bool(exportroad::findCell(someCell)); }, 60000)) return true;
    shot(QStringLiteral("no-cells"));
    ADD_FAILURE() << "the grid did not show " << someCell.toStdString();
    return false;
  }
  bool launchOnTrip() { return launchOn(exportroad::tripFolder(), QStringLiteral("IMG_2.jpg")); }

  // The Print Settings dialog answered with its button of that text, a moment after it
  // shows. Printing opens the file chooser, which a handler of its own answers.
  static void answerPrintSettings(const QString& button) {
    wintest::whenModal([button](QWidget* modal) {
      if (modal->windowTitle() != QLatin1String("Print Settings")) return false;
      QAbstractButton* print = wintest::button(button, modal);
      if (print == nullptr) return false;
      QTimer::singleShot(1500, print, [print] { wintest::click(print); });
      return true;
    });
  }

  // A new folder under Pictures for an export's files.
  QString outFolder(const QString& name) {
    const QString folder = wintest::homePath(QStringLiteral("Pictures/") + name);
    QDir().mkpath(folder);
    return folder;
  }

  // The full-size render of the photo open in Develop (+1), or null.
  static __ZRImage* renderInDevelop() {
    PCPlugin* module = mainwindowtest::editingModule();
    PCController* controller = module != nullptr ? module->currentController() : nullptr;
    PCStackCtrlr* stack = controller != nullptr ? controller->stackCtrlr() : nullptr;
    __ZRImage* render = nullptr;
    if (stack == nullptr || stack->createZRImage100(render) != 0) return nullptr;
    return render;
  }

  // Takes the DNG into the editing module's personality `name` ("Develop", "Effects")
  // with its module button; keeps its full-size render as it comes.
  void openTheDngIn(const QString& name) {
    ASSERT_TRUE(exportroad::selectCells({QStringLiteral("Frame.dng")}));
    MavrelModuleButton* module = exportroad::moduleButton(name);
    ASSERT_NE(nullptr, module);
    wintest::click(module);
    __ZRImage* render = nullptr;
    ASSERT_TRUE(wintest::waitUntil(
        [&] {
          PCPlugin* editing = mainwindowtest::editingModule();
          return module->isChecked() && editing != nullptr && editing->currentController() != nullptr;
        },
        60000))
        << name.toStdString() << " did not open the DNG";
    wintest::settle(500);
    render = renderInDevelop();
    ASSERT_NE(nullptr, render);
    mUnedited = exportroad::inSRGB(render);
    mEdited = mUnedited;
    ZRImageRelease(render);
    shot(QStringLiteral("in-") + name);
  }

  // Takes the DNG into Develop with its module button and types the exposure; keeps the
  // full-size render before and after the edit.
  void developTheDng(const QString& exposure) {
    ASSERT_TRUE(exportroad::selectCells({QStringLiteral("Frame.dng")}));
    MavrelModuleButton* develop = exportroad::moduleButton(QStringLiteral("Develop"));
    ASSERT_NE(nullptr, develop);
    wintest::click(develop);
    QLineEdit* field = nullptr;
    ASSERT_TRUE(wintest::waitUntil([&] { return (field = exportroad::exposureField()) != nullptr; }, 60000))
        << "Develop shows no Exposure";
    wintest::settle(500);
    __ZRImage* before = renderInDevelop();
    ASSERT_NE(nullptr, before);
    mUnedited = exportroad::inSRGB(before);
    ZRImageRelease(before);
    wintest::typeInto(field, exposure, true);
    wintest::settle(500);
    shot(QStringLiteral("developed"));
    mRender = renderInDevelop();
    ASSERT_NE(nullptr, mRender);
    mEdited = exportroad::inSRGB(mRender);
    // The edit is in the render: one stop up is clearly brighter.
    ASSERT_GT(exportroad::meanOf(mEdited), exportroad::meanOf(mUnedited) + 10);
  }

  void backToBrowse() {
    MavrelModuleButton* browse = exportroad::moduleButton(QStringLiteral("Browse"));
    ASSERT_NE(nullptr, browse);
    wintest::click(browse);
    ASSERT_TRUE(wintest::waitUntil([] { return bool(exportroad::findCell(QStringLiteral("IMG_2.jpg"))); }, 60000));
  }

  // Fills the Export dialog when it opens (shots of it on the way), then opens it through
  // the menu entry `path`; returns once the export has ended.
  void exportThrough(const QStringList& path, const ExportChoice& choice) {
    exportroad::exportThrough(path, choice, [this](const QString& step) { shot(step); });
  }

  // The file among `files` (in `folder`) that exiv2 says the DNG's camera made.
  static QString cameraExport(const QString& folder) {
    for (const QString& name : exportroad::filesIn(folder)) {
      const QString path = folder + QLatin1Char('/') + name;
      if (exportroad::exiv2Value(path, QStringLiteral("Exif.Image.Make")) == QStringLiteral("Acme")) return path;
    }
    return QString();
  }

  // The DNG's export carries the camera's make, model and time and is the edited render
  // (with `edited` false: the photo as it came).
  void expectTheEditedDng(const QString& path, bool edited = true) {
    ASSERT_FALSE(path.isEmpty()) << "no export carries the DNG's camera";
    EXPECT_EQ(QStringLiteral("Snapper 5"), exportroad::exiv2Value(path, QStringLiteral("Exif.Image.Model")));
    EXPECT_EQ(QStringLiteral("2026:07:01 10:20:30"), exportroad::exiv2Value(path, QStringLiteral("Exif.Photo.DateTimeOriginal")));
    const QImage written = exportroad::readBack(path);
    ASSERT_FALSE(written.isNull()) << path.toStdString();
    EXPECT_EQ(mEdited.size(), written.size());
    EXPECT_GE(exportroad::psnr(written, mEdited), 40.0) << path.toStdString();
    // Not the photo as it came: the edit went out with it.
    if (edited) {
      EXPECT_LT(exportroad::psnr(written, mUnedited), 30.0) << path.toStdString();
    }
  }

  __ZRImage* mRender = nullptr;
  QImage mEdited;    // the render after the edit, in sRGB
  QImage mUnedited;  // before it
};

// Four photos, the DNG developed one stop up, go out from Browse as JPEGs at quality 90
// named "Trip_" and a number: the DNG's file is its full-size render with its camera data.
TEST_F(ExportRoad, FourPhotosGoOutAsNumberedJpegsAndTheEditedDngAsItsRender) {
  ASSERT_TRUE(launchOnTrip());
  developTheDng(QStringLiteral("1.00"));
  backToBrowse();
  const QStringList four{QStringLiteral("Frame.dng"), QStringLiteral("IMG_10.jpg"), QStringLiteral("IMG_2.jpg"),
                         QStringLiteral("Portrait.jpg")};
  ASSERT_TRUE(exportroad::selectCells(four));
  shot(QStringLiteral("four-selected"));
  ExportChoice choice;
  choice.folder = outFolder(QStringLiteral("out"));
  choice.text = QStringLiteral("Trip_");
  // The dialog offers sRGB, the profile photos for screens and the web are written in.
  choice.profile = QStringLiteral("sRGB IEC61966-2.1");
  exportThrough({QStringLiteral("File"), QStringLiteral("Export")}, choice);
  shot(QStringLiteral("exported"));
  EXPECT_EQ((QStringList{"Trip_001.jpg", "Trip_002.jpg", "Trip_003.jpg", "Trip_004.jpg"}),
            exportroad::filesIn(choice.folder))
      << exportroad::tailOf(KLUtils::logFilePath());
  EXPECT_EQ(QStringList(), wintest::messagesShown());
  for (const QString& name : exportroad::filesIn(choice.folder)) {
    EXPECT_FALSE(exportroad::readBack(choice.folder + QLatin1Char('/') + name).isNull()) << name.toStdString();
    EXPECT_EQ(choice.profile, exportroad::profileNameOf(choice.folder + QLatin1Char('/') + name)) << name.toStdString();
  }
  expectTheEditedDng(cameraExport(choice.folder));
}

// Photos edited in Develop (a JPEG), only in Effects (a JPEG turned Black & White) and in
// both (the DNG) go out from Browse with File > Export as each goes out from its module's
// File > Export: PIL decodes every file, and each photo's file from Browse is its file
// from the module, edit and all.
TEST_F(ExportRoad, EditedPhotosGoOutFromBrowseAsFromTheirModule) {
  ASSERT_TRUE(launchOnTrip());
  struct Edit {
    QString photo;
    QString exposure;  // typed in Develop; none: the photo goes to Effects only
    bool blackAndWhite;
  };
  const QList<Edit> edits{{QStringLiteral("IMG_2.jpg"), QStringLiteral("1.00"), false},
                          {QStringLiteral("IMG_10.jpg"), QString(), true},
                          {QStringLiteral("Frame.dng"), QStringLiteral("1.00"), true}};
  QMap<QString, QString> fromModule;
  for (const Edit& edit : edits) {
    SCOPED_TRACE(edit.photo.toStdString());
    const QString module = edit.exposure.isEmpty() ? QStringLiteral("Effects") : QStringLiteral("Develop");
    ASSERT_TRUE(devtest::openIn(module, edit.photo));
    devtest::waitForPicture();
    if (!edit.exposure.isEmpty()) {
      wintest::typeInto(exportroad::exposureField(), edit.exposure, true);
      wintest::settle(500);
    }
    if (edit.blackAndWhite) {
      if (module != QStringLiteral("Effects")) {
        wintest::click(exportroad::moduleButton(QStringLiteral("Effects")));
        ASSERT_TRUE(wintest::waitUntil([] { return wintest::named(QStringLiteral("addButton")) != nullptr; }, 30000));
        devtest::waitForPicture();
      }
      ASSERT_TRUE(devtest::addFilter(QStringLiteral("Black & White")));
      wintest::settle(1000);
    }
    shot(QStringLiteral("edited-") + edit.photo);
    ExportChoice choice;
    choice.folder = outFolder(QStringLiteral("module-") + QFileInfo(edit.photo).completeBaseName());
    choice.text = QStringLiteral("M_");
    exportThrough({QStringLiteral("File"), QStringLiteral("Export")}, choice);
    const QStringList written = exportroad::filesIn(choice.folder);
    ASSERT_EQ(1, written.size()) << exportroad::tailOf(KLUtils::logFilePath());
    fromModule.insert(edit.photo, choice.folder + QLatin1Char('/') + written.first());
    backToBrowse();
  }
  ASSERT_TRUE(exportroad::selectCells(fromModule.keys()));
  shot(QStringLiteral("three-selected"));
  ExportChoice choice;
  choice.folder = outFolder(QStringLiteral("browse"));
  choice.text = QStringLiteral("B_");
  exportThrough({QStringLiteral("File"), QStringLiteral("Export")}, choice);
  shot(QStringLiteral("exported-from-browse"));
  EXPECT_TRUE(wintest::messagesShown().isEmpty()) << wintest::messagesShown().join(QStringLiteral(" | ")).toStdString();
  const QStringList written = exportroad::filesIn(choice.folder);
  ASSERT_EQ(3, written.size()) << exportroad::tailOf(KLUtils::logFilePath());
  for (const Edit& edit : edits) {
    SCOPED_TRACE(edit.photo.toStdString());
    // The photo's file from Browse is the one closest to its file from the module.
    exportroad::PilComparison best;
    for (const QString& name : written) {
      const exportroad::PilComparison compared =
          exportroad::pilCompare(choice.folder + QLatin1Char('/') + name, fromModule.value(edit.photo));
      ASSERT_TRUE(compared.read) << name.toStdString() << ": " << compared.error;
      if (compared.psnr >= best.psnr) best = compared;
    }
    EXPECT_EQ(best.second, best.first);
    EXPECT_GE(best.psnr, 40.0);
    if (edit.blackAndWhite) {
      EXPECT_LT(best.spread, 2.0) << "the Black & White went out";
    }
    // The edit went out with it: the JPEG as it came is clearly another picture.
    if (edit.photo.endsWith(QStringLiteral(".jpg"))) {
      const exportroad::PilComparison original =
          exportroad::pilCompare(fromModule.value(edit.photo), exportroad::tripFolder() + QLatin1Char('/') + edit.photo);
      ASSERT_TRUE(original.read) << original.error;
      EXPECT_LT(original.psnr, 30.0);
    }
  }
}

// Settings made only in Effects on the DNG (Black & White), copied and pasted onto two
// JPEGs in Browse: their thumbnails turn grey, and File > Export writes them grey.
TEST_F(ExportRoad, EffectsOnlySettingsOfTheDngPastedOntoJpegsGoOutWithThem) {
  ASSERT_TRUE(launchOnTrip());
  ASSERT_TRUE(devtest::openIn(QStringLiteral("Effects"), QStringLiteral("Frame.dng")));
  devtest::waitForPicture();
  ASSERT_TRUE(devtest::addFilter(QStringLiteral("Black & White")));
  wintest::settle(1000);
  ASSERT_TRUE(wintest::menu({QStringLiteral("Settings"), QStringLiteral("Copy Settings")}));
  backToBrowse();
  const QStringList jpegs{QStringLiteral("IMG_10.jpg"), QStringLiteral("IMG_2.jpg")};
  ASSERT_TRUE(exportroad::selectCells(jpegs));
  ASSERT_TRUE(devtest::pasteSettings([this] { shot(QStringLiteral("paste-dialog")); }));
  // The grid draws them grey: Black & White, not the picture of a photo that cannot be shown.
  const auto picture = [](const QString& caption) {
    const exportroad::Cell cell = exportroad::findCell(caption);
    if (!cell || cell.item->pixmapPart() == nullptr) return QImage();
    const QRect shown = cell.view->mapFromScene(cell.item->pixmapPart()->sceneBoundingRect()).boundingRect();
    return wintest::screenOf(cell.view->viewport()).copy(shown.adjusted(2, 2, -2, -2));
  };
  const auto spread = [](const QImage& image) {
    double sum = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QRgb p = image.pixel(x, y);
        sum += std::max({qRed(p), qGreen(p), qBlue(p)}) - std::min({qRed(p), qGreen(p), qBlue(p)});
      }
    return image.isNull() ? 1000.0 : sum / (double(image.width()) * image.height());
  };
  // Measured unselected: the selection tints a cell.
  ASSERT_TRUE(exportroad::selectCells({QStringLiteral("Portrait.jpg")}));
  const QImage unavailable = picture(QStringLiteral("Broken.jpg"));
  ASSERT_FALSE(unavailable.isNull());
  for (const QString& name : jpegs) {
    SCOPED_TRACE(name.toStdString());
    QImage shown;
    EXPECT_TRUE(wintest::waitUntil(
        [&] {
          shown = picture(name);
          return spread(shown) < 3 && std::abs(wintest::meanLuminance(shown) - wintest::meanLuminance(unavailable)) > 10;
        },
        30000))
        << "spread " << spread(shown) << ", luminance " << wintest::meanLuminance(shown) << " against "
        << wintest::meanLuminance(unavailable);
  }
  shot(QStringLiteral("pasted"));
  ASSERT_TRUE(exportroad::selectCells(jpegs));
  ExportChoice choice;
  choice.folder = outFolder(QStringLiteral("out"));
  choice.text = QStringLiteral("Grey_");
  exportThrough({QStringLiteral("File"), QStringLiteral("Export")}, choice);
  const QStringList written = exportroad::filesIn(choice.folder);
  ASSERT_EQ(2, written.size()) << exportroad::tailOf(KLUtils::logFilePath());
  for (const QString& name : written) {
    const QString path = choice.folder + QLatin1Char('/') + name;
    const exportroad::PilComparison read = exportroad::pilCompare(path, path);
    ASSERT_TRUE(read.read) << name.toStdString() << ": " << read.error;
    EXPECT_LT(read.spread, 2.0) << name.toStdString();
  }
  EXPECT_TRUE(wintest::messagesShown().isEmpty()) << wintest::messagesShown().join(QStringLiteral(" | ")).toStdString();
}

// A photo keeps its pixel density through File > Export, from Browse and from Develop, as
// Quick Export keeps it: the files say 72 pixels per inch, as the photo does.
TEST_F(ExportRoad, ExportKeepsThePhotosPixelDensity) {
  ASSERT_TRUE(launchOnTrip());
  const QString photo = exportroad::tripFolder() + QStringLiteral("/IMG_2.jpg");
  ASSERT_EQ(QStringLiteral("72x72"), exportroad::pilDensity(photo));
  ASSERT_TRUE(exportroad::selectCells({QStringLiteral("IMG_2.jpg")}));
  ExportChoice choice;
  choice.folder = outFolder(QStringLiteral("browse"));
  choice.text = QStringLiteral("B_");
  exportThrough({QStringLiteral("File"), QStringLiteral("Export")}, choice);
  ASSERT_EQ(1, exportroad::filesIn(choice.folder).size()) << exportroad::tailOf(KLUtils::logFilePath());
  EXPECT_EQ(QStringLiteral("72x72"), exportroad::pilDensity(choice.folder + QLatin1Char('/') + exportroad::filesIn(choice.folder).first()));

  ASSERT_TRUE(devtest::openIn(QStringLiteral("Develop"), QStringLiteral("IMG_2.jpg")));
  devtest::waitForPicture();
  ExportChoice develop;
  develop.folder = outFolder(QStringLiteral("develop"));
  develop.text = QStringLiteral("D_");
  exportThrough({QStringLiteral("File"), QStringLiteral("Export")}, develop);
  ASSERT_EQ(1, exportroad::filesIn(develop.folder).size()) << exportroad::tailOf(KLUtils::logFilePath());
  EXPECT_EQ(QStringLiteral("72x72"), exportroad::pilDensity(develop.folder + QLatin1Char('/') + exportroad::filesIn(develop.folder).first()));
}

// One rule for the density on every road, the photo's own: a photo of 240 pixels per inch
// goes out at 240 through File > Export from Browse and from Develop and through Develop's
// Quick Export alike.
TEST_F(ExportRoad, EveryRoadOutKeepsThePhotosOwnDensity) {
  const QString photo = exportroad::tripFolder() + QStringLiteral("/Dense.jpg");
  QImage dense(240, 160, QImage::Format_RGB32);
  dense.fill(qRgb(120, 150, 90));
  dense.setDotsPerMeterX(9449);  // 240 pixels per inch
  dense.setDotsPerMeterY(9449);
  ASSERT_TRUE(dense.save(photo, "JPEG", 95));
  ASSERT_TRUE(launchOn(exportroad::tripFolder(), QStringLiteral("Dense.jpg")));
  ASSERT_EQ(QStringLiteral("240x240"), exportroad::pilDensity(photo));

  const auto densityOut = [&](const QStringList& path, const QString& folder) {
    ExportChoice choice;
    choice.folder = outFolder(folder);
    choice.text = folder + QLatin1Char('_');
    exportThrough(path, choice);
    const QStringList written = exportroad::filesIn(choice.folder);
    if (written.size() != 1) return QStringLiteral("%1 files: %2").arg(written.size()).arg(written.join(QStringLiteral(", ")));
    return exportroad::pilDensity(choice.folder + QLatin1Char('/') + written.first());
  };
  ASSERT_TRUE(exportroad::selectCells({QStringLiteral("Dense.jpg")}));
  EXPECT_EQ(QStringLiteral("240x240"), densityOut({QStringLiteral("File"), QStringLiteral("Export")}, QStringLiteral("browse")))
      << "File > Export from Browse";
  ASSERT_TRUE(devtest::openIn(QStringLiteral("Develop"), QStringLiteral("Dense.jpg")));
  devtest::waitForPicture();
  EXPECT_EQ(QStringLiteral("240x240"), densityOut({QStringLiteral("File"), QStringLiteral("Export")}, QStringLiteral("develop")))
      << "File > Export from Develop";
  EXPECT_EQ(QStringLiteral("240x240"), densityOut({QStringLiteral("File"), QStringLiteral("Quick Export")}, QStringLiteral("quick")))
      << "Quick Export from Develop";
}

// The Export dialog takes its style sheet from the program's own resources: opening it
// logs no missing resource (the log a user reads with Show Log).
// The DNG goes out as a 16-bit TIFF of three samples a pixel: a photo without
// transparency carries no alpha plane, as tifffile reads the file.
TEST_F(ExportRoad, TheDngAsATiffCarriesNoAlphaPlane) {
  ASSERT_TRUE(launchOnTrip());
  ASSERT_TRUE(exportroad::selectCells({QStringLiteral("Frame.dng")}));
  ExportChoice choice;
  choice.type = QStringLiteral("TIFF");
  choice.folder = outFolder(QStringLiteral("Tiff"));
  choice.text = QStringLiteral("Frame_");
  exportThrough({QStringLiteral("File"), QStringLiteral("Export")}, choice);
  const QString file = choice.folder + QStringLiteral("/Frame_001.tif");
  ASSERT_TRUE(QFileInfo::exists(file)) << exportroad::filesIn(choice.folder).join(", ").toStdString();
  QProcess reader;
  reader.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral("-c"), QStringLiteral("import sys, tifffile\n"
                                                     "page = tifffile.TiffFile(sys.argv[1]).pages[0]\n"
                                                     "print(page.samplesperpixel, page.bitspersample, len(page.extrasamples))"),
                file});
  ASSERT_TRUE(reader.waitForFinished(60000));
  const QString seen = QString::fromUtf8(reader.readAllStandardOutput()).trimmed();
  EXPECT_EQ(QStringLiteral("3 16 0"), seen) << reader.readAllStandardError().toStdString();
}

TEST_F(ExportRoad, OpeningTheExportDialogFindsItsStyleSheet) {
  ASSERT_TRUE(launchOnTrip());
  ASSERT_TRUE(exportroad::selectCells({QStringLiteral("IMG_2.jpg")}));
  bool opened = false;
  wintest::whenModal([&](QWidget* modal) {
    if (!exportroad::isExportDialog(modal)) return false;
    opened = true;
    wintest::settle(500);
    shot(QStringLiteral("dialog"));
    QTest::keyClick(modal, Qt::Key_Escape);
    return true;
  });
  ASSERT_TRUE(wintest::menu({QStringLiteral("File"), QStringLiteral("Export")}));
  ASSERT_TRUE(opened) << "the Export dialog did not open";
  const std::string log = exportroad::tailOf(KLUtils::logFilePath(), 1 << 20);
  EXPECT_EQ(std::string::npos, log.find("ExportPane.stylesheet")) << log;
}

// A folder holding the truncated JPEG and two good ones goes out (a photo whose preview
// failed cannot be chosen for export on its own, its folder can): the two are written,
// the report counts one error, and its "Show Log" shows the log (here, without a viewer,
// says where the log file is).
TEST_F(ExportRoad, ABatchWithTheBrokenJpegWritesTheOthersAndReportsOneFailure) {
  const QString mixed = wintest::homePath(QStringLiteral("Pictures/Mixed"));
  ASSERT_TRUE(QDir().mkpath(mixed));
  for (const QString& name : {QStringLiteral("Broken.jpg"), QStringLiteral("IMG_10.jpg"), QStringLiteral("IMG_2.jpg")})
    ASSERT_TRUE(QFile::copy(exportroad::tripFolder() + QLatin1Char('/') + name, mixed + QLatin1Char('/') + name));
  ASSERT_TRUE(launchOn(wintest::homePath(QStringLiteral("Pictures")), QStringLiteral("Mixed")));
  ASSERT_TRUE(exportroad::selectCells({QStringLiteral("Mixed")}));
  ExportChoice choice;
  choice.folder = outFolder(QStringLiteral("out"));
  choice.text = QStringLiteral("Trip_");
  const bool viewer = !QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty();
  wintest::whenModal([this](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (box == nullptr || box->windowTitle() != QStringLiteral("Export Report")) return false;
    shot(QStringLiteral("report"));
    QAbstractButton* showLog = wintest::button(QStringLiteral("Show Log"), box);
    if (showLog == nullptr) return false;
    wintest::click(showLog);
    return true;
  });
  if (!viewer) {
    wintest::whenModal([this](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      if (box == nullptr || !box->text().contains(QStringLiteral("log"))) return false;
      shot(QStringLiteral("where-the-log-is"));
      QAbstractButton* ok = wintest::button(QStringLiteral("OK"), box);
      if (ok == nullptr) return false;
      wintest::click(ok);
      return true;
    });
  }
  exportThrough({QStringLiteral("File"), QStringLiteral("Export")}, choice);
  EXPECT_EQ((QStringList{"Trip_001.jpg", "Trip_002.jpg"}), exportroad::filesIn(choice.folder))
      << QDir(choice.folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).join(QStringLiteral(", ")).toStdString()
      << exportroad::tailOf(KLUtils::logFilePath());
  const QStringList messages = wintest::messagesShown();
  ASSERT_GE(messages.size(), 1);
  EXPECT_EQ(QStringLiteral("Export Report\n2 Photos Exported.\n\nThere was 1 error. Press the Show Log button to see the errors."),
            messages.first());
  if (!viewer) {
    ASSERT_EQ(2, messages.size()) << messages.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(messages.at(1).contains(KLUtils::logFilePath())) << messages.at(1).toStdString();
    // The log names the file that failed.
    QFile log(KLUtils::logFilePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The log names the photo that failed and why, in words.
    const QByteArray lines = log.readAll();
    EXPECT_TRUE(lines.contains("Broken.jpg was not exported: ")) << exportroad::tailOf(KLUtils::logFilePath());
  }
}

// Two photos exported onto a disk that fills at once: nothing is written, and the report
// says why in words (the device that holds the destination), that the log on that same
// disk may lack the lines, and lists each photo with its reason under its details.
TEST_F(ExportRoad, AnExportOntoAFullDiskSaysWhyInWords) {
  ASSERT_TRUE(launchOnTrip());
  ASSERT_TRUE(exportroad::selectCells({QStringLiteral("IMG_10.jpg"), QStringLiteral("IMG_2.jpg")}));
  ExportChoice choice;
  choice.folder = outFolder(QStringLiteral("full"));
  choice.text = QStringLiteral("Trip_");
  choice.shots = false;
  QString details;
  // No file can grow past 2 kB while the batch runs, the log's included; the disk has room
  // again once the report shows (for the screenshots).
  std::optional<zrtest::ScopedFileSizeLimit> full;
  wintest::whenModal([this, &details, &full](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (box == nullptr || box->windowTitle() != QStringLiteral("Export Report")) return false;
    full.reset();
    details = box->detailedText();
    shot(QStringLiteral("full-disk-report"));
    if (QAbstractButton* more = wintest::button(QStringLiteral("Show Details..."), box)) {
      wintest::click(more);
      wintest::settle(300);
      shot(QStringLiteral("full-disk-report-details"));
    }
    QAbstractButton* close = wintest::button(QStringLiteral("Close"), box);
    if (close == nullptr) return false;
    wintest::click(close);
    return true;
  });
  full.emplace(2048);
  ASSERT_TRUE(full->Active());
  exportThrough({QStringLiteral("File"), QStringLiteral("Export")}, choice);
  full.reset();
  EXPECT_EQ(QStringList(), QDir(choice.folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
  const QStringList messages = wintest::messagesShown();
  ASSERT_GE(messages.size(), 1);
  const QString cause = QStringLiteral("The file grew larger than the device that holds %1 allows.").arg(choice.folder);
  EXPECT_EQ((QStringLiteral("Export Report\n0 Photos Exported.\n\nThere were 2 errors. ") + cause +
             QStringLiteral(" The log is on the same device and may lack these errors: Show Details lists them."
                            " Press the Show Log button to see the errors."))
                .toStdString(),
            messages.first().toStdString());
  const QString trip = exportroad::tripFolder();
  EXPECT_EQ((trip + QStringLiteral("/IMG_2.jpg: ") + cause + QLatin1Char('\n') + trip + QStringLiteral("/IMG_10.jpg: ") + cause)
                .toStdString(),
            details.toStdString());
}

// The broken JPEG chosen in the grid with two good photos: File > Export and File > Print
// are offered for them, as the grid's own menu offers them; the export writes the two good
// ones and reports the broken one, the print prints the two.
TEST_F(ExportRoad, FileExportAndPrintTakeASelectionHoldingTheBrokenJpeg) {
  ASSERT_TRUE(launchOnTrip());
  const QStringList three{QStringLiteral("Broken.jpg"), QStringLiteral("IMG_10.jpg"), QStringLiteral("IMG_2.jpg")};
  ASSERT_TRUE(exportroad::selectCells(three));
  shot(QStringLiteral("three-selected"));
  wintest::whenModal([](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (box == nullptr || box->windowTitle() != QStringLiteral("Export Report")) return false;
    for (QAbstractButton* button : box->buttons())
      if (!button->text().contains(QStringLiteral("Log"))) {
        wintest::click(button);
        return true;
      }
    return false;
  });
  ExportChoice choice;
  choice.folder = outFolder(QStringLiteral("out"));
  choice.text = QStringLiteral("Trip_");
  exportThrough({QStringLiteral("File"), QStringLiteral("Export")}, choice);
  const QStringList written = exportroad::filesIn(choice.folder);
  EXPECT_EQ((QStringList{"Trip_001.jpg", "Trip_002.jpg"}), written) << exportroad::tailOf(KLUtils::logFilePath());
  for (const QString& name : written) {
    const exportroad::PilComparison read = exportroad::pilCompare(choice.folder + QLatin1Char('/') + name, choice.folder + QLatin1Char('/') + name);
    EXPECT_TRUE(read.read) << name.toStdString() << ": " << read.error;
  }
  ASSERT_FALSE(wintest::messagesShown().isEmpty()) << "the broken photo went unreported";
  EXPECT_TRUE(wintest::messagesShown().first().startsWith(QStringLiteral("Export Report\n2 Photos Exported.")))
      << wintest::messagesShown().first().toStdString();

  ASSERT_TRUE(exportroad::selectCells(three));
  const QString pdf = wintest::homePath(QStringLiteral("Trip print.pdf"));
  answerPrintSettings(QStringLiteral("Print All"));
  exportroad::answerSaveChooser(pdf);
  ASSERT_TRUE(wintest::menu({QStringLiteral("File"), QStringLiteral("Print")}));
  const bool printed = wintest::waitUntil([&pdf] { return QFile(pdf).size() > 0; }, 60000);
  shot(QStringLiteral("printed"));
  ASSERT_TRUE(printed) << exportroad::tailOf(KLUtils::logFilePath(), 2000);
  QProcess images;
  images.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
  images.waitForFinished(30000);
  QStringList rows = QString::fromUtf8(images.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
  EXPECT_EQ(2, rows.size()) << rows.join(QLatin1Char('\n')).toStdString();
}

// Ten large photos; the batch is cancelled from its progress window once three are out:
// the files there are whole photos, fewer than ten, and nothing half-written is left.
TEST_F(ExportRoad, CancellingATenPhotoBatchHalfwayLeavesOnlyCompleteFiles) {
  const QString ten = wintest::homePath(QStringLiteral("Pictures/Ten"));
  ASSERT_TRUE(QDir().mkpath(ten));
  for (int i = 0; i < 10; ++i) {
    const float shade = 0.1f + 0.08f * float(i);
    __ZRDoc* doc = doctest::makeLayeredDoc(4000, 3000, 8, {{"Sky", {shade, 0.5f, 1.0f - shade, 1}}});
    ASSERT_TRUE(doctest::writeDoc(doc, ten + QStringLiteral("/Ten_%1.jpg").arg(i, 2, 10, QLatin1Char('0')), kZRImageFormatJPEG));
    ZRDocRelease(doc);
  }
  ASSERT_TRUE(launchOn(ten, QStringLiteral("Ten_00.jpg")));
  ASSERT_TRUE(wintest::menu({QStringLiteral("Edit"), QStringLiteral("Select All")}));
  ASSERT_TRUE(wintest::waitUntil([] { return exportroad::selectedCells().size() == 10; }, 10000))
      << exportroad::selectedCells().join(QStringLiteral(", ")).toStdString();
  ExportChoice choice;
  choice.type = QStringLiteral("TIFF");
  choice.folder = outFolder(QStringLiteral("out"));
  choice.text = QStringLiteral("Out_");
  int seenWhenCancelled = -1;
  exportroad::soon(
      [&] {
        QWidget* progress = wintest::named(QStringLiteral("MavrelProgress"));
        if (progress == nullptr || exportroad::filesIn(choice.folder).filter(QStringLiteral(".tif")).size() < 3) return false;
        QAbstractButton* cancel = wintest::button(QStringLiteral("Cancel"), progress);
        if (cancel == nullptr) return false;
        shot(QStringLiteral("cancelling"));
        seenWhenCancelled = exportroad::filesIn(choice.folder).size();
        wintest::click(cancel);
        return true;
      },
      240000);
  exportThrough({QStringLiteral("File"), QStringLiteral("Export")}, choice);
  ASSERT_GE(seenWhenCancelled, 3) << "the batch was over before it could be cancelled";
  const QStringList written = exportroad::filesIn(choice.folder);
  EXPECT_LT(written.size(), 10) << written.join(QStringLiteral(", ")).toStdString();
  EXPECT_GE(written.size(), 3);
  for (const QString& name : written) {
    EXPECT_TRUE(name.startsWith(QStringLiteral("Out_")) && name.endsWith(QStringLiteral(".tif"))) << name.toStdString();
    const QImage image = exportroad::readBack(choice.folder + QLatin1Char('/') + name);
    EXPECT_EQ(QSize(4000, 3000), image.size()) << name.toStdString();
  }
  // Nothing hidden (a temporary file of the save) stays behind.
  EXPECT_EQ(written, QDir(choice.folder).entryList(QDir::Files | QDir::Hidden, QDir::Name));
}

// In Develop, File > Export and File > Quick Export both reach the Export dialog, and the
// files they write are the developed photo at full size with its camera data.
TEST_F(ExportRoad, ExportAndQuickExportFromDevelopWriteTheDevelopedPhoto) {
  ASSERT_TRUE(launchOnTrip());
  developTheDng(QStringLiteral("1.00"));
  ExportChoice choice;
  choice.folder = outFolder(QStringLiteral("export"));
  choice.text = QStringLiteral("Dev_");
  exportThrough({QStringLiteral("File"), QStringLiteral("Export")}, choice);
  EXPECT_EQ((QStringList{"Dev_001.jpg"}), exportroad::filesIn(choice.folder))
      << exportroad::tailOf(KLUtils::logFilePath());
  expectTheEditedDng(cameraExport(choice.folder));

  ExportChoice quick;
  quick.folder = outFolder(QStringLiteral("quick"));
  quick.text = QStringLiteral("Quick_");
  exportThrough({QStringLiteral("File"), QStringLiteral("Quick Export")}, quick);
  EXPECT_EQ((QStringList{"Quick_001.jpg"}), exportroad::filesIn(quick.folder))
      << exportroad::tailOf(KLUtils::logFilePath());
  expectTheEditedDng(cameraExport(quick.folder));
  EXPECT_EQ(QStringList(), wintest::messagesShown());
  // The photo stays open in Develop with its edit.
  QLineEdit* field = exportroad::exposureField();
  ASSERT_NE(nullptr, field);
  EXPECT_EQ(QStringLiteral("1.00"), field->text());
  shot(QStringLiteral("still-in-develop"));
}

// In Effects (opened on the photo from Browse), File > Export (as a Photoshop document)
// and File > Quick Export reach the Export dialog as in Develop and write the photo with
// its camera data.
TEST_F(ExportRoad, ExportAndQuickExportFromEffectsWriteThePhoto) {
  ASSERT_TRUE(launchOnTrip());
  openTheDngIn(QStringLiteral("Effects"));
  ExportChoice choice;
  choice.type = QStringLiteral("Photoshop");
  choice.folder = outFolder(QStringLiteral("export"));
  choice.text = QStringLiteral("Fx_");
  exportThrough({QStringLiteral("File"), QStringLiteral("Export")}, choice);
  EXPECT_EQ((QStringList{"Fx_001.psd"}), exportroad::filesIn(choice.folder))
      << exportroad::tailOf(KLUtils::logFilePath());
  expectTheEditedDng(cameraExport(choice.folder), false);

  ExportChoice quick;
  quick.folder = outFolder(QStringLiteral("quick"));
  quick.text = QStringLiteral("FxQuick_");
  exportThrough({QStringLiteral("File"), QStringLiteral("Quick Export")}, quick);
  EXPECT_EQ((QStringList{"FxQuick_001.jpg"}), exportroad::filesIn(quick.folder))
      << exportroad::tailOf(KLUtils::logFilePath());
  expectTheEditedDng(cameraExport(quick.folder), false);
  EXPECT_EQ(QStringList(), wintest::messagesShown());
}

}  // namespace

// Photos in sRGB and in Adobe RGB printed to PDF from the grid through File > Print, the
// Print Settings dialog and the file chooser, with the printer-managed colour the dialog
// starts with: the PDF says what its numbers mean (an sRGB output intent) and every patch
// it shows, the sRGB green of the reports among them, is within ΔE2000 2 of what Little
// CMS makes of the photo's own colours.
TEST_F(ExportRoad, PrintingChartsToPdfKeepsTheirColours) {
  const QString charts = wintest::homePath(QStringLiteral("Pictures/Charts"));
  ASSERT_TRUE(QDir().mkpath(charts));
  const charttest::ChartCase printed[] = {{charttest::ChartProfile::kSRGB, 8, "sRGB-8"},
                                          {charttest::ChartProfile::kAdobeRGB, 16, "AdobeRGB-16"}};
  for (const charttest::ChartCase& c : printed)
    ASSERT_TRUE(charttest::WriteChart(charts + QLatin1Char('/') + QString::fromLatin1(c.name) + QStringLiteral(".tif"), c));
  ASSERT_TRUE(launchOn(charts, QStringLiteral("sRGB-8.tif")));
  charttest::DeltaETable table;
  for (const charttest::ChartCase& c : printed) {
    const QString name = QString::fromLatin1(c.name);
    ASSERT_TRUE(exportroad::selectCells({name + QStringLiteral(".tif")}));
    const QString pdf = wintest::homePath(name + QStringLiteral(".pdf"));
    answerPrintSettings(QStringLiteral("Print"));
    exportroad::answerSaveChooser(pdf);
    ASSERT_TRUE(wintest::menu({QStringLiteral("File"), QStringLiteral("Print")}));
    const bool written = wintest::waitUntil([&pdf] { return QFile(pdf).size() > 0; }, 60000);
    shot(QStringLiteral("printed-") + name);
    ASSERT_TRUE(written) << exportroad::tailOf(KLUtils::logFilePath(), 2000);
    // The file is whole once the print's progress is over.
    wintest::settle(500);
    const charttest::PdfChart read = charttest::ReadPdfChart(pdf, wintest::homePath(name + QStringLiteral("-image")));
    if (!read.error.empty()) {
      table.missing(c.name, read.error);
      continue;
    }
    cmsHPROFILE device = cmsOpenProfileFromMem(read.icc.constData(), static_cast<cmsUInt32Number>(read.icc.size()));
    ASSERT_NE(nullptr, device);
    cmsHPROFILE source = charttest::CreateProfile(c.profile);
    for (size_t i = 0; i < charttest::Patches().size(); ++i)
      table.add(std::string("PDF ") + c.name, i,
                charttest::LabOf(device, charttest::Transformed(source, charttest::Patches()[i], device)),
                charttest::LabOf(device, read.patches[i]));
    cmsCloseProfile(source);
    cmsCloseProfile(device);
  }
  EXPECT_EQ(0, table.failures()) << table.table();
}
