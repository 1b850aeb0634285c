// BRDragDropListItem: a row of a drag-and-drop list, ordered by its text as people read
// it ("Album 2" before "Album 10"), so a sorted list interleaves its rows by name.
#pragma once

#include <QListWidgetItem>

class BRDragDropListItem : public QListWidgetItem {
 public:
  using QListWidgetItem::QListWidgetItem;

  bool operator<(const QListWidgetItem& other) const override;
};
