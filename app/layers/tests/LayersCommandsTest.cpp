// The layer undo commands of a document: reordering around a gap, opacity and visibility
// with what they had before, merging with every facet's visibility put back, commands that
// keep working on their own document and their own layers, and the latch that stops a
// command whose layers are gone.
#include "LayersTestSupport.h"
#include "AppServicesForTests.h"

#include "AddLayersCommand.h"
#include "InvokePluginCommand.h"
#include "KLDocMgr.h"
#include "KLDocMgrPluginSide.h"
#include "KLLayersPlugin.h"
#include "MergeLayersCommand.h"
#include "MoveLayersCommand.h"
#include "KLMask.h"
#include "KLToolFactory.h"
#include "KLToolManager.h"

#include <HBX/HBXMaskBrushToolCtrlr.h>
#include <HBX/HBXToolManager.h>
#include <HBX/HBXTypes.h>
#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRErrors.h>

#include <ZRTestSupport.h>

#include <gtest/gtest.h>

namespace {

using layerstest::ids;
using layerstest::names;

class layers_cmd : public ::testing::Test {
 protected:
  void SetUp() override { apptest::App(); }
  layerstest::Docs mDocs;
};

TEST_F(layers_cmd, MovesAroundTheGapAndUndoesBackToTheStart) {
  struct Case {
    QList<int> indexes;
    int destination;
    QStringList expected;
  };
  const QStringList start{"0", "1", "2", "3", "4", "5", "6", "7"};
  const Case cases[] = {
      {{1, 2}, 5, {"0", "3", "4", "1", "2", "5", "6", "7"}},
      {{6, 7}, 2, {"0", "1", "6", "7", "2", "3", "4", "5"}},
      {{1, 2, 6, 7}, 4, {"0", "3", "1", "2", "6", "7", "4", "5"}},
      {{1, 6}, 3, {"0", "2", "1", "6", "3", "4", "5", "7"}},
      // The gap at a listed layer: nothing moves (the layers already stand at the gap).
      {{2}, 2, start},
      {{1, 2}, 2, start},
      // Unsorted, repeated, and the gap below the bottom layer.
      {{2, 1, 2}, 8, {"0", "3", "4", "5", "6", "7", "1", "2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringList([&] {
                   QStringList s;
                   for (int i : c.indexes) s << QString::number(i);
                   return s;
                 }())
                     .join(',')
                     .toStdString() +
                 " -> " + std::to_string(c.destination));
    KLDoc* doc = mDocs.numbered(8);
    const QList<int32_t> before = ids(doc);
    QList<int> indexes = c.indexes;
    doc->MoveLayers(indexes, c.destination);
    EXPECT_EQ(c.expected, names(doc));
    EXPECT_EQ(QStringLiteral("Layer Order"), doc->undoStack()->undoText());
    doc->undoStack()->undo();
    EXPECT_EQ(start, names(doc));
    EXPECT_EQ(before, ids(doc));
    doc->undoStack()->redo();
    EXPECT_EQ(c.expected, names(doc));
  }
}

TEST_F(layers_cmd, OpacityUndoGivesEachLayerItsOwnAndADragRecordsThePreDragValue) {
  KLDoc* doc = mDocs.make({{"a", {1, 0, 0, 1}, 51}, {"b", {0, 1, 0, 1}, 128}, {"c", {0, 0, 1, 1}, 204}});
  ASSERT_EQ((QList<int>{20, 50, 80}), (QList<int>{doc->GetLayerOpacity(0), doc->GetLayerOpacity(1), doc->GetLayerOpacity(2)}));
  QList<int> all{0, 1, 2};
  doc->OpacifyLayers(all, 40, -1, false);
  EXPECT_EQ(QStringLiteral("Opacity Change"), doc->undoStack()->undoText());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(40, doc->GetLayerOpacity(i));
  doc->undoStack()->undo();
  EXPECT_EQ((QList<int>{20, 50, 80}), (QList<int>{doc->GetLayerOpacity(0), doc->GetLayerOpacity(1), doc->GetLayerOpacity(2)}));

  // A drag shows its values in the preview only; the release is one command whose undo
  // returns to the value before the drag, in the file as in the preview.
  const int index = doc->undoStack()->index();
  QList<int> middle{1};
  for (int value : {60, 70, 90}) doc->OpacifyLayers(middle, value, -1, true);
  EXPECT_EQ(90, doc->GetLayerOpacity(1));
  EXPECT_EQ(50, doc->GetLayerAtIndex(1)->getLayerOpacity()) << "the file keeps its value while dragging";
  doc->OpacifyLayers(middle, 90, -1, false);
  EXPECT_EQ(index + 1, doc->undoStack()->index());
  EXPECT_EQ(index + 1, doc->undoStack()->count());
  doc->undoStack()->undo();
  EXPECT_EQ(50, doc->GetLayerOpacity(1));
  EXPECT_EQ(50, doc->GetLayerAtIndex(1)->getLayerOpacity());
}

TEST_F(layers_cmd, AHiddenLayerIsHiddenInEveryFacetAndTheFileAndUndoShowsItAgain) {
  KLDoc* doc = mDocs.numbered(2);
  KLLayer* layer = doc->GetLayerAtIndex(1);
  doc->ShowLayer(1, false);
  EXPECT_EQ(QStringLiteral("Hide Layer"), doc->undoStack()->undoText());
  EXPECT_FALSE(layer->GetVisible());
  for (ZRPreviewDisplayModeFacet facet : {1, 2, 4, 8, 16}) EXPECT_FALSE(layer->IsVisible(facet)) << facet;
  doc->undoStack()->undo();
  EXPECT_TRUE(layer->GetVisible());
  for (ZRPreviewDisplayModeFacet facet : {1, 2, 4, 8, 16}) EXPECT_TRUE(layer->IsVisible(facet)) << facet;
}

TEST_F(layers_cmd, AMergeIsUndoneWithNamesOpacitiesAndEveryFacetsVisibility) {
  // Opaque red over the left half, over blue at 50 % everywhere.
  KLDoc* doc = mDocs.make({{"Red", {1, 0, 0, 1}, 255, ZRRect{0, 0, 8, 16}}, {"Blue", {0, 0, 1, 1}, 128}});
  const QList<int32_t> before = ids(doc);
  // The red layer is hidden in the before part of the left/right split only.
  doc->GetLayerAtIndex(0)->SetIsVisible(false, kZRPreviewFacetBeforeLeftRight, true);
  QList<int> both{0, 1};
  ASSERT_EQ(0, doc->MergeLayers(both));
  EXPECT_EQ(QStringLiteral("Merge Layers"), doc->undoStack()->undoText());
  ASSERT_EQ(1, doc->layerCount());
  KLLayer* merged = doc->GetLayerAtIndex(0);
  const int32_t mergedID = merged->GetLayerID();
  const std::vector<float> left = layerstest::pixelOf(merged, 2, 2), right = layerstest::pixelOf(merged, 12, 2);
  EXPECT_NEAR(1.0f, left[0], 0.02f);
  EXPECT_NEAR(0.0f, left[2], 0.02f);
  EXPECT_NEAR(1.0f, left[3], 0.02f);
  EXPECT_NEAR(1.0f, right[2], 0.02f);
  EXPECT_NEAR(0.5f, right[3] * merged->GetOpacity(1) / 100.0f, 0.02f) << "blue still shows at half strength";

  doc->undoStack()->undo();
  EXPECT_EQ((QStringList{"Red", "Blue"}), names(doc));
  EXPECT_EQ(before, ids(doc));
  EXPECT_EQ(50, doc->GetLayerOpacity(1));
  KLLayer* red = doc->GetLayerAtIndex(0);
  EXPECT_FALSE(red->IsVisible(kZRPreviewFacetBeforeLeftRight));
  for (ZRPreviewDisplayModeFacet facet : {1, 4, 8, 16}) EXPECT_TRUE(red->IsVisible(facet)) << facet;

  // Redo brings back the same merged layer, so commands after the merge find it.
  doc->undoStack()->redo();
  ASSERT_EQ(1, doc->layerCount());
  EXPECT_EQ(mergedID, doc->GetLayerAtIndex(0)->GetLayerID());
}

TEST_F(layers_cmd, AFailedMergeLatchesAndIsLoggedOnce) {
  // Nothing visible to merge: the document refuses and keeps its layers.
  KLDoc* doc = mDocs.numbered(3);
  for (int i = 0; i < 2; ++i) doc->DoShowLayer(i, false, -1, false);
  const QList<int32_t> before = ids(doc);
  zrtest::LogCapture log;
  auto* command = new MergeLayersCommand(doc, {0, 1});
  doc->undoStack()->push(command);
  EXPECT_EQ(kZRNoResultErr, command->error());
  for (int i = 0; i < 2; ++i) {
    doc->undoStack()->undo();
    doc->undoStack()->redo();
  }
  EXPECT_EQ(before, ids(doc));
  EXPECT_EQ(1, log.total()) << log.all();
  EXPECT_TRUE(doc->isDrawingEnabled());
}

TEST_F(layers_cmd, ACommandWhoseLayerWentElsewhereLatchesWith1016) {
  KLDoc* doc = mDocs.numbered(3);
  QList<int> second{1};
  doc->OpacifyLayers(second, 30, -1, false);
  // The layer leaves outside the undo history (a module deleting it, say); another takes
  // its index.
  KLLayer* gone = doc->GetLayerAtIndex(1);
  doc->DoDeleteLayer(gone, 1, true);
  const int opacityOfNext = doc->GetLayerOpacity(1);
  zrtest::LogCapture log;
  doc->undoStack()->undo();
  doc->undoStack()->redo();
  doc->undoStack()->undo();
  EXPECT_EQ(opacityOfNext, doc->GetLayerOpacity(1)) << "the layer now at the index is left alone";
  EXPECT_EQ(1, log.total()) << log.all();
  EXPECT_EQ(1, log.count(std::to_string(kZRNotFoundErr)));
}

TEST_F(layers_cmd, UndoWhileAnotherDocumentIsCurrentChangesOnlyItsOwn) {
  KLDoc* own = mDocs.numbered(2);
  KLDoc* other = mDocs.numbered(2);
  own->ShowLayer(0, false);
  QList<int> top{0};
  own->OpacifyLayers(top, 10, -1, false);
  apptest::services().docMgr().setCurrent(other, false);
  own->undoStack()->undo();
  own->undoStack()->undo();
  apptest::services().docMgr().setCurrent(nullptr, false);
  EXPECT_TRUE(own->IsLayerVisible(0));
  EXPECT_EQ(100, own->GetLayerOpacity(0));
  EXPECT_TRUE(other->IsLayerVisible(0));
  EXPECT_EQ(100, other->GetLayerOpacity(0));
  EXPECT_EQ(0, other->undoStack()->count());
}

TEST_F(layers_cmd, RedoPutsBackTheSameCopiesSoLaterCommandsStillFindThem) {
  KLDoc* doc = mDocs.numbered(3);
  QList<int> first{1};
  ASSERT_EQ(0, doc->DuplicateLayers(first));
  EXPECT_EQ(QStringLiteral("Duplicate Layer"), doc->undoStack()->undoText());
  const int32_t copyID = doc->GetLayerAtIndex(1)->GetLayerID();
  QList<int> copy{1};
  doc->OpacifyLayers(copy, 25, -1, false);
  QList<int> two{0, 2};
  ASSERT_EQ(0, doc->NewLayerFromComposite(two));
  const int32_t stampID = doc->GetLayerAtIndex(0)->GetLayerID();
  for (int i = 0; i < 3; ++i) doc->undoStack()->undo();
  EXPECT_EQ((QStringList{"0", "1", "2"}), names(doc));
  for (int i = 0; i < 3; ++i) doc->undoStack()->redo();
  ASSERT_EQ(5, doc->layerCount());
  EXPECT_EQ(stampID, doc->GetLayerAtIndex(0)->GetLayerID());
  EXPECT_EQ(copyID, doc->GetLayerAtIndex(2)->GetLayerID());
  EXPECT_EQ(25, doc->GetLayerOpacity(2));
}

TEST_F(layers_cmd, AddedLayersAreTakenOutTopFirstAndTheSameOnesComeBack) {
  struct Case {
    int count;
    const char* text;
  };
  for (const Case& c : {Case{1, "Add Layer"}, Case{3, "Add Layers"}}) {
    SCOPED_TRACE(c.text);
    KLDoc* doc = mDocs.numbered(2);
    std::vector<doctest::ColorLayer> added;
    static const char* const kNames[] = {"a", "b", "c"};
    for (int i = 0; i < c.count; ++i) added.push_back({kNames[i], {0, 1, 0, 1}});
    __ZRDoc* photo = doctest::makeLayeredDoc(16, 16, 8, added);
    ASSERT_EQ(0, doc->loadNativeDoc(photo, kKLDocLoadAddLayers, 0, kHBXPreviewerOld, false));
    ZRDocRelease(photo);
    const QList<int32_t> withAdded = ids(doc);
    doc->undoStack()->push(new AddLayersCommand(doc, 0, c.count));
    EXPECT_EQ(withAdded, ids(doc)) << "the push only records the layers";
    EXPECT_EQ(QString::fromLatin1(c.text), doc->undoStack()->undoText());
    doc->undoStack()->undo();
    EXPECT_EQ((QStringList{"0", "1"}), names(doc));
    doc->undoStack()->redo();
    EXPECT_EQ(withAdded, ids(doc));
  }
}

}  // namespace

namespace {

TEST_F(layers_cmd, AModuleRunIsUndoneAndRedoneToTheStatesItKept) {
  KLDoc* doc = mDocs.numbered(2);
  // In sRGB, as a photo is (a copy of a document needs its profile).
  __ZRColorProfile* srgb = ZRColorProfileCreateStandard(kZRColorProfileSRGB);
  ZRDocSetColorProfile(doc->nativeDoc(), srgb);
  ZRColorProfileRelease(srgb);
  doc->SetTargetLayer(1);
  // The module starts on the document; the command keeps the document as it is.
  auto* command = new InvokePluginCommand(doc, QStringLiteral("Effects"));
  // The module's work: a new layer on top, the top layer at 30 %.
  QString name = QStringLiteral("Effect");
  int32_t id = 0;
  ASSERT_EQ(0, doc->makeNewLayer(name, 0, 0, nullptr, nullptr, id));
  QList<int> top{1};
  doc->DoOpacifyLayers(top, {30}, false, false, -1);
  doc->undoStack()->push(command);
  EXPECT_EQ(QStringLiteral("Effects"), doc->undoStack()->undoText());
  const QStringList after = names(doc);
  doc->undoStack()->undo();
  EXPECT_EQ((QStringList{"0", "1"}), names(doc));
  EXPECT_EQ(100, doc->GetLayerOpacity(0));
  EXPECT_EQ(1, doc->indexOfLayer(doc->GetTargetLayer()));
  // Whatever changed meanwhile, redo puts back the state of the first redo.
  doc->DoOpacifyLayers(top, {80}, false, false, -1);
  doc->undoStack()->redo();
  EXPECT_EQ(after, names(doc));
  EXPECT_EQ(30, doc->GetLayerOpacity(1));
  EXPECT_EQ(0, command->error());
}

// The module manager's side of a run: the step goes on the document after a done, puts
// the document back after a cancel, and is dropped when the document closed meanwhile. A
// document counts as shown in the layers module once that module has made it its target.
TEST_F(layers_cmd, AModuleRunsStepGoesOnItsDocumentOrPutsItBack) {
  KLDoc* doc = mDocs.numbered(2);
  __ZRColorProfile* srgb = ZRColorProfileCreateStandard(kZRColorProfileSRGB);
  ZRDocSetColorProfile(doc->nativeDoc(), srgb);
  ZRColorProfileRelease(srgb);
  KLDocMgr* docs = &apptest::services().docMgr();
  ASSERT_EQ(0, docs->insertDoc(doc, 0));
  docs->setCurrent(doc, false);
  KLDocMgrPluginSide side(*docs);
  EXPECT_FALSE(side.currentDocument().shownInLayers);
  KLLayersPlugin::sharedInstance()->onTargetDocChanged(doc);
  EXPECT_TRUE(side.currentDocument().shownInLayers);
  KLLayersPlugin::sharedInstance()->onTargetDocChanged(nullptr);

  QList<int> top{0};
  side.beginModuleRun(QStringLiteral("Develop"));
  doc->DoOpacifyLayers(top, {30}, false, false, -1);
  side.endModuleRun(KLPluginDocSide::kPushRun);
  ASSERT_EQ(1, doc->undoStack()->count());
  EXPECT_EQ(QStringLiteral("Develop"), doc->undoStack()->undoText());
  EXPECT_EQ(30, doc->GetLayerOpacity(0));
  doc->undoStack()->undo();
  EXPECT_EQ(100, doc->GetLayerOpacity(0));

  side.beginModuleRun(QStringLiteral("Develop"));
  doc->DoOpacifyLayers(top, {60}, false, false, -1);
  side.endModuleRun(KLPluginDocSide::kUndoRun);
  EXPECT_EQ(100, doc->GetLayerOpacity(0));
  EXPECT_EQ(1, doc->undoStack()->count()) << "a cancelled run leaves no step";

  side.beginModuleRun(QStringLiteral("Develop"));
  docs->removeDoc(doc, false);
  side.endModuleRun(KLPluginDocSide::kPushRun);
  EXPECT_EQ(1, doc->undoStack()->count()) << "a closed document takes no step";
  docs->setCurrent(nullptr, false);
}

TEST_F(layers_cmd, InvertingAMaskAndUndoingItTogglesTheMaskingBrush) {
  KLToolFactory::add(kHBXPreviewerToolMaskBrush, [](HBXPreviewerToolName id, const KLToolServices&) -> HBXToolCtrlrBase* {
    return new HBXMaskBrushToolCtrlr(id);
  });
  KLDoc* doc = mDocs.numbered(1);
  doc->SetTargetLayer(0);
  doc->toolManager()->SetCurrentTool(kHBXPreviewerToolMaskBrush, 0);
  auto* brush = dynamic_cast<HBXBrushToolCtrlrBase*>(doc->toolManager()->CurrentTool());
  ASSERT_NE(nullptr, brush);
  brush->SetMode(kZRBrushModePaintIn);
  doc->InvertAllMasksForSelectedLayer();
  EXPECT_EQ(QStringLiteral("Invert Mask"), doc->undoStack()->undoText());
  EXPECT_EQ(kZRBrushModePaintOut, brush->Mode());
  ASSERT_NE(nullptr, doc->GetLayerAtIndex(0)->GetMaskWithType(kKLMaskTypeBrush));
  doc->undoStack()->undo();
  EXPECT_EQ(kZRBrushModePaintIn, brush->Mode());
  EXPECT_NE(nullptr, doc->GetLayerAtIndex(0)->GetMaskWithType(kKLMaskTypeBrush)) << "the mask as it was, not none";
  doc->ResetAllMasksForSelectedLayer();
  EXPECT_EQ(QStringLiteral("Reset Mask"), doc->undoStack()->undoText());
  KLToolFactory::add(kHBXPreviewerToolMaskBrush, {});
}

}  // namespace
