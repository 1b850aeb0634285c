// BRGridView: the graphics view that shows the browse grid (the host's view index 0).
#pragma once

#include <ZRWidgets/MavrelGraphicsView.h>

class BRGridView : public MavrelGraphicsView {
  Q_OBJECT

 public:
  explicit BRGridView(QWidget* parent = nullptr) : MavrelGraphicsView(parent) {}

 protected:
  // A plain click on the grid's empty space, between or below the thumbnails, clears the
  // selection, as in a file manager; a click with Shift or Control keeps it.
  void mousePressEvent(QMouseEvent* event) override;
};
