// The module manager's road for smart items: a module run on a smart layer keeps its work
// as the layer's newest item; switching to a module whose item is on the layer, or choosing
// an item in the layers pane, re-edits that item: the layer shows what the older steps made
// while the module runs, applying replays the newer steps on the module's result as one
// undo step, cancelling puts the layer back.
//
// The module here is a document module of the test whose run and replay add to the red of
// the target layer ("add N", N of 255); an item's data is the step. Its develop personality
// is what items name as the module that re-runs them.
#include "LayersTestSupport.h"
#include "AppServicesForTests.h"

#include "AppTestSupport.h"
#include "KLDocMgr.h"
#include "KLDocMgrPluginSide.h"
#include "KLLayerSmartItem.h"
#include "KLLayersPane.h"
#include "KLLayersPlugin.h"
#include "KLLayersTreeView.h"
#include "KLPluginMgr.h"
#include "KLSettings.h"
#include "KLSmartItemCompositor.h"

#include <HBX/HBXBatchInfo.h>
#include <HBX/HBXPluginInfo.h>
#include <HBX/HBXPluginInterface.h>
#include <HBX/HBXPreset.h>
#include <HBX/HBXRunInfo.h>
#include <HBX/HBXUndoStack.h>
#include <TestKit/FakeHost.h>
#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRColorProfile.h>
#include <ZRWidgets/MavrelMessageBox.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

QString q(CFStringRef text) { return ZRQtStringUtils::createQStringFromCFStringRef(text); }

QString textOf(CFDataRef data) {
  return data != nullptr ? QString::fromUtf8(reinterpret_cast<const char*>(CFDataGetBytePtr(data)),
                                             static_cast<int>(CFDataGetLength(data)))
                         : QString();
}

HBXPreset* presetOf(const QString& step) {
  auto* preset = new HBXPreset();
  const QByteArray bytes = step.toUtf8();
  CFDataRef data = CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(bytes.constData()), bytes.size());
  preset->setInfo(data);
  CFRelease(data);
  return preset;
}

// Adds the step's N (of 255) to the red of the document's target layer.
int32_t addStep(HBXDoc* doc, const QString& step) {
  __ZRImage* image = nullptr;
  const int32_t result = doc->layerPixels(doc->targetLayer(), 0, 1, image);
  if (result != 0) return result;
  std::vector<float> pixels = layertest::readAll(image);
  const int32_t planes = ZRImageGetNumPlanes(image);
  const float amount = step.section(QLatin1Char(' '), 1, 1).toFloat() / 255.0f;
  for (size_t i = 0; i < pixels.size(); i += static_cast<size_t>(planes)) pixels[i] += amount;
  layertest::writeAll(image, pixels);
  return 0;
}

class StepModule : public HBXPluginInterface {
 public:
  StepModule() {
    mInfo.pluginID = q(kZRHBXPluginIDProcess);
    mInfo.name = QStringLiteral("Edit");
    mInfo.documentModule = true;
    mInfo.appliesInBatch = true;
    const QString develop = q(kZRHBXPluginIDDevelop);
    mInfo.personalities = {{mInfo.pluginID, develop, QStringLiteral("Develop"), QStringLiteral("Develop"), {}, {}}};
  }
  int32_t info(HBXPluginInfo& info) override {
    info = mInfo;
    return 0;
  }
  int32_t apply(HBXBatchInfo& batch) override {
    const QString step = textOf(batch.preset() != nullptr ? batch.preset()->info() : nullptr);
    replays << step;
    return addStep(batch.doc, step);
  }
  int32_t activate(HBXRunInfo& run) override {
    starts << textOf(run.preset() != nullptr ? run.preset()->info() : nullptr);
    KLLayer* layer = apptest::services().docMgr().current()->GetLayerAtIndex(0);
    redAtStart = layerstest::pixelOf(layer, 3, 3)[0] * 255.0f;
    return 0;
  }
  // Done: the module's step lands on the target layer and is its resulting preset.
  int32_t deactivate(HBXRunInfo& run, HBXExitMode mode) override {
    if (mode != kHBXExitModeApply || step.isEmpty()) return 0;
    KLDoc* doc = apptest::services().docMgr().current();
    const int32_t result = addStep(doc, step);
    HBXPreset* preset = presetOf(step);
    run.setPreset(preset);
    preset->Release();
    return result;
  }

  HBXPluginInfo mInfo;
  QString step;          // what a Done applies
  QStringList starts;    // the start preset of each activation
  QStringList replays;   // the items the compositor ran
  float redAtStart = -1;  // the layer's red when the module started
};

class bridge_smart_items : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    KLSettings::destroySharedInstance();
    ASSERT_EQ(0, mManager.addBuiltInPlugin(&mModule));
    mManager.setDocSide(&mSide);
    mManager.eventTimer()->stop();
    KLSmartItemCompositor::setDefaultPluginMgr(&mManager);
  }
  void TearDown() override {
    KLSmartItemCompositor::setDefaultPluginMgr(nullptr);
    if (mDoc != nullptr) apptest::services().docMgr().removeDoc(mDoc, false);
    apptest::services().docMgr().setCurrent(nullptr, false);
    KLSettings::destroySharedInstance();
  }

  // The current document: one smart layer whose smart image's red is 20, with items of the
  // steps (newest first) and showing their result.
  void open(const QStringList& newestFirst) {
    mDoc = mDocs.make({{"Smart", {20.0f / 255, 0, 0, 1}}}, 8);
    __ZRColorProfile* srgb = ZRColorProfileCreateStandard(kZRColorProfileSRGB);
    ZRDocSetColorProfile(mDoc->nativeDoc(), srgb);
    ZRColorProfileRelease(srgb);
    KLLayer* layer = mDoc->GetLayerAtIndex(0);
    ASSERT_EQ(0, layer->makeSmart());
    for (int i = newestFirst.size() - 1; i >= 0; --i) {
      HBXPreset* preset = presetOf(newestFirst.at(i));
      auto* item = new KLLayerSmartItem();
      ASSERT_EQ(0, item->initialize(mModule.mInfo.pluginID, preset));
      layer->insertSmartItem(item, 0);
      item->Release();
      preset->Release();
    }
    mDoc->SetTargetLayer(0);
    ASSERT_EQ(0, apptest::services().docMgr().insertDoc(mDoc, 0));
    apptest::services().docMgr().setCurrent(mDoc, false);
    ASSERT_EQ(0, mDoc->smartLayers().recompositeSmartLayer(0));
    mModule.replays.clear();
  }
  void drain() {
    while (mManager.pendingEventCount() > 0) mManager.pluginEventSlot();
  }
  // Leaves the module with Done (or Cancel), its step applied.
  void leave(HBXExitMode mode, const QString& step = QString()) {
    mModule.step = step;
    mManager.exitPlugin2(mode, kSwitchPluginModeNow, false);
  }
  float red() const { return layerstest::pixelOf(mDoc->GetLayerAtIndex(0), 3, 3)[0] * 255.0f; }
  QStringList items() const {
    QStringList out;
    KLLayer* layer = mDoc->GetLayerAtIndex(0);
    for (int i = 0; i < layer->GetSmartItemCount(); ++i) out << textOf(ZRLayerSmartItemGetData(layer->GetSmartItemAtIndex(i)->smartItem()));
    return out;
  }

  StepModule mModule;
  KLPluginMgr mManager{apptest::context()};
  KLDocMgrPluginSide mSide{*&apptest::services().docMgr()};
  layerstest::Docs mDocs;
  KLDoc* mDoc = nullptr;
};

// Items "add 1" (newest), "add 2", "add 4" (oldest) on 20: the layer shows 27. The chosen
// item is re-run as "add 32".
TEST_F(bridge_smart_items, AReEditRunsOnTheOlderStepsAndTheNewerOnesAreReplayedOnItsResult) {
  struct Case {
    int item;
    float redWhileEditing;         // the smart image and the older steps
    QStringList replaysToStart;    // the older steps, oldest first
    QStringList replaysToFinish;   // the newer steps
    QStringList itemsAfter;
  };
  const Case cases[] = {
      {0, 20 + 4 + 2, {"add 4", "add 2"}, {}, {"add 32", "add 2", "add 4"}},
      {1, 20 + 4, {"add 4"}, {"add 1"}, {"add 1", "add 32", "add 4"}},
      {2, 20, {}, {"add 2", "add 1"}, {"add 1", "add 2", "add 32"}},
  };
  apptest::ScopedAnswerer answers({0});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    open({"add 1", "add 2", "add 4"});
    ASSERT_NEAR(27, red(), 0.6f);
    mModule.starts.clear();
    EXPECT_EQ(0, mManager.editSmartItem(0, c.item));
    drain();
    ASSERT_EQ(mManager.pluginForID(mModule.mInfo.pluginID), mManager.currentPlugin());
    EXPECT_EQ(QStringList{QStringLiteral("add %1").arg(1 << c.item)}, mModule.starts) << "the item's settings";
    EXPECT_NEAR(c.redWhileEditing, mModule.redAtStart, 0.6f);
    EXPECT_EQ(c.replaysToStart, mModule.replays);
    EXPECT_EQ(c.item, mManager.smartEdit().item);

    mModule.replays.clear();
    leave(kHBXExitModeApply, QStringLiteral("add 32"));
    EXPECT_EQ(c.replaysToFinish, mModule.replays);
    const float others = 7 - (1 << c.item);
    EXPECT_NEAR(20 + others + 32, red(), 0.6f);
    EXPECT_EQ(c.itemsAfter, items());
    EXPECT_FALSE(mManager.smartEdit().isValid());
    EXPECT_EQ(1, mDoc->undoStack()->count()) << "the re-edit is the one step, not the module run beside it";
    EXPECT_EQ(QStringLiteral("Develop"), mDoc->undoStack()->undoText());
    EXPECT_EQ(1, mDoc->dirty());

    mDoc->undoStack()->undo();
    EXPECT_NEAR(27, red(), 0.6f);
    EXPECT_EQ((QStringList{"add 1", "add 2", "add 4"}), items());
    mDoc->undoStack()->redo();
    EXPECT_NEAR(20 + others + 32, red(), 0.6f);
    EXPECT_EQ(c.itemsAfter, items());

    apptest::services().docMgr().removeDoc(mDoc, false);
    mDoc = nullptr;
  }
  // The notice for an item that has newer steps, with its do-not-show-again box unticked.
  ASSERT_EQ(2u, answers.requests.size());
  EXPECT_TRUE(KLSettings::sharedInstance()->showLaterResultsAreHidden());
}

TEST_F(bridge_smart_items, TickingDoNotShowAgainTurnsTheLaterResultsNoticeOff) {
  apptest::ScopedAnswerer answers({MavrelMessageBox::kAnswerCheckBox});
  open({"add 1", "add 2"});
  mManager.editSmartItem(0, 1);
  drain();
  ASSERT_EQ(1u, answers.requests.size());
  EXPECT_FALSE(KLSettings::sharedInstance()->showLaterResultsAreHidden());
  leave(kHBXExitModeCancel);
  mManager.editSmartItem(0, 1);
  drain();
  EXPECT_EQ(1u, answers.requests.size()) << "not shown again";
}

TEST_F(bridge_smart_items, CancellingAReEditPutsEveryStepBackAndLeavesNoStep) {
  open({"add 1", "add 2", "add 4"});
  apptest::ScopedAnswerer answers({0});
  mManager.editSmartItem(0, 1);
  drain();
  ASSERT_NEAR(24, mModule.redAtStart, 0.6f);
  leave(kHBXExitModeCancel);
  EXPECT_NEAR(27, red(), 0.6f);
  EXPECT_EQ((QStringList{"add 1", "add 2", "add 4"}), items());
  EXPECT_EQ(0, mDoc->undoStack()->count());
  EXPECT_FALSE(mManager.smartEdit().isValid());
}

TEST_F(bridge_smart_items, AnItemWhoseRecordingsCannotBeReadIsNotReEdited) {
  open({"add 1"});
  // The item's recordings are damaged (not a property list).
  KLLayerSmartItem* item = mDoc->GetLayerAtIndex(0)->GetSmartItemAtIndex(0);
  HBXPreset* damaged = presetOf(QStringLiteral("add 1"));
  const char junk[] = "not a list";
  CFDataRef bytes = CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(junk), sizeof junk - 1);
  damaged->setInfoExtended(bytes);
  CFRelease(bytes);
  item->setPreset(damaged);
  damaged->Release();
  apptest::ScopedAnswerer answers({0});
  mManager.editSmartItem(0, 0);
  drain();
  ASSERT_EQ(1u, answers.requests.size());
  EXPECT_EQ(QStringLiteral("Cannot Edit Smart Photo"), answers.requests[0].text);
  EXPECT_EQ(nullptr, mManager.currentPlugin());
  EXPECT_TRUE(mModule.starts.isEmpty());
  EXPECT_NEAR(21, red(), 0.6f) << "the layer as it was";
}

// A run on a smart layer without an item of the module adds its newest item; the next
// switch to the module re-edits that item.
TEST_F(bridge_smart_items, TheModulesWorkOnASmartLayerBecomesAnItemThatTheNextSwitchReEdits) {
  open({});
  ASSERT_NEAR(20, red(), 0.6f);
  KLPluginSwitchInfo first(q(kZRHBXPluginIDDevelop));
  first.mode = kSwitchPluginModeNow;
  ASSERT_TRUE(mManager.switchToPluginID(first));
  EXPECT_EQ(QStringList{QString()}, mModule.starts);
  leave(kHBXExitModeApply, QStringLiteral("add 5"));
  EXPECT_EQ(QStringList{"add 5"}, items());
  EXPECT_EQ(mModule.mInfo.pluginID, mDoc->GetLayerAtIndex(0)->GetSmartItemAtIndex(0)->pluginID());
  EXPECT_NEAR(25, red(), 0.6f);
  EXPECT_TRUE(mModule.replays.isEmpty()) << "the module's result is kept, not run again";
  EXPECT_EQ(1, mDoc->undoStack()->count());

  KLPluginSwitchInfo second(q(kZRHBXPluginIDDevelop));
  second.mode = kSwitchPluginModeNow;
  ASSERT_TRUE(mManager.switchToPluginID(second));
  EXPECT_EQ((QStringList{QString(), "add 5"}), mModule.starts);
  EXPECT_NEAR(20, mModule.redAtStart, 0.6f) << "the item is re-run from the smart image";
  leave(kHBXExitModeApply, QStringLiteral("add 7"));
  EXPECT_EQ(QStringList{"add 7"}, items());
  EXPECT_NEAR(27, red(), 0.6f);
  EXPECT_EQ(2, mDoc->undoStack()->count());

  mDoc->undoStack()->undo();
  EXPECT_EQ(QStringList{"add 5"}, items());
  EXPECT_NEAR(25, red(), 0.6f);
  mDoc->undoStack()->undo();
  EXPECT_TRUE(items().isEmpty());
  EXPECT_NEAR(20, red(), 0.6f);
}

// The layers pane: a double-click on an item's row, or the "Edit" of the item's menu,
// re-edits that item in its module; a double-click on the layer's own row starts nothing.
TEST_F(bridge_smart_items, TheLayersPaneReEditsTheItemDoubleClickedOrEditedFromItsMenu) {
  apptest::ScopedAnswerer answers({0});
  open({"add 1", "add 2", "add 4"});
  FakeHost host;
  KLLayersPane pane(KLLayersServices{apptest::context()}, &host, KLLayersPlugin::sharedInstance());
  pane.setPluginMgr(&mManager);
  pane.resize(280, 420);
  pane.activate();
  pane.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
  KLLayersTreeView* view = pane.listView();
  // The rows are made again as the document changes: each index is taken when it is used.
  const auto row = [view](int item) {
    view->expandAll();
    const QModelIndex layer = view->model()->index(0, 0);
    return item < 0 ? layer : view->model()->index(item, 0, layer);
  };
  ASSERT_EQ(3, view->model()->rowCount(row(-1)));
  const auto doubleClick = [view](const QModelIndex& index) {
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(index).center() + QPoint(40, 0));
  };

  doubleClick(row(-1));
  drain();
  EXPECT_EQ(nullptr, mManager.currentPlugin()) << "a layer is no item";
  EXPECT_TRUE(mModule.starts.isEmpty());

  doubleClick(row(1));
  drain();
  ASSERT_EQ(mManager.pluginForID(mModule.mInfo.pluginID), mManager.currentPlugin());
  EXPECT_EQ(QStringList{"add 2"}, mModule.starts);
  EXPECT_EQ(1, mManager.smartEdit().item);
  EXPECT_NEAR(24, mModule.redAtStart, 0.6f) << "the older step only";
  leave(kHBXExitModeCancel);
  ASSERT_EQ(nullptr, mManager.currentPlugin());

  std::unique_ptr<QMenu> menu(pane.buildSmartItemContextMenu(row(2)));
  ASSERT_NE(nullptr, menu);
  ASSERT_EQ(2, menu->actions().size());
  EXPECT_EQ(QStringLiteral("Edit"), menu->actions().at(0)->text());
  EXPECT_EQ(QStringLiteral("Delete"), menu->actions().at(1)->text());
  menu->actions().at(0)->trigger();
  drain();
  EXPECT_EQ((QStringList{"add 2", "add 4"}), mModule.starts);
  EXPECT_EQ(2, mManager.smartEdit().item);
  EXPECT_NEAR(20, mModule.redAtStart, 0.6f);
  leave(kHBXExitModeCancel);
  EXPECT_NEAR(27, red(), 0.6f);
  EXPECT_EQ((QStringList{"add 1", "add 2", "add 4"}), items());
  pane.deactivate();
}

}  // namespace
