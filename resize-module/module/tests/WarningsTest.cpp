// The resize module's warning boxes on a visit: the notice that wings are not previewed
// while tiling is on, the flatten question before gallery wrap and the tile warning before a
// tiled apply, each with its don't-show-again box stored on OK only.
#include "ModuleTestSupport.h"

#include "DialogMessage.h"
#include "KRPaneGalleryWrap.h"
#include "KRPaneTiling.h"
#include "ScaleDialogController.h"

#include <ResizeSettings/ScaleDialogModel.h>
#include <ResizeSettings/VTPrefsEx.h>

#include <ZRAppKit/ZRAlertAnswerer.h>
#include <ZRWidgets/MavrelMessageBox.h>

#include <gtest/gtest.h>

namespace {

class ResizeWarnings : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(0, visit.enter());
    controller = visit.plugin->controller();
    // Installed after entering, so boxes raised on the way in are not in the list. The lambda
    // reads press and tick when a box comes up, which lets a test change its answer between two
    // boxes.
    ZRAlertAnswerer::setAnswerer([this](const ZRAlertRequest& request) {
      asked << request.text;
      const int index = static_cast<int>(request.buttons.indexOf(press));
      // The answer is the button's index, with the check box value added if the box is ticked. A
      // box that lacks the wanted button gets -1, and the tick is dropped with it.
      return index < 0 ? -1 : index + (tick ? MavrelMessageBox::kAnswerCheckBox : 0);
    });
  }
  // The visit is a member and is destroyed after this, so the answerer is gone by the time it
  // closes.
  void TearDown() override { ZRAlertAnswerer::setAnswerer(ZRAlertAnswerer::Answerer()); }
  long send(int message, long value) { return controller->SendMessage(message, value, 0.0); }
  // The fallback is false, so a preference that was never stored reads the same as one stored as
  // false.
  bool stored(CFStringRef key) {
    bool value = false;
    VTPrefsEx().getBool(key, &value, false);
    return value;
  }
  int count(const char* part) const { return static_cast<int>(asked.filter(QString::fromLatin1(part)).size()); }

  // Large enough for the smallest gallery wrap.
  krtest::Visit visit{ZRRect{0, 0, 400, 300}};
  ScaleDialogController* controller = nullptr;
  QStringList asked;
  QString press = QStringLiteral("OK");
  bool tick = false;
};
using resize_panes_warnings = ResizeWarnings;

// What counts is the moment when the second of the two features comes on, whichever it is.
// Switching one off raises nothing, but makes the notice due again.
TEST_F(resize_panes_warnings, ThePreviewNoticeShowsOncePerSwitchOn) {
  // Through the panes' switches, as the user turns them.
  KRPaneGalleryWrap* wrap = visit.plugin->galleryWrapPane();
  KRPaneTiling* tiling = visit.plugin->tilingPane();
  ASSERT_TRUE(wrap && tiling);
  wrap->setOnOffChecked(true);
  EXPECT_EQ(0, count("will not preview"));
  tiling->setOnOffChecked(true);
  EXPECT_EQ(1, count("will not preview"));
  // Sent straight to the controller, since a pane whose switch is already on might not pass the
  // same value along.
  send(DM_TILING_ENABLED_CHANGED, 1);
  EXPECT_EQ(1, count("will not preview")) << "both were on already";
  tiling->setOnOffChecked(false);
  tiling->setOnOffChecked(true);
  EXPECT_EQ(2, count("will not preview"));
  // Gallery wrap switched on while tiling is on.
  wrap->setOnOffChecked(false);
  EXPECT_EQ(2, count("will not preview")) << "off";
  wrap->setOnOffChecked(true);
  EXPECT_EQ(3, count("will not preview"));
}

TEST_F(resize_panes_warnings, OnlyOKStoresTheDontShowAgainBox) {
  send(DM_GALLERYWRAP_ENABLED_CHANGED, 1);
  press = QStringLiteral("Cancel");
  tick = true;
  send(DM_TILING_ENABLED_CHANGED, 1);
  EXPECT_FALSE(stored(CFSTR("GWPreviewDontWarnPref")));
  // Tiling goes off so that switching it on again is a real change and brings the notice back.
  send(DM_TILING_ENABLED_CHANGED, 0);
  press = QStringLiteral("OK");
  send(DM_TILING_ENABLED_CHANGED, 1);
  EXPECT_EQ(2, count("will not preview"));
  EXPECT_TRUE(stored(CFSTR("GWPreviewDontWarnPref")));
  send(DM_TILING_ENABLED_CHANGED, 0);
  // The third switch-on stays silent, so the count remains at the two notices shown before.
  send(DM_TILING_ENABLED_CHANGED, 1);
  EXPECT_EQ(2, count("will not preview")) << "turned off by the stored box";
}

TEST_F(resize_panes_warnings, TheFlattenQuestionOnlyWithoutANewLayer) {
  send(DM_GALLERYWRAP_ENABLED_CHANGED, 1);
  // A new layer is the setting gallery wrap starts with here, and then the call agrees without
  // showing a box.
  ASSERT_TRUE(visit.plugin->Model()->m_galleryWrapToNewLayer);
  EXPECT_TRUE(controller->warnGalleryWrapFlatten());
  EXPECT_EQ(0, count("flatten"));
  send(DM_GALLERYWRAP_APPLY_TO_NEW_LAYER_CHECKBOX_CHANGED, 0);
  press = QStringLiteral("Cancel");
  EXPECT_FALSE(controller->warnGalleryWrapFlatten());
  EXPECT_EQ(1, count("flatten"));
  press = QStringLiteral("OK");
  // Until now the box was unticked; ticked together with OK it is stored, and the next call
  // returns true without asking. That leaves two questions in all: the cancelled one and the
  // accepted one.
  tick = true;
  EXPECT_TRUE(controller->warnGalleryWrapFlatten());
  EXPECT_TRUE(stored(CFSTR("GWFlattenDontWarnPref")));
  EXPECT_TRUE(controller->warnGalleryWrapFlatten());
  EXPECT_EQ(2, count("flatten"));
}

TEST_F(resize_panes_warnings, TheTileWarningStoresItsBoxOnOK) {
  send(DM_TILING_ENABLED_CHANGED, 1);
  press = QStringLiteral("Cancel");
  // The tick stays set through the whole test, so the button alone decides whether it is stored:
  // Cancel leaves the preference false, OK makes it true.
  tick = true;
  EXPECT_FALSE(controller->warnAboutTiling());
  EXPECT_FALSE(stored(CFSTR("TileDontWarnPref")));
  press = QStringLiteral("OK");
  EXPECT_TRUE(controller->warnAboutTiling());
  EXPECT_TRUE(stored(CFSTR("TileDontWarnPref")));
  EXPECT_TRUE(controller->warnAboutTiling());
  // Three calls, two boxes: the last one returns true on the stored preference.
  EXPECT_EQ(2, count("borderless"));
}

}  // namespace
