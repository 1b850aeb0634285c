// The options bars: the pan-and-zoom bar shows the zoom its module hands it without
// answering, and announces what the user picks.
#include <ZRWidgets/MavrelPanAndZoomOptionsBar.h>
#include <ZRWidgets/MavrelPopupMenuButton.h>
#include <ZRWidgets/MavrelSteppedHSliderDoubleEditWidget.h>

#include "support/WidgetsTestSupport.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>

namespace {

class OptionsBarsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    widgetstest::App();
    qRegisterMetaType<ZRPreviewZoomStop>("ZRPreviewZoomStop");
  }
};

QAction* menuEntry(MavrelPanAndZoomOptionsBar& bar, ZRPreviewZoomStop stop) {
  for (QAction* action : bar.zoomStopButton()->menu()->actions())
    if (action->data().toUInt() == stop) return action;
  return nullptr;
}

TEST_F(OptionsBarsTest, PanAndZoomBarShowsWithoutSignalsAndAnnouncesChoices) {
  MavrelPanAndZoomOptionsBar bar;
  QSignalSpy stops(&bar, &MavrelPanAndZoomOptionsBar::zoomStopChanged);
  QSignalSpy changing(&bar, &MavrelPanAndZoomOptionsBar::zoomValueChanging);
  QSignalSpy changed(&bar, &MavrelPanAndZoomOptionsBar::zoomValueChanged);

  // What the module shows comes back as nothing.
  bar.setZoomValueAndBlockSignals(250.0);
  bar.setZoomStopAndBlockSignals(kZRPreviewZoom50);
  EXPECT_DOUBLE_EQ(250.0, bar.zoomValue());
  EXPECT_EQ(kZRPreviewZoom50, bar.zoomStop());
  EXPECT_EQ(QStringLiteral("50%"), bar.zoomStopButton()->text());
  EXPECT_EQ(0, stops.count() + changing.count() + changed.count());

  // A stop the bar has no entry for shows as "Other"; fill keeps its own name.
  const struct {
    ZRPreviewZoomStop given;
    ZRPreviewZoomStop shown;
  } shown[] = {{kZRPreviewZoomFill, kZRPreviewZoomFill}, {0x41424344u, kZRPreviewZoomOther}, {kZRPreviewZoomFit, kZRPreviewZoomFit}};
  for (const auto& row : shown) {
    bar.setZoomStopAndBlockSignals(row.given);
    EXPECT_EQ(row.shown, bar.zoomStop());
  }

  // The menu offers every stop a user picks; 'zOth' is offered as filling the window.
  for (ZRPreviewZoomStop stop : {kZRPreviewZoomFit, kZRPreviewZoomOther, kZRPreviewZoomActual, kZRPreviewZoom100,
                                 kZRPreviewZoom50, kZRPreviewZoom25})
    ASSERT_NE(nullptr, menuEntry(bar, stop));
  EXPECT_EQ(nullptr, menuEntry(bar, kZRPreviewZoomFill));
  EXPECT_EQ(QStringLiteral("Fill"), menuEntry(bar, kZRPreviewZoomOther)->text());
  menuEntry(bar, kZRPreviewZoom25)->trigger();
  ASSERT_EQ(1, stops.count());
  EXPECT_EQ(kZRPreviewZoom25, stops.at(0).at(0).value<ZRPreviewZoomStop>());
  EXPECT_EQ(kZRPreviewZoom25, bar.zoomStop());

  // A typed value is announced once as changed.
  QLineEdit* field = bar.zoomSlider()->lineEdit();
  field->setText(QStringLiteral("400"));
  emit field->editingFinished();
  ASSERT_EQ(1, changed.count());
  EXPECT_DOUBLE_EQ(400.0, changed.at(0).at(0).toDouble());
}

}  // namespace
