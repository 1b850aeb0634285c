// The engine image source on a host document: preview blocks that meet without seams, the
// parts outside the document, the settings it keeps in range, one scale at a time, the
// sample sizes it scales, the scratch store's grid, the merged channels of a composite, and
// the layer cache and composite of one apply.
#include "PipelineTestSupport.h"

#include <ResizePipeline/KRCompositeMgr.h>
#include <ResizePipeline/VTCustomDataSource.h>

#include <ZRCore/ZRErrors.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {

using pipetest::Pixel;

using pipetest::Bound;

constexpr int32_t kBlock = 512;
constexpr size_t kBlockBytes = static_cast<size_t>(kBlock) * kBlock * 3;

TEST(ImageSource, TwoAdjacentBlocksEqualTheHalvesOfOneWideExtraction) {
  Bound b(ZRRect{0, 0, 600, 300});
  pipetest::AddLayer(b.doc, "Pattern", pipetest::Pattern);
  ASSERT_EQ(0, b.bind());
  b.source->setVTMagH(2.0f);
  b.source->setVTMagV(2.0f);
  std::vector<uint8_t> left(kBlockBytes), right(kBlockBytes);
  ASSERT_EQ(0, b.source->GetImageBlock(0, 0, kBlock, 0, left.data()));
  ASSERT_EQ(0, b.source->GetImageBlock(0, 1, kBlock, 0, right.data()));

  VTImageTile wide;
  ASSERT_EQ(0, wide.init(VTScene{2.0f, 2.0f, 0, 0, 512, 256}, 3, 1, true));
  ASSERT_EQ(0, b.source->extract(wide));
  const size_t rowBytes = static_cast<size_t>(kBlock) * 3;
  int differing = 0;
  for (int32_t y = 0; y < kBlock; ++y) {
    const uint8_t* row = static_cast<const uint8_t*>(wide.bits()) + static_cast<size_t>(y) * wide.rowBytes();
    differing += std::memcmp(row, left.data() + y * rowBytes, rowBytes) != 0;
    differing += std::memcmp(row + rowBytes, right.data() + y * rowBytes, rowBytes) != 0;
  }
  EXPECT_EQ(0, differing) << "rows of a block that differ from the wide extraction";
  // The scale went through: the block is the pattern, not zeros.
  EXPECT_NE(std::vector<uint8_t>(kBlockBytes, 0), left);
}

TEST(ImageSource, PartsOutsideTheDocumentAreZero) {
  Bound b(ZRRect{0, 0, 700, 300});
  pipetest::AddSolidLayer(b.doc, "Grey", Pixel{200, 100, 50, 255});
  ASSERT_EQ(0, b.bind());
  std::vector<uint8_t> block(kBlockBytes, 0xAB);
  ASSERT_EQ(0, b.source->GetImageBlock(5, 5, kBlock, 0, block.data()));
  EXPECT_EQ(std::vector<uint8_t>(kBlockBytes, 0), block) << "a block wholly outside";

  // The right edge: columns 512 .. 699 are the document, the rest of the block is empty.
  std::fill(block.begin(), block.end(), 0xAB);
  ASSERT_EQ(0, b.source->GetImageBlock(0, 1, kBlock, 0, block.data()));
  const auto at = [&](int32_t x, int32_t y) { return block.data() + (static_cast<size_t>(y) * kBlock + x) * 3; };
  // The engine works in its own colour space: a solid colour comes back within a step or two.
  EXPECT_NEAR(200, at(0, 0)[0], 2);
  EXPECT_NEAR(50, at(187, 299)[2], 2);
  EXPECT_EQ(0, at(188, 0)[0]);
  EXPECT_EQ(0, at(511, 511)[1]);
  EXPECT_EQ(0, at(0, 300)[0]) << "below the document";
}

TEST(ImageSource, OverlayOpacityIsKeptBetweenZeroAndOne) {
  struct Case {
    float given;
    float stored;
  };
  for (const Case& c : {Case{1.5f, 1.0f}, Case{-0.2f, 0.0f}, Case{0.25f, 0.25f}}) {
    VTCustomDataSource* source = new VTCustomDataSource();
    source->SetGalleryWrapOverlayColorA(c.given);
    EXPECT_EQ(c.stored, source->overlay(3)) << c.given;
    source->Release();
  }
}

TEST(ImageSource, OneScaleAtATimeAndTheFirstStaysUsable) {
  Bound b(ZRRect{0, 0, 64, 64});
  pipetest::AddLayer(b.doc, "Pattern", pipetest::Pattern);
  ASSERT_EQ(0, b.bind());
  const VTScene in{1.0f, 1.0f, 0, 0, 64, 64};
  const VTScene out{2.0f, 2.0f, 0, 0, 64, 64};
  VTRect nextIn, nextOut;
  ASSERT_EQ(0, b.source->beginVTScale(in, out, &nextIn, &nextOut, true, false));
  VTRect otherIn, otherOut;
  EXPECT_EQ(kZRBadArgumentErr, b.source->beginVTScale(in, out, &otherIn, &otherOut, true, false));

  VTImageTile output, input;
  ASSERT_EQ(0, output.init(out, 3, 1, true));
  bool done = false;
  int steps = 0;
  while (!done && steps++ < 1000) {
    ASSERT_EQ(0, input.init(VTScene{1.0f, 1.0f, static_cast<float>(nextIn.left), static_cast<float>(nextIn.top),
                                    static_cast<float>(nextIn.right - nextIn.left), static_cast<float>(nextIn.bottom - nextIn.top)},
                            3, 1, true));
    ASSERT_EQ(0, b.source->imageAccess().readMergedCompositeChannel(input));
    int percent = 0;
    ASSERT_EQ(0, b.source->runVTScale(input, output, &nextIn, &nextOut, &percent, &done));
  }
  EXPECT_TRUE(done);
  EXPECT_EQ(0, b.source->endVTScale());
  EXPECT_EQ(kZRBadArgumentErr, b.source->endVTScale()) << "nothing left to end";
  // The doubled pixel (10, 10) comes from source pixel (5, 5).
  const uint8_t* pixel = static_cast<const uint8_t*>(output.bits()) + 10 * output.rowBytes() + 10 * 3;
  EXPECT_NEAR(pipetest::Pattern(5, 5)[0], pixel[0], 8);
}

TEST(ImageSource, FloatDocumentsAreNotScaled) {
  Bound b(ZRRect{0, 0, 32, 32}, 32);
  QString name = QStringLiteral("Float");
  int32_t id = -1;
  ASSERT_EQ(0, b.doc.makeNewLayer(name, 0, 0, nullptr, nullptr, id));
  ASSERT_EQ(0, b.bind());
  const VTScene scene{1.0f, 1.0f, 0, 0, 32, 32};
  VTRect nextIn, nextOut;
  EXPECT_EQ(kZRBadArgumentErr, b.source->beginVTScale(scene, scene, &nextIn, &nextOut, true, false));
  EXPECT_EQ(kZRBadArgumentErr, b.source->beginLayerScale(STScaleControlStruct{}, 0, scene, scene, &nextIn, &nextOut, true, true));
  EXPECT_FALSE(b.source->scaleOpen());
}

TEST(ImageSource, TheScratchStoreCountsPartTilesWhole) {
  Bound b(ZRRect{0, 0, 1025, 512});
  pipetest::AddSolidLayer(b.doc, "Grey", Pixel{1, 2, 3, 255});
  ASSERT_EQ(0, b.bind());
  EXPECT_EQ(3, b.source->imageStore().tilesAcross());
  EXPECT_EQ(1, b.source->imageStore().tilesDown());
}

TEST(ImageSource, AGreyCompositeWithTransparencyListsOneMergedChannel) {
  // The composite keeps its transparency plane out of the merged channels, in the count and
  // in the specs alike.
  Bound b(ZRRect{0, 0, 16, 16}, 8, 2);
  pipetest::AddSolidLayer(b.doc, "Grey", Pixel{90, 255, 0, 0});
  ASSERT_EQ(0, b.bind());
  const VTImageAccess& access = b.source->imageAccess();
  EXPECT_EQ(1, access.mergedChannelCount());
  EXPECT_EQ(1, access.mergedCount());
  EXPECT_NE(nullptr, access.mergedSpec(0));
  EXPECT_EQ(nullptr, access.mergedSpec(1));
}

TEST(ImageSource, TheTargetsTransparencyIsItsLastPlane) {
  // Grey with transparency: plane 1, where a fixed plane 3 does not exist.
  Bound b(ZRRect{0, 0, 16, 16}, 8, 2);
  const int32_t id = pipetest::AddSolidLayer(b.doc, "Grey", Pixel{90, 10, 0, 0});
  ASSERT_EQ(0, b.bind());
  VTImageTile tile;
  ASSERT_EQ(0, tile.init(VTScene{1.0f, 1.0f, 0, 0, 16, 16}, 1, 1, true));
  tile.fill(255);
  ASSERT_EQ(0, b.source->imageAccess().writeTargetTransparency(tile));
  EXPECT_EQ((Pixel{90, 255, 0, 0}), pipetest::PixelAt(b.doc.layerImage(id), 3, 3));
  EXPECT_EQ(kZRBadArgumentErr, b.source->imageAccess().writeTargetChannel(2, tile)) << "one past the last plane";
}

TEST(ImageSource, OneApplyCachesTheLayersOwnImageAndLaysTheCompositeOutOnly) {
  // One apply reads the layer once, from the cache: a copy there and the composite's colours
  // over white would be full-size images that nothing reads. The preview needs both.
  for (const bool applyOnly : {true, false}) {
    SCOPED_TRACE(applyOnly ? "one apply" : "preview");
    Bound b(ZRRect{0, 0, 40, 30});
    const int32_t id = pipetest::AddLayer(b.doc, "Pattern", pipetest::Pattern);
    __ZRImage* own = b.doc.layerImage(id);
    const std::vector<uint8_t> photo = pipetest::ReadAll(own);
    b.doc.setTargetLayer(id);
    b.composites = new KRCompositeMgr(&b.doc);
    b.composites->setApplyOnly(applyOnly);
    ASSERT_EQ(0, b.composites->load());
    b.source = new VTCustomDataSource();
    ASSERT_EQ(0, b.source->InitWithHBXDoc(40, 30, &b.doc, b.composites));
    __ZRImage* cached = nullptr;
    ASSERT_EQ(0, b.composites->CachedLayerImage(id, &cached));
    EXPECT_EQ(applyOnly, cached == own);
    EXPECT_EQ(photo, pipetest::ReadAll(cached));

    // The composite's layout is the engine's either way: three colour planes at the canvas.
    VTImageAccess& access = b.source->imageAccess();
    EXPECT_EQ(3, access.mergedChannelCount());
    EXPECT_EQ(3, access.mergedCompositeNumPlanes());
    EXPECT_EQ(0, access.mergedCompositeTransparency());
    EXPECT_EQ(3, access.getCompositeColBytes());
    EXPECT_EQ(!applyOnly, b.composites->CompositeHasPixels());
    EXPECT_EQ(applyOnly, b.composites->CompositeImage() == nullptr);
    VTImageTile tile;
    ASSERT_EQ(0, tile.init(VTScene{1.0f, 1.0f, 0, 0, 40, 30}, 3, 1, true));
    if (applyOnly) {
      EXPECT_EQ(kZRNoResultErr, access.readMergedCompositeChannel(tile)) << "no pixels to read yet";
      EXPECT_EQ(kZRNoResultErr, access.readMergedChannel(0, tile));
      // Built from the layers, as the gallery wrap asks before it reads the composite.
      ASSERT_EQ(0, b.composites->RebuildCompositeMipsForApply());
      ASSERT_EQ(0, b.source->InitWithHBXDoc(40, 30, &b.doc, b.composites));
      EXPECT_TRUE(b.composites->CompositeHasPixels());
    }
    ASSERT_EQ(0, b.source->imageAccess().readMergedCompositeChannel(tile));
    const uint8_t* pixel = static_cast<const uint8_t*>(tile.bits()) + 7 * tile.rowBytes() + 11 * 3;
    EXPECT_EQ(pipetest::Pattern(11, 7)[0], pixel[0]);
    EXPECT_EQ(pipetest::Pattern(11, 7)[2], pixel[2]);
  }
}

TEST(ImageSource, ALayerSharingItsImageWithTheCacheIsDetachedBeforeItChanges) {
  Bound b(ZRRect{0, 0, 40, 30});
  const int32_t id = pipetest::AddLayer(b.doc, "Pattern", pipetest::Pattern);
  __ZRImage* own = ZRImageRetain(b.doc.layerImage(id));
  const std::vector<uint8_t> photo = pipetest::ReadAll(own);
  b.composites = new KRCompositeMgr(&b.doc);
  b.composites->setApplyOnly(true);
  ASSERT_EQ(0, b.composites->load());

  // Before a resize that keeps no pixels: the layer takes an empty image of its own kind.
  ASSERT_EQ(0, b.composites->DetachSharedLayers());
  __ZRImage* fresh = b.doc.layerImage(id);
  EXPECT_NE(own, fresh);
  EXPECT_TRUE(ZRRectEqual(ZRImageGetBounds(own), ZRImageGetBounds(fresh)));
  EXPECT_EQ(ZRImageGetNumPlanes(own), ZRImageGetNumPlanes(fresh));
  EXPECT_EQ(ZRImageGetDepth(own), ZRImageGetDepth(fresh));
  EXPECT_EQ(ZRImageGetTransparency(own), ZRImageGetTransparency(fresh));
  EXPECT_EQ(std::vector<uint8_t>(photo.size(), 0), pipetest::ReadAll(fresh));
  __ZRImage* cached = nullptr;
  ASSERT_EQ(0, b.composites->CachedLayerImage(id, &cached));
  EXPECT_EQ(own, cached);
  ZRRect smaller{0, 0, 20, 15};
  ASSERT_EQ(0, b.doc.resizeCanvas(smaller, kZRResizeBoundsOnly, 0));
  ASSERT_EQ(0, b.composites->CachedLayerImage(id, &cached));
  EXPECT_EQ(photo, pipetest::ReadAll(cached)) << "the cache keeps the photo through the resize";
  EXPECT_EQ(0, b.composites->DetachSharedLayers()) << "nothing left to detach";

  // A layer written at its own size: the cache takes a copy first.
  Bound same(ZRRect{0, 0, 40, 30});
  const int32_t other = pipetest::AddLayer(same.doc, "Pattern", pipetest::Pattern);
  same.composites = new KRCompositeMgr(&same.doc);
  same.composites->setApplyOnly(true);
  ASSERT_EQ(0, same.composites->load());
  ASSERT_EQ(0, same.composites->DetachCachedLayer(other, &cached));
  EXPECT_NE(same.doc.layerImage(other), cached);
  EXPECT_EQ(photo, pipetest::ReadAll(cached));
  ZRImageFill(same.doc.layerImage(other), 0);
  EXPECT_EQ(photo, pipetest::ReadAll(cached));

  // A host that resized the shared image in place has lost the photo: refused, not read.
  Bound inPlace(ZRRect{0, 0, 40, 30});
  const int32_t third = pipetest::AddLayer(inPlace.doc, "Pattern", pipetest::Pattern);
  inPlace.composites = new KRCompositeMgr(&inPlace.doc);
  inPlace.composites->setApplyOnly(true);
  ASSERT_EQ(0, inPlace.composites->load());
  ASSERT_EQ(0, inPlace.doc.resizeCanvas(smaller, kZRResizeBoundsOnly, 0));
  EXPECT_EQ(kZRInvalidDataErr, inPlace.composites->CachedLayerImage(third, &cached));
  ZRImageRelease(own);
}

}  // namespace
