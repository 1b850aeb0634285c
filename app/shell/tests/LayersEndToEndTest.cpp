// The layers milestone's first check, in this process under the offscreen platform: the
// application's main window with its modules and the "Trip" folder. The layered PSD opens
// from browse in the Layers module; the Layers pane lists its layers top first by name;
// one is hidden, another set to 50 % opacity from the pane's control, and undo takes both
// back.
#include "AppTestSupport.h"
#include "AppServicesForTests.h"
#include "BRController.h"
#include "BRGridController.h"
#include "BRPlugin.h"
#include "KLCanvasSizeDialog.h"
#include "KLCanvasSizeDialogUi.h"
#include "KLDoc.h"
#include "KLDocMgr.h"
#include "KLLayer.h"
#include "KLLayersPane.h"
#include "KLLayersPlugin.h"
#include "KLLayersTreeModel.h"
#include "KLLayersTreeView.h"
#include "KLMainWindow.h"
#include "KLNavigator.h"
#include "KLPluginMgr.h"
#include "KLSettings.h"
#include "KLShutdownCmd.h"
#include "TripFixture.h"

#include <HBX/HBXCropToolCtrlr.h>
#include <HBX/HBXToolManager.h>
#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRPresetManager.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRCore/ZRProduct.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRWidgets/MavrelGroupButtonsWidget.h>
#include <ZRWidgets/MavrelHSliderEditWidget.h>
#include <ZRWidgets/MavrelLayersBrowser.h>
#include <ZRWidgets/MavrelLayersBrowserController.h>
#include <ZRWidgets/MavrelDoubleLineEdit.h>
#include <ZRWidgets/MavrelModuleButton.h>
#include <ZRWidgets/MavrelNavigatorLoupeControlsWidget.h>
#include <ZRWidgets/MavrelNavigatorLoupePane.h>
#include <ZRWidgets/MavrelVToolbar.h>

#include "XvfbServer.h"

#include <ZRAppKit/ZRAlertAnswerer.h>
#include <ZRWidgets/MavrelPaneControlsWidget.h>
#include <ZRWidgets/MavrelPresetBrowser.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QStackedWidget>
#include <QDeadlineTimer>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

QString q(CFStringRef s) { return ZRQtStringUtils::createQStringFromCFStringRef(s); }

using apptest::waitUntil;

class LayersEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    apptest::clearProductFiles();
    ASSERT_TRUE(mPictures.isValid());
    ASSERT_TRUE(triptest::MakeTrip(mPictures.path()));
    mTrip = mPictures.path() + QStringLiteral("/Trip");
    static const bool profiles = ZRColorProfileInitialize(ZRProductGetProduct(kZRProductKestinPhotoTessary)) == 0;
    ASSERT_TRUE(profiles);
  }
  void TearDown() override { stop(); }
  // The window shut down as the program quits, its services with it.
  void stop() {
    if (!mWindow) return;
    mWindow->close();
    KLShutdownCmd command;
    mWindow->addShutdownSteps(command);
    command.execute();
    // The process goes on with the next test: the documents this one opened go with its
    // window, as they go with the program's process.
    apptest::services().docMgr().closeAll(kKLCloseWithoutSaving);
    mWindow.reset();
    KLSettings::destroySharedInstance();
  }

  void start() {
    KLSettings::destroySharedInstance();
    mWindow = std::make_unique<KLMainWindow>(apptest::context());
    ASSERT_EQ(0, mWindow->initialize());
    mWindow->resize(1400, 900);
    mWindow->show();
    KLPluginMgr::sharedInstance()->switchToDefaultPlugin();
    ASSERT_TRUE(waitUntil([] { return KLPluginMgr::sharedInstance()->pendingEventCount() == 0; }));
  }
  BRController* browse() const { return BRPlugin::sharedInstance()->controller(); }
  MavrelModuleButton* moduleButton(const QString& id) const {
    for (QAbstractButton* b : mWindow->moduleToolbar()->buttons()) {
      auto* module = qobject_cast<MavrelModuleButton*>(b);
      if (module != nullptr && module->personalityID().isEmpty() && module->pluginID() == id) return module;
    }
    return nullptr;
  }
  MavrelModuleButton* personalityButton(const QString& id) const {
    for (QAbstractButton* b : mWindow->moduleToolbar()->buttons()) {
      auto* module = qobject_cast<MavrelModuleButton*>(b);
      if (module != nullptr && module->personalityID() == id) return module;
    }
    return nullptr;
  }
  // The layered PSD of the Trip folder, opened from browse in the Layers module.
  KLDoc* openPsdInLayers() {
    browse()->openPath(ZRQtPath(mTrip, true), true);
    BRGridController* grid = browse()->gridController();
    const QString psd = mTrip + QStringLiteral("/Layers.psd");
    if (!waitUntil([&] {
          return grid->setBrowserItemsSelectedByPath({psd}, kZRSelectionStateSelected, true) &&
                 grid->selectionKeys().size() == 1;
        })) {
      ADD_FAILURE() << "the PSD is not selected in the grid";
      return nullptr;
    }
    MavrelModuleButton* layers = moduleButton(q(kZRHBXPluginIDKestinLayers));
    if (layers == nullptr || !layers->isEnabled()) {
      ADD_FAILURE() << "no Layers button to click";
      return nullptr;
    }
    layers->click();
    if (!waitUntil([] { return layersCurrent() && apptest::services().docMgr().current() != nullptr; })) {
      ADD_FAILURE() << "the PSD does not open in Layers";
      return nullptr;
    }
    return apptest::services().docMgr().current();
  }
  // The Layers module entered without a document, its mini browser sent to the Trip folder
  // with the folder chooser of its browse menu; whether the PSD is listed there in time.
  bool miniBrowserListsThePsd() {
    KLPluginSwitchInfo toLayers(q(kZRHBXPluginIDKestinLayers));
    toLayers.mode = kSwitchPluginModeNow;
    if (!KLPluginMgr::sharedInstance()->switchToPluginID(toLayers) || !waitUntil([] { return layersCurrent(); })) {
      ADD_FAILURE() << "Layers is not entered";
      return false;
    }
    KLLayersPlugin* layers = KLLayersPlugin::sInstance;
    MavrelLayersBrowser* browser = layers != nullptr ? layers->mainBrowser() : nullptr;
    if (browser == nullptr || browser->controller() == nullptr) {
      ADD_FAILURE() << "no mini browser";
      return false;
    }
    KLLayersPlugin::setFolderChooser([this](QWidget*, const QString&, const QString&) { return mTrip; });
    layers->OnBrowseFlyoutMenuSlot();
    KLLayersPlugin::setFolderChooser({});
    const QString psd = mTrip + QStringLiteral("/Layers.psd");
    return waitUntil([&] {
      return browser->controller()->setBrowserItemsSelectedByPath({psd}, kZRSelectionStateSelected, true) &&
             browser->getCurrentItemList().size() == 1;
    });
  }
  static bool layersCurrent() {
    KLPlugin* current = KLPluginMgr::sharedInstance()->currentPlugin();
    return current != nullptr && current->isLayers() && KLPluginMgr::sharedInstance()->pendingEventCount() == 0;
  }

  QTemporaryDir mPictures;
  QString mTrip;
  std::unique_ptr<KLMainWindow> mWindow;
};

TEST_F(LayersEndToEnd, ThePsdOpensInLayersAndHideOpacityAndUndoWorkFromThePane) {
  apptest::ScopedAnswerer answerer({0});
  start();
  KLDoc* doc = openPsdInLayers();
  ASSERT_NE(nullptr, doc);

  // The pane lists the layers top first, with their names, for the opened document.
  KLLayersPane* pane = KLLayersPlugin::sInstance->layersPane();
  ASSERT_NE(nullptr, pane);
  EXPECT_TRUE(pane->isVisible());
  KLLayersTreeModel* model = pane->treeModel();
  ASSERT_NE(nullptr, model);
  EXPECT_EQ(doc, model->GetLayersDoc());
  ASSERT_EQ(2, model->rowCount());
  EXPECT_EQ(QStringLiteral("Top"), model->data(model->index(0, 0), Qt::DisplayRole).toString());
  EXPECT_EQ(QStringLiteral("Bottom"), model->data(model->index(1, 0), Qt::DisplayRole).toString());
  ASSERT_NE(nullptr, doc->undoStack());

  // Hide the bottom layer with its check box; 50 % for the top one from the opacity control.
  ASSERT_TRUE(model->setData(model->index(1, 0), Qt::Unchecked, Qt::CheckStateRole));
  EXPECT_FALSE(doc->IsLayerVisible(1));
  pane->listView()->selectRows(0, 1);
  MavrelHSliderEditWidget* opacity = pane->form()->mOpacityWidget;
  ASSERT_TRUE(opacity->isEnabled());
  opacity->setValue(50);
  EXPECT_EQ(50, doc->GetLayerOpacity(0));
  EXPECT_EQ(QStringLiteral("Opacity Change"), doc->undoStack()->undoText());

  if (qEnvironmentVariableIsSet("LAYERS_SHOT")) mWindow->grab().save(qEnvironmentVariable("LAYERS_SHOT"));
  // Undo: the opacity, then the visibility.
  doc->undoStack()->undo();
  EXPECT_EQ(100, doc->GetLayerOpacity(0));
  EXPECT_EQ(100, opacity->value()) << "the pane shows the value undone";
  doc->undoStack()->undo();
  EXPECT_TRUE(doc->IsLayerVisible(1));
  EXPECT_EQ(Qt::Checked, model->data(model->index(1, 0), Qt::CheckStateRole).toInt());
}

// The same check with the Layers module's own mini browser: the module is entered without a
// document, the mini browser in the left panel goes to the Trip folder, the PSD selected
// there opens with "Open Selected from Mini Browser", and leaving the module with a crop
// not yet applied asks first and applies it (the answer Apply).
TEST_F(LayersEndToEnd, ThePsdOpensFromTheMiniBrowserAndLeavingAppliesThePendingCrop) {
  apptest::ScopedAnswerer answerer({0});
  start();
  KLPluginSwitchInfo toLayers(q(kZRHBXPluginIDKestinLayers));
  toLayers.mode = kSwitchPluginModeNow;
  ASSERT_TRUE(KLPluginMgr::sharedInstance()->switchToPluginID(toLayers));
  ASSERT_TRUE(waitUntil([] {
    KLPlugin* current = KLPluginMgr::sharedInstance()->currentPlugin();
    return current != nullptr && current->isLayers() && KLPluginMgr::sharedInstance()->pendingEventCount() == 0;
  }));
  KLLayersPlugin* layers = KLLayersPlugin::sInstance;
  ASSERT_NE(nullptr, layers);
  MavrelLayersBrowser* browser = layers->mainBrowser();
  ASSERT_NE(nullptr, browser);
  // The browser is in the left panel's group page, under its two buttons.
  ASSERT_NE(nullptr, mWindow->leftGroupStack());
  EXPECT_EQ(browser, mWindow->leftGroupStack()->currentWidget());
  EXPECT_TRUE(browser->isVisible());
  EXPECT_EQ(QList<int>({2, 4}), mWindow->leftGroupButtons()->groupButtonIDs());

  KLLayersPlugin::setFolderChooser([this](QWidget*, const QString&, const QString&) { return mTrip; });
  layers->OnBrowseFlyoutMenuSlot();
  KLLayersPlugin::setFolderChooser({});
  MavrelLayersBrowserController* controller = browser->controller();
  ASSERT_NE(nullptr, controller);
  const QString psd = mTrip + QStringLiteral("/Layers.psd");
  ASSERT_TRUE(waitUntil([&] {
    return controller->setBrowserItemsSelectedByPath({psd}, kZRSelectionStateSelected, true) &&
           browser->getCurrentItemList().size() == 1;
  }));
  layers->validateFileMenu();
  QAction* open = nullptr;
  for (QAction* action : layers->fileMenu()->actions())
    if (action->text() == QStringLiteral("Open Selected from Mini Browser")) open = action;
  ASSERT_NE(nullptr, open);
  ASSERT_TRUE(open->isEnabled());
  open->trigger();
  ASSERT_TRUE(waitUntil([] { return apptest::services().docMgr().current() != nullptr; }));
  KLDoc* doc = apptest::services().docMgr().current();
  // The answerer's first choice edits a copy beside the file.
  EXPECT_EQ(psd, doc->originalPath());
  KLLayersTreeModel* model = layers->layersPane()->treeModel();
  ASSERT_TRUE(waitUntil([&] { return model->GetLayersDoc() == doc && model->rowCount() == 2; }));
  EXPECT_EQ(QStringLiteral("Top"), model->data(model->index(0, 0), Qt::DisplayRole).toString());
  mWindow->grab().save(qEnvironmentVariable("ZR_TEST_OUTPUT") + QStringLiteral("/layers-mini-browser.png"));

  // A crop of 3:2 left pending: leaving asks, and Apply crops before the module goes.
  const ZRRect before = ZRDocGetBounds(doc->nativeDoc());
  ASSERT_TRUE(layers->setPreviewModeIfNecessary(kHBXPreviewerToolCrop));
  auto* crop = dynamic_cast<HBXCropToolCtrlr*>(doc->toolManager()->CurrentTool());
  ASSERT_NE(nullptr, crop);
  crop->SetAspectRatio(3, 2);
  const size_t asked = answerer.requests.size();
  // The open-files warning is its own dialog (tested with the module switch); off here.
  KLSettings::sharedInstance()->mWarnOpenFilesInLayers = 0;
  KLPluginSwitchInfo toBrowse(q(kZRHBXPluginIDBrowse));
  toBrowse.mode = kSwitchPluginModeNow;
  KLPluginMgr::sharedInstance()->switchToPluginID(toBrowse);
  ASSERT_TRUE(waitUntil([] {
    KLPlugin* current = KLPluginMgr::sharedInstance()->currentPlugin();
    return current != nullptr && !current->isLayers() && KLPluginMgr::sharedInstance()->pendingEventCount() == 0;
  }));
  bool promptAsked = false;
  for (size_t i = asked; i < answerer.requests.size(); ++i)
    promptAsked |= answerer.requests[i].text == QStringLiteral("Do you want to apply the Crop Tool changes to this Photo?");
  EXPECT_TRUE(promptAsked);
  const ZRRect after = ZRDocGetBounds(doc->nativeDoc());
  EXPECT_NEAR(1.5, static_cast<double>(after.width) / after.height, 0.02) << after.width << " x " << after.height;
  EXPECT_TRUE(after.width < before.width || after.height < before.height);
  EXPECT_EQ(nullptr, mWindow->leftGroupStack()->currentWidget()) << "the browser left the panel with its module";
}

// The program's window shut down after a PSD was opened in Layers from browse, and a new
// one started in the same process (its catalogue and preview services started anew): the
// Layers module, started again for it, lists the folder in its mini browser.
TEST_F(LayersEndToEnd, TheMiniBrowserListsTheFolderForTheNextWindow) {
  apptest::ScopedAnswerer answerer({0});
  start();
  ASSERT_NE(nullptr, openPsdInLayers());
  stop();
  start();
  EXPECT_TRUE(miniBrowserListsThePsd()) << "the PSD is not listed in the mini browser";
}

// A document that has been in Layers takes Develop's work on its target layer, as one step
// of the document's undo history named after the module; undoing it puts back the document
// the run began with.
TEST_F(LayersEndToEnd, DevelopOnALayeredDocumentIsOneUndoStepBackInLayers) {
  apptest::ScopedAnswerer answerer({0});
  start();
  KLDoc* doc = openPsdInLayers();
  ASSERT_NE(nullptr, doc);
  ASSERT_NE(nullptr, doc->undoStack());
  doc->SetTargetLayer(1);
  auto pixels = [doc] {
    KLLayer* layer = doc->GetLayerAtIndex(1);
    __ZRImage* image = nullptr;
    std::vector<uint8_t> bytes;
    if (layer == nullptr || doc->layerPixels(layer->GetLayerID(), 0, 0, image) != 0 || image == nullptr) return bytes;
    const ZRRect bounds = ZRImageGetBounds(image);
    const int32_t planes = ZRImageGetHiPlane(image) - ZRImageGetLoPlane(image) + 1;
    bytes.resize(static_cast<size_t>(bounds.width) * bounds.height * planes * (ZRImageGetDepth(image) / 8));
    const int32_t rowBytes = bounds.width * planes * (ZRImageGetDepth(image) / 8);
    if (ZRImageRead(image, bounds, ZRImageGetLoPlane(image), ZRImageGetHiPlane(image), bytes.data(), rowBytes) != 0)
      bytes.clear();
    return bytes;
  };
  const std::vector<uint8_t> before = pixels();
  ASSERT_FALSE(before.empty());
  const int steps = doc->undoStack()->count();

  MavrelModuleButton* develop = personalityButton(q(kZRHBXPluginIDDevelop));
  ASSERT_NE(nullptr, develop);
  ASSERT_TRUE(develop->isEnabled());
  develop->click();
  ASSERT_TRUE(waitUntil([] {
    KLPlugin* current = KLPluginMgr::sharedInstance()->currentPlugin();
    return current != nullptr && !current->isLayers() && KLPluginMgr::sharedInstance()->pendingEventCount() == 0;
  }));
  mWindow->host()->exitPlugin(kHBXExitModeApply);
  ASSERT_TRUE(waitUntil([] { return layersCurrent(); }));
  ASSERT_EQ(doc, apptest::services().docMgr().current());
  ASSERT_EQ(steps + 1, doc->undoStack()->count());
  EXPECT_EQ(q(kZRProductDevelop), doc->undoStack()->undoText());

  // Undo puts back the document the run began with: its layers, their pixels, the target.
  doc->undoStack()->undo();
  ASSERT_EQ(2, doc->layerCount());
  EXPECT_EQ(QStringLiteral("Top"), doc->GetLayerAtIndex(0)->displayName());
  EXPECT_EQ(before, pixels());
  EXPECT_EQ(1, doc->indexOfLayer(doc->GetTargetLayer()));
  EXPECT_EQ(steps, doc->undoStack()->index());
}

}  // namespace

// The navigator pane at the top of the right panel holds a navigator widget per document
// tab, fronts the target document's, folds from the host, and lets the widget go with its tab.
TEST_F(LayersEndToEnd, TheNavigatorPaneFollowsTheDocumentTabs) {
  apptest::ScopedAnswerer answerer({0});
  start();
  KLNavigator* navigator = mWindow->navigator();
  ASSERT_NE(nullptr, navigator);
  ASSERT_NE(nullptr, mWindow->navigatorPaneContainer());
  EXPECT_TRUE(mWindow->navigatorPaneContainer()->isVisible());
  KLDoc* doc = openPsdInLayers();
  ASSERT_NE(nullptr, doc);
  const int32_t id = doc->docID();
  MavrelNavigatorLoupeControlsWidget* widget = mWindow->navigatorWidget(doc);
  ASSERT_NE(nullptr, widget);
  EXPECT_EQ(id, widget->refCon());
  EXPECT_EQ(widget, navigator->currentControl());
  EXPECT_FALSE(widget->isComingSoonEnabled()) << "a layered document is in the old preview";

  HBXHost* host = mWindow->host();
  const bool expanded = mWindow->navigatorPaneContainer()->isExpanded();
  host->toggleNavigatorPane();
  EXPECT_EQ(!expanded, mWindow->navigatorPaneContainer()->isExpanded());
  EXPECT_EQ(!expanded, KLSettings::sharedInstance()->isNavigatorPaneExpanded());
  host->toggleNavigatorPane();
  EXPECT_EQ(expanded, mWindow->navigatorPaneContainer()->isExpanded());
  host->setNavigatorZoomButtonsEnabled(false);
  EXPECT_FALSE(widget->zoomButtonsEnabled());
  host->setNavigatorZoomButtonsEnabled(true);
  EXPECT_TRUE(widget->zoomButtonsEnabled());

  QPointer<MavrelNavigatorLoupeControlsWidget> gone(widget);
  ASSERT_TRUE(apptest::services().docMgr().closeAll(kKLCloseWithoutSaving));
  EXPECT_TRUE(gone.isNull());
  // No document's widget is left; Browse's own page may stay in the navigator.
  MavrelNavigatorLoupeControlsWidget* left = navigator->currentControl();
  EXPECT_TRUE(left == nullptr || left->refCon() != id);
}

// The layers milestone's crop check on the opened PSD: a 3:2 crop from the crop tool,
// applied from the module, then a canvas 100 pixels wider and taller; each is one undo
// step that gives the document back its size.
TEST_F(LayersEndToEnd, ACropOfThreeToTwoAndACanvasOneHundredPixelsLargerAreEachUndone) {
  apptest::ScopedAnswerer answerer({0});
  start();
  KLDoc* doc = openPsdInLayers();
  ASSERT_NE(nullptr, doc);
  const ZRRect before = ZRDocGetBounds(doc->nativeDoc());
  ASSERT_GT(before.width, 0);
  const int steps = doc->undoStack()->count();

  KLLayersPlugin* layers = KLLayersPlugin::sInstance;
  ASSERT_TRUE(layers->setPreviewModeIfNecessary(kHBXPreviewerToolCrop));
  auto* crop = dynamic_cast<HBXCropToolCtrlr*>(doc->toolManager()->CurrentTool());
  ASSERT_NE(nullptr, crop);
  crop->SetAspectRatio(3, 2);
  ASSERT_TRUE(layers->onToolbarWidgetCommitted());
  const ZRRect cropped = ZRDocGetBounds(doc->nativeDoc());
  EXPECT_EQ(steps + 1, doc->undoStack()->count());
  EXPECT_NEAR(1.5, static_cast<double>(cropped.width) / cropped.height, 0.02)
      << cropped.width << " x " << cropped.height;
  EXPECT_TRUE(cropped.width < before.width || cropped.height < before.height);
  doc->undoStack()->undo();
  EXPECT_EQ(before.width, ZRDocGetBounds(doc->nativeDoc()).width);
  EXPECT_EQ(before.height, ZRDocGetBounds(doc->nativeDoc()).height);

  KLCanvasSizeDialog dialog(nullptr, doc);
  ASSERT_EQ(0, dialog.initialize());
  dialog.form()->mLockProportionsCheckbox->setChecked(false);
  dialog.form()->mWidthEdit->setValue(before.width + 100);
  dialog.form()->mHeightEdit->setValue(before.height + 100);
  dialog.accept();
  ASSERT_EQ(0, dialog.resizeResult());
  EXPECT_EQ(before.width + 100, ZRDocGetBounds(doc->nativeDoc()).width);
  EXPECT_EQ(before.height + 100, ZRDocGetBounds(doc->nativeDoc()).height);
  doc->undoStack()->undo();
  EXPECT_EQ(before.width, ZRDocGetBounds(doc->nativeDoc()).width);
  EXPECT_EQ(before.height, ZRDocGetBounds(doc->nativeDoc()).height);
}

// The fifth milestone's first check: the Resize module button loads the shipped resize
// bundle on the layered PSD; 300 % with the fractal method (the default, Vantell) typed into
// the Document Size pane, then Done, makes the document three times larger; Cancel after
// the same preview gives the PSD back as it was, layers, visibility and pixels.
namespace {

struct ResizedLayerState {
  QString name;
  bool visible;
  ZRRect bounds;
  std::vector<uint8_t> pixels;
};

std::vector<ResizedLayerState> layerStates(KLDoc* doc) {
  std::vector<ResizedLayerState> states;
  for (int32_t index = 0; index < doc->layerCount(); ++index) {
    const int32_t id = doc->layerIDAtIndex(index);
    __ZRImage* image = nullptr;
    std::vector<uint8_t> pixels;
    if (doc->layerPixels(id, 0, kHBXPixelOptionRead, image) == 0 && image != nullptr) {
      const ZRRect bounds = ZRImageGetBounds(image);
      const int32_t planes = ZRImageGetNumPlanes(image), bytes = ZRImageGetDepth(image) / 8;
      pixels.resize(size_t(bounds.width) * bounds.height * planes * bytes);
      ZRImageRead2(image, bounds, 0, planes - 1, pixels.data(), bounds.width * planes * bytes, 0);
    }
    states.push_back({doc->layerName(id), doc->layerVisible(id, 1), doc->layerBounds(id), pixels});
  }
  return states;
}

class ResizeEndToEnd : public LayersEndToEnd {
 protected:
  static bool resizeCurrent() {
    KLPlugin* current = KLPluginMgr::sharedInstance()->currentPlugin();
    return current != nullptr && current->info().pluginID == q(kZRHBXPluginIDKestinResize) &&
           KLPluginMgr::sharedInstance()->pendingEventCount() == 0;
  }
  // A widget of the resize pane whose class is `paneClass`, by its object name.
  template <typename Widget>
  Widget* paneWidget(const char* paneClass, const char* name) const {
    for (Widget* widget : mWindow->findChildren<Widget*>(QString::fromLatin1(name))) {
      for (QObject* up = widget->parent(); up != nullptr; up = up->parent()) {
        if (qstrcmp(up->metaObject()->className(), paneClass) == 0) return widget;
      }
    }
    return nullptr;
  }
  // From Layers to Resize on the open document, with 300 % typed as the width.
  void previewThreeTimes(bool chooseFractal) {
    MavrelModuleButton* resize = moduleButton(q(kZRHBXPluginIDKestinResize));
    ASSERT_NE(nullptr, resize) << "no Resize button";
    ASSERT_TRUE(resize->isEnabled());
    resize->click();
    ASSERT_TRUE(waitUntil([] { return resizeCurrent(); })) << "the resize module does not open";
    if (chooseFractal) {
      auto* method = paneWidget<QComboBox>("KRPaneAlgorithm", "algorithmAlgorithmComboBox");
      ASSERT_NE(nullptr, method) << "no Settings pane";
      ASSERT_EQ(QStringLiteral("Vantell"), method->itemText(0));
      method->setCurrentIndex(0);
      emit method->activated(0);
    }
    auto* units = paneWidget<QComboBox>("KRPaneDocumentSize", "widthComboBox");
    auto* width = paneWidget<MavrelDoubleLineEdit>("KRPaneDocumentSize", "widthEdit");
    ASSERT_NE(nullptr, units) << "no Document Size pane";
    ASSERT_NE(nullptr, width);
    const int percent = units->findText(QStringLiteral("percent"));
    ASSERT_GE(percent, 0);
    units->setCurrentIndex(percent);
    width->setValue(300);
    QCoreApplication::processEvents();
  }
  // The resize pane of the class (the module's panes are known here by class name).
  MavrelPaneControlsWidget* pane(const char* paneClass) const {
    for (MavrelPaneControlsWidget* widget : mWindow->findChildren<MavrelPaneControlsWidget*>())
      if (qstrcmp(widget->metaObject()->className(), paneClass) == 0) return widget;
    return nullptr;
  }
  void enterResize() {
    MavrelModuleButton* resize = moduleButton(q(kZRHBXPluginIDKestinResize));
    ASSERT_NE(nullptr, resize) << "no Resize button";
    resize->click();
    ASSERT_TRUE(waitUntil([] { return resizeCurrent(); })) << "the resize module does not open";
  }
  QAction* menuEntry(const QString& menuTitle, const QString& text) const {
    for (QAction* top : mWindow->menuBar()->actions()) {
      if (top->menu() == nullptr || top->text() != menuTitle) continue;
      for (QAction* action : top->menu()->actions())
        if (action->text() == text) return action;
    }
    return nullptr;
  }
  void press(const char* name) {
    auto* button = mWindow->findChild<QPushButton*>(QString::fromLatin1(name));
    ASSERT_NE(nullptr, button) << name;
    button->click();
    ASSERT_TRUE(waitUntil([] { return layersCurrent(); })) << "Layers is not current again";
  }
};

}  // namespace

TEST_F(ResizeEndToEnd, DoneAt300PercentWithTheFractalMethodMakesThePsdThreeTimesLarger) {
  apptest::ScopedAnswerer answerer({0});
  start();
  KLDoc* doc = openPsdInLayers();
  ASSERT_NE(nullptr, doc);
  const ZRRect canvas = doc->canvasRect();
  const int32_t layers = doc->layerCount();
  previewThreeTimes(true);
  if (qEnvironmentVariableIsSet("RESIZE_SHOT")) mWindow->grab().save(qEnvironmentVariable("RESIZE_SHOT"));
  press("DoneButton");
  doc = apptest::services().docMgr().current();
  ASSERT_NE(nullptr, doc);
  EXPECT_EQ(canvas.width * 3, doc->canvasRect().width);
  EXPECT_EQ(canvas.height * 3, doc->canvasRect().height);
  EXPECT_EQ(layers, doc->layerCount());
}

TEST_F(ResizeEndToEnd, CancelAfterA300PercentPreviewLeavesThePsdAsItWas) {
  apptest::ScopedAnswerer answerer({0});
  start();
  KLDoc* doc = openPsdInLayers();
  ASSERT_NE(nullptr, doc);
  const std::vector<ResizedLayerState> before = layerStates(doc);
  const ZRRect canvas = doc->canvasRect();
  previewThreeTimes(false);
  press("CancelButton");
  doc = apptest::services().docMgr().current();
  ASSERT_NE(nullptr, doc);
  EXPECT_TRUE(ZRRectEqual(canvas, doc->canvasRect()));
  const std::vector<ResizedLayerState> after = layerStates(doc);
  ASSERT_EQ(before.size(), after.size());
  for (size_t i = 0; i < before.size(); ++i) {
    SCOPED_TRACE(before[i].name.toStdString());
    EXPECT_EQ(before[i].name, after[i].name);
    EXPECT_EQ(before[i].visible, after[i].visible);
    EXPECT_TRUE(ZRRectEqual(before[i].bounds, after[i].bounds));
    EXPECT_EQ(before[i].pixels, after[i].pixels);
  }
}

// The fifth milestone's second check in the main window on a real X server: tiling 2 x 2
// writes four files, gallery wrap adds its wings, and a preset saved from the Preset menu
// comes back with its values when it is clicked in the preset browser. The test runs itself
// again in a child on a private Xvfb server (xcb, software OpenGL) and keeps the child's
// screenshot of the module with its browser in the test output.
TEST_F(ResizeEndToEnd, TilingWrapAndASavedPresetOnAScreen) {
  const QString shot = qEnvironmentVariable("ZR_RESIZE_M5_SHOT");
  if (shot.isEmpty()) {
    if (!zrtest::XvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed";
    zrtest::XvfbServer server("1600x1000x24");
    const std::string display = server.Start();
    ASSERT_FALSE(display.empty()) << "Xvfb did not start";
    const QString kept = qEnvironmentVariable("ZR_TEST_OUTPUT") + QStringLiteral("/resize-m5-check2.png");
    QFile::remove(kept);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), QString::fromStdString(display));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("LIBGL_ALWAYS_SOFTWARE"), QStringLiteral("1"));
    environment.insert(QStringLiteral("ZR_RESIZE_M5_SHOT"), kept);
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=ResizeEndToEnd.TilingWrapAndASavedPresetOnAScreen")});
    ASSERT_TRUE(child.waitForFinished(600000));
    const QString output = QString::fromUtf8(child.readAll());
    EXPECT_EQ(0, child.exitCode()) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
    EXPECT_FALSE(QImage(kept).isNull()) << "no screenshot";
    return;
  }

  // The child, on the X server. Folders take the place offered, the preset dialog its
  // fields, every other box OK.
  ZRAlertAnswerer::setAnswerer([](const ZRAlertRequest& request) {
    if (request.kind == QLatin1String("folder")) return 0;
    if (request.kind == QLatin1String("preset")) return std::max(1, static_cast<int>(request.buttons.indexOf(QStringLiteral("Prints"))));
    return std::max(0, static_cast<int>(request.buttons.indexOf(QStringLiteral("OK"))));
  });
  ASSERT_EQ(QStringLiteral("xcb"), QGuiApplication::platformName());
  start();
  KLDoc* doc = openPsdInLayers();
  ASSERT_NE(nullptr, doc);

  // Tiling 2 x 2 as JPEG files named after the photo.
  const ZRRect canvas = doc->canvasRect();
  enterResize();
  MavrelPaneControlsWidget* tiling = pane("KRPaneTiling");
  ASSERT_NE(nullptr, tiling);
  tiling->setOnOffChecked(true);
  paneWidget<QComboBox>("KRPaneTiling", "widthComboBox")->setCurrentIndex(4);  // columns and rows
  paneWidget<MavrelDoubleLineEdit>("KRPaneTiling", "widthEdit")->setValue(2);
  paneWidget<MavrelDoubleLineEdit>("KRPaneTiling", "heightEdit")->setValue(2);
  paneWidget<QComboBox>("KRPaneTiling", "fileTypeComboBox")->setCurrentIndex(1);
  QString folder = paneWidget<QLineEdit>("KRPaneTiling", "filePathLineEdit")->text();
  if (folder.isEmpty()) folder = QDir::homePath();  // the place the folder question offers
  press("DoneButton");

  // Named after the photo's file (its name less the extension), row and column: not after
  // the name of the document Layers works on.
  const QString base = QStringLiteral("Layers");
  const QStringList tiles = QDir(folder).entryList({base + QStringLiteral(" R*C* 1.jpg")}, QDir::Files, QDir::Name);
  QStringList expected;
  for (const char* place : {"R0C0", "R0C1", "R1C0", "R1C1"})
    expected << QStringLiteral("%1 %2 1.jpg").arg(base, QString::fromLatin1(place));
  EXPECT_EQ(expected, tiles) << folder.toStdString();
  doc = apptest::services().docMgr().current();
  ASSERT_NE(nullptr, doc);
  EXPECT_TRUE(ZRRectEqual(canvas, doc->canvasRect())) << "tiles leave the photo's size";

  // Gallery wrap: wings of one width on every side.
  enterResize();
  pane("KRPaneTiling")->setOnOffChecked(false);
  MavrelPaneControlsWidget* wrap = pane("KRPaneGalleryWrap");
  ASSERT_NE(nullptr, wrap);
  wrap->setOnOffChecked(true);
  paneWidget<QComboBox>("KRPaneGalleryWrap", "thicknessComboBox")->setCurrentIndex(0);  // pixels
  paneWidget<MavrelDoubleLineEdit>("KRPaneGalleryWrap", "thicknessEdit")->setValue(8);
  press("DoneButton");
  doc = apptest::services().docMgr().current();
  ASSERT_NE(nullptr, doc);
  const int wings = doc->canvasRect().width - canvas.width;
  EXPECT_GT(wings, 0);
  EXPECT_EQ(wings, doc->canvasRect().height - canvas.height);

  // A preset saved from the Preset menu with film grain at 70 into the category "Prints"
  // comes back from the browser, which the folder watch brought up to date.
  ZRPresetManager* store = new ZRPresetManager(ZRProductGetProduct(kZRProductKestinResize), true);
  ASSERT_TRUE(store->addCategory(ZRString("Prints")));
  store->Release();
  enterResize();
  pane("KRPaneGalleryWrap")->setOnOffChecked(false);
  pane("KRPaneTiling")->setOnOffChecked(false);
  MavrelPaneControlsWidget* grain = pane("KRPaneFilmGrain");
  ASSERT_NE(nullptr, grain);
  grain->setOnOffChecked(true);
  auto* strength = paneWidget<MavrelHSliderEditWidget>("KRPaneFilmGrain", "strengthSlider");
  ASSERT_NE(nullptr, strength);
  strength->setValue(70);
  QAction* save = menuEntry(QStringLiteral("Preset"), QStringLiteral("Save Preset..."));
  ASSERT_NE(nullptr, save) << "no Preset menu in the menu bar";
  save->trigger();
  strength->setValue(20);
  // The resize module's own browser, on the left panel's group page (the PRESETS tab holds
  // the editing module's).
  auto* group = mWindow->findChild<QWidget*>(QStringLiteral("LeftGroupStack"));
  auto* browser = group != nullptr ? group->findChild<MavrelPresetBrowser*>() : nullptr;
  ASSERT_NE(nullptr, browser) << "no preset browser in the left panel";
  ASSERT_TRUE(browser->selectTabByID(QStringLiteral("Presets")));
  browser->openMyPresets();
  ASSERT_TRUE(waitUntil([browser] { return browser->enterPresetCategory(8, QStringLiteral("Prints")); }, 10000));
  emit browser->singleClickPreviewSignal(ZRExploreKey(QStringLiteral("User:Prints:Untitled Preset")));
  EXPECT_EQ(70, strength->value());
  EXPECT_TRUE(grain->isOnOffChecked());
  QCoreApplication::processEvents();
  EXPECT_TRUE(mWindow->grab().save(shot));
  press("CancelButton");
  ZRAlertAnswerer::setAnswerer({});
}
