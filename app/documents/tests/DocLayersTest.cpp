// Layer operations of a document: the layer order (top first) in the composite, a merge
// and the image of listed layers; duplicates in source order wherever they go; deleting
// several layers as one undo step; a merge of nothing visible that changes nothing; new
// layers from the composite; colour-fill layers; canvas thumbnails.
#include "DocTestSupport.h"
#include "AppServicesForTests.h"

#include "KLDocMergeThread.h"
#include "LayerUndoObject.h"

#include <ZRImaging/ZRPreviewModel.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRWidgets/MavrelProgressMgr.h>

#include <ZRCore/ZRErrors.h>

#include <QStringList>

#include <gtest/gtest.h>

namespace {

constexpr int32_t kSize = 24;

std::vector<float> pixelAt(__ZRImage* image, int32_t x, int32_t y) {
  const std::vector<float> all = layertest::readAll(image);
  const ZRRect bounds = ZRImageGetBounds(image);
  const int32_t planes = ZRImageGetNumPlanes(image);
  const size_t at = (static_cast<size_t>(y - bounds.y) * bounds.width + (x - bounds.x)) * planes;
  return std::vector<float>(all.begin() + static_cast<long>(at), all.begin() + static_cast<long>(at + planes));
}

QString nameOf(KLLayer* layer) { return ZRQtStringUtils::createQStringFromCFStringRef(layer->LayerName()); }

class doc_layers : public ::testing::Test {
 protected:
  void SetUp() override { apptest::App(); }
  void TearDown() override {
    for (KLDoc* doc : mDocs) doc->Release();
    if (mModel != nullptr) ZRPreviewModelRelease(mModel);
  }
  // A document of the layers (top first); with `undo`, bound to a preview model so that it
  // has an undo stack.
  KLDoc* makeDoc(const std::vector<doctest::ColorLayer>& layers, bool undo) {
    __ZRDoc* native = doctest::makeLayeredDoc(kSize, kSize, 8, layers);
    auto* doc = new KLDoc(apptest::context());
    if (undo) {
      if (mModel == nullptr) mModel = ZRPreviewModelCreate();
      doc->bindPreviewModel(mModel);
    }
    EXPECT_EQ(0, doc->loadNativeDoc(native, kKLDocLoadFile, -1, undo ? kHBXPreviewerOld : kHBXPreviewerNone, false));
    ZRDocRelease(native);
    mDocs.push_back(doc);
    return doc;
  }
  KLDoc* sixLayers(bool undo) {
    std::vector<doctest::ColorLayer> layers;
    static const char* names[] = {"L0", "L1", "L2", "L3", "L4", "L5"};
    for (const char* name : names) layers.push_back({name, {0.5f, 0.5f, 0.5f, 1}});
    return makeDoc(layers, undo);
  }
  static QStringList names(KLDoc* doc) {
    QStringList out;
    for (KLLayer* layer : doc->layerArray()) out << nameOf(layer);
    return out;
  }

  std::vector<KLDoc*> mDocs;
  __ZRPreviewModel* mModel = nullptr;
};

TEST_F(doc_layers, RedOverBlueInTheCompositeTheMergeAndTheImageOfTheLayers) {
  // Opaque red over the left half, blue everywhere: index 0 is the top layer.
  KLDoc* doc = makeDoc({{"Red", {1, 0, 0, 1}, 255, ZRRect{0, 0, kSize / 2, kSize}}, {"Blue", {0, 0, 1, 1}}}, false);
  const int32_t redID = doc->layerIDAtIndex(0), blueID = doc->layerIDAtIndex(1);

  __ZRImage* composite = doc->CreateCompositeImage(nullptr);
  ASSERT_NE(nullptr, composite);
  __ZRImage* transparent = nullptr;  // flags 1: the layers alone
  QList<int> ids{redID, blueID};
  ASSERT_EQ(0, doc->createImageForLayers(ids, 0, 1, transparent));
  __ZRImage* checkered = nullptr;  // flags 0: over the checkerboard
  ASSERT_EQ(0, doc->createImageForLayers(ids, 0, 0, checkered));
  int32_t merged = -1;
  ASSERT_EQ(0, doc->mergeLayers(ids, true, merged));
  ASSERT_EQ(1, doc->layerCount());
  __ZRImage* mergedImage = ZRLayerGetImage(doc->GetLayerAtIndex(0)->GetLayerRef());

  struct Case {
    const char* name;
    __ZRImage* image;
  };
  for (const Case& c : {Case{"composite", composite}, Case{"image flags 1", transparent},
                        Case{"image flags 0", checkered}, Case{"merge", mergedImage}}) {
    SCOPED_TRACE(c.name);
    const std::vector<float> left = pixelAt(c.image, 3, 3), right = pixelAt(c.image, kSize - 3, 3);
    EXPECT_NEAR(1.0f, left[0], 0.01f);
    EXPECT_NEAR(0.0f, left[2], 0.01f);
    EXPECT_NEAR(0.0f, right[0], 0.01f);
    EXPECT_NEAR(1.0f, right[2], 0.01f);
  }
  ZRImageRelease(composite);
  ZRImageRelease(transparent);
  ZRImageRelease(checkered);
}

TEST_F(doc_layers, TheImageOfLayersShowsTransparencyOrTheCheckerboardWhereNoLayerCovers) {
  KLDoc* doc = makeDoc({{"Half", {0, 1, 0, 1}, 255, ZRRect{0, 0, kSize / 2, kSize}}}, false);
  QList<int> ids{doc->layerIDAtIndex(0)};
  __ZRImage* transparent = nullptr;
  __ZRImage* checkered = nullptr;
  ASSERT_EQ(0, doc->createImageForLayers(ids, 0, 1, transparent));
  ASSERT_EQ(0, doc->createImageForLayers(ids, 0, 0, checkered));
  EXPECT_NEAR(0.0f, pixelAt(transparent, kSize - 3, 2)[3], 0.01f);
  // Squares of 5: white at the corner, light grey next to it, both opaque.
  EXPECT_NEAR(1.0f, pixelAt(checkered, kSize - 4, 2)[0], 0.01f);  // column 20: square 4, row square 0
  EXPECT_NEAR(0.8f, pixelAt(checkered, kSize - 9, 2)[0], 0.01f);  // column 15: square 3
  EXPECT_NEAR(1.0f, pixelAt(checkered, kSize - 9, 2)[3], 0.01f);
  EXPECT_NEAR(1.0f, pixelAt(checkered, 2, 2)[1], 0.01f);  // the layer over it
  ZRImageRelease(transparent);
  ZRImageRelease(checkered);
}

TEST_F(doc_layers, DuplicatesLandInSourceOrderAtTheirPosition) {
  struct Case {
    const char* name;
    int position;
    QStringList expected;
  };
  const Case cases[] = {
      {"above the sources", 2, {"L0", "L1", "L2 1", "L3 1", "L2", "L3", "L4", "L5"}},
      {"below the sources", 4, {"L0", "L1", "L2", "L3", "L2 1", "L3 1", "L4", "L5"}},
      {"between the sources", 3, {"L0", "L1", "L2", "L2 1", "L3 1", "L3", "L4", "L5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KLDoc* doc = sixLayers(false);
    QList<int> sources{2, 3};
    CFMutableArrayRef undo = LayerUndoObjectUtils::CreateUndoObjectArrayForIndexes(sources, doc);
    ASSERT_NE(nullptr, undo);
    QList<KLLayer*> copies;
    ASSERT_EQ(0, doc->DoDuplicateLayers(undo, c.position, false, &copies));
    CFRelease(undo);
    EXPECT_EQ(c.expected, names(doc));
    ASSERT_EQ(2, copies.size());
    EXPECT_EQ(c.position, doc->indexOfLayer(copies.at(0)));
    EXPECT_EQ(c.position + 1, doc->indexOfLayer(copies.at(1)));
  }
}

TEST_F(doc_layers, AFailedDuplicateTakesBackTheCopiesItMade) {
  // The bottom source is gone by the time its copy would be made; the top one was copied.
  for (int position : {2, 4}) {
    SCOPED_TRACE(position);
    KLDoc* doc = sixLayers(false);
    QList<int> sources{2, 3};
    CFMutableArrayRef undo = LayerUndoObjectUtils::CreateUndoObjectArrayForIndexes(sources, doc);
    ASSERT_NE(nullptr, undo);
    static_cast<LayerUndoObject*>(const_cast<void*>(CFArrayGetValueAtIndex(undo, 0)))->layerIndex = 99;
    QList<KLLayer*> copies;
    EXPECT_EQ(kZRBadArgumentErr, doc->DoDuplicateLayers(undo, position, false, &copies));
    CFRelease(undo);
    EXPECT_EQ((QStringList{"L0", "L1", "L2", "L3", "L4", "L5"}), names(doc));
    EXPECT_TRUE(copies.isEmpty());
  }
}

TEST_F(doc_layers, DuplicatingWithUndoAndThroughTheDocumentInterface) {
  KLDoc* doc = sixLayers(true);
  ASSERT_NE(nullptr, doc->undoStack());
  QList<int> indexes{3, 2, 3};  // unordered, with a repeat
  ASSERT_EQ(0, doc->DuplicateLayers(indexes));
  EXPECT_EQ((QStringList{"L0", "L1", "L2 1", "L3 1", "L2", "L3", "L4", "L5"}), names(doc));
  doc->undoStack()->undo();
  EXPECT_EQ((QStringList{"L0", "L1", "L2", "L3", "L4", "L5"}), names(doc));
  doc->undoStack()->redo();
  EXPECT_EQ(8, doc->layerCount());

  KLDoc* other = sixLayers(false);
  QList<int> ids{other->layerIDAtIndex(4), other->layerIDAtIndex(5)};
  QList<int> made;
  ASSERT_EQ(0, other->duplicateLayers(ids, made));
  ASSERT_EQ(2, made.size());
  EXPECT_EQ(4, other->indexOfLayerWithID(made.at(0)));
  EXPECT_EQ(5, other->indexOfLayerWithID(made.at(1)));
  EXPECT_EQ(other->layerIDAtIndex(4), other->targetLayer());
}

TEST_F(doc_layers, DeletingSeveralLayersIsOneUndoStep) {
  KLDoc* doc = sixLayers(true);
  const QList<int> ids{doc->layerIDAtIndex(1), doc->layerIDAtIndex(2), doc->layerIDAtIndex(3)};
  QList<int> indexes{3, 1, 2};
  doc->DeleteLayers(indexes);
  EXPECT_EQ((QStringList{"L0", "L4", "L5"}), names(doc));
  EXPECT_EQ(1, doc->undoStack()->count());
  EXPECT_EQ(QStringLiteral("Delete Layers"), doc->undoStack()->undoText());
  doc->undoStack()->undo();
  EXPECT_EQ((QStringList{"L0", "L1", "L2", "L3", "L4", "L5"}), names(doc));
  // The layers come back with their ids, so commands that name them find them again.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(i + 1, doc->indexOfLayerWithID(ids.at(i)));
}

TEST_F(doc_layers, AMergeOfNothingVisibleChangesNothingAndAMergeCanBeUndone) {
  KLDoc* doc = sixLayers(true);
  doc->GetLayerAtIndex(1)->SetIsVisible(false, -1, false);
  doc->GetLayerAtIndex(2)->SetIsVisible(false, -1, false);
  QList<int> hidden{1, 2};
  EXPECT_EQ(kZRNoResultErr, doc->MergeLayers(hidden));
  EXPECT_EQ((QStringList{"L0", "L1", "L2", "L3", "L4", "L5"}), names(doc));
  EXPECT_EQ(0, doc->undoStack()->index());

  QList<int> three{3, 4, 5};
  ASSERT_EQ(0, doc->MergeLayers(three));
  // One layer at the first index, named after the bottom layer.
  EXPECT_EQ((QStringList{"L0", "L1", "L2", "L5"}), names(doc));
  doc->undoStack()->undo();
  EXPECT_EQ((QStringList{"L0", "L1", "L2", "L3", "L4", "L5"}), names(doc));
}

TEST_F(doc_layers, TheMergeThreadAnswersEitherStagesFailureAndEndsItsProgress) {
  KLDoc* doc = sixLayers(true);
  MavrelProgressMgr* progress = MavrelProgressMgr::sharedInstance();
  QList<KLLayer*> layers{doc->GetLayerAtIndex(3), doc->GetLayerAtIndex(4)};
  {
    // The first stage blends fine; the second finds the layers not where the indexes say.
    KLLayer* merged = nullptr;
    KLDocMergeThread merge(doc, layers, QList<int>{3, 5}, true, merged);
    EXPECT_EQ(kZRBadArgumentErr, merge.apply());
    EXPECT_EQ(nullptr, merged);
  }
  EXPECT_FALSE(progress->progressRunning());  // a later progress can begin
  EXPECT_EQ((QStringList{"L0", "L1", "L2", "L3", "L4", "L5"}), names(doc));
  {
    // Nothing visible to blend: the first stage's empty result fails the second.
    doc->GetLayerAtIndex(3)->SetIsVisible(false, -1, false);
    doc->GetLayerAtIndex(4)->SetIsVisible(false, -1, false);
    KLLayer* merged = nullptr;
    KLDocMergeThread merge(doc, layers, QList<int>{3, 4}, true, merged);
    EXPECT_EQ(kZRNoResultErr, merge.apply());
    doc->GetLayerAtIndex(3)->SetIsVisible(true, -1, false);
    doc->GetLayerAtIndex(4)->SetIsVisible(true, -1, false);
  }
  {
    // While another progress window runs, the merge still happens (in place).
    ASSERT_EQ(0, progress->beginProgress(nullptr));
    KLLayer* merged = nullptr;
    KLDocMergeThread merge(doc, layers, QList<int>{3, 4}, true, merged);
    EXPECT_EQ(0, merge.apply());
    EXPECT_EQ(doc->GetLayerAtIndex(3), merged);
    EXPECT_TRUE(progress->progressRunning());  // not ended by the merge
    progress->endProgress();
  }
  EXPECT_EQ((QStringList{"L0", "L1", "L2", "L4", "L5"}), names(doc));
  EXPECT_FALSE(progress->progressRunning());
}

TEST_F(doc_layers, DeletingByIdMovesTheTargetToTheLayerNowAtThatIndex) {
  KLDoc* doc = sixLayers(false);
  const int32_t fifth = doc->layerIDAtIndex(5);
  EXPECT_EQ(-1, doc->deleteLayer(987654));
  ASSERT_EQ(0, doc->deleteLayer(doc->layerIDAtIndex(2)));
  EXPECT_EQ(doc->layerIDAtIndex(2), doc->targetLayer());
  ASSERT_EQ(0, doc->deleteLayer(fifth));  // the last: the target becomes the new last
  EXPECT_EQ(doc->layerIDAtIndex(3), doc->targetLayer());
}

TEST_F(doc_layers, MovesAndAttributesAreUndoneExactly) {
  struct Case {
    QList<int> indexes;
    int destination;
    QStringList expected;
  };
  const Case cases[] = {
      // The destination is a gap of the list as it stands: the layers end around it.
      {{1, 2}, 4, {"L0", "L3", "L1", "L2", "L4", "L5"}},
      {{4}, 0, {"L4", "L0", "L1", "L2", "L3", "L5"}},
      {{0, 5}, 2, {"L1", "L0", "L5", "L2", "L3", "L4"}},
  };
  for (const Case& c : cases) {
    KLDoc* doc = sixLayers(true);
    QList<int> indexes = c.indexes;
    doc->MoveLayers(indexes, c.destination);
    EXPECT_EQ(c.expected, names(doc));
    doc->undoStack()->undo();
    EXPECT_EQ((QStringList{"L0", "L1", "L2", "L3", "L4", "L5"}), names(doc));
  }

  KLDoc* doc = sixLayers(true);
  doc->SetDirty(0);
  doc->DoMoveLayer(2, 2, true);
  EXPECT_EQ(0, doc->dirty()) << "a move to its own place changes nothing";
  // A preview of a blend mode changes only the preview; committing the mode it has changes
  // nothing either; another mode makes the document dirty and can be undone.
  const ZRBlendMode normal = doc->GetLayerBlendMode(1);
  doc->BlendLayer(1, HBXFourCC("scrn"), true);
  EXPECT_EQ(0, doc->dirty());
  doc->BlendLayer(1, normal, false);
  EXPECT_EQ(0, doc->dirty());
  doc->BlendLayer(1, HBXFourCC("mul "), false);
  EXPECT_EQ(1, doc->dirty());
  EXPECT_EQ(HBXFourCC("mul "), doc->GetLayerBlendMode(1));
  doc->undoStack()->undo();
  EXPECT_EQ(normal, doc->GetLayerBlendMode(1));

  doc->ShowLayer(3, false);
  EXPECT_FALSE(doc->IsLayerVisible(3));
  doc->undoStack()->undo();
  EXPECT_TRUE(doc->IsLayerVisible(3));

  QList<int> two{1, 2};
  doc->OpacifyLayers(two, 40, 1, false);
  EXPECT_EQ(40, doc->GetLayerOpacity(1));
  EXPECT_EQ(40, doc->GetLayerOpacity(2));
  doc->undoStack()->undo();
  EXPECT_EQ(100, doc->GetLayerOpacity(1));
  EXPECT_EQ(100, doc->GetLayerOpacity(2));
}

TEST_F(doc_layers, OneLayerBecomesADocumentOfItsOwn) {
  KLDoc* doc = sixLayers(false);
  __ZRDoc* single = nullptr;
  ASSERT_EQ(0, doc->createDocWithLayerIndex(3, single));
  ASSERT_NE(nullptr, single);
  ASSERT_EQ(1, ZRDocGetLayerCount(single));
  EXPECT_EQ(QStringLiteral("L3"),
            ZRQtStringUtils::createQStringFromCFStringRef(ZRLayerGetName(ZRDocGetLayerAtIndex(single, 0))));
  EXPECT_EQ(kSize, ZRDocGetBounds(single).width);
  EXPECT_EQ(6, doc->layerCount());
  ZRDocRelease(single);
  EXPECT_EQ(kZRBadArgumentErr, doc->createDocWithLayerIndex(6, single));
  EXPECT_EQ(nullptr, single);
}

TEST_F(doc_layers, ANewLayerFromTheCompositeKeepsItsSourcesAndIsOneUndoStep) {
  // Index 0 is the top layer.
  const std::vector<doctest::ColorLayer> layers{
      {"Red", {1, 0, 0, 1}, 255, ZRRect{0, 0, kSize / 2, kSize}}, {"Blue", {0, 0, 1, 1}}, {"Green", {0, 1, 0, 1}}};
  struct Case {
    const char* name;
    QList<int> indexes;
    QStringList hidden;
    int32_t answer;
    QStringList after;
    std::array<float, 3> left, right;  // the new layer's pixels
  };
  const Case cases[] = {
      // Named after the lowest visible source, as a merge is, and told apart from it.
      {"two layers", {1, 0}, {}, 0, {"Blue 1", "Red", "Blue", "Green"}, {1, 0, 0}, {0, 0, 1}},
      {"a hidden layer among them", {0, 1, 2}, {"Blue"}, 0, {"Green 1", "Red", "Blue", "Green"}, {1, 0, 0}, {0, 1, 0}},
      {"one layer is copied", {1}, {}, 0, {"Red", "Blue 1", "Blue", "Green"}, {0, 0, 1}, {0, 0, 1}},
      {"nothing visible", {1, 2}, {"Blue", "Green"}, kZRNoResultErr, {"Red", "Blue", "Green"}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KLDoc* doc = makeDoc(layers, true);
    for (KLLayer* layer : doc->layerArray())
      if (c.hidden.contains(nameOf(layer))) layer->SetIsVisible(false, -1, false);
    QList<int> indexes = c.indexes;
    ASSERT_EQ(c.answer, doc->NewLayerFromComposite(indexes));
    EXPECT_EQ(c.after, names(doc));
    if (c.answer != 0) continue;
    EXPECT_EQ(QStringLiteral("New Layer from Composite"), doc->undoStack()->undoText());
    // The new layer lies at the lowest index asked for (the list comes back sorted).
    __ZRImage* made = ZRLayerGetImage(doc->GetLayerAtIndex(indexes.first())->GetLayerRef());
    const std::vector<float> left = pixelAt(made, 3, 3), right = pixelAt(made, kSize - 3, 3);
    for (int plane = 0; plane < 3; ++plane) {
      EXPECT_NEAR(c.left[plane], left[plane], 0.01f) << plane;
      EXPECT_NEAR(c.right[plane], right[plane], 0.01f) << plane;
    }
    doc->undoStack()->undo();
    EXPECT_EQ((QStringList{"Red", "Blue", "Green"}), names(doc));
    doc->undoStack()->redo();
    EXPECT_EQ(c.after, names(doc));
  }
}

TEST_F(doc_layers, AFillLayerIsAddedAndEditedOnceAndUndoneToItsFormerLook) {
  KLDoc* doc = sixLayers(true);
  ASSERT_EQ(0, doc->createFillLayer(2));
  EXPECT_EQ((QStringList{"L0", "L1", "Color Fill Layer", "L2", "L3", "L4", "L5"}), names(doc));
  KLLayer* fill = doc->GetLayerAtIndex(2);
  EXPECT_EQ(fill->GetLayerID(), doc->targetLayer());
  ASSERT_EQ(0, doc->setFillLayerColor(2, QColor(Qt::red)));
  auto color = [&]() { return pixelAt(ZRLayerGetImage(doc->GetLayerAtIndex(2)->GetLayerRef()), 1, 1); };
  EXPECT_NEAR(1.0f, color()[0], 0.01f);

  // Pushing the step adds nothing a second time; undo and redo take it out and back.
  doc->fillLayer(2);
  EXPECT_EQ(7, doc->layerCount());
  EXPECT_EQ(QStringLiteral("New Color Fill Layer"), doc->undoStack()->undoText());
  doc->undoStack()->undo();
  EXPECT_EQ((QStringList{"L0", "L1", "L2", "L3", "L4", "L5"}), names(doc));
  doc->undoStack()->redo();
  ASSERT_EQ(fill, doc->GetLayerAtIndex(2));
  EXPECT_NEAR(1.0f, color()[0], 0.01f);

  // The pane edits the layer, then pushes the edit with the look it had before.
  __ZRImage* before = nullptr;
  ASSERT_EQ(0, ZRImageCreateCopy(ZRLayerGetImage(fill->GetLayerRef()), &before));
  const ZRBlendMode normal = fill->GetBlendMode();
  const int opaque = fill->GetOpacity(1);
  ASSERT_EQ(0, doc->setFillLayerColor(2, QColor(Qt::blue)));
  const ZRBlendMode multiply = HBXFourCC("mul ");
  fill->SetBlendMode(multiply, false);
  fill->SetOpacity(40, 1, false);
  doc->editFillLayer(2, before, normal, opaque);
  ZRImageRelease(before);
  EXPECT_EQ(QStringLiteral("Edit Color Fill Layer"), doc->undoStack()->undoText());
  struct Look {
    const char* name;
    float red, blue;
    ZRBlendMode mode;
    int opacity;
  };
  auto expectLook = [&](const Look& look) {
    SCOPED_TRACE(look.name);
    EXPECT_NEAR(look.red, color()[0], 0.01f);
    EXPECT_NEAR(look.blue, color()[2], 0.01f);
    EXPECT_EQ(look.mode, doc->GetLayerBlendMode(2));
    EXPECT_EQ(look.opacity, doc->GetLayerOpacity(2));
  };
  const Look edited{"edited", 0, 1, multiply, 40}, former{"former", 1, 0, normal, opaque};
  expectLook(edited);
  doc->undoStack()->undo();
  expectLook(former);
  doc->undoStack()->redo();
  expectLook(edited);
}

TEST_F(doc_layers, CanvasThumbnailsPlaceTheLayerOnItsOwnDocumentsCanvas) {
  KLDoc* doc = makeDoc({{"Red", {1, 0, 0, 1}, 255, ZRRect{0, 0, kSize / 2, kSize}}, {"Blue", {0, 0, 1, 1}}}, false);
  // Another, wider document is the one in front.
  __ZRDoc* wide = doctest::makeLayeredDoc(4 * kSize, kSize, 8, {{"Wide", {0, 1, 0, 1}}});
  auto* front = new KLDoc(apptest::context());
  ASSERT_EQ(0, front->loadNativeDoc(wide, kKLDocLoadFile, -1, kHBXPreviewerNone, false));
  ZRDocRelease(wide);
  mDocs.push_back(front);
  KLLayerDocContext* was = KLLayerDocContext::current();
  KLLayerDocContext::setCurrent(front);
  __ZRImage* thumbnail = doc->canvasThumbnail(doc->layerIDAtIndex(0), ZRSize{12, 12}, nullptr, nullptr);
  EXPECT_EQ(front, KLLayerDocContext::current());
  KLLayerDocContext::setCurrent(was);
  ASSERT_NE(nullptr, thumbnail);
  const ZRRect bounds = ZRImageGetBounds(thumbnail);
  EXPECT_EQ(12, bounds.width);
  EXPECT_EQ(12, bounds.height);
  // Red over the left half of the canvas, the empty canvas on the right.
  const std::vector<float> left = pixelAt(thumbnail, bounds.x + 2, bounds.y + 6);
  const std::vector<float> right = pixelAt(thumbnail, bounds.x + 9, bounds.y + 6);
  EXPECT_NEAR(1.0f, left[0], 0.02f);
  EXPECT_NEAR(0.0f, left[1], 0.02f);
  EXPECT_NEAR(right[0], right[1], 0.02f);
  ZRImageRelease(thumbnail);
  EXPECT_EQ(nullptr, doc->canvasThumbnail(987654, ZRSize{12, 12}, nullptr, nullptr));

  // A picture fitted into a size keeps its proportions.
  __ZRImage* fitted = nullptr;
  ASSERT_EQ(0, doc->CreateThumbnailImage(ZRSize{6, 6}, ZRLayerGetImage(doc->GetLayerAtIndex(0)->GetLayerRef()), &fitted));
  ASSERT_NE(nullptr, fitted);
  EXPECT_EQ(3, ZRImageGetBounds(fitted).width);
  EXPECT_EQ(6, ZRImageGetBounds(fitted).height);
  ZRImageRelease(fitted);
  EXPECT_EQ(kZRBadArgumentErr, doc->CreateThumbnailImage(ZRSize{6, 6}, nullptr, &fitted));
}

}  // namespace
