// PCSwitchableBundle: the shared part of Blur and Sharpening, which hold alternative
// filters the pane switches on and off by their items' enabled flags. The items are found
// by filter class (updateBundle) after every change of the item list; comparisons count
// the switches of the alternatives.
#pragma once

#include <ZRQtStack/ZRCoreStackBundle.h>

#include <QString>
#include <QStringList>
#include <QVector>

class PCSwitchableBundle : public ZRCoreStackBundle {
 public:
  // Finds the items of the bundle's filter classes (retained, one per class).
  void updateBundle();
  // The switches a new or reset bundle starts with.
  virtual void initDefaults() = 0;

  int32_t initWithBundleInfo(ZRCoreStackBundleInfo* info) override;
  int32_t createInfo(IZRCoreStackCreateArchiveDelegate* delegate, CFMutableDictionaryRef& info) override;
  int32_t loadInfo(IZRCoreStackLoadArchiveDelete* delegate, CFDictionaryRef info) override;
  int32_t reloadInfo(CFDictionaryRef info) override;
  int32_t reset() override;
  bool isEqual(const ZRCoreStackNode& other) const override;

 protected:
  // `classes`: the filter class of each member slot; `compared`: the slots whose switches
  // take part in comparisons.
  PCSwitchableBundle(const QStringList& classes, const QVector<int>& compared);
  ~PCSwitchableBundle() override;
  ZRCoreStackItem* member(int slot) const { return mMembers.value(slot); }
  void setMember(int slot, ZRCoreStackItem* item);
  bool memberEnabled(int slot) const;
  void setMemberEnabled(int slot, bool on);

 private:
  QStringList mClasses;
  QVector<int> mCompared;
  QVector<ZRCoreStackItem*> mMembers;  // retained, by slot
};
