/*
 * Manages the panes of one bundle group: it makes them from registered factories, puts them in
 * frames inside a container and keeps them in step with the bundles. mPanes holds the order; an ID
 * per pane links it to its frame, and a remembered class ID links it to its registration. A class
 * has to be registered before createPane can serve it. User insertions go through the undo stack,
 * and insertBundle then looks for the panes that appeared meanwhile. destroyPanels drops the
 * registrations as well as the panes, so classes must be registered again afterwards.
 */
#include "ZRCoreStackPaneCtrlr.h"

#include "PCBundleSupport.h"
#include "IPaneController.h"
#include "ZRCoreStackPane.h"

#include <HBX/HBXUndoStack.h>

#include <ZRWidgets/MavrelPane.h>
#include <ZRWidgets/MavrelPanes.h>

#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackBundleInfo.h>
#include <ZRQtStack/ZRCoreStackCmdBundleDelete.h>
#include <ZRQtStack/ZRCoreStackCmdBundleInsert.h>
#include <ZRQtStack/ZRCoreStackCtrlr.h>
#include <ZRQtStack/ZRCoreStackGroup.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <CoreFoundation/CoreFoundation.h>

#include <QSet>
#include <QSignalBlocker>

#include <utility>

namespace {

// Used only for a bundle that has no info record to ask.
const char kEmptySlotClassID[] = "bundle_empty";

// `what` becomes part of the format string, so it must contain no percent sign; the two
// placeholders take the group and the bundle.
void LogMissing(const char* what, const QString& group, const QString& bundle) {
  const QByteArray format = QByteArray(what) + " is NULL for group '%s' and bundle '%s'";
  CFStringRef cfFormat = CFStringCreateWithCString(kCFAllocatorDefault, format.constData(), kCFStringEncodingUTF8);
  ZRLogWithParams(1, CFSTR("ZRCoreStackPaneCtrlr"), kZRNotFoundErr, cfFormat, group.toUtf8().constData(),
                  bundle.toUtf8().constData());
  CFRelease(cfFormat);
}

}  // namespace

ZRCoreStackPaneCtrlr::ZRCoreStackPaneCtrlr() = default;

ZRCoreStackPaneCtrlr::~ZRCoreStackPaneCtrlr() {
  // An owner that never called destroyPanels would leave the panes and records behind.
  destroyPanels();
}

// The info record decides when there is one; the class ID is just the fallback. A null bundle is
// not an empty slot.
bool ZRCoreStackPaneCtrlr::isEmptySlot(ZRCoreStackBundle* bundle) {
  if (!bundle) return false;
  if (ZRCoreStackBundleInfo* info = bundle->bundleInfo()) return info->empty();
  return bundle->classID() == QLatin1String(kEmptySlotClassID);
}

// --- registrations ------------------------------------------------------------------

ZRCoreStackPaneInfo* ZRCoreStackPaneCtrlr::registerPane(const QString& classID,
                                                        const ZRCoreStackPaneInfo::Factory& factory, bool paneOption,
                                                        bool movable) {
  auto* record = new ZRCoreStackPaneInfo();
  ZRCoreStackBundleInfo* info = ZRCoreStackCtrlr::bundleInfoWithClassID(mGroupClassID, classID);
  if (factory) {
    // The display name is the pane's own title, which only a made pane knows.
    if (ZRCoreStackPane* sample = factory()) {
      // The sample is never initialized, so a factory's pane must have its title as soon as it is
      // constructed.
      record->name = sample->windowTitle();
      sample->Release();
    }
  }
  record->factory = factory;
  record->classID = classID;
  // A class without an info record is still registered, with both flags false; createPane later
  // refuses it with kZRNotFoundErr.
  record->singleUse = info && info->singleUse();
  record->permanent = info && info->permanent();
  record->paneOption = paneOption;
  record->movable = movable;
  // Registering a class again deletes its earlier record, so pointers returned for that one are no
  // longer valid. For a new class the value is null and the delete does nothing.
  delete mRegistrations.value(classID);
  mRegistrations.insert(classID, record);
  return record;
}

// The record stays owned by this object; an unregistered class gives null.
ZRCoreStackPaneInfo* ZRCoreStackPaneCtrlr::stackPaneInfoWithID(const QString& classID) const {
  return mRegistrations.value(classID);
}

ZRCoreStackPaneInfo* ZRCoreStackPaneCtrlr::registrationForPane(ZRCoreStackPane* pane) const {
  return pane && pane->bundle() ? mRegistrations.value(pane->bundle()->classID()) : nullptr;
}

// --- controller and frames ----------------------------------------------------------

void ZRCoreStackPaneCtrlr::connectFrame(MavrelPane* frame, bool on) {
  // The movable flag must be set before this call, as makeFrame does, or the frame is passed over.
  // The unique connection keeps a frame connected twice from reporting a move twice.
  if (!frame || !frame->isMovable()) return;
  if (on)
    connect(frame, &MavrelPane::paneMoved, this, &ZRCoreStackPaneCtrlr::onPaneMoved, Qt::UniqueConnection);
  else
    disconnect(frame, &MavrelPane::paneMoved, this, &ZRCoreStackPaneCtrlr::onPaneMoved);
}

// A frame dragged by the user is passed on as a move of its bundle; mPanes is not changed here.
void ZRCoreStackPaneCtrlr::onPaneMoved(int from, int to) {
  // The controller of the moment: frames stay connected while controllers change.
  if (mController) mController->moveBundle(from, to);
}

// Panes are reached through their frames, and frames holding another kind of widget are skipped.
// The parameters carry just the stack controller and the new controller. Panes made later receive
// the new one from mController.
void ZRCoreStackPaneCtrlr::setPCController(IPaneController* controller) {
  for (int i = 0; mPaneContainer && i < mPanes.size() && i < mPaneContainer->paneCount(); ++i) {
    auto* frame = qobject_cast<MavrelPane*>(mPaneContainer->paneAt(i));
    if (!frame) continue;
    if (auto* pane = qobject_cast<ZRCoreStackPane*>(frame->controlsWidget())) {
      ZRCoreStackPaneParams params;
      params.stackCtrlr = mStackCtrlr;
      params.controller = controller;
      pane->reinitialize(params);
    }
  }
  mController = controller;
}

// Goes from pane to ID to frame, so it finds a frame only while that is in the container. A null
// result is normal for a pane that is not shown.
MavrelPane* ZRCoreStackPaneCtrlr::frameForPane(ZRCoreStackPane* pane) const {
  if (!pane || !mPaneContainer) return nullptr;
  return qobject_cast<MavrelPane*>(mPaneContainer->paneWithID(mPaneIDs.value(pane, 0)));
}

// The pane must already have its ID in mPaneIDs, since frameForPane finds the frame by it later.
MavrelPane* ZRCoreStackPaneCtrlr::makeFrame(ZRCoreStackPane* pane) {
  auto* frame = new MavrelPane(nullptr);
  frame->setID(mPaneIDs.value(pane, 0));
  frame->setControlsWidget(pane);
  if (QWidget* left = pane->leftWidget()) frame->setLeftHeaderWidget(left);
  if (QWidget* right = pane->rightWidget()) frame->setRightHeaderWidget(right);
  ZRCoreStackPaneInfo* record = registrationForPane(pane);
  // Without a registration the frame can be neither moved nor selected.
  frame->setMovable(record && record->movable);
  frame->setSelectable(record && record->paneOption);
  return frame;
}

void ZRCoreStackPaneCtrlr::showPanels() {
  if (!mPaneContainer) return;
  for (ZRCoreStackPane* pane : mPanes) {
    if (frameForPane(pane)) continue;  // already shown
    MavrelPane* frame = makeFrame(pane);
    mPaneContainer->addPane(frame);
    connectFrame(frame, true);
  }
  // The first pane is selected only if the container is visible and the selection is to be kept.
  if (mKeepSelection && !mPanes.isEmpty() && mPaneContainer->isVisible())
    mPaneContainer->setSelectedPane(frameForPane(mPanes.first()));
}

// Removes the panes from the container but keeps them in mPanes, so showPanels can frame them
// again. The disconnect comes first because the frame is looked up through the container.
void ZRCoreStackPaneCtrlr::hidePanels() {
  if (!mPaneContainer) return;
  for (ZRCoreStackPane* pane : mPanes) {
    connectFrame(frameForPane(pane), false);
    mPaneContainer->removeControlsWidget(pane);
  }
}

// Can run twice, for instance from the owner and then the destructor: the second run finds empty
// lists.
void ZRCoreStackPaneCtrlr::destroyPanels() {
  // Frames left in the container would stay behind empty.
  hidePanels();
  // The list is emptied before any pane is released, so code reached from a release does not meet
  // panes that are on their way out.
  const QVector<ZRCoreStackPane*> panes = std::exchange(mPanes, {});
  for (ZRCoreStackPane* pane : panes) {
    // Otherwise forgetPane would run for each pane destroyed here, while the tables are being
    // cleared anyway.
    disconnect(pane, &QObject::destroyed, this, nullptr);
    pane->Release();
  }
  mPaneIDs.clear();
  mPaneClasses.clear();
  qDeleteAll(mRegistrations);
  mRegistrations.clear();
}

// --- panes --------------------------------------------------------------------------

int32_t ZRCoreStackPaneCtrlr::createPane(ZRCoreStackBundle* bundle, int index, bool show) {
  if (!bundle) return PC_LOGGED(kZRBadArgumentErr);
  ZRCoreStackBundleInfo* info = ZRCoreStackCtrlr::bundleInfoWithClassID(mGroupClassID, bundle->classID());
  if (!info) {
    LogMissing("bundleInfo", mGroupClassID, bundle->classID());
    return kZRNotFoundErr;
  }
  // A weight of -1 marks a bundle that gets no pane. This counts as success and is tested before
  // the registration, which such a class therefore does not need.
  if (info->displayWeight() == -1) return kZRNoErr;
  ZRCoreStackPaneInfo* record = mRegistrations.value(bundle->classID());
  if (!record) {
    LogMissing("paneInfo", mGroupClassID, bundle->classID());
    return kZRNotFoundErr;
  }
  // The factory's reference belongs to this object from here on and is released on a failed
  // initialize, in destroyPane or in destroyPanels.
  ZRCoreStackPane* pane = record->factory ? record->factory() : nullptr;
  if (!pane) return PC_LOGGED(kZRAllocationErr);

  ZRCoreStackPaneParams params;
  params.bundle = bundle;
  params.stackCtrlr = mStackCtrlr;
  params.undoStack = mUndoStack;
  params.controller = mController;
  params.displayWeight = info->displayWeight();
  params.styleCategoryType = info->categoryType();
  params.styleCategoryName = info->categoryName();
  params.paneOption = record->paneOption;
  params.wholeStackLiveUpdate = false;
  // Has to come before the position is worked out, which asks the pane for its display weight.
  const int32_t result = pane->initialize(params);
  if (result != kZRNoErr) {
    pane->Release();
    return PC_LOGGED(result);
  }

  // Sorted panes go in front of the first one of equal or greater weight: with weights 10, 20, 20,
  // 30 a new 20 lands at 1, a 25 at 3 and a 40 at the end. Unsorted, -1 means the bundle's own
  // place in its parent, and another index is taken as given.
  int position = 0;
  if (mSorted) {
    position = mPanes.size();
    for (int i = 0; i < mPanes.size(); ++i)
      if (mPanes[i]->displayWeight() >= pane->displayWeight()) {
        position = i;
        break;
      }
  } else if (index == -1) {
    ZRCoreStackNode* parent = bundle->parent();
    position = parent ? parent->indexOfNode(bundle) : mPanes.size();
  } else {
    position = index;
  }
  // Bundles without panes make the parent's indexes run ahead of mPanes: position 5 with 3 panes
  // becomes 3.
  position = qBound(0, position, int(mPanes.size()));
  mPanes.insert(position, pane);
  mPaneIDs.insert(pane, mNextPaneID++);
  // Kept apart from the pane because forgetPane may run while the pane is being destroyed and can
  // no longer be asked for its bundle.
  mPaneClasses.insert(pane, bundle->classID());
  ++record->paneCount;
  // A pane destroyed from elsewhere is thereby dropped from the list and tables.
  connect(pane, &QObject::destroyed, this, &ZRCoreStackPaneCtrlr::forgetPane);

  if (show && mPaneContainer) {
    MavrelPane* frame = makeFrame(pane);
    // The same position as in mPanes keeps the container in the list's order.
    mPaneContainer->insertPane(frame, position, true);
    connectFrame(frame, true);
    mPaneContainer->ensurePaneVisible(frame);
  }
  return kZRNoErr;
}

// If nothing matches, position is set to the number of panes. A null bundle never matches, not
// even a pane that has none.
bool ZRCoreStackPaneCtrlr::paneForBundle(ZRCoreStackBundle* bundle, int& position) const {
  for (int i = 0; i < mPanes.size(); ++i)
    if (bundle && mPanes[i]->bundle() == bundle) {
      position = i;
      return true;
    }
  position = mPanes.size();
  return false;
}

ZRCoreStackPane* ZRCoreStackPaneCtrlr::paneForID(int paneID) const {
  for (ZRCoreStackPane* pane : mPanes)
    if (mPaneIDs.value(pane, 0) == paneID) return pane;
  return nullptr;
}

int32_t ZRCoreStackPaneCtrlr::destroyPane(ZRCoreStackBundle* bundle) {
  if (!bundle) return PC_LOGGED(kZRBadArgumentErr);
  int position = 0;
  // No pane is no error, since bundles of weight -1 have none.
  if (!paneForBundle(bundle, position)) return kZRNoErr;
  ZRCoreStackPane* pane = mPanes[position];
  connectFrame(frameForPane(pane), false);
  // The target moves to the next pane's bundle, or to the previous one if the last pane goes: of
  // three panes, removing 1 targets 2, and removing 2 targets 1. A sole pane has no neighbour and
  // leaves the target alone. This runs while the pane is still listed, so the indexes hold.
  if (mKeepSelection && mPaneContainer && mPaneContainer->isVisible() && mStackCtrlr) {
    if (position + 1 < mPanes.size())
      mStackCtrlr->setTargetBundle(mPanes[position + 1]->bundle());
    else if (mPanes.size() >= 2)
      mStackCtrlr->setTargetBundle(mPanes[position - 1]->bundle());
  }
  if (mPaneContainer) mPaneContainer->removeControlsWidget(pane);
  // The signal is cut and the bookkeeping done by hand, so the tables are right before the
  // release, even if another reference keeps the pane alive.
  disconnect(pane, &QObject::destroyed, this, nullptr);
  forgetPane(pane);
  pane->Release();
  return kZRNoErr;
}

// The pointer serves only for comparison and as a key and is not dereferenced, because on the
// destroyed signal just the QObject part is left. An unknown pointer is ignored.
void ZRCoreStackPaneCtrlr::forgetPane(const QObject* pane) {
  for (int i = 0; i < mPanes.size(); ++i) {
    if (mPanes[i] != pane) continue;
    mPanes.removeAt(i);
    // The class has to be read before its entry is removed below.
    if (ZRCoreStackPaneInfo* record = mRegistrations.value(mPaneClasses.value(pane))) --record->paneCount;
    mPaneIDs.remove(pane);
    mPaneClasses.remove(pane);
    return;
  }
}

// The index counts places before the move, and the pane goes in front of the one there. With A B C
// D, moving A to 2 gives B A C D, because taking A out shifts the rest down by one; moving D to 1
// gives A D B C. A negative index, or one past the last pane, means the end.
int32_t ZRCoreStackPaneCtrlr::movePane(ZRCoreStackBundle* bundle, int index) {
  if (!bundle) return PC_LOGGED(kZRBadArgumentErr);
  int from = 0;
  if (!paneForBundle(bundle, from)) return PC_LOGGED(kZRNotFoundErr);
  const int count = mPanes.size();
  int to = 0;
  if (index < 0 || index >= count)
    to = count - 1;
  else if (from < index)
    to = index - 1;
  else
    to = index;
  ZRCoreStackPane* pane = mPanes.takeAt(from);
  mPanes.insert(to, pane);
  // The container shows the panes in the registry's order.
  if (mPaneContainer)
    if (MavrelPane* frame = frameForPane(pane)) mPaneContainer->movePane(frame, to, true);
  return kZRNoErr;
}

void ZRCoreStackPaneCtrlr::reloadPane(ZRCoreStackBundle* bundle) {
  int position = 0;
  if (paneForBundle(bundle, position)) mPanes[position]->reload();
}

int32_t ZRCoreStackPaneCtrlr::insertBundle(const QString& classID) {
  ZRCoreStackBundleInfo* info = ZRCoreStackCtrlr::bundleInfoWithClassID(mGroupClassID, classID);
  ZRCoreStackPaneInfo* record = mRegistrations.value(classID);
  // All parts are checked before anything is pushed, so a refused call leaves the undo stack as it
  // was.
  if (classID.isEmpty() || !info || !record || !mStackCtrlr || !mUndoStack) return kZRBadArgumentErr;
  ZRCoreStackGroup* group = mStackCtrlr->groupWithClassID(mGroupClassID);
  if (!group) return kZRBadArgumentErr;

  // A single-use class that is shown already gets nothing, not even the removal of the
  // empty slot it would have replaced.
  if (!record->canCreate()) return kZRNoErr;

  int position = 0;
  if (!mSorted) {
    ZRCoreStackBundle* target = mStackCtrlr->targetBundle();
    if (target && target->parent() != group) target = nullptr;  // another group's target
    // Taken before an empty slot is deleted, so the new bundle is given the slot's index. With any
    // other target it is given the target's own index.
    if (target) position = group->indexOfNode(target);
    if (target && isEmptySlot(target)) {
      if (info->empty()) return kZRNoErr;
      mUndoStack->push(new ZRCoreStackCmdBundleDelete(mStackCtrlr, group, target));
    }
  }
  // Noted before the push, so panes that appear during it can be told apart by their bundles.
  QSet<ZRCoreStackBundle*> shown;
  for (ZRCoreStackPane* pane : mPanes) shown.insert(pane->bundle());
  auto* insert = new ZRCoreStackCmdBundleInsert(mStackCtrlr, group, nullptr);
  // The Edit menu's entries name the filter the step adds.
  insert->setText(tr("Add %1").arg(info->categoryName().isEmpty() ? classID : info->categoryName()));
  insert->setClassID(classID);
  insert->setIndex(position);
  insert->setBundleInfo(info);
  mUndoStack->push(insert);
  // The pane made for the new filter hears that the user added it.
  for (ZRCoreStackPane* pane : QVector<ZRCoreStackPane*>(mPanes))
    if (!shown.contains(pane->bundle())) pane->bundleInserted();
  // The new bundle is read back from the group at the index it was given, then made the target, so
  // the next insertion is placed relative to it.
  if (!mSorted)
    if (ZRCoreStackBundle* inserted = group->bundleAtIndex(position)) mStackCtrlr->setTargetBundle(inserted);
  return kZRNoErr;
}

// --- selection ----------------------------------------------------------------------

ZRCoreStackPane* ZRCoreStackPaneCtrlr::getSelectedPane() const {
  if (!mPaneContainer || !mPaneContainer->selectedPane()) return nullptr;
  // The container knows only frames, so the selected one is traced back to its pane by ID.
  return paneForID(mPaneContainer->selectedPane()->id());
}

// An index outside the list, or a pane without a frame, changes nothing.
void ZRCoreStackPaneCtrlr::setSelectedPane(int index) {
  if (index < 0 || index >= mPanes.size() || !mPaneContainer) return;
  if (MavrelPane* frame = frameForPane(mPanes[index])) mPaneContainer->setSelectedPane(frame);
}

void ZRCoreStackPaneCtrlr::didChangeTargetBundle(ZRCoreStackBundle* bundle) {
  int position = 0;
  if (!mPaneContainer || !paneForBundle(bundle, position)) return;
  MavrelPane* frame = frameForPane(mPanes[position]);
  if (!frame) return;
  if (mPaneContainer->selectedPane() != frame) {
    // Here the selection follows the target; blocking keeps the container from announcing it as a
    // selection made by the user.
    const QSignalBlocker blocker(mPaneContainer.data());
    mPaneContainer->setSelectedPane(frame);
  }
  setPaneSelectionVisible(true);
}

// Changes only how the selected frame is shown; the container keeps its selection.
void ZRCoreStackPaneCtrlr::setPaneSelectionVisible(bool visible) {
  if (mPaneContainer && mPaneContainer->selectedPane()) mPaneContainer->selectedPane()->setSelected(visible);
}

// Steps in only when nothing is selected, and never replaces an existing selection.
void ZRCoreStackPaneCtrlr::alwaysEnsureSelection() {
  if (!mKeepSelection || !mPaneContainer || !mPaneContainer->isVisible() || mPanes.isEmpty()) return;
  if (mPaneContainer->selectedPane()) return;
  if (MavrelPane* frame = frameForPane(mPanes.first())) mPaneContainer->setSelectedPane(frame);
}

// Reaches all panes in the list, whether or not they have a frame.
void ZRCoreStackPaneCtrlr::updateMaskingOptionsThumbnail() {
  for (ZRCoreStackPane* pane : mPanes) pane->updateMaskingOptionsThumbnail();
}
