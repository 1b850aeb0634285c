// The options bars: the pan-and-zoom bar shows the zoom its module hands it without
// answering, and announces what the user picks.
#include <ZRWidgets/MavrelCropOptionsBar.h>
#include <ZRWidgets/MavrelProxyStyle.h>
#include <ZRWidgets/MavrelToolButtonTypes.h>
#include <ZRWidgets/ZRTheme.h>
#include <ZRWidgets/MavrelPanAndZoomOptionsBar.h>
#include <ZRWidgets/MavrelPopupMenuButton.h>
#include <ZRWidgets/MavrelMaskingBrushOptionsBar.h>
#include <ZRWidgets/MavrelRefineBrushOptionsBar.h>
#include <ZRWidgets/MavrelRetouchBrushOptionsBar.h>
#include <ZRWidgets/MavrelBrushSizeHSliderEditWidgetBase.h>
#include <ZRWidgets/MavrelSteppedHSliderDoubleEditWidget.h>

#include "support/WidgetsTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QPalette>
#include <QLayout>
#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QMenu>
#include <QSignalSpy>
#include <QSlider>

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

// Squeezed to the least it asks for, the crop bar still shows its
// width and height whole: "1200" and "800", not their last digits.
TEST_F(OptionsBarsTest, CropBarShowsItsWidthAndHeightWholeWhenSqueezed) {
  QWidget row;
  auto* bar = new MavrelCropOptionsBar(&row);
  bar->setWidthAndBlockSignals(1200);
  bar->setHeightAndBlockSignals(800);
  bar->setGeometry(0, 0, bar->minimumSizeHint().width(), bar->sizeHint().height());
  row.resize(bar->size());
  row.show();
  QApplication::processEvents();
  bar->layout()->activate();
  int fields = 0;
  // The width and height fields are the bar's own line edits (a spin box's belongs to it).
  for (QLineEdit* field : bar->findChildren<QLineEdit*>()) {
    if (qobject_cast<QAbstractSpinBox*>(field->parentWidget()) != nullptr) continue;
    const QString text = field->text();
    ++fields;
    EXPECT_GE(field->contentsRect().width() - 4, field->fontMetrics().horizontalAdvance(text))
        << text.toStdString() << " in " << field->width() << " px";
  }
  EXPECT_EQ(2, fields);
  // Squeezed, the bar still shows its Cancel and Apply whole: the settings scroll beside them.
  for (QPushButton* button : {bar->cancelButton(), bar->applyButton()}) {
    SCOPED_TRACE(button->text().toStdString());
    EXPECT_TRUE(bar->rect().contains(QRect(button->mapTo(bar, QPoint(0, 0)), button->size())));
    EXPECT_EQ(QRegion(button->rect()), button->visibleRegion());
  }
}

// The brush bars squeezed to their least width, as the options row of a narrow window gives
// them, keep each slider long enough to be dragged rather than shrunk to its handle.
TEST_F(OptionsBarsTest, BrushBarsKeepTheirSlidersLengthWhenSqueezed) {
  const std::vector<std::pair<const char*, std::function<QWidget*(QWidget*)>>> bars = {
      {"retouch", [](QWidget* row) { return new MavrelRetouchBrushOptionsBar(row); }},
      {"masking brush", [](QWidget* row) { return new MavrelMaskingBrushOptionsBar(row); }},
      {"refine brush", [](QWidget* row) { return new MavrelRefineBrushOptionsBar(row); }},
  };
  for (const auto& [name, make] : bars) {
    SCOPED_TRACE(name);
    QWidget row;
    QWidget* bar = make(&row);
    bar->setGeometry(0, 0, bar->minimumSizeHint().width(), bar->sizeHint().height());
    row.resize(bar->size());
    row.show();
    QApplication::processEvents();
    bar->layout()->activate();
    int sliders = 0;
    for (QSlider* slider : bar->findChildren<QSlider*>()) {
      if (!slider->isVisibleTo(bar)) continue;
      ++sliders;
      EXPECT_GE(slider->width(), 8 * slider->fontMetrics().averageCharWidth()) << slider->width() << " px";
    }
    EXPECT_GT(sliders, 0);
  }
}

// A well's checked tool button shows its picture as clearly as an unchecked one: the
// light picture is not drawn on a pale face.
TEST_F(OptionsBarsTest, ACheckedToolButtonShowsItsPictureClearly) {
  MavrelProxyStyle style;
  const auto visible = [&](bool checked) {
    // On the dark ground of the well.
    QWidget well;
    QPalette dark = well.palette();
    dark.setColor(QPalette::Window, ZRTheme::BACKGROUND_COLOR.color());
    well.setPalette(dark);
    well.setAutoFillBackground(true);
    well.resize(36, 36);
    auto* button = new MavrelMaskingBrushToolButton(&well);
    button->setStyle(&style);
    button->setCheckable(true);
    button->setChecked(checked);
    button->setGeometry(0, 0, 36, 36);
    const QImage face = well.grab().toImage();
    // The share of the button's inside whose grey level stands 60 apart from its face (as
    // an inner corner shows it): the picture's strokes.
    const int ground = qGray(face.pixel(5, 5));
    int apart = 0;
    for (int y = 5; y < face.height() - 5; ++y)
      for (int x = 5; x < face.width() - 5; ++x) apart += std::abs(qGray(face.pixel(x, y)) - ground) > 60;
    return apart;
  };
  const int unchecked = visible(false), checked = visible(true);
  EXPECT_GT(unchecked, 20);
  EXPECT_GE(checked, unchecked * 2 / 3) << checked << " pixels stand out checked, " << unchecked << " unchecked";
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

TEST_F(OptionsBarsTest, RetouchBrushBarKeepsItsSizeRangeAndShowsWithoutSignals) {
  struct Case {
    const char* name;
    int minimum, maximum;
    bool intel, standard;
    int shownMin, shownMax;
    size_t steps;  // 0: not checked
  };
  const Case cases[] = {
      {"defaults", 1, 1000, false, true, 1, 1000, 0},
      {"retouch brushes", 1, 500, false, true, 1, 500, 0},
      {"limited graphics", 1, 500, true, true, 1, 250, 0},
      {"limited graphics above their limit", 1, 1500, true, true, 1, 250, 0},
      {"every size", 1, 500, false, false, 1, 500, 500},
      {"a larger smallest size", 5, 40, false, false, 5, 40, 36},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MavrelRetouchBrushOptionsBar bar;
    bar.setStandardSizeIncrements(c.standard);
    if (c.intel) bar.useIntelBrushSizes();
    bar.setMaximumBrushSize(c.maximum);
    bar.setMinimumBrushSize(c.minimum);
    EXPECT_EQ(c.shownMin, bar.minimumBrushSize());
    EXPECT_EQ(c.shownMax, bar.maximumBrushSize());
    const std::vector<int> steps = bar.brushSizeWidget()->steppedValues();
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(c.shownMax, steps.back()) << "the largest size is reachable";
    if (c.steps) {
      EXPECT_EQ(c.steps, steps.size());
    }
  }

  MavrelRetouchBrushOptionsBar bar;
  QSignalSpy sizes(&bar, &MavrelRetouchBrushOptionsBar::brushSizeChanged);
  QSignalSpy feathers(&bar, &MavrelRetouchBrushOptionsBar::brushFeatherChanged);
  QSignalSpy opacities(&bar, &MavrelRetouchBrushOptionsBar::brushOpacityChanged);
  QSignalSpy pressure(&bar, &MavrelRetouchBrushOptionsBar::brushSizeWacomStateChanged);
  bar.setBrushSizeAndBlockSignals(120);
  bar.setBrushFeatherAndBlockSignals(30);
  bar.setBrushOpacityAndBlockSignals(70);
  bar.setBrushSizeWacomStateAndBlockSignals(Qt::Checked);
  EXPECT_EQ(120, bar.brushSize());
  EXPECT_EQ(30, bar.brushFeather());
  EXPECT_EQ(70, bar.brushOpacity());
  EXPECT_EQ(Qt::Checked, bar.brushSizeWacomState());
  EXPECT_EQ(0, sizes.count() + feathers.count() + opacities.count() + pressure.count());
  // The user's changes are announced.
  bar.brushSizeWidget()->setValue(200);
  bar.sizePressureBox()->setCheckState(Qt::Unchecked);
  ASSERT_EQ(1, sizes.count());
  EXPECT_EQ(200, sizes.at(0).at(0).toInt());
  ASSERT_EQ(1, pressure.count());
  EXPECT_EQ(int(Qt::Unchecked), pressure.at(0).at(0).toInt());
  // A narrower range keeps the size shown within it, without a signal.
  bar.setMaximumBrushSize(150);
  EXPECT_EQ(150, bar.brushSize());
  EXPECT_EQ(1, sizes.count());

  bar.show();
  bar.setOpacityAndFeatherVisible(false);
  EXPECT_FALSE(bar.featherWidget()->isVisible());
  EXPECT_FALSE(bar.opacityWidget()->isVisible());
  EXPECT_TRUE(bar.brushSizeWidget()->isVisible());
  bar.setOpacityAndFeatherVisible(true);
  EXPECT_TRUE(bar.opacityWidget()->isVisible());
}

}  // namespace
