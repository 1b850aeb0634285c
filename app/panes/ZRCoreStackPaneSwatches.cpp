/*
 * Builds the colour swatches, links each one to a record of its index and gradient ends, and moves
 * the selection between swatches and a stack item. The buttons array filled by makeButtons has the
 * layout that build expects, and build must run before select or show can find a record. From then
 * on, select turns a button into an index stored in the item, while show goes the other way, from
 * the stored index to a checked button, slider gradients and label text. The selection itself
 * lives only in the item, so these lookups keep no copy of it.
 */
#include "ZRCoreStackPaneSwatches.h"

#include <ZRQtStack/ZRCoreStackItem.h>
#include <ZRQtStack/ZRFilterParameterKeys.h>
#include <ZRWidgets/MavrelColorButton.h>
#include <ZRWidgets/MavrelGradientSteppedHSliderEditWidget.h>
#include <ZRWidgets/MavrelLabel.h>

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QSignalBlocker>

// Light grey start shared by every saturation gradient; only the far end differs per row.
const QColor ZRCoreStackPaneSwatches::kSaturationFrom(223, 223, 223);

// Row order is the colour index. Each hue gradient runs from the previous row's pure colour to the
// next row's, wrapping at the ends: Orange goes from red (255, 0, 0) to yellow (255, 255, 0), and
// Red starts at magenta. The last colour is the row's own pure hue, so inserting or moving a row
// also means changing its neighbours' ends.
const ZRCoreStackPaneSwatches::Row ZRCoreStackPaneSwatches::kRows[kCount] = {
    {QT_TRANSLATE_NOOP("ZRCoreStackPaneSwatches", "Red"), QColor(123, 12, 0), QColor(97, 50, 48), QColor(255, 0, 255),
     QColor(255, 127, 0), QColor(255, 0, 0)},
    {QT_TRANSLATE_NOOP("ZRCoreStackPaneSwatches", "Orange"), QColor(193, 109, 0), QColor(125, 91, 51),
     QColor(255, 0, 0), QColor(255, 255, 0), QColor(255, 127, 0)},
    {QT_TRANSLATE_NOOP("ZRCoreStackPaneSwatches", "Yellow"), QColor(192, 176, 0), QColor(123, 117, 53),
     QColor(255, 127, 0), QColor(0, 255, 0), QColor(255, 255, 0)},
    {QT_TRANSLATE_NOOP("ZRCoreStackPaneSwatches", "Green"), QColor(68, 119, 26), QColor(74, 94, 58),
     QColor(255, 255, 0), QColor(0, 255, 255), QColor(0, 255, 0)},
    {QT_TRANSLATE_NOOP("ZRCoreStackPaneSwatches", "Aqua"), QColor(45, 144, 116), QColor(66, 104, 93), QColor(0, 255, 0),
     QColor(0, 0, 255), QColor(0, 255, 255)},
    {QT_TRANSLATE_NOOP("ZRCoreStackPaneSwatches", "Blue"), QColor(54, 94, 213), QColor(71, 83, 132),
     QColor(0, 255, 255), QColor(127, 0, 255), QColor(0, 0, 255)},
    {QT_TRANSLATE_NOOP("ZRCoreStackPaneSwatches", "Purple"), QColor(122, 55, 170), QColor(96, 67, 114),
     QColor(0, 0, 255), QColor(255, 0, 255), QColor(127, 0, 255)},
    {QT_TRANSLATE_NOOP("ZRCoreStackPaneSwatches", "Magenta"), QColor(147, 51, 98), QColor(107, 66, 86),
     QColor(127, 0, 255), QColor(255, 0, 0), QColor(255, 0, 255)},
};

// Rebuilding replaces all records, so HSBColor pointers handed out earlier must not be kept across
// a call.
void ZRCoreStackPaneSwatches::build(MavrelColorButton* const buttons[kCount]) {
  mRecords.clear();
  mByButton.clear();
  for (int i = 0; i < kCount; ++i) {
    const Row& row = kRows[i];
    auto record = std::make_shared<HSBColor>(i, buttons[i], row.hueFrom, row.hueTo, kSaturationFrom, row.saturationTo);
    mRecords.append(record);
    // The map borrows the pointer that mRecords owns. A null button still gets a record, reachable
    // by index but not by button.
    if (buttons[i]) mByButton.insert(buttons[i], record.get());
  }
}

// Matches the stored index rather than the position, so -1 or 8 simply finds nothing and needs no
// range check.
HSBColor* ZRCoreStackPaneSwatches::hsbColorForIndex(int index) const {
  for (const auto& record : mRecords)
    if (record->index == index) return record.get();
  return nullptr;
}

HSBColor* ZRCoreStackPaneSwatches::recordForButton(const QAbstractButton* button) const {
  return mByButton.value(button, nullptr);
}

bool ZRCoreStackPaneSwatches::select(const QAbstractButton* button, ZRCoreStackItem* item) const {
  HSBColor* record = recordForButton(button);
  if (!record || !item) return false;
  item->setParamInt(CFSTR(ZRPARAM_ColorEnhancerColorIndex), record->index);
  return true;
}

bool ZRCoreStackPaneSwatches::show(ZRCoreStackItem* item, MavrelGradientSteppedHSliderEditWidget* hueSlider,
                                   MavrelGradientSteppedHSliderEditWidget* saturationSlider,
                                   MavrelLabel* nameLabel) const {
  if (!item) return false;
  HSBColor* record = hsbColorForIndex(item->paramInt(CFSTR(ZRPARAM_ColorEnhancerColorIndex)));
  // All checks come before the first widget is touched, so a false result leaves the display
  // unchanged.
  if (!record || !record->button) return false;
  // Keeps setChecked below from emitting this button's toggled signal, as if the user had switched
  // it; other buttons are not covered.
  const QSignalBlocker blocker(record->button);
  const QString name = record->button->toolTip();
  if (hueSlider) hueSlider->setGradientStops(QGradientStops{{0.0, record->hueFrom}, {1.0, record->hueTo}});
  if (saturationSlider)
    saturationSlider->setGradientStops(QGradientStops{{0.0, record->saturationFrom}, {1.0, record->saturationTo}});
  record->button->setChecked(true);
  if (nameLabel) nameLabel->setText(QCoreApplication::translate("ZRCoreStackPaneSwatches", "%1:").arg(name));
  return true;
}

QButtonGroup* ZRCoreStackPaneSwatches::makeButtons(QWidget* parent, QBoxLayout* row, QObject* groupOwner,
                                                   MavrelColorButton* buttons[kCount]) {
  // Parallel to kRows: entry i names the button that gets the colours of row i.
  static const char* const kNames[kCount] = {"btnRed",  "btnOrange", "btnYellow", "btnGreen",
                                             "btnAqua", "btnBlue",   "btnPurple", "btnMagenta"};
  auto* group = new QButtonGroup(groupOwner);
  group->setObjectName(QStringLiteral("btnGroupColor"));
  for (int i = 0; i < kCount; ++i) {
    auto* swatch = new MavrelColorButton(parent);
    swatch->setObjectName(QString::fromLatin1(kNames[i]));
    swatch->setMaximumSize(18, 15);
    if (i == 0) swatch->setMinimumSize(18, 15);
    swatch->setCheckedColor(kRows[i].checked);
    swatch->setUncheckedColor(kRows[i].unchecked);
    // Without an explicit id the group assigns negative ones, so a group id is not a colour index;
    // use recordForButton for that.
    group->addButton(swatch);
    row->addWidget(swatch);
    buttons[i] = swatch;
  }
  return group;
}
