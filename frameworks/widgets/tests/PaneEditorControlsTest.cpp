// The controls filter panes bind and drive: the blend-mode combo's signal protocol, the
// colour picker's changing, changed and cancelled steps, the advanced section and a
// pane frame that hides its header or keeps its expander off.
#include <ZRWidgets/MavrelAdvancedWidget.h>
#include <ZRWidgets/MavrelBlendModeComboBox.h>
#include <ZRWidgets/MavrelColorButton.h>
#include <ZRWidgets/MavrelColorPickerButton.h>
#include <ZRWidgets/MavrelPane.h>
#include <ZRWidgets/MavrelPaneControlsWidget.h>

#include "support/WidgetsTestSupport.h"
#include "QtTestPrinters.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace {

class PaneEditorControlsTest : public ::testing::Test {
 protected:
  void SetUp() override { widgetstest::App(); }
  void TearDown() override { MavrelColorPickerButton::setChooser(nullptr); }
};

constexpr ZRBlendMode kMultiply = 0x6D756C20;  // "mul "
constexpr ZRBlendMode kScreen = 0x7363726E;    // "scrn"

TEST_F(PaneEditorControlsTest, BlendModeComboPreviewsChoosesAndSetsQuietly) {
  MavrelBlendModeComboBox combo;
  EXPECT_EQ(kZRBlendModeNormal, combo.blendMode());
  QSignalSpy changing(&combo, &MavrelBlendModeComboBoxBase::blendModeChanging);
  QSignalSpy changed(&combo, &MavrelBlendModeComboBoxBase::blendModeChanged);
  emit combo.highlighted(combo.indexOfBlendMode(kMultiply));
  ASSERT_EQ(1, changing.count());
  EXPECT_EQ(kMultiply, changing[0][0].toInt());
  EXPECT_EQ(0, changed.count());
  combo.setBlendMode(kScreen);
  ASSERT_EQ(1, changed.count());
  EXPECT_EQ(kScreen, changed[0][0].toInt());
  combo.setBlendModeAndBlockSignals(kMultiply);
  EXPECT_EQ(kMultiply, combo.blendMode());
  EXPECT_EQ(1, changed.count());
  // Separators carry no mode and a mode the list lacks selects nothing.
  EXPECT_EQ(-1, combo.indexOfBlendMode(0x70617373));  // "pass"
  for (ZRBlendMode mode : MavrelBlendModeComboBoxBase::blendModes()) EXPECT_GE(combo.indexOfBlendMode(mode), 0);
}

TEST_F(PaneEditorControlsTest, ColorPickerSendsChangingStepsThenOneChangeOrACancel) {
  MavrelColorPickerButton picker;
  picker.setColor(Qt::red);
  QSignalSpy changing(&picker, &MavrelColorPickerButton::colorChanging);
  QSignalSpy changed(&picker, &MavrelColorPickerButton::colorChanged);
  QSignalSpy cancelled(&picker, &MavrelColorPickerButton::colorPickerCanceled);
  // The user tries two colours and takes the second.
  MavrelColorPickerButton::setChooser([](QWidget*, const QColor& initial, const auto& step, QColor& chosen) {
    EXPECT_EQ(QColor(Qt::red), initial);
    step(QColor(10, 20, 30));
    step(QColor(40, 50, 60));
    chosen = QColor(40, 50, 60);
    return true;
  });
  picker.click();
  EXPECT_EQ(2, changing.count());
  ASSERT_EQ(1, changed.count());
  EXPECT_EQ(QColor(40, 50, 60), picker.color());
  EXPECT_EQ(0, cancelled.count());
  // The user tries a colour and cancels: the colour before the chooser comes back.
  MavrelColorPickerButton::setChooser([](QWidget*, const QColor&, const auto& step, QColor&) {
    step(QColor(1, 2, 3));
    return false;
  });
  picker.click();
  EXPECT_EQ(3, changing.count());
  EXPECT_EQ(1, changed.count());
  EXPECT_EQ(1, cancelled.count());
  EXPECT_EQ(QColor(40, 50, 60), picker.color());
  EXPECT_EQ(picker.color(), picker.displayColor());
  // setColor is quiet.
  picker.setColor(Qt::blue);
  EXPECT_EQ(3, changing.count());
  EXPECT_EQ(1, changed.count());
}

TEST_F(PaneEditorControlsTest, AdvancedSectionReportsEachStateChangeOnce) {
  MavrelAdvancedWidget section;
  section.setTitle(QStringLiteral("Curves"));
  QSignalSpy expanded(&section, &MavrelAdvancedWidget::expandedChanged);
  EXPECT_TRUE(section.isExpanded());
  section.setExpanded(false);
  section.setExpanded(false);
  ASSERT_EQ(1, expanded.count());
  EXPECT_FALSE(expanded[0][0].toBool());
  EXPECT_FALSE(section.contentWidget()->isVisibleTo(&section));
  section.setExpanded(true);
  EXPECT_EQ(2, expanded.count());
  EXPECT_TRUE(section.contentWidget()->isVisibleTo(&section));
  MavrelColorButton swatch;
  swatch.setColor(Qt::green);
  EXPECT_EQ(QColor(Qt::green), swatch.color());
  EXPECT_TRUE(swatch.isCheckable());
}

TEST_F(PaneEditorControlsTest, FrameFollowsItsContentsHeaderAndExpanderWishes) {
  MavrelPane frame;
  auto* content = new MavrelPaneControlsWidget();
  frame.setControlsWidget(content);
  frame.show();
  content->setHeaderVisible(false);
  EXPECT_FALSE(frame.header()->isVisible());
  content->setShowHideButtonEnabled(false);
  // The content leaves: the frame's own header comes back as it was.
  frame.setControlsWidget(nullptr);
  EXPECT_TRUE(frame.header()->isVisible());
  delete content;
}

}  // namespace
