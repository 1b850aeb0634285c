// HBXAssetBase: one node of the extras tree: the root of a view, a kind (topic), a
// category, or one extras file. Reference counted (a new node holds one reference); a
// parent holds one reference on each child. Nodes are built and changed on one thread
// (the main thread); they take no lock.
//
// Children of a topic or a category stand in natural order of their names (case ignored:
// "Set 2" before "Set 10"); the children of a root stand in the order they were added.
#pragma once

#include <HBX/HBXAssetPath.h>
#include <HBX/HBXExport.h>

#include <ZRCore/CBaseCore.h>

#include <QList>
#include <QString>
#include <QStringList>

// The node types. A root of a view is 1; topics and categories are both category nodes.
enum HBXAssetNodeType : int32_t {
  kHBXAssetNodeRoot = 1,
  kHBXAssetNodeTopic = 2,
  kHBXAssetNodeCategory = 3,
  kHBXAssetNodeItem = 4,
};

class HBX_EXPORT HBXAssetBase : public CBaseCore {
 public:
  HBXAssetBase(int32_t type, const HBXAssetPath& path, const QString& name);

  HBXAssetBase* parent() const { return mParent; }  // lent; null for a root or a detached node
  int32_t nodeType() const { return mType; }
  void setNodeType(int32_t type) { mType = type; }
  const HBXAssetPath& path() const { return mPath; }
  void setPath(const HBXAssetPath& path) { mPath = path; }
  // The name shown (for factory extras of a kind with translations, the translated name).
  const QString& name() const { return mName; }
  void setName(const QString& name) { mName = name; }

  int numChildren() const { return mChildren.size(); }
  HBXAssetBase* childAtIndex(int index) const;  // lent; null outside the range
  // The row of the node among the children, or -1; `found` (may be null) tells which.
  int indexOfChild(const HBXAssetBase* node, bool* found = nullptr) const;
  HBXAssetBase* childWithName(const QString& name) const;  // lent; exact name, or null
  int indexOfChildWithName(const QString& name) const;     // or -1
  // Takes a reference on the child (which leaves its former parent) and returns the row
  // where it now stands; -1 for a null child or the node itself.
  int addChild(HBXAssetBase* child);
  // The row at which addChild would put a new child of that name.
  int rowForName(const QString& name) const;
  void removeChildAtIndex(int index);  // outside the range: nothing
  void removeAllChildren();

  // The names of the node's category children (a topic's categories), in row order.
  void categoryNames(QStringList& names) const;
  // Whether presets may name extras of the node's kind (borders and textures are stored in
  // presets by category and name; backgrounds and presets are not).
  bool usedInPreset() const;

 protected:
  ~HBXAssetBase() override;

 private:
  HBXAssetBase* mParent = nullptr;
  int32_t mType;
  HBXAssetPath mPath;
  QString mName;
  QList<HBXAssetBase*> mChildren;  // one reference each
};
