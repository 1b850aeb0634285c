/*
 * Treats the items directly inside this widget as one row: prepare turns the last into a menu
 * button, and setSelectedID marks the matching one among the rest.
 */
#include <ZRWidgets/MavrelToolButtonGroup.h>

#include <ZRWidgets/MavrelToolButtonItem.h>

#include <QLayout>
#include <QMenu>

MavrelToolButtonGroup::MavrelToolButtonGroup(QWidget* parent) : QWidget(parent) {}

QList<MavrelToolButtonItem*> MavrelToolButtonGroup::buttons() const {
  QList<MavrelToolButtonItem*> found;
  // Items in the layout come first, in its order; direct children outside it are appended after
  // them.
  if (QLayout* row = layout()) {
    for (int i = 0; i < row->count(); ++i) {
      if (auto* item = qobject_cast<MavrelToolButtonItem*>(row->itemAt(i)->widget())) found.append(item);
    }
  }
  for (MavrelToolButtonItem* item : findChildren<MavrelToolButtonItem*>(QString(), Qt::FindDirectChildrenOnly))
    if (!found.contains(item)) found.append(item);
  return found;
}

void MavrelToolButtonGroup::prepare() {
  const QList<MavrelToolButtonItem*> items = buttons();
  // A menu on the last item means the row is already prepared.
  if (items.isEmpty() || items.last()->styleMenu()) return;
  MavrelToolButtonItem* more = items.last();
  more->setStyleMenu(new QMenu(more));
}

void MavrelToolButtonGroup::setSelectedID(const QString& id, bool modified) {
  for (MavrelToolButtonItem* item : buttons()) {
    if (item->styleMenu()) continue;
    // An empty ID selects nothing, not even an item whose own ID is empty.
    const bool selected = !id.isEmpty() && item->id() == id;
    if (item->isCheckable()) item->setChecked(selected);
    item->setModified(selected && modified);
  }
}
