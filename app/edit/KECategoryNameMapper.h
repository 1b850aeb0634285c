// KECategoryNameMapper: the table between the effects filters' category names and their
// numeric filter type ids (27 pairs; every name translated in the mapper's context before
// it becomes a key). One instance for the process, made on first use and never destroyed.
// A name or id that is not in the table gives 0 or an empty text. Main thread.
#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <stdint.h>

typedef int32_t FilterTypeID;

class KECategoryNameMapper : public QObject {
  Q_OBJECT

 public:
  static KECategoryNameMapper* instance();
  static QString toCategoryName(FilterTypeID id);
  static FilterTypeID toFilterTypeID(const QString& name);
  // In the map's order (ascending by name); the ids in the same order.
  static QList<QString> categoryNames();
  static QList<FilterTypeID> filterTypeIDs();

  QString key(FilterTypeID id) const { return mMap.key(id); }
  FilterTypeID value(const QString& name) const { return mMap.value(name, 0); }
  QList<QString> keys() const { return mMap.keys(); }
  QList<FilterTypeID> values() const { return mMap.values(); }

 private:
  KECategoryNameMapper();
  QMap<QString, FilterTypeID> mMap;
};
