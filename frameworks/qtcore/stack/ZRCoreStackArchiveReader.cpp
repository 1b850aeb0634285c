/*
 * Turns archive dictionaries into group and bundle nodes, checking identity first, then the class,
 * then the contents. Both entry points null their output, read the class id and kind with
 * readIdentity, make a node through ZRCoreStackNode::createNodeOfType and let the node's own
 * loadInfo take in the values. A bundle must hold its items before loadInfo runs, because loading
 * only fills items that exist. On failure the half-made node is released and the output stays
 * null, so the caller owns something only when the result is kZRNoErr.
 */
#include "ZRCoreStackArchiveReader.h"

#include <ZRQtStack/ZRCoreFilterMgr.h>
#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackBundleInfo.h>
#include <ZRQtStack/ZRCoreStackCtrlr.h>
#include <ZRQtStack/ZRCoreStackGroup.h>
#include <ZRQtStack/ZRCoreStackItem.h>

#include "ZRCoreStackArchiveKeys.h"
#include "ZRCoreStackCF.h"

#include <ZRCore/ZRErrors.h>


namespace {

// The class id and kind of a node dictionary, checked.
int32_t readIdentity(CFDictionaryRef info, int32_t expectedType, QString& classID) {
  if (zrstack::readString(info, zrstack::kKeyClassID(), zrstack::kMaxIDLength, classID) != kZRNoErr ||
      classID.isEmpty()) {
    return kZRMalformedData1Err;
  }
  // The class id is required but the node type is not: a dictionary without one passes, while one
  // of the wrong type or another kind is malformed.
  int32_t type = 0;
  const int32_t result = zrstack::readInt(info, zrstack::kKeyNodeType(), type);
  if (result == kZRMalformedData1Err || (result == kZRNoErr && type != expectedType)) return kZRMalformedData1Err;
  return kZRNoErr;
}

int32_t unknownClass(const QString& classID) {
  zrstack::logUnknownClass(classID);
  return kZRNotFoundErr;
}

// Gives a bundle that has no row the items its archive names, each of a known filter class.
int32_t addItemsFromArchive(ZRCoreStackBundle* bundle, CFDictionaryRef info) {
  CFArrayRef items = nullptr;
  const int32_t result = zrstack::readArray(info, kZRCoreStackKeyItems, items);
  if (result == kZRNotFoundErr) return kZRNoErr;
  // An absent items key is an empty bundle, not an error. The limit is inclusive: 64 items pass,
  // 65 are malformed.
  if (result != kZRNoErr || CFArrayGetCount(items) > zrstack::kMaxItemsPerBundle) return kZRMalformedData1Err;
  for (CFIndex i = 0; i < CFArrayGetCount(items); ++i) {
    CFTypeRef item = CFArrayGetValueAtIndex(items, i);
    QString filterClass;
    if (!zrstack::isDictionary(item) ||
        zrstack::readString(static_cast<CFDictionaryRef>(item), zrstack::kKeyFilterClass(), zrstack::kMaxIDLength,
                            filterClass) != kZRNoErr) {
      return kZRMalformedData1Err;
    }
    // The filter table is asked before anything is created, so a name it lacks ends in
    // kZRNotFoundErr and a log entry.
    if (!ZRCoreFilterMgr::sharedInstance()->filterInfo(filterClass)) return unknownClass(filterClass);
    const int32_t inserted = bundle->insertFilterWithClassNameAtIndex(filterClass, nullptr, -1);
    if (inserted != kZRNoErr) return inserted;
  }
  return kZRNoErr;
}

}  // namespace

int32_t ZRCoreStackArchiveReader::readGroup(CFDictionaryRef info, IZRCoreStackLoadArchiveDelete* delegate,
                                            ZRCoreStackGroup*& group) {
  group = nullptr;
  QString classID;
  int32_t result = readIdentity(info, kZRCoreStackNodeTypeGroup, classID);
  if (result != kZRNoErr) return result;
  // Group ids are names: a registered group class, else the plain group.
  ZRCoreStackNode* node = nullptr;
  result = ZRCoreStackNode::createNodeOfType(kZRCoreStackNodeTypeGroup, classID, node);
  if (result != kZRNoErr) return result;
  // The holder takes over the reference createNodeOfType gave. When the cast fails it holds
  // nothing, so node has to be released by hand below.
  ZRHeldCore<ZRCoreStackGroup> made(dynamic_cast<ZRCoreStackGroup*>(node));
  if (!made) {
    node->Release();
    return kZRNotSupportedErr;
  }
  result = made->loadInfo(delegate, info);
  if (result != kZRNoErr) return result;
  group = made.release();
  return kZRNoErr;
}

int32_t ZRCoreStackArchiveReader::readBundle(CFDictionaryRef info, const QString& groupClassID, int32_t nodeType,
                                             IZRCoreStackLoadArchiveDelete* delegate, ZRCoreStackBundle*& bundle) {
  bundle = nullptr;
  QString classID;
  int32_t result = readIdentity(info, nodeType, classID);
  if (result != kZRNoErr) return result;

  ZRCoreStackBundleInfo* row = nullptr;
  // Bundle tables apply to the ordinary bundle kind only; for another kind row stays null and the
  // class must be registered.
  if (nodeType == kZRCoreStackNodeTypeBundle) {
    row = groupClassID.isEmpty() ? ZRCoreStackCtrlr::bundleInfoWithClassID(classID)
                                 : ZRCoreStackCtrlr::bundleInfoWithClassID(groupClassID, classID);
  }
  const bool registered = ZRCoreStackNode::isNodeRegistered(classID);
  const bool singleFilter = ZRCoreFilterMgr::sharedInstance()->filterInfo(classID) != nullptr;
  // For example, a filter class name that is neither registered nor in a row passes as an ordinary
  // bundle but is refused for a mask bundle.
  if (!registered && !row && (nodeType != kZRCoreStackNodeTypeBundle || !singleFilter)) return unknownClass(classID);

  ZRCoreStackNode* node = nullptr;
  result = ZRCoreStackNode::createNodeOfType(nodeType, classID, node);
  if (result != kZRNoErr) return result;
  ZRHeldCore<ZRCoreStackBundle> made(dynamic_cast<ZRCoreStackBundle*>(node));
  if (!made) {
    node->Release();
    return kZRNotSupportedErr;
  }
  // A class that makes its own items keeps them; the archive's values load into them.
  if (row) {
    result = made->initWithBundleInfo(row);
  } else if (made->stackItemCount() == 0) {
    result = addItemsFromArchive(made.get(), info);
  }
  if (result != kZRNoErr) return result;
  // Must come before loadInfo, which answers kZRNotSupportedErr when the archive's class id
  // differs from the bundle's own.
  made->setClassID(classID);
  result = made->loadInfo(delegate, info);
  if (result != kZRNoErr) return result;
  bundle = made.release();
  return kZRNoErr;
}
