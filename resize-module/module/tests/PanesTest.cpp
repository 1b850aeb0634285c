// The Settings, Sharpening and Film Grain panes on a visit: the messages each user action
// sends (recorded on their way to the visit's controller), what the model then holds, and
// what the pane shows after the dialog's refresh.
#include "ModuleTestSupport.h"

#include "DialogMessage.h"
#include "KRPaneAlgorithm.h"
#include "KRPaneDocumentSize.h"
#include "KRPaneFilmGrain.h"
#include "KRPaneGalleryWrap.h"
#include "KRPanePixelDimensions.h"
#include "KRPaneTiling.h"
#include "ScaleDialog.h"
#include "KRPaneSharpening.h"
#include "ScaleDialogController.h"

#include <ResizePipeline/VTAction.h>
#include <ResizePipeline/VTCustomDataSource.h>

#include <ResizeSettings/ScaleDialogModel.h>

#include <ZRAppKit/ZRAlertAnswerer.h>
#include <ZRWidgets/MavrelButton.h>
#include <ZRWidgets/MavrelCheckBox.h>
#include <ZRWidgets/MavrelComboBox.h>
#include <ZRWidgets/MavrelGradientHSliderEditWidget.h>
#include <ZRWidgets/MavrelDoubleLineEdit.h>
#include <ZRWidgets/MavrelHSliderEditWidget.h>
#include <ZRWidgets/MavrelLabel.h>

#include <QCoreApplication>
#include <QEvent>
#include <QIcon>
#include <QPointer>
#include <QImage>
#include <QMenu>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace {

// Passes every message on to the visit's controller and remembers it.
class Recorder : public PublishSubscribe {
 public:
  explicit Recorder(PublishSubscribe* to) : mTo(to) {}
  // The message is noted before it is passed on, so anything the controller's handling sends back
  // through here is listed after its cause. The real argument is forwarded but not recorded; tests
  // check its effect in the model.
  long HandleMessage(int message, long intArg, double realArg) override {
    sent.emplace_back(message, intArg);
    return mTo->SendMessage(message, intArg, realArg);
  }
  // The message and its integer argument, in order of arrival. Tests clear it between steps,
  // because they compare the whole list.
  std::vector<std::pair<int, long>> sent;

 private:
  PublishSubscribe* mTo;
};

// Enters a visit on the 64 by 48 document, then initialises the three panes again with the
// recorder in the controller's place. Messages still reach the controller, so a test can check
// what was sent, what the model holds and what the pane shows. The raw pointers belong to the
// visit and are fetched after it is entered.
class ResizePanes : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(0, visit.enter());
    recorder = std::make_unique<Recorder>(visit.plugin->controller());
    model = visit.plugin->Model();
    source = visit.plugin->action()->GetFilter()->Source();
    algorithm = visit.plugin->algorithmPane();
    sharpening = visit.plugin->sharpeningPane();
    grain = visit.plugin->filmGrainPane();
    ASSERT_TRUE(algorithm && sharpening && grain);
    // The panes talk to the recorder from here on.
    algorithm->init(visit.plugin->dialog(), recorder.get(), model);
    sharpening->init(visit.plugin->dialog(), recorder.get(), model);
    grain->Init(visit.plugin->dialog(), recorder.get());
    algorithm->show();
    sharpening->show();
  }
  // Runs before the fixture's members are destroyed, so the panes are hidden while the visit still
  // exists.
  void TearDown() override {
    algorithm->hide();
    sharpening->hide();
  }
  // Read anew on each call, so an expectation sees the settings as the last message left them.
  VTEngineSettings settings() const { return source->engineSettings(); }

  krtest::Visit visit;
  std::unique_ptr<Recorder> recorder;
  ScaleDialogModel* model = nullptr;
  VTCustomDataSource* source = nullptr;
  KRPaneAlgorithm* algorithm = nullptr;
  KRPaneSharpening* sharpening = nullptr;
  KRPaneFilmGrain* grain = nullptr;
};
using resize_panes = ResizePanes;

using Sent = std::vector<std::pair<int, long>>;

TEST_F(resize_panes, APhotoTypeSendsItsValuesAndCustomSendsNothingMore) {
  // Qt emits activated when a user picks an entry, not when setCurrentIndex is called, so the test
  // emits it by hand. The box's own index does not move by that.
  emit algorithm->imageTypeComboBox()->activated(3);  // Landscape
  // The type goes first, then its four values, then a single loop stop. The comparison covers
  // order and number, so an extra message fails it.
  EXPECT_EQ((Sent{{DM_IMAGETYPE_POPUP_CHANGED, 3},
                  {DM_AGORITHM_POPUP_CHANGED, 0},
                  {DM_BIAS_Y_SLIDER_CHANGED, 4},
                  {DM_THRESHOLD_SLIDER_CHANGED, 50},
                  {DM_SMOOTHNESS_SLIDER_CHANGED, 0},
                  {DM_SCROLL_LOOP_STOP, 0}}),
            recorder->sent);
  EXPECT_EQ(3, settings().imageType);
  EXPECT_EQ(4, settings().biasY);
  EXPECT_EQ(50, settings().textureThreshold);
  EXPECT_EQ(0, settings().smoothness);
  EXPECT_EQ(0, settings().algorithm);
  recorder->sent.clear();
  emit algorithm->imageTypeComboBox()->activated(5);  // Custom
  // Custom has no values of its own: the 4 and 50 that Landscape set stay in force.
  EXPECT_EQ((Sent{{DM_IMAGETYPE_POPUP_CHANGED, 5}}), recorder->sent);
  EXPECT_EQ(4, settings().biasY);
  EXPECT_EQ(50, settings().textureThreshold);
}

TEST_F(resize_panes, AValueChangedByHandMakesThePhotoTypeCustom) {
  emit algorithm->imageTypeComboBox()->activated(2);  // Portrait
  recorder->sent.clear();
  // A value set by hand goes out first, and the switch to type 5 follows it. With the order
  // reversed this comparison would fail.
  algorithm->thresholdSlider()->setValue(70);
  EXPECT_EQ((Sent{{DM_THRESHOLD_SLIDER_CHANGED, 70}, {DM_IMAGETYPE_POPUP_CHANGED, 5}, {DM_SCROLL_LOOP_STOP, 0}}),
            recorder->sent);
  EXPECT_EQ(5, settings().imageType);
  EXPECT_EQ(70, settings().textureThreshold);
  EXPECT_EQ(5, algorithm->imageTypeComboBox()->currentIndex()) << "the refresh shows Custom";
  // Reset: the General Purpose values, the type Custom.
  emit algorithm->resetButton()->clicked();
  // Reset brings the threshold from 70 back to 25 but leaves the type at 5 rather than selecting
  // General Purpose.
  EXPECT_EQ(5, settings().imageType);
  EXPECT_EQ(3, settings().biasY);
  EXPECT_EQ(25, settings().textureThreshold);
  EXPECT_EQ(0, settings().smoothness);
  EXPECT_EQ(25, algorithm->thresholdSlider()->value());
}

TEST_F(resize_panes, TheTextureSlidersFollowTheFirstMethod) {
  QVBoxLayout* main = algorithm->mainLayout();
  emit algorithm->algorithmComboBox()->activated(1);
  EXPECT_EQ(1, settings().algorithm);
  // indexOf gives -1 for a widget that is not in the layout, so this checks that the sliders were
  // taken out, not just hidden. They must be hidden as well, since a widget removed from a layout
  // keeps its parent and would stay on screen.
  EXPECT_LT(main->indexOf(algorithm->textureWidgets()), 0);
  EXPECT_TRUE(algorithm->textureWidgets()->isHidden());
  emit algorithm->algorithmComboBox()->activated(0);
  // The sliders must return to their old place, directly below the method row, and not to the end
  // of the layout.
  EXPECT_EQ(main->indexOf(algorithm->methodWidget()) + 1, main->indexOf(algorithm->textureWidgets()));
  EXPECT_FALSE(algorithm->textureWidgets()->isHidden());
}

TEST_F(resize_panes, ALanguageChangeKeepsTheChoicesAndSendsNothing) {
  emit algorithm->imageTypeComboBox()->activated(4);
  emit sharpening->typeComboBox()->activated(2);
  recorder->sent.clear();
  // Retranslating refills the combo boxes, which can move their index. None of that may reach the
  // model as a choice, hence the empty record below.
  for (QWidget* pane : {static_cast<QWidget*>(algorithm), static_cast<QWidget*>(sharpening), static_cast<QWidget*>(grain)}) {
    QEvent change(QEvent::LanguageChange);
    // sendEvent delivers the event before it returns and does not take ownership, so an event on
    // the stack will do.
    QCoreApplication::sendEvent(pane, &change);
  }
  EXPECT_TRUE(recorder->sent.empty());
  EXPECT_EQ(4, algorithm->imageTypeComboBox()->currentIndex());
  // Six entries show that the refill replaced the old ones; appending would have left twelve.
  EXPECT_EQ(6, algorithm->imageTypeComboBox()->count());
  EXPECT_EQ(2, sharpening->typeComboBox()->currentIndex());
  EXPECT_EQ(4, settings().imageType);
}

TEST_F(resize_panes, TheHaloRowBelongsToUnsharpMask) {
  QVBoxLayout* rows = sharpening->rowsLayout();
  // Looked up again at each use, because the row enters and leaves the layout as the type and the
  // switch change.
  const auto haloIndex = [&] { return rows->indexOf(sharpening->haloRow()); };
  emit sharpening->typeComboBox()->activated(1);  // Unsharp Mask: type 0, sharpening on
  // The popup index and the method number differ: index 1 is method 0 and index 0 is method 2.
  // Choosing a type also turns sharpening on, without a separate enable message.
  EXPECT_EQ((Sent{{DM_SHARPENING_METHOD_POPUP_CHANGED, 0}}), recorder->sent);
  EXPECT_TRUE(settings().sharpenEnabled);
  EXPECT_EQ(1, haloIndex()) << "just under the Type row";
  emit sharpening->typeComboBox()->activated(0);  // Progressive
  EXPECT_EQ(2, settings().sharpenMethod);
  EXPECT_LT(haloIndex(), 0);
  emit sharpening->typeComboBox()->activated(1);
  ASSERT_EQ(1, haloIndex());
  // Off through the header: one message, and the refresh takes the row out.
  recorder->sent.clear();
  sharpening->setOnOffChecked(false);
  EXPECT_EQ((Sent{{DM_SHARPENING_ENABLED_CHANGED, 0}}), recorder->sent);
  EXPECT_LT(haloIndex(), 0);
  EXPECT_FALSE(sharpening->amountSlider()->isEnabled());
  // The method survived being switched off, so the halo row comes back at index 1 without the type
  // being picked again.
  sharpening->setOnOffChecked(true);
  EXPECT_EQ(1, haloIndex());
}

TEST_F(resize_panes, SharpeningResetShowsTheDefaultsWithTheSwitchKept) {
  sharpening->setOnOffChecked(true);
  emit sharpening->typeComboBox()->activated(2);
  // 150 and 80 differ from the defaults of 25 and 20 expected below, so a reset that did nothing
  // would show.
  sharpening->amountSlider()->setValue(150);
  sharpening->shadowsSlider()->setValue(80);
  emit sharpening->resetButton()->clicked();
  // Reset changes the type and the sliders but must leave the switch as it was, here on.
  EXPECT_TRUE(sharpening->isOnOffChecked());
  EXPECT_EQ(QStringLiteral("Unsharp Mask"), sharpening->typeComboBox()->currentText());
  EXPECT_EQ(2, sharpening->haloSlider()->value());
  EXPECT_EQ(25, sharpening->amountSlider()->value());
  EXPECT_EQ(20, sharpening->highlightsSlider()->value());
  EXPECT_EQ(20, sharpening->shadowsSlider()->value());
  // A type the pane has no entry for shows Progressive.
  EXPECT_EQ(0, KRPaneSharpening::givenSharpenTypeValueReturnPopupIndex(7));
}

TEST_F(resize_panes, FilmGrainControlsFollowTheSwitchAtOnce) {
  ASSERT_FALSE(settings().grainEnabled);
  EXPECT_FALSE(grain->strengthSlider()->isEnabled());
  grain->setOnOffChecked(true);
  EXPECT_TRUE(grain->strengthSlider()->isEnabled());
  EXPECT_TRUE(settings().grainEnabled);
  recorder->sent.clear();
  grain->strengthSlider()->setValue(80);
  // Unlike the threshold slider, this one brings no photo type change with it: just the value and
  // the loop stop.
  EXPECT_EQ((Sent{{DM_GRAIN_STRENGTH_SLIDER_CHANGED, 80}, {DM_SCROLL_LOOP_STOP, 0}}), recorder->sent);
  EXPECT_EQ(80, settings().grainStrength);
  // Reset must restore the strength in both switch states and leave the switch alone. setValue
  // works on a disabled slider too, so each round starts from 10 and the 50 afterwards comes from
  // the reset.
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on);
    grain->setOnOffChecked(on);
    grain->strengthSlider()->setValue(10);
    emit grain->resetButton()->clicked();
    EXPECT_EQ(on, settings().grainEnabled);
    EXPECT_EQ(50, settings().grainStrength);
    EXPECT_EQ(50, grain->strengthSlider()->value());
  }
}

TEST_F(resize_panes, TheDocumentSizeFieldsSendTheSizeInTheirUnitAndShowTheModel) {
  KRPaneDocumentSize* pane = visit.plugin->documentSizePane();
  ASSERT_NE(nullptr, pane);
  pane->Init(visit.plugin->dialog(), recorder.get(), pane->cropTool());
  // The units are chosen before the record is cleared, so messages from these two lines do not
  // count below.
  pane->widthComboBox()->setCurrentIndex(0);  // pixels
  pane->resolutionComboBox()->setCurrentIndex(0);
  recorder->sent.clear();
  pane->widthEdit()->setValue(128);
  // The integer argument is 100, not the typed 128. The typed number is checked through the model
  // instead: 128 columns and, from 64 by 48 with the proportions kept, 96 rows.
  EXPECT_EQ((Sent{{DM_WIDTH_TEXT_CHANGED, 100}}), recorder->sent);
  EXPECT_EQ(128, model->NumCols());
  EXPECT_EQ(96, model->NumRows());
  EXPECT_EQ(96, pane->heightEdit()->value()) << "the other side follows";
  EXPECT_TRUE(pane->typedSize());
  // A print resolution from the menu.
  recorder->sent.clear();
  pane->resolutionMenu()->actions().at(4)->trigger();
  EXPECT_EQ((Sent{{DM_DOC_RES_PRESETS_POPUP_CHANGED, 4}}), recorder->sent);
  EXPECT_NEAR(300, model->Resolution(RU_PIXELS_PER_INCH), 1e-9);
  EXPECT_EQ(300, pane->resolutionEdit()->value());
  // Inches: the menu index is the module's unit number.
  pane->widthComboBox()->setCurrentIndex(1);
  EXPECT_EQ(DU_INCHES, model->m_docUnits);
  // The two sides share one unit, so changing the width's box moves the height's as well.
  EXPECT_EQ(1, pane->heightComboBox()->currentIndex());
  EXPECT_NEAR(model->WidthD(DU_INCHES), pane->widthEdit()->value(), 0.01);
  // A check that does not lean on the model's own conversion: 128 columns at 300 per inch would be
  // about 0.43 inches. The tolerance leaves room for the field's rounding.
  EXPECT_NEAR(model->NumCols() / 300.0, pane->widthEdit()->value(), 0.01);
  // A language change refills the menus without a word to the model.
  recorder->sent.clear();
  QEvent change(QEvent::LanguageChange);
  QCoreApplication::sendEvent(pane, &change);
  EXPECT_TRUE(recorder->sent.empty());
  EXPECT_EQ(1, pane->widthComboBox()->currentIndex());
  EXPECT_EQ(DU_INCHES, model->m_docUnits);
  recorder->sent.clear();
  emit pane->resetButton()->clicked();
  ASSERT_FALSE(recorder->sent.empty());
  // Only the first message is fixed here; what reset sends after it is left open.
  EXPECT_EQ(DM_RESET_BUTTON_PRESSED, recorder->sent.front().first);
}

TEST_F(resize_panes, PixelDimensionsShowTheResultAndTakeNoInput) {
  KRPanePixelDimensions* pane = visit.plugin->pixelDimensionsPane();
  ASSERT_NE(nullptr, pane);
  // This sets the model directly, bypassing the panes, so the refresh on the next line has to be
  // asked for. 200 percent of 64 by 48 gives the 128 by 96 expected below.
  ASSERT_EQ(0, model->WidthD(200, DU_PERCENT));
  visit.plugin->dialog()->RefreshFromModel(false, false, true);
  EXPECT_EQ(128, pane->widthEdit()->value());
  EXPECT_EQ(96, pane->heightEdit()->value());
  EXPECT_TRUE(pane->widthEdit()->isReadOnly());
  EXPECT_TRUE(pane->heightEdit()->isReadOnly());
  EXPECT_TRUE(pane->fileSizeLabel()->text().contains(QStringLiteral("8-bit (200%)"))) << pane->fileSizeLabel()->text().toStdString();
  QEvent change(QEvent::LanguageChange);
  QCoreApplication::sendEvent(pane, &change);
  EXPECT_TRUE(pane->widthEdit()->text().isEmpty()) << "until the next refresh";
  EXPECT_TRUE(pane->fileSizeLabel()->text().isEmpty());
}

TEST_F(resize_panes, TheTilingPaneShowsCountsOrSizesAndKeepsItsChoices) {
  KRPaneTiling* pane = visit.plugin->tilingPane();
  ASSERT_NE(nullptr, pane);
  pane->Init(visit.plugin->dialog(), recorder.get(), model);
  pane->setOnOffChecked(true);
  EXPECT_EQ((Sent{{DM_TILING_ENABLED_CHANGED, 1}}), recorder->sent);
  ASSERT_TRUE(model->m_tilingEnabled);
  EXPECT_TRUE(pane->widthEdit()->isEnabled());
  // By count: the "columns" and "rows" entries, the size of one tile.
  pane->widthComboBox()->setCurrentIndex(4);
  ASSERT_TRUE(model->m_tileUseCount);
  // Counting is chosen for both directions at once: the height box follows to the same entry.
  EXPECT_EQ(4, pane->heightComboBox()->currentIndex());
  EXPECT_EQ(model->m_tileColumns, pane->widthEdit()->value());
  EXPECT_EQ(QStringLiteral("Tile Size"), pane->tileCountTitle()->text());
  // By size in pixels: whole numbers, and the number of tiles.
  pane->widthComboBox()->setCurrentIndex(0);
  ASSERT_FALSE(model->m_tileUseCount);
  // The size is cut off, not rounded: a tile 33.9 pixels wide would show as 33.
  EXPECT_EQ(std::trunc(model->TileWidth(TU_PIXELS)), pane->widthEdit()->value());
  EXPECT_EQ(QStringLiteral("Tile Count"), pane->tileCountTitle()->text());
  // The label shows the total, so 2 tiles across and 3 down would read 6.
  EXPECT_EQ(QString::number(model->GetHorizontalTileCount() * model->GetVerticalTileCount()), pane->tileCountLabel()->text());
  pane->fileTypeComboBox()->setCurrentIndex(1);
  EXPECT_EQ(1, model->m_tileFileType);
  recorder->sent.clear();
  QEvent change(QEvent::LanguageChange);
  QCoreApplication::sendEvent(pane, &change);
  EXPECT_TRUE(recorder->sent.empty()) << "a refill is no choice";
  EXPECT_EQ(1, model->m_tileFileType);
  EXPECT_EQ(1, pane->fileTypeComboBox()->currentIndex());
}

TEST(ResizePanesVisits, EachVisitBuildsItsTilingPaneAndABatchVisitNone) {
  krtest::Visit visit;
  ASSERT_EQ(0, visit.enter());
  // A QPointer turns null when its object is deleted, so it can tell that the old pane is gone
  // without touching it.
  QPointer<KRPaneTiling> first = visit.plugin->tilingPane();
  ASSERT_FALSE(first.isNull());
  visit.leave(kHBXExitModeCancel);
  HBXRunInfo& run = visit.newRun();
  // The flag has to be on the record before activate sees it, so this visit uses newRun() and
  // activate rather than enter().
  run.batchRunning = true;
  ASSERT_EQ(0, visit.plugin->activate(run));
  EXPECT_TRUE(first.isNull()) << "the last visit's pane is gone";
  EXPECT_EQ(nullptr, visit.plugin->tilingPane());
  visit.leave(kHBXExitModeCancel);
  // A normal visit after the batch one builds the pane again on the same plug-in object.
  ASSERT_EQ(0, visit.enter());
  EXPECT_NE(nullptr, visit.plugin->tilingPane());
}

// Gallery wrap needs a photo large enough for its smallest wings.
class ResizeGalleryWrapPane : public ::testing::Test {
 protected:
  void SetUp() override {
    // The answerer is shared by the whole program. Answering -1 at once keeps an alert from
    // stopping the test, and TearDown puts an empty answerer back for the tests that follow.
    ZRAlertAnswerer::setAnswerer([](const ZRAlertRequest&) { return -1; });
    ASSERT_EQ(0, visit.enter());
    recorder = std::make_unique<Recorder>(visit.plugin->controller());
    source = visit.plugin->action()->GetFilter()->Source();
    pane = visit.plugin->galleryWrapPane();
    ASSERT_NE(nullptr, pane);
    pane->Init(visit.plugin->dialog(), recorder.get());
  }
  void TearDown() override { ZRAlertAnswerer::setAnswerer(ZRAlertAnswerer::Answerer()); }

  // Wings of 64 pixels on each side leave a face of 272 by 172 on this canvas. The default canvas
  // of 64 by 48 would have no room for them.
  krtest::Visit visit{ZRRect{0, 0, 400, 300}};
  std::unique_ptr<Recorder> recorder;
  VTCustomDataSource* source = nullptr;
  KRPaneGalleryWrap* pane = nullptr;
};
using resize_panes_gallery_wrap = ResizeGalleryWrapPane;

TEST_F(resize_panes_gallery_wrap, TheSwitchEnablesTheControlsAtOnceAndSelectsPan) {
  ASSERT_FALSE(source->galleryWrapOn());
  EXPECT_FALSE(pane->thicknessEdit()->isEnabled());
  // Starting from Zoom makes the move to Pan visible.
  visit.plugin->setCurrentTool(KRPlugin::kToolZoom, true);
  pane->setOnOffChecked(true);
  EXPECT_EQ((Sent{{DM_GALLERYWRAP_ENABLED_CHANGED, 1}}), recorder->sent);
  EXPECT_TRUE(source->galleryWrapOn());
  EXPECT_TRUE(pane->thicknessEdit()->isEnabled());
  EXPECT_EQ(KRPlugin::kToolPan, visit.plugin->currentTool());
  // Switching on left Pan selected, so Zoom is chosen again; otherwise the last check could not
  // tell a kept tool from a reselected Pan.
  visit.plugin->setCurrentTool(KRPlugin::kToolZoom, true);
  pane->setOnOffChecked(false);
  EXPECT_FALSE(pane->typeComboBox()->isEnabled());
  EXPECT_EQ(KRPlugin::kToolZoom, visit.plugin->currentTool()) << "switching off keeps the tool";
}

TEST_F(resize_panes_gallery_wrap, TheRefreshShowsTheModelAndALanguageChangeKeepsIt) {
  pane->setOnOffChecked(true);
  pane->typeComboBox()->setCurrentIndex(2);
  pane->thicknessComboBox()->setCurrentIndex(0);
  EXPECT_EQ(2, source->galleryWrapMethod());
  EXPECT_EQ(TU_PIXELS, visit.plugin->Model()->GalleryWrapUnits());
  // Pixels show as whole numbers.
  const double shown = pane->thicknessEdit()->value();
  // Compared exactly, since a whole number equals its own rounding.
  EXPECT_EQ(std::round(shown), shown);
  EXPECT_GE(shown, 64.0);
  pane->addToNewLayerCheckBox()->setChecked(false);
  EXPECT_FALSE(visit.plugin->Model()->GalleryWrapOnNewLayer());
  recorder->sent.clear();
  QEvent change(QEvent::LanguageChange);
  QCoreApplication::sendEvent(pane, &change);
  EXPECT_TRUE(recorder->sent.empty()) << "a refill is no choice";
  EXPECT_EQ(2, pane->typeComboBox()->currentIndex());
  EXPECT_EQ(0, pane->thicknessComboBox()->currentIndex());
  EXPECT_EQ(2, source->galleryWrapMethod());
}

TEST_F(resize_panes_gallery_wrap, TheSwatchIsOpaqueWhateverTheOpacity) {
  source->SetGalleryWrapOverlayColorR(1.0f);
  source->SetGalleryWrapOverlayColorG(0.5f);
  source->SetGalleryWrapOverlayColorB(0.0f);
  source->SetGalleryWrapOverlayColorA(0.0f);
  // The colour was set on the source directly, so the pane has to be told to redraw its swatch.
  pane->setWingColor();
  const QImage swatch = pane->colorButton()->icon().pixmap(QSize(30, 20)).toImage();
  ASSERT_FALSE(swatch.isNull());
  // The alpha of 0 set above must not show: the swatch has 255. Half of 255 is 127.5 and comes out
  // as 127, cut off rather than rounded up.
  EXPECT_EQ(QColor(255, 127, 0, 255), swatch.pixelColor(5, 5));
}

}  // namespace
