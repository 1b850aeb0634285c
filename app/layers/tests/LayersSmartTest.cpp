// Smart layers: the compositor replays a layer's items oldest first through their modules
// and writes the result only when every item succeeded; the smart-item commands replay the
// layer; an item names itself from the settings its data holds.
//
// The items' module here is a batch module of the test that adds to the red channel of the
// document's target layer, or fails, as the item's data says ("add 10", "fail 1234").
#include "LayersTestSupport.h"
#include "AppServicesForTests.h"

#include "KLDocMgr.h"
#include "KLLayerSmartItem.h"
#include "KLPluginMgr.h"
#include "KLSmartItemCompositor.h"
#include "PCModel.h"
#include "PCStackCtrlr.h"
#include "SmartHistoryItems.h"
#include "SmartHistoryModel.h"
#include "SmartItemCommands.h"

#include <HBX/HBXBatchInfo.h>
#include <HBX/HBXPluginInfo.h>
#include <HBX/HBXPluginInterface.h>
#include <HBX/HBXPreset.h>
#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRErrors.h>
#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackGroup.h>
#include <ZRDocument/ZRSmartRSRC.h>

#include <ZRQtBase/ZRServiceDoor.h>
#include <ZRTestSupport.h>

#include <QAbstractItemModelTester>

#include <gtest/gtest.h>

namespace {

QString q(CFStringRef text) { return ZRQtStringUtils::createQStringFromCFStringRef(text); }

CFDataRef data(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  return CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(bytes.constData()), bytes.size());
}

// The test's module: "add N" adds N (of 255) to the red of the target layer, "fail N"
// answers N. Every call is recorded with the item's data.
class ReplayModule : public HBXPluginInterface {
 public:
  ReplayModule() {
    mInfo.pluginID = q(kZRHBXPluginIDDevelop);
    mInfo.name = q(kZRProductKestinPortrait);
    mInfo.buttonName = mInfo.pluginID;
    mInfo.appliesInBatch = true;
  }
  int32_t info(HBXPluginInfo& info) override {
    info = mInfo;
    return 0;
  }
  int32_t apply(HBXBatchInfo& batch) override {
    CFDataRef info = batch.preset() != nullptr ? batch.preset()->info() : nullptr;
    const QString step = info != nullptr ? QString::fromUtf8(reinterpret_cast<const char*>(CFDataGetBytePtr(info)),
                                                             static_cast<int>(CFDataGetLength(info)))
                                         : QString();
    calls << step;
    const QStringList words = step.split(QLatin1Char(' '));
    if (words.value(0) == QLatin1String("fail")) return words.value(1).toInt();
    __ZRImage* image = nullptr;
    const int32_t result = batch.doc->layerPixels(batch.doc->targetLayer(), 0, 1, image);
    if (result != 0) return result;
    std::vector<float> pixels = layertest::readAll(image);
    const int32_t planes = ZRImageGetNumPlanes(image);
    for (size_t i = 0; i < pixels.size(); i += static_cast<size_t>(planes)) pixels[i] += words.value(1).toFloat() / 255.0f;
    layertest::writeAll(image, pixels);
    return 0;
  }

  HBXPluginInfo mInfo;
  QStringList calls;
};

class layers_smart : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    ASSERT_EQ(0, mManager.addBuiltInPlugin(&mModule));
    KLSmartItemCompositor::setDefaultPluginMgr(&mManager);
  }
  void TearDown() override { KLSmartItemCompositor::setDefaultPluginMgr(nullptr); }

  // A smart layer whose smart image's red is 20 (of 255), with items made from the steps,
  // newest first (index 0 is the last step).
  KLDoc* smartDoc(const QStringList& newestFirst) {
    KLDoc* doc = mDocs.make({{"Smart", {20.0f / 255, 0, 0, 1}}}, 8);
    // In sRGB, as a photo is: the replay keeps the document's profile.
    __ZRColorProfile* srgb = ZRColorProfileCreateStandard(kZRColorProfileSRGB);
    EXPECT_NE(nullptr, srgb);
    ZRDocSetColorProfile(doc->nativeDoc(), srgb);
    if (srgb != nullptr) ZRColorProfileRelease(srgb);
    KLLayer* layer = doc->GetLayerAtIndex(0);
    EXPECT_EQ(0, layer->makeSmart());
    for (int i = newestFirst.size() - 1; i >= 0; --i) {
      auto* preset = new HBXPreset();
      CFDataRef step = data(newestFirst.at(i));
      preset->setInfo(step);
      CFRelease(step);
      auto* item = new KLLayerSmartItem();
      EXPECT_EQ(0, item->initialize(q(kZRHBXPluginIDDevelop), preset));
      layer->insertSmartItem(item, 0);
      item->Release();
      preset->Release();
    }
    doc->SetTargetLayer(0);
    return doc;
  }
  static float red(KLDoc* doc) { return layerstest::pixelOf(doc->GetLayerAtIndex(0), 3, 3)[0] * 255.0f; }
  // Puts the layer's red at `value` (of 255), as a module's earlier result would.
  static void paint(KLDoc* doc, float value) {
    __ZRImage* image = ZRLayerGetImage(doc->GetLayerAtIndex(0)->GetLayerRef());
    layertest::fillPixel(image, {value / 255.0f, 0, 0, 1});
  }
  int32_t composite(KLDoc* doc, int from, int to, KLCompositeAction action = kKLCompositeResetToSmartImage) {
    KLSmartItemCompositor compositor;
    compositor.initialize(nullptr, doc, 0, action);
    return from == -2 ? compositor.compositeAll() : compositor.composite(from, to, -1);
  }

  ReplayModule mModule;
  KLPluginMgr mManager{apptest::context()};
  layerstest::Docs mDocs;
};

TEST_F(layers_smart, TheReplayRunsOldestFirstFromTheSmartImageAndSkipsHiddenItems) {
  KLDoc* doc = smartDoc({"add 1", "add 2", "add 4", "add 8", "add 16"});
  doc->GetLayerAtIndex(0)->setSmartItemVisible(1, false);
  paint(doc, 200);  // what the layer showed: the replay starts from the smart image instead
  ASSERT_EQ(0, composite(doc, -2, 0));
  EXPECT_EQ((QStringList{"add 16", "add 8", "add 4", "add 1"}), mModule.calls);
  EXPECT_NEAR(20 + 16 + 8 + 4 + 1, red(doc), 0.6f);
}

TEST_F(layers_smart, AFailingItemLeavesTheLayerAsItWasAndGivesItsCode) {
  struct Case {
    const char* failure;
    int32_t code;
    int logLines;
  };
  for (const Case& c : {Case{"fail 1234", 1234, 1}, Case{"fail 1007", kUserCancelledErr, 0}}) {
    SCOPED_TRACE(c.failure);
    mModule.calls.clear();
    KLDoc* doc = smartDoc({"add 1", "add 2", QString::fromLatin1(c.failure), "add 8", "add 16"});
    paint(doc, 77);
    zrtest::LogCapture log;
    EXPECT_EQ(c.code, composite(doc, -2, 0));
    EXPECT_EQ((QStringList{"add 16", "add 8", QString::fromLatin1(c.failure)}), mModule.calls) << "the replay stops there";
    EXPECT_NEAR(77, red(doc), 0.6f);
    EXPECT_EQ(c.logLines, log.total()) << log.all();
  }
}

TEST_F(layers_smart, WithEveryItemHiddenOrNoneTheLayerShowsItsSmartImage) {
  KLDoc* hidden = smartDoc({"add 1", "add 2"});
  for (int i = 0; i < 2; ++i) hidden->GetLayerAtIndex(0)->setSmartItemVisible(i, false);
  paint(hidden, 150);
  ASSERT_EQ(0, composite(hidden, -2, 0));
  EXPECT_NEAR(20, red(hidden), 0.6f);

  KLDoc* empty = smartDoc({});
  paint(empty, 150);
  ASSERT_EQ(0, composite(empty, -2, 0));
  EXPECT_NEAR(20, red(empty), 0.6f);
  EXPECT_TRUE(mModule.calls.isEmpty());
}

TEST_F(layers_smart, AReEditReplaysTheNewerItemsOnTheCurrentPixels) {
  // Item 2 of five was re-edited: its result (and the older items') is in the layer; the
  // newer items 1 and 0 go on top.
  KLDoc* doc = smartDoc({"add 1", "add 2", "add 4", "add 8", "add 16"});
  paint(doc, 100);
  ASSERT_EQ(0, composite(doc, 1, 0, kKLCompositeBuildOnCurrent));
  EXPECT_EQ((QStringList{"add 2", "add 1"}), mModule.calls);
  EXPECT_NEAR(103, red(doc), 0.6f);
}

TEST_F(layers_smart, HidingAnItemReplaysTheLayerAndUndoShowsItAgain) {
  KLDoc* doc = smartDoc({"add 1", "add 2", "add 4"});
  ASSERT_EQ(0, composite(doc, -2, 0));
  doc->ShowSmartItem(0, 1, false);
  EXPECT_EQ(QStringLiteral("Hide Smart Item"), doc->undoStack()->undoText());
  EXPECT_NEAR(20 + 4 + 1, red(doc), 0.6f);
  doc->undoStack()->undo();
  EXPECT_TRUE(doc->IsSmartItemVisible(0, 1));
  EXPECT_NEAR(20 + 4 + 2 + 1, red(doc), 0.6f);
}

TEST_F(layers_smart, AnInsertedItemIsReplayedOnRedoEvenWhenItsFirstInsertWasNot) {
  KLDoc* doc = smartDoc({"add 4"});
  ASSERT_EQ(0, composite(doc, -2, 0));
  // A module has just put its result into the layer.
  paint(doc, 20 + 4 + 32);
  auto* preset = new HBXPreset();
  CFDataRef step = data(QStringLiteral("add 32"));
  preset->setInfo(step);
  CFRelease(step);
  auto* item = new KLLayerSmartItem();
  ASSERT_EQ(0, item->initialize(q(kZRHBXPluginIDDevelop), preset));
  mModule.calls.clear();
  doc->InsertSmartItem(0, 0, item, false);
  EXPECT_TRUE(mModule.calls.isEmpty()) << "the first insert keeps the module's result";
  doc->undoStack()->undo();
  EXPECT_NEAR(24, red(doc), 0.6f);
  doc->undoStack()->redo();
  EXPECT_EQ((QStringList{"add 4", "add 4", "add 32"}), mModule.calls);
  EXPECT_NEAR(56, red(doc), 0.6f);
  item->Release();
  preset->Release();
}

TEST_F(layers_smart, AnEditedItemSwitchesBetweenItsTwoStatesAndReplaysEachTime) {
  KLDoc* doc = smartDoc({"add 2", "add 4"});
  ASSERT_EQ(0, composite(doc, -2, 0));
  KLLayerSmartItem* item = doc->GetLayerAtIndex(0)->GetSmartItemAtIndex(0);
  auto* command = new EditSmartItemCmd(doc, 0, 0);
  // The module re-ran item 0 with new settings and left its result in the layer.
  auto* preset = new HBXPreset();
  CFDataRef step = data(QStringLiteral("add 64"));
  preset->setInfo(step);
  CFRelease(step);
  item->setPreset(preset);
  preset->Release();
  paint(doc, 20 + 4 + 64);
  mModule.calls.clear();
  doc->undoStack()->push(command);
  EXPECT_TRUE(mModule.calls.isEmpty());
  EXPECT_EQ(QStringLiteral("Develop"), doc->undoStack()->undoText());
  doc->undoStack()->undo();
  EXPECT_NEAR(26, red(doc), 0.6f);
  doc->undoStack()->redo();
  EXPECT_NEAR(88, red(doc), 0.6f);
  // The document's own item (what a save writes) holds the state shown.
  __ZRLayerSmartItem* native = static_cast<__ZRLayerSmartItem*>(
      const_cast<void*>(CFArrayGetValueAtIndex(ZRLayerGetSmartItems(doc->GetLayerAtIndex(0)->GetLayerRef()), 0)));
  EXPECT_EQ(QByteArray("add 64"), QByteArray(reinterpret_cast<const char*>(CFDataGetBytePtr(ZRLayerSmartItemGetData(native))),
                                              static_cast<int>(CFDataGetLength(ZRLayerSmartItemGetData(native)))));
}

// ---- Names of items -------------------------------------------------------------------------------

ZRCoreStackBundle* addBundle(PCStackCtrlr* stack, const QString& group, const QString& bundle) {
  ZRCoreStackGroup* made = nullptr;
  EXPECT_EQ(0, stack->makeGroup(group, made));
  ZRCoreStackBundle* node = nullptr;
  EXPECT_EQ(0, ZRCoreStackCtrlr::createBundleInstance(ZRCoreStackCtrlr::bundleInfoWithClassID(group, bundle), node));
  if (node == nullptr) return nullptr;
  EXPECT_EQ(0, stack->insertBundleAtIndex(made, -1, node));
  node->Release();
  return node;
}

// +1: the archive of a configured stack with develop and/or effects settings.
CFDataRef archive(bool develop, bool effects) {
  static const bool registered = PCStackCtrlr::registerModel() == 0;
  EXPECT_TRUE(registered);
  auto* stack = new PCStackCtrlr();
  stack->setOrigImageRectAt100(ZRRectF{0, 0, 60, 40});
  EXPECT_EQ(0, stack->configure());
  if (develop) addBundle(stack, PCModel::kGroupDevelop, PCModel::kBundleSplitTone);
  if (effects) {
    ZRCoreStackGroup* group = nullptr;
    EXPECT_EQ(0, stack->makeEffectsGroup(group));
    addBundle(stack, PCModel::kGroupEffects, PCModel::kBundleVignette);
  }
  CFDataRef out = nullptr;
  EXPECT_EQ(0, stack->createArchive(nullptr, out));
  stack->Release();
  return out;
}

TEST_F(layers_smart, AnItemIsNamedAfterTheSettingsItsDataHolds) {
  const QString developID = q(kZRHBXPluginIDDevelop), effectsID = q(kZRHBXPluginIDKestinEffects);
  struct Case {
    const char* name;
    CFDataRef data;
    QString display;
    QString module;
  };
  const Case cases[] = {
      {"develop", archive(true, false), QStringLiteral("Develop"), developID},
      {"effects", archive(false, true), QStringLiteral("Effects"), effectsID},
      {"both", archive(true, true), QStringLiteral("Develop / Effects"), effectsID},
      {"neither", archive(false, false), QStringLiteral("Develop"), developID},
      {"not an archive", data(QStringLiteral("<plist><dict><key>")), QStringLiteral("Develop"), developID},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    __ZRLayerSmartItem* native = ZRLayerSmartItemCreate();
    ZRLayerSmartItemSetData(native, c.data);
    ZRLayerSmartItemSetPluginID(native, CFSTR("com.example.maker"));
    auto* item = new KLLayerSmartItem();
    ASSERT_EQ(0, item->initialize(native));
    EXPECT_EQ(c.display, item->displayName());
    EXPECT_EQ(c.module, item->moduleID());
    EXPECT_EQ(QStringLiteral("com.example.maker"), item->pluginID());
    // A preset made from the item and given back changes nothing.
    HBXPreset* preset = item->createPreset();
    item->setPreset(preset);
    EXPECT_EQ(c.display, item->displayName());
    EXPECT_TRUE(CFEqual(c.data, ZRLayerSmartItemGetData(native)));
    preset->Release();
    item->Release();
    ZRLayerSmartItemRelease(native);
    CFRelease(c.data);
  }
}

}  // namespace

// ---- The smart history ------------------------------------------------------------------------------------

namespace {

TEST(layers_smart_History, AStoredDescriptionBecomesARowPerLayerAndStep) {
  apptest::App();
  __ZRSmartRSRC* resource = ZRSmartRSRCCreate();
  for (int l = 0; l < 2; ++l) {
    __ZRSmartRSRCLayer* layer = ZRSmartRSRCLayerCreate();
    ZRSmartRSRCLayerSetName(layer, l == 0 ? CFSTR("Sky") : CFSTR("Sea"));
    ZRSmartRSRCLayerSetPosition(layer, l * 3);
    if (l == 0) {
      layertest::Image thumbnail = layertest::makeImage(ZRRect{0, 0, 8, 8}, 8, 4, 1);
      layertest::fillPixel(thumbnail.get(), {1, 0, 0, 1});
      ZRSmartRSRCLayerSetThumbnail(layer, thumbnail.get());
    }
    for (int i = 0; i <= l; ++i) {
      __ZRSmartRSRCItem* item = ZRSmartRSRCItemCreate();
      // The sea's first step is the handed manager's module's, every other one of no module.
      ZRSmartRSRCItemSetPluginID(item, l == 1 && i == 0 ? kZRHBXPluginIDDevelop : CFSTR("com.example.unknown"));
      ZRSmartRSRCItemSetPosition(item, i);
      ZRSmartRSRCItemSetVisible(item, i == 0);
      ZRSmartRSRCLayerAddItem(layer, item);
      ZRSmartRSRCItemRelease(item);
    }
    ZRSmartRSRCAddLayer(resource, layer);
    ZRSmartRSRCLayerRelease(layer);
  }
  // The steps are named by the module manager the model is handed, not by the process's.
  ReplayModule module;
  KLPluginMgr modules{apptest::context()};
  ASSERT_EQ(0, modules.addBuiltInPlugin(&module));
  SmartHistoryModel model;
  const QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  {
    ZRServiceDoor::Watch watch;
    ASSERT_EQ(0, model.initialize(resource, modules));
    EXPECT_TRUE(watch.reached().isEmpty()) << watch.reached().join(QStringLiteral(", ")).toStdString();
  }
  ZRSmartRSRCRelease(resource);
  ASSERT_EQ(2, model.rowCount());
  EXPECT_EQ(QStringLiteral("Sky"), model.data(model.index(0, 0), Qt::DisplayRole).toString());
  EXPECT_EQ(QStringLiteral("Sea"), model.data(model.index(1, 0), Qt::DisplayRole).toString());
  EXPECT_FALSE(model.data(model.index(0, 0), Qt::DecorationRole).value<QIcon>().isNull());
  EXPECT_TRUE(model.data(model.index(1, 0), Qt::DecorationRole).value<QIcon>().isNull()) << "no thumbnail stored";
  const QModelIndex sea = model.index(1, 0);
  ASSERT_EQ(2, model.rowCount(sea));
  auto* first = static_cast<SmartHistoryItem*>(model.nodeFromIndex(model.index(0, 0, sea)));
  EXPECT_EQ(q(kZRProductKestinPortrait), first->displayName());
  auto* second = static_cast<SmartHistoryItem*>(model.nodeFromIndex(model.index(1, 0, sea)));
  EXPECT_EQ(QStringLiteral("???"), second->displayName()) << "a step of no module";
  EXPECT_EQ(1, second->position());
  EXPECT_FALSE(second->visible());
  EXPECT_TRUE(model.nodeFromIndex(sea)->shouldDisplayBadge());
  // Read only: enabled, nothing more.
  for (const QModelIndex& index : {model.index(0, 0), model.index(0, 0, sea)})
    EXPECT_EQ(Qt::ItemFlags(Qt::ItemIsEnabled), model.flags(index));
  EXPECT_EQ(sea, model.parent(model.index(0, 0, sea)));
}

// Without modules of its own, a replay runs its items on the modules the application
// installed on the document manager; with none installed anywhere it fails with the
// not-found code and leaves the layer as it was.
TEST_F(layers_smart, TheReplayRunsOnTheModulesInstalledOnTheDocumentManager) {
  KLSmartItemCompositor::setDefaultPluginMgr(nullptr);
  KLDocMgr* docs = &apptest::services().docMgr();
  KLDocModules* installed = docs->modules();
  docs->setModules(&mManager);
  KLDoc* doc = smartDoc({"add 1", "add 2"});
  EXPECT_EQ(0, composite(doc, -2, 0));
  EXPECT_EQ((QStringList{"add 2", "add 1"}), mModule.calls);
  EXPECT_NEAR(20 + 2 + 1, red(doc), 0.6f);

  docs->setModules(nullptr);
  mModule.calls.clear();
  paint(doc, 90);
  zrtest::LogCapture log;
  EXPECT_EQ(kZRNotFoundErr, composite(doc, -2, 0));
  EXPECT_TRUE(mModule.calls.isEmpty());
  EXPECT_NEAR(90, red(doc), 0.6f);
  EXPECT_EQ(1, log.total()) << log.all();
  docs->setModules(installed);
}

}  // namespace
