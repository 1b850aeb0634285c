// The archive half of ZRCoreStackCtrlr: writing the stack as an XML property list and
// building a model from one (stack/ArchiveFormat.md).
#include <ZRQtStack/ZRCoreStackCtrlr.h>

#include <ZRQtStack/IZRCoreStackCreateArchiveDelegate.h>
#include <ZRQtStack/IZRCoreStackLoadArchiveDelete.h>
#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackChangeMsg.h>
#include <ZRQtStack/ZRCoreStackGroup.h>
#include <ZRQtStack/ZRCoreStackModel.h>

#include "ZRCoreStackArchiveKeys.h"
#include "ZRCoreStackArchiveReader.h"
#include "ZRCoreStackCF.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>


namespace {

// These two keys, with the class id key, make up the target entry that createTargetInfo writes and
// findTarget reads.
CFStringRef keyTargetGroup() { return CFSTR("group"); }
CFStringRef keyTargetOccurrence() { return CFSTR("occurrence"); }

int32_t failed(int32_t code) {
  if (code != kUserCancelledErr) ZR_LOG_EVENT(code);
  return code;
}

// The target as the group's class id, the bundle's class id and how many bundles of that
// class come before it in the group: a form that survives delegates dropping other nodes.
CFDictionaryRef createTargetInfo(ZRCoreStackBundle* target) {
  // In a group X, Y, X with the last X as target, the loop finds one earlier X, so the occurrence
  // is 1.
  ZRCoreStackGroup* group = ZRCoreStackGroupFromBundle(target);
  if (!group) return nullptr;
  int32_t occurrence = 0;
  for (int32_t i = 0; i < group->indexOfNode(target); ++i) {
    if (group->bundleAtIndex(i) && group->bundleAtIndex(i)->classID() == target->classID()) ++occurrence;
  }
  CFMutableDictionaryRef info = zrstack::createDictionary();
  zrstack::setString(info, keyTargetGroup(), group->classID());
  zrstack::setString(info, zrstack::kKeyClassID(), target->classID());
  zrstack::setInt(info, keyTargetOccurrence(), occurrence);
  return info;
}

// Looks only at the groups passed in, so a target whose group was refused is not found. An
// incomplete entry gives null as well, and the archive then loads without a target.
ZRCoreStackBundle* findTarget(const QVector<ZRCoreStackGroup*>& groups, CFDictionaryRef info) {
  QString groupID, classID;
  int32_t occurrence = 0;
  if (zrstack::readString(info, keyTargetGroup(), zrstack::kMaxIDLength, groupID) != kZRNoErr ||
      zrstack::readString(info, zrstack::kKeyClassID(), zrstack::kMaxIDLength, classID) != kZRNoErr ||
      zrstack::readInt(info, keyTargetOccurrence(), occurrence) != kZRNoErr) {
    return nullptr;
  }
  for (ZRCoreStackGroup* group : groups) {
    if (group->classID() != groupID) continue;
    for (int32_t i = 0; i < group->bundleCount(); ++i) {
      ZRCoreStackBundle* bundle = group->bundleAtIndex(i);
      // The count goes down only when the class matches. With occurrence 1 in X, Y, X, the first X
      // compares 1 with 0 and lowers it, Y leaves it alone, and the second X matches.
      if (bundle && bundle->classID() == classID && occurrence-- == 0) return bundle;
    }
  }
  return nullptr;
}

}  // namespace

int32_t ZRCoreStackCtrlr::createArchive(IZRCoreStackCreateArchiveDelegate* delegate, CFDataRef& data) {
  return createArchiveData(delegate, delegate && delegate->saveTargetInfo(), data);
}

int32_t ZRCoreStackCtrlr::createArchiveWithTarget(IZRCoreStackCreateArchiveDelegate* delegate, CFDataRef& data) {
  return createArchiveData(delegate, true, data);
}

// Without a delegate the model settings and every group are written; a delegate can leave out
// either. On success the caller owns data, on failure it is null.
int32_t ZRCoreStackCtrlr::createArchiveData(IZRCoreStackCreateArchiveDelegate* delegate, bool withTarget,
                                            CFDataRef& data) {
  data = nullptr;
  ZRCFRef<CFMutableDictionaryRef> root(zrstack::createDictionary());
  zrstack::setInt(root.get(), zrstack::kKeyArchiveVersion(), kZRCoreStackArchiveVersion);
  if (!delegate || delegate->modelSettings()) {
    CFMutableDictionaryRef model = zrstack::createDictionary();
    zrstack::setInt(model, zrstack::kKeyOrientation(), mModel->orientation());
    zrstack::setInt(model, zrstack::kKeyPhotoWidth(), mModel->photoWidth());
    zrstack::setInt(model, zrstack::kKeyPhotoHeight(), mModel->photoHeight());
    zrstack::setOwned(root.get(), zrstack::kKeyModel(), model);
  }
  CFMutableArrayRef groups = zrstack::createArray();
  // The root dictionary owns the array from here on, so the early return below frees it with the
  // root.
  zrstack::setOwned(root.get(), zrstack::kKeyGroups(), groups);
  for (int32_t i = 0; i < mModel->groupCount(); ++i) {
    ZRCoreStackGroup* group = mModel->groupAtIndex(i);
    if (!group || (delegate && !delegate->shouldCreateInfo(group))) continue;
    CFMutableDictionaryRef info = nullptr;
    const int32_t result = group->createInfo(delegate, info);
    if (result != kZRNoErr) return failed(result);
    ZRCFRef<CFMutableDictionaryRef> owned(info);
    CFArrayRef children = static_cast<CFArrayRef>(CFDictionaryGetValue(info, zrstack::kKeyChildren()));
    // With a delegate, a group that lost every bundle stays out unless it asks for it.
    if (delegate && (!children || CFArrayGetCount(children) == 0) && !delegate->saveEmpty()) continue;
    // Called before the info joins the array, so the delegate still sees it as a separate, mutable
    // dictionary and can add to it.
    if (delegate) delegate->didCreateInfo(group, info);
    CFArrayAppendValue(groups, info);
  }
  if (withTarget && mTargetBundle && ownsBundle(mTargetBundle)) {
    zrstack::setOwned(root.get(), zrstack::kKeyTarget(), createTargetInfo(mTargetBundle));
  }
  data = CFPropertyListCreateXMLData(nullptr, root.get());
  return data ? kZRNoErr : failed(kZRMalformedData1Err);
}

// Only stores the data; the model stays as it is until configureArchive. Retaining comes before
// releasing the old archive.
void ZRCoreStackCtrlr::setArchive(CFDataRef data) {
  if (data == mArchive) return;
  if (data) CFRetain(data);
  if (mArchive) CFRelease(mArchive);
  mArchive = data;
}

// The data stays stored as the archive even when reading it fails.
int32_t ZRCoreStackCtrlr::loadArchive(CFDataRef data) {
  if (!data) return failed(kZRBadArgumentErr);
  setArchive(data);
  return configureArchive(nullptr);
}

// Replaces the model's content with the stored archive in two phases. Everything is read and
// checked first, and a failure there leaves the model as it was; only then are the groups swapped.
// Having no archive is a success that changes nothing.
int32_t ZRCoreStackCtrlr::configureArchive(IZRCoreStackLoadArchiveDelete* delegate) {
  if (!mArchive) return kZRNoErr;
  // The size is checked before parsing, so an oversized archive costs no parse.
  if (CFDataGetLength(mArchive) > zrstack::kMaxArchiveBytes) return failed(kZRMalformedData1Err);
  ZRCFRef<CFPropertyListRef> plist(CFPropertyListCreateWithData(nullptr, mArchive, 0, nullptr, nullptr));
  if (!zrstack::isDictionary(plist.get())) return failed(kZRMalformedData1Err);
  const auto root = static_cast<CFDictionaryRef>(plist.get());

  int32_t version = 0;
  // Accepts versions from 1 up to the one this code writes; a missing version fails like a newer
  // one.
  if (zrstack::readInt(root, zrstack::kKeyArchiveVersion(), version) != kZRNoErr || version < 1 ||
      version > kZRCoreStackArchiveVersion) {
    return failed(kZRMalformedData1Err);
  }
  // The photo's settings: read first, taken with the groups.
  int32_t orientation = mModel->orientation(), width = mModel->photoWidth(), height = mModel->photoHeight();
  CFDictionaryRef model = nullptr;
  // The settings are optional: the variables start with the model's values, so a missing entry
  // keeps them, while a malformed one or one out of range fails the load.
  int32_t result = zrstack::readDictionary(root, zrstack::kKeyModel(), model);
  if (result == kZRMalformedData1Err) return failed(result);
  if (model) {
    if (zrstack::readInt(model, zrstack::kKeyOrientation(), orientation) == kZRMalformedData1Err ||
        zrstack::readInt(model, zrstack::kKeyPhotoWidth(), width) == kZRMalformedData1Err ||
        zrstack::readInt(model, zrstack::kKeyPhotoHeight(), height) == kZRMalformedData1Err || orientation < 1 ||
        orientation > 8 || width < 0 || height < 0) {
      return failed(kZRMalformedData1Err);
    }
  }
  CFArrayRef groupInfos = nullptr;
  if (zrstack::readArray(root, zrstack::kKeyGroups(), groupInfos) != kZRNoErr ||
      CFArrayGetCount(groupInfos) > zrstack::kMaxGroups) {
    return failed(kZRMalformedData1Err);
  }

  // The new groups are built beside the model; nothing changes until all of them read.
  QVector<ZRCoreStackGroup*> groups;
  // Each group read comes with a reference held by this list. It is dropped on failure, or after
  // the swap when the model holds its own.
  auto releaseAll = [&groups] {
    for (ZRCoreStackGroup* group : groups) group->Release();
  };
  for (CFIndex i = 0; i < CFArrayGetCount(groupInfos); ++i) {
    CFTypeRef info = CFArrayGetValueAtIndex(groupInfos, i);
    ZRCoreStackGroup* group = nullptr;
    result = zrstack::isDictionary(info)
                 ? ZRCoreStackArchiveReader::readGroup(static_cast<CFDictionaryRef>(info), delegate, group)
                 : kZRMalformedData1Err;
    if (result != kZRNoErr) {
      releaseAll();
      return failed(result);
    }
    // A group the delegate refuses is dropped and the load goes on, unlike a group that cannot be
    // read, which ends it.
    if (delegate && !delegate->shouldAddNode(mModel, group)) {
      group->Release();
      continue;
    }
    groups.append(group);
  }
  ZRCoreStackBundle* target = nullptr;
  CFDictionaryRef targetInfo = nullptr;
  // Searched before the swap, among the accepted groups only. The pointer is borrowed and stays
  // valid because the model takes over those groups.
  if (zrstack::readDictionary(root, zrstack::kKeyTarget(), targetInfo) == kZRNoErr) target = findTarget(groups, targetInfo);

  // Swap: one message with every group that left and every group that came.
  if (mLiveBundle) endLiveUpdate();
  // The open stroke is dropped without calling the bundle's endStroke, since its bundle is about
  // to leave the stack.
  if (mStrokeBundle) {
    mStrokeBundle->Release();
    mStrokeBundle = nullptr;
  }
  setTargetBundle(nullptr);
  auto* message = new ZRCoreStackChangeMsg();
  while (mModel->groupCount() > 0) {
    ZRCoreStackGroup* old = mModel->groupAtIndex(0);
    // Recorded before the removal, while the group is sure to be alive. Each index fits the moment
    // of its step: three old groups give three removals at 0, and three new ones give inserts at
    // 0, 1 and 2.
    message->addChange(old->classID(), old, kZRCoreStackChangeRemoved, 0);
    mModel->removeNodeAtIndex(0);
  }
  for (ZRCoreStackGroup* group : groups) {
    mModel->insertNodeAtIndex(group, -1);
    message->addChange(group->classID(), group, kZRCoreStackChangeInserted, mModel->groupCount() - 1);
  }
  releaseAll();
  // Compared before the new orientation is set, otherwise the two would always be equal.
  message->setOrientationChanged(orientation != mModel->orientation());
  mModel->setOrientation(orientation);
  mModel->setPhotoSize(width, height);
  mModel->markDirty(true);
  // Sent when groups and settings are all in place, so listeners that read the model see the
  // finished stack.
  sendMessage(message);
  message->Release();
  // Set after the message, so listeners know the new groups before they hear of a target inside
  // one.
  if (target) setTargetBundle(target);
  return kZRNoErr;
}
