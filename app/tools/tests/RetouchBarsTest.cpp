// The Layers module's retouch bars (retouch brush, clone stamp, content-aware eraser) and
// the red-eye bar: what they show of their tool, what their controls change, and the
// shared announcements that reach only the bar of the current tool.
#include "KLCloneStampOptionsBar.h"
#include "AppServicesForTests.h"
#include "KLEmitter.h"
#include "KLKestinEraserOptionsBar.h"
#include "KLLayersController.h"
#include "KLRedEyeOptionsBar.h"
#include "KLRetouchBrushOptionsBar.h"
#include "KLSettings.h"
#include "MaskBugTestSupport.h"

#include <HBX/HBXBrushToolCtrlrBase.h>
#include <HBX/HBXRetouchToolCtrlrs.h>
#include <TestKit/FakeHost.h>
#include <ZRWidgets/MavrelBrushSizeHSliderEditWidgetBase.h>
#include <ZRWidgets/MavrelBrushSizePopupSliderEditWidget.h>
#include <ZRWidgets/MavrelCheckBox.h>
#include <ZRWidgets/MavrelPopupSliderEditWidget.h>

#include <QCheckBox>
#include <QPixmap>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// A look at the bar as drawn (kept when the run names a folder for it).
void shoot(QWidget* bar, const char* name) {
  bar->resize(bar->sizeHint().expandedTo(QSize(520, 28)));
  bar->show();
  const QPixmap shot = bar->grab();
  EXPECT_FALSE(shot.isNull());
  if (!qEnvironmentVariable("ZR_TEST_OUTPUT").isEmpty())
    shot.save(qEnvironmentVariable("ZR_TEST_OUTPUT") + QLatin1Char('/') + QLatin1String(name));
}

class retouch_bars : public maskbugtest::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    doc = makeDoc(100, 100);
    apptest::services().layersCtrlr().initialize(&host, doc->toolManager(), nullptr);
  }
  void TearDown() override {
    apptest::services().layersCtrlr().uninitialize();
    KLSettings::sharedInstance()->setPressureControlsRetouchBrushSize(false);
    Fixture::TearDown();
  }
  HBXBrushToolCtrlrBase* tool(HBXPreviewerToolName id) {
    return dynamic_cast<HBXBrushToolCtrlrBase*>(doc->toolManager()->GetTool(id));
  }
  void select(HBXPreviewerToolName id) { doc->toolManager()->SetCurrentTool(id, 0); }

  FakeHost host;
  KLDoc* doc = nullptr;
};

TEST_F(retouch_bars, EachBarShowsAndEditsItsOwnToolOnly) {
  HBXBrushToolCtrlrBase* retouch = tool(kHBXPreviewerToolRetouchBrush);
  HBXBrushToolCtrlrBase* clone = tool(kHBXPreviewerToolCloneStamp);
  ASSERT_TRUE(retouch && clone);
  KLSettings::sharedInstance()->setPressureControlsRetouchBrushSize(true);
  auto* retouchBar = new KLRetouchBrushOptionsBar(KLToolServices(apptest::context()), &apptest::services().layersCtrlr());
  auto* cloneBar = new KLCloneStampOptionsBar(KLToolServices(apptest::context()), &apptest::services().layersCtrlr());
  auto* eraserBar = new KLKestinEraserOptionsBar(KLToolServices(apptest::context()), &apptest::services().layersCtrlr());
  EXPECT_TRUE(retouch->PressureControlsBrushSize()) << "the retouch brush takes the shared setting";
  EXPECT_FALSE(clone->PressureControlsBrushSize());

  // What a bar shows is its tool's.
  select(kHBXPreviewerToolRetouchBrush);
  retouch->SetBrushSize(60);
  retouch->SetFeather(35);
  retouchBar->updateControls();
  EXPECT_EQ(60, retouchBar->brushSize());
  EXPECT_EQ(35, retouchBar->brushFeather());
  EXPECT_EQ(Qt::Checked, retouchBar->brushSizeWacomState());
  EXPECT_TRUE(retouchBar->opacityAndFeatherVisible());
  EXPECT_TRUE(retouchBar->standardSizeIncrements());
  EXPECT_FALSE(eraserBar->opacityAndFeatherVisible());
  EXPECT_FALSE(eraserBar->standardSizeIncrements());
  EXPECT_EQ(500, eraserBar->maximumBrushSize());

  // A change goes through the layers controller to the current tool; the announcement
  // moves only the current tool's bar.
  cloneBar->setBrushSizeAndBlockSignals(40);
  retouchBar->brushSizeWidget()->setValue(80);
  EXPECT_EQ(80, retouch->BrushSize());
  EXPECT_EQ(40, cloneBar->brushSize()) << "the clone stamp is not current";
  retouchBar->featherWidget()->setValue(20);
  EXPECT_EQ(20, retouch->Feather());
  retouchBar->opacityWidget()->setValue(70);
  EXPECT_EQ(70, apptest::services().layersCtrlr().retouchBrushOpacity(1));
  EXPECT_NE(70, apptest::services().layersCtrlr().retouchBrushOpacity(2));
  KLEmitter::getSharedInstance()->emitBrushSizeChanged(33);
  EXPECT_EQ(33, retouchBar->brushSize());
  EXPECT_EQ(40, cloneBar->brushSize());

  // The pressure box stores the shared setting and sets only the bar's own tool.
  select(kHBXPreviewerToolCloneStamp);
  QSignalSpy wacom(KLEmitter::getSharedInstance(), &KLEmitter::wacomSettingsChanged);
  retouch->SetPressureControlsBrushSize(false);
  cloneBar->sizePressureBox()->setCheckState(Qt::Checked);
  EXPECT_TRUE(clone->PressureControlsBrushSize());
  EXPECT_FALSE(retouch->PressureControlsBrushSize());
  EXPECT_TRUE(KLSettings::sharedInstance()->pressureControlsRetouchBrushSize());
  EXPECT_EQ(1, wacom.count());

  shoot(retouchBar, "retouch-brush-options-bar.png");
  shoot(eraserBar, "kestin-eraser-options-bar.png");
  EXPECT_FALSE(eraserBar->featherWidget()->isVisible());
  EXPECT_TRUE(retouchBar->featherWidget()->isVisible());
  for (MavrelToolOptionsBar* bar : {static_cast<MavrelToolOptionsBar*>(retouchBar),
                                    static_cast<MavrelToolOptionsBar*>(cloneBar),
                                    static_cast<MavrelToolOptionsBar*>(eraserBar)})
    bar->Release();
}

TEST_F(retouch_bars, ABarWithoutAToolManagerShowsNothingNew) {
  apptest::services().layersCtrlr().uninitialize();
  auto* bar = new KLRetouchBrushOptionsBar(KLToolServices(apptest::context()), &apptest::services().layersCtrlr());
  bar->setBrushSizeAndBlockSignals(42);
  bar->updateControls();
  EXPECT_EQ(42, bar->brushSize());
  bar->brushSizeWidget()->setValue(90);  // nothing to change: no crash, no tool
  bar->Release();
}

TEST_F(retouch_bars, TheRedEyeBarOffersSizeAndProtectSkin) {
  auto* redEye = dynamic_cast<HBXRedEyeBrushToolCtrlr*>(doc->toolManager()->GetTool(kHBXPreviewerToolRedEye));
  ASSERT_NE(nullptr, redEye);
  select(kHBXPreviewerToolRedEye);
  auto* bar = new KLRedEyeOptionsBar(apptest::services().emitter(), &apptest::services().layersCtrlr());
  EXPECT_EQ(QStringLiteral("KLRedEyeOptionsBar"), bar->objectName());
  EXPECT_EQ(size_t{32}, bar->toolSizeWidget()->steppedValues().size());
  EXPECT_EQ(500, bar->toolSizeWidget()->steppedValues().back());
  EXPECT_FALSE(bar->thresholdWidget()->isEnabled());
  EXPECT_FALSE(bar->brightnessWidget()->isEnabled());

  // A fresh tool protects skin; the bar shows it without a signal.
  bar->updateControls();
  EXPECT_EQ(redEye->BrushSize(), bar->toolSizeWidget()->value());
  EXPECT_TRUE(bar->thresholdCheckBox()->isChecked());

  // "Protect Skin" is a threshold of 1.5, without it 1.0.
  struct Case {
    Qt::CheckState state;
    int threshold;
  };
  for (const Case& c : {Case{Qt::Unchecked, 100}, Case{Qt::Checked, 150}}) {
    bar->thresholdCheckBox()->setCheckState(c.state);
    EXPECT_EQ(c.threshold, redEye->ColorThresholdValue()) << c.state;
  }
  // Sizes are held to 1 .. 500 and the bar shows the size the tool took.
  bar->toolSizeWidget()->setValue(500);
  EXPECT_EQ(500, redEye->BrushSize());
  apptest::services().layersCtrlr().redEyeToolSizeChanged(900);
  EXPECT_EQ(500, redEye->BrushSize());
  EXPECT_EQ(500, bar->toolSizeWidget()->value());
  // A threshold announced from elsewhere sets the box without a signal.
  QSignalSpy boxes(bar->thresholdCheckBox(), &QCheckBox::stateChanged);
  bar->updateThreshold(100);
  EXPECT_FALSE(bar->thresholdCheckBox()->isChecked());
  EXPECT_EQ(0, boxes.count());
  shoot(bar, "red-eye-options-bar.png");
  EXPECT_TRUE(bar->thresholdCheckBox()->isVisible());
  EXPECT_FALSE(bar->thresholdWidget()->isVisible());
  bar->Release();
}

}  // namespace
