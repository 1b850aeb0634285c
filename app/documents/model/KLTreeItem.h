// KLTreeItem: a reference-counted node of the layer list: a document (type 1), a layer
// (type 2) or a smart item (type 3). The defaults describe a childless leaf; documents,
// layers and smart items override what they have.
#pragma once

#include <ZRCore/CBaseCore.h>

#include <QIcon>
#include <QString>
#include <QVariant>

class KLTreeItem : public CBaseCore {
 public:
  KLTreeItem() = default;
  ~KLTreeItem() override = default;

  virtual KLTreeItem* parent() const { return mParent; }
  // The parent is not retained: parents own their children.
  virtual void setParent(KLTreeItem* parent) { mParent = parent; }
  virtual int childCount() const { return 0; }
  virtual KLTreeItem* childAtIndex(int) const { return nullptr; }
  virtual QString displayName() const { return QString(); }
  virtual QString tooltipName() const { return displayName(); }
  virtual QIcon icon() const { return QIcon(); }
  virtual bool isRoot() const { return false; }
  // The child's position, -1 when it is not a child; `found` (may be null) says which.
  virtual int indexOfChild(const KLTreeItem*, bool* found) const {
    if (found) *found = false;
    return -1;
  }
  virtual bool visible() const { return true; }
  virtual QVariant decoration() { return QVariant(); }
  virtual int type() const { return 0; }
  virtual bool shouldDisplayBadge() const { return false; }

 private:
  KLTreeItem* mParent = nullptr;
};
