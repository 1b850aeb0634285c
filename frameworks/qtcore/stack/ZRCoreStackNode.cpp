/*
 * Keeps the tree that stacks are made of: children, parent links, an optional mask group and
 * cached item, and the keys a node is archived with. A parent holds a reference to its children
 * and its mask group, while mParent is a plain back pointer that has to be cleared before the
 * reference is given up. Nodes are made by class ID through a registry shared by the process and
 * guarded by its mutex. Loading reads the keys into a NodeKeys first and changes the node only
 * when they have all been read without a malformed value.
 */
#include <ZRQtStack/ZRCoreStackNode.h>

#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackCachedItem.h>
#include <ZRQtStack/ZRCoreStackGroup.h>
#include <ZRQtStack/ZRCoreStackMaskBundleBrush.h>
#include <ZRQtStack/ZRCoreStackMaskBundleBug.h>
#include <ZRQtStack/ZRCoreStackMaskBundleColor.h>
#include <ZRQtStack/ZRCoreStackMaskBundleInvert.h>
#include <ZRQtStack/ZRCoreStackMaskBundleLuminosity.h>
#include <ZRQtStack/ZRCoreStackMaskGroup.h>
#include <ZRQtStack/ZRCoreStackModel.h>

#include "ZRCoreStackArchiveKeys.h"
#include "ZRCoreStackArchiveReader.h"
#include "ZRCoreStackCF.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <typeinfo>


namespace {

// Gives each class a plain function that fits Factory; the caller owns the node it returns.
template <class T>
ZRCoreStackNode* createNode() {
  return new T();
}

// The node factories of the process. The framework's own mask kinds are there from the
// start, so every stack can read masks; applications add theirs at start-up.
struct NodeRegistry {
  NodeRegistry() {
    factories.insert(QString::fromLatin1(ZRCoreStackMaskGroup::kMaskGroupClassID), createNode<ZRCoreStackMaskGroup>);
    factories.insert(QString::fromLatin1(ZRCoreStackMaskBundleBrush::kMaskBundleClassID),
                     createNode<ZRCoreStackMaskBundleBrush>);
    factories.insert(QString::fromLatin1(ZRCoreStackMaskBundleInvert::kMaskBundleClassID),
                     createNode<ZRCoreStackMaskBundleInvert>);
    factories.insert(QString::fromLatin1(ZRCoreStackMaskBundleColor::kMaskBundleClassID),
                     createNode<ZRCoreStackMaskBundleColor>);
    factories.insert(QString::fromLatin1(ZRCoreStackMaskBundleLuminosity::kMaskBundleClassID),
                     createNode<ZRCoreStackMaskBundleLuminosity>);
    factories.insert(QString::fromLatin1(ZRCoreStackMaskBundleBug::kMaskBundleClassID),
                     createNode<ZRCoreStackMaskBundleBug>);
  }
  QMutex mutex;  // guards factories
  QHash<QString, ZRCoreStackNode::Factory> factories;
};

// The static is built on first use, and C++ makes simultaneous first calls wait for that one
// instance. As it is not deleted, it can still be used while other statics are destroyed at exit.
NodeRegistry& registry() {
  static NodeRegistry* instance = new NodeRegistry();  // lives for the process
  return *instance;
}

}  // namespace

// Registering a class ID again replaces its factory, including one of the built-in mask kinds.
// Nodes already made are not affected.
int32_t ZRCoreStackNode::registerNode(const QString& classID, Factory factory) {
  if (classID.isEmpty() || !factory) return kZRBadArgumentErr;
  QMutexLocker lock(&registry().mutex);
  registry().factories.insert(classID, factory);
  return kZRNoErr;
}

bool ZRCoreStackNode::isNodeRegistered(const QString& classID) {
  QMutexLocker lock(&registry().mutex);
  return registry().factories.contains(classID);
}

// A registered factory comes first. Without one, an unknown group or bundle becomes a plain node
// that keeps its class ID, while an unknown mask bundle gives kZRNotFoundErr and other types
// kZRNotSupportedErr. On success the caller owns the node.
int32_t ZRCoreStackNode::createNodeOfType(int32_t type, const QString& classID, ZRCoreStackNode*& node) {
  node = nullptr;
  if (classID.isEmpty()) return kZRBadArgumentErr;
  Factory factory = nullptr;
  {
    // The lock covers only the lookup. The factory runs after it is released, so a constructor
    // that uses the registry does not wait on a mutex its own thread holds.
    QMutexLocker lock(&registry().mutex);
    factory = registry().factories.value(classID, nullptr);
  }
  ZRCoreStackNode* made = nullptr;
  if (factory) {
    made = factory();
  } else if (type == kZRCoreStackNodeTypeGroup) {
    made = new ZRCoreStackGroup();
  } else if (type == kZRCoreStackNodeTypeBundle) {
    made = new ZRCoreStackBundle();
  } else {
    return type == kZRCoreStackNodeTypeMaskBundle ? kZRNotFoundErr : kZRNotSupportedErr;
  }
  if (!made) return kZRAllocationErr;
  // The class ID may belong to another kind of node: asking for a bundle with the ID of the mask
  // group makes a group, which is released and refused.
  if (made->nodeType() != type) {
    made->Release();
    return kZRNotSupportedErr;
  }
  // The plain group and bundle need this to carry the requested ID.
  made->setClassID(classID);
  node = made;
  return kZRNoErr;
}

// Reads a single bundle from property list data. The size limit is checked before parsing, so
// oversized data costs no parsing work, and a root that is not a dictionary is reported as
// malformed.
int32_t ZRCoreStackNode::createNodeWithData(int32_t type, CFDataRef data, ZRCoreStackNode*& node) {
  node = nullptr;
  if (type != kZRCoreStackNodeTypeBundle) return kZRNotSupportedErr;
  if (!data) return kZRBadArgumentErr;
  if (CFDataGetLength(data) > zrstack::kMaxArchiveBytes) {
    ZR_LOG_EVENT(kZRMalformedData1Err);
    return kZRMalformedData1Err;
  }
  ZRCFRef<CFPropertyListRef> plist(CFPropertyListCreateWithData(nullptr, data, 0, nullptr, nullptr));
  ZRCoreStackBundle* bundle = nullptr;
  const int32_t result = zrstack::isDictionary(plist.get())
                             ? ZRCoreStackArchiveReader::readBundle(static_cast<CFDictionaryRef>(plist.get()), QString(),
                                                                    kZRCoreStackNodeTypeBundle, nullptr, bundle)
                             : kZRMalformedData1Err;
  if (result != kZRNoErr) ZR_LOG_EVENT(result);
  node = bundle;
  return result;
}

ZRCoreStackNode::ZRCoreStackNode(int32_t type) : mNodeType(type) {}

// Children and mask group may outlive this node if someone else holds a reference, so their parent
// pointer is cleared before the release. willRemoveFromParent is not called on this path.
ZRCoreStackNode::~ZRCoreStackNode() {
  for (ZRCoreStackNode* child : mChildren) {
    child->mParent = nullptr;
    child->Release();
  }
  if (mMaskGroup) {
    mMaskGroup->mParent = nullptr;
    mMaskGroup->Release();
  }
  if (mCachedItem) mCachedItem->Release();
}

void ZRCoreStackNode::setParent(ZRCoreStackNode* parent) { mParent = parent; }

// Climbs to the root and returns it if it is a model, which may be this node itself. A tree not
// yet inserted into a model gives null.
ZRCoreStackModel* ZRCoreStackNode::model() const {
  const ZRCoreStackNode* node = this;
  while (node->mParent) node = node->mParent;
  return node->mNodeType == kZRCoreStackNodeTypeModel
             ? static_cast<ZRCoreStackModel*>(const_cast<ZRCoreStackNode*>(node))
             : nullptr;
}

// The controller is kept by the model, so a detached node has none. The test against this keeps a
// model from asking itself.
ZRCoreStackCtrlr* ZRCoreStackNode::stackCtrlr() const {
  ZRCoreStackModel* root = model();
  return root && root != this ? root->stackCtrlr() : nullptr;
}

ZRCoreStackNode* ZRCoreStackNode::nodeAtIndex(int32_t index) const {
  return index >= 0 && index < mChildren.size() ? mChildren.at(index) : nullptr;
}

bool ZRCoreStackNode::acceptsChildType(int32_t) const { return false; }

// Index -1 appends and an index equal to the child count does the same; anything beyond is
// refused. A node that already has a parent must be removed there first, so it is never in two
// lists. The caller keeps its own reference.
int32_t ZRCoreStackNode::insertNodeAtIndex(ZRCoreStackNode* node, int32_t index) {
  if (!node || node == this || node->mParent) return kZRBadArgumentErr;
  if (!acceptsChildType(node->nodeType())) return kZRNotSupportedErr;
  if (index == -1) index = mChildren.size();
  if (index < 0 || index > mChildren.size()) return kZRBadArgumentErr;
  node->AddRef();
  mChildren.insert(index, node);
  node->setParent(this);
  // Called last, when the node is in the list and can reach its parent and model.
  node->didAddToParent();
  return kZRNoErr;
}

int32_t ZRCoreStackNode::removeNodeAtIndex(int32_t index) {
  if (index < 0 || index >= mChildren.size()) return kZRBadArgumentErr;
  ZRCoreStackNode* node = mChildren.at(index);
  // Called while the node is still linked, so the override can reach its parent and model. The
  // release comes last because it may delete the node.
  node->willRemoveFromParent();
  mChildren.remove(index);
  node->setParent(nullptr);
  node->Release();
  return kZRNoErr;
}

int32_t ZRCoreStackNode::removeNode(ZRCoreStackNode* node) {
  const int32_t index = indexOfNode(node);
  return index < 0 ? kZRNotFoundErr : removeNodeAtIndex(index);
}

// Removing from the end leaves the other indices unchanged, and going through removeNodeAtIndex
// runs the hook for each child.
void ZRCoreStackNode::removeAllChildren() {
  while (!mChildren.isEmpty()) removeNodeAtIndex(mChildren.size() - 1);
}

int32_t ZRCoreStackNode::indexOfNode(const ZRCoreStackNode* node) const {
  return mChildren.indexOf(const_cast<ZRCoreStackNode*>(node));
}

void ZRCoreStackNode::setEnabled(bool enabled) { mEnabled = enabled; }

// Sets the same value on the whole subtree, mask groups included; parents are not touched.
void ZRCoreStackNode::markDirty(bool dirty) {
  mDirty = dirty;
  for (ZRCoreStackNode* child : mChildren) child->markDirty(dirty);
  if (mMaskGroup) mMaskGroup->markDirty(dirty);
}

void ZRCoreStackNode::setCachedItem(ZRCoreStackCachedItem* item) {
  if (item == mCachedItem) return;
  if (item) item->AddRef();
  if (mCachedItem) mCachedItem->Release();
  mCachedItem = item;
}

// The mask group is held apart from mChildren, so childCount and the index methods do not see it,
// and code that walks the tree must visit it separately. A group that belongs to another node is
// refused; null removes the present one.
int32_t ZRCoreStackNode::setMaskGroup(ZRCoreStackMaskGroup* group) {
  if (group == mMaskGroup) return kZRNoErr;
  if (group && group->parent()) return kZRBadArgumentErr;
  if (group) {
    group->AddRef();
    group->setParent(this);
  }
  if (mMaskGroup) {
    mMaskGroup->setParent(nullptr);
    mMaskGroup->Release();
  }
  mMaskGroup = group;
  return kZRNoErr;
}

void ZRCoreStackNode::childChanged(ZRCoreStackNode*, CFStringRef) {}
void ZRCoreStackNode::didAddToParent() {}
void ZRCoreStackNode::willRemoveFromParent() {}

void ZRCoreStackNode::writeNodeKeys(CFMutableDictionaryRef info) const {
  zrstack::setString(info, zrstack::kKeyClassID(), mClassID);
  zrstack::setInt(info, zrstack::kKeyNodeType(), mNodeType);
  zrstack::setBool(info, zrstack::kKeyEnabled(), mEnabled);
  // The flags are written only when true and the weight only when not 0, so a reader must accept
  // that these keys are missing.
  if (mPermanent) zrstack::setBool(info, zrstack::kKeyPermanent(), true);
  if (mNonDeletable) zrstack::setBool(info, zrstack::kKeyNonDeletable(), true);
  if (mRenderWeight != 0) zrstack::setInt(info, zrstack::kKeyRenderWeight(), mRenderWeight);
  // The key only: the item's files are found again by hashing it (never by this text).
  if (mCachedItem) zrstack::setString(info, zrstack::kKeyCachedItem(), mCachedItem->key());
}

// A malformed value ends the reading at once, before any member has changed. A missing key is no
// error: its has flag stays false and adoptNodeKeys then leaves that member alone.
int32_t ZRCoreStackNode::stageNodeKeys(CFDictionaryRef info, NodeKeys& keys) {
  int32_t result = zrstack::readBool(info, zrstack::kKeyEnabled(), keys.enabled);
  if (result == kZRMalformedData1Err) return result;
  keys.hasEnabled = result == kZRNoErr;
  result = zrstack::readBool(info, zrstack::kKeyPermanent(), keys.permanent);
  if (result == kZRMalformedData1Err) return result;
  keys.hasPermanent = result == kZRNoErr;
  result = zrstack::readBool(info, zrstack::kKeyNonDeletable(), keys.nonDeletable);
  if (result == kZRMalformedData1Err) return result;
  keys.hasNonDeletable = result == kZRNoErr;
  result = zrstack::readInt(info, zrstack::kKeyRenderWeight(), keys.renderWeight);
  if (result == kZRMalformedData1Err) return result;
  keys.hasRenderWeight = result == kZRNoErr;
  result = zrstack::readString(info, zrstack::kKeyCachedItem(), zrstack::kMaxIDLength, keys.cachedItemKey);
  if (result == kZRMalformedData1Err) return result;
  keys.hasCachedItem = result == kZRNoErr;
  return kZRNoErr;
}

void ZRCoreStackNode::adoptNodeKeys(const NodeKeys& keys) {
  if (keys.hasEnabled) mEnabled = keys.enabled;
  if (keys.hasPermanent) mPermanent = keys.permanent;
  if (keys.hasNonDeletable) mNonDeletable = keys.nonDeletable;
  if (keys.hasRenderWeight) mRenderWeight = keys.renderWeight;
  // An item whose key already matches is kept instead of being replaced by a new object. For a new
  // one, setCachedItem takes its own reference and the first is released.
  if (keys.hasCachedItem && (!mCachedItem || mCachedItem->key() != keys.cachedItemKey)) {
    auto* item = new ZRCoreStackCachedItem(keys.cachedItemKey);
    setCachedItem(item);
    item->Release();
  }
}

int32_t ZRCoreStackNode::readNodeKeys(CFDictionaryRef info) {
  NodeKeys keys;
  const int32_t result = stageNodeKeys(info, keys);
  if (result == kZRNoErr) adoptNodeKeys(keys);
  return result;
}

int32_t ZRCoreStackNode::createInfo(IZRCoreStackCreateArchiveDelegate*, CFMutableDictionaryRef& info) {
  info = zrstack::createDictionary();
  writeNodeKeys(info);
  return kZRNoErr;
}

int32_t ZRCoreStackNode::loadInfo(IZRCoreStackLoadArchiveDelete*, CFDictionaryRef info) {
  if (!info) return kZRBadArgumentErr;
  return readNodeKeys(info);
}

int32_t ZRCoreStackNode::reset() {
  mEnabled = true;
  return kZRNoErr;
}

// Compares the exact class, so a subclass never equals its base. Children, render weight and the
// permanent and non-deletable flags do not count here; subclasses add their own values, as the
// luminosity mask does.
bool ZRCoreStackNode::isEqual(const ZRCoreStackNode& other) const {
  return typeid(*this) == typeid(other) && mClassID == other.mClassID && mEnabled == other.mEnabled;
}
