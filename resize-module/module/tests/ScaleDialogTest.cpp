// The scale dialog view: the image size line, refreshes that change nothing, the preview
// tool, and the cursor the timer keeps.
#include "ModuleTestSupport.h"

#include "ScaleDialog.h"

#include <ResizeSettings/ScaleDialogModel.h>

#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

// The unit changes at exactly 1024: 1023 stays in bytes without decimals, 1024 becomes 1.00KB and
// 1536 / 1024 gives 1.50KB. The percentage is cut, not rounded, so 50.9 shows as 50. Three or four
// bytes per pixel read as 8-bit, five or six as 16-bit.
TEST(ScaleDialogView, TheImageSizeLineUsesTheLargestUnitThatFits) {
  struct Case {
    double bytes;
    int32_t bytesPerPixel;
    double percent;
    const char* text;
  };
  const Case cases[] = {
      {1048576, 3, 200, "1.00MB 8-bit (200%)"},
      {1023, 3, 100, "1023 bytes 8-bit (100%)"},
      {1024, 6, 50.9, "1.00KB 16-bit (50%)"},
      {1024.0 * 1024 * 1024 * 3, 4, 300, "3.00GB 8-bit (300%)"},
      {1536, 5, 100, "1.50KB 16-bit (100%)"},
  };
  for (const Case& c : cases) EXPECT_EQ(QString::fromLatin1(c.text), ScaleDialog::ImageSizeText(c.bytes, c.bytesPerPixel, c.percent));
}

TEST(ScaleDialogView, ARefreshWithoutAChangeResizesNothing) {
  krtest::Visit visit;
  ASSERT_EQ(0, visit.enter());
  ScaleDialog* view = visit.plugin->dialog();
  // Changes the model behind the dialog's back, so the canvas keeps its old size until the first
  // refresh.
  ASSERT_EQ(0, visit.plugin->Model()->WidthD(200, DU_PERCENT));
  const int before = visit.doc.count(QStringLiteral("resizeCanvas"));
  view->RefreshFromModel(false, true, true);
  EXPECT_EQ(before + 1, visit.doc.count(QStringLiteral("resizeCanvas"))) << "the new size is taken once";
  EXPECT_TRUE(ZRRectEqual(ZRRect{0, 0, 128, 96}, visit.doc.canvasRect()));
  EXPECT_FALSE(view->ResizePreview());
  view->RefreshFromModel(false, true, true);
  EXPECT_EQ(before + 1, visit.doc.count(QStringLiteral("resizeCanvas")));
  // 128 x 96 x 3 bytes = 36864, and 36864 / 1024 = 36.
  EXPECT_EQ(QStringLiteral("36.00KB 8-bit (200%)"), view->imageSizeText());
}

TEST(ScaleDialogView, ThePreviewModeSelectsTheHostsTool) {
  krtest::Visit visit;
  ASSERT_EQ(0, visit.enter());
  ScaleDialog* view = visit.plugin->dialog();
  const std::pair<int, const char*> cases[] = {{1, "PTcr"}, {2, "PTpa"}, {3, "PTzo"}, {0, "PTun"}};
  for (const auto& [mode, tool] : cases) {
    view->SetPreviewMode(mode);
    // The fake manager keeps a history of selected tools, so the last entry is the one this mode
    // chose.
    EXPECT_EQ(QString::fromLatin1(tool), visit.tools.current.last());
  }
}

TEST(ScaleDialogView, TheTimerKeepsOneOverrideCursorWhateverItPicks) {
  krtest::Visit visit;
  ASSERT_EQ(0, visit.enter());
  ScaleDialog* view = visit.plugin->dialog();
  // Qt keeps override cursors on a stack. It must be empty at the start, or the final check could
  // not tell whose entry is left.
  ASSERT_EQ(nullptr, QGuiApplication::overrideCursor());
  for (int tick = 0; tick < 100; ++tick) {
    // Cycles through tools 1, 2 and 3, so the cursor has to be chosen anew on each tick.
    visit.plugin->Model()->m_previewTool = 1 + tick % 3;
    view->onTimer();
  }
  ASSERT_NE(nullptr, QGuiApplication::overrideCursor());
  view->onCustomSizePresetsDialogBegin();
  view->onTimer();
  EXPECT_TRUE(view->busy());
  // One restore empties the stack only if the hundred ticks and the busy state replaced a single
  // entry instead of pushing new ones.
  view->cursor().restore();
  EXPECT_EQ(nullptr, QGuiApplication::overrideCursor()) << "one entry of ours on the stack";
}

}  // namespace

namespace {

// Fixes the last two fields at 1, so the numbers passed in arrive in the model's crop unchanged.
ZRPreviewScene Scene(float x, float y, float width, float height) {
  return ZRPreviewScene{ZRRectF{x, y, width, height}, 1.0f, 1.0f};
}

// Each drag is an update followed by a final update. The second goes from (10, 10) to (12, 11) at
// 20 x 15 and counts as a move; the third widens 20 to 30 and clears the name.
TEST(ScaleDialogView, ADragThatResizesTheCropDropsTheSizePresetAndAMoveKeepsIt) {
  krtest::Visit visit;
  ASSERT_EQ(0, visit.enter());
  ScaleDialog* view = visit.plugin->dialog();
  ScaleDialogModel* model = visit.plugin->Model();
  view->onCropSceneUpdated(Scene(10, 10, 20, 15));
  view->onFinalCropSceneUpdated(Scene(10, 10, 20, 15));
  ASSERT_NEAR(20, model->CropScene().width, 0.01);

  // Set after the first drag, which only establishes the 20 x 15 crop that the later drags are
  // compared with.
  model->m_sizePresetName = QStringLiteral("5 x 7");
  view->onCropSceneUpdated(Scene(12, 11, 20, 15));
  view->onFinalCropSceneUpdated(Scene(12, 11, 20, 15));
  EXPECT_EQ(QStringLiteral("5 x 7"), model->m_sizePresetName) << "a move keeps the preset";
  EXPECT_NEAR(12, model->CropScene().left, 0.01);

  view->onCropSceneUpdated(Scene(12, 11, 30, 15));
  view->onFinalCropSceneUpdated(Scene(12, 11, 30, 15));
  EXPECT_TRUE(model->m_sizePresetName.isEmpty()) << "a new size is no preset's";
}

}  // namespace
