/*
 * Root node of a stack, which holds groups and finds bundles through them. The lookups walk the
 * children in order and return borrowed pointers without adding a reference, or null when nothing
 * matches.
 */
#include <ZRQtStack/ZRCoreStackModel.h>

#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackGroup.h>

#include <algorithm>

ZRCoreStackModel::ZRCoreStackModel() : ZRCoreStackNode(kZRCoreStackNodeTypeModel) {
  setClassID(QStringLiteral("model"));
}

ZRCoreStackModel::~ZRCoreStackModel() = default;

bool ZRCoreStackModel::acceptsChildType(int32_t type) const { return type == kZRCoreStackNodeTypeGroup; }

ZRCoreStackGroup* ZRCoreStackModel::groupAtIndex(int32_t index) const {
  return dynamic_cast<ZRCoreStackGroup*>(nodeAtIndex(index));
}

// If several groups share a class ID, the one with the lowest index wins.
ZRCoreStackGroup* ZRCoreStackModel::groupWithClassID(const QString& classID) const {
  for (int32_t i = 0; i < childCount(); ++i) {
    ZRCoreStackGroup* group = groupAtIndex(i);
    if (group && group->classID() == classID) return group;
  }
  return nullptr;
}

ZRCoreStackBundle* ZRCoreStackModel::firstBundle() const {
  for (int32_t i = 0; i < childCount(); ++i) {
    ZRCoreStackGroup* group = groupAtIndex(i);
    if (group && group->bundleCount() > 0) return group->bundleAtIndex(0);
  }
  return nullptr;
}

// Searches from the end and skips empty groups: with bundle counts 2, 3 and 0 it returns bundle 2
// of group 1.
ZRCoreStackBundle* ZRCoreStackModel::lastBundle() const {
  for (int32_t i = childCount() - 1; i >= 0; --i) {
    ZRCoreStackGroup* group = groupAtIndex(i);
    if (group && group->bundleCount() > 0) return group->bundleAtIndex(group->bundleCount() - 1);
  }
  return nullptr;
}

// Negative sides become 0, and settingsSanityCheck accepts any photo while a side is 0.
void ZRCoreStackModel::setPhotoSize(int32_t width, int32_t height) {
  mPhotoWidth = std::max(width, 0);
  mPhotoHeight = std::max(height, 0);
}
