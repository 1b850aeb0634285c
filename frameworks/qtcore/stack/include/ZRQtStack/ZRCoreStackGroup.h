// ZRCoreStackGroup: a group of the stack: an ordered list of bundles with a class id
// ("group_develop", "group_effects", ...). Groups without a registered node class are
// plain groups; their class id is a name, nothing more.
#pragma once

#include <ZRQtStack/ZRCoreStackNode.h>
#include <ZRQtStack/ZRQtStackExport.h>

#include <CoreFoundation/CFArray.h>

#include <QPair>
#include <QString>
#include <QVector>

#include <stdint.h>

class ZRCoreImage;
class ZRCoreStackBundle;

class ZRQTSTACK_EXPORT ZRCoreStackGroup : public ZRCoreStackNode {
 public:
  ZRCoreStackGroup();

  int32_t bundleCount() const { return childCount(); }
  // The bundle at the index (lent), or null when absent.
  ZRCoreStackBundle* bundleAtIndex(int32_t index) const;
  // The first bundle with the class id (lent), or null.
  ZRCoreStackBundle* bundleWithClassID(const QString& classID) const;
  // The same, taken as the wanted class: null when missing or of another class.
  template <class T>
  T* bundleWithClassID(const QString& classID) const {
    return dynamic_cast<T*>(bundleWithClassID(classID));
  }
  // Whether a bundle of the group carries gradient masks (bug masks) in its mask group.
  bool hasGradientMasks() const;

  // Writes "children": the archive dictionaries of the bundles the delegate lets in.
  int32_t createInfo(IZRCoreStackCreateArchiveDelegate* delegate, CFMutableDictionaryRef& info) override;
  // Reads the bundles: only bundle classes that are registered, listed in a bundle table
  // of this group, or filter class names (single-filter bundles); every filter class must
  // be in the filter parameter table. The delegate may drop bundles.
  int32_t loadInfo(IZRCoreStackLoadArchiveDelete* delegate, CFDictionaryRef info) override;
  // Same class id and pairwise equal bundles in the same order.
  bool isEqual(const ZRCoreStackNode& other) const override;

  // The group's result of the last render of an image type (lent), or null: a later group
  // may blend over it (the overall settings blend the effects over the develop result).
  // The controller sets it as each group finishes (retained; null clears).
  ZRCoreImage* outputImage(const QString& imageType) const;
  void setOutputImage(const QString& imageType, ZRCoreImage* image);

 protected:
  explicit ZRCoreStackGroup(int32_t type);
  ~ZRCoreStackGroup() override;
  bool acceptsChildType(int32_t type) const override;
  // The archive dictionaries of the children the delegate lets in (+1 into `children`).
  int32_t createChildrenInfo(IZRCoreStackCreateArchiveDelegate* delegate, CFMutableArrayRef& children);
  // Reads children of the kind from their dictionaries and appends those the delegate
  // accepts: 0; 1027 for more than `maxCount` or an entry that is no dictionary; codes of
  // the reader.
  int32_t loadChildren(IZRCoreStackLoadArchiveDelete* delegate, CFArrayRef children, int32_t childType,
                       int32_t maxCount);

 private:
  QVector<QPair<QString, ZRCoreImage*>> mOutputImages;  // one reference each
};

// The group that holds the bundle (lent), or null when the bundle is in none.
ZRQTSTACK_EXPORT ZRCoreStackGroup* ZRCoreStackGroupFromBundle(ZRCoreStackBundle* bundle);
