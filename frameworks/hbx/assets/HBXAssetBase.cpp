#include <HBX/HBXAssetBase.h>

#include <ZRWidgets/ZRWidgetsSort.h>

HBXAssetBase::HBXAssetBase(int32_t type, const HBXAssetPath& path, const QString& name)
    : mType(type), mPath(path), mName(name) {}

HBXAssetBase::~HBXAssetBase() { removeAllChildren(); }

HBXAssetBase* HBXAssetBase::childAtIndex(int index) const {
  return index >= 0 && index < mChildren.size() ? mChildren.at(index) : nullptr;
}

int HBXAssetBase::indexOfChild(const HBXAssetBase* node, bool* found) const {
  const int index = mChildren.indexOf(const_cast<HBXAssetBase*>(node));
  if (found) *found = index >= 0;
  return index;
}

HBXAssetBase* HBXAssetBase::childWithName(const QString& name) const { return childAtIndex(indexOfChildWithName(name)); }

int HBXAssetBase::indexOfChildWithName(const QString& name) const {
  for (int i = 0; i < mChildren.size(); ++i)
    if (mChildren.at(i)->name() == name) return i;
  return -1;
}

int HBXAssetBase::addChild(HBXAssetBase* child) {
  if (child == nullptr || child == this) return -1;
  child->AddRef();
  if (child->mParent) {
    HBXAssetBase* former = child->mParent;
    const int at = former->mChildren.indexOf(child);
    if (at >= 0) {
      former->mChildren.removeAt(at);
      child->Release();
    }
  }
  child->mParent = this;
  const int row = rowForName(child->name());
  mChildren.insert(row, child);
  return row;
}

int HBXAssetBase::rowForName(const QString& name) const {
  if (mType != kHBXAssetNodeRoot) {
    for (int i = 0; i < mChildren.size(); ++i)
      if (NaturalStringCompare(name, mChildren.at(i)->name(), Qt::CaseInsensitive) < 0) return i;
  }
  return mChildren.size();
}

void HBXAssetBase::removeChildAtIndex(int index) {
  if (index < 0 || index >= mChildren.size()) return;
  HBXAssetBase* child = mChildren.takeAt(index);
  child->mParent = nullptr;
  child->Release();
}

void HBXAssetBase::removeAllChildren() {
  while (!mChildren.isEmpty()) removeChildAtIndex(mChildren.size() - 1);
}

void HBXAssetBase::categoryNames(QStringList& names) const {
  names.clear();
  for (const HBXAssetBase* child : mChildren)
    if (child->nodeType() == kHBXAssetNodeCategory) names.append(child->name());
}

bool HBXAssetBase::usedInPreset() const {
  const int32_t kind = mPath.standardKind();
  return kind == 5 || kind == 6 || kind == 7 || kind == 8;
}
