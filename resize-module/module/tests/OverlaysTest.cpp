// The fold lines and the tile grid the scale dialog draws over the preview, recorded on the
// preview's drawer: where they lie, when they are not drawn, and the grid following the crop.
#include "ModuleTestSupport.h"

#include "DialogMessage.h"
#include "ScaleDialog.h"
#include "ScaleDialogController.h"

#include <ResizePipeline/VTAction.h>
#include <ResizePipeline/VTCustomDataSource.h>

#include <ResizeSettings/ScaleDialogModel.h>

#include <TestKit/RecordingOverlayDrawer.h>

#include <ZRAppKit/ZRAlertAnswerer.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

class ResizeOverlays : public ::testing::Test {
 protected:
  void SetUp() override {
    // Any box (the notice that wings are not previewed while tiling) is closed.
    ZRAlertAnswerer::setAnswerer([](const ZRAlertRequest&) { return -1; });
    ASSERT_EQ(0, visit.enter());
    controller = visit.plugin->controller();
    model = visit.plugin->Model();
    source = visit.plugin->action()->GetFilter()->Source();
  }
  void TearDown() override { ZRAlertAnswerer::setAnswerer(ZRAlertAnswerer::Answerer()); }
  // What an overlay draws at magnification 1, lines 2 pixels wide.
  template <class Overlay>
  RecordingOverlayDrawer draw(Overlay& overlay) {
    RecordingOverlayDrawer drawer;
    overlay.Draw(drawer, [](ZRPointF p) { return p; }, 2.0f);
    return drawer;
  }

  krtest::Visit visit{ZRRect{0, 0, 400, 300}};
  ScaleDialogController* controller = nullptr;
  ScaleDialogModel* model = nullptr;
  VTCustomDataSource* source = nullptr;
};
using resize_panes_overlays = ResizeOverlays;

TEST_F(resize_panes_overlays, FoldLinesMarkWhereTheWingsBegin) {
  GalleryWrapOverlay& overlay = visit.plugin->dialog()->galleryWrapOverlay();
  EXPECT_TRUE(draw(overlay).calls().empty()) << "gallery wrap is off";
  controller->SendMessage(DM_GALLERYWRAP_ENABLED_CHANGED, 1, 0.0);
  ASSERT_TRUE(source->galleryWrapOn());
  const ZRRect canvas = visit.doc.canvasRect();
  const struct {
    int32_t wrap;
  } cases[] = {{0}, {64}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wrap);
    source->setGalleryWrapSize(c.wrap);
    const float t = static_cast<float>(c.wrap), w = static_cast<float>(canvas.width), h = static_cast<float>(canvas.height);
    const RecordingOverlayDrawer drawn = draw(overlay);
    const auto lines = drawn.callsNamed("drawLine");
    ASSERT_EQ(4u, lines.size());
    // With no wings the lines lie on the canvas edges.
    EXPECT_EQ((std::vector<float>{t, 0, t, h}), lines[0].values);
    EXPECT_EQ((std::vector<float>{0, t, w, t}), lines[1].values);
    EXPECT_EQ((std::vector<float>{w - t, 0, w - t, h}), lines[2].values);
    EXPECT_EQ((std::vector<float>{0, h - t, w, h - t}), lines[3].values);
    EXPECT_EQ((std::vector<float>{0, 1, 1, 1}), drawn.callsNamed("setColor").at(0).values);
    EXPECT_EQ((std::vector<float>{2}), drawn.callsNamed("setLineWidth").at(0).values);
  }
  controller->SendMessage(DM_TILING_ENABLED_CHANGED, 1, 0.0);
  EXPECT_TRUE(draw(overlay).callsNamed("drawLine").empty()) << "no fold lines while tiling";
}

TEST_F(resize_panes_overlays, TheTileGridFollowsTheCrop) {
  TilingOverlay& overlay = visit.plugin->dialog()->tilingOverlay();
  EXPECT_TRUE(draw(overlay).calls().empty()) << "tiling is off";
  controller->SendMessage(DM_TILING_ENABLED_CHANGED, 1, 0.0);
  model->TileUseCount(true);
  ASSERT_EQ(0, model->TileCols(2));
  ASSERT_EQ(0, model->TileRows(3));
  const auto outlines = draw(overlay).callsNamed("strokePolygon");
  ASSERT_EQ(6u, outlines.size());
  const VTRect first = model->GetTileRect(0, 0);
  const float l = static_cast<float>(first.left), t = static_cast<float>(first.top);
  const float r = static_cast<float>(first.right), b = static_cast<float>(first.bottom);
  EXPECT_EQ((std::vector<float>{l, t, r, t, r, b, l, b, 1}), outlines[0].values);
  // A crop at 10.4 pixels from the left at magnification 2 moves the grid by 21 pixels.
  model->cropScene(VTScene{2.0f, 2.0f, 10.4f, 0.0f, 100.0f, 100.0f});
  ASSERT_TRUE(model->HasCrop());
  const VTRect moved = model->GetTileRect(0, 0);
  const auto shifted = draw(overlay).callsNamed("strokePolygon");
  ASSERT_FALSE(shifted.empty());
  EXPECT_EQ(static_cast<float>(moved.left + 21), shifted[0].values[0]);
  EXPECT_EQ(static_cast<float>(moved.top), shifted[0].values[1]);
}

}  // namespace
