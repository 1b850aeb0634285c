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
#include "AppServicesForTests.h"
#include "EditingTestSupport.h"
#include "BRController.h"
#include "BRGridController.h"
#include "BRModelAdaptor.h"
#include "BRPlugin.h"
#include "KLDoc.h"
#include "KLDocMgr.h"
#include "KLMainWindow.h"
#include "KLPluginMgr.h"
#include "KLPreviewOffOverlay.h"
#include "KLRawEngine.h"
#include "KLSettings.h"
#include "KLShutdownCmd.h"
#include "MainWindowTestSupport.h"
#include "PCController.h"
#include "PCPersonality.h"
#include "PCPlugin.h"
#include "PCStackCtrlr.h"
#include "PCToolController.h"
#include "KLMaskBugOptionsBar.h"
#include "KLMaskBugToolCtrlr2.h"
#include "KLMaskBrushToolCtrlr2.h"
#include "PCView.h"
#include "PCModel.h"
#include "TripFixture.h"
#include "ZRCoreStackPaneAdjustment.h"
#include "ZRCoreStackPaneBlackAndWhite.h"
#include "ZRCoreStackPaneOverallSettings.h"
#include "ZRCoreStackPaneColorAdjustment.h"
#include "ZRCoreStackPaneColorTone.h"
#include "ZRCoreStackPaneCtrlr.h"
#include "ZRCoreStackPaneCurves.h"
#include "ZRCoreStackPaneDetails.h"
#include "ZRCoreStackPaneLensCorrection.h"
#include "ZRCoreStackPaneNoiseReduction.h"
#include "ZRCoreStackPaneSharpening.h"
#include "ZRCoreStackPaneSkinRetouching.h"
#include "ZRCoreStackPaneSplitTone.h"
#include "ZRCoreStackPaneTransform.h"
#include "ZRCoreStackPaneVignette.h"
#include "ZRCoreStackBundleColorTone.h"

#include <HBX/HBXFilmstrip.h>

#include <HBX/HBXPreset.h>
#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRProduct.h>
#include <ZRQtView/ZRCoreView.h>
#include <ZRQtView/ZRCoreViewController.h>
#include <ZRQtView/ZRCoreViewLayer.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtNd/ZRNDPresetCategory.h>
#include <ZRQtNd/ZRNDPresetWrapper.h>
#include <ZRQtNd/ZRNDService.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRWidgets/MavrelGradientSteppedHSliderDoubleEditWidget.h>
#include <ZRWidgets/MavrelModuleButton.h>
#include <ZRWidgets/MavrelNDPresetsModel.h>
#include <ZRWidgets/MavrelPresetBrowser.h>
#include <ZRWidgets/MavrelPresetBrowserController.h>
#include <ZRWidgets/MavrelVToolbar.h>
#include <ZRWidgets/BItemPixmap.h>
#include <ZRWidgets/BrowserItem.h>
#include <ZRWidgets/ZRWidgetsImages.h>

#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackCtrlr.h>
#include <ZRQtStack/ZRCoreStackGroup.h>
#include <ZRQtStack/ZRCoreStackItem.h>
#include <ZRQtStack/ZRCoreStackMaskGroup.h>
#include <ZRWidgets/MavrelToolButton.h>
#include <QPushButton>

#include <QAction>
#include <QApplication>
#include <QPainter>
#include <QShortcutEvent>
#include <QDeadlineTimer>
#include <QDir>
#include <QEnterEvent>
#include <QLineEdit>
#include <QOpenGLContext>
#include <QPair>
#include <QPointer>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

QString q(CFStringRef s) { return ZRQtStringUtils::createQStringFromCFStringRef(s); }

using apptest::waitUntil;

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

// The mean luma of each cell of a grid laid over the picture, row by row.
std::vector<double> cellLuminances(const QImage& picture, int columns, int rows) {
  std::vector<double> cells;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      const QRect cell(picture.width() * c / columns, picture.height() * r / rows, picture.width() / columns,
                       picture.height() / rows);
      cells.push_back(meanLuminance(picture.copy(cell)));
    }
  return cells;
}

// Records the shortcut events the window's key presses give and keeps them from their
// receivers, so that pressing an entry's keys runs nothing.
class ShortcutRecorder : public QObject {
 public:
  struct Hit {
    QObject* receiver;
    bool ambiguous;
  };
  ShortcutRecorder() { qApp->installEventFilter(this); }
  ~ShortcutRecorder() override { qApp->removeEventFilter(this); }
  QList<Hit> hits;

 protected:
  bool eventFilter(QObject* receiver, QEvent* event) override {
    if (event->type() != QEvent::Shortcut) return false;
    hits.append({receiver, static_cast<QShortcutEvent*>(event)->isAmbiguous()});
    return true;
  }
};

// The entries with shortcuts of the menus the bar shows, submenus included.
QList<QAction*> shortcutEntries(QMenuBar* bar) {
  QList<QAction*> found;
  std::function<void(QMenu*)> walk = [&](QMenu* menu) {
    // The states the menu gives its entries, as it does before it opens and before a key
    // of one of its entries runs.
    emit menu->aboutToShow();
    for (QAction* action : menu->actions()) {
      if (action->menu() != nullptr) walk(action->menu());
      else if (action->isEnabled() && action->isVisible() && !action->shortcuts().isEmpty()) found.append(action);
    }
  };
  for (QAction* title : bar->actions())
    if (title->isVisible() && title->menu() != nullptr) walk(title->menu());
  return found;
}

// Presses a one-chord key sequence on the widget.
void press(QWidget* widget, const QKeySequence& keys) {
  const int chord = keys[0];
  QTest::keyClick(widget, Qt::Key(chord & ~Qt::KeyboardModifierMask),
                  Qt::KeyboardModifiers(chord & Qt::KeyboardModifierMask));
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
    mWindow = std::make_unique<KLMainWindow>(apptest::context());
    ASSERT_EQ(0, mWindow->initialize());
    mWindow->resize(1400, 900);
    mWindow->show();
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
  MavrelModuleButton* moduleButton(const QString& key) const { return mainwindowtest::moduleButton(mWindow.get(), key); }
  bool editingCurrent() const { return mainwindowtest::editingCurrent(); }
  bool browseCurrent() const { return mainwindowtest::browseCurrent(); }
  ZRCoreViewController* view() const { return mWindow->host()->coreViewController(); }
  // The refined picture of the view, once every render asked for has come back.
  QImage shownPicture() const {
    ZRCoreViewController* v = view();
    if (!v) return QImage();
    EXPECT_TRUE(waitUntil([v] {
      return v->pendingRenderCount() == 0 && v->shownMagnification(ZRCoreViewController::kAfterPart) > 0 &&
             !v->shownIsStandIn(ZRCoreViewController::kAfterPart);
    }));
    // With OpenGL (under a display server) the view's framebuffer where the photo lies, with
    // what the chosen tool draws over it (a brush's circle, a gradient's lines); without (the
    // offscreen platform makes no context) the picture the view was given, with none of that.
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
        // Undo and Redo carry the name of their step ("Undo Exposure").
        if (action->text() == text || action->text().startsWith(text + QLatin1Char(' '))) return action;
    }
    return nullptr;
  }
  // The picture the grid's cell of the photo shows, once it shows one.
  QImage cellPicture(const QString& path) const {
    BRGridController* grid = browse()->gridController();
    const ZRExploreKey key = grid->modelAdaptor()->getObjectIDByPath(ZRQtPath(path, false));
    QImage shown;
    EXPECT_TRUE(waitUntil([&] {
      BrowserItem* item = grid->getBrowserItemByID(key);
      if (item == nullptr || item->pixmapPart() == nullptr) return false;
      shown = item->pixmapPart()->image();
      return !shown.isNull();
    })) << path.toStdString();
    return shown;
  }
  // Every entry the menu bar holds, in hidden menus too.
  QSet<QAction*> allMenuEntries() const {
    QSet<QAction*> found;
    std::function<void(QMenu*)> collect = [&](QMenu* menu) {
      for (QAction* action : menu->actions()) {
        found.insert(action);
        if (action->menu() != nullptr) collect(action->menu());
      }
    };
    for (QAction* title : mWindow->menuBar()->actions())
      if (title->menu() != nullptr) collect(title->menu());
    return found;
  }
  // Presses the keys of every shown entry that has some, on the photo's view: each reaches
  // its own entry and no other. The entries.
  QList<QAction*> expectEveryShortcutReachesItsEntryAlone() const {
    QApplication::setActiveWindow(mWindow.get());
    ZRCoreView* photo = view() != nullptr ? view()->view() : nullptr;
    EXPECT_NE(nullptr, photo);
    if (photo == nullptr) return {};
    photo->setFocus();
    const QList<QAction*> entries = shortcutEntries(mWindow->menuBar());
    ShortcutRecorder recorder;
    for (QAction* entry : entries) {
      for (const QKeySequence& keys : entry->shortcuts()) {
        SCOPED_TRACE((entry->text() + QStringLiteral(" ") + keys.toString()).toStdString());
        recorder.hits.clear();
        press(photo, keys);
        EXPECT_EQ(1, recorder.hits.size()) << "the keys reach no entry";
        if (recorder.hits.size() != 1) continue;
        EXPECT_EQ(entry, recorder.hits.first().receiver) << "the keys reach another entry";
        EXPECT_FALSE(recorder.hits.first().ambiguous) << "another entry has the same keys";
      }
    }
    return entries;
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

  // 2. One cell per file; the turned JPEG stands upright from its first showing; the
  // truncated JPEG shows the unavailable picture.
  BRGridController* grid = browse()->gridController();
  ASSERT_TRUE(waitUntil([&] { return grid->keys().size() == triptest::TripFiles().size(); }))
      << grid->keys().size();
  const QImage portrait = cellPicture(mTrip + QStringLiteral("/Portrait.jpg"));
  EXPECT_GT(portrait.height(), portrait.width()) << portrait.width() << " x " << portrait.height();
  const QImage broken = cellPicture(mTrip + QStringLiteral("/Broken.jpg"));
  ASSERT_FALSE(broken.isNull());
  const QImage unavailable = ZRWidgetsLoadImage(QStringLiteral(":/ZRWidgets/MavrelImageUnavailable"))
                                 .scaled(broken.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
  EXPECT_EQ(unavailable.convertToFormat(QImage::Format_ARGB32), broken.convertToFormat(QImage::Format_ARGB32));

  // 3. The DNG in Develop: a picture that is not black; the Tone & Color pane on the right.
  // The keys of every menu entry reach that entry alone (the window's own entries step
  // aside for the module's), Zoom In by both its chords.
  const QSet<QAction*> browseEntries = allMenuEntries();
  developPhoto(mTrip + QStringLiteral("/Frame.dng"));
  // The module's entries and their keys (the entries may go with the module's menus).
  QList<QPair<QPointer<QAction>, QKeySequence>> moduleKeys;
  QPointer<QAction> zoomIn;
  QSet<QString> texts;
  for (QAction* entry : expectEveryShortcutReachesItsEntryAlone()) {
    texts.insert(entry->text());
    if (entry->text() == QStringLiteral("Zoom In")) zoomIn = entry;
    if (browseEntries.contains(entry)) continue;
    for (const QKeySequence& keys : entry->shortcuts()) moduleKeys.append({entry, keys});
  }
  for (const char* text : {"Navigator", "Hide Panels"})
    EXPECT_TRUE(texts.contains(QString::fromLatin1(text))) << text;
  // Undo and Redo hold their keys; with nothing to take back their menu disables them, and
  // their keys run nothing until there is.
  for (const auto& [text, keys] : {std::pair<const char*, const char*>{"Undo", "Ctrl+Z"}, {"Redo", "Ctrl+Shift+Z"}}) {
    QAction* entry = nullptr;
    for (QAction* title : mWindow->menuBar()->actions())
      if (title->isVisible() && title->menu() != nullptr && title->text() == QLatin1String("Edit"))
        for (QAction* action : title->menu()->actions())
          if (action->text() == QLatin1String(text)) entry = action;
    ASSERT_NE(nullptr, entry) << text;
    EXPECT_EQ(QKeySequence(QString::fromLatin1(keys)), entry->shortcut()) << text;
    EXPECT_FALSE(texts.contains(QString::fromLatin1(text))) << text << " is offered with nothing to take back";
  }
  ASSERT_NE(nullptr, zoomIn);
  EXPECT_EQ((QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl++")), QKeySequence(QStringLiteral("Ctrl+="))}),
            zoomIn->shortcuts());
  ZRCoreStackPaneColorTone* pane = toneAndColorPane();
  ASSERT_NE(nullptr, pane);
  // A picture of the window in Develop for a look at the panes (the view stays empty
  // without OpenGL).
  if (const char* shot = std::getenv("ZR_DEVELOP_SHOT")) mWindow->grab().save(QString::fromLocal8Bit(shot));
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
  // The module's entries went with its menus: none answers its keys, Zoom In has none.
  {
    ShortcutRecorder recorder;
    for (const auto& [entry, keys] : moduleKeys) {
      recorder.hits.clear();
      press(mWindow.get(), keys);
      for (const ShortcutRecorder::Hit& hit : recorder.hits)
        EXPECT_TRUE(entry.isNull() || hit.receiver != entry.data()) << keys.toString().toStdString();
    }
    EXPECT_TRUE(zoomIn.isNull() || zoomIn->shortcuts().isEmpty());
  }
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

// The layers milestone's fourth check: in Develop the Adjustment pane paints a local
// correction with the adjustment brush, and a mask bug confines a second adjustment; each
// changes only part of the photo, and both are there, with the same picture, after the
// photo is left and opened again.
TEST_F(EditingEndToEnd, ABrushedAndABuggedLocalAdjustmentStayConfinedAfterReopening) {
  apptest::ScopedAnswerer answerer({0});
  start();
  browse()->openPath(ZRQtPath(mTrip, true), true);
  ASSERT_TRUE(waitUntil([&] { return currentFolder() == mTrip; }));
  const QString photo = mTrip + QStringLiteral("/Frame.dng");
  developPhoto(photo);
  constexpr int kColumns = 6, kRows = 4;
  const std::vector<double> before = cellLuminances(shownPicture(), kColumns, kRows);
  ASSERT_EQ(size_t(kColumns * kRows), before.size());

  PCPersonality* personality = mainwindowtest::editingModule()->currentPersonality();
  ASSERT_NE(nullptr, personality);
  PCToolController* tools = personality->toolController();
  PCController* controller = mainwindowtest::editingModule()->currentController();
  ASSERT_NE(nullptr, tools);
  ASSERT_NE(nullptr, controller);
  PCStackCtrlr* stack = controller->stackCtrlr();
  const auto adjustments = [&] {
    ZRCoreStackGroup* group = stack->groupWithClassID(PCModel::kGroupAdjustment);
    return group ? group->bundleCount() : 0;
  };
  const auto targetIsNewAdjustment = [&](int count) {
    return adjustments() == count && stack->targetBundle() &&
           stack->targetBundle()->classID() == PCModel::kBundleAdjustment;
  };

  // 1. The adjustment brush opens the local adjustments with a new Adjustment.
  MavrelToolButton* brushButton = tools->toolButton(PCToolController::kToolAdjustmentBrush);
  ASSERT_NE(nullptr, brushButton);
  brushButton->click();
  if (!waitUntil([&] { return targetIsNewAdjustment(1); }, 3000)) brushButton->click();  // the tab was just shown
  ASSERT_TRUE(waitUntil([&] { return targetIsNewAdjustment(1); })) << adjustments();
  ZRCoreStackBundle* brushed = stack->targetBundle();
  EXPECT_EQ(PCToolController::kToolAdjustmentBrush, tools->currentTool());
  // A stroke down the left of the photo's lower half (its upper half clips on the
  // display), with a brush small beside the photo.
  ZRCoreView* widget = view()->view();
  ASSERT_NE(nullptr, widget);
  // The window lays the panes out again as the local adjustments show: the photo's place
  // in the view is taken at each event.
  QCoreApplication::processEvents();
  ASSERT_GT(view()->photoRectInView().width, 30.0f);
  tools->setToolBrushSize(PCToolController::kToolAdjustmentBrush, std::max(2, int(view()->photoRectInView().width / 10)));
  tools->setToolBrushFeatherSize(PCToolController::kToolAdjustmentBrush, 0);
  const auto at = [&](float fx, float fy) {
    const ZRRectF area = view()->photoRectInView();
    return QPoint(int(area.x + area.width * fx), int(area.y + area.height * fy));
  };
  // The pointer comes into the view (the brush shows only then) and paints. The entering is
  // sent to the view itself: where the platform sends it from a cursor move depends on when
  // the window is laid out, which made the stroke miss now and then.
  QEvent enter(QEvent::Enter);
  QCoreApplication::sendEvent(widget, &enter);
  for (const QPoint& point : {at(0.5f, 0.5f), at(0.08f, 0.5f)}) {
    QMouseEvent hover(QEvent::MouseMove, point, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &hover);
  }
  QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, at(0.08f, 0.5f));
  for (float fy = 0.55f; fy <= 1.0f; fy += 0.05f) {
    QMouseEvent move(QEvent::MouseMove, at(0.08f, fy), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &move);
  }
  QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, at(0.08f, 1.0f));
  // The brush's circle is drawn where the pointer is, over the photo: it moves off the photo
  // before the picture is looked at.
  {
    QMouseEvent away(QEvent::MouseMove, QPoint(2, 2), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &away);
  }
  ASSERT_NE(nullptr, brushed->maskGroup());
  ASSERT_FALSE(brushed->maskGroup()->strokes().isEmpty()) << "the stroke reached the adjustment's mask";
  // The Adjustment pane's exposure brightens what was painted.
  const auto adjustmentPane = [&](ZRCoreStackBundle* bundle) -> ZRCoreStackPaneAdjustment* {
    for (ZRCoreStackPaneAdjustment* pane : mWindow->findChildren<ZRCoreStackPaneAdjustment*>())
      if (pane->bundle() == bundle) return pane;
    return nullptr;
  };
  const auto setExposure = [&](ZRCoreStackBundle* bundle, const QString& value) {
    ZRCoreStackPaneAdjustment* pane = adjustmentPane(bundle);
    ASSERT_NE(nullptr, pane);
    QLineEdit* exposure = pane->ui()->exposureSlider->lineEdit();
    exposure->setFocus();
    exposure->selectAll();
    QTest::keyClicks(exposure, value);
    QTest::keyClick(exposure, Qt::Key_Return);
  };
  setExposure(brushed, QStringLiteral("1.50"));
  const std::vector<double> painted = cellLuminances(shownPicture(), kColumns, kRows);
  for (int r = kRows / 2; r < kRows; ++r) {
    EXPECT_GT(painted[r * kColumns] - before[r * kColumns], 5.0) << "the painted column is brighter, row " << r;
    EXPECT_NEAR(before[r * kColumns + kColumns - 1], painted[r * kColumns + kColumns - 1], 1.0) << "row " << r;
  }

  // 2. A second Adjustment from the local pane's add button, confined by a mask bug from
  // the adjustable gradient's bar, darkens its part of the photo only.
  ZRCoreStackPaneOverallSettings* local = nullptr;
  // The local adjustments' head pane is the one shown while that tab is.
  for (ZRCoreStackPaneOverallSettings* pane : mWindow->findChildren<ZRCoreStackPaneOverallSettings*>())
    if (pane->isVisible()) local = pane;
  ASSERT_NE(nullptr, local);
  local->ui()->addButton->click();
  ASSERT_TRUE(waitUntil([&] { return adjustments() == 2 && stack->targetBundle() != brushed; })) << adjustments();
  ZRCoreStackBundle* bugged = stack->targetBundle();
  tools->toolButton(PCToolController::kToolAdjustableGradient)->click();
  EXPECT_EQ(PCToolController::kToolAdjustableGradient, tools->currentTool());
  ASSERT_NE(nullptr, tools->maskBugOptionsBar());
  tools->maskBugOptionsBar()->addButton()->click();
  ASSERT_EQ(1, bugged->bugCount());
  setExposure(bugged, QStringLiteral("-1.50"));
  // The gradient's lines and handle are drawn over the photo while its tool is chosen; the
  // photo is looked at with the view tool, as it is when opened again.
  MavrelToolButton* viewButton = tools->toolButton(PCToolController::kToolPanAndZoom);
  ASSERT_NE(nullptr, viewButton);
  viewButton->click();
  EXPECT_EQ(PCToolController::kToolPanAndZoom, tools->currentTool());
  const std::vector<double> confined = cellLuminances(shownPicture(), kColumns, kRows);
  int darker = 0, unchanged = 0;
  // The gradient bug darkens the photo towards one edge and leaves the far side as it was.
  for (size_t i = 0; i < confined.size(); ++i) {
    if (i % kColumns == 0) continue;  // the painted column
    if (confined[i] < painted[i] - 3.0) ++darker;
    if (std::abs(confined[i] - painted[i]) < 1.0) ++unchanged;
  }
  EXPECT_GT(darker, 0) << "the bug's adjustment shows";
  EXPECT_GT(unchanged, 0) << "and only within the bug";

  // 3. Leave the photo and open it again: both adjustments with their masks, the same
  // picture.
  MavrelModuleButton* browseButton = moduleButton(q(kZRHBXPluginIDBrowse));
  ASSERT_NE(nullptr, browseButton);
  browseButton->click();
  ASSERT_TRUE(waitUntil([&] { return browseCurrent(); }));
  developPhoto(photo);
  stack = mainwindowtest::editingModule()->currentController()->stackCtrlr();
  ZRCoreStackGroup* group = stack->groupWithClassID(PCModel::kGroupAdjustment);
  ASSERT_NE(nullptr, group);
  ASSERT_EQ(2, group->bundleCount());
  int withStrokes = 0, withBugs = 0;
  for (int32_t i = 0; i < group->bundleCount(); ++i) {
    ZRCoreStackBundle* bundle = group->bundleAtIndex(i);
    if (bundle->maskGroup() && !bundle->maskGroup()->strokes().isEmpty()) ++withStrokes;
    if (bundle->bugCount() == 1) ++withBugs;
  }
  EXPECT_EQ(1, withStrokes);
  EXPECT_EQ(1, withBugs);
  const std::vector<double> reopened = cellLuminances(shownPicture(), kColumns, kRows);
  for (size_t i = 0; i < reopened.size(); ++i) EXPECT_NEAR(confined[i], reopened[i], 1.0) << "cell " << i;
  browseButton->click();
  ASSERT_TRUE(waitUntil([&] { return browseCurrent(); }));
}

// The pane class of each develop bundle, as the Develop view registers them; Glow's pane
// is not built yet.
template <class Pane>
bool isPane(ZRCoreStackPane* pane) {
  return dynamic_cast<Pane*>(pane) != nullptr;
}

// A camera JPEG whose data ends early (the card pulled while it was written): the grid
// shows what it holds instead of the unavailable picture, and opened in Develop it shows
// the rows its bytes gave, never a picture made up to its declared size, and the user is
// told that it ends early.
TEST_F(EditingEndToEnd, APhotoWhoseDataEndsEarlyShowsWhatItHoldsAndSaysSo) {
  const QString folder = mPictures.path() + QStringLiteral("/Card");
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString whole = folder + QStringLiteral("/whole.jpg");
  __ZRDoc* made = doctest::makeLayeredDoc(600, 400, 8, {{"Sky", {0.3f, 0.5f, 0.9f, 1}}});
  ASSERT_TRUE(doctest::writeDoc(made, whole, kZRImageFormatJPEG));
  ZRDocRelease(made);
  QByteArray bytes;
  {
    QFile file(whole);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    bytes = file.readAll();
  }
  ASSERT_TRUE(QFile::remove(whole));
  const QString cut = folder + QStringLiteral("/IMG_0159.jpg");
  {
    QFile file(cut);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(bytes.size() * 3 / 5, file.write(bytes.left(bytes.size() * 3 / 5)));
  }

  apptest::ScopedAnswerer answerer({0});
  start();
  browse()->openPath(ZRQtPath(folder, true), true);
  ASSERT_TRUE(waitUntil([&] { return currentFolder() == folder; }));
  const QImage cell = cellPicture(cut);
  ASSERT_FALSE(cell.isNull());
  const QImage unavailable = ZRWidgetsLoadImage(QStringLiteral(":/ZRWidgets/MavrelImageUnavailable"))
                                 .scaled(cell.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
  EXPECT_NE(unavailable.convertToFormat(QImage::Format_ARGB32), cell.convertToFormat(QImage::Format_ARGB32));
  cell.save(QStringLiteral("/tmp/h112a-partial-cell.png"));

  answerer.requests.clear();
  developPhoto(cut);
  KLDoc* doc = apptest::services().docMgr().current();
  ASSERT_NE(nullptr, doc);
  const ZRRect canvas = doc->canvasRect();
  EXPECT_EQ(600, canvas.width);
  EXPECT_GT(canvas.height, 0);
  EXPECT_LT(canvas.height, 400);
  ASSERT_EQ(1u, answerer.requests.size());
  EXPECT_TRUE(answerer.requests[0].text.contains(QStringLiteral("ends early"))) << answerer.requests[0].text.toStdString();
  EXPECT_TRUE(answerer.requests[0].text.contains(cut)) << answerer.requests[0].text.toStdString();
  const QImage shown = shownPicture();
  ASSERT_FALSE(shown.isNull());
  shown.save(QStringLiteral("/tmp/h112a-partial-develop.png"));
  mWindow->grab().save(QStringLiteral("/tmp/h112a-partial-window.png"));
}

TEST_F(EditingEndToEnd, DevelopOffersEveryDevelopPaneForTheDng) {
  apptest::ScopedAnswerer answerer({0});
  start();
  browse()->openPath(ZRQtPath(mTrip, true), true);
  ASSERT_TRUE(waitUntil([&] { return currentFolder() == mTrip; }));
  developPhoto(mTrip + QStringLiteral("/Frame.dng"));
  PCPersonality* develop = mainwindowtest::editingModule()->currentPersonality();
  ASSERT_NE(nullptr, develop);
  ASSERT_NE(nullptr, develop->view());
  ASSERT_NE(nullptr, develop->controller());
  // Opening the photo set up every pane (the lens profile shown among them) without an
  // undo entry.
  EXPECT_EQ(0, develop->controller()->undoStack().count());
  ZRCoreStackPaneCtrlr& registry = develop->view()->registry();

  const struct {
    const QString* classID;
    const char* title;
    bool (*isOfClass)(ZRCoreStackPane*);
    bool listed;
  } panes[] = {
      {&PCModel::kBundleVignette, "Vignette", isPane<ZRCoreStackPaneVignette>, true},
      {&PCModel::kBundleColorAdjustment, "Color Adjustment", isPane<ZRCoreStackPaneColorAdjustment>, true},
      {&PCModel::kBundleBlackAndWhite, "Black & White", isPane<ZRCoreStackPaneBlackAndWhite>, true},
      {&PCModel::kBundleNoiseReduction, "Noise Reduction", isPane<ZRCoreStackPaneNoiseReduction>, false},
      {&PCModel::kBundleSharpening, "Sharpening", isPane<ZRCoreStackPaneSharpening>, false},
      {&PCModel::kBundleColorTone, "Tone & Color", isPane<ZRCoreStackPaneColorTone>, true},
      {&PCModel::kBundleSkinRetouching, "Skin Retouching", isPane<ZRCoreStackPaneSkinRetouching>, true},
      {&PCModel::kBundleSplitTone, "Split Tone", isPane<ZRCoreStackPaneSplitTone>, true},
      {&PCModel::kBundleTransform, "Transform", isPane<ZRCoreStackPaneTransform>, true},
      {&PCModel::kBundleCurves, "Curves", isPane<ZRCoreStackPaneCurves>, true},
      {&PCModel::kBundleDetails, "Details", isPane<ZRCoreStackPaneDetails>, true},
      {&PCModel::kBundleLensCorrection, "Lens Correction", isPane<ZRCoreStackPaneLensCorrection>, true},
  };
  for (const auto& entry : panes) {
    ZRCoreStackPaneInfo* record = registry.stackPaneInfoWithID(*entry.classID);
    ASSERT_NE(nullptr, record) << entry.classID->toStdString();
    EXPECT_EQ(QString::fromUtf8(entry.title), record->name);
    EXPECT_EQ(entry.listed, record->listed) << entry.title;
    EXPECT_FALSE(record->paneOption) << entry.title;
  }
  // The bundles the stack does not hold yet are added as the add-filter list adds them,
  // each one undo entry; every develop bundle then has its pane in the pane list.
  ZRCoreStackCtrlr* stack = registry.stackCtrlr();
  ASSERT_NE(nullptr, stack);
  ZRCoreStackGroup* group = stack->groupWithClassID(PCModel::kGroupDevelop);
  ASSERT_NE(nullptr, group);
  for (const auto& entry : panes) {
    if (!group->bundleWithClassID(*entry.classID)) {
      EXPECT_EQ(0, registry.insertBundle(*entry.classID)) << entry.title;
    }
  }
  ASSERT_TRUE(waitUntil([&] { return registry.panesCount() >= int(std::size(panes)); })) << registry.panesCount();
  const QString shots = qEnvironmentVariable("ZR_PANE_SHOTS");
  for (const auto& entry : panes) {
    ZRCoreStackPane* found = nullptr;
    for (ZRCoreStackPane* pane : registry.panes())
      if (pane->bundle() && pane->bundle()->classID() == *entry.classID) found = pane;
    ASSERT_NE(nullptr, found) << entry.title;
    EXPECT_TRUE(entry.isOfClass(found)) << entry.title;
    EXPECT_NE(nullptr, registry.frameForPane(found)) << entry.title;
    EXPECT_EQ(QString::fromUtf8(entry.title), found->windowTitle());
    if (!shots.isEmpty()) {
      found->resize(found->sizeHint().expandedTo(QSize(260, 120)));
      found->grab().save(shots + QStringLiteral("/") + *entry.classID + QStringLiteral(".png"));
    }
  }
  if (!shots.isEmpty()) {
    QCoreApplication::processEvents();  // the list lays its new frames out
    mWindow->grab().save(shots + QStringLiteral("/develop-window.png"));
    if (QWidget* list = registry.paneContainer()) list->grab().save(shots + QStringLiteral("/develop-panes.png"));
  }
  // One undo per added bundle, and undoing them all leaves the photo as it opened.
  const int added = develop->controller()->undoStack().count();
  EXPECT_GT(added, 0);
  for (int i = 0; i < added; ++i) develop->controller()->undoStack().undo();
  EXPECT_TRUE(waitUntil([&] { return registry.panesCount() < int(std::size(panes)); }));
}

// The View menu's Show Preview of the editing module turns the preview off and on: the
// main window floats its "Preview Off" badge over the photo's view while it is off.
TEST_F(EditingEndToEnd, ShowPreviewTurnsThePreviewOffBadgeOnAndOff) {
  apptest::ScopedAnswerer answerer({0});
  start();
  browse()->openPath(ZRQtPath(mTrip, true), true);
  ASSERT_TRUE(waitUntil([&] { return currentFolder() == mTrip; }));
  developPhoto(mTrip + QStringLiteral("/Frame.dng"));
  QAction* showPreview = nullptr;
  for (QAction* action : allMenuEntries())
    if (action->text().remove(QLatin1Char('&')) == QStringLiteral("Show Preview") && action->isVisible())
      showPreview = action;
  ASSERT_NE(nullptr, showPreview) << "the View menu has Show Preview";
  KLPreviewOffOverlay* badge = mWindow->previewOffOverlay();
  ASSERT_NE(nullptr, badge) << "the editing module asked for its badge";
  EXPECT_FALSE(badge->isVisible()) << "the preview starts on";

  showPreview->trigger();
  ASSERT_TRUE(waitUntil([&] { return badge->isVisible(); }, 5000)) << "the preview is off";
  EXPECT_EQ(QStringLiteral("Preview Off"), badge->text());
  // Centred over the photo's view, its bottom edge 100 pixels above the view's.
  const QRect view = badge->previewWidgetGeometry();
  ASSERT_FALSE(view.isEmpty());
  const QRect placed(badge->pos(), badge->size());
  EXPECT_TRUE(view.contains(placed));
  EXPECT_NEAR(view.center().x(), placed.center().x(), 1);
  EXPECT_EQ(view.top() + view.height() - 100, placed.top() + placed.height());
  if (const QString shots = qEnvironmentVariable("ZR_PANE_SHOTS"); !shots.isEmpty()) {
    // The badge is a window of its own: drawn over the main window where it stands.
    QPixmap picture = mWindow->grab();
    QPainter painter(&picture);
    painter.drawPixmap(mWindow->mapFromGlobal(placed.topLeft()), badge->grab());
    painter.end();
    picture.save(shots + QStringLiteral("/preview-off.png"));
  }

  showPreview->trigger();
  EXPECT_TRUE(waitUntil([&] { return !badge->isVisible(); }, 5000)) << "the preview is on again";
  // Leaving the module takes its badge away.
  showPreview->trigger();
  ASSERT_TRUE(waitUntil([&] { return badge->isVisible(); }, 5000));
  MavrelModuleButton* browseButton = moduleButton(q(kZRHBXPluginIDBrowse));
  ASSERT_NE(nullptr, browseButton);
  browseButton->click();
  EXPECT_TRUE(waitUntil([&] { return mWindow->previewOffOverlay() == nullptr; }, 10000));
}

}  // namespace

namespace {

// The second check of the second milestone: settings copied from the developed photo and
// pasted onto three other photos of the filmstrip; each gets its record and its thumbnail
// shows the settings (the settings service renders it through the preset processor).
class edit_commands_m2 : public EditingEndToEnd {
 protected:
  // The thumbnail's mean luminance once the grid has scrolled its cell into view, as a user
  // scrolls to look at it: a cell below the window's edge is drawn, and so measured, only
  // when it shows. -1 while the cell shows no picture.
  double thumbnailLuminance(const QString& name) const {
    BRGridController* grid = browse()->gridController();
    ZRExploreKey key;
    if (ZRExploreService::sharedInstance()->keyFromPath(ZRQtPath(mTrip + QLatin1Char('/') + name, false), key) != 0)
      return -1;
    grid->ensureItemVisible(key);
    BrowserItem* item = grid->getBrowserItemByID(key);
    return item && !item->image().isNull() ? meanLuminance(item->image()) : -1;
  }
  bool hasRecord(const QString& name) const {
    ZRNDPresetWrapper* record = nullptr;
    ZRNDService::sharedInstance()->getSettingForPhotoCopy(ZRQtPath(mTrip + QLatin1Char('/') + name, false), record,
                                                          true);
    const bool has = record && record->data();
    if (record) record->Release();
    return has;
  }
};

TEST_F(edit_commands_m2, CopyAndPasteOntoThreePhotosChangesTheirThumbnailsAndRecords) {
  apptest::ScopedAnswerer answerer({1});
  start();
  browse()->openPath(ZRQtPath(mTrip, true), true);
  ASSERT_TRUE(waitUntil([&] { return currentFolder() == mTrip; }));
  const QStringList others{QStringLiteral("IMG_2.jpg"), QStringLiteral("IMG_10.jpg"), QStringLiteral("Scan16.tif")};
  QMap<QString, double> before;
  for (const QString& name : others)
    ASSERT_TRUE(waitUntil([&] { return (before[name] = thumbnailLuminance(name)) >= 0; })) << name.toStdString();
  for (const QString& name : others) EXPECT_FALSE(hasRecord(name)) << name.toStdString();

  // Develop the DNG one stop up and copy its settings.
  const QString dng = mTrip + QStringLiteral("/Frame.dng");
  developPhoto(dng);
  ZRCoreStackPaneColorTone* pane = toneAndColorPane();
  ASSERT_NE(nullptr, pane);
  QLineEdit* exposure = pane->ui()->exposureSlider->lineEdit();
  exposure->setFocus();
  exposure->selectAll();
  QTest::keyClicks(exposure, QStringLiteral("1.00"));
  QTest::keyClick(exposure, Qt::Key_Return);
  PCPlugin* module = mainwindowtest::editingModule();
  ASSERT_NE(nullptr, module);
  ASSERT_EQ(0, module->copyPhotoSettings());

  // The three others join the filmstrip's selection; the developed photo stays the one
  // shown.
  BRGridController* grid = browse()->gridController();
  QStringList paths;
  for (const QString& name : others) paths << mTrip + QLatin1Char('/') + name;
  ASSERT_TRUE(grid->setBrowserItemsSelectedByPath(paths, kZRSelectionStateSelected, false));
  ZRExploreKey most;
  QList<ZRExploreKey> keys;
  mWindow->host()->filmstrip()->selectionKeys(most, keys);
  ASSERT_TRUE(most.isValid());
  ASSERT_GE(keys.size(), 3);
  ASSERT_TRUE(editingCurrent());

  ASSERT_EQ(0, module->pastePhotoSettings());
  ASSERT_FALSE(answerer.requests.empty());
  EXPECT_EQ(QStringLiteral("paste-settings"), answerer.requests.back().kind);
  for (const QString& name : others) EXPECT_TRUE(hasRecord(name)) << name.toStdString();
  // Back in Browse, the new thumbnails come from the preview service, rendered with the
  // pasted settings.
  MavrelModuleButton* browseButton = moduleButton(q(kZRHBXPluginIDBrowse));
  ASSERT_NE(nullptr, browseButton);
  browseButton->click();
  ASSERT_TRUE(waitUntil([&] { return browseCurrent(); }));
  for (const QString& name : others)
    EXPECT_TRUE(waitUntil([&] { return thumbnailLuminance(name) >= before.value(name) + 5.0; }))
        << name.toStdString() << ": " << thumbnailLuminance(name) << ", before " << before.value(name);
}

}  // namespace

namespace {

// The editing module in the running application: the window's own preset browser shows
// the photo being developed with each preset.
class editing_thumbnails_window : public EditingEndToEnd {};

// A visible category of looks with one preset per exposure, saved into the running
// settings service (which tells the browsers).
QMap<QString, QString> saveLooks(const QList<QPair<QString, float>>& looks) {
  ZRNDService* service = ZRNDService::sharedInstance();
  EXPECT_NE(nullptr, service);
  QMap<QString, QString> uuids;
  if (!service) return uuids;
  auto* category = new ZRNDPresetCategory();
  category->setName(QStringLiteral("Looks"));
  category->setType(QStringLiteral("User"));
  category->setUsage(kZRNDUsagePreset);
  category->setVisibleToUser(true);
  EXPECT_EQ(0, service->saveCategory(category));
  for (const auto& look : looks) {
    auto* stack = new PCStackCtrlr();
    stack->setOrigImageRectAt100(ZRRectF{0, 0, 600, 400});
    EXPECT_EQ(0, stack->configure());
    stack->colorToneBundle()->setExposure(look.second);
    CFDataRef archive = nullptr;
    EXPECT_EQ(0, stack->createArchive(nullptr, archive));
    stack->Release();
    auto* preset = new ZRNDPresetWrapper();
    preset->setName(look.first);
    preset->setUsage(kZRNDUsagePreset);
    preset->setVisibleToUser(true);
    preset->setPluginID({q(kZRHBXPluginIDProcess)});
    preset->setData(archive);
    if (archive) CFRelease(archive);
    preset->addCategoryMembership(category->uuid());
    EXPECT_EQ(0, service->savePreset(preset, true));
    uuids.insert(look.first, preset->uuid());
    preset->Release();
  }
  category->Release();
  return uuids;
}

}  // namespace

TEST_F(editing_thumbnails_window, ThePresetsTabShowsThePhotoWithEachPreset) {
  apptest::ScopedAnswerer answerer({0});
  start();
  saveLooks({{QStringLiteral("Darker"), -1.5f}, {QStringLiteral("Plain"), 0.0f}, {QStringLiteral("Brighter"), 1.5f}});
  browse()->openPath(ZRQtPath(mTrip, true), true);
  ASSERT_TRUE(waitUntil([&] { return currentFolder() == mTrip; }));
  developPhoto(mTrip + QStringLiteral("/Frame.dng"));
  mWindow->host()->selectLeftTabWidget(QStringLiteral("PRESETS"));
  auto* browser = dynamic_cast<MavrelPresetBrowser*>(mWindow->host()->presetBrowser());
  ASSERT_NE(nullptr, browser);
  ASSERT_TRUE(waitUntil([&] { return browser->enterPresetCategory(browser->currentTab(), QStringLiteral("Looks")); }));
  auto* model = qobject_cast<MavrelNDPresetsModel*>(browser->controller()->model());
  ASSERT_NE(nullptr, model);
  QList<ZRExploreKey> keys;
  ASSERT_EQ(0, model->getChildren(model->categoryKey(QStringLiteral("Looks")), keys));
  ASSERT_EQ(3, keys.size());
  QMap<QString, QImage> drawn;
  ASSERT_TRUE(waitUntil([&] {
    for (const ZRExploreKey& key : keys) {
      const QImage image = model->imageForItem(key, QSize(200, 200), false);
      if (!image.isNull()) drawn.insert(model->labelForItem(key), image);
    }
    return drawn.size() == 3;
  }));
  // The cells show the drawings too once they are drawn.
  browser->updateViewportItems();
  QCoreApplication::processEvents();
  mWindow->grab().save(qEnvironmentVariable("ZR_TEST_OUTPUT") + QStringLiteral("/presets-tab.png"));
  const double darker = meanLuminance(drawn.value(QStringLiteral("Darker")));
  const double plain = meanLuminance(drawn.value(QStringLiteral("Plain")));
  const double brighter = meanLuminance(drawn.value(QStringLiteral("Brighter")));
  EXPECT_LT(darker + 5, plain);
  EXPECT_LT(plain + 5, brighter);
}
