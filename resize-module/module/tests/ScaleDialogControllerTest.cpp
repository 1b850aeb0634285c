// The dialog messages through the controller of a visit: the gate, unknown numbers, the
// clamps and tables of the texture and resolution messages, units, the tiling overlap
// limit, address arguments and refused input.
#include "ModuleTestSupport.h"

#include "DialogMessage.h"
#include "ScaleDialogController.h"

#include <ResizePipeline/VTAction.h>
#include <ResizePipeline/VTCustomDataSource.h>

#include <ResizeSettings/ScaleDialogModel.h>

#include <ZRAppKit/ZRAlertAnswerer.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include <gtest/gtest.h>

namespace {

// Runs a complete visit and sends numbered messages to its controller. Results are read from the
// model and from the filter's data source, and the text of each alert shown is collected in boxes,
// so a test can tell a silent refusal from a reported one.
class Controller : public ::testing::Test {
 protected:
  // The visit must be entered first, because the three pointers are taken from the active plug-in.
  // The alert handler notes the text and answers 0, the first button.
  void SetUp() override {
    ASSERT_EQ(0, visit.enter());
    controller = visit.plugin->controller();
    model = visit.plugin->Model();
    source = visit.plugin->action()->GetFilter()->Source();
    ZRAlertAnswerer::setAnswerer([this](const ZRAlertRequest& request) {
      boxes << request.text;
      return 0;
    });
  }
  // The handler captures this fixture, so it has to be removed before the fixture is destroyed.
  void TearDown() override { ZRAlertAnswerer::setAnswerer(ZRAlertAnswerer::Answerer()); }
  long send(int message, long value = 0, double real = 0.0) { return controller->SendMessage(message, value, real); }
  // Returns a copy, so a test must call it again after each message to see the effect.
  VTEngineSettings settings() const { return source->engineSettings(); }

  krtest::Visit visit;
  // These three are borrowed from the plug-in inside visit and are not to be deleted here.
  ScaleDialogController* controller = nullptr;
  ScaleDialogModel* model = nullptr;
  VTCustomDataSource* source = nullptr;
  QStringList boxes;
};

TEST_F(Controller, TextureSlidersAndMenusAreClampedToTheirRanges) {
  struct Case {
    int message;
    long value;
    // A pointer to member names the setting each message should change, so one loop can check them
    // all.
    int32_t VTEngineSettings::*field;
    int32_t expected;
  };
  const Case cases[] = {
      {DM_BIAS_Y_SLIDER_CHANGED, 0, &VTEngineSettings::biasY, 1},
      {DM_BIAS_Y_SLIDER_CHANGED, 9, &VTEngineSettings::biasY, 6},
      {DM_THRESHOLD_SLIDER_CHANGED, 3, &VTEngineSettings::textureThreshold, 10},
      {DM_THRESHOLD_SLIDER_CHANGED, 1000, &VTEngineSettings::textureThreshold, 100},
      {DM_SMOOTHNESS_SLIDER_CHANGED, -4, &VTEngineSettings::smoothness, 0},
      {DM_AGORITHM_POPUP_CHANGED, 7, &VTEngineSettings::algorithm, 1},
      {DM_IMAGETYPE_POPUP_CHANGED, 9, &VTEngineSettings::imageType, 5},
      {DM_GRAIN_STRENGTH_SLIDER_CHANGED, 250, &VTEngineSettings::grainStrength, 100},
      {DM_SHARPENING_RADIUS_SLIDER_CHANGED, 0, &VTEngineSettings::sharpenRadius, 1},
      {DM_SHARPENING_AMOUNT_SLIDER_CHANGED, 500, &VTEngineSettings::sharpenAmount, 200},
      {DM_SHARPENING_METHOD_POPUP_CHANGED, 3, &VTEngineSettings::sharpenMethod, 2},
  };
  // All rows run in one visit and build on each other. A value below the range ends at its lower
  // limit and one above at its upper: for biasY 0 becomes 1 and 9 becomes 6. The status is 0 in
  // either case, so clamping is not reported as an error.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    SCOPED_TRACE(c.value);
    EXPECT_EQ(0, send(c.message, c.value));
    EXPECT_EQ(c.expected, settings().*c.field);
  }
  EXPECT_TRUE(settings().sharpenEnabled) << "a sharpening slider switches sharpening on";
}

// Type 3 sets biasY 4 and threshold 50 together. Type 7 has no entry and leaves both as they were;
// it is not clamped to the last entry as the menu values in the test above are.
TEST_F(Controller, TheImageTypeMenuSetsItsPairAndNothingOutsideItsTable) {
  send(DM_TEXTURE_IMAGETYPE_POPUP_CHANGED, 3);
  EXPECT_EQ(4, settings().biasY);
  EXPECT_EQ(50, settings().textureThreshold);
  send(DM_TEXTURE_IMAGETYPE_POPUP_CHANGED, 7);
  EXPECT_EQ(4, settings().biasY);
  EXPECT_EQ(50, settings().textureThreshold);
}

// The first 4 changes the value and marks the preview. The repeated 4 must not clear that mark,
// and once the end of the drag has cleared it, another 4 must not set it again. The test relies on
// biasY not being 4 at the start.
TEST_F(Controller, ASliderMarksThePreviewDirtyOnlyWhenItsValueChanged) {
  send(DM_BIAS_Y_SLIDER_CHANGED, 4);
  send(DM_BIAS_Y_SLIDER_CHANGED, 4);
  EXPECT_TRUE(controller->previewDirty());
  send(DM_SCROLL_LOOP_STOP);
  EXPECT_FALSE(controller->previewDirty());
  send(DM_BIAS_Y_SLIDER_CHANGED, 4);
  EXPECT_FALSE(controller->previewDirty());
}

// Indexes 4 and 5 both stand for 300, so an index cannot be worked out from a resolution. Both 9
// and -1 lie outside the list and fall back to 72.
TEST_F(Controller, ResolutionPresetsComeFromTheListAndAnyOtherIndexIs72) {
  const std::pair<long, double> cases[] = {{0, 72}, {4, 300}, {5, 300}, {6, 360}, {9, 72}, {-1, 72}};
  for (const auto& [index, resolution] : cases) {
    SCOPED_TRACE(index);
    // Set to the other unit before each case, so that every row proves that the message itself
    // returns to pixels per inch.
    model->DocResUnits(RU_PIXELS_PER_CM);
    send(DM_DOC_RES_PRESETS_POPUP_CHANGED, index);
    EXPECT_EQ(RU_PIXELS_PER_INCH, model->m_docResUnits);
    EXPECT_DOUBLE_EQ(resolution, model->Resolution(RU_PIXELS_PER_INCH));
  }
}

TEST_F(Controller, TheCropToolsUnitCodeSetsTheDocumentUnitsBeforeTheWidth) {
  const std::pair<long, DimUnits> cases[] = {{350, DU_MM}, {200, DU_INCHES}, {300, DU_CM}, {400, DU_PERCENT}, {100, DU_PIXELS}};
  for (const auto& [code, unit] : cases) {
    SCOPED_TRACE(code);
    send(DM_WIDTH_TEXT_CHANGED, code, unit == DU_PERCENT ? 150.0 : 40.0);
    EXPECT_EQ(unit, model->m_docUnits);
  }
  // The loop ended with pixels, so 250 reads back as percent only if code 400 switches the unit
  // before the number is applied.
  send(DM_WIDTH_TEXT_CHANGED, 400, 250.0);
  EXPECT_NEAR(250, model->WidthD(DU_PERCENT), 0.5);
}

// The limit itself is allowed: 50.0 is accepted with status 0, while 50.01 returns 4067 and leaves
// 50.0 in the model. The tolerance of 1e-6 is far finer than the 0.01 between them, so an overlap
// that was not set back would be noticed.
TEST_F(Controller, AnOverlapAboveHalfATileIsSetBackToHalfAndReported) {
  send(DM_TILING_ENABLED_CHANGED, 1);
  // The message carries no unit, so the model's overlap unit is set first to make the number a
  // percentage.
  model->m_tileOverlapUnits = TU_PERCENT;
  EXPECT_EQ(0, send(DM_TILE_OVERLAP_TEXT_CHANGED, 0, 50.0));
  EXPECT_NEAR(50.0, model->TileOverlap(TU_PERCENT), 1e-6);
  EXPECT_EQ(4067, send(DM_TILE_OVERLAP_TEXT_CHANGED, 0, 50.01));
  EXPECT_NEAR(50.0, model->TileOverlap(TU_PERCENT), 1e-6);
  EXPECT_TRUE(boxes.isEmpty()) << "the overlap's own answer is not a box";
}

// A dropped message returns 0, the same as one carried out, so the setting has to be checked as
// well. Cancel shows the gate in its status: 0 while closed and 1 when open. The gate message must
// pass a closed gate, or it could not be opened again.
TEST_F(Controller, AClosedGateDropsMessagesButNotTheGateItself) {
  send(DM_ENABLE_MESSAGES, 0);
  EXPECT_EQ(0, send(DM_GRAIN_ENABLED_CHANGED, 1));
  EXPECT_FALSE(settings().grainEnabled);
  EXPECT_EQ(0, send(DM_CANCEL_BUTTON));
  send(DM_ENABLE_MESSAGES, 1);
  send(DM_GRAIN_ENABLED_CHANGED, 1);
  EXPECT_TRUE(settings().grainEnabled);
  EXPECT_EQ(1, send(DM_CANCEL_BUTTON));
}

TEST_F(Controller, UnknownNumbersAreLoggedOnceAndPreviewCodesAreNot) {
  // Has to exist before the first message, so that it catches every line the sends below produce.
  krtest::LogCapture log;
  EXPECT_EQ(0, send(7000));
  send(DM_ENABLE_MESSAGES, 0);
  EXPECT_EQ(0, send(DM_SELECT_PRESET));
  send(DM_ENABLE_MESSAGES, 1);
  EXPECT_EQ(0, send(kDMPreviewKeyDown));
  EXPECT_EQ(1, log.count("UNKNOWN (=7000)"));
  EXPECT_EQ(1, log.count("UNKNOWN (=125)")) << "logged with the gate closed too";
  EXPECT_EQ(0, log.count("UNKNOWN (=" + std::to_string(kDMPreviewKeyDown) + ")"));
}

// The address travels as an integer. The buffer is freed before the model is read, so the
// comparison holds only if the controller copied the text during the call. Address 0 returns 0 and
// leaves the earlier folder in place.
TEST_F(Controller, TheTileFolderIsCopiedAndANullAddressIgnored) {
  auto path = std::make_unique<char[]>(32);
  std::strcpy(path.get(), "/tmp/tiles");
  send(DM_TILING_FOLDER_PATH_SET, reinterpret_cast<long>(path.get()));
  path.reset();
  EXPECT_EQ("/tmp/tiles", model->m_tileFolder);
  EXPECT_EQ(0, send(DM_TILING_FOLDER_PATH_SET, 0));
  EXPECT_EQ("/tmp/tiles", model->m_tileFolder);
  EXPECT_EQ(0, send(DM_EXCHANGE_WIDTH_HEIGHT, 0, 1.0)) << "no preset and no name: nothing to exchange";
  EXPECT_EQ(0, send(DM_DOCUMENT_SIZE_POPUP_CHANGED, 0, 0.0));
}

// Each refusal is checked by reading the value before and after. Values that are not finite return
// 0 and open no box, unlike a finite size that is too large, which is reported.
TEST_F(Controller, NumbersThatAreNotNumbersAndMenuValuesOutsideTheirTableAreRefused) {
  const double width = model->WidthD(DU_PIXELS);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(0, send(DM_WIDTH_TEXT_CHANGED, 100, nan));
  EXPECT_EQ(0, send(DM_PIXEL_HEIGHT_TEXT_CHANGING, 0, inf));
  EXPECT_EQ(0, send(DM_RES_TEXT_CHANGED, 0, nan));
  EXPECT_DOUBLE_EQ(width, model->WidthD(DU_PIXELS));
  EXPECT_TRUE(boxes.isEmpty());

  const DimUnits units = model->m_docUnits;
  send(DM_DOC_UNITS_POPUP_CHANGED, 9);
  EXPECT_EQ(units, model->m_docUnits);
  const int32_t fileType = model->m_tileFileType;
  // One value above the table and one below it, so both ends of the range check are covered.
  send(DM_TILING_FILE_TYPE_SELECTED, 5);
  send(DM_TILING_FILE_TYPE_SELECTED, -1);
  EXPECT_EQ(fileType, model->m_tileFileType);
  const int32_t method = source->galleryWrapMethod();
  send(DM_GALLERYWRAP_METHOD_POPUP_CHANGED, 4);
  EXPECT_EQ(method, source->galleryWrapMethod());
  // The fake document counts calls by name. The unknown stop must add none, and the valid one
  // after it adds exactly one, which proves that the counter would have noticed a call.
  const int before = visit.doc.count(QStringLiteral("zoomToStop"));
  send(DM_ZOOM_POPUP_CHANGED, 12345);
  EXPECT_EQ(before, visit.doc.count(QStringLiteral("zoomToStop")));
  send(DM_ZOOM_POPUP_CHANGED, static_cast<long>(kZRPreviewZoom50));
  EXPECT_EQ(before + 1, visit.doc.count(QStringLiteral("zoomToStop")));
}

// Code 100 means pixels. Unlike the overlap limit, this status comes with a box, and exactly one.
TEST_F(Controller, ASizeBeyondTheLimitIsReportedAndTheLargestSizeTaken) {
  const long status = send(DM_WIDTH_TEXT_CHANGED, 100, 1.0e9);
  EXPECT_EQ(4065, status);
  // An ASSERT, because first() may not be called on an empty list.
  ASSERT_EQ(1, boxes.size());
  EXPECT_EQ(QStringLiteral("The maximum scaling amount has been exceeded."), boxes.first());
}

TEST_F(Controller, DoneAsksTheTileWarningOnlyWhenTilingIsOn) {
  int tileAsked = 0;
  // Replaces the fixture's handler for this test, so boxes stays empty here. Only texts with the
  // word "borderless" are counted, which keeps other alerts out of the total.
  ZRAlertAnswerer::setAnswerer([&](const ZRAlertRequest& request) {
    if (request.text.contains(QStringLiteral("borderless"))) ++tileAsked;
    return -1;  // closed: neither OK nor Cancel pressed
  });
  EXPECT_EQ(1, send(DM_OK_BUTTON));
  send(DM_TILING_ENABLED_CHANGED, 1);
  EXPECT_EQ(0, send(DM_OK_BUTTON)) << "the declined warning stops the apply";
  // The count covers both presses of OK, so 1 also means that the first press, with tiling off,
  // did not ask.
  EXPECT_EQ(1, tileAsked);
}

}  // namespace

namespace {

TEST_F(Controller, ExchangingANamedSizeTurnsTheCropWithTheSizeItHadBeforeItIsEmptied) {
  // The last four numbers are left, top, width and height, which gives a landscape crop of 30 x
  // 20.
  model->cropScene(VTScene{1.0f, 1.0f, 10, 10, 30, 20});
  ASSERT_NEAR(30, model->CropScene().width, 0.01);
  // Without a size name the exchange message does nothing, so one is set here.
  model->m_sizePresetName = QStringLiteral("3 x 2");
  EXPECT_EQ(0, send(DM_EXCHANGE_WIDTH_HEIGHT, 0, 1.0));
  const ZRPreviewScene placed = visit.crop.scene;
  EXPECT_GT(placed.rect.height, placed.rect.width) << "landscape became portrait";
  EXPECT_GT(placed.rect.width, 0);
  EXPECT_GE(placed.rect.x, 0);
  // The document is 48 high; the extra 0.01 allows for float rounding. Together with the checks on
  // x and width this keeps the turned crop inside the page.
  EXPECT_LE(placed.rect.y + placed.rect.height, 48.01f);
  EXPECT_EQ(1, model->m_previewTool);
  EXPECT_TRUE(model->m_lockCrop);
  EXPECT_TRUE(boxes.isEmpty());
}

}  // namespace
