/*
 * A plain-text label that can shorten its text to fit its width. setElidedText keeps the full text
 * and the mode, and each resize or font change shortens again from that full text, so a label that
 * grows gets its words back. It also reports double clicks of the left button.
 */
#include <ZRWidgets/MavrelLabel.h>
#include "PlainToolTip.h"

#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>

namespace {

// The space for text is the width less the margins on both sides: 100 wide with contents margins
// of 3 and a margin of 2 leaves 90.
QString Elided(const QLabel* label, const QString& text, Qt::TextElideMode mode) {
  const int margins = label->contentsMargins().left() + label->contentsMargins().right() + 2 * label->margin();
  const int width = qMax(0, label->width() - margins);
  return label->fontMetrics().elidedText(text, mode, width);
}

}  // namespace

MavrelLabel::MavrelLabel(QWidget* parent, Qt::WindowFlags flags) : QLabel(parent, flags) {
  // Markup in a text, such as a file name with angle brackets, is shown as typed.
  setTextFormat(Qt::PlainText);
}

MavrelLabel::MavrelLabel(const QString& text, QWidget* parent, Qt::WindowFlags flags) : QLabel(parent, flags) {
  setTextFormat(Qt::PlainText);
  setText(text);
}

void MavrelLabel::setElidedText(const QString& text, Qt::TextElideMode mode) {
  mFullText = text;
  mElideMode = mode;
  setToolTip(PlainToolTip(text));
  applyElision();
}

void MavrelLabel::setElidedText(QLabel* label, const QString& text, Qt::TextElideMode mode) {
  if (!label) return;
  // A MavrelLabel goes on adapting to its size; any other label is shortened once, for the width
  // it has now.
  if (auto* own = qobject_cast<MavrelLabel*>(label)) {
    own->setElidedText(text, mode);
    return;
  }
  label->setTextFormat(Qt::PlainText);
  label->setToolTip(PlainToolTip(text));
  label->setText(Elided(label, text, mode));
}

QString MavrelLabel::fullText() const { return mElideMode == Qt::ElideNone ? text() : mFullText; }

void MavrelLabel::applyElision() {
  if (mElideMode == Qt::ElideNone) return;
  setText(Elided(this, mFullText, mElideMode));
}

void MavrelLabel::mouseDoubleClickEvent(QMouseEvent* event) {
  QLabel::mouseDoubleClickEvent(event);
  if (event->button() == Qt::LeftButton) emit doubleClicked();
}

void MavrelLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  applyElision();
}

void MavrelLabel::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  if (event->type() == QEvent::FontChange) applyElision();
}
