// ZRCoreStackPaneSwatches: the eight colour-range swatches of the colour panes (red,
// orange, yellow, green, aqua, blue, purple, magenta, index 0 to 7) over a colour
// enhancer item whose hue, saturation and brightness keys act on the range its colour
// index selects.
//
// Clicking a swatch selects its range: the item's colour index is written, with no undo
// entry and no render (the selection is a stored parameter and comes back with the
// bundle). Showing a range checks its swatch, gives the hue and saturation sliders the
// range's gradients and the name label the swatch's name followed by a colon; an index
// without a swatch (outside 0 to 7) leaves them as they were.
//
// The pane owns it. Main thread.
#pragma once

#include "HSBColor.h"

#include <QMap>
#include <QString>
#include <QVector>

#include <memory>

class MavrelColorButton;
class MavrelGradientSteppedHSliderEditWidget;
class MavrelLabel;
class QAbstractButton;
class QBoxLayout;
class QButtonGroup;
class QObject;
class QWidget;
class ZRCoreStackItem;

class ZRCoreStackPaneSwatches {
 public:
  static constexpr int kCount = 8;

  // One row of the swatch table: the name (the button's tool tip), its checked and
  // unchecked colours, and the gradient ends of its HSBColor.
  struct Row {
    const char* name;
    QColor checked;
    QColor unchecked;
    QColor hueFrom;
    QColor hueTo;
    QColor saturationTo;
  };
  static const Row kRows[kCount];
  static const QColor kSaturationFrom;  // (223, 223, 223)

  // The eight swatch buttons of a pane's form ("btnRed" … "btnMagenta", 18 × 15 at most, the
  // first also at least), children of `parent`, added to `row` in index order and to the
  // exclusive group "btnGroupColor" (owned by `groupOwner`), which is answered.
  static QButtonGroup* makeButtons(QWidget* parent, QBoxLayout* row, QObject* groupOwner,
                                   MavrelColorButton* buttons[kCount]);
  // The records of the eight buttons, in index order.
  void build(MavrelColorButton* const buttons[kCount]);

  HSBColor* hsbColorForIndex(int index) const;
  HSBColor* recordForButton(const QAbstractButton* button) const;
  // Writes the clicked swatch's index into the item's colour index: whether it had one.
  bool select(const QAbstractButton* button, ZRCoreStackItem* item) const;
  // Shows the item's selected range: whether a swatch has its index.
  bool show(ZRCoreStackItem* item, MavrelGradientSteppedHSliderEditWidget* hueSlider,
            MavrelGradientSteppedHSliderEditWidget* saturationSlider, MavrelLabel* nameLabel) const;

 private:
  QVector<std::shared_ptr<HSBColor>> mRecords;
  QMap<const QAbstractButton*, HSBColor*> mByButton;
};
