/*
 * Replaces Qt's own item comparison, so QListWidget::sortItems puts rows in natural text order.
 */
#include "BRDragDropListItem.h"

#include <ZRWidgets/ZRWidgetsSort.h>

bool BRDragDropListItem::operator<(const QListWidgetItem& other) const {
  return NaturalStringCompareLessThan(text(), other.text());
}
