// KLItemViewDelegate: paints the rows of the extras items list: one pixel shorter than
// the cell, so rows stand apart; an unselected row on rgb(237,237,237), or rgb(190,190,190)
// when it has children.
#pragma once

#include <QStyledItemDelegate>

class KLItemViewDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  explicit KLItemViewDelegate(QObject* parent = nullptr);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
