// ZRCoreStackBundleChild: a bundle with no filter of its own that shows a fixed list of
// keys of its parent bundle's item (the Tone and Color bundle's raw develop item) as a
// bundle of its own, with its own pane, switch, reset and style. The child keeps the
// values it last read or wrote ("child data") so that it archives, compares and reloads
// even before the controller connects the parent; once a parent is set, a load hands
// them on. Only the child's own keys ever pass between the child data and the parent.
#pragma once

#include <ZRQtStack/ZRCoreStackBundle.h>

#include <CoreFoundation/CFDictionary.h>

#include <QString>
#include <QStringList>

class ZRCoreStackBundleChild : public ZRCoreStackBundle {
 public:
  static const CFStringRef kChildDataKey;  // "child_data"

  ZRCoreStackBundle* parentBundle() const { return mParentBundle; }
  // The controller connects the parent (not retained: both live in the same stack).
  void setParentBundle(ZRCoreStackBundle* parent) { mParentBundle = parent; }
  ZRCoreStackItem* parentStackItem() const;
  const QStringList& keys() const { return mKeys; }
  const QString& enableKey() const { return mEnableKey; }

  void setChildData(CFDictionaryRef data);
  CFDictionaryRef childData() const { return mChildData; }  // lent, or null
  // +1 or null: with a parent, the current values of the child's keys (also kept as the
  // child data); without, the child data.
  CFDictionaryRef createChildData();
  // Writes the child's keys present in `data` on the parent item.
  void loadChildData(CFDictionaryRef data);

  int32_t createInfo(IZRCoreStackCreateArchiveDelegate* delegate, CFMutableDictionaryRef& info) override;
  int32_t loadInfo(IZRCoreStackLoadArchiveDelete* delegate, CFDictionaryRef info) override;
  void setEnabled(bool enabled) override;
  int32_t reloadInfo(CFDictionaryRef info) override;
  int32_t resetName(const QString& name) override;
  // The controller's reset of the bundle (a pane's Reset): the child's keys on the parent
  // go back to their defaults, as a reset by name does.
  int32_t reset() override;
  ZRCoreStackItem* stackItemWithClassID(const QString& classID) const override;
  bool isEqual(const ZRCoreStackNode& other) const override;

 protected:
  ZRCoreStackBundleChild(const QString& parentItemClassID, const QString& enableKey, const QStringList& keys);
  ~ZRCoreStackBundleChild() override;

 private:
  // +1 or null: the values of the child's keys in the parent item, or in `from`.
  CFDictionaryRef currentValues() const;
  CFDictionaryRef readChildData(CFDictionaryRef info) const;  // +1 or null

  ZRCoreStackBundle* mParentBundle = nullptr;  // lent
  CFDictionaryRef mChildData = nullptr;        // retained
  QStringList mKeys;
  QString mParentItemClassID;
  QString mEnableKey;
};
