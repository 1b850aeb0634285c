/*
 * Lets the base view handle each press first, then clears the browser selection for a plain left
 * press that hits no item.
 */
#include "BRGridView.h"

#include <ZRWidgets/MavrelBrowserController.h>

#include <QMouseEvent>

void BRGridView::mousePressEvent(QMouseEvent* event) {
  MavrelGraphicsView::mousePressEvent(event);
  MavrelBrowserController* grid = controller();
  if (grid == nullptr || event->button() != Qt::LeftButton) return;
  if (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) return;
  if (grid->getItemAtPosition(event->pos()) == nullptr) grid->clearBrowserItemSelection();
}
