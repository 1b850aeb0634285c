/*
 * A label that differs from MavrelLabel only in starting with the large font.
 */
#include <ZRWidgets/MavrelGroupLabel.h>

#include <ZRWidgets/MavrelFont.h>

MavrelGroupLabel::MavrelGroupLabel(QWidget* parent) : MavrelLabel(parent) { setFont(MavrelFont::kLargeFont); }

MavrelGroupLabel::MavrelGroupLabel(const QString& text, QWidget* parent) : MavrelLabel(text, parent) {
  setFont(MavrelFont::kLargeFont);
}
