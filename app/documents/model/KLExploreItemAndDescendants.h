// KLExploreItemAndDescendants: what a photo or folder sent to the trash takes out of the
// catalogue and the settings service, kept so that taking it back out of the trash puts it
// all back: copies of the catalogue records of the path and of everything below it
// (folders before what they hold) and copies of every setting of every photo among them.
//
// Restoring stores each record again as a new record (its old key dropped; it keeps its
// guid, its metadata and its album memberships), links it under its parent, gives each
// photo its settings back and has the settings service rewrite the photo's sidecar. A
// restore that fails part-way leaves what it restored so far; the snapshot itself stays
// until it is released or destroyed.
//
// A value: copies share the records and settings (each holder one reference). Used by one
// thread at a time; the services it calls are thread-safe.
#pragma once

#include <ZRQtBase/ZRQtPath.h>

#include <QList>
#include <QMap>
#include <QString>

class ZRExploreBaseItem;
class ZRExploreService;
class ZRNDPresetWrapper;

class KLExploreItemAndDescendants {
 public:
  KLExploreItemAndDescendants() = default;
  KLExploreItemAndDescendants(const KLExploreItemAndDescendants& other) { copy(other); }
  KLExploreItemAndDescendants& operator=(const KLExploreItemAndDescendants& other);
  ~KLExploreItemAndDescendants() { releaseItemsAndDescendants(); }

  // Fills the snapshot for the path from `catalogue` (null when the service does not run);
  // what it held before is released first. 0; 1005 for an empty path; 1036 without a
  // catalogue service; the first failing service call's code
  // (the records fetched before it stay in the snapshot).
  int32_t saveItemAndDescendants(ZRExploreService* catalogue, const ZRQtPath& path);
  // Writes the snapshot back (see above). 0; 1036 without a catalogue service; the first
  // failing call's code.
  int32_t restoreItemAndDescendants(ZRExploreService* catalogue) const;
  void releaseItemsAndDescendants();
  // Takes the other's records and settings (one more reference each); what this held is
  // released.
  void copy(const KLExploreItemAndDescendants& other);

  bool isEmpty() const { return mItems.isEmpty(); }
  const QList<ZRExploreBaseItem*>& items() const { return mItems; }
  // The saved settings by photo guid, then by setting type.
  const QMap<QString, QMap<QString, ZRNDPresetWrapper*>>& settings() const { return mSettings; }

 private:
  QList<ZRExploreBaseItem*> mItems;                              // one reference each
  QMap<QString, QMap<QString, ZRNDPresetWrapper*>> mSettings;    // one reference each
};
