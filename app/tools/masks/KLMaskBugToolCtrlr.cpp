/*
 * Turns mouse, key and options bar input into edits of a layer's list of bugs and renders that
 * list into the layer's bug mask. Edits go to CurrentBug, the selected bug or else a scratch
 * model; refreshDoc then asks for a render, which queues one KLMaskBugTask per bug and tile. The
 * last task to complete releases the write lock taken at the start and signals, and
 * BugMaskCompleteSlot passes the pixels on. Undo compares a baseline dictionary with the edited
 * list, so a baseline must be taken before the edit. Init must come first, as it makes the queue,
 * lock and scratch model.
 */
#include "KLMaskBugToolCtrlr.h"
#include "KLMaskBugCursors.h"
#include "KLMaskBugSignals.h"

#include "KLDoc.h"
#include "KLEmitter.h"
#include "KLLayer.h"
#include "KLMask.h"
#include "KLMaskBugMsg.h"
#include "KLMaskBugOptionsBar.h"
#include "KLMaskBugPresets.h"
#include "KLMaskBugTask.h"
#include "KLSettings.h"

#include <HBX/HBXCursorChanger.h>
#include <HBX/HBXMaskBugUndoRedoCommand.h>
#include <HBX/HBXTileTracker.h>
#include <HBX/HBXToolManager.h>
#include <HBX/HBXUndoStack.h>

#include <ZRImaging/ZRMessageParams.h>
#include <ZRImaging/ZRPreviewLayer.h>
#include <ZRImaging/ZRPreviewMask.h>
#include <ZRImaging/ZRPreviewModel.h>
#include <ZRImaging/ZRPreviewOverlay.h>
#include <ZRImaging/ZRPreviewView.h>

#include <ZRCore/CBaseTaskQueue.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRProcess.h>
#include <ZRCore/ZRVariant.h>

#include <QSignalBlocker>
#include <QTimer>

#include <cmath>
#include <vector>

namespace {

std::atomic<bool> sDebugSwitch{false};

constexpr int kMaxBugs = 6;
constexpr HBXMaskBugPreset kDefaultPreset = 3;

// A failure worth a log line: anything but success and cancellation.
int32_t logged(int32_t result, const char* file, int line) {
  if (result != kZRNoErr && result != kUserCancelledErr) ZRLogEvent(result, file, line);
  return result;
}
#define KL_LOGGED(result) logged((result), __FILE__, __LINE__)

// Rounds to the nearest percent: 0.126 becomes 12.6 + 0.5, cut to 13. Without the half, a value
// stored as n / 100 could come back as n - 1 through float error. It holds for fractions from 0
// up, since the cast cuts towards zero.
int percentOf(float fraction) { return int(fraction * 100.0f + 0.5f); }

// QRect takes its bottom right corner as the last point inside. For x 0 and width 256 the corner
// is 255 and QRect::width() gives 256 again, which BugMaskCompleteSlot relies on when it turns the
// rectangle back. Width 0 gives an empty QRect.
QRect qRectOf(ZRRect r) { return QRect(QPoint(r.x, r.y), QPoint(r.x + r.width - 1, r.y + r.height - 1)); }

}  // namespace

KLMaskBugToolCtrlr::KLMaskBugToolCtrlr(const KLToolServices& services, QObject* parent)
    : HBXMaskBugToolCtrlr(parent), mServices(services) {
  SetName(kHBXPreviewerToolMaskBug);
  SetSupportsSmartObject(true);
}

KLMaskBugToolCtrlr::~KLMaskBugToolCtrlr() {
  // The tasks lend the tool: every one has completed before anything goes.
  if (mQueue != nullptr) {
    mQueue->Stop();
    mQueue->Release();
  }
  ResetSelectorCache();
  delete mDragTimer;
  mPresets.reset();
  mLock.reset();
  setCurrentSelector(nullptr);
  if (mScratch != nullptr) ZRPreviewBugModelRelease(mScratch);
  setBaseline(nullptr);
  SetTOB(nullptr);
}

// Atomic and shared by all tools of this class; while it is on, UpdateBugMaskAtMip renders
// nothing.
bool KLMaskBugToolCtrlr::debugSwitch() { return sDebugSwitch.load(); }
void KLMaskBugToolCtrlr::setDebugSwitch(bool on) { sDebugSwitch.store(on); }

// Null when there is no document or it is of another class, so callers check it unless
// HasMultipleLayerSelection has just said no.
KLDoc* KLMaskBugToolCtrlr::doc() const { return dynamic_cast<KLDoc*>(GetDoc()); }

int KLMaskBugToolCtrlr::targetLayerID() {
  KLDoc* d = doc();
  return d != nullptr ? d->targetLayer() : -1;
}

// May run more than once: the presets, queue, scratch model, lock and timer are made only when
// absent, and the unique connection is not added twice.
int32_t KLMaskBugToolCtrlr::Init(MavrelPreviewWidget* widget, HBXCursorChanger* cursorChanger, HBXHost* host,
                                 HBXDoc* document) {
  int32_t result = HBXToolCtrlrBase::Init(widget, cursorChanger, host, document);
  if (result != kZRNoErr) return KL_LOGGED(result);
  // Reads the stored setting and sends it to the overlay, which otherwise would not know the
  // opacity chosen earlier.
  if (widget != nullptr) SetOverlayOpacity(mServices.settings().maskingBugOpacity());
  if (!mPresets) mPresets = KLMaskBugPresets::createForApplication();
  // Automatic: a completion signalled on a worker reaches the slot on the tool's thread.
  connect(this, &KLMaskBugToolCtrlr::bugMaskCompleteSignal, this, &KLMaskBugToolCtrlr::BugMaskCompleteSlot,
          Qt::ConnectionType(Qt::AutoConnection | Qt::UniqueConnection));
  if (mQueue == nullptr) {
    mQueue = new CBaseTaskQueue();
    result = mQueue->Initialize(CFSTR("KLMaskBugToolCtrlr"), 1000, ZRProcessGetNumProcessors());
    if (result != kZRNoErr) return KL_LOGGED(result);
  }
  // Needed before SetCurrentPreset below, because CurrentBug falls back to this model when no bug
  // is selected.
  if (mScratch == nullptr) mScratch = ZRPreviewBugModelCreate();
  if (mScratch == nullptr) return KL_LOGGED(kZRAllocationErr);
  if (!mLock) mLock = std::make_unique<HBXReadWriteLocker>();
  // Single shot: OnBugDragUpdateTimerFired starts it again while the drag goes on, so a slow
  // refresh delays the next one instead of piling them up.
  if (mDragTimer == nullptr) {
    mDragTimer = new QTimer();
    mDragTimer->setSingleShot(true);
    connect(mDragTimer, &QTimer::timeout, this, &KLMaskBugToolCtrlr::OnBugDragUpdateTimerFired);
  }
  {
    // SetCurrentPreset can emit the mask completion signal through UpdateBugMaskThumb; the blocker
    // keeps listeners from hearing of a change while the tool is still being set up. Preset 3 is
    // "LinearTop".
    const QSignalBlocker blocker(this);
    SetCurrentPreset(kDefaultPreset);
  }
  return kZRNoErr;
}

__ZRPreviewOverlay* KLMaskBugToolCtrlr::CreateOverlay() { return ZRPreviewOverlayCreateWithType(kZRPreviewOverlayBug); }

bool KLMaskBugToolCtrlr::IsEnabled() const { return OverlayRef() != nullptr && ZRPreviewOverlayIsEnabled(OverlayRef()); }
bool KLMaskBugToolCtrlr::IsVisible() const { return OverlayRef() != nullptr && ZRPreviewOverlayIsVisible(OverlayRef()); }
void KLMaskBugToolCtrlr::SetEnabled(bool enabled) {
  if (OverlayRef() != nullptr) ZRPreviewOverlaySetEnabled(OverlayRef(), enabled);
}
void KLMaskBugToolCtrlr::SetVisible(bool visible) {
  if (OverlayRef() != nullptr) ZRPreviewOverlaySetVisible(OverlayRef(), visible);
}

void KLMaskBugToolCtrlr::UpdateCursor() {
  if (HBXCursorChanger* changer = cursorChanger()) changer->setMaskingBugAddCursor();
}

// ---- Messages ---------------------------------------------------------------------------------

void KLMaskBugToolCtrlr::OverlayMessage(ZRMessageParams* params) {
  if (params == nullptr) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return;
  }
  // The first parameter's type depends on the code: a key event for key codes, a mouse record for
  // mouse codes. The code must be checked before the parameter is taken, and other codes are
  // dropped.
  const uint32_t code = params->GetCode();
  if (code == kZRMessageKeyDown || code == kZRMessageKeyUp) {
    ZRPreviewKeyEvent* key = nullptr;
    if (params->ParamObject(0, &key) != kZRNoErr) return;
    if (code == kZRMessageKeyDown) HandleKeyDown(key->key, key->modifiers);
    else HandleKeyUp(key->key, key->modifiers);
    return;
  }
  if (code != kZRMessageMouseDown && code != kZRMessageMouseDrag && code != kZRMessageMouseUp &&
      code != kZRMessageMouseMove)
    return;
  ZRMouse* mouse = nullptr;
  if (params->ParamObject(0, &mouse) != kZRNoErr) return;
  switch (code) {
    case kZRMessageMouseDown: HandleMouseDown(mouse->point); break;
    case kZRMessageMouseDrag: HandleMouseDrag(mouse->point); break;
    case kZRMessageMouseUp: HandleMouseUp(mouse->point); break;
    default: UpdateCursorAtPoint(mouse->point); break;
  }
}

// Asks the overlay what lies under the mouse. The query passes a pointer to the caller's record
// and no point; the overlay writes its answer into that record, which is read right after the
// send. The record is reset first, so on an early return it has no bug and its default part, and
// UpdateCursorAtPoint can use it without looking at the result.
bool KLMaskBugToolCtrlr::HitTest(ZRPreviewBugHitRecord& hit) {
  hit = ZRPreviewBugHitRecord{};
  if (OverlayRef() == nullptr) return false;
  ZRMessageParams* params = ZRMessageParamsCreate(ZRFourCharCode("glbh"));
  if (params == nullptr) return false;
  auto* container = new ZRVariantPointerContainer(&hit);
  params->AddParam(ZRVariant(static_cast<CBaseCore*>(container)));
  container->Release();
  params->SetFlag(true);
  const int32_t result = ZRPreviewOverlaySendMessage(OverlayRef(), params);
  ZRMessageParamsRelease(params);
  return result == kZRNoErr && hit.bugModel != nullptr;
}

// Sends the record to the overlay in the same way as HitTest, and gives back the direction it
// filled in. Without an overlay or message the record's initial direction is returned.
ZRVec2F KLMaskBugToolCtrlr::BugDirection(__ZRPreviewBugModel* bug, ZRPoint point) {
  ZRPreviewBugDirectionRecord record;
  record.bugModel = bug;
  record.point = ZRPointF{float(point.x), float(point.y)};
  if (OverlayRef() == nullptr) return record.direction;
  ZRMessageParams* params = ZRMessageParamsCreate(ZRFourCharCode("m2bc"));
  if (params == nullptr) return record.direction;
  auto* container = new ZRVariantPointerContainer(&record);
  params->AddParam(ZRVariant(static_cast<CBaseCore*>(container)));
  container->Release();
  params->SetFlag(true);
  ZRPreviewOverlaySendMessage(OverlayRef(), params);
  ZRMessageParamsRelease(params);
  return record.direction;
}

// Opacity, feather and shape are read from the bug at the time of the call, so callers send the
// message after the change it tells of. A key-down message carries none of them, even if a bug is
// given.
void KLMaskBugToolCtrlr::emitBugMessage(uint32_t message, __ZRPreviewBugModel* bug, HBXMaskBugPreset preset,
                                        uint32_t flags) {
  KLMaskBugMsg msg;
  msg.setMessage(message);
  msg.setFlags(flags);
  msg.setPreset(preset);
  if (bug != nullptr && message != kZRMessageKeyDown) {
    msg.setOpacity(percentOf(ZRPreviewBugModelGetMaskOpacityPercent(bug)));
    msg.setFeather(percentOf(ZRPreviewBugModelGetFeatherAmountPercent(bug)));
    msg.setShape(ZRPreviewBugModelGetBugShape(bug));
  }
  emit bugCtrlrMaskBugMsgSignal(msg);
}

// ---- Queries ----------------------------------------------------------------------------------

__ZRImagingBugModelSelector* KLMaskBugToolCtrlr::SelectorForLayer(int layerID) {
  KLDoc* d = doc();
  KLLayer* layer = d != nullptr ? d->layerWithID(layerID) : nullptr;
  KLMask* mask = layer != nullptr ? layer->GetMaskWithType(kKLMaskTypeBug) : nullptr;
  return mask != nullptr ? mask->getBugModelSelectorRef() : nullptr;
}

// Looked up from the target layer at each call; mSelector is the retained list the edits use and
// changes only through setCurrentSelector.
__ZRImagingBugModelSelector* KLMaskBugToolCtrlr::CurrentSelector() { return SelectorForLayer(targetLayerID()); }

// The scratch model keeps the bar's values while nothing is selected: an opacity set on a layer
// without bugs lands there, and AddBug copies it into the first bug. The result is lent, and an
// insert, removal or change of selection can make it a different model.
__ZRPreviewBugModel* KLMaskBugToolCtrlr::CurrentBug() {
  if (mSelector != nullptr && ZRImagingBugModelSelectorSize(mSelector) > 0)
    if (__ZRPreviewBugModel* selected = ZRImagingBugModelSelectorSelectedBugModel(mSelector)) return selected;
  return mScratch;
}

int KLMaskBugToolCtrlr::CurrentBugModelSelectorSize() {
  return mSelector != nullptr ? ZRImagingBugModelSelectorSize(mSelector) : 0;
}

bool KLMaskBugToolCtrlr::withBugs() { return CurrentBugModelSelectorSize() > 0; }

// The new list is retained before the old one is released, and the same list is left alone, so the
// list in use is at no moment without a reference.
void KLMaskBugToolCtrlr::setCurrentSelector(__ZRImagingBugModelSelector* selector) {
  if (selector == mSelector) return;
  if (selector != nullptr) ZRImagingBugModelSelectorRetain(selector);
  if (mSelector != nullptr) ZRImagingBugModelSelectorRelease(mSelector);
  mSelector = selector;
}

// Takes over the caller's reference and does not retain. Pass a newly created dictionary or one
// retained for this call, otherwise the release at the next change is one too many.
void KLMaskBugToolCtrlr::setBaseline(CFDictionaryRef baseline) {
  if (mBaseline != nullptr) CFRelease(mBaseline);
  mBaseline = baseline;
}

// Looks the mask up by its id and logs when it is absent or not a bug mask, whereas
// SelectorForLayer takes the layer's bug mask by type and stays silent.
__ZRImagingBugModelSelector* KLMaskBugToolCtrlr::MaskBugModelSelector(int layerID, int maskID) {
  KLDoc* d = doc();
  KLLayer* layer = d != nullptr ? d->layerWithID(layerID) : nullptr;
  KLMask* mask = layer != nullptr ? layer->GetMaskWithID(maskID) : nullptr;
  if (mask == nullptr || mask->getType() != kKLMaskTypeBug) {
    ZR_LOG_EVENT(kZRNotFoundErr);
    return nullptr;
  }
  return mask->getBugModelSelectorRef();
}

bool KLMaskBugToolCtrlr::HasSelectedBugModel(int layerID, int maskID) {
  __ZRImagingBugModelSelector* selector = MaskBugModelSelector(layerID, maskID);
  return selector != nullptr && ZRImagingBugModelSelectorSelectedBugModel(selector) != nullptr;
}

int KLMaskBugToolCtrlr::BugModelSelectorSize(int layerID, int maskID) {
  return ZRImagingBugModelSelectorSize(MaskBugModelSelector(layerID, maskID));
}

int32_t KLMaskBugToolCtrlr::SetMaskBugModelSelector(int layerID, int maskID, __ZRImagingBugModelSelector* selector,
                                                    HBXUpateBugMaskFlags flags) {
  KLDoc* d = doc();
  KLLayer* layer = d != nullptr ? d->layerWithID(layerID) : nullptr;
  KLMask* mask = layer != nullptr ? layer->GetMaskWithID(maskID) : nullptr;
  if (mask == nullptr || mask->getType() != kKLMaskTypeBug) {
    ZR_LOG_EVENT(kZRNotFoundErr);
    return kZRNotFoundErr;
  }
  mask->setBugModelSelectorRef(selector);
  setCurrentSelector(selector);
  const ZROrientation orientation = layer->GetOrientation();
  const ZRRect bounds = layer->GetImageBounds();
  // The bugs are fitted to this layer's orientation and pixel size, as PrepareBug does for a bug
  // just added. This must come before the render below, which works on these models.
  __ZRImagingBugModelIterator* it = ZRImagingBugModelSelectorCreateBeginIterator(selector);
  for (; it != nullptr && !ZRImagingBugModelSelectorIsEndIterator(selector, it);
       it = ZRImagingBugModelSelectorGetNextIterator(selector, it)) {
    __ZRPreviewBugModel* model = ZRImagingBugModelSelectorGetModelFromIterator(selector, it);
    KL_LOGGED(ZRPreviewBugModelSetTargetOrientation(model, &orientation));
    KL_LOGGED(ZRPreviewBugModelSetTargetSizeInPixels(model, ZRSize{bounds.width, bounds.height}));
  }
  if (it != nullptr) ZRImagingBugModelIteratorRelease(it);
  // The restored list is rendered into the mask's pixels, which the view and the thumbnail
  // then show (the render announces itself when it is done).
  if (flags >= 1 && flags <= 3) KL_LOGGED(UpdateBugMask(layerID, flags));
  RefreshTOB();
  return kZRNoErr;
}

// Takes the list as it now stands as the new starting point, so the next HandleUndoRedo records
// only what changes after this call.
void KLMaskBugToolCtrlr::MaskBugModelSelectorChanged() {
  setBaseline(mSelector != nullptr ? ZRImagingBugModelSelectorCreateDictionary(mSelector) : nullptr);
}

// ---- Bug values --------------------------------------------------------------------------------

void KLMaskBugToolCtrlr::SetShape(ZRPreviewBugShape shape) {
  __ZRPreviewBugModel* bug = CurrentBug();
  ZRPreviewBugModelSetInverted(bug, shape == kZRPreviewBugShapeRoundInverted);
  ZRPreviewBugModelSetBugShape(bug, shape);
  if (mBar != nullptr) mBar->updateBugShapePopup(shape);
}
ZRPreviewBugShape KLMaskBugToolCtrlr::Shape() { return ZRPreviewBugModelGetBugShape(CurrentBug()); }
void KLMaskBugToolCtrlr::SetCenterRI(ZRPointF center) { ZRPreviewBugModelSetBugCenterRI(CurrentBug(), center); }
ZRPointF KLMaskBugToolCtrlr::CenterRI() { return ZRPreviewBugModelGetBugCenterRI(CurrentBug()); }
ZRRect KLMaskBugToolCtrlr::BugBoundsInImageCoords() {
  if (!withBugs()) return ZRRect{0, 0, 0, 0};
  return ZRPreviewBugModelGetBugBoundsInImageCoords(CurrentBug());
}
void KLMaskBugToolCtrlr::SetVertExtentPercent(float percent) {
  ZRPreviewBugModelSetVertExtentPercent(CurrentBug(), percent);
}
float KLMaskBugToolCtrlr::VertExtentPercent() { return ZRPreviewBugModelGetVertExtentPercent(CurrentBug()); }
void KLMaskBugToolCtrlr::SetVertTopExtentPercent(float percent) {
  ZRPreviewBugModelSetVertTopExtentPercent(CurrentBug(), percent);
}
float KLMaskBugToolCtrlr::VertTopExtentPercent() { return ZRPreviewBugModelGetVertTopExtentPercent(CurrentBug()); }
void KLMaskBugToolCtrlr::SetVertBotExtentPercent(float percent) {
  ZRPreviewBugModelSetVertBotExtentPercent(CurrentBug(), percent);
}
float KLMaskBugToolCtrlr::VertBotExtentPercent() { return ZRPreviewBugModelGetVertBotExtentPercent(CurrentBug()); }
void KLMaskBugToolCtrlr::SetHorzExtentPercent(float percent) {
  ZRPreviewBugModelSetHorzRadiusPercent(CurrentBug(), percent);
}
float KLMaskBugToolCtrlr::HorzExtentPercent() { return ZRPreviewBugModelGetHorzRadiusPercent(CurrentBug()); }
void KLMaskBugToolCtrlr::SetRotation(float radians) { ZRPreviewBugModelSetRotationAngle(CurrentBug(), radians); }
float KLMaskBugToolCtrlr::Rotation() { return ZRPreviewBugModelGetRotationAngle(CurrentBug()); }

// Logs the scratch model when there are no bugs, else every bug of the current list.
void KLMaskBugToolCtrlr::DumpToLog() {
  if (!withBugs()) {
    ZRPreviewBugModelDumpToLog(mScratch);
    return;
  }
  __ZRImagingBugModelIterator* it = ZRImagingBugModelSelectorCreateBeginIterator(mSelector);
  for (; it != nullptr && !ZRImagingBugModelSelectorIsEndIterator(mSelector, it);
       it = ZRImagingBugModelSelectorGetNextIterator(mSelector, it))
    ZRPreviewBugModelDumpToLog(ZRImagingBugModelSelectorGetModelFromIterator(mSelector, it));
  if (it != nullptr) ZRImagingBugModelIteratorRelease(it);
}

void KLMaskBugToolCtrlr::SetMaskOpacity(int opacity) {
  ZRPreviewBugModelSetMaskOpacityPercent(CurrentBug(), float(opacity) / 100.0f);
  // The bar's update blocks the slider's signals, so this does not return as an edit through
  // TOBOpacitySliderChanged.
  if (mBar != nullptr) mBar->updateBugOpacitySlider(opacity);
}
int KLMaskBugToolCtrlr::MaskOpacity() { return percentOf(ZRPreviewBugModelGetMaskOpacityPercent(CurrentBug())); }
void KLMaskBugToolCtrlr::SetMaskFeatherSize(int feather) {
  ZRPreviewBugModelSetFeatherAmountPercent(CurrentBug(), float(feather) / 100.0f);
  if (mBar != nullptr) mBar->updateBugFeatherSlider(feather);
}
int KLMaskBugToolCtrlr::MaskFeatherSize() {
  return percentOf(ZRPreviewBugModelGetFeatherAmountPercent(CurrentBug()));
}

void KLMaskBugToolCtrlr::SetOverlayOpacity(int opacity) {
  // Stored before the overlay is looked for, so a value set without one is kept and sent when Init
  // next runs with a widget.
  mServices.settings().setMaskingBugOpacity(opacity);
  if (OverlayRef() == nullptr) return;
  ZRMessageParams* params = ZRMessageParamsCreate(ZRFourCharCode("sopa"));
  if (params == nullptr) return;
  params->AddParam(ZRVariant(float(opacity) / 100.0f));
  ZRPreviewOverlaySendMessage(OverlayRef(), params);
  ZRMessageParamsRelease(params);
}

int KLMaskBugToolCtrlr::OverlayOpacity() {
  // Without an overlay the stored setting is the answer.
  if (OverlayRef() == nullptr) return mServices.settings().maskingBugOpacity();
  ZRMessageParams* params = ZRMessageParamsCreate(ZRFourCharCode("gopa"));
  if (params == nullptr) return 0;
  params->AddParam(ZRVariant(0.0f));
  params->SetFlag(true);
  // The result starts at 0, so an overlay that sets no answer gives 0.
  params->SetResult(ZRVariant(0.0f));
  ZRPreviewOverlaySendMessage(OverlayRef(), params);
  const int value = int(params->Result().floatValue() * 100.0f);
  ZRMessageParamsRelease(params);
  return value;
}

// ---- Presets -----------------------------------------------------------------------------------

int32_t KLMaskBugToolCtrlr::LoadMaskBugPreset(HBXMaskBugPreset preset, __ZRPreviewBugModel* model) {
  return mPresets ? mPresets->LoadMaskBugPreset(preset, model) : kZRNoErr;
}

HBXMaskBugPreset KLMaskBugToolCtrlr::MaskBugPresetFromBugModel(__ZRPreviewBugModel* model) {
  if (model == nullptr) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return 0;
  }
  return mPresets ? mPresets->MaskBugPresetFromBugModel(model) : 0;
}

// Preset 0 stands for custom values and changes nothing: the calls with 0 in the slider and shape
// handlers leave the bug as the user set it. Any other number overwrites the current bug, or the
// scratch model when none is selected.
void KLMaskBugToolCtrlr::SetCurrentPreset(HBXMaskBugPreset preset) {
  if (preset == 0) return;
  LoadMaskBugPreset(preset, CurrentBug());
  ZRPreviewModelCurrentLayerChanged();
  UpdateBugMaskThumb(targetLayerID(), 0, 0);
}

HBXMaskBugPreset KLMaskBugToolCtrlr::CurrentPreset() { return MaskBugPresetFromBugModel(CurrentBug()); }

void KLMaskBugToolCtrlr::StampCurrentPreset() {
  if (mPresets) mPresets->StampPreset(CurrentBug());
}

// The model is not used; the call makes the target layer ready to take bugs.
void KLMaskBugToolCtrlr::ActivateMaskBug(__ZRPreviewBugModel* model) {
  (void)model;
  if (HasMultipleLayerSelection()) return;
  mCurrentLayerID = targetLayerID();
  KLDoc* d = doc();
  KL_LOGGED(PrepareMask(d, d != nullptr ? d->layerWithID(mCurrentLayerID) : nullptr));
}

// ---- Signals ------------------------------------------------------------------------------------

#define KL_BUG_SIGNAL(Suffix, signature)                                                         \
  bool KLMaskBugToolCtrlr::ConnectTo##Suffix(QObject* receiver, const char* member) {            \
    return klmaskbug::connectSignal(this, signature, receiver, member);                         \
  }                                                                                              \
  bool KLMaskBugToolCtrlr::DisconnectFrom##Suffix(QObject* receiver, const char* member) {       \
    return klmaskbug::disconnectSignal(this, signature, receiver, member);                      \
  }
// Expands to a connect and a disconnect member for each entry of the list. The leading 2 in the
// signatures is the mark Qt's SIGNAL macro puts before a name. Such connections are matched by
// text at run time, so renaming a signal without its string still compiles but makes the connect
// return false.
KL_MASK_BUG_SIGNALS(KL_BUG_SIGNAL)
#undef KL_BUG_SIGNAL

void KLMaskBugToolCtrlr::DisconnectFromAllSignals(QObject* receiver) {
  // Qt takes a null receiver as a wildcard, so without the check this would cut every connection
  // of the tool's signals, its own completion slot included.
  if (receiver != nullptr) QObject::disconnect(this, nullptr, receiver, nullptr);
}

// ---- Lifecycle ---------------------------------------------------------------------------------

void KLMaskBugToolCtrlr::Start() {
  if (OverlayRef() == nullptr) return;
  mRunningBug = true;
  SetEnabled(true);
  SetVisible(true);
}

void KLMaskBugToolCtrlr::End() {
  mRunningBug = false;
  SetEnabled(false);
  SetVisible(false);
  mServices.emitter.emitUpdateEditMenu();
}

void KLMaskBugToolCtrlr::OrderIn() {
  mCurrentLayerID = targetLayerID();
  RefreshTOB();
  Start();
}

void KLMaskBugToolCtrlr::OrderOut() { End(); }

void KLMaskBugToolCtrlr::OnTargetLayerChanged() {
  HBXDoc* d = GetDoc();
  HBXToolManager* tools = d != nullptr ? d->toolManager() : nullptr;
  // The change matters only while this is the document's current tool.
  if (tools == nullptr || tools->CurrentToolName() != kHBXPreviewerToolMaskBug) return;
  // The overlay is switched off while the layer, list and baseline are exchanged, and comes back
  // with Start once they belong together.
  End();
  mCurrentLayerID = targetLayerID();
  KLDoc* kd = doc();
  KLLayer* layer = kd != nullptr ? kd->layerWithID(mCurrentLayerID) : nullptr;
  KLMask* mask = layer != nullptr ? layer->GetMaskWithType(kKLMaskTypeBug) : nullptr;
  // A bug mask without a list is logged but does not stop the change: the tool goes on with no
  // current list until PrepareMask makes one.
  if (mask != nullptr && mask->getBugModelSelectorRef() == nullptr) ZR_LOG_EVENT(kZRNotFoundErr);
  setCurrentSelector(mask != nullptr ? mask->getBugModelSelectorRef() : nullptr);
  // The old baseline describes another layer's bugs; kept, it would make HandleUndoRedo compare
  // the lists of two layers.
  setBaseline(nullptr);
  RefreshTOB();
  Start();
}

// Judges by the target layer: when it cannot be found, or there is no document, the answer is true
// and the host is told to warn. A false answer therefore also promises that doc() and its target
// layer exist, which AddBug and HandleMouseDown rely on when they use them unchecked.
bool KLMaskBugToolCtrlr::HasMultipleLayerSelection() {
  KLDoc* d = doc();
  if (d != nullptr && d->layerWithID(d->targetLayer()) != nullptr) return false;
  mServices.emitter.emitWarnOfMultipleSelections();
  return true;
}

// ---- Masks and bugs -----------------------------------------------------------------------------

int32_t KLMaskBugToolCtrlr::PrepareMask(KLDoc* d, KLLayer* layer) {
  if (d == nullptr || layer == nullptr) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  KLMask* mask = layer->GetMaskWithType(kKLMaskTypeBug);
  if (mask == nullptr) {
    int32_t result = layer->CreateMaskWithType(kKLMaskTypeBug, nullptr, mask, false);
    // Success without a mask is turned into an error, because the code below uses the mask
    // unchecked.
    if (result == kZRNoErr && mask == nullptr) result = kZRObjectNotObtainedErr;
    if (result != kZRNoErr) return KL_LOGGED(result);
    // A new mask starts filled with 1.0, the same value each render starts from, so a mask without
    // bugs looks the same before and after its first render.
    if (__ZRImage* image = mask->getMaskImage()) KL_LOGGED(ZRPreviewMaskFillMaskImage(image, false, 1.0f));
  }
  // A new bug mask has no list yet: the bugs need one to live in.
  if (mask->getBugModelSelectorRef() == nullptr) {
    __ZRImagingBugModelSelector* empty = ZRImagingBugModelSelectorCreate();
    if (empty == nullptr) return KL_LOGGED(kZRAllocationErr);
    mask->setBugModelSelectorRef(empty);
    // Drops the reference from the creation; the list now lives with the mask, and
    // setCurrentSelector below takes the tool's own reference.
    ZRImagingBugModelSelectorRelease(empty);
  }
  if (OverlayRef() != nullptr && layer->GetPreviewLayerRef() != nullptr) {
    const int32_t result = ZRPreviewLayerSelectMask(layer->GetPreviewLayerRef(), mask->getPreviewMask());
    if (result != kZRNoErr) return KL_LOGGED(result);
  }
  mask->setAsBugTarget(true);
  setCurrentSelector(mask->getBugModelSelectorRef());
  return kZRNoErr;
}

// Centre, orientation and size are set in turn, and the first failure skips the rest and is
// returned. The centre is relative to the picture, while the size is in pixels.
int32_t KLMaskBugToolCtrlr::PrepareBug(KLLayer* layer, __ZRPreviewBugModel* model, ZRPointF centre) {
  int32_t result = ZRPreviewBugModelSetBugCenterRI(model, centre);
  const ZROrientation orientation = layer->GetOrientation();
  if (result == kZRNoErr) result = ZRPreviewBugModelSetTargetOrientation(model, &orientation);
  const ZRRect bounds = layer->GetImageBounds();
  if (result == kZRNoErr) result = ZRPreviewBugModelSetTargetSizeInPixels(model, ZRSize{bounds.width, bounds.height});
  return KL_LOGGED(result);
}

// Goes from view to canvas to image pixels, then divides by the layer's size: image point (500,
// 250) on a layer of 2000 by 1000 gives (0.25, 0.25). Without a view or a preview layer that step
// is left out and the point passes through as it is.
ZRPointF KLMaskBugToolCtrlr::MousePointToImagePointRI(KLLayer* layer, ZRPoint point) {
  ZRPointF canvas{float(point.x), float(point.y)};
  if (__ZRPreviewView* view = previewViewRef()) ZRPreviewViewLocalToCanvasPoint(view, canvas, &canvas);
  ZRPointF image = canvas;
  if (layer != nullptr && layer->GetPreviewLayerRef() != nullptr)
    ZRPreviewLayerCanvasToImagePoint(layer->GetPreviewLayerRef(), canvas, &image);
  const ZRRect bounds = layer != nullptr ? layer->GetImageBounds() : ZRRect{0, 0, 0, 0};
  // A layer without pixels has no relative points.
  if (bounds.width <= 0 || bounds.height <= 0) return ZRPointF{NAN, NAN};
  return ZRPointF{image.x / float(bounds.width), image.y / float(bounds.height)};
}

// Copies the current bug into a new one at the given centre, selects it, shows it and records the
// undo step. Reaching the limit is a warning to the user and counts as success; no target layer
// gives -1.
int32_t KLMaskBugToolCtrlr::AddBug(ZRPointF relative) {
  if (HasMultipleLayerSelection()) return -1;
  if (CurrentBugModelSelectorSize() >= kMaxBugs) {
    mServices.emitter.emitWarnOfMaxMaskBugs();
    return kZRNoErr;
  }
  if (!std::isfinite(relative.x) || !std::isfinite(relative.y)) return kZRBadArgumentErr;
  KLDoc* d = doc();
  mCurrentLayerID = targetLayerID();
  KLLayer* layer = d->layerWithID(mCurrentLayerID);
  int32_t result = PrepareMask(d, layer);
  if (result != kZRNoErr) return result;
  // PrepareMask may have found a bug list of six on a layer that was not current.
  if (CurrentBugModelSelectorSize() >= kMaxBugs) {
    mServices.emitter.emitWarnOfMaxMaskBugs();
    return kZRNoErr;
  }
  __ZRPreviewBugModel* model = ZRPreviewBugModelCreate();
  if (model == nullptr) return KL_LOGGED(kZRAllocationErr);
  // Copied before the insert and the selection below, for after them CurrentBug would be the new
  // model itself. PrepareMask has set the current list by now, so the values come from this
  // layer's selected bug, or from the scratch model.
  result = ZRPreviewBugModelCopy(model, CurrentBug());
  if (result == kZRNoErr) result = ZRImagingBugModelSelectorInsertBugModel(mSelector, model, 0);
  if (result == kZRNoErr) result = ZRImagingBugModelSelectorSetSelectedBugModelIndex(mSelector, 0);
  if (result == kZRNoErr) result = PrepareBug(layer, model, relative);
  ZRPreviewBugModelRelease(model);
  if (result != kZRNoErr) return KL_LOGGED(result);
  d->SetDirty(1);
  Start();
  result = UpdateBugMaskThumb(mCurrentLayerID, 0, 0);
  if (result != kZRNoErr) return KL_LOGGED(result);
  // Sent as a mouse-down also when the Add button made the bug, so listeners hear of a new bug in
  // the same way as of a selected one.
  emitBugMessage(kZRMessageMouseDown, CurrentBug(), CurrentPreset(), 0xf);
  mServices.emitter.emitUpdateEditMenu();
  // Makes the list with the new bug the baseline. If the same mouse press goes on to drag the bug,
  // the mouse-up compares with this state and records the move as a step of its own.
  HandleUndoRedo(false, false);
  RefreshTOB();
  return kZRNoErr;
}

void KLMaskBugToolCtrlr::DeleteBug() {
  if (HasMultipleLayerSelection()) return;
  mCurrentLayerID = targetLayerID();
  if (mSelector != nullptr)
    if (__ZRPreviewBugModel* selected = ZRImagingBugModelSelectorSelectedBugModel(mSelector))
      KL_LOGGED(ZRImagingBugModelSelectorRemoveBugModel(mSelector, selected));
  UpdateBugMaskThumb(mCurrentLayerID, 0, 0);
  // Forced, so the step is pushed without regard to the comparison with the baseline.
  HandleUndoRedo(true, true);
  RefreshTOB();
  mServices.emitter.emitUpdateEditMenu();
}

void KLMaskBugToolCtrlr::ResetBugMasks(int layerID) {
  int32_t result = kZRNoErr;
  if (__ZRImagingBugModelSelector* selector = SelectorForLayer(layerID))
    result = ZRImagingBugModelSelectorRemoveAll(selector);
  if (result == kZRNoErr) result = UpdateBugMaskThumb(layerID, 0, 0);
  if (result != kZRNoErr)
    ZRLogWithParams(1, CFSTR("KLMaskBugToolCtrlr"), result, CFSTR("error in KLMaskBugToolCtrlr::TOBResetMaskButtonClicked"));
  // Comes after the removal: with the current list empty, CurrentBug is the scratch model, so the
  // default goes there and the next bug added starts from it.
  SetCurrentPreset(kDefaultPreset);
  RefreshTOB();
}

// ---- Input ---------------------------------------------------------------------------------------

void KLMaskBugToolCtrlr::HandleMouseDown(ZRPoint point) {
  if (HasMultipleLayerSelection()) return;
  KLDoc* d = doc();
  KLLayer* layer = d->layerWithID(d->targetLayer());
  // Must run before the hit test, as the branch below selects the hit bug in the current list, and
  // that has to be the target layer's.
  if (KL_LOGGED(PrepareMask(d, layer)) != kZRNoErr) return;
  mDragging = true;
  ZRPreviewBugHitRecord hit;
  const bool onBug = HitTest(hit);
  mCurrentLayerID = layer->GetLayerID();
  if (onBug) {
    ZRImagingBugModelSelectorSetSelectedBugModel(mSelector, hit.bugModel);
    emitBugMessage(kZRMessageMouseDown, hit.bugModel, CurrentPreset(), 0xf);
    // Taken after the selection, so choosing another bug is already part of the starting state and
    // a plain click leaves no undo step at mouse-up.
    setBaseline(ZRImagingBugModelSelectorCreateDictionary(mSelector));
    mServices.emitter.emitUpdateEditMenu();
    RefreshTOB();
  } else {
    KL_LOGGED(AddBug(MousePointToImagePointRI(layer, point)));
  }
  // A period of 0 refreshes at once and again on each move; above 0 the timer paces the refreshes;
  // below 0 neither happens here.
  if (mDragUpdatePeriod == 0.0f) OnBugDragUpdateTimerFired();
  else if (mDragUpdatePeriod > 0.0f) startDragTimer();
}

void KLMaskBugToolCtrlr::startDragTimer() {
  // The period is in seconds, the timer takes milliseconds: 0.25 gives 250.
  if (mDragTimer != nullptr) mDragTimer->start(int(mDragUpdatePeriod * 1000.0f));
}

// The mouse point is not used; the message and the bar show the selected bug's values as they
// stand when the event arrives.
void KLMaskBugToolCtrlr::HandleMouseDrag(ZRPoint point) {
  (void)point;
  if (mSelector == nullptr || ZRImagingBugModelSelectorSelectedBugModel(mSelector) == nullptr) return;
  emitBugMessage(kZRMessageMouseDrag, CurrentBug(), 0, 3);
  RefreshTOB();
  if (mDragUpdatePeriod == 0.0f) OnBugDragUpdateTimerFired();
  else refreshDoc(0x102);
}

void KLMaskBugToolCtrlr::OnBugDragUpdateTimerFired() {
  refreshDoc(0x0c);
  // The timer renews itself only during a drag. With period 0 it is not started, since the mouse
  // moves call this directly.
  if (mDragging && mDragUpdatePeriod > 0.0f) startDragTimer();
}

void KLMaskBugToolCtrlr::HandleMouseUp(ZRPoint point) {
  emitBugMessage(kZRMessageMouseUp, CurrentBug(), 0, 0);
  // Cleared together with the timer stop, so a refresh can no longer start the timer again. The
  // undo step follows, and compares the list with the baseline of the mouse-down or of AddBug.
  mDragging = false;
  if (mDragTimer != nullptr) mDragTimer->stop();
  HandleUndoRedo(false, false);
  UpdateCursorAtPoint(point);
  UpdateBugMaskThumb(mCurrentLayerID, 0, 0);
  refreshDoc(4);
}

// Asks for a render of mCurrentLayerID, not of the target layer, so that member must be up to
// date. The render is usually still running when the document refreshes; its completion brings a
// second refresh. When the list has not changed since the last render, BugMaskNeedsUpdate makes
// the first step cheap.
void KLMaskBugToolCtrlr::refreshDoc(uint32_t flags) {
  HBXDoc* d = GetDoc();
  if (d == nullptr) return;
  // The view draws the bug mask's pixels as they are: a bug added, moved or changed is
  // rendered into them first (the render announces itself when it is done).
  KL_LOGGED(UpdateBugMask(mCurrentLayerID, 0));
  d->refresh(flags);
}

void KLMaskBugToolCtrlr::HandleKeyDown(int key, uint32_t modifiers) {
  (void)modifiers;
  if (withBugs()) {
    if (__ZRPreviewBugModel* selected = ZRImagingBugModelSelectorSelectedBugModel(mSelector))
      ZRPreviewBugModelSetConstraintBitfield(selected, key == Qt::Key_Shift ? kZRPreviewBugConstraintShift : 0);
  }
  // The debug switch is a developer's aid: only with the debug settings on.
  if (key == Qt::Key_D && mServices.settings().mShowDebug != 0) setDebugSwitch(!debugSwitch());
  emitBugMessage(kZRMessageKeyDown, nullptr, 0, 0);
}

// The release of any key ends the constraint, which applies to the selected bug alone.
void KLMaskBugToolCtrlr::HandleKeyUp(int key, uint32_t modifiers) {
  (void)key;
  (void)modifiers;
  if (!withBugs()) return;
  if (__ZRPreviewBugModel* selected = ZRImagingBugModelSelectorSelectedBugModel(mSelector))
    ZRPreviewBugModelSetConstraintBitfield(selected, 0);
}

void KLMaskBugToolCtrlr::UpdateCursorAtPoint(ZRPoint point) {
  HBXCursorChanger* changer = cursorChanger();
  if (changer == nullptr) return;
  if (mSelector == nullptr) {
    changer->setMaskingBugAddCursor();
    return;
  }
  ZRPreviewBugHitRecord hit;
  // The result is ignored on purpose of the part: off every bug the record keeps its default part,
  // and setCursorForPart chooses the cursor from that. Only for a size or feather bar does the
  // code go on below.
  HitTest(hit);
  if (klmaskbug::setCursorForPart(*changer, hit.part)) return;
  const ZRPreviewBugShape shape = ZRPreviewBugModelGetBugShape(CurrentBug());
  if (shape == kZRPreviewBugShapeRound || shape == kZRPreviewBugShapeRoundInverted) {
    const ZRVec2F d = BugDirection(hit.bugModel, point);
    // For round shapes the cursor follows the signs of the direction: (3, 2) and (-3, -2) lie on
    // the same line and share a cursor, (-3, 2) takes the other diagonal, and a zero component
    // gives a straight one. (0, 0) has no direction and gets the plain arrow.
    if ((d.x > 0 && d.y > 0) || (d.x < 0 && d.y < 0)) changer->setArrows45Cursor();
    else if ((d.x < 0 && d.y > 0) || (d.x > 0 && d.y < 0)) changer->setArrows135Cursor();
    else if (d.x == 0 && d.y != 0) changer->setArrows0Cursor();
    else if (d.y == 0 && d.x != 0) changer->setArrows90Cursor();
    else changer->setArrowCursor();
    return;
  }
  if (hit.bugModel == nullptr) {
    changer->setArrowCursor();
    return;
  }
  const float pi = float(M_PI);
  // For linear bugs the angle is folded into 0 to pi, since a bar turned by half a circle looks
  // the same. An angle of -pi/4 becomes 7pi/4, then 3pi/4, and takes the 45 cursor; -pi becomes
  // pi, then 0. One step each way is enough for angles between -2pi and 2pi; beyond them the plain
  // arrow may show.
  float a = ZRPreviewBugModelGetRotationAngle(hit.bugModel);
  if (a < 0) a += 2 * pi;
  if (a >= pi) a -= pi;
  if (a == 0) changer->setArrows0Cursor();
  else if (a > 0 && a < pi / 2) changer->setArrows135Cursor();
  else if (a == pi / 2) changer->setArrows90Cursor();
  else if (a > pi / 2 && a < pi) changer->setArrows45Cursor();
  else changer->setArrowCursor();
}

// ---- Undo ----------------------------------------------------------------------------------------

void KLMaskBugToolCtrlr::HandleUndoRedo(bool force, bool flag) {
  KLDoc* d = doc();
  HBXUndoStack* stack = UndoStack();
  if (d == nullptr || stack == nullptr) return;
  const int layerID = mCurrentLayerID;
  const int maskID = d->maskWithType(layerID, kHBXMaskTypeBug);
  CFDictionaryRef before = nullptr;
  CFDictionaryRef after = nullptr;
  if (mBaseline != nullptr) {
    // The comparison works on lists, so the baseline dictionary is first turned back into one. If
    // that fails nothing is recorded.
    __ZRImagingBugModelSelector* previous = ZRImagingBugModelSelectorCreate();
    if (previous == nullptr || ZRImagingBugModelSelectorInitWithDictionary(previous, mBaseline) != kZRNoErr) {
      if (previous != nullptr) ZRImagingBugModelSelectorRelease(previous);
      return;
    }
    const bool same = ZRImagingBugModelSelectorEqual(previous, mSelector);
    ZRImagingBugModelSelectorRelease(previous);
    if (!force && same) return;
    // The command's before state needs its own reference, because setBaseline below releases the
    // one mBaseline holds.
    before = static_cast<CFDictionaryRef>(CFRetain(mBaseline));
  } else if (mSelector == nullptr) {
    return;
  }
  after = ZRImagingBugModelSelectorCreateDictionary(mSelector);
  // Two references are needed: setBaseline takes one over, the other keeps the dictionary alive
  // here until the command has been made.
  if (after != nullptr) CFRetain(after);
  setBaseline(after);

  QUndoCommand* command = nullptr;
  // A factory set by the host makes the command if it is of the right kind; otherwise the tool
  // builds the standard one with the same values.
  if (auto* factory = dynamic_cast<HBXToolMaskBugUndoRedoCommandFactory*>(UndoRedoCommandFactory())) {
    factory->setDocument(d);
    factory->setDocLink(docLink());
    factory->setBeforeBugModel(before);
    factory->setAfterBugModel(after);
    factory->setLayerID(layerID);
    factory->setMaskID(maskID);
    factory->setFlag(flag);
    command = factory->createUndoRedoCommand();
  } else {
    auto* made = new HBXMaskBugUndoRedoCommand(d, before, after, layerID, maskID, flag);
    made->setDocLink(docLink());
    command = made;
  }
  if (before != nullptr) CFRelease(before);
  if (after != nullptr) CFRelease(after);
  if (command != nullptr) stack->push(command);
}

// ---- Options bar -----------------------------------------------------------------------------------

MavrelToolOptionsBar* KLMaskBugToolCtrlr::ToolOptionBar() {
  if (mBar == nullptr) {
    auto* bar = new KLMaskBugOptionsBar(mServices, nullptr, this);
    SetTOB(bar);
    bar->Release();
  }
  return mBar;
}

void KLMaskBugToolCtrlr::SetTOB(KLMaskBugOptionsBar* bar) {
  if (bar == mBar) return;
  // The new bar gets its reference before the old one is released. The old bar is told to forget
  // the tool first, since someone else may still hold it and its slots would call a tool that is
  // gone.
  if (bar != nullptr) bar->AddRef();
  KLMaskBugOptionsBar* old = mBar;
  mBar = bar;
  if (old != nullptr) {
    old->setMaskBugToolCtrlr(nullptr);
    old->Release();
  }
  if (mBar != nullptr) mBar->setMaskBugToolCtrlr(this);
}

// Shows the current bug in each control without raising an edit. A bug that matches no preset
// gives 0, the "Custom" entry.
void KLMaskBugToolCtrlr::RefreshTOB() {
  if (mBar == nullptr) return;
  mBar->updateButtonStates();
  mBar->updateBugPresetPopup(CurrentPreset());
  mBar->updateBugOpacitySlider(MaskOpacity());
  mBar->updateBugFeatherSlider(MaskFeatherSize());
  mBar->updateBugShapePopup(Shape());
}

void KLMaskBugToolCtrlr::TOBShowEvent() {
  if (mBar != nullptr) RefreshTOB();
}

// The baseline is taken before the preset overwrites the bug, so undo returns to the old values.
// Choosing "Custom", or any preset while the list is empty, leaves the list equal to the baseline
// and records nothing.
void KLMaskBugToolCtrlr::TOBBugPresetChanged(HBXMaskBugPreset preset) {
  if (mBar == nullptr) return;
  setBaseline(mSelector != nullptr ? ZRImagingBugModelSelectorCreateDictionary(mSelector) : nullptr);
  SetCurrentPreset(preset);
  mBar->updateBugOpacitySlider(MaskOpacity());
  mBar->updateBugFeatherSlider(MaskFeatherSize());
  mBar->updateBugShapePopup(Shape());
  emit bugCtrlrPresetChangedSignal(preset);
  HandleUndoRedo(false, false);
  refreshDoc(4);
}

// Runs for each move of a held slider: the bug and the view follow, the overlay is shown, but no
// undo step is made. Without bugs the value goes to the scratch model only, and no signal or
// refresh follows.
void KLMaskBugToolCtrlr::TOBOpacitySliderChanging(int value) {
  if (mBar == nullptr) return;
  SetVisible(true);
  ZRPreviewBugModelSetMaskOpacityPercent(CurrentBug(), float(value) / 100.0f);
  SetCurrentPreset(0);
  mBar->updateBugPresetPopup(0);
  if (!withBugs()) return;
  emit bugCtrlrOpacityChangingSignal(value);
  refreshDoc(4);
}

// The finished value, from a release or from a single step. It records the undo step, so one drag
// gives one step however many changing calls came before it.
void KLMaskBugToolCtrlr::TOBOpacitySliderChanged(int value) {
  if (mBar == nullptr) return;
  ZRPreviewBugModelSetMaskOpacityPercent(CurrentBug(), float(value) / 100.0f);
  SetCurrentPreset(0);
  mBar->updateBugPresetPopup(0);
  if (!withBugs()) return;
  emit bugCtrlrOpacityChangedSignal(value);
  UpdateBugMaskThumb(targetLayerID(), 0, 0);
  HandleUndoRedo(false, false);
  refreshDoc(4);
}

// Follows the changed call of the same drag, so the value is already stored; what is left is to
// hide the overlay and announce the pixels.
void KLMaskBugToolCtrlr::TOBOpacitySliderReleased() {
  if (mBar == nullptr) return;
  SetVisible(false);
  SetCurrentPreset(0);
  mBar->updateBugPresetPopup(0);
  if (!withBugs()) return;
  emit bugCtrlrOpacitySliderReleasedSignal();
  UpdateBugMaskThumb(targetLayerID(), 0, 0);
  refreshDoc(4);
}

// Follows the drag as the opacity handler does, with the feather amount: a slider value of 35 is
// stored as 0.35.
void KLMaskBugToolCtrlr::TOBFeatherSliderChanging(int value) {
  if (mBar == nullptr) return;
  SetVisible(true);
  ZRPreviewBugModelSetFeatherAmountPercent(CurrentBug(), float(value) / 100.0f);
  SetCurrentPreset(0);
  mBar->updateBugPresetPopup(0);
  if (!withBugs()) return;
  emit bugCtrlrFeatherChangingSignal(value);
  refreshDoc(4);
}

void KLMaskBugToolCtrlr::TOBFeatherSliderChanged(int value) {
  if (mBar == nullptr) return;
  ZRPreviewBugModelSetFeatherAmountPercent(CurrentBug(), float(value) / 100.0f);
  SetCurrentPreset(0);
  mBar->updateBugPresetPopup(0);
  if (!withBugs()) return;
  emit bugCtrlrFeatherChangedSignal(value);
  refreshDoc(4);
}

void KLMaskBugToolCtrlr::TOBFeatherSliderReleased() {
  if (mBar == nullptr) return;
  SetVisible(false);
  SetCurrentPreset(0);
  mBar->updateBugPresetPopup(0);
  if (!withBugs()) return;
  emit bugCtrlrFeatherSliderReleasedSignal();
  UpdateBugMaskThumb(targetLayerID(), 0, 0);
  refreshDoc(4);
}

// The shape under the pointer in the open popup is written to the bug at once. The baseline is not
// touched, so a later choice still records its undo step from the state before.
void KLMaskBugToolCtrlr::TOBBugShapePopupChanging(ZRPreviewBugShape shape) {
  if (mBar == nullptr) return;
  __ZRPreviewBugModel* bug = CurrentBug();
  ZRPreviewBugModelSetInverted(bug, shape == kZRPreviewBugShapeRoundInverted);
  ZRPreviewBugModelSetBugShape(bug, shape);
  if (!withBugs()) return;
  emit bugCtrlrShapeChangingSignal(shape);
  refreshDoc(4);
}

// Sets the shape again although a highlight may have done so already, because a choice need not be
// preceded by one.
void KLMaskBugToolCtrlr::TOBBugShapePopupChanged(ZRPreviewBugShape shape) {
  if (mBar == nullptr) return;
  __ZRPreviewBugModel* bug = CurrentBug();
  ZRPreviewBugModelSetInverted(bug, shape == kZRPreviewBugShapeRoundInverted);
  ZRPreviewBugModelSetBugShape(bug, shape);
  SetCurrentPreset(0);
  mBar->updateBugPresetPopup(0);
  if (!withBugs()) return;
  emit bugCtrlrShapeChangedSignal(shape);
  UpdateBugMaskThumb(targetLayerID(), 0, 0);
  HandleUndoRedo(false, false);
  refreshDoc(4);
}

void KLMaskBugToolCtrlr::TOBStampBugPresetClicked() {
  // Stamping rewrites a factory preset: a developer's step, offered only with its setting.
  if (mBar == nullptr || !mServices.settings().isMaskingBugStampPresetButtonVisible()) return;
  StampCurrentPreset();
  refreshDoc(4);
}

void KLMaskBugToolCtrlr::TOBInvertMaskButtonClicked() {
  if (mBar == nullptr || HasMultipleLayerSelection()) return;
  if (KLDoc* d = doc()) d->maskEdits().InvertAllMasksForSelectedLayer();
  emit bugCtrlrInvertMaskSignal();
  SetCurrentPreset(0);
  RefreshTOB();
}

// Only signals: the tool removes no bug here. ResetBugMasks does the removal and is called
// separately.
void KLMaskBugToolCtrlr::TOBResetMaskButtonClicked() {
  if (mBar == nullptr || HasMultipleLayerSelection()) return;
  emit bugCtrlrResetMaskSignal();
}

void KLMaskBugToolCtrlr::TOBAddBugButtonClicked() {
  if (mBar == nullptr) return;
  // The point is relative, so this is the middle of the picture: on a layer of 4000 by 3000, pixel
  // (2000, 1500).
  AddBug(ZRPointF{0.5f, 0.5f});
  emit bugCtrlrAddBugSignal();
}

void KLMaskBugToolCtrlr::TOBDeleteBugButtonClicked() {
  if (mBar == nullptr) return;
  // Must be taken before DeleteBug, for it is the list with the bug still in it that undo brings
  // back.
  setBaseline(mSelector != nullptr ? ZRImagingBugModelSelectorCreateDictionary(mSelector) : nullptr);
  DeleteBug();
  emit bugCtrlrDeleteBugSignal();
}

// ---- Rendering ---------------------------------------------------------------------------------------

int32_t KLMaskBugToolCtrlr::QueuedTaskCount() const { return mQueue != nullptr ? mQueue->TaskCount() : 0; }

// Answers and records in one step: on true, the snapshot already holds the new list and level, so
// the caller must render or drop it with ResetSelectorCache. There is one snapshot per layer, so
// an unchanged list asked for at level 1 and then at level 2 is rendered again. UpdateBugMaskAtMip
// calls this under the write lock.
bool KLMaskBugToolCtrlr::BugMaskNeedsUpdate(int layerID, int mip) {
  __ZRImagingBugModelSelector* selector = SelectorForLayer(layerID);
  if (selector == nullptr) {
    ZR_LOG_EVENT(kZRNotFoundErr);
    return false;
  }
  const auto found = mSnapshots.find(unsigned(layerID));
  if (found == mSnapshots.end()) {
    BugMaskSnapshot snapshot;
    snapshot.mip = mip;
    snapshot.selector = ZRImagingBugModelSelectorCreate();
    // A deep copy, since the bugs of the live list are edited in place and a shared one would
    // compare equal after every change.
    if (snapshot.selector != nullptr) ZRImagingBugModelSelectorCopyDeep(snapshot.selector, selector);
    mSnapshots[unsigned(layerID)] = snapshot;
    return true;
  }
  BugMaskSnapshot& snapshot = found->second;
  if (snapshot.selector != nullptr && snapshot.mip == mip && ZRImagingBugModelSelectorEqual(snapshot.selector, selector))
    return false;
  if (snapshot.selector == nullptr) snapshot.selector = ZRImagingBugModelSelectorCreate();
  if (snapshot.selector != nullptr) ZRImagingBugModelSelectorCopyDeep(snapshot.selector, selector);
  snapshot.mip = mip;
  return true;
}

void KLMaskBugToolCtrlr::ResetSelectorCache() {
  for (auto& [id, snapshot] : mSnapshots) {
    (void)id;
    if (snapshot.selector != nullptr) ZRImagingBugModelSelectorRelease(snapshot.selector);
  }
  mSnapshots.clear();
}

// Forgets the layer's last render, so the next request renders it even with an unchanged list.
void KLMaskBugToolCtrlr::ResetSelectorCache(int layerID) {
  const auto found = mSnapshots.find(unsigned(layerID));
  if (found == mSnapshots.end()) return;
  if (found->second.selector != nullptr) ZRImagingBugModelSelectorRelease(found->second.selector);
  mSnapshots.erase(found);
}

int32_t KLMaskBugToolCtrlr::UpdateBugMask(int layerID, HBXUpateBugMaskFlags flags) {
  HBXDoc* d = GetDoc();
  // Takes the smaller of the document's two levels, so the result serves both: levels 2 and 1 give
  // 1. Negative levels are raised to 0.
  const int mip = d != nullptr ? std::min(d->mipMapLevel(0), d->mipMapLevel(1)) : 0;
  return UpdateBugMaskAtMip(layerID, flags, std::max(0, mip));
}

// Starts a render of the layer's whole bug list at one level. The write lock taken here outlives
// the call: the last tile task releases it in MaskTileComplete, so a second render waits for the
// first. Flag 1 waits for the end and signals from here, flag 2 gives up when tasks are queued,
// and the other flags return with the render still running.
int32_t KLMaskBugToolCtrlr::UpdateBugMaskAtMip(int layerID, HBXUpateBugMaskFlags flags, int mip) {
  if (debugSwitch() || layerID == -1 || SelectorForLayer(layerID) == nullptr) return kZRNoErr;
  // Checked before the lock, where such a request would otherwise wait for the running render.
  if (flags == 2 && QueuedTaskCount() > 0) return kZRNoErr;
  if (!mLock || mQueue == nullptr) return KL_LOGGED(kZRObjectNotObtainedErr);
  mLock->lockForWrite();
  if (!BugMaskNeedsUpdate(layerID, mip)) {
    mLock->unlockWrite();
    return kZRNoErr;
  }
  // From here on every early exit lets the lock go, and forgets the snapshot just taken:
  // a render that did not happen must not count as done.
  const auto fail = [&](int32_t result) {
    ResetSelectorCache(layerID);
    mLock->unlockWrite();
    return KL_LOGGED(result);
  };
  KLDoc* d = doc();
  KLLayer* layer = d != nullptr ? d->layerWithID(layerID) : nullptr;
  if (layer == nullptr) return fail(kZRNotFoundErr);
  int32_t result = PrepareMask(d, layer);
  if (result != kZRNoErr) return fail(result);
  KLMask* mask = layer->GetMaskWithType(kKLMaskTypeBug);
  const int maskID = mask->getID();
  __ZRImage* image = nullptr;
  result = d->maskPixels(layerID, maskID, mip, 1, image);
  if (result == kZRNoErr && image == nullptr) result = kZRObjectNotObtainedErr;
  if (result != kZRNoErr) return fail(result);
  const ZRRect bounds = ZRImageGetBounds(image);
  // Every render starts from a full mask of 1.0, as the bugs are applied on top of what the image
  // holds; without the fill the previous render would show through.
  result = ZRPreviewMaskFillMaskImage(image, false, 1.0f);
  if (result != kZRNoErr) {
    ZRImageRelease(image);
    return fail(result);
  }

  // A copy of each bug for this render: the user may change the list while it runs.
  std::vector<__ZRPreviewBugModel*> copies;
  __ZRImagingBugModelSelector* selector = mask->getBugModelSelectorRef();
  __ZRImagingBugModelIterator* it = ZRImagingBugModelSelectorCreateBeginIterator(selector);
  for (; it != nullptr && !ZRImagingBugModelSelectorIsEndIterator(selector, it);
       it = ZRImagingBugModelSelectorGetNextIterator(selector, it)) {
    if (__ZRPreviewBugModel* copy =
            ZRPreviewBugModelCreateCopy(ZRImagingBugModelSelectorGetModelFromIterator(selector, it)))
      copies.push_back(copy);
  }
  if (it != nullptr) ZRImagingBugModelIteratorRelease(it);
  const std::vector<ZRPoint> tiles = HBXTileTracker::TilesIntersectingRect(bounds);
  // One task per bug and tile: 3 bugs over 12 tiles make 36. With no bugs the fill above is
  // already the finished picture, so the case below completes at once.
  const int total = int(copies.size() * tiles.size());
  const QRect rect = qRectOf(bounds);

  if (total == 0) {
    for (__ZRPreviewBugModel* copy : copies) ZRPreviewBugModelRelease(copy);
    ZRImageRelease(image);
    // The lock goes before the signal, because a receiver that asks for another render needs the
    // same lock.
    mLock->unlockWrite();
    emit bugMaskCompleteSignal(rect, layerID, maskID, mip);
    return kZRNoErr;
  }
  // Set before the first push: the task that completes the render reads them.
  mRenderSignals = flags != 1;
  mRenderTasksLeft.store(total);
  for (__ZRPreviewBugModel* copy : copies) {
    for (const ZRPoint& tile : tiles) {
      auto* task = new KLMaskBugTask();
      KLMaskBugTask::InitParams params;
      params.tool = this;
      params.image = image;
      params.layerID = layerID;
      params.maskID = maskID;
      params.imageBounds = bounds;
      params.model = copy;
      // A tile's y is its row and x its column; the task names them in that order.
      params.row = tile.y;
      params.column = tile.x;
      params.mip = mip;
      task->Init(params);
      // A refused push still completes the task, so the count reaches zero either way.
      KL_LOGGED(mQueue->Push(task));
      task->Release();
    }
    // Each task has retained the copy and the image in Init, so these references can go while the
    // tasks still run.
    ZRPreviewBugModelRelease(copy);
  }
  ZRImageRelease(image);
  if (flags == 1) {
    // Waits until the render's last task has let the lock go.
    mLock->lockForWrite();
    mLock->unlockWrite();
    emit bugMaskCompleteSignal(rect, layerID, maskID, mip);
  }
  return kZRNoErr;
}

void KLMaskBugToolCtrlr::MaskTileComplete(KLMaskBugTask* task) {
  if (task == nullptr) return;
  // Several tasks may find the queue empty at once; only the one that ends the render's
  // count releases and signals.
  if (mRenderTasksLeft.fetch_sub(1) != 1) return;
  // Read before the unlock: a render waiting for the lock may set mRenderSignals anew as soon as
  // it is free.
  const bool signal = mRenderSignals;
  const QRect rect = qRectOf(task->imageBounds());
  const int layerID = task->layerID();
  const int maskID = task->maskID();
  const int mip = task->mip();
  mLock->unlockWrite();
  if (signal) emit bugMaskCompleteSignal(rect, layerID, maskID, mip);
}

// Renders nothing: it fetches the mask image for its bounds and announces the pixels as they are,
// so that the thumbnail and view are brought up to date. The flags are not used, and a layer
// without a bug mask counts as success.
int32_t KLMaskBugToolCtrlr::UpdateBugMaskThumb(int layerID, HBXUpateBugMaskFlags flags, int mip) {
  (void)flags;
  if (layerID == -1) return kZRNoErr;
  KLDoc* d = doc();
  KLLayer* layer = d != nullptr ? d->layerWithID(layerID) : nullptr;
  if (layer == nullptr) return kZRNotFoundErr;
  KLMask* mask = layer->GetMaskWithType(kKLMaskTypeBug);
  if (mask == nullptr) return kZRNoErr;
  __ZRImage* image = nullptr;
  const int32_t result = d->maskPixels(layerID, mask->getID(), mip, 1, image);
  if (result != kZRNoErr) return KL_LOGGED(result);
  const QRect rect = qRectOf(ZRImageGetBounds(image));
  if (image != nullptr) ZRImageRelease(image);
  emit bugMaskCompleteSignal(rect, layerID, mask->getID(), mip);
  return kZRNoErr;
}

// Passes finished mask pixels to the document and drops the old thumbnail. A signal from a worker
// arrives queued, so the layer may have been removed meanwhile and is looked up again by its id.
void KLMaskBugToolCtrlr::BugMaskCompleteSlot(QRect rect, int layerID, int maskID, int mip) {
  KLDoc* d = doc();
  KLLayer* layer = d != nullptr ? d->layerWithID(layerID) : nullptr;
  if (layer == nullptr) return;
  layer->ClearThumbnail();
  // The rendered level goes to the view, and to the smaller levels made from it.
  d->layerMaskPixelsChangedAtMip(layerID, maskID, ZRRect{rect.x(), rect.y(), rect.width(), rect.height()}, mip, 1);
  // The view needs a refresh only if its level is the rendered one or a smaller picture made from
  // it: after a render at level 1 a view at 2 is refreshed, one at 0 is not. The document is
  // refreshed directly, as refreshDoc would ask for a render again.
  if (d->mipMapLevel(0) >= mip) d->refresh(0x44);
  mServices.emitter.emitLayersChanged({d->indexOfLayerWithID(layerID)}, true);
  mServices.emitter.emitUpdateEditMenu();
}
