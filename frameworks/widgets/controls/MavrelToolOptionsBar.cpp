/*
 * A bare widget in the kit's font that stretches sideways and keeps its hinted height.
 */
#include <ZRWidgets/MavrelToolOptionsBar.h>

#include <ZRWidgets/MavrelFont.h>

MavrelToolOptionsBar::MavrelToolOptionsBar(QWidget* parent) : QWidget(parent) {
  MavrelFont::setFont(this);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

MavrelToolOptionsBar::~MavrelToolOptionsBar() = default;
