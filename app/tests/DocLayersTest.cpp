// Layer operations of a document: the layer order (top first) in the composite, a merge
// and the image of listed layers; duplicates in source order wherever they go; deleting
// several layers as one undo step; a merge of nothing visible that changes nothing.
#include "DocTestSupport.h"

#include "LayerUndoObject.h"

#include <ZRImaging/ZRPreviewModel.h>
#include <ZRQtCore/ZRQtStringUtils.h>

#include <ZRCore/ZRErrors.h>

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Runs KLDoc's layer operations on small documents built in memory and compares layer names, ids,
// pixels and undo results. makeDoc builds and loads a document, sixLayers gives the plain L0 to L5
// stack, and names reads the order back after an operation. Tests that undo must ask for it when
// the document is made. Take care with the spelling of the calls: mergeLayers and duplicateLayers
// take layer ids, while MergeLayers and DuplicateLayers take indexes. Ids stay with a layer when
// others move, but indexes shift, so several tests read the ids first.
constexpr int32_t kSize = 24;

// Takes x and y in the image's own coordinates and subtracts the origin of its bounds, so it also
// works for an image that doesn't start at 0,0. The point must lie inside the bounds. The result
// has one float per plane.
std::vector<float> pixelAt(__ZRImage* image, int32_t x, int32_t y) {
  const std::vector<float> all = layertest::readAll(image);
  const ZRRect bounds = ZRImageGetBounds(image);
  const int32_t planes = ZRImageGetNumPlanes(image);
  // Rows follow one another with the planes interleaved. With a width of 24, 4 planes and an
  // origin of 0,0, the point 3,3 starts at (3 * 24 + 3) * 4 = 300 and covers floats 300 to 303.
  const size_t at = (static_cast<size_t>(y - bounds.y) * bounds.width + (x - bounds.x)) * planes;
  return std::vector<float>(all.begin() + static_cast<long>(at), all.begin() + static_cast<long>(at + planes));
}

QString nameOf(KLLayer* layer) { return ZRQtStringUtils::createQStringFromCFStringRef(layer->LayerName()); }

class doc_layers : public ::testing::Test {
 protected:
  void SetUp() override { apptest::App(); }
  void TearDown() override {
    // The documents go before the preview model that some of them are bound to.
    for (KLDoc* doc : mDocs) doc->Release();
    if (mModel != nullptr) ZRPreviewModelRelease(mModel);
  }
  // A document of the layers (top first); with `undo`, bound to a preview model so that it
  // has an undo stack.
  KLDoc* makeDoc(const std::vector<doctest::ColorLayer>& layers, bool undo) {
    __ZRDoc* native = doctest::makeLayeredDoc(kSize, kSize, 8, layers);
    auto* doc = new KLDoc();
    if (undo) {
      // Made on first need and then shared by the undo documents of one test; the move test, for
      // example, binds four documents to it.
      if (mModel == nullptr) mModel = ZRPreviewModelCreate();
      doc->bindPreviewModel(mModel);
    }
    // This has to be an EXPECT, since gtest's ASSERT macros return without a value and can't be
    // used in a function that returns one.
    EXPECT_EQ(0, doc->loadNativeDoc(native, kKLDocLoadFile, -1, undo ? kHBXPreviewerOld : kHBXPreviewerNone, false));
    ZRDocRelease(native);
    // The fixture holds the reference from new and releases it in TearDown, so tests use the
    // returned pointer without releasing it.
    mDocs.push_back(doc);
    return doc;
  }
  // The layers all have the same colour, so only names and ids tell them apart. At the start the
  // digit in a name equals the layer's index.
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
  // Both ids are read before the merge, which leaves a single layer in the document.
  const int32_t redID = doc->layerIDAtIndex(0), blueID = doc->layerIDAtIndex(1);

  __ZRImage* composite = doc->CreateCompositeImage(nullptr);
  ASSERT_NE(nullptr, composite);
  __ZRImage* transparent = nullptr;  // flags 1: the layers alone
  QList<int> ids{redID, blueID};
  ASSERT_EQ(0, doc->createImageForLayers(ids, 0, 1, transparent));
  __ZRImage* checkered = nullptr;  // flags 0: over the checkerboard
  ASSERT_EQ(0, doc->createImageForLayers(ids, 0, 0, checkered));
  int32_t merged = -1;
  // The merge comes last because it changes the document, while the composite and the two images
  // need both layers in place.
  ASSERT_EQ(0, doc->mergeLayers(ids, true, merged));
  ASSERT_EQ(1, doc->layerCount());
  // This image is borrowed from the layer, so it is missing from the releases at the end.
  __ZRImage* mergedImage = ZRLayerGetImage(doc->GetLayerAtIndex(0)->GetLayerRef());

  struct Case {
    const char* name;
    __ZRImage* image;
  };
  for (const Case& c : {Case{"composite", composite}, Case{"image flags 1", transparent},
                        Case{"image flags 0", checkered}, Case{"merge", mergedImage}}) {
    SCOPED_TRACE(c.name);
    // Red covers columns 0 to 11, so column 3 samples red and column 21 samples blue. With the
    // order reversed, blue would cover everything and the left sample would fail.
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
  // Column 21 lies outside the layer's columns 0 to 11, so its alpha stays 0 when nothing is drawn
  // underneath.
  EXPECT_NEAR(0.0f, pixelAt(transparent, kSize - 3, 2)[3], 0.01f);
  // Squares of 5: white at the corner, light grey next to it, both opaque.
  EXPECT_NEAR(1.0f, pixelAt(checkered, kSize - 4, 2)[0], 0.01f);  // column 20: square 4, row square 0
  // Squares whose column and row numbers add up to an even number are white and the others grey: 4
  // + 0 is even, 3 + 0 is odd.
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
  // The position counts in the list before the insertion and becomes the index of the first copy.
  // Position 3 puts both copies in front of L3, so they stay together even though they separate
  // their sources.
  const Case cases[] = {
      {"above the sources", 2, {"L0", "L1", "L2 1", "L3 1", "L2", "L3", "L4", "L5"}},
      {"below the sources", 4, {"L0", "L1", "L2", "L3", "L2 1", "L3 1", "L4", "L5"}},
      {"between the sources", 3, {"L0", "L1", "L2", "L2 1", "L3 1", "L3", "L4", "L5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KLDoc* doc = sixLayers(false);
    QList<int> sources{2, 3};
    // The sources are handed over as an array of undo objects, which the test owns and releases
    // after the call.
    CFMutableArrayRef undo = LayerUndoObjectUtils::CreateUndoObjectArrayForIndexes(sources, doc);
    ASSERT_NE(nullptr, undo);
    QList<KLLayer*> copies;
    ASSERT_EQ(0, doc->DoDuplicateLayers(undo, c.position, false, &copies));
    CFRelease(undo);
    EXPECT_EQ(c.expected, names(doc));
    ASSERT_EQ(2, copies.size());
    // The list of copies follows source order too: for position 3, the copy of L2 is at 3 and the
    // copy of L3 at 4.
    EXPECT_EQ(c.position, doc->indexOfLayer(copies.at(0)));
    EXPECT_EQ(c.position + 1, doc->indexOfLayer(copies.at(1)));
  }
}

TEST_F(doc_layers, DuplicatingWithUndoAndThroughTheDocumentInterface) {
  KLDoc* doc = sixLayers(true);
  ASSERT_NE(nullptr, doc->undoStack());
  QList<int> indexes{3, 2, 3};  // unordered, with a repeat
  // The indexes are put in order and the repeat is dropped, so {3, 2, 3} makes two copies. They go
  // in above the topmost source, at index 2.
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
  // The returned ids belong to the copies, which take indexes 4 and 5 and push their sources down
  // to 6 and 7.
  EXPECT_EQ(4, other->indexOfLayerWithID(made.at(0)));
  EXPECT_EQ(5, other->indexOfLayerWithID(made.at(1)));
  // Index 4 now holds the first copy, so the copy has become the target and not its source.
  EXPECT_EQ(other->layerIDAtIndex(4), other->targetLayer());
}

TEST_F(doc_layers, DeletingSeveralLayersIsOneUndoStep) {
  KLDoc* doc = sixLayers(true);
  const QList<int> ids{doc->layerIDAtIndex(1), doc->layerIDAtIndex(2), doc->layerIDAtIndex(3)};
  // The indexes all refer to the list before the deletion. Removing them one at a time in this
  // order would go wrong: once 3 and 1 are gone, index 2 is L4 and no longer L2.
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
  // Visibility is set on the layer itself, which leaves no undo step; the check for undo index 0
  // below relies on that.
  doc->GetLayerAtIndex(1)->SetIsVisible(false, -1, false);
  doc->GetLayerAtIndex(2)->SetIsVisible(false, -1, false);
  QList<int> hidden{1, 2};
  EXPECT_EQ(kZRNoResultErr, doc->MergeLayers(hidden));
  EXPECT_EQ((QStringList{"L0", "L1", "L2", "L3", "L4", "L5"}), names(doc));
  EXPECT_EQ(0, doc->undoStack()->index());

  QList<int> three{3, 4, 5};
  // Indexes 3, 4 and 5 collapse into one layer at index 3 that carries the name L5, leaving four
  // layers.
  ASSERT_EQ(0, doc->MergeLayers(three));
  // One layer at the first index, named after the bottom layer.
  EXPECT_EQ((QStringList{"L0", "L1", "L2", "L5"}), names(doc));
  doc->undoStack()->undo();
  EXPECT_EQ((QStringList{"L0", "L1", "L2", "L3", "L4", "L5"}), names(doc));
}

TEST_F(doc_layers, DeletingByIdMovesTheTargetToTheLayerNowAtThatIndex) {
  KLDoc* doc = sixLayers(false);
  // Read ahead of the deletions, because this layer moves from index 5 to 4 once the layer at 2 is
  // gone.
  const int32_t fifth = doc->layerIDAtIndex(5);
  EXPECT_EQ(-1, doc->deleteLayer(987654));
  ASSERT_EQ(0, doc->deleteLayer(doc->layerIDAtIndex(2)));
  EXPECT_EQ(doc->layerIDAtIndex(2), doc->targetLayer());
  ASSERT_EQ(0, doc->deleteLayer(fifth));  // the last: the target becomes the new last
  // Four layers remain, L0, L1, L3 and L4, so the last index is 3.
  EXPECT_EQ(doc->layerIDAtIndex(3), doc->targetLayer());
}

TEST_F(doc_layers, MovesAndAttributesAreUndoneExactly) {
  struct Case {
    QList<int> indexes;
    // The destination is where the first moved layer ends up, counted after the moved ones are
    // taken out. For {0, 5} to 2, L1 L2 L3 L4 remain, and L0 L5 go in at index 2, in front of L3.
    int destination;
    QStringList expected;
  };
  const Case cases[] = {
      {{1, 2}, 4, {"L0", "L3", "L4", "L5", "L1", "L2"}},
      {{4}, 0, {"L4", "L0", "L1", "L2", "L3", "L5"}},
      {{0, 5}, 2, {"L1", "L2", "L0", "L5", "L3", "L4"}},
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
  // Starts from a clean flag, so the later change to 1 can only come from the committed blend
  // mode.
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
  // Both layers change in one undo step, so the single undo below brings both back to 100.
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
  // Index 6 is one past the last layer. The released document's pointer is passed in again to
  // check that a failing call sets it to null.
  EXPECT_EQ(kZRBadArgumentErr, doc->createDocWithLayerIndex(6, single));
  EXPECT_EQ(nullptr, single);
}

}  // namespace
