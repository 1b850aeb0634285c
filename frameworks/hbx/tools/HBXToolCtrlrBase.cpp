/*
 * Common base of the preview tools: it ties a tool to its overlay and document and delivers
 * messages to it. The overlay calls the static OverlayHandler with the tool as handler data, which
 * leads to ForwardOverlayMessage; that runs OverlayMessage first and then the registered handlers
 * in order of registration. SendMessage enters the same path directly, and ForwardMessage may put
 * it off to the event loop. SendOverlayMessage goes the other way, to the overlay. The overlay and
 * the command factory are held by reference.
 */
#include <HBX/HBXDoc.h>
#include <HBX/HBXToolCtrlrBase.h>
#include <HBX/HBXToolUndoRedoCommand.h>

#include <CoreFoundation/ZRCFRef.h>
#include "HBXCFString.h"

#include <ZRWidgets/MavrelPreviewWidget.h>

#include <ZRImaging/ZRMessageParams.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <QMetaObject>
#include <QPointer>

#include <algorithm>

HBXToolCtrlrBase::HBXToolCtrlrBase(QObject* parent) : QObject(parent) {}

HBXToolCtrlrBase::~HBXToolCtrlrBase() {
  if (mDocLink) mDocLink->cut();
  // The overlay's last release also detaches its handler, so nothing reaches this tool.
  if (mOverlay) {
    ZRPreviewOverlaySetMessageHandler(mOverlay, nullptr, nullptr, nullptr);
    ZRPreviewOverlayRelease(mOverlay);
  }
  if (mFactory) mFactory->Release();
}

void HBXToolCtrlrBase::SetDoc(HBXDoc* doc) {
  // The same document is skipped only while its link exists; with no link yet, a new one is made.
  // A null document needs none.
  if (doc == mDoc && (mDocLink || !doc)) return;
  if (mDocLink) mDocLink->cut();
  mDoc = doc;
  mDocLink = doc ? HBXDocLink::make(doc) : nullptr;
}

__ZRPreviewView* HBXToolCtrlrBase::previewViewRef() const { return mWidget ? mWidget->imagingViewRef() : nullptr; }

int32_t HBXToolCtrlrBase::Init(MavrelPreviewWidget* widget, HBXCursorChanger* cursorChanger, HBXHost* host,
                               HBXDoc* doc) {
  mWidget = widget;
  mCursorChanger = cursorChanger;
  mHost = host;
  SetDoc(doc);
  if (__ZRPreviewOverlay* overlay = CreateOverlay()) {
    SetOverlayRef(overlay);
    ZRPreviewOverlayRelease(overlay);  // SetOverlayRef keeps its own reference
    ZRCFRef<CFStringRef> id(HBXCreateCFString(OverlayID()));
    // mWidget has to be set by now, since previewViewRef reads it. On failure the overlay stays in
    // mOverlay until it is replaced or the tool is destroyed.
    const int32_t result = ZRPreviewOverlayInit(mOverlay, id.get(), previewViewRef(), &OverlayHandler, this);
    if (result != kZRNoErr) {
      ZR_LOG_EVENT(result);
      return result;
    }
    // A tool made while another is current must not take that tool's presses.
    ZRPreviewOverlaySetEnabled(mOverlay, mEnabled);
  }
  if (mCoreViewTool && doc) {
    mCoreView = doc->previewWidget2();
    mViewController = doc->viewController();
  }
  return kZRNoErr;
}

void HBXToolCtrlrBase::SetEnabled(bool enabled) {
  // Remembered even without an overlay, so that Init can apply it to the one it creates.
  mEnabled = enabled;
  if (mOverlay) ZRPreviewOverlaySetEnabled(mOverlay, enabled);
}

void HBXToolCtrlrBase::SetOverlayRef(__ZRPreviewOverlay* overlay) {
  if (overlay == mOverlay) return;
  if (overlay) ZRPreviewOverlayRetain(overlay);
  if (mOverlay) {
    // Detached before the release, because another owner may keep the old overlay alive and it
    // must not call into this tool any more.
    ZRPreviewOverlaySetMessageHandler(mOverlay, nullptr, nullptr, nullptr);
    ZRPreviewOverlayRelease(mOverlay);
  }
  mOverlay = overlay;
  if (mOverlay) {
    ZRCFRef<CFStringRef> id(HBXCreateCFString(OverlayID()));
    ZRPreviewOverlaySetMessageHandler(mOverlay, id.get(), &OverlayHandler, this);
  }
}

void HBXToolCtrlrBase::OverlayHandler(ZRMessageParams* params) {
  if (!params || !params->GetHandlerData()) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return;
  }
  // The void pointer must have been stored from an HBXToolCtrlrBase pointer, as SetOverlayRef,
  // Init and SendMessage do; this cast cannot adjust a pointer to another base.
  static_cast<HBXToolCtrlrBase*>(params->GetHandlerData())->ForwardOverlayMessage(params);
}

int32_t HBXToolCtrlrBase::SendOverlayMessage(ZRMessageParams* params) {
  if (!params || !mOverlay) return kZRBadArgumentErr;
  return ZRPreviewOverlaySendMessage(mOverlay, params);
}

int32_t HBXToolCtrlrBase::ForwardOverlayMessage(ZRMessageParams* params) {
  if (!params) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  // A handler may end the tool (a tool switch); the reference keeps it alive meanwhile.
  AddRef();
  // The loop below puts each handler's user pointer in this slot, so the original is saved here
  // and put back for the caller afterwards.
  void* const own = params->GetHandlerData();
  OverlayMessage(params);
  // A copy: a handler may unregister itself or another one.
  const std::vector<Handler> handlers = mHandlers;
  // A handler unregistered by an earlier one still gets this message, and one registered meanwhile
  // first hears the next.
  for (const Handler& handler : handlers) {
    params->SetHandlerData(handler.user);
    handler.function(params);
  }
  params->SetHandlerData(own);
  // This may drop the last reference and destroy the tool, so no member may be touched after it.
  Release();
  return kZRNoErr;
}

int32_t HBXToolCtrlrBase::SendMessage(ZRMessageParams* params) {
  if (!params) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  // Gives OverlayMessage the same handler data as a message that came from the overlay.
  params->SetHandlerData(this);
  return ForwardOverlayMessage(params);
}

int32_t HBXToolCtrlrBase::ForwardMessage(ZRMessageParams* params) {
  if (!params) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  if (ForwardSynchronously()) return SendMessage(params);
  // The queued call runs after this function has returned, so it needs its own reference to the
  // params.
  params->AddRef();
  QPointer<HBXToolCtrlrBase> self(this);
  QMetaObject::invokeMethod(
      this,
      [self, params] {
        if (self) self->SendMessage(params);
        params->Release();
      },
      Qt::QueuedConnection);
  return kZRNoErr;
}

HBXUndoStack* HBXToolCtrlrBase::UndoStack() const {
  // A stack set on the tool itself takes precedence over the document's.
  if (mUndoStack) return mUndoStack;
  return mDoc ? mDoc->undoStack() : nullptr;
}

int32_t HBXToolCtrlrBase::RegisterEventHandler(EventHandler handler, void* user) {
  if (!handler) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  // Registering the same pair twice succeeds without a second entry, so a handler is not called
  // twice for one message. The same function with another user pointer is a separate entry.
  for (const Handler& h : mHandlers)
    if (h.function == handler && h.user == user) return kZRNoErr;
  mHandlers.push_back(Handler{handler, user});
  return kZRNoErr;
}

int32_t HBXToolCtrlrBase::UnregisterEventHandler(EventHandler handler, void* user) {
  const auto end = std::remove_if(mHandlers.begin(), mHandlers.end(),
                                  [&](const Handler& h) { return h.function == handler && h.user == user; });
  // remove_if returns the end when nothing matched, which is how an unknown pair is told apart.
  if (end == mHandlers.end()) return kZRNotFoundErr;
  mHandlers.erase(end, mHandlers.end());
  return kZRNoErr;
}

void HBXToolCtrlrBase::RegisterUndoRedoCommandFactory(HBXToolUndoRedoCommandFactory* factory) {
  if (factory == mFactory) return;
  // The new factory is referenced before the old one is released, in case the old one holds the
  // last other reference to it.
  if (factory) factory->AddRef();
  if (mFactory) mFactory->Release();
  mFactory = factory;
}

void HBXToolCtrlrBase::UnregisterUndoRedoCommandFactory() { RegisterUndoRedoCommandFactory(nullptr); }

HBXToolCtrlrBase* HBXToolCtrlrBase::GetCompositeToolController(int32_t index) const {
  (void)index;
  // The base has no component tools, so any index gives null here and the unknown name below.
  return nullptr;
}

HBXPreviewerToolName HBXToolCtrlrBase::GetCompositeToolName(int32_t index) const {
  (void)index;
  return kHBXPreviewerToolUnknown;
}
