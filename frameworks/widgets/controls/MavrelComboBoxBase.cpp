/*
 * A combo box base that reports the opening and closing of its list, can measure the width the
 * list needs, and switches between a flat and the default look.
 */
#include <ZRWidgets/MavrelComboBoxBase.h>

#include <ZRWidgets/MavrelFont.h>
#include <ZRWidgets/ZRWidgetsStyle.h>

#include <QAbstractItemView>
#include <QSignalBlocker>
#include <QWheelEvent>

namespace {

const char kFlatStyleSheet[] =
    "QComboBox { border: none; background: transparent; color: THEME_TEXT_COLOR; padding-left: 2px; }";

}  // namespace

MavrelComboBoxBase::MavrelComboBoxBase(QWidget* parent) : QComboBox(parent) {
  MavrelFont::setFont(this);
  // The wheel alone gives no focus (a plain combo box takes it from the wheel).
  setFocusPolicy(Qt::StrongFocus);
}

void MavrelComboBoxBase::setCurrentIndexAndBlockSignals(int index) {
  const QSignalBlocker blocker(this);
  setCurrentIndex(index);
}

void MavrelComboBoxBase::adjustMinimumViewWidth() {
  const QFontMetrics metrics(view()->font());
  int widest = 0;
  for (int i = 0; i < count(); ++i) {
    int width = metrics.horizontalAdvance(itemText(i));
    // Text of 120 pixels with a 16 pixel icon counts as 140, which makes the list at least 180
    // wide.
    if (!itemIcon(i).isNull()) width += iconSize().width() + 4;
    widest = qMax(widest, width);
  }
  // Room for the list's margins and a scroll bar.
  view()->setMinimumWidth(widest + 40);
}

void MavrelComboBoxBase::setComboBoxStyle(int style) {
  mStyle = style;
  // An empty sheet removes the flat look again.
  setStyleSheet(style == kFlatStyle ? ZRWidgetsReplaceThemedProperties(QString::fromLatin1(kFlatStyleSheet))
                                    : QString());
}

void MavrelComboBoxBase::showPopup() {
  // Emitted before the list opens, so a listener can still change the items it will show.
  emit aboutToShowPopup();
  QComboBox::showPopup();
}

void MavrelComboBoxBase::hidePopup() {
  QComboBox::hidePopup();
  emit hidingPopup();
}

void MavrelComboBoxBase::wheelEvent(QWheelEvent* event) {
  if (!hasFocus()) {
    // An ignored event passes to the parent, so a scrolling panel keeps moving when the pointer
    // crosses an unfocused box.
    event->ignore();
    return;
  }
  QComboBox::wheelEvent(event);
}
