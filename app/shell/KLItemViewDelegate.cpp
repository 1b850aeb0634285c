/*
 * Fills an unselected row's background, then lets the base class draw the item over it in the same
 * shortened rectangle; a selected row gets no fill of its own here.
 */
#include "KLItemViewDelegate.h"

#include <QPainter>

KLItemViewDelegate::KLItemViewDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void KLItemViewDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem row(option);
  row.rect.setHeight(row.rect.height() - 1);
  if (!(option.state & QStyle::State_Selected)) {
    const bool parent = index.model() && index.model()->hasChildren(index);
    painter->fillRect(row.rect, parent ? QColor(190, 190, 190) : QColor(237, 237, 237));
  }
  QStyledItemDelegate::paint(painter, row, index);
}
