// ZRCoreStackNode: a node of the adjustment stack. The stack of a photo is a tree: the
// model (ZRCoreStackModel) holds groups in stack order, a group holds bundles, a bundle
// holds its stack items and may carry a mask group whose children are mask bundles.
// Every node has a class id (text), a kind (ZRCoreStackNodeType), ordered children, an
// enabled flag, a permanent flag, a non-deletable flag, a render weight, a dirty flag for
// the renderer, and optionally a cached item and a mask group.
//
// Node classes: a factory registered for a class id (registerNode) builds the node of
// that id; an id without one gets the framework's plain group or bundle. Archives never
// name C++ classes: loading builds only registered or plain nodes (ZRCoreStackCtrlr).
//
// Archive form: createInfo writes a node as a dictionary (stack/ArchiveFormat.md) and
// loadInfo reads it back into a new node; subclasses add their own keys after the base.
// Results are codes: 0, 1005 bad argument, 1016 not found or unknown class, 1025 not
// supported by this kind of node, 1027 malformed archive data.
//
// Reference counted (CBaseCore); a parent holds one reference to each child and its mask
// group, a child's parent pointer is not a reference. A tree belongs to one thread at a
// time (its controller's owning thread).
#pragma once

#include <ZRQtStack/ZRCoreStackTypes.h>
#include <ZRQtStack/ZRQtStackExport.h>

#include <ZRCore/CBaseCore.h>

#include <CoreFoundation/CFData.h>
#include <CoreFoundation/CFDictionary.h>
#include <CoreFoundation/CFString.h>

#include <QString>
#include <QVector>

#include <stdint.h>

class IZRCoreStackCreateArchiveDelegate;
class IZRCoreStackLoadArchiveDelete;
class ZRCoreStackCachedItem;
class ZRCoreStackCtrlr;
class ZRCoreStackMaskGroup;
class ZRCoreStackModel;

class ZRQTSTACK_EXPORT ZRCoreStackNode : public CBaseCore {
 public:
  // Creates a new node of the class (+1).
  typedef ZRCoreStackNode* (*Factory)();

  // Makes `factory` build the nodes of the class id (a later registration of the same id
  // replaces the earlier one): 0; 1005 for an empty id or a null factory.
  static int32_t registerNode(const QString& classID, Factory factory);
  static bool isNodeRegistered(const QString& classID);
  // 0 and a new node (+1) of the kind with the class id: the registered class's node, or a
  // plain group or bundle. 1025 when the registered class makes a node of another kind or
  // the kind has no plain node (mask bundles, items, the model); 1005 for an empty id.
  static int32_t createNodeOfType(int32_t type, const QString& classID, ZRCoreStackNode*& node);
  // 0 and a new bundle (+1) from the data of one bundle (an XML property list of its
  // archive dictionary, the form of styles and filter presets). Only kind 3 is built this
  // way: 1025 for another kind; codes of ZRCoreStackCtrlr::createBundleWithInfo otherwise.
  static int32_t createNodeWithData(int32_t type, CFDataRef data, ZRCoreStackNode*& node);

  int32_t nodeType() const { return mNodeType; }
  const QString& classID() const { return mClassID; }
  void setClassID(const QString& classID) { mClassID = classID; }

  // The parent (lent), or null.
  ZRCoreStackNode* parent() const { return mParent; }
  virtual void setParent(ZRCoreStackNode* parent);
  // The root of the tree when it is a model, else null.
  ZRCoreStackModel* model() const;
  // The controller of the model the node is in (lent), or null.
  virtual ZRCoreStackCtrlr* stackCtrlr() const;

  int32_t childCount() const { return mChildren.size(); }
  // The child at the index (lent), or null.
  virtual ZRCoreStackNode* nodeAtIndex(int32_t index) const;
  // Inserts a node that has no parent; -1 appends. 0; 1005 for null, a node that has a
  // parent, or an index outside 0 to childCount(); 1025 for a node of a kind this node
  // does not hold.
  virtual int32_t insertNodeAtIndex(ZRCoreStackNode* node, int32_t index);
  // 0; 1005 for an index outside the children.
  virtual int32_t removeNodeAtIndex(int32_t index);
  // 0; 1016 when the node is not a child.
  virtual int32_t removeNode(ZRCoreStackNode* node);
  void removeAllChildren();
  int32_t indexOfNode(const ZRCoreStackNode* node) const;  // -1 when not a child
  bool containsNode(const ZRCoreStackNode* node) const { return indexOfNode(node) >= 0; }

  bool isEnabled() const { return mEnabled; }
  virtual void setEnabled(bool enabled);
  bool isPermanent() const { return mPermanent; }
  void setPermanent(bool permanent) { mPermanent = permanent; }
  // A non-deletable node is left alone by the delete command.
  bool isNonDeletable() const { return mNonDeletable; }
  void setNonDeletable(bool nonDeletable) { mNonDeletable = nonDeletable; }
  int32_t renderWeight() const { return mRenderWeight; }
  void setRenderWeight(int32_t weight) { mRenderWeight = weight; }
  // Whether the renderer must compute the node again.
  bool isDirty() const { return mDirty; }
  void setDirty(bool dirty) { mDirty = dirty; }
  // Sets the dirty flag of the node and of every node below it (mask groups included).
  void markDirty(bool dirty);

  // The node's cached item (lent), or null; the setter retains the new one.
  ZRCoreStackCachedItem* cachedItem() const { return mCachedItem; }
  void setCachedItem(ZRCoreStackCachedItem* item);
  // The node's mask group (lent), or null. The setter retains the group, makes this node
  // its parent and lets go of the old one; a group that has another parent is refused
  // (1005).
  ZRCoreStackMaskGroup* maskGroup() const { return mMaskGroup; }
  virtual int32_t setMaskGroup(ZRCoreStackMaskGroup* group);

  // A child (or a key of a child's parameters, null for no key) changed; the node passes
  // it on to its parent. Subclasses react to their items' changes here.
  virtual void childChanged(ZRCoreStackNode* node, CFStringRef key);
  virtual void didAddToParent();
  virtual void willRemoveFromParent();

  // Writes the node's archive dictionary into `info` (+1, null on failure).
  virtual int32_t createInfo(IZRCoreStackCreateArchiveDelegate* delegate, CFMutableDictionaryRef& info);
  // Reads the node's archive dictionary into this new node. A failure leaves the node in
  // an unknown state: the caller drops it.
  virtual int32_t loadInfo(IZRCoreStackLoadArchiveDelete* delegate, CFDictionaryRef info);
  // Puts the node back to its initial settings: 0.
  virtual int32_t reset();

  // Equal settings (the node kinds define what counts); never equal to another class.
  virtual bool isEqual(const ZRCoreStackNode& other) const;
  bool operator==(const ZRCoreStackNode& other) const { return isEqual(other); }
  bool operator!=(const ZRCoreStackNode& other) const { return !isEqual(other); }

 protected:
  explicit ZRCoreStackNode(int32_t type);
  ~ZRCoreStackNode() override;

  // Whether this node holds children of the kind.
  virtual bool acceptsChildType(int32_t type) const;
  // The flags and the cached item of an archive dictionary, read without changing the
  // node (stageNodeKeys: 0 or 1027) and then taken (adoptNodeKeys).
  struct NodeKeys {
    bool hasEnabled = false, enabled = true;
    bool hasPermanent = false, permanent = false;
    bool hasNonDeletable = false, nonDeletable = false;
    bool hasRenderWeight = false;
    int32_t renderWeight = 0;
    bool hasCachedItem = false;
    QString cachedItemKey;
  };
  static int32_t stageNodeKeys(CFDictionaryRef info, NodeKeys& keys);
  void adoptNodeKeys(const NodeKeys& keys);
  void writeNodeKeys(CFMutableDictionaryRef info) const;
  int32_t readNodeKeys(CFDictionaryRef info);

 private:
  const int32_t mNodeType;
  QString mClassID;
  ZRCoreStackNode* mParent = nullptr;
  QVector<ZRCoreStackNode*> mChildren;  // one reference each
  bool mEnabled = true;
  bool mPermanent = false;
  bool mNonDeletable = false;
  bool mDirty = true;
  int32_t mRenderWeight = 0;
  ZRCoreStackCachedItem* mCachedItem = nullptr;  // retained
  ZRCoreStackMaskGroup* mMaskGroup = nullptr;    // retained
};
