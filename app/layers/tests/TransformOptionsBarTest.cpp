// The transform tool's options bar: the rotation it shows, Fill (stretched when upright,
// fitted and centred when turned, the same when pressed twice, refused without a size),
// sizes typed in the fields (0 refused), the scale slider against its base, and the
// warning without a target layer.
#include "KLEmitter.h"
#include "AppServicesForTests.h"
#include "KLLayersController.h"
#include "KLTransformOptionsBar.h"
#include "LayerGeometryTestSupport.h"

#include <ZRWidgets/MavrelPopupSliderEditWidget.h>
#include <ZRWidgets/MavrelSteppedPopupSliderEditWidget.h>

#include <ZRCore/ZRAffineTransform.h>

#include <QPixmap>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(transform_bar, TheSliderShowsEveryAngleWithinAHalfTurnEachWay) {
  // The half turn belongs to the positive end, so 180 stays 180, while -181 comes round to 179.
  // 359.7 has to show -1: its remainder is -0.3, which rounding to the nearest degree would show
  // as 0.
  const struct {
    float angle;
    int shown;
  } cases[] = {{0, 0}, {90, 90}, {180, 180}, {270, -90}, {-270, 90}, {359.7f, -1}, {-181, 179}, {725, 5}};
  for (const auto& c : cases) EXPECT_EQ(c.shown, KLTransformOptionsBar::SliderAngle(c.angle)) << c.angle;
}

TEST(transform_bar, FillStretchesAnUprightLayerFitsATurnedOneAndGivesTheSameTwice) {
  const ZRSizeF layer{200, 100}, canvas{400, 300};
  // Starts true, so the first check also proves that a successful call writes the flag.
  bool refused = true;
  ZROrientation upright = KLTransformOptionsBar::FillOrientation(ZROrientation{7, 9, 1, 1, 100, 50, 0}, layer, canvas, &refused);
  EXPECT_FALSE(refused);
  // Each axis gets its own factor: 400 / 200 = 2 and 300 / 100 = 3. The old offset of 7, 9 plays
  // no part in the result; pivot 100, 50 plus offset 100, 100 is the centre 200, 150.
  EXPECT_FLOAT_EQ(2.0f, upright.scaleX);
  EXPECT_FLOAT_EQ(3.0f, upright.scaleY);
  EXPECT_FLOAT_EQ(100.0f, upright.offsetX);  // the pivot lands on the canvas centre
  EXPECT_FLOAT_EQ(100.0f, upright.offsetY);

  // Turned a quarter: the 100 × 200 box fits 300 high with 1.5, keeping the ratio.
  ZROrientation turned = KLTransformOptionsBar::FillOrientation(ZROrientation{0, 0, 1, 1, 100, 50, 90}, layer, canvas, &refused);
  // The width alone would allow 400 / 100 = 4; the smaller factor wins on both axes.
  EXPECT_NEAR(1.5f, turned.scaleX, 1e-4);
  EXPECT_NEAR(1.5f, turned.scaleY, 1e-4);
  const ZROrientation twice = KLTransformOptionsBar::FillOrientation(turned, layer, canvas, &refused);
  // Compared byte by byte, not within a tolerance, so even a last-digit drift from one press to
  // the next fails.
  EXPECT_EQ(0, std::memcmp(&turned, &twice, sizeof turned));
  const ZRRectF box = ZRAffineTransformTransformRectF(ZRRectF{0, 0, 200, 100}, KLDoc::OrientationToTransform(turned));
  // 150 × 300 about the canvas centre: it touches the top and the bottom.
  EXPECT_NEAR(125, box.x, 1e-3);
  EXPECT_NEAR(0, box.y, 1e-3);
  EXPECT_NEAR(150, box.width, 1e-3);
  EXPECT_NEAR(300, box.height, 1e-3);

  const ZROrientation before{0, 0, 1, 1, 0, 0, 0};
  // A layer of width 0 has no factor that could fill 400, so the orientation must come back
  // unchanged to the byte.
  const ZROrientation none = KLTransformOptionsBar::FillOrientation(before, ZRSizeF{0, 100}, canvas, &refused);
  EXPECT_TRUE(refused);
  EXPECT_EQ(0, std::memcmp(&before, &none, sizeof before));
}

// Gives each test a 400 × 300 document with one 200 × 100 layer as the target, and a bar told of
// that layer by a direct call.
class transform_bar_doc : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    mDoc = mDocs.make(400, 300, {{"Patch", {1, 0, 0, 1}, 255, ZRRect{50, 40, 200, 100}}});
    mDoc->SetTargetLayer(0);
    apptest::services().layersCtrlr().onTargetDocChanged(mDoc);
    mBar = new KLTransformOptionsBar(apptest::services().emitter(), apptest::services().docMgr(),
                                     &apptest::services().layersCtrlr());
    mBar->onTargetLayerChanged(mDoc->GetTargetLayer());
  }
  void TearDown() override {
    // The layers controller is shared between tests and outlives this fixture. It lets go of the
    // document here, before mDocs is destroyed with the fixture.
    delete mBar;
    apptest::services().layersCtrlr().onTargetDocChanged(nullptr);
  }
  geometrytest::Documents mDocs;
  KLDoc* mDoc = nullptr;
  KLTransformOptionsBar* mBar = nullptr;
};

TEST_F(transform_bar_doc, FieldsAndSlidersChangeThePreviewOrientationAndRefuseNoSize) {
  KLLayer* layer = mDoc->GetTargetLayer();
  EXPECT_EQ(200, mBar->widthField()->value());
  EXPECT_EQ(100, mBar->heightField()->value());
  mBar->widthField()->setValue(300);
  // 300 / 200 = 1.5 across; the height field was not touched, so scaleY is still 1.
  EXPECT_FLOAT_EQ(1.5f, layer->GetOrientation().scaleX);
  EXPECT_TRUE(layer->InTransformMode());
  // Nothing below a pixel: the orientation stays.
  mBar->widthField()->setValue(0);
  EXPECT_FLOAT_EQ(1.5f, layer->GetOrientation().scaleX);

  // Makes the present 1.5 by 1 the slider's 100 percent. 50 then halves both factors to 0.75 and
  // 0.5 and keeps their ratio.
  mBar->onResetBaseScale();
  mBar->onScaleSliderChanging(50);
  EXPECT_FLOAT_EQ(0.75f, layer->GetOrientation().scaleX);
  EXPECT_FLOAT_EQ(0.5f, layer->GetOrientation().scaleY);
  mBar->onRotationSliderChanging(-90);
  EXPECT_FLOAT_EQ(-90.0f, layer->GetOrientation().angle);
  mBar->onRotateCounterClockwiseClicked();
  // A further quarter turn from -90 reaches -180, which is held as the equal angle 180.
  EXPECT_FLOAT_EQ(180.0f, layer->GetOrientation().angle);
  // The pixels wait for Apply.
  EXPECT_EQ(0, mDoc->undoStack()->count());

  mBar->resize(640, 29);
  mBar->show();
  const QPixmap shot = mBar->grab();
  EXPECT_FALSE(shot.isNull());
  if (!qEnvironmentVariable("ZR_TEST_OUTPUT").isEmpty())
    shot.save(qEnvironmentVariable("ZR_TEST_OUTPUT") + QStringLiteral("/transform-options-bar.png"));
}

TEST_F(transform_bar_doc, WithoutATargetLayerAnEditOnlyWarnsAndTheSliderGoesBack) {
  // Only the bar loses its target; the document still has the layer, which lets the last check
  // show that the edit did not reach it.
  mBar->onTargetLayerChanged(nullptr);
  int warnings = 0;
  QObject::connect(KLEmitter::getSharedInstance(), &KLEmitter::warnOfMultipleSelections, mBar, [&] { ++warnings; });
  mBar->scaleWidget()->setValue(200);
  // Exactly one: the slider's own return to 100 must not raise a second warning.
  EXPECT_EQ(1, warnings);
  EXPECT_EQ(100, mBar->scaleWidget()->value());
  EXPECT_FALSE(mDoc->GetLayerAtIndex(0)->InTransformMode());
}

}  // namespace
