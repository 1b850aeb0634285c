/*
 * Owns the stack's model and carries out edits on it: a typical edit checks its arguments, changes
 * the model and then tells the listeners. Structure, mask and stroke edits go out as a change
 * message through sendChange, sendMessage and notify, which delivers on the application's main
 * thread, at once if already there and queued otherwise. Strokes and bug edits act on the target
 * bundle; the target, the open stroke and the live update each hold their own reference to a
 * bundle. The tables that describe bundle classes are shared by the process under one mutex and
 * supply the rows for createBundleInstance.
 */
#include <ZRQtStack/ZRCoreStackCtrlr.h>

#include <ZRQtStack/ZRCoreStackMaskBundleBug.h>

#include <ZRDocument/ZRDocRawData.h>

#include <ZRQtStack/IZRCoreStackCreateArchiveDelegate.h>
#include <ZRQtStack/IZRCoreStackLoadArchiveDelete.h>
#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackBundleInfo.h>
#include <ZRQtStack/ZRCoreStackBundleInfoMgr.h>
#include <ZRQtStack/ZRCoreStackChangeMsg.h>
#include <ZRQtStack/ZRCoreStackGroup.h>
#include <ZRQtStack/ZRCoreStackListener.h>
#include <ZRQtStack/ZRCoreStackMaskBundleBrush.h>
#include <ZRQtStack/ZRCoreStackMaskBundleLuminosity.h>
#include <ZRQtStack/ZRCoreStackMaskGroup.h>
#include <ZRQtStack/ZRCoreStackModel.h>

#include "ZRCoreStackArchiveKeys.h"
#include "ZRCoreStackArchiveReader.h"
#include "ZRCoreStackCF.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <QCoreApplication>
#include <QMutexLocker>
#include <QPair>
#include <QThread>

#include <memory>


namespace {

// The bundle tables of the process, by group class id, in registration order. Tables are
// never released: rows are lent out for the life of the process.
struct BundleTables {
  QMutex mutex;  // guards tables
  QVector<QPair<QString, ZRCoreStackBundleInfoMgr*>> tables;
};

// Allocated once and not deleted, so the tables stay usable even while static objects are
// destroyed at exit.
BundleTables& bundleTables() {
  static BundleTables* tables = new BundleTables();
  return *tables;
}

// Keeps the controller and one more object alive while a notice travels to the main
// thread; lets go of both wherever the notice ends (delivered or dropped).
struct KeepAlive {
  KeepAlive(CBaseCore* a, CBaseCore* b) : first(a), second(b) {
    first->AddRef();
    if (second) second->AddRef();
  }
  ~KeepAlive() {
    if (second) second->Release();
    first->Release();
  }
  CBaseCore* first;
  CBaseCore* second;
};

// Hands the code back unchanged, so a return statement can log and return in one step. Success and
// a cancel by the user are not logged.
int32_t logged(int32_t code) {
  if (code != kZRNoErr && code != kUserCancelledErr) ZR_LOG_EVENT(code);
  return code;
}

}  // namespace

// Class-wide tables ------------------------------------------------------------------------

int32_t ZRCoreStackCtrlr::registerBundleInfoMgr(const QString& groupClassID, const QByteArray& json) {
  // The created table comes with a reference and the other overload takes its own, so the Release
  // below leaves the list as holder, or frees the table when registration refuses it, as for an
  // empty group id.
  ZRCoreStackBundleInfoMgr* mgr = nullptr;
  int32_t result = ZRCoreStackBundleInfoMgr::createFromJson(groupClassID, json, mgr);
  if (result != kZRNoErr) return result;
  result = registerBundleInfoMgr(groupClassID, mgr);
  mgr->Release();
  return result;
}

int32_t ZRCoreStackCtrlr::registerBundleInfoMgr(const QString& groupClassID, ZRCoreStackBundleInfoMgr* mgr) {
  if (groupClassID.isEmpty() || !mgr) return kZRBadArgumentErr;
  mgr->AddRef();
  BundleTables& tables = bundleTables();
  QMutexLocker lock(&tables.mutex);
  for (auto& table : tables.tables) {
    // The replaced table stays alive (its rows may be lent out), at the end of the list.
    if (table.first == groupClassID) table.first = QStringLiteral("\x01replaced:") + groupClassID;
  }
  // The new table goes last, so registering a group again also moves it in the search by bundle
  // class alone: after A, B and A again the list is the replaced A, B, A.
  tables.tables.append({groupClassID, mgr});
  return kZRNoErr;
}

// Asks the table registered for the group and no other. The row is borrowed, and a group without a
// table gives null.
ZRCoreStackBundleInfo* ZRCoreStackCtrlr::bundleInfoWithClassID(const QString& groupClassID,
                                                               const QString& bundleClassID) {
  BundleTables& tables = bundleTables();
  QMutexLocker lock(&tables.mutex);
  for (const auto& table : tables.tables) {
    if (table.first == groupClassID) return table.second->bundleInfoWithClassID(bundleClassID);
  }
  return nullptr;
}

// Searches the groups in registration order, so when two groups know the class the one registered
// first wins.
ZRCoreStackBundleInfo* ZRCoreStackCtrlr::bundleInfoWithClassID(const QString& bundleClassID) {
  BundleTables& tables = bundleTables();
  QMutexLocker lock(&tables.mutex);
  for (const auto& table : tables.tables) {
    // Replaced tables have character 1 in front of their id. They come before their replacement in
    // the list, so without this skip an outdated row would be found first.
    if (table.first.startsWith(QChar(1))) continue;
    if (ZRCoreStackBundleInfo* info = table.second->bundleInfoWithClassID(bundleClassID)) return info;
  }
  return nullptr;
}

// On success the caller owns the new bundle's reference; on failure bundle stays null.
int32_t ZRCoreStackCtrlr::createBundleInstance(ZRCoreStackBundleInfo* info, ZRCoreStackBundle*& bundle) {
  bundle = nullptr;
  if (!info) return kZRBadArgumentErr;
  ZRCoreStackNode* node = nullptr;
  int32_t result = ZRCoreStackNode::createNodeOfType(kZRCoreStackNodeTypeBundle, info->bundleClassID(), node);
  if (result != kZRNoErr) return logged(result);
  // The holder takes over the reference of the new node and drops it if the initialisation fails.
  // When the cast fails the holder is empty, so the node has to be released by hand.
  ZRHeldCore<ZRCoreStackBundle> made(dynamic_cast<ZRCoreStackBundle*>(node));
  if (!made) {
    node->Release();
    return logged(kZRNotSupportedErr);
  }
  result = made->initWithBundleInfo(info);
  if (result != kZRNoErr) return logged(result);
  bundle = made.release();
  return kZRNoErr;
}

// Life --------------------------------------------------------------------------------------

ZRCoreStackCtrlr::ZRCoreStackCtrlr() : mModel(new ZRCoreStackModel()) { mModel->setStackCtrlr(this); }

// Members are released directly and not through setTargetBundle, because that would send a notice,
// and a notice queued from another thread takes a reference on a controller that is already being
// destroyed.
ZRCoreStackCtrlr::~ZRCoreStackCtrlr() {
  if (mLiveSnapshot) CFRelease(mLiveSnapshot);
  if (mLiveBundle) mLiveBundle->Release();
  if (mStrokeBundle) mStrokeBundle->Release();
  if (mTargetBundle) mTargetBundle->Release();
  if (mArchive) CFRelease(mArchive);
  if (mSourceRawData) ZRDocRawDataRelease(mSourceRawData);
  setBaseImage(nullptr);
  setColorProfile(nullptr);
  // Others may hold the model longer than the controller lives, so its back pointer is cleared
  // before the reference goes.
  mModel->setStackCtrlr(nullptr);
  mModel->Release();
}

// The second step runs only if the first succeeded; both do nothing here and report success.
int32_t ZRCoreStackCtrlr::configure() {
  int32_t result = configureModel();
  if (result == kZRNoErr) result = didConfigure();
  return logged(result);
}

int32_t ZRCoreStackCtrlr::configureModel() { return kZRNoErr; }
int32_t ZRCoreStackCtrlr::didConfigure() { return kZRNoErr; }

bool ZRCoreStackCtrlr::ownsBundle(const ZRCoreStackBundle* bundle) const { return bundle && bundle->model() == mModel; }

// Notices ---------------------------------------------------------------------------------

void ZRCoreStackCtrlr::addListener(ZRCoreStackListener* listener) {
  // Null is ignored and a listener is stored once, however often it is added. The list holds plain
  // pointers, so a listener has to be removed before it is destroyed.
  if (!listener) return;
  QMutexLocker lock(&mListenerMutex);
  if (!mListeners.contains(listener)) mListeners.append(listener);
}

void ZRCoreStackCtrlr::removeListener(ZRCoreStackListener* listener) {
  QMutexLocker lock(&mListenerMutex);
  mListeners.removeAll(listener);
}

bool ZRCoreStackCtrlr::hasListeners() const {
  QMutexLocker lock(&mListenerMutex);
  return !mListeners.isEmpty();
}

// Works on a copy of the list and holds no lock during a call, so a listener can add or remove
// listeners from inside it. One that is added during a delivery first hears the next notice.
void ZRCoreStackCtrlr::deliver(const std::function<void(ZRCoreStackListener*)>& call) {
  QVector<ZRCoreStackListener*> listeners;
  {
    QMutexLocker lock(&mListenerMutex);
    listeners = mListeners;
  }
  for (ZRCoreStackListener* listener : listeners) {
    {
      // A listener that an earlier one removed is not called.
      QMutexLocker lock(&mListenerMutex);
      if (!mListeners.contains(listener)) continue;
    }
    call(listener);
  }
}

// On the main thread, or without an application object, listeners have run by the time this
// returns, and callers must expect them to have changed the controller. From another thread the
// call is queued and sees the state of the moment it is delivered. Pointers captured by call need
// keepAlive, as the lambda itself holds no reference.
void ZRCoreStackCtrlr::notify(const std::function<void(ZRCoreStackListener*)>& call, CBaseCore* keepAlive) {
  QCoreApplication* application = QCoreApplication::instance();
  if (!application || QThread::currentThread() == application->thread()) {
    deliver(call);
    return;
  }
  auto alive = std::make_shared<KeepAlive>(this, keepAlive);
  QMetaObject::invokeMethod(
      application, [alive, call]() { static_cast<ZRCoreStackCtrlr*>(alive->first)->deliver(call); },
      Qt::QueuedConnection);
}

void ZRCoreStackCtrlr::sendMessage(ZRCoreStackChangeMsg* message) {
  if (!message) return;
  notify([message](ZRCoreStackListener* listener) { listener->stackModelDidChange(message); }, message);
}

void ZRCoreStackCtrlr::sendChange(const QString& groupClassID, ZRCoreStackNode* node, int32_t kind, int32_t index,
                                  const QString& changeKind) {
  auto* message = new ZRCoreStackChangeMsg();
  message->addChange(groupClassID, node, kind, index);
  message->setChangeKind(changeKind);
  sendMessage(message);
  message->Release();
}

// The new bundle is retained before the old one is released, and the member is set before the
// notice, so listeners already see the new target. Setting the same target again sends nothing.
void ZRCoreStackCtrlr::setTargetBundle(ZRCoreStackBundle* bundle) {
  if (bundle == mTargetBundle) return;
  if (bundle) bundle->AddRef();
  if (mTargetBundle) mTargetBundle->Release();
  mTargetBundle = bundle;
  notify([bundle](ZRCoreStackListener* listener) { listener->didChangeTargetBundle(bundle); }, bundle);
}

void ZRCoreStackCtrlr::markAllDirty(bool dirty) { mModel->markDirty(dirty); }

// Asks listeners for a refresh without describing a change of structure; only a change of the
// whole stack marks the model dirty here.
void ZRCoreStackCtrlr::stackChanged(bool wholeStack) {
  if (wholeStack) markAllDirty(true);
  notify([wholeStack](ZRCoreStackListener* listener) { listener->stackDidChange(wholeStack); }, nullptr);
}

void ZRCoreStackCtrlr::stackChangedRetouch() {
  notify([](ZRCoreStackListener* listener) { listener->stackDidChangeRetouch(); }, nullptr);
}

// Structure ---------------------------------------------------------------------------------

ZRCoreStackGroup* ZRCoreStackCtrlr::groupWithClassID(const QString& classID) const {
  return mModel->groupWithClassID(classID);
}

// The message carries the index read back from the model, not the argument, which may be -1 for
// the end.
int32_t ZRCoreStackCtrlr::insertGroupAtIndex(ZRCoreStackGroup* group, int32_t index) {
  if (!group) return logged(kZRBadArgumentErr);
  const int32_t result = mModel->insertNodeAtIndex(group, index);
  if (result != kZRNoErr) return logged(result);
  group->markDirty(true);
  sendChange(group->classID(), group, kZRCoreStackChangeInserted, mModel->indexOfNode(group));
  return kZRNoErr;
}

// The extra reference keeps the group valid for the message after the model has let go of it.
int32_t ZRCoreStackCtrlr::removeGroup(ZRCoreStackGroup* group) {
  const int32_t index = mModel->indexOfNode(group);
  if (index < 0) return logged(kZRNotFoundErr);
  if (mTargetBundle && mTargetBundle->parent() == group) setTargetBundle(nullptr);
  ZRHeldCore<ZRCoreStackGroup> keep(group);
  group->AddRef();
  mModel->removeNodeAtIndex(index);
  sendChange(group->classID(), group, kZRCoreStackChangeRemoved, index);
  return kZRNoErr;
}

// The group must belong to this controller's model already; a group that is still outside the
// stack is refused with not found.
int32_t ZRCoreStackCtrlr::insertBundleAtIndex(ZRCoreStackGroup* group, int32_t index, ZRCoreStackBundle* bundle,
                                              const QString& changeKind) {
  if (!group || !bundle) return logged(kZRBadArgumentErr);
  if (group->model() != mModel) return logged(kZRNotFoundErr);
  const int32_t result = group->insertNodeAtIndex(bundle, index);
  if (result != kZRNoErr) return logged(result);
  bundle->markDirty(true);
  sendChange(group->classID(), bundle, kZRCoreStackChangeInserted, group->indexOfNode(bundle), changeKind);
  return kZRNoErr;
}

int32_t ZRCoreStackCtrlr::removeBundle(ZRCoreStackBundle* bundle) {
  ZRCoreStackGroup* group = ZRCoreStackGroupFromBundle(bundle);
  if (!group || !ownsBundle(bundle)) return logged(kZRNotFoundErr);
  ZRHeldCore<ZRCoreStackBundle> keep(bundle);
  bundle->AddRef();
  // Live update, stroke and target let go of the bundle before it is detached, so none of them is
  // left on a bundle outside the stack. The holder above keeps it alive through these releases.
  if (bundle == mLiveBundle) endLiveUpdate();
  if (bundle == mStrokeBundle) {
    mStrokeBundle->Release();
    mStrokeBundle = nullptr;
  }
  if (bundle == mTargetBundle) setTargetBundle(nullptr);
  const int32_t index = group->indexOfNode(bundle);
  group->removeNodeAtIndex(index);
  sendChange(group->classID(), bundle, kZRCoreStackChangeRemoved, index);
  return kZRNoErr;
}

// The index is the final position, counted with the bundle already taken out, and -1 means the
// last place. With A, B, C, D, moving B to 3 removes it from 1, leaving A, C, D, and inserts it at
// 3: A, C, D, B. Moving to the present position succeeds without a message.
int32_t ZRCoreStackCtrlr::moveBundleToIndex(ZRCoreStackBundle* bundle, int32_t index) {
  ZRCoreStackGroup* group = ZRCoreStackGroupFromBundle(bundle);
  if (!group || !ownsBundle(bundle)) return logged(kZRNotFoundErr);
  const int32_t from = group->indexOfNode(bundle);
  const int32_t to = index == -1 ? group->bundleCount() - 1 : index;
  if (to < 0 || to >= group->bundleCount()) return logged(kZRBadArgumentErr);
  if (to == from) return kZRNoErr;
  // Removing the bundle can drop the group's reference, which may be the last one, so one is held
  // until it is back in. Going through the group and not removeBundle also leaves target, stroke
  // and live update in place.
  ZRHeldCore<ZRCoreStackBundle> keep(bundle);
  bundle->AddRef();
  group->removeNodeAtIndex(from);
  group->insertNodeAtIndex(bundle, to);
  group->markDirty(true);
  sendChange(group->classID(), bundle, kZRCoreStackChangeMoved, to);
  return kZRNoErr;
}

namespace {

// A bundle outside a group gives an empty id here and -1 from indexOf, so a change to it can still
// be reported.
QString groupIDOf(ZRCoreStackBundle* bundle) {
  ZRCoreStackGroup* group = ZRCoreStackGroupFromBundle(bundle);
  return group ? group->classID() : QString();
}

int32_t indexOf(ZRCoreStackBundle* bundle) {
  return bundle->parent() ? bundle->parent()->indexOfNode(bundle) : -1;
}

}  // namespace

int32_t ZRCoreStackCtrlr::reloadBundle(ZRCoreStackBundle* bundle, CFDictionaryRef info) {
  if (!bundle || !info) return logged(kZRBadArgumentErr);
  const int32_t result = bundle->reloadInfo(info);
  if (result != kZRNoErr) return result;  // logged by the bundle
  sendChange(groupIDOf(bundle), bundle, kZRCoreStackChangeChanged, indexOf(bundle));
  return kZRNoErr;
}

// Gives the bundle a copy of the mask, so later edits do not reach the caller's group; a null mask
// removes the present one. The copy is made before anything is touched, so a failed copy leaves
// the old mask, and a bundle's own mask can be passed in.
int32_t ZRCoreStackCtrlr::reloadBundleMask(ZRCoreStackBundle* bundle, ZRCoreStackMaskGroup* mask) {
  if (!bundle) return logged(kZRBadArgumentErr);
  ZRCoreStackMaskGroup* copy = nullptr;
  if (mask) {
    const int32_t result = mask->createCopy(copy);
    if (result != kZRNoErr) return logged(result);
  }
  bundle->setMaskGroup(nullptr);
  bundle->setMaskGroup(copy);
  if (copy) copy->Release();
  bundle->markDirty(true);
  sendChange(groupIDOf(bundle), bundle, kZRCoreStackChangeChanged, indexOf(bundle));
  return kZRNoErr;
}

int32_t ZRCoreStackCtrlr::resetBundle(ZRCoreStackBundle* bundle) {
  if (!bundle) return logged(kZRBadArgumentErr);
  const int32_t result = bundle->reset();
  if (result != kZRNoErr) return logged(result);
  sendChange(groupIDOf(bundle), bundle, kZRCoreStackChangeChanged, indexOf(bundle));
  return kZRNoErr;
}

// Live updates ------------------------------------------------------------------------------

void ZRCoreStackCtrlr::beginLiveUpdate(ZRCoreStackBundle* bundle) {
  if (!bundle || bundle == mLiveBundle) return;
  if (mLiveBundle) endLiveUpdate();
  CFMutableDictionaryRef snapshot = nullptr;
  if (bundle->createInfoUndo(snapshot) != kZRNoErr) return;
  bundle->AddRef();
  mLiveBundle = bundle;
  mLiveSnapshot = snapshot;
}

// Tells whether the info differs from the snapshot in value: a setting dragged from 10 to 30 and
// back to 10 counts as unchanged. False also means that no update was running.
bool ZRCoreStackCtrlr::endLiveUpdate() {
  if (!mLiveBundle) return false;
  CFMutableDictionaryRef now = nullptr;
  // Info that cannot be read counts as changed, and the short circuit then keeps CFEqual from
  // running on it.
  const bool changed = mLiveBundle->createInfoUndo(now) != kZRNoErr || !CFEqual(now, mLiveSnapshot);
  if (now) CFRelease(now);
  CFRelease(mLiveSnapshot);
  mLiveSnapshot = nullptr;
  mLiveBundle->Release();
  mLiveBundle = nullptr;
  return changed;
}

// Masks and strokes ----------------------------------------------------------------------------

int32_t ZRCoreStackCtrlr::makeMask(ZRCoreStackBundle* bundle, ZRCoreStackMaskGroup*& group) {
  group = nullptr;
  if (!bundle) return logged(kZRBadArgumentErr);
  const bool had = bundle->maskGroup() != nullptr;
  const int32_t result = bundle->makeMask(group);
  if (result != kZRNoErr) return logged(result);
  if (!had) sendChange(groupIDOf(bundle), bundle, kZRCoreStackChangeChanged, indexOf(bundle));
  return kZRNoErr;
}

// Unlike makeMask, this gives a new group that the caller must release. A bundle without a mask is
// an ordinary answer and is not logged.
int32_t ZRCoreStackCtrlr::copyMask(ZRCoreStackBundle* bundle, ZRCoreStackMaskGroup*& group) {
  group = nullptr;
  if (!bundle) return logged(kZRBadArgumentErr);
  if (!bundle->maskGroup()) return kZRNotFoundErr;
  return logged(bundle->maskGroup()->createCopy(group));
}

int32_t ZRCoreStackCtrlr::pasteMask(ZRCoreStackBundle* bundle, ZRCoreStackMaskGroup* group) {
  if (!bundle || !group) return logged(kZRBadArgumentErr);
  if (!bundle->supportsMask()) return logged(kZRNotSupportedErr);
  return reloadBundleMask(bundle, group);
}

// The mask is made first, so a bundle without one can be inverted too; making and inverting go out
// as one change message.
int32_t ZRCoreStackCtrlr::invertMask(ZRCoreStackBundle* bundle) {
  ZRCoreStackMaskGroup* mask = nullptr;
  int32_t result = bundle ? bundle->makeMask(mask) : kZRBadArgumentErr;
  if (result == kZRNoErr) result = bundle->invertMask();
  if (result != kZRNoErr) return logged(result);
  sendChange(groupIDOf(bundle), bundle, kZRCoreStackChangeChanged, indexOf(bundle));
  return kZRNoErr;
}

int32_t ZRCoreStackCtrlr::resetMask(ZRCoreStackBundle* bundle) {
  if (!bundle) return logged(kZRBadArgumentErr);
  if (!bundle->maskGroup()) return kZRNoErr;
  const int32_t result = bundle->resetMask();
  if (result != kZRNoErr) return logged(result);
  sendChange(groupIDOf(bundle), bundle, kZRCoreStackChangeChanged, indexOf(bundle));
  return kZRNoErr;
}

// Whatever the mask held before is discarded. Each new child is released after its insertion,
// which leaves the mask as its owner.
int32_t ZRCoreStackCtrlr::makeLuminosityMask(ZRCoreStackBundle* bundle) {
  ZRCoreStackMaskGroup* mask = nullptr;
  const int32_t result = bundle ? bundle->makeMask(mask) : kZRBadArgumentErr;
  if (result != kZRNoErr) return logged(result);
  // The luminosity decides the mask; an empty brush above it keeps the mask paintable.
  mask->removeAllChildren();
  auto* luminosity = new ZRCoreStackMaskBundleLuminosity();
  mask->insertNodeAtIndex(luminosity, -1);
  luminosity->Release();
  auto* brush = new ZRCoreStackMaskBundleBrush();
  mask->insertNodeAtIndex(brush, -1);
  brush->Release();
  mask->markDirty(true);
  bundle->setDirty(true);
  sendChange(groupIDOf(bundle), bundle, kZRCoreStackChangeChanged, indexOf(bundle));
  return kZRNoErr;
}

// Ties the stroke to the bundle that is the target now: later points go to that bundle even if the
// target changes before endStroke. A stroke still open is ended first, with its own change
// message.
int32_t ZRCoreStackCtrlr::beginStroke(const ZRCoreFilterBrushMaskParams& params, const StrokeElement& element) {
  if (!mTargetBundle) return logged(kZRNotFoundErr);
  if (mStrokeBundle) endStroke();
  const int32_t result = mTargetBundle->beginStroke(params, element);
  if (result != kZRNoErr) return logged(result);
  mTargetBundle->AddRef();
  mStrokeBundle = mTargetBundle;
  return kZRNoErr;
}

// Sends no message; listeners hear of the stroke once, when endStroke succeeds.
int32_t ZRCoreStackCtrlr::addToStroke(const StrokeElement& element) {
  if (!mStrokeBundle) return kZRBadArgumentErr;
  return mStrokeBundle->addToStroke(element);
}

int32_t ZRCoreStackCtrlr::endStroke() {
  if (!mStrokeBundle) return logged(kZRBadArgumentErr);
  // The holder takes over the stroke's reference and the member is cleared first, so the stroke
  // counts as closed even if the bundle reports a failure, and listeners can begin a new one.
  ZRHeldCore<ZRCoreStackBundle> bundle(mStrokeBundle);
  mStrokeBundle = nullptr;
  const int32_t result = bundle->endStroke();
  if (result != kZRNoErr) return logged(result);
  sendChange(groupIDOf(bundle.get()), bundle.get(), kZRCoreStackChangeChanged, indexOf(bundle.get()));
  return kZRNoErr;
}

int32_t ZRCoreStackCtrlr::startBug() {
  if (!mTargetBundle) return logged(kZRNotFoundErr);
  return logged(mTargetBundle->startBug());
}

int32_t ZRCoreStackCtrlr::addBug(__ZRPreviewBugModel* model) {
  if (!mTargetBundle) return logged(kZRNotFoundErr);
  // Listeners called by sendChange may set another target, which would release this bundle, so it
  // is held until the method returns. deleteBug does the same.
  ZRHeldCore<ZRCoreStackBundle> bundle(mTargetBundle);
  bundle->AddRef();
  const int32_t result = bundle->addBugModel(model);
  if (result != kZRNoErr) return logged(result);
  bundle->invalidateBrushImage();
  sendChange(groupIDOf(bundle.get()), bundle.get(), kZRCoreStackChangeChanged, indexOf(bundle.get()));
  return kZRNoErr;
}

int32_t ZRCoreStackCtrlr::deleteBug(__ZRPreviewBugModel* model) {
  if (!mTargetBundle) return logged(kZRNotFoundErr);
  ZRHeldCore<ZRCoreStackBundle> bundle(mTargetBundle);
  bundle->AddRef();
  const int32_t result = bundle->deleteBugModel(model);
  if (result != kZRNoErr) return logged(result);
  bundle->invalidateBrushImage();
  sendChange(groupIDOf(bundle.get()), bundle.get(), kZRCoreStackChangeChanged, indexOf(bundle.get()));
  return kZRNoErr;
}

// A model that has no bug bundle in the target is ignored.
void ZRCoreStackCtrlr::invalidateBug(__ZRPreviewBugModel* model) {
  ZRCoreStackMaskBundleBug* bug = mTargetBundle ? mTargetBundle->bugBundleForModel(model) : nullptr;
  if (!bug) return;
  if (logged(bug->updateShapeFromModel()) != kZRNoErr) return;
  if (ZRCoreStackMaskGroup* mask = mTargetBundle->maskGroup()) mask->markDirty(true);
  mTargetBundle->setDirty(true);
  mTargetBundle->invalidateBrushImage();
  // A value of a shape changed, as a live update of a pane changes one: a new render, no
  // change of the model's structure.
  stackChanged(false);
}
