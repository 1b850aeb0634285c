// The browse grid as a user finds a photo in it: the cell whose caption is the file's
// name, where it lies in the grid's viewport (for a click or a double click), once the
// grid shows it.
#pragma once

#include "WindowTest.h"

#include "BRGridView.h"

#include <ZRWidgets/BItemPixmap.h>
#include <ZRWidgets/BrowserItem.h>
#include <ZRWidgets/MavrelBrowserController.h>

#include <QGraphicsScene>

namespace wintest {

// The browse grid's view, when one shows.
inline BRGridView* gridView() { return find<BRGridView>(); }

// The centre of the cell captioned `name` in the grid viewport's coordinates, or (-1, -1)
// while the grid does not show it. The cell is scrolled into view first.
inline QPoint gridCell(const QString& name) {
  BRGridView* view = gridView();
  if (view == nullptr || view->scene() == nullptr) return QPoint(-1, -1);
  for (QGraphicsItem* item : view->scene()->items()) {
    auto* cell = dynamic_cast<BrowserItem*>(item);
    if (cell == nullptr || cell->text() != name || !cell->isVisible()) continue;
    // The picture's middle: the caption and the badges below it take clicks of their own.
    QGraphicsItem* picture = cell->pixmapPart() != nullptr ? static_cast<QGraphicsItem*>(cell->pixmapPart()) : cell;
    view->ensureVisible(picture);
    const QPoint at = view->mapFromScene(picture->sceneBoundingRect().center());
    if (!view->viewport()->rect().contains(at)) return QPoint(-1, -1);
    return at;
  }
  return QPoint(-1, -1);
}

// The rectangle of the picture of the cell captioned `name`, in the grid viewport's
// coordinates; empty while the grid does not show it.
inline QRect gridCellPicture(const QString& name) {
  BRGridView* view = gridView();
  if (view == nullptr || view->scene() == nullptr) return QRect();
  for (QGraphicsItem* item : view->scene()->items()) {
    auto* cell = dynamic_cast<BrowserItem*>(item);
    if (cell == nullptr || cell->text() != name || !cell->isVisible() || cell->pixmapPart() == nullptr) continue;
    return view->mapFromScene(cell->pixmapPart()->sceneBoundingRect()).boundingRect() & view->viewport()->rect();
  }
  return QRect();
}

// Waits for the cell, then double-clicks it as a user opens a photo from the grid.
inline bool openFromGrid(const QString& name, int milliseconds = 30000) {
  QPoint at;
  if (!waitUntil([&] { return (at = gridCell(name)) != QPoint(-1, -1); }, milliseconds)) return false;
  doubleClick(gridView()->viewport(), at);
  return true;
}

}  // namespace wintest
