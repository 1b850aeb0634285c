/*
 * A swatch button that opens a colour chooser when clicked. While the chooser is open its
 * provisional colours are shown on the button and sent as colorChanging; afterwards either
 * colorChanged confirms the choice or the old colour returns with colorPickerCanceled.
 */
#include <ZRWidgets/MavrelColorPickerButton.h>

#include <ZRWidgets/ZRTheme.h>

#include <QColorDialog>
#include <QPainter>
#include <QPointer>

namespace {

// One chooser for all buttons, created on first use; while it is empty, the built-in dialog is
// used.
MavrelColorPickerButton::Chooser& SharedChooser() {
  static MavrelColorPickerButton::Chooser chooser;
  return chooser;
}

// Blocks until the dialog closes. chosen is written only on acceptance, and an invalid colour
// counts as a refusal.
bool RunDialog(QWidget* parent, const QColor& initial, const std::function<void(const QColor&)>& changing,
               QColor& chosen) {
  QColorDialog dialog(initial, parent);
  dialog.setOption(QColorDialog::DontUseNativeDialog);
  QObject::connect(&dialog, &QColorDialog::currentColorChanged, &dialog, [&](const QColor& color) { changing(color); });
  if (dialog.exec() != QDialog::Accepted) return false;
  chosen = dialog.selectedColor();
  return chosen.isValid();
}

}  // namespace

void MavrelColorPickerButton::setChooser(Chooser chooser) { SharedChooser() = std::move(chooser); }

MavrelColorPickerButton::MavrelColorPickerButton(QWidget* parent) : QToolButton(parent) {
  setFocusPolicy(Qt::NoFocus);
  connect(this, &QToolButton::clicked, this, &MavrelColorPickerButton::pickColor);
}

void MavrelColorPickerButton::setColor(const QColor& color) {
  if (!color.isValid() || color == mColor) return;
  mColor = color;
  update();
}

void MavrelColorPickerButton::pickColor() {
  // The chooser runs its own event loop, in which another click could arrive and open a second
  // one.
  if (mPicking) return;
  mPicking = true;
  const QColor before = mColor;
  // Turns null if the button is destroyed while the chooser runs; the callback checks it as well.
  QPointer<MavrelColorPickerButton> self(this);
  auto changing = [self](const QColor& color) {
    if (!self || !color.isValid()) return;
    self->setColor(color);
    emit self->colorChanging(color);
  };
  QColor chosen;
  const Chooser& chooser = SharedChooser();
  const bool accepted = chooser ? chooser(window(), before, changing, chosen) : RunDialog(window(), before, changing, chosen);
  if (!self) return;  // the chooser's event loop let the button go
  mPicking = false;
  if (accepted && chosen.isValid()) {
    setColor(chosen);
    emit colorChanged(chosen);
  } else {
    // Undoes the provisional colours. No colorChanging goes out for this, so listeners must take
    // the cancel signal as their cue to go back.
    setColor(before);
    emit colorPickerCanceled();
  }
}

void MavrelColorPickerButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect swatch = rect().adjusted(1, 1, -2, -2);
  painter.fillRect(swatch, isEnabled() ? mColor : QColor(ZRTheme::DISABLED_TEXT_COLOR));
  painter.setPen(QColor(ZRTheme::BORDER_COLOR));
  painter.drawRect(swatch);
}
