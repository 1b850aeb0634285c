// Preview drawing: the tiles of a rectangle computed at the level the view asks for and
// marked up to date there only, a setting changed during a draw that keeps its tile dirty,
// a stopped draw, and a host tile layout whose complete columns are redrawn.
#include "PipelineTestSupport.h"

#include <ResizePipeline/KRDrawClient.h>
#include <ResizePipeline/VTAction.h>

#include <HBX/HBXDrawMgr.h>

#include <ZRCore/BaseTileColumnSet.h>

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace {

using pipetest::Pixel;

constexpr Pixel kRed{255, 0, 0, 255};

// A document that runs a hook the first time the preview's pixels are asked for during a
// draw, as a settings change on the main thread would arrive.
class HookedDoc : public FakeDoc {
 public:
  using FakeDoc::FakeDoc;
  int32_t layerPixels2(int32_t layerID, int32_t mipLevel, HBXPixelOption option, ZRDatasourceFlag flag,
                       __ZRImage*& image) override {
    if (mipLevel > 0 && hook) {
      auto run = std::move(hook);
      hook = nullptr;
      run();
    }
    return FakeDoc::layerPixels2(layerID, mipLevel, option, flag, image);
  }
  std::function<void()> hook;
};

class RecordingDrawMgr : public HBXDrawMgr {
 public:
  HBXDrawClient* setDrawClient(HBXDrawClient*) override { return nullptr; }
  void postUpdate(HBXDoc*, ZRRect& rect, bool) override { updates.push_back(rect); }
  void postCanvasUpdate(HBXDoc*, ZRRect&, bool) override {}
  void setTileDrawDelay(int32_t) override {}
  void setUseDeferredDraw(bool) override {}
  bool useDeferredDraw() override { return true; }
  void cancelDeferredDraw() override { ++cancels; }
  void setShowProgress(bool) override {}
  bool willShowProgress() override { return false; }
  std::vector<ZRRect> updates;
  int cancels = 0;
};

class PreviewDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    pipetest::App();
    pipetest::AddSolidLayer(doc, "Red", kRed);
    doc.setTargetLayer(doc.layerIDAtIndex(0));
    host.drawMgr = &draws;
    action = new VTAction();
    ASSERT_EQ(0, action->Start(&host, &doc, true, nullptr));
    // Half size: at level 1 the whole result fits the first tile, the others are empty.
    action->GetFilter()->Source()->setVTMagH(0.5f);
    action->GetFilter()->Source()->setVTMagV(0.5f);
    client = new KRDrawClient(&doc, action);
  }
  void TearDown() override {
    client->Release();
    action->Cancel();
    action->Release();
  }
  KRTileTracker& tracker() { return action->GetCompositeMgr()->TileTracker(); }
  __ZRImage* previewAt(int32_t level) { return action->GetCompositeMgr()->PreviewImageAtMip(level, 1); }

  HookedDoc doc{ZRRect{0, 0, 2048, 2048}};
  FakeHost host;
  RecordingDrawMgr draws;
  VTAction* action = nullptr;
  KRDrawClient* client = nullptr;
};

TEST_F(PreviewDraw, TheTilesOfARectangleAreComputedAtTheirLevelOnly) {
  KRApplyScalingWithProgress scaling(client, ZRRect{0, 0, 1024, 1024}, 1);
  scaling.apply();
  EXPECT_EQ(0, scaling.result());
  for (int row = 0; row < 2; ++row)
    for (int column = 0; column < 2; ++column) {
      EXPECT_FALSE(tracker().IsTileDirty(row, column, 1)) << row << ", " << column;
      EXPECT_TRUE(tracker().IsTileDirty(row, column, 0)) << row << ", " << column;
      EXPECT_TRUE(client->isTileComplete(-1, 1, row, column));
    }
  __ZRImage* preview = previewAt(1);
  ASSERT_NE(nullptr, preview);
  EXPECT_NEAR(255, pipetest::PixelAt(preview, 100, 100)[0], 2) << "the half-size result";
  EXPECT_EQ((Pixel{0, 0, 0, 0}), pipetest::PixelAt(preview, 600, 10)) << "beyond the half-size result";
  EXPECT_EQ(0, QGuiApplication::overrideCursor() != nullptr) << "the wait cursor is given back";
}

TEST_F(PreviewDraw, ASettingChangedDuringTheDrawKeepsItsTileDirty) {
  // The first tile drawn is the last of the rectangle's: (1, 1).
  doc.hook = [this] { tracker().Clear(); };
  KRApplyScalingWithProgress scaling(client, ZRRect{0, 0, 1024, 1024}, 1);
  scaling.apply();
  EXPECT_TRUE(tracker().IsTileDirty(1, 1, 1)) << "computed from the old settings";
  EXPECT_FALSE(tracker().IsTileDirty(0, 0, 1));
  EXPECT_FALSE(tracker().IsTileDirty(1, 0, 1));
}

TEST_F(PreviewDraw, SettingsChangeWhileADrawRuns) {
  // The panes change settings on the main thread while a drawing thread computes tiles:
  // every block works from its own snapshot and the draw ends without a failure.
  VTCustomDataSource* source = action->GetFilter()->Source();
  source->enableGalleryWrap(true);
  source->setGalleryWrapSize(20);
  KRDrawDeferred* draw = client->createDrawDeferred(ZRRect{0, 0, 1024, 1024}, 1);
  int32_t result = -1;
  std::thread drawing([&] { result = draw->draw(&doc, nullptr); });
  for (int i = 0; i < 50; ++i) {
    source->SetGalleryWrapOverlayColorR(static_cast<float>(i % 2));
    source->setVTMagH(i % 2 == 0 ? 0.5f : 0.25f);
    if (i % 10 == 0) tracker().Clear();
  }
  drawing.join();
  EXPECT_EQ(0, result);
  draw->Release();
}

TEST_F(PreviewDraw, AStoppedDrawComputesNothing) {
  KRDrawDeferred* draw = client->createDrawDeferred(ZRRect{0, 0, 1024, 1024}, 1);
  draw->setStop(true);
  EXPECT_FALSE(draw->shouldDraw());
  EXPECT_EQ(0, draw->draw(&doc, nullptr));
  EXPECT_TRUE(tracker().IsTileDirty(0, 0, 1));
  draw->Release();
}

TEST_F(PreviewDraw, AHostLayoutHasItsRenderedColumnsMarkedAndRedrawn) {
  auto* layout = new BaseTileColumnSet();
  layout->level = 1;
  for (int32_t column = 0; column < 2; ++column) {
    BaseTileItem* item = layout->addTile(0, column, action->GetCompositeMgr()->PreviewLayerID(), -1, 1, 0, column);
    item->state[0] = 2;  // waiting
    item->state[1] = 1;  // for the module's rendering
  }
  HBXDrawDeferred* draw = client->createDrawDeferred(layout, 1);
  EXPECT_EQ(0, draw->draw(&doc, layout));
  draw->Release();
  for (int32_t column = 0; column < 2; ++column) {
    EXPECT_EQ(1, layout->setAt(column)->itemAt(0)->state[0]) << column;
    EXPECT_FALSE(tracker().IsTileDirty(0, column, 1)) << column;
  }
  ASSERT_EQ(1u, draws.updates.size());
  EXPECT_TRUE(ZRRectEqual(ZRRect{0, 0, 1024, 512}, draws.updates.front()));
  layout->Release();
}

TEST_F(PreviewDraw, CropsAndTurnsStopTheDrawsFirst) {
  const int before = draws.cancels;
  ZRPreviewScene crop{ZRRectF{0, 0, 1024, 1024}, 1.0f, 1.0f};
  EXPECT_EQ(0, action->ApplyCrop(nullptr, crop, ZROrientation{0, 0, 1, 1, 0, 0, 0}, 0));
  action->UpdateFromRotatedDoc(nullptr, true);
  EXPECT_EQ(0, action->resetPreview(true));
  EXPECT_EQ(before + 3, draws.cancels);
}

}  // namespace
