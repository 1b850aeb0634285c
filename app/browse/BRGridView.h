// BRGridView: the graphics view that shows the browse grid (the host's view index 0).
#pragma once

#include <ZRWidgets/MavrelGraphicsView.h>

class BRGridView : public MavrelGraphicsView {
  Q_OBJECT

 public:
  explicit BRGridView(QWidget* parent = nullptr) : MavrelGraphicsView(parent) {}
};
