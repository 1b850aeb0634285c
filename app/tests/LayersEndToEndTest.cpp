// The layers milestone's first check, in this process under the offscreen platform: the
// application's main window with its modules and the "Trip" folder. The layered PSD opens
// from browse in the Layers module; the Layers pane lists its layers top first by name;
// one is hidden, another set to 50 % opacity from the pane's control, and undo takes both
// back.
#include "AppTestSupport.h"
#include "BRController.h"
#include "BRGridController.h"
#include "BRPlugin.h"
#include "KLDoc.h"
#include "KLDocMgr.h"
#include "KLLayersPane.h"
#include "KLLayersPlugin.h"
#include "KLLayersTreeModel.h"
#include "KLLayersTreeView.h"
#include "KLMainWindow.h"
#include "KLPluginMgr.h"
#include "KLSettings.h"
#include "KLShutdownCmd.h"
#include "TripFixture.h"

#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRProduct.h>
#include <ZRQtCore/ZRQtStringUtils.h>
#include <ZRWidgets/MavrelHSliderEditWidget.h>
#include <ZRWidgets/MavrelModuleButton.h>
#include <ZRWidgets/MavrelVToolbar.h>

#include <QDeadlineTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

QString q(CFStringRef s) { return ZRQtStringUtils::createQStringFromCFStringRef(s); }

// Runs the event loop in slices of at most 20 ms instead of sleeping, because the window's work
// happens on this same thread. The condition is tested before the deadline, so one that already
// holds returns true without handling any event.
bool waitUntil(const std::function<bool()>& condition, int milliseconds = 30000) {
  QDeadlineTimer deadline(milliseconds);
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

class LayersEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    apptest::clearProductFiles();
    ASSERT_TRUE(mPictures.isValid());
    ASSERT_TRUE(triptest::MakeTrip(mPictures.path()));
    mTrip = mPictures.path() + QStringLiteral("/Trip");
    // A static, so the colour profiles are initialised once per process and later tests of this
    // fixture reuse the result.
    static const bool profiles = ZRColorProfileInitialize(ZRProductGetProduct(kZRProductKestinPhotoTessary)) == 0;
    ASSERT_TRUE(profiles);
  }
  void TearDown() override {
    // TearDown also runs when SetUp failed or the test ended before start made a window; then
    // there is nothing to shut down.
    if (!mWindow) return;
    mWindow->close();
    KLShutdownCmd command;
    // The window adds its own steps to the command, so they run while it still exists. Only then
    // is it destroyed, and the shared settings go last.
    mWindow->addShutdownSteps(command);
    command.execute();
    mWindow.reset();
    KLSettings::destroySharedInstance();
  }

  // The test calls this itself rather than SetUp, so that its answerer is in place before the
  // window starts.
  void start() {
    // Dropped before the window is made, so that the window does not start on settings left from
    // earlier.
    KLSettings::destroySharedInstance();
    mWindow = std::make_unique<KLMainWindow>();
    ASSERT_EQ(0, mWindow->initialize());
    mWindow->resize(1400, 900);
    mWindow->show();
    KLDocMgr::sharedInstance()->setPollInterval(1);
    KLPluginMgr::sharedInstance()->switchToDefaultPlugin();
    // Switching modules goes through queued events, so the test goes on only when none is pending.
    ASSERT_TRUE(waitUntil([] { return KLPluginMgr::sharedInstance()->pendingEventCount() == 0; }));
  }
  BRController* browse() const { return BRPlugin::sharedInstance()->controller(); }
  // Skips toolbar buttons that are not module buttons and those that carry a personality, even for
  // the same plugin. Gives null when nothing matches.
  MavrelModuleButton* moduleButton(const QString& id) const {
    for (QAbstractButton* b : mWindow->moduleToolbar()->buttons()) {
      auto* module = qobject_cast<MavrelModuleButton*>(b);
      if (module != nullptr && module->personalityID().isEmpty() && module->pluginID() == id) return module;
    }
    return nullptr;
  }
  // The current plugin alone is not enough: events of the switch may still be queued after it has
  // changed.
  static bool layersCurrent() {
    KLPlugin* current = KLPluginMgr::sharedInstance()->currentPlugin();
    return current != nullptr && current->isLayers() && KLPluginMgr::sharedInstance()->pendingEventCount() == 0;
  }

  QTemporaryDir mPictures;
  QString mTrip;
  // Declared after the temporary folder and so destroyed before it, which keeps the pictures on
  // disk for as long as the window lives.
  std::unique_ptr<KLMainWindow> mWindow;
};

TEST_F(LayersEndToEnd, ThePsdOpensInLayersAndHideOpacityAndUndoWorkFromThePane) {
  apptest::ScopedAnswerer answerer({0});
  start();
  browse()->openPath(ZRQtPath(mTrip, true), true);
  BRGridController* grid = browse()->gridController();
  const QString psd = mTrip + QStringLiteral("/Layers.psd");
  // The condition does work as well as testing: each pass tries the selection again, until the
  // folder's listing holds the file and it is the only item selected.
  ASSERT_TRUE(waitUntil([&] {
    return grid->setBrowserItemsSelectedByPath({psd}, kZRSelectionStateSelected, true) && grid->selectionKeys().size() == 1;
  }));
  MavrelModuleButton* layers = moduleButton(q(kZRHBXPluginIDKestinLayers));
  ASSERT_NE(nullptr, layers);
  ASSERT_TRUE(layers->isEnabled());
  layers->click();
  // Waits for the document as well as the module, since the click returns before the file has been
  // opened.
  ASSERT_TRUE(waitUntil([] { return layersCurrent() && KLDocMgr::sharedInstance()->current() != nullptr; }));

  // The pane lists the layers top first, with their names, for the opened document.
  KLDoc* doc = KLDocMgr::sharedInstance()->current();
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
  // Row 1 of the pane and layer 1 of the document are the same layer; both count from the top.
  EXPECT_FALSE(doc->IsLayerVisible(1));
  // The opacity control acts on the selected layer, so the top row is selected before the control
  // is checked and set.
  pane->listView()->selectRows(0, 1);
  MavrelHSliderEditWidget* opacity = pane->form()->mOpacityWidget;
  ASSERT_TRUE(opacity->isEnabled());
  opacity->setValue(50);
  EXPECT_EQ(50, doc->GetLayerOpacity(0));
  // The name on the undo stack shows that the control's change was recorded as a step of its own,
  // on top of the visibility change.
  EXPECT_EQ(QStringLiteral("Opacity Change"), doc->undoStack()->undoText());

  // Setting LAYERS_SHOT to a file path saves a picture of the window here, before the undo steps,
  // with the bottom layer hidden and the top one at 50 %.
  if (qEnvironmentVariableIsSet("LAYERS_SHOT")) mWindow->grab().save(qEnvironmentVariable("LAYERS_SHOT"));
  // Undo: the opacity, then the visibility.
  doc->undoStack()->undo();
  // The latest change is undone first, so this step restores the opacity and leaves the bottom
  // layer hidden until the next one.
  EXPECT_EQ(100, doc->GetLayerOpacity(0));
  EXPECT_EQ(100, opacity->value()) << "the pane shows the value undone";
  doc->undoStack()->undo();
  EXPECT_TRUE(doc->IsLayerVisible(1));
  // The check box must follow the document back too, not only the document's own visibility.
  EXPECT_EQ(Qt::Checked, model->data(model->index(1, 0), Qt::CheckStateRole).toInt());
}

}  // namespace
