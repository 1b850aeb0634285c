#include <ZRWidgets/MavrelToolButtonGroup.h>

#include <ZRWidgets/MavrelToolButtonItem.h>

#include <QLayout>

MavrelToolButtonGroup::MavrelToolButtonGroup(QWidget* parent) : QWidget(parent) {}

QList<MavrelToolButtonItem*> MavrelToolButtonGroup::buttons() const {
  QList<MavrelToolButtonItem*> found;
  if (QLayout* row = layout()) {
    for (int i = 0; i < row->count(); ++i) {
      if (auto* item = qobject_cast<MavrelToolButtonItem*>(row->itemAt(i)->widget())) found.append(item);
    }
  }
  for (MavrelToolButtonItem* item : findChildren<MavrelToolButtonItem*>(QString(), Qt::FindDirectChildrenOnly))
    if (!found.contains(item)) found.append(item);
  return found;
}
