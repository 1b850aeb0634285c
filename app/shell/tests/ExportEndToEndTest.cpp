// The second milestone's export checks end to end, in this process under the offscreen
// platform: the application's main window with its services and modules over the "Trip"
// folder in a temporary Pictures folder. Photos chosen in Browse go out through File >
// Export, the Export dialog (driven as a user would) and the batch manager; the results
// are read back with the document library and with exiv2.
#include "AppTestSupport.h"
#include "AppServicesForTests.h"
#include "EditingTestSupport.h"
#include "BRController.h"
#include "BRGridController.h"
#include "BRPlugin.h"
#include "KLBatchJob.h"
#include "KLBatchMgr.h"
#include "KLBatchParams.h"
#include "KLDocMgr.h"
#include "KLExportDestination.h"
#include "KLExportDlg.h"
#include "KLExportPhotoSizePane.h"
#include "KLExportResize.h"
#include "KLExportWatermark.h"
#include "KLExportWatermarkPane.h"
#include "KLExportFileNamesPane.h"
#include "KLExportFileTypePane.h"
#include "KLExportLocationPane.h"
#include "KLExportNameEditor.h"
#include "KLMainWindow.h"
#include "KLPluginMgr.h"
#include "KLRawEngine.h"
#include "KLSettings.h"
#include "KLShutdownCmd.h"
#include "KLUtils.h"
#include "MainWindowTestSupport.h"
#include "PCController.h"
#include "PCPlugin.h"
#include "PCStackCtrlr.h"
#include "TripFixture.h"
#include "ZRCoreStackPaneColorTone.h"
#include "DocTestSupport.h"
#include "OutputChartSupport.h"

#include <ZRAppKit/ZRAlertAnswerer.h>
#include <ZRAppKit/ZRDesktopServices.h>
#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRProduct.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRImageFormat.h>
#include <ZRWidgets/MavrelComboBox.h>
#include <ZRWidgets/MavrelGradientSteppedHSliderDoubleEditWidget.h>
#include <ZRWidgets/MavrelDoubleLineEdit.h>
#include <ZRWidgets/MavrelHSliderEditWidget.h>
#include <ZRWidgets/MavrelLineEdit.h>
#include <ZRWidgets/MavrelProgressMgr.h>
#include <ZRWidgets/MavrelToolButton.h>

#include <QAbstractButton>
#include <QAction>
#include <QTabWidget>
#include <QMenu>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QTest>
#include <QMenuBar>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>

namespace {

bool waitUntil(const std::function<bool()>& condition, int milliseconds = 60000) {
  return apptest::waitUntil(condition, milliseconds);
}

// What the dialog is set to before Export is pressed.
struct ExportChoice {
  QString type;  // the file type's menu text
  int quality = 100;
  QString folder;
  QString prefix;  // a text rule, then a three-place number from 001
  bool keepNames = false;  // the text rule, then the photo's own name in place of the number
  QString profile = {};    // the colour profile's menu text; empty: as the dialog has it
};

// Chooses an export's steps in the dialog before its destination is set.
using StepChoice = std::function<void(KLExportDlg*)>;

// Fills the Export dialog once it is up and presses Export.
void driveDialog(const ExportChoice& choice, const StepChoice& steps = {}) {
  QTimer* poll = new QTimer();
  poll->setInterval(10);
  QObject::connect(poll, &QTimer::timeout, poll, [poll, choice, steps] {
    KLExportDlg* dialog = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* candidate = qobject_cast<KLExportDlg*>(widget);
      if (candidate && candidate->isVisible()) dialog = candidate;
    }
    if (!dialog) return;
    poll->stop();
    poll->deleteLater();
    if (steps) steps(dialog);
    KLExportDestination* destination = dialog->destination();
    KLExportFileTypePane* type = destination->fileTypePane();
    const int fileType = type->fileTypeComboBox()->findText(choice.type);
    if (fileType < 0) ADD_FAILURE() << "no file type " << choice.type.toStdString();
    type->fileTypeComboBox()->setCurrentIndex(fileType);
    type->qualityWidget()->setValue(choice.quality);
    if (!choice.profile.isEmpty()) {
      const int profile = type->colorProfileComboBox()->findText(choice.profile);
      if (profile < 0) ADD_FAILURE() << "no colour profile " << choice.profile.toStdString();
      type->colorProfileComboBox()->setCurrentIndex(profile);
    }
    KLExportLocationPane* location = destination->locationPane();
    location->saveToComboBox()->setCurrentIndex(kBatchDestFolder);
    location->setPath(ZRQtPath(choice.folder, true));
    KLExportFileNamesPane* names = destination->fileNamesPane();
    // The last export's rules come back with the dialog: start from one row.
    names->onReset();
    KLExportNameEditor* text = names->nameEditors().at(0);
    text->updateControls(kBatchNameRuleText);
    text->textLineEdit()->setText(choice.prefix);
    text->onFileNameLineEditTextEdited(choice.prefix);
    text->addButton()->click();
    KLExportNameEditor* number = names->nameEditors().at(1);
    if (choice.keepNames) {
      number->updateControls(kBatchNameRuleCurrentName);
    } else {
      number->updateControls(kBatchNameRuleSerialNumber);
      number->textLineEdit()->setText(QStringLiteral("001"));
      number->onFileNameLineEditTextEdited(QStringLiteral("001"));
    }
    dialog->exportButton()->click();
  });
  poll->start();
}

// 8-bit RGB of a picture file as the document library reads it (16-bit files rounded).
QImage readBack(const QString& path) {
  CFURLRef url = ZRQtPath(path).makeCFUrl();
  __ZRDoc* doc = nullptr;
  const int32_t read = ZRImageFormatCreateDocFromFile(url, nullptr, nullptr, &doc);
  CFRelease(url);
  QImage image;
  __ZRImage* pixels = read == 0 && doc ? ZRDocGetCompositeOrFirstLayerImage(doc) : nullptr;
  __ZRImage* eight = nullptr;
  if (pixels && ZRImageGetDepth(pixels) != 8) ZRImageConvertToDepth(pixels, 8, &eight);
  __ZRImage* source = eight ? eight : pixels;
  if (source) {
    const ZRRect bounds = ZRImageGetBounds(source);
    image = QImage(bounds.width, bounds.height, QImage::Format_RGB888);
    for (int y = 0; y < bounds.height; ++y) {
      ZRImageRead2(source, ZRRect{bounds.x, bounds.y + y, bounds.width, 1}, 0, 2, image.scanLine(y), bounds.width * 3, 0);
    }
  }
  if (eight) ZRImageRelease(eight);
  if (doc) ZRDocRelease(doc);
  return image;
}

// Peak signal-to-noise ratio of two pictures of one size, in dB (infinite when equal).
double psnr(const QImage& a, const QImage& b) {
  if (a.size() != b.size() || a.isNull()) return 0;
  double sum = 0;
  for (int y = 0; y < a.height(); ++y) {
    const uchar* p = a.constScanLine(y);
    const uchar* r = b.constScanLine(y);
    for (int x = 0; x < a.width() * 3; ++x) sum += double(p[x] - r[x]) * double(p[x] - r[x]);
  }
  const double mse = sum / (double(a.width()) * a.height() * 3);
  return mse == 0 ? INFINITY : 10.0 * std::log10(255.0 * 255.0 / mse);
}

// The colour samples (three planes, 16 bits) of a picture, row after row.
struct Samples16 {
  int width = 0;
  int height = 0;
  std::vector<uint16_t> values;
};

Samples16 samplesOf(__ZRImage* image) {
  Samples16 samples;
  if (!image || ZRImageGetDepth(image) != 16) return samples;
  const ZRRect bounds = ZRImageGetBounds(image);
  samples.width = bounds.width;
  samples.height = bounds.height;
  samples.values.resize(size_t(bounds.width) * bounds.height * 3);
  for (int y = 0; y < bounds.height; ++y) {
    ZRImageRead2(image, ZRRect{bounds.x, bounds.y + y, bounds.width, 1}, 0, 2,
                 samples.values.data() + size_t(y) * bounds.width * 3, bounds.width * 6, 0);
  }
  return samples;
}

// How many samples of two pictures of one size differ, and by how much at most.
struct Difference {
  int64_t count = -1;  // -1: the sizes differ
  int largest = 0;
};

Difference differenceOf(const Samples16& a, const Samples16& b) {
  Difference difference;
  if (a.width != b.width || a.height != b.height || a.values.empty()) return difference;
  difference.count = 0;
  for (size_t i = 0; i < a.values.size(); ++i) {
    const int delta = std::abs(int(a.values[i]) - int(b.values[i]));
    if (delta == 0) continue;
    ++difference.count;
    difference.largest = std::max(difference.largest, delta);
  }
  return difference;
}

QString exiv2Value(const QString& path, const QString& key) {
  QProcess exiv2;
  exiv2.start(QStringLiteral("/usr/bin/exiv2"), {QStringLiteral("-q"), QStringLiteral("-K"), key, QStringLiteral("-Pv"), path});
  exiv2.waitForFinished(30000);
  return QString::fromUtf8(exiv2.readAllStandardOutput()).trimmed();
}

class export_m2 : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    apptest::clearProductFiles();
    ASSERT_TRUE(mPictures.isValid());
    ASSERT_TRUE(triptest::MakeTrip(mPictures.path()));
    mTrip = mPictures.path() + QStringLiteral("/Trip");
    // The frame was taken at a time, as a camera's are.
    ASSERT_EQ(0, zrtest::RunProgram({"/usr/bin/exiv2", "-M", "set Exif.Photo.DateTimeOriginal 2026:07:01 10:20:30",
                                     (mTrip + QStringLiteral("/Frame.dng")).toStdString()}));
    mOut = mPictures.path() + QStringLiteral("/out");
    ASSERT_TRUE(QDir().mkpath(mOut));
    static const bool started = [] {
      EXPECT_EQ(0, ZRColorProfileInitialize(ZRProductGetProduct(kZRProductKestinPhotoTessary)));
      EXPECT_EQ(0, edittest::RegisterStackModelOnce());
      // Named profiles carry a display cube made from the monitor's profile, which the
      // offscreen platform does not report.
      __ZRColorProfile* srgb = ZRColorProfileCreateStandard(kZRColorProfileSRGB);
      CFDataRef monitor = ZRColorProfileGetICCData(srgb);
      EXPECT_EQ(0, ZRColorProfileSetMonitorICCProfile(monitor));
      CFRelease(monitor);
      ZRColorProfileRelease(srgb);
      return true;
    }();
    (void)started;
    ASSERT_TRUE(lumextest::WriteCameraFiles(mPictures.path().toStdString(), "Acme Snapper 5", ""));
    ASSERT_EQ(0, KLInitializeRawEngine(mPictures.path()));
    ZRAlertAnswerer::setAnswerer([this](const ZRAlertRequest& request) {
      // The default source's folder question takes its start folder.
      if (request.kind == QStringLiteral("folder")) return 0;
      // The browse module's welcome is not the export's business.
      if (!request.title.startsWith(QStringLiteral("Welcome"))) alerts.push_back(request);
      return int(request.buttons.indexOf(QStringLiteral("Close")));
    });
    ZRDesktopServices::setOpener([](const QUrl&) { return true; });
    KLSettings::destroySharedInstance();
    mWindow = std::make_unique<KLMainWindow>(apptest::context());
    ASSERT_EQ(0, mWindow->initialize());
    mWindow->resize(1400, 900);
    mWindow->show();
    KLPluginMgr::sharedInstance()->switchToDefaultPlugin();
    ASSERT_TRUE(waitUntil([] { return KLPluginMgr::sharedInstance()->pendingEventCount() == 0; }));
    browse()->openPath(ZRQtPath(mTrip, true), true);
    ASSERT_TRUE(waitUntil([&] {
      QString folder;
      browse()->getCurrentFolder(folder);
      return folder == mTrip && browse()->gridController()->keys().size() == triptest::TripFiles().size();
    }));
  }
  void TearDown() override {
    ZRAlertAnswerer::setAnswerer({});
    ZRDesktopServices::setOpener({});
    if (!mWindow) return;
    mWindow->close();
    KLShutdownCmd command;
    mWindow->addShutdownSteps(command);
    command.execute();
    mWindow.reset();
    KLSettings::destroySharedInstance();
  }
  BRController* browse() const { return BRPlugin::sharedInstance()->controller(); }
  QAction* fileAction(const QString& text) const {
    for (QAction* menu : mWindow->menuBar()->actions()) {
      if (!menu->menu() || menu->text() != QStringLiteral("File")) continue;
      for (QAction* action : menu->menu()->actions())
        if (action->text() == text) return action;
    }
    return nullptr;
  }
  // Exports the photos through Browse's File > Export and the dialog.
  void exportFromBrowse(const QStringList& names, const ExportChoice& choice, const StepChoice& steps = {}) {
    QStringList paths;
    for (const QString& name : names) paths << (QDir::isAbsolutePath(name) ? name : mTrip + QLatin1Char('/') + name);
    ASSERT_TRUE(waitUntil([&] {
      return browse()->gridController()->setBrowserItemsSelectedByPath(paths, kZRSelectionStateSelected, true) &&
             browse()->gridController()->selectionKeys().size() == paths.size();
    }));
    QAction* exportAction = fileAction(QStringLiteral("Export..."));
    ASSERT_NE(nullptr, exportAction);
    ASSERT_TRUE(exportAction->isEnabled());
    driveDialog(choice, steps);
    exportAction->trigger();
    ASSERT_TRUE(waitUntil([] { return !apptest::services().batchMgr().isRunning(); }));
    // The batch ends by going back to Browse; a module button clicked while that switch is
    // queued is not taken.
    ASSERT_TRUE(waitUntil([] { return mainwindowtest::browseCurrent(); }));
  }
  QStringList outFiles() const { return QDir(mOut).entryList(QDir::Files, QDir::Name); }
  // The export whose camera make is the DNG's.
  QString dngExport() const {
    for (const QString& name : outFiles()) {
      if (exiv2Value(mOut + QLatin1Char('/') + name, QStringLiteral("Exif.Image.Make")) == QStringLiteral("Acme"))
        return mOut + QLatin1Char('/') + name;
    }
    return QString();
  }

  QTemporaryDir mPictures;
  QString mTrip;
  QString mOut;
  std::unique_ptr<KLMainWindow> mWindow;
  std::vector<ZRAlertRequest> alerts;
};

}  // namespace

// Check 3: four photos as JPEG quality 90 named "Trip_###"; the DNG's export keeps its
// camera metadata and stays within 40 dB of the same render written losslessly, 45 dB at
// quality 100.
TEST_F(export_m2, FourPhotosGoOutAsNumberedJpegsWithTheirMetadata) {
  const QStringList four{QStringLiteral("Frame.dng"), QStringLiteral("IMG_10.jpg"), QStringLiteral("IMG_2.jpg"),
                         QStringLiteral("Portrait.jpg")};
  exportFromBrowse(four, {QStringLiteral("JPEG"), 90, mOut, QStringLiteral("Trip_")});
  EXPECT_EQ(QStringList({"Trip_001.jpg", "Trip_002.jpg", "Trip_003.jpg", "Trip_004.jpg"}), outFiles())
      << apptest::readFile(KLUtils::logFilePath()).right(3000).toStdString();
  for (const ZRAlertRequest& alert : alerts) ADD_FAILURE() << alert.title.toStdString() << ": " << alert.text.toStdString();
  const QString jpeg = dngExport();
  ASSERT_FALSE(jpeg.isEmpty());
  EXPECT_EQ(QStringLiteral("Snapper 5"), exiv2Value(jpeg, QStringLiteral("Exif.Image.Model")));
  EXPECT_EQ(QStringLiteral("2026:07:01 10:20:30"), exiv2Value(jpeg, QStringLiteral("Exif.Photo.DateTimeOriginal")));

  // The same render as a 16-bit TIFF, the lossless reference.
  const QString lossless = mPictures.path() + QStringLiteral("/tiff");
  ASSERT_TRUE(QDir().mkpath(lossless));
  exportFromBrowse({QStringLiteral("Frame.dng")}, {QStringLiteral("TIFF"), 100, lossless, QStringLiteral("Ref_")});
  const QImage reference = readBack(lossless + QStringLiteral("/Ref_001.tif"));
  ASSERT_FALSE(reference.isNull());
  EXPECT_GE(psnr(readBack(jpeg), reference), 40.0);

  const QString best = mPictures.path() + QStringLiteral("/best");
  ASSERT_TRUE(QDir().mkpath(best));
  exportFromBrowse({QStringLiteral("Frame.dng")}, {QStringLiteral("JPEG"), 100, best, QStringLiteral("Best_")});
  EXPECT_GE(psnr(readBack(best + QStringLiteral("/Best_001.jpg")), reference), 45.0);
}

// Check 3, the edited photo: the DNG developed one stop up in Develop goes out as the
// render the application makes of it at full size: a 16-bit TIFF holds exactly that render
// in the file's profile, and a JPEG at quality 90 stays within 40 dB of it.
// The Export dialog slides in over the window's right side, as wide as the right panel when
// that is wider than the dialog: it finds the panel's width through the window's host.
TEST_F(export_m2, TheDialogCoversARightPanelWiderThanItself) {
  auto* rightTabs = mWindow->findChild<QTabWidget*>(QStringLiteral("RightTabs"));
  ASSERT_NE(nullptr, rightTabs);
  mWindow->host()->setRightSidePanelExpanded(true);
  rightTabs->setMinimumWidth(600);  // the dialog's own width is 345
  ASSERT_TRUE(waitUntil([&] { return rightTabs->isVisible() && rightTabs->width() >= 600; }));
  const QString photo = mTrip + QStringLiteral("/IMG_2.jpg");
  ASSERT_TRUE(waitUntil([&] {
    return browse()->gridController()->setBrowserItemsSelectedByPath({photo}, kZRSelectionStateSelected, true) &&
           browse()->gridController()->selectionKeys().size() == 1;
  }));
  QAction* exportAction = fileAction(QStringLiteral("Export..."));
  ASSERT_NE(nullptr, exportAction);
  int width = 0;
  auto* poll = new QTimer();
  poll->setInterval(10);
  QObject::connect(poll, &QTimer::timeout, poll, [poll, &width] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* dialog = qobject_cast<KLExportDlg*>(widget);
      if (dialog == nullptr || !dialog->isVisible()) continue;
      poll->stop();
      poll->deleteLater();
      // The slide ends in 200 ms.
      QTimer::singleShot(600, dialog, [dialog, &width] {
        width = dialog->width();
        dialog->reject();
      });
      return;
    }
  });
  poll->start();
  exportAction->trigger();
  EXPECT_GE(width, rightTabs->width()) << "the dialog's own width is not the panel's";
}

TEST_F(export_m2, AnEditedPhotoGoesOutAsTheApplicationsFullSizeRender) {
  // Opens the DNG in Develop, types the exposure, renders the photo at full size there and
  // goes back to Browse, which keeps the settings.
  const auto developAt = [&](const QString& value, __ZRImage*& render) {
    const QString dng = mTrip + QStringLiteral("/Frame.dng");
    ASSERT_TRUE(waitUntil([&] {
      return browse()->gridController()->setBrowserItemsSelectedByPath({dng}, kZRSelectionStateSelected, true) &&
             browse()->gridController()->selectionKeys().size() == 1;
    }));
    MavrelModuleButton* develop =
        mainwindowtest::moduleButton(mWindow.get(), ZRQtStringUtils::createQStringFromCFStringRef(kZRHBXPluginIDDevelop));
    ASSERT_NE(nullptr, develop);
    develop->click();
    ASSERT_TRUE(waitUntil([] { return mainwindowtest::editingCurrent(); }));
    auto* pane = mWindow->findChild<ZRCoreStackPaneColorTone*>();
    ASSERT_NE(nullptr, pane);
    QLineEdit* exposure = pane->ui()->exposureSlider->lineEdit();
    exposure->setFocus();
    exposure->selectAll();
    QTest::keyClicks(exposure, value);
    QTest::keyClick(exposure, Qt::Key_Return);
    PCController* controller = mainwindowtest::editingModule()->currentController();
    ASSERT_NE(nullptr, controller);
    ASSERT_NE(nullptr, controller->stackCtrlr());
    ASSERT_EQ(0, controller->stackCtrlr()->createZRImage100(render));
    ASSERT_NE(nullptr, render);
    // The first full-size render after the photo opened is no other than the next one.
    __ZRImage* again = nullptr;
    ASSERT_EQ(0, controller->stackCtrlr()->createZRImage100(again));
    EXPECT_TRUE(ZRImageEqual(render, again));
    ZRImageRelease(again);
    MavrelModuleButton* browseButton =
        mainwindowtest::moduleButton(mWindow.get(), ZRQtStringUtils::createQStringFromCFStringRef(kZRHBXPluginIDBrowse));
    ASSERT_NE(nullptr, browseButton);
    browseButton->click();
    ASSERT_TRUE(waitUntil([] { return mainwindowtest::browseCurrent(); }));
  };
  // The photo as it comes, for the comparison below.
  const QString tiffs = mPictures.path() + QStringLiteral("/tiff");
  ASSERT_TRUE(QDir().mkpath(tiffs));
  exportFromBrowse({QStringLiteral("Frame.dng")}, {QStringLiteral("TIFF"), 100, tiffs, QStringLiteral("Plain_")});
  __ZRImage* render = nullptr;
  developAt(QStringLiteral("1.00"), render);
  ASSERT_NE(nullptr, render);
  ASSERT_EQ(16, ZRImageGetDepth(render));

  exportFromBrowse({QStringLiteral("Frame.dng")}, {QStringLiteral("TIFF"), 100, tiffs, QStringLiteral("Edited_")});
  exportFromBrowse({QStringLiteral("Frame.dng")}, {QStringLiteral("JPEG"), 90, mOut, QStringLiteral("Edited_")});
  for (const ZRAlertRequest& alert : alerts) ADD_FAILURE() << alert.title.toStdString() << ": " << alert.text.toStdString();

  // The render, in the working space, converted into the profile the TIFF carries.
  CFURLRef url = ZRQtPath(tiffs + QStringLiteral("/Edited_001.tif")).makeCFUrl();
  __ZRDoc* written = nullptr;
  const int32_t read = ZRImageFormatCreateDocFromFile(url, nullptr, nullptr, &written);
  CFRelease(url);
  ASSERT_EQ(0, read);
  ASSERT_NE(nullptr, ZRDocGetColorProfile(written));
  const ZRRect bounds = ZRImageGetBounds(render);
  __ZRDoc* reference = ZRDocCreateWithParams(ZRRect{0, 0, bounds.width, bounds.height}, kZRColorSpaceRGB, 16,
                                             ZRImageGetNumPlanes(render), 1, 300.0, 300.0);
  ASSERT_NE(nullptr, reference);
  ZRDocSetCompositeImage(reference, render);
  __ZRColorProfile* working = ZRColorProfileCreateStandard(kZRColorProfileProPhoto22);
  ZRDocSetColorProfile(reference, working);
  ZRColorProfileRelease(working);
  ASSERT_EQ(0, ZRDocConvertColorProfile(reference, ZRDocGetColorProfile(written), nullptr));
  const Samples16 expected = samplesOf(ZRDocGetCompositeImage(reference));
  const Samples16 tiff = samplesOf(ZRDocGetCompositeOrFirstLayerImage(written));
  const Difference difference = differenceOf(tiff, expected);
  EXPECT_EQ(0, difference.count) << "largest difference " << difference.largest << " of "
                                 << expected.values.size() << " samples";

  // The JPEG against the same reference in eight bits.
  QImage expected8(expected.width, expected.height, QImage::Format_RGB888);
  for (int y = 0; y < expected.height; ++y) {
    uchar* line = expected8.scanLine(y);
    for (int x = 0; x < expected.width * 3; ++x)
      line[x] = uchar((expected.values[size_t(y) * expected.width * 3 + x] * 255 + 32767) / 65535);
  }
  EXPECT_GE(psnr(readBack(mOut + QStringLiteral("/Edited_001.jpg")), expected8), 40.0);

  // The edit is in what went out: the photo as it came went out darker.
  const auto mean = [](const Samples16& samples) {
    double sum = 0;
    for (uint16_t v : samples.values) sum += v;
    return samples.values.empty() ? 0.0 : sum / double(samples.values.size());
  };
  url = ZRQtPath(tiffs + QStringLiteral("/Plain_001.tif")).makeCFUrl();
  __ZRDoc* plain = nullptr;
  ASSERT_EQ(0, ZRImageFormatCreateDocFromFile(url, nullptr, nullptr, &plain));
  CFRelease(url);
  EXPECT_GT(mean(tiff), mean(samplesOf(ZRDocGetCompositeOrFirstLayerImage(plain))) * 1.1);
  ZRDocRelease(plain);
  ZRDocRelease(reference);
  ZRDocRelease(written);
  ZRImageRelease(render);
}

// Check 4: a damaged photo fails alone and is reported; a cancelled batch leaves only
// whole results.
TEST_F(export_m2, ABrokenPhotoIsReportedAndACancelLeavesOnlyWholeFiles) {
  exportFromBrowse({QStringLiteral("Broken.jpg"), QStringLiteral("IMG_10.jpg"), QStringLiteral("IMG_2.jpg")},
                   {QStringLiteral("JPEG"), 90, mOut, QStringLiteral("Trip_")});
  EXPECT_EQ(2, outFiles().size());
  ASSERT_EQ(1u, alerts.size());
  EXPECT_EQ(QStringLiteral("Export Report"), alerts.front().title);
  EXPECT_TRUE(alerts.front().text.contains(QStringLiteral("There was 1 error."))) << alerts.front().text.toStdString();

  // Ten larger photos; the batch is cancelled from its progress window once the first
  // result is there.
  const QString ten = mPictures.path() + QStringLiteral("/Ten");
  const QString tenOut = mPictures.path() + QStringLiteral("/tenout");
  ASSERT_TRUE(QDir().mkpath(ten));
  ASSERT_TRUE(QDir().mkpath(tenOut));
  KLBatchParams params;
  for (int i = 0; i < 10; ++i) {
    QImage picture(1600, 1200, QImage::Format_RGB888);
    picture.fill(QColor(20 * i, 100, 200 - 10 * i));
    const QString path = ten + QStringLiteral("/P%1.jpg").arg(i);
    ASSERT_TRUE(picture.save(path, "JPEG", 95));
    params.files << ZRQtPath(path);
  }
  QTimer cancel;
  cancel.setInterval(1);
  QObject::connect(&cancel, &QTimer::timeout, [&] {
    if (!QDir(tenOut).entryList(QDir::Files).isEmpty()) MavrelProgressMgr::sharedInstance()->cancel();
  });
  cancel.start();
  driveDialog({QStringLiteral("TIFF"), 100, tenOut, QStringLiteral("Ten_")});
  alerts.clear();
  ASSERT_EQ(0, apptest::services().batchMgr().run(params, mWindow.get()));
  ASSERT_TRUE(waitUntil([] { return !apptest::services().batchMgr().isRunning(); }));
  cancel.stop();
  const QStringList written = QDir(tenOut).entryList(QDir::Files | QDir::Hidden, QDir::Name);
  EXPECT_GE(written.size(), 1);
  EXPECT_LT(written.size(), 10);
  for (const QString& name : written) {
    // No temporary file is left behind, and every result reads whole.
    EXPECT_TRUE(name.startsWith(QStringLiteral("Ten_")) && name.endsWith(QStringLiteral(".tif"))) << name.toStdString();
    EXPECT_EQ(QSize(1600, 1200), readBack(tenOut + QLatin1Char('/') + name).size()) << name.toStdString();
  }
}

// The fifth milestone's export check: one photo out with a long edge of 2048 pixels and a
// PNG watermark, through the action menu's Photo Size and Watermark entries, the resize
// module and the watermark module.
class export_m5 : public export_m2 {};

TEST_F(export_m5, APhotoGoesOutAt2048PixelsWithItsWatermarkInPlace) {
  // An opaque red mark of 100 × 50.
  __ZRDoc* mark = doctest::makeLayeredDoc(100, 50, 8, {{"Mark", {1.0f, 0.0f, 0.0f, 1.0f}}});
  const QString markPath = mPictures.path() + QStringLiteral("/mark.png");
  ASSERT_TRUE(doctest::writeDoc(mark, markPath, kZRImageFormatPNG));
  ZRDocRelease(mark);

  const StepChoice steps = [markPath](KLExportDlg* dialog) {
    for (int id : {int(ExportPanePhotoSize), int(ExportPaneWatermark)}) {
      for (QAction* action : dialog->actionsButton()->menu()->actions())
        if (action->data().toInt() == id) action->trigger();
    }
    ASSERT_TRUE(dialog->isPaneEnable(ExportPanePhotoSize));
    ASSERT_TRUE(dialog->isPaneEnable(ExportPaneWatermark));
    KLExportPhotoSizePane* size = dialog->resizeStep()->photoSizePane();
    size->resizeToBox()->setCurrentIndex(1);  // long edge
    size->heightEdit()->setValueAndBlockSignals(2048);
    size->onHeightEditingFinished();
    // A new watermark: half the photo's size, in the middle, opaque.
    dialog->watermarkStep()->pane()->addWatermarkFile(markPath);
    ASSERT_NE(nullptr, dialog->watermarkStep()->currentPreset());
  };
  exportFromBrowse({QStringLiteral("IMG_2.jpg")}, {QStringLiteral("TIFF"), 100, mOut, QStringLiteral("Big_")}, steps);
  for (const ZRAlertRequest& alert : alerts) ADD_FAILURE() << alert.title.toStdString() << ": " << alert.text.toStdString();
  ASSERT_EQ(QStringList({"Big_001.tif"}), outFiles()) << apptest::readFile(KLUtils::logFilePath()).right(3000).toStdString();
  const QImage out = readBack(mOut + QStringLiteral("/Big_001.tif"));
  // 60 × 40 by its long edge: exactly 2048 wide, 1365 high.
  ASSERT_EQ(QSize(2048, 1365), out.size());
  // The mark's frame: a box of 1024 × 682, the 2:1 mark fitted inside it at 1024 × 512,
  // centred at (512, 426). Its region is red (in the photo's colours, as the mark was
  // brought into them), the photo around it keeps its sea colour.
  const auto near = [](QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) <= 3 && std::abs(qGreen(a) - qGreen(b)) <= 3 && std::abs(qBlue(a) - qBlue(b)) <= 3;
  };
  const auto red = [](QRgb c) { return qRed(c) > 150 && qGreen(c) < 10 && qBlue(c) < 10; };
  for (QPoint inside : {QPoint(1024, 682), QPoint(520, 432), QPoint(1530, 932)})
    EXPECT_TRUE(red(out.pixel(inside))) << inside.x() << "," << inside.y() << " " << std::hex << out.pixel(inside);
  const QRgb sea = out.pixel(100, 100);
  EXPECT_GT(qBlue(sea), qRed(sea) + 60);
  for (QPoint outside : {QPoint(500, 682), QPoint(1024, 415), QPoint(1550, 682), QPoint(1024, 950)})
    EXPECT_TRUE(near(sea, out.pixel(outside))) << outside.x() << "," << outside.y();
}

namespace {

// Reads each exported file back with libraries of its own kind (PIL for JPEG and PNG,
// tifffile for TIFF, psd-tools for PSD) and prints one JSON object a file: the ICC profile
// it embeds (base64, empty for none) and each patch centre's samples, 0 to 1.
const char* const kReadPatches = R"(
import base64, json, sys
columns, rows = int(sys.argv[1]), int(sys.argv[2])
for path in sys.argv[3:]:
    result = {"file": path}
    try:
        lower = path.lower()
        if lower.endswith((".tif", ".tiff")):
            import tifffile
            with tifffile.TiffFile(path) as tif:
                page = tif.pages[0]
                pixels = page.asarray()
                tag = page.tags.get(34675)
                icc = bytes(tag.value) if tag is not None else b""
                top = float((1 << page.bitspersample) - 1)
        elif lower.endswith(".psd"):
            import numpy
            from psd_tools import PSDImage
            from psd_tools.constants import Resource
            psd = PSDImage.open(path)
            icc = psd.image_resources.get_data(Resource.ICC_PROFILE) or b""
            pixels = numpy.asarray(psd.topil())
            top = 255.0
        else:
            import numpy
            from PIL import Image
            image = Image.open(path)
            icc = image.info.get("icc_profile") or b""
            pixels = numpy.asarray(image)
            top = 65535.0 if pixels.dtype == numpy.uint16 else 255.0
        height, width = pixels.shape[0], pixels.shape[1]
        patches = []
        for row in range(rows):
            for column in range(columns):
                x, y = int((column + 0.5) * width / columns), int((row + 0.5) * height / rows)
                sample = pixels[y, x]
                values = [float(v) / top for v in (sample if pixels.ndim == 3 else [sample])]
                patches.append(values[:3])
        result.update(icc=base64.b64encode(icc).decode(), patches=patches)
    except Exception as error:
        result["error"] = repr(error)
    print(json.dumps(result))
)";

class export_colour : public export_m2 {
 protected:
  struct ReadBack {
    QByteArray icc;
    std::vector<std::array<double, 3>> patches;
    QString error;
  };
  static std::map<QString, ReadBack> readPatches(const QStringList& files) {
    QProcess python;
    QStringList arguments{QStringLiteral("-c"), QString::fromUtf8(kReadPatches), QString::number(charttest::kColumns),
                          QString::number(charttest::kRows)};
    python.start(QStringLiteral("/usr/bin/python3"), arguments + files);
    python.waitForFinished(120000);
    std::map<QString, ReadBack> read;
    for (const QByteArray& line : python.readAllStandardOutput().split('\n')) {
      const QJsonObject object = QJsonDocument::fromJson(line).object();
      if (object.isEmpty()) continue;
      ReadBack& back = read[object.value(QStringLiteral("file")).toString()];
      back.error = object.value(QStringLiteral("error")).toString();
      back.icc = QByteArray::fromBase64(object.value(QStringLiteral("icc")).toString().toLatin1());
      for (const QJsonValue& patch : object.value(QStringLiteral("patches")).toArray()) {
        const QJsonArray v = patch.toArray();
        const double grey = v.size() > 0 ? v[0].toDouble() : 0;
        back.patches.push_back({grey, v.size() > 1 ? v[1].toDouble() : grey, v.size() > 2 ? v[2].toDouble() : grey});
      }
    }
    if (read.empty()) ADD_FAILURE() << python.readAllStandardError().toStdString();
    return read;
  }
};

}  // namespace

// Charts in sRGB, Adobe RGB, ProPhoto RGB and without a profile, at 8 and 16 bits, go out
// through Browse's File > Export as JPEG, TIFF, PNG and PSD into sRGB and into ProPhoto
// RGB: each file embeds the chosen profile, and each patch it holds, read back by another
// library, is Little CMS's own transform of the chart's patch into it (ΔE2000 at most 2).
// A grey chart does not go out: photos are 8- or 16-bit RGB.
TEST_F(export_colour, EveryFormatCarriesItsProfileAndThePhotosColoursInIt) {
  const QString charts = mPictures.path() + QStringLiteral("/Charts");
  ASSERT_TRUE(QDir().mkpath(charts));
  QStringList paths;
  std::map<QString, charttest::ChartCase> chartOf;
  for (const charttest::ChartCase& c : charttest::ChartCases()) {
    if (charttest::IsGrey(c.profile)) continue;
    const QString path = charts + QLatin1Char('/') + QString::fromLatin1(c.name) + QStringLiteral(".tif");
    ASSERT_TRUE(charttest::WriteChart(path, c)) << c.name;
    paths << path;
    chartOf.emplace(QString::fromLatin1(c.name), c);
  }
  browse()->openPath(ZRQtPath(charts, true), true);
  ASSERT_TRUE(waitUntil([&] {
    QString folder;
    browse()->getCurrentFolder(folder);
    return folder == charts && browse()->gridController()->keys().size() == paths.size();
  }));

  struct Output {
    const char* type;
    const char* extension;
  } outputs[] = {{"JPEG", "jpg"}, {"TIFF", "tif"}, {"PNG", "png"}, {"Photoshop", "psd"}};
  const QString profiles[] = {QString::fromUtf8("sRGB IEC61966-2.1"), QStringLiteral("ProPhoto RGB")};
  std::map<QString, cmsHPROFILE> chosen;
  for (const auto& [name, code] : {std::pair{profiles[0], kZRColorProfileSRGB}, std::pair{profiles[1], kZRColorProfileProPhoto}}) {
    __ZRColorProfile* own = ZRColorProfileCreateStandard(code);
    ASSERT_NE(nullptr, own);
    CFDataRef bytes = ZRColorProfileGetICCData(own);
    ZRColorProfileRelease(own);
    ASSERT_NE(nullptr, bytes);
    chosen[name] = cmsOpenProfileFromMem(CFDataGetBytePtr(bytes), static_cast<cmsUInt32Number>(CFDataGetLength(bytes)));
    CFRelease(bytes);
  }
  charttest::DeltaETable table;
  for (const QString& profile : profiles) {
    for (const Output& output : outputs) {
      const QString folder = mPictures.path() + QStringLiteral("/out-%1-%2").arg(QString::fromLatin1(output.type), profile.left(4));
      ASSERT_TRUE(QDir().mkpath(folder));
      ExportChoice choice{QString::fromLatin1(output.type), 100, folder, QStringLiteral("C_")};
      choice.keepNames = true;
      choice.profile = profile;
      exportFromBrowse(paths, choice);
      QStringList files;
      for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name)) files << folder + QLatin1Char('/') + name;
      const std::map<QString, ReadBack> read = readPatches(files);
      for (const auto& [name, c] : chartOf) {
        const std::string label = std::string(output.type) + " " + profile.toStdString() + " " + c.name;
        const QString file = folder + QStringLiteral("/C_") + name + QLatin1Char('.') + QLatin1String(output.extension);
        const auto found = read.find(file);
        if (found == read.end()) {
          table.missing(label, "not written: " + QDir(folder).entryList(QDir::Files).join(' ').toStdString());
          continue;
        }
        const ReadBack& back = found->second;
        if (!back.error.isEmpty() || back.patches.size() != charttest::Patches().size()) {
          table.missing(label, "not read: " + back.error.toStdString());
          continue;
        }
        cmsHPROFILE embedded =
            back.icc.isEmpty() ? nullptr
                               : cmsOpenProfileFromMem(back.icc.constData(), static_cast<cmsUInt32Number>(back.icc.size()));
        if (embedded == nullptr) {
          table.missing(label, "no profile embedded");
          continue;
        }
        // The embedded profile is the chosen one: it gives every patch the colour the
        // application's own profile of that name gives it.
        for (size_t i = 0; i < charttest::Patches().size(); ++i) {
          const cmsCIELab own = charttest::LabOf(chosen.at(profile), charttest::Patches()[i]);
          const cmsCIELab got = charttest::LabOf(embedded, charttest::Patches()[i]);
          if (cmsCIE2000DeltaE(&own, &got, 1, 1, 1) > 0.5) {
            table.missing(label, "the embedded profile is not the chosen one");
            break;
          }
        }
        cmsHPROFILE source = charttest::CreateProfile(c.profile);
        for (size_t i = 0; i < charttest::Patches().size(); ++i) {
          const auto expected = charttest::Transformed(source, charttest::Patches()[i], embedded);
          table.add(label, i, charttest::LabOf(embedded, expected), charttest::LabOf(embedded, back.patches[i]));
        }
        cmsCloseProfile(source);
        cmsCloseProfile(embedded);
      }
    }
  }
  for (const auto& [name, own] : chosen) cmsCloseProfile(own);
  for (const ZRAlertRequest& alert : alerts) ADD_FAILURE() << alert.title.toStdString() << ": " << alert.text.toStdString();
  EXPECT_EQ(0, table.failures()) << table.table();
}
