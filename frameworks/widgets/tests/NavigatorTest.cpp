// The navigator pane's tabs, its navigator-and-loupe widget and the info view.
#include "support/BrowserTestSupport.h"

#include <ZRWidgets/MavrelInfoNavigator.h>
#include <ZRWidgets/MavrelLabel.h>
#include <ZRWidgets/MavrelNavigatorLoupeControlsWidget.h>
#include <ZRWidgets/MavrelNavigatorLoupeHeader.h>
#include <ZRWidgets/MavrelNavigatorLoupePane.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QLayout>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {

// Each test builds its own widgets; the fixture only makes sure that the application exists before
// them.
class NavigatorTest : public ::testing::Test {
 protected:
  void SetUp() override { widgetstest::App(); }
};

// Given less width than the four names need at its font, the header draws them smaller
// so that every name is whole in its button; with the width for them, or with a tab
// hidden, they come back to the header's font.
TEST_F(NavigatorTest, TheHeaderTabsKeepTheirNamesWholeInANarrowColumn) {
  // Inside a column that sets its width, as the right-hand panel does.
  QWidget column;
  column.resize(2000, 40);
  // The column is the parent and deletes the header, so the test holds a reference and never frees
  // it.
  auto& header = *new MavrelNavigatorLoupeHeader(&column);
  header.setGeometry(0, 0, 2000, 30);
  column.show();
  QApplication::processEvents();
  // Taken while the header has ample room. Later sizes are compared with this one.
  const qreal base = header.font().pointSizeF();
  // The width the four tabs want at the full font. It has to be summed before the header is
  // squeezed, because smaller names would give smaller hints. One spacing is added for each tab,
  // one more than the gaps between them, so the sum errs on the wide side.
  int natural = 0;
  for (MavrelNavigatorModeType mode : {kMavrelNavigatorModeNavigator, kMavrelNavigatorModeLoupe,
                                       kMavrelNavigatorModeHistogram, kMavrelNavigatorModeInfo})
    natural += header.button(mode)->sizeHint().width() + header.layout()->spacing();
  // Settles the layout, checks that each visible tab is wide enough for its name at that tab's own
  // font, and returns the font size of the Info tab. Info stays visible throughout this test, so
  // its size can be compared between calls.
  const auto names = [&] {
    QApplication::processEvents();
    header.layout()->activate();
    for (MavrelNavigatorModeType mode : {kMavrelNavigatorModeNavigator, kMavrelNavigatorModeLoupe,
                                         kMavrelNavigatorModeHistogram, kMavrelNavigatorModeInfo}) {
      QToolButton* tab = header.button(mode);
      // The layout gives a hidden tab no room, so its width says nothing about its name.
      if (tab->isHidden()) continue;
      EXPECT_GE(tab->width(), tab->fontMetrics().horizontalAdvance(tab->text())) << tab->text().toStdString();
    }
    return header.button(kMavrelNavigatorModeInfo)->font().pointSizeF();
  };
  // Compared exactly, because the header should use its own font size here and not a scaled one
  // that comes close.
  EXPECT_EQ(base, names()) << "wide enough";
  // Integer arithmetic: a natural width of 300 would give 210, too little for four names at the
  // full font.
  header.setGeometry(0, 0, natural * 70 / 100, 30);
  const qreal narrow = names();
  EXPECT_LT(narrow, base) << "squeezed";
  // The header keeps its narrow width, so larger names can come only from the room the Loupe tab
  // gave up. They need not reach the full size yet.
  header.hideLoupePaneButton(true);
  EXPECT_GT(names(), narrow) << "a hidden tab leaves its room to the others";
  header.hideLoupePaneButton(false);
  // All four tabs are back, and the header is now wider than their summed hints, so nothing has to
  // shrink.
  header.setGeometry(0, 0, natural + 20, 30);
  EXPECT_EQ(base, names()) << "back to its font";
}

TEST_F(NavigatorTest, TheHeaderSignalsTheTabChosenByClickOrCode) {
  MavrelNavigatorLoupePane pane;
  MavrelNavigatorLoupeHeader* header = pane.header();
  // The pane already has its header; createHeader returns that one and does not build a second.
  ASSERT_EQ(pane.createHeader(), header);
  // The spies listen to the pane while the test acts on the header, so each count also shows that
  // the pane passes the choice on.
  QSignalSpy navigator(&pane, &MavrelNavigatorLoupePane::navigatorSelected);
  QSignalSpy loupe(&pane, &MavrelNavigatorLoupePane::loupeSelected);
  QSignalSpy histogram(&pane, &MavrelNavigatorLoupePane::histogramSelected);
  QSignalSpy info(&pane, &MavrelNavigatorLoupePane::infoSelected);
  // A choice made in code signals just as a click does, unlike the slots of the controls widget
  // tested below.
  header->selectTab(kMavrelNavigatorModeInfo);
  EXPECT_EQ(info.count(), 1);
  EXPECT_EQ(header->currentTab(), kMavrelNavigatorModeInfo);
  EXPECT_TRUE(header->button(kMavrelNavigatorModeInfo)->isChecked());
  QTest::mouseClick(header->button(kMavrelNavigatorModeHistogram), Qt::LeftButton);
  EXPECT_EQ(histogram.count(), 1);
  // The tabs exclude each other: checking Histogram unchecks Info.
  EXPECT_FALSE(header->button(kMavrelNavigatorModeInfo)->isChecked());
  // A hidden tab cannot be chosen; an unknown mode neither.
  header->hideLoupePaneButton(true);
  // Both calls are refused without a signal, and Histogram stays the current tab.
  header->selectTab(kMavrelNavigatorModeLoupe);
  header->selectTab(9);
  EXPECT_EQ(loupe.count(), 0);
  EXPECT_EQ(header->currentTab(), kMavrelNavigatorModeHistogram);
  header->hideLoupePaneButton(false);
  // The call that was refused above succeeds once the tab is shown again, so hiding left nothing
  // behind.
  header->selectTab(kMavrelNavigatorModeLoupe);
  EXPECT_EQ(loupe.count(), 1);
  header->hideNavigatorPaneButton(true);
  header->hideHistogramPaneButton(true);
  // Asks isHidden and not isVisible, because the pane is never shown and isVisible would be false
  // for every button.
  EXPECT_TRUE(header->button(kMavrelNavigatorModeNavigator)->isHidden());
  EXPECT_TRUE(header->button(kMavrelNavigatorModeHistogram)->isHidden());
  header->setButtonsEnabled(false);
  EXPECT_FALSE(header->button(kMavrelNavigatorModeInfo)->isEnabled());
  // Navigator was never chosen, and hiding the current Histogram tab did not switch to it with a
  // signal.
  EXPECT_EQ(navigator.count(), 0);
}

TEST_F(NavigatorTest, TheWidgetShowsItsTabsViewsAndNotes) {
  MavrelNavigatorLoupeControlsWidget widget;
  widget.resize(260, 300);
  // The isVisible checks below need this, since a child of a widget that is not shown does not
  // count as visible.
  widget.show();
  QSignalSpy navigator(&widget, &MavrelNavigatorLoupeControlsWidget::navigatorSelected);
  QSignalSpy clipping(&widget, &MavrelNavigatorLoupeControlsWidget::enableClippingMask);
  EXPECT_EQ(widget.currentMode(), kMavrelNavigatorModeNavigator);
  // The on...Selected slots switch the view without a signal. selectNavigator below switches and
  // signals, which gives the count of one.
  widget.onInfoSelected();
  EXPECT_EQ(widget.currentMode(), kMavrelNavigatorModeInfo);
  EXPECT_TRUE(widget.infoNavigator()->isVisible());
  widget.onHistogramSelected();
  EXPECT_FALSE(widget.infoNavigator()->isVisible());
  EXPECT_EQ(navigator.count(), 0) << "the tab slots only show";
  widget.selectNavigator();
  EXPECT_EQ(widget.currentMode(), kMavrelNavigatorModeNavigator);
  EXPECT_EQ(navigator.count(), 1);
  widget.setRefCon(42);
  EXPECT_EQ(widget.refCon(), 42);

  // The preview's view under a tab, replaced and deleted; hidden behind the note while
  // coming soon is on.
  QPointer<QWidget> first = new QWidget();
  widget.setPageWidget(kMavrelNavigatorModeNavigator, first);
  EXPECT_TRUE(first->isVisible());
  widget.setComingSoonEnabled(true);
  EXPECT_FALSE(first->isVisible());
  widget.setComingSoonEnabled(false);
  EXPECT_TRUE(first->isVisible());
  // The widget owns its page and deletes the old one at once: no events run before the next check.
  widget.setPageWidget(kMavrelNavigatorModeNavigator, new QWidget());
  EXPECT_TRUE(first.isNull());
  // Lives on the stack, so the widget must not take it over. The missing parent shows that the
  // call was ignored.
  QWidget notTaken;
  widget.setPageWidget(kMavrelNavigatorModeInfo, &notTaken);  // the info view is fixed
  EXPECT_EQ(notTaken.parentWidget(), nullptr);
  widget.setZoomButtonsEnabled(false);
  EXPECT_FALSE(widget.zoomButtonsEnabled());
  // The Clipping button is found by its text among the tool buttons, after its tab has been
  // brought up.
  widget.onHistogramSelected();
  for (QToolButton* button : widget.findChildren<QToolButton*>())
    if (button->text() == QStringLiteral("Clipping")) button->click();
  // One click gives one signal, and its value is true because clipping starts switched off.
  ASSERT_EQ(clipping.count(), 1);
  EXPECT_TRUE(clipping.at(0).at(0).toBool());
}

TEST_F(NavigatorTest, TheInfoViewShowsEveryValueAsPlainText) {
  MavrelInfoNavigator info;
  info.resize(260, 400);
  info.show();
  // Pairs each setter with the field it should fill, so that one loop covers them. Location is
  // left out because its setter takes two strings.
  typedef void (MavrelInfoNavigator::*Setter)(const QString&);
  const std::pair<Setter, MavrelInfoNavigator::Field> setters[] = {
      {&MavrelInfoNavigator::setFileName, MavrelInfoNavigator::kFileName},
      {&MavrelInfoNavigator::setFileType, MavrelInfoNavigator::kFileType},
      {&MavrelInfoNavigator::setCameraMakeModel, MavrelInfoNavigator::kCamera},
      {&MavrelInfoNavigator::setFocalLengthAndLens, MavrelInfoNavigator::kLens},
      {&MavrelInfoNavigator::setCaptureDateTime, MavrelInfoNavigator::kCaptureDateTime},
      {&MavrelInfoNavigator::setISO, MavrelInfoNavigator::kISO},
      {&MavrelInfoNavigator::setShutterSpeed, MavrelInfoNavigator::kShutterSpeed},
      {&MavrelInfoNavigator::setAperture, MavrelInfoNavigator::kAperture},
      {&MavrelInfoNavigator::setExposure, MavrelInfoNavigator::kExposure},
      {&MavrelInfoNavigator::setColorSpace, MavrelInfoNavigator::kColorSpace},
      {&MavrelInfoNavigator::setDimensions, MavrelInfoNavigator::kDimensions},
      {&MavrelInfoNavigator::setFileSize, MavrelInfoNavigator::kFileSize},
  };
  for (const auto& [setter, field] : setters) {
    // The field's number makes each text different, so a setter that wrote to the wrong field
    // would be noticed: field 3 gets "value 3".
    const QString text = QStringLiteral("value %1").arg(int(field));
    (info.*setter)(text);
    EXPECT_EQ(info.value(field), text) << field;
  }
  // The suffix brings its own leading space; the two strings are joined as they are.
  info.setGPSString(QStringLiteral("47.37, 8.54"), QStringLiteral(" Location"));
  EXPECT_EQ(info.value(MavrelInfoNavigator::kLocation), QStringLiteral("47.37, 8.54 Location"));
  info.setGPSString(QString(), QStringLiteral(" Location"));
  EXPECT_TRUE(info.value(MavrelInfoNavigator::kLocation).isEmpty()) << "no location, no suffix";

  // A file name that looks like markup is shown as its characters; a long one is elided
  // with the whole text kept.
  const QString hostile = QStringLiteral("<img src=x onerror=1><b>IMG_0001</b>.jpg");
  info.setFileName(hostile);
  MavrelLabel* label = info.valueLabel(MavrelInfoNavigator::kFileName);
  EXPECT_EQ(label->textFormat(), Qt::PlainText);
  EXPECT_EQ(info.value(MavrelInfoNavigator::kFileName), hostile);
  // Qt shows a tooltip that looks like markup as rich text, so the raw tag must not reach it even
  // though the label itself is plain.
  EXPECT_FALSE(label->toolTip().contains(QStringLiteral("<img")));
  const QString longName = QString(300, QLatin1Char('x')) + QStringLiteral(".jpg");
  info.setFileName(longName);
  // The 304 characters do not fit in a view 260 pixels wide, so the label shows fewer. value()
  // still returns the whole name and so cannot be reading the label's text.
  EXPECT_LT(label->text().size(), longName.size());
  EXPECT_EQ(info.value(MavrelInfoNavigator::kFileName), longName);
  info.clear();
  // Goes through every field by number, which takes in Location as well as those in the table.
  for (int field = 0; field < MavrelInfoNavigator::kFieldCount; ++field)
    EXPECT_TRUE(info.value(MavrelInfoNavigator::Field(field)).isEmpty()) << field;
}

}  // namespace
