// The first milestone end to end, in this process under the offscreen platform: the
// application's main window with its services and modules, a "Trip" folder of photos in
// a temporary Pictures folder. Browse opens on its default source and shows the photos;
// the DNG opens in Develop, its core view shows it, "1.00" typed into Exposure brightens
// it, undo and redo take it back and forth; back in Browse the settings lie in the photo's
// sidecar and in the settings service, and the photo opens again with them; a restart
// shows the same folder.
//
// Brightness is measured on the picture the core view controller rendered for the view
// (its after part's picture layer), which is what the view uploads and draws: the
// offscreen platform gives the view no OpenGL frame buffer to read back.
#include "AppTestSupport.h"
#include "EditingTestSupport.h"
#include "BRController.h"
#include "BRGridController.h"
#include "BRPlugin.h"
#include "KLDoc.h"
#include "KLDocMgr.h"
#include "KLMainWindow.h"
#include "KLPluginMgr.h"
#include "KLRawEngine.h"
#include "KLSettings.h"
#include "KLShutdownCmd.h"
#include "PCController.h"
#include "PCPersonality.h"
#include "PCPlugin.h"
#include "PCView.h"
#include "TripFixture.h"
#include "ZRCoreStackPaneColorTone.h"

#include <HBX/HBXPreset.h>
#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRProduct.h>
#include <ZRQtCore/ZRCoreView.h>
#include <ZRQtCore/ZRCoreViewController.h>
#include <ZRQtCore/ZRCoreViewLayer.h>
#include <ZRQtCore/ZRExploreService.h>
#include <ZRQtCore/ZRNDPresetWrapper.h>
#include <ZRQtCore/ZRNDService.h>
#include <ZRQtCore/ZRQtStringUtils.h>
#include <ZRWidgets/MavrelGradientSteppedHSliderDoubleEditWidget.h>
#include <ZRWidgets/MavrelModuleButton.h>
#include <ZRWidgets/MavrelVToolbar.h>
#include <ZRWidgets/BItemPixmap.h>
#include <ZRWidgets/BrowserItem.h>

#include <ZRQtCore/ZRCoreStackItem.h>

#include <QAction>
#include <QDeadlineTimer>
#include <QDir>
#include <QLineEdit>
#include <QOpenGLContext>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

QString q(CFStringRef s) { return ZRQtStringUtils::createQStringFromCFStringRef(s); }

// Turns the event loop until the condition holds or the time is up; whether it holds.
bool waitUntil(const std::function<bool()>& condition, int milliseconds = 30000) {
  QDeadlineTimer deadline(milliseconds);
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

// The mean Rec. 709 luma (0 .. 255) of an image's opaque pixels.
double meanLuminance(const QImage& source) {
  const QImage image = source.convertToFormat(QImage::Format_ARGB32);
  double sum = 0;
  int64_t count = 0;
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if (qAlpha(line[x]) == 0) continue;
      sum += 0.2126 * qRed(line[x]) + 0.7152 * qGreen(line[x]) + 0.0722 * qBlue(line[x]);
      ++count;
    }
  }
  return count > 0 ? sum / double(count) : -1.0;
}

class EditingEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    apptest::clearProductFiles();
    ASSERT_TRUE(mPictures.isValid());
    ASSERT_TRUE(triptest::MakeTrip(mPictures.path()));
    mTrip = mPictures.path() + QStringLiteral("/Trip");
    // What the application's start-up does before its window: colour profiles, the raw
    // engine with camera files, and the adjustment stack's node types.
    static const bool started = [] {
      EXPECT_EQ(0, ZRColorProfileInitialize(ZRProductGetProduct(kZRProductKestinPhotoTessary)));
      EXPECT_EQ(0, edittest::RegisterStackModelOnce());
      return true;
    }();
    (void)started;
    ASSERT_TRUE(lumextest::WriteCameraFiles(mPictures.path().toStdString(), "Acme Snapper 5", ""));
    ASSERT_EQ(0, KLInitializeRawEngine(mPictures.path()));
  }
  void TearDown() override { quit(); }

  void start() {
    KLSettings::destroySharedInstance();
    KLSettings::sharedInstance()->mWriteNonDestructiveSidecars = true;
    mWindow = std::make_unique<KLMainWindow>();
    ASSERT_EQ(0, mWindow->initialize());
    mWindow->resize(1400, 900);
    mWindow->show();
    KLDocMgr::sharedInstance()->setPollInterval(1);
    KLPluginMgr::sharedInstance()->switchToDefaultPlugin();
    ASSERT_TRUE(waitUntil([] { return KLPluginMgr::sharedInstance()->pendingEventCount() == 0; }));
  }
  // As the application quits: the window closes (the modules leave), then the services
  // shut down and the settings are written.
  void quit() {
    if (!mWindow) return;
    mWindow->close();
    KLShutdownCmd command;
    mWindow->addShutdownSteps(command);
    command.addMainThreadStep(QStringLiteral("settings"), [] {
      KLSettings::sharedInstance()->writeSettings();
      KLSettings::sharedInstance()->saveToDisk();
    });
    command.execute();
    mWindow.reset();
    KLSettings::destroySharedInstance();
  }

  BRController* browse() const { return BRPlugin::sharedInstance()->controller(); }
  QString currentFolder() const {
    QString folder;
    browse()->getCurrentFolder(folder);
    return folder;
  }
  MavrelModuleButton* moduleButton(const QString& key) const {
    for (QAbstractButton* b : mWindow->moduleToolbar()->buttons()) {
      auto* module = qobject_cast<MavrelModuleButton*>(b);
      if (module && (module->personalityID() == key || (module->personalityID().isEmpty() && module->pluginID() == key)))
        return module;
    }
    return nullptr;
  }
  bool editingCurrent() const {
    KLPlugin* current = KLPluginMgr::sharedInstance()->currentPlugin();
    return current && current->info().pluginID == q(kZRHBXPluginIDProcess) &&
           KLPluginMgr::sharedInstance()->pendingEventCount() == 0;
  }
  bool browseCurrent() const {
    KLPlugin* current = KLPluginMgr::sharedInstance()->currentPlugin();
    return current && current->isBrowse() && KLPluginMgr::sharedInstance()->pendingEventCount() == 0;
  }
  ZRCoreViewController* view() const { return mWindow->coreViewController(); }
  // The refined picture of the view, once every render asked for has come back.
  QImage shownPicture() const {
    ZRCoreViewController* v = view();
    if (!v) return QImage();
    EXPECT_TRUE(waitUntil([v] {
      return v->pendingRenderCount() == 0 && v->shownMagnification(ZRCoreViewController::kAfterPart) > 0 &&
             !v->shownIsStandIn(ZRCoreViewController::kAfterPart);
    }));
    // With OpenGL (under a display server) the view's framebuffer where the photo lies;
    // without (the offscreen platform makes no context) the picture the view was given.
    ZRCoreView* widget = v->view();
    if (widget != nullptr && widget->isVisible() && widget->context() != nullptr && widget->context()->isValid()) {
      const QImage frame = widget->grabFramebuffer();
      const ZRRectF photo = v->photoRectInView();
      const QRect area = QRect(int(photo.x), int(photo.y), int(photo.width), int(photo.height)) & frame.rect();
      if (!frame.isNull() && !area.isEmpty()) {
        mMeasuredFramebuffer = true;
        return frame.copy(area);
      }
    }
    ZRCoreViewLayer* layer = v->pictureLayer(ZRCoreViewController::kAfterPart);
    return layer ? layer->image() : QImage();
  }
  ZRCoreStackPaneColorTone* toneAndColorPane() const { return mWindow->findChild<ZRCoreStackPaneColorTone*>(); }
  QAction* editAction(const QString& text) const {
    for (QAction* menu : mWindow->menuBar()->actions()) {
      if (!menu->menu() || menu->text() != QStringLiteral("Edit")) continue;
      for (QAction* action : menu->menu()->actions())
        if (action->text() == text) return action;
    }
    return nullptr;
  }
  // Opens the photo in Develop from the browse grid.
  void developPhoto(const QString& path) {
    ASSERT_TRUE(waitUntil([&] {
      return browse()->gridController()->setBrowserItemsSelectedByPath({path}, kZRSelectionStateSelected, true) &&
             browse()->gridController()->selectionKeys().size() == 1;
    })) << path.toStdString();
    MavrelModuleButton* develop = moduleButton(q(kZRHBXPluginIDDevelop));
    ASSERT_NE(nullptr, develop);
    ASSERT_TRUE(develop->isEnabled());
    develop->click();
    ASSERT_TRUE(waitUntil([&] { return editingCurrent(); }));
  }

  QTemporaryDir mPictures;
  QString mTrip;
  mutable bool mMeasuredFramebuffer = false;  // the view's framebuffer was measured
  std::unique_ptr<KLMainWindow> mWindow;
};

TEST_F(EditingEndToEnd, BrowseDevelopUndoSettingsAndRestart) {
  // Without a catalogued folder or a volume besides the system's, the default source asks
  // for a folder: the chooser's start folder (home) is taken.
  apptest::ScopedAnswerer answerer({0});
  start();
  // 1. Browse opens on its default source; the Pictures shortcut shows the Trip folder.
  ASSERT_TRUE(browseCurrent());
  EXPECT_FALSE(currentFolder().isEmpty());
  browse()->openPath(ZRQtPath(mPictures.path(), true), true);
  browse()->openPath(ZRQtPath(mTrip, true), true);
  ASSERT_TRUE(waitUntil([&] { return currentFolder() == mTrip; })) << currentFolder().toStdString();

  // 2. One cell per file.
  BRGridController* grid = browse()->gridController();
  ASSERT_TRUE(waitUntil([&] { return grid->keys().size() == triptest::TripFiles().size(); }))
      << grid->keys().size();

  // 3. The DNG in Develop: a picture that is not black; the Tone & Color pane on the right.
  developPhoto(mTrip + QStringLiteral("/Frame.dng"));
  ZRCoreStackPaneColorTone* pane = toneAndColorPane();
  ASSERT_NE(nullptr, pane);
  const double developed = meanLuminance(shownPicture());
  RecordProperty("luminance_from", mMeasuredFramebuffer ? "framebuffer" : "picture layer");
  EXPECT_GT(developed, 10.0);
  EXPECT_LT(developed, 245.0);

  // 4. Exposure +1.00 brightens the view; undo restores it, redo brings it back.
  QLineEdit* exposure = pane->ui()->exposureSlider->lineEdit();
  ASSERT_NE(nullptr, exposure);
  exposure->setFocus();
  exposure->selectAll();
  QTest::keyClicks(exposure, QStringLiteral("1.00"));
  QTest::keyClick(exposure, Qt::Key_Return);

  const double brighter = meanLuminance(shownPicture());
  EXPECT_GT(brighter, developed + 5.0);
  QAction* undo = editAction(QStringLiteral("Undo"));
  QAction* redo = editAction(QStringLiteral("Redo"));
  ASSERT_NE(nullptr, undo);
  ASSERT_NE(nullptr, redo);
  undo->trigger();
  EXPECT_NEAR(developed, meanLuminance(shownPicture()), 1.0);
  redo->trigger();
  EXPECT_NEAR(brighter, meanLuminance(shownPicture()), 1.0);

  // 5. Back in Browse: the settings lie in the photo's sidecar and in the settings service;
  // the photo opens again with Exposure at +1.00.
  MavrelModuleButton* browseButton = moduleButton(q(kZRHBXPluginIDBrowse));
  ASSERT_NE(nullptr, browseButton);
  browseButton->click();
  ASSERT_TRUE(waitUntil([&] { return browseCurrent(); }));
  EXPECT_TRUE(QFile::exists(mTrip + QStringLiteral("/Frame.corvane")));
  {
    ZRNDPresetWrapper* record = nullptr;
    ASSERT_EQ(0, ZRNDService::sharedInstance()->getSettingForPhotoCopy(ZRQtPath(mTrip + QStringLiteral("/Frame.dng"), false),
                                                                       record, true));
    ASSERT_NE(nullptr, record);
    EXPECT_NE(nullptr, record->data());
    record->Release();
  }
  developPhoto(mTrip + QStringLiteral("/Frame.dng"));
  pane = toneAndColorPane();
  ASSERT_NE(nullptr, pane);
  EXPECT_DOUBLE_EQ(1.0, pane->ui()->exposureSlider->value());
  EXPECT_NEAR(brighter, meanLuminance(shownPicture()), 1.0);
  browseButton->click();
  ASSERT_TRUE(waitUntil([&] { return browseCurrent(); }));

  // 6. Quit and start again: Browse shows the same folder.
  quit();
  start();
  ASSERT_TRUE(browseCurrent());
  EXPECT_EQ(mTrip, currentFolder());
}

}  // namespace
