// PCStackSnapShot: enough of some groups of an adjustment stack, and of its target
// bundle, to put them back later exactly as they were: the bundle objects themselves
// (one reference each, so they outlive their removal from the stack), their positions in
// their groups and their settings dictionaries. Taken before commands that change whole
// parts of a photo's settings and written back on undo (PCStackCtrlr::createSnapShot,
// applySnapShot). Built once, never changed afterwards. Reference counted.
#pragma once

#include <ZRCore/CBaseCore.h>

#include <CoreFoundation/CFDictionary.h>

#include <QString>
#include <QVector>

#include <stdint.h>

class ZRCoreStackBundle;
class ZRCoreStackGroup;

class PCStackSnapShotItem : public CBaseCore {
 public:
  // Takes a reference to the bundle and retains the dictionary (either may be null).
  PCStackSnapShotItem(ZRCoreStackBundle* bundle, int32_t index, CFDictionaryRef info);

  ZRCoreStackBundle* bundle() const { return mBundle; }  // lent
  int32_t index() const { return mIndex; }
  CFDictionaryRef info() const { return mInfo; }  // lent
  void setInfo(CFDictionaryRef info);
  // The bundle's class id, empty without a bundle.
  QString classID() const;
  // Takes the other item's bundle, settings and index.
  void assign(const PCStackSnapShotItem& other);

 protected:
  ~PCStackSnapShotItem() override;

 private:
  ZRCoreStackBundle* mBundle = nullptr;  // one reference
  int32_t mIndex = -1;
  CFDictionaryRef mInfo = nullptr;  // retained
};

class PCStackSnapShotGroup : public CBaseCore {
 public:
  PCStackSnapShotGroup() = default;

  // Fills the record from a live group: its class id and one item per child bundle in
  // child order with the bundle's settings. The first failing bundle ends the load
  // (logged unless a cancel); the items before it stay.
  int32_t load(ZRCoreStackGroup* group);

  const QString& classID() const { return mClassID; }
  int32_t itemCount() const { return mItems.size(); }
  PCStackSnapShotItem* itemAtIndex(int32_t index) const { return mItems.value(index); }  // lent

 protected:
  ~PCStackSnapShotGroup() override;

 private:
  QString mClassID;
  QVector<PCStackSnapShotItem*> mItems;  // one reference each
};

class PCStackSnapShot : public CBaseCore {
 public:
  PCStackSnapShot() = default;

  // Appends the group and takes a reference to it.
  void addGroup(PCStackSnapShotGroup* group);
  int32_t groupCount() const { return mGroups.size(); }
  PCStackSnapShotGroup* groupAtIndex(int32_t index) const { return mGroups.value(index); }  // lent
  // The group record with the class id (lent), or null.
  PCStackSnapShotGroup* groupWithClassID(const QString& classID) const;

  ZRCoreStackBundle* targetBundle() const { return mTargetBundle; }  // lent
  // Takes a reference to the new bundle (null clears) and releases the previous one.
  void setTargetBundle(ZRCoreStackBundle* bundle);

 protected:
  ~PCStackSnapShot() override;

 private:
  QVector<PCStackSnapShotGroup*> mGroups;  // one reference each
  ZRCoreStackBundle* mTargetBundle = nullptr;  // one reference
};
