// A personality controller works on the services it was handed: built on stand-ins, its
// solo mode is the stand-ins' settings, followed across their discarding and reading again
// (a settings object kept from its making would be gone), and it reaches no service of the
// process.
#include "FakeAppServices.h"
#include "KLSettings.h"
#include "PaneTestSupport.h"

#include <ZRQtBase/ZRServiceDoor.h>

#include <gtest/gtest.h>

namespace {

TEST(edit_controller_handed_services, TheSoloModeIsTheHandedSettingsAcrossTheirReadingAgain) {
  apptest::App();
  apptest::FakeAppServices fakes;
  ZRServiceDoor::Watch watch;
  panetest::FakeController controller{PCServices{fakes.context()}};

  controller.setSoloMode(true);
  EXPECT_TRUE(fakes.settings().isSoloMode());
  EXPECT_TRUE(controller.soloMode());

  fakes.discardSettings();
  // The fresh settings start from the stand-ins' store; the controller follows them.
  fakes.settings().setSoloMode(false);
  EXPECT_FALSE(controller.soloMode());
  controller.setSoloMode(true);
  EXPECT_TRUE(fakes.settings().isSoloMode());

  // The pane asks the window its dialogs open over of the controller, which asks the
  // handed owner: the stand-ins have no window.
  const IPaneController& pane = controller;
  EXPECT_EQ(nullptr, pane.dialogParent());
  EXPECT_EQ(fakes.explore(), controller.services().explore());

  EXPECT_EQ(QStringList(), watch.reached()) << "services reached behind the controller's services";
}

}  // namespace
