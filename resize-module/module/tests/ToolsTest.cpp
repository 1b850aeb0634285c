// The tools of a visit: the crop question, the tool switch around gallery wrap and tiling,
// the panes held still during a crop, and the pan-and-zoom bar on the module's document.
#include "ModuleTestSupport.h"

#include "DialogMessage.h"
#include "KRPanAndZoomOptionsBar.h"
#include "KRPaneAlgorithm.h"
#include "KRPaneDocumentSize.h"
#include "KRPaneFilmGrain.h"
#include "KRPaneGalleryWrap.h"
#include "KRPanePixelDimensions.h"
#include "KRPaneSharpening.h"
#include "KRPaneTiling.h"
#include "ScaleDialogController.h"

#include <ResizePipeline/VTAction.h>
#include <ResizePipeline/VTCustomDataSource.h>

#include <ResizeSettings/ScaleDialogModel.h>

#include <ZRAppKit/ZRAlertAnswerer.h>
#include <ZRWidgets/MavrelCheckBox.h>

#include <QPixmap>

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

// Answers the crop question and counts it; any other box (the notice that wings are not
// previewed while tiling) is closed.
struct Answering {
  // The answerer keeps a pointer to this object, so the object must outlive each box it answers;
  // the destructor puts an empty answerer back. Installing another one replaces this one.
  explicit Answering(int answer) {
    ZRAlertAnswerer::setAnswerer([this, answer](const ZRAlertRequest& request) {
      if (!request.text.contains(QStringLiteral("Crop Tool"))) return -1;
      ++asked;
      return answer;
    });
  }
  ~Answering() { ZRAlertAnswerer::setAnswerer(ZRAlertAnswerer::Answerer()); }
  int asked = 0;
};

// Each case runs on a visit of its own, so a crop applied in one row cannot show up in the next.
TEST(ResizeTools, TheCropQuestionDecidesWhetherTheModuleIsLeft) {
  // The box's buttons in order: Apply (Save), Reset; -1 closes it as Escape does.
  struct Case {
    const char* name;
    int answer;
    bool leaves;
    bool crops;   // the crop was applied
    bool resets;  // the crop was reset
  };
  const Case cases[] = {
      {"apply", 0, true, true, false},
      {"reset", 1, false, false, true},
      {"closed", -1, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    krtest::Visit visit;
    ASSERT_EQ(0, visit.enter());
    visit.plugin->SelectCropTool();
    visit.crop.modified = true;
    // The crop starts at 4,4 and measures 40 by 30. Applied, it becomes a canvas of 0,0,40,30: the
    // size is kept and the origin goes to zero.
    visit.crop.scene = ZRPreviewScene{ZRRectF{4, 4, 40, 30}, 1.0f, 1.0f};
    // Entering or choosing the crop tool may already have called ResetState, so the check below
    // looks for calls beyond this count.
    const int resets = visit.crop.calls.count(QStringLiteral("ResetState"));
    Answering answers(c.answer);
    EXPECT_EQ(c.leaves, visit.plugin->shouldDeactivate(*visit.run, kHBXExitModeApply));
    EXPECT_EQ(1, answers.asked);
    // Comparing with the flag checks both directions: the reset and closed rows fail if the canvas
    // does become 40 by 30.
    EXPECT_EQ(c.crops, ZRRectEqual(ZRRect{0, 0, 40, 30}, visit.doc.canvasRect()));
    EXPECT_EQ(c.resets, visit.crop.calls.count(QStringLiteral("ResetState")) > resets);
    EXPECT_TRUE(visit.plugin->shouldDeactivate(*visit.run, kHBXExitModeCancel)) << "Cancel is never asked";
  }
}

TEST(ResizeTools, CroppingSwitchesTilingAndGalleryWrapOffAndThePanesUntilPanIsChosen) {
  krtest::Visit visit(ZRRect{0, 0, 400, 300});
  ASSERT_EQ(0, visit.enter());
  ScaleDialogController* controller = visit.plugin->controller();
  VTCustomDataSource* source = visit.plugin->action()->GetFilter()->Source();
  ScaleDialogModel* model = visit.plugin->Model();
  // Installed before the switches are sent, since gallery wrap and tiling on together raise the
  // wings notice. That box gets -1 and is not counted, so the one question expected later is the
  // crop's.
  Answering answers(0);
  controller->SendMessage(DM_GALLERYWRAP_ENABLED_CHANGED, 1, 0.0);
  controller->SendMessage(DM_TILING_ENABLED_CHANGED, 1, 0.0);
  ASSERT_TRUE(source->galleryWrapOn());
  ASSERT_TRUE(model->m_tilingEnabled);
  KRPlugin* plugin = visit.plugin.get();
  const std::vector<MavrelPaneControlsWidget*> panes = {
      plugin->documentSizePane(), plugin->filmGrainPane(), plugin->galleryWrapPane(), plugin->pixelDimensionsPane(),
      plugin->sharpeningPane(),   plugin->algorithmPane(), plugin->tilingPane()};
  // Document size and pixel dimensions are not in this list; for them only the pane as a whole is
  // checked.
  const std::vector<MavrelPaneControlsWidget*> switched = {plugin->filmGrainPane(), plugin->galleryWrapPane(),
                                                           plugin->sharpeningPane(), plugin->algorithmPane(),
                                                           plugin->tilingPane()};
  // Nothing else may change the resize during a crop: a switch turned on would take the crop
  // tool away under it.
  auto panesEnabled = [&](bool wanted) {
    for (MavrelPaneControlsWidget* pane : panes) {
      // A failed ASSERT inside a lambda returns from the lambda only, so a null pane ends this
      // check while the test itself runs on.
      ASSERT_NE(nullptr, pane);
      EXPECT_EQ(wanted, pane->isEnabled()) << pane->metaObject()->className();
    }
    for (MavrelPaneControlsWidget* pane : switched)
      EXPECT_EQ(wanted, pane->onOffCheckBox()->isEnabled()) << "the switch of " << pane->metaObject()->className();
  };
  panesEnabled(true);
  // Choosing the crop tool has to take both features down at once: the source loses its wrap, the
  // model its tiling, and the panes are held.
  visit.plugin->setCurrentTool(KRPlugin::kToolCrop, false);
  EXPECT_FALSE(source->galleryWrapOn());
  EXPECT_FALSE(model->m_tilingEnabled);
  // The model's number for the tool is 1 during the crop and 2 after pan is chosen.
  EXPECT_EQ(1, model->m_previewTool);
  EXPECT_EQ(QStringLiteral("PTcr"), visit.tools.current.last());
  panesEnabled(false);
  // Leaving the crop asks about it (gallery wrap waits to come back): Apply the whole photo.
  visit.crop.scene = ZRPreviewScene{ZRRectF{0, 0, 400, 300}, 1.0f, 1.0f};
  // Answer 0 applies the crop, and only then do gallery wrap and tiling come back by themselves,
  // without new messages from the test.
  visit.plugin->setCurrentTool(KRPlugin::kToolPan, false);
  EXPECT_EQ(1, answers.asked);
  EXPECT_TRUE(source->galleryWrapOn());
  EXPECT_TRUE(model->m_tilingEnabled);
  EXPECT_EQ(2, model->m_previewTool);
  EXPECT_FALSE(visit.plugin->isReapplyTiling());
  panesEnabled(true);
  const int switches = visit.tools.current.size();
  // With false, choosing the tool that is already current does nothing. With true the same choice
  // goes through to the host again, which adds exactly one entry.
  visit.plugin->setCurrentTool(KRPlugin::kToolPan, false);
  EXPECT_EQ(switches, visit.tools.current.size()) << "the current tool again is no switch";
  visit.plugin->setCurrentTool(KRPlugin::kToolPan, true);
  EXPECT_EQ(switches + 1, visit.tools.current.size());
}

// A document that keeps its zoom.
class ZoomDoc : public FakeDoc {
 public:
  using FakeDoc::FakeDoc;
  void zoomTo(float magnification) override {
    // Only this method adds to the list, so its length counts explicit zooms; a fill changes the
    // magnification without leaving an entry.
    zooms.push_back(magnification);
    mag = magnification;
  }
  float currentZoom() override { return mag; }
  ZRPreviewZoomStop zoomStopFromMag(float magnification) override {
    // Exact comparison works here because 1.0 and 0.5 have exact float values; 2.5, for example,
    // falls through to the last stop.
    return magnification == 1.0f ? kZRPreviewZoom100 : magnification == 0.5f ? kZRPreviewZoom50 : kZRPreviewZoomOther;
  }
  void zoomFill(ZRRect) override { mag = 0.5f; }
  std::vector<float> zooms;
  float mag = 1.0f;
};

TEST(ResizeTools, ThePanAndZoomBarZoomsTheDocumentAndShowsWhatItReports) {
  krtest::VisitOf<ZoomDoc> visit;
  ASSERT_EQ(0, visit.enter());
  KRPanAndZoomOptionsBar* bar = visit.plugin->panAndZoomBar();
  ASSERT_NE(nullptr, bar);
  // The bar speaks in percent and the document in magnification, so 250 has to arrive as 2.5.
  emit bar->zoomValueChanged(250.0);
  ASSERT_EQ(1u, visit.doc.zooms.size());
  EXPECT_FLOAT_EQ(2.5f, visit.doc.zooms.back());
  emit bar->zoomValueChanging(0.0);
  emit bar->zoomValueChanged(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(1u, visit.doc.zooms.size()) << "no zoom of nothing";

  // The fill of the fake document sets 0.5. The bar reads that back and shows the 50 % stop and
  // the value 50, not the stop that was sent.
  emit bar->zoomStopChanged(kZRPreviewZoomOther);
  EXPECT_EQ(kZRPreviewZoom50, bar->zoomStop()) << "fill, then the stop of the magnification it gave";
  EXPECT_DOUBLE_EQ(50.0, bar->zoomValue());

  bar->resize(bar->sizeHint());
  bar->grab().save(qEnvironmentVariable("ZR_TEST_OUTPUT") + QStringLiteral("/resize-pan-zoom-bar.png"));

  // The signal says fill while the document stands at 1.0; the bar must show 100 %, so it goes by
  // the document's magnification and not by the signal's argument.
  visit.doc.mag = 1.0f;
  emit visit.plugin->zoomStopChanged(kZRPreviewZoomFill);
  EXPECT_EQ(kZRPreviewZoom100, bar->zoomStop());
  EXPECT_EQ(1u, visit.doc.zooms.size()) << "showing a value zooms nothing";
}

}  // namespace
