// HBXToolCtrlrBase: the base of every tool controller. A tool is made by its document's
// tool manager from a four-character id, bound to the preview (or the core view), the
// cursor changer, the host and the document (Init), and switched in and out, shown and
// hidden, enabled and disabled by the manager. Reference counted; main thread only.
//
// Defaults: a tool starts disabled, its overlay too (the tool manager enables the current
// tool), shows when the pointer enters the preview and hides when it leaves,
// supports zoom and pan, delivers forwarded messages later (not synchronously), has no
// modal state, no composite parts and no overlay; the switching and state hooks do nothing.
//
// Messages: a first-generation tool's overlay (CreateOverlay, made by Init) hands its input
// to ForwardOverlayMessage, which gives it to OverlayMessage and then to every handler
// registered with RegisterEventHandler, each seeing its own user value in the message.
// SendOverlayMessage talks to the overlay. SendMessage delivers a message to the tool at
// once; ForwardMessage delivers it at once when ForwardSynchronously() is true and from the
// event loop otherwise.
//
// Core-view tools (whose constructor sets the core-view flag) get the document's core view
// and view controller at Init.
//
// Undo: the tool's commands go on the undo stack set with SetUndoStack, or the document's
// when none is set. Commands reach the document through the tool's document link, which is
// cut when the tool leaves the document (SetDoc to another, or the tool's end).
#pragma once

#include <HBX/HBXDocLink.h>
#include <HBX/HBXExport.h>
#include <HBX/HBXForward.h>
#include <HBX/HBXTypes.h>

#include <ZRImaging/ZRPreviewOverlay.h>

#include <ZRCore/CBaseCore.h>

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class HBXCursorChanger;
class HBXDoc;
class HBXHost;
class HBXToolUndoRedoCommandFactory;
class HBXUndoStack;

class HBX_EXPORT HBXToolCtrlrBase : public QObject, public CBaseCore {
  Q_OBJECT

 public:
  using EventHandler = void (*)(ZRMessageParams* params);

  explicit HBXToolCtrlrBase(QObject* parent = nullptr);
  ~HBXToolCtrlrBase() override;

  // ---- Messages ----
  // To the tool's overlay (params borrowed): the overlay's answer, or 1005 without an
  // overlay or params.
  virtual int32_t SendOverlayMessage(ZRMessageParams* params);
  // A message from the overlay: OverlayMessage, then every registered handler. 1005 for
  // null params (logged).
  virtual int32_t ForwardOverlayMessage(ZRMessageParams* params);
  // To the tool now, as a message of its overlay would come. 1005 for null params.
  virtual int32_t SendMessage(ZRMessageParams* params);
  // To the tool, now or from the event loop (ForwardSynchronously); the tool keeps the
  // params until then.
  virtual int32_t ForwardMessage(ZRMessageParams* params);

  virtual HBXDoc* GetDoc() const { return mDoc; }
  // Moves the tool to another document (lent): the old document's link is cut.
  virtual void SetDoc(HBXDoc* doc);
  virtual HBXHost* GetHost() const { return mHost; }
  virtual void SetHost(HBXHost* host) { mHost = host; }
  virtual void SetName(HBXPreviewerToolName name) { mName = name; }
  virtual HBXPreviewerToolName Name() const { return mName; }
  virtual HBXCursorChanger* cursorChanger() const { return mCursorChanger; }
  virtual MavrelPreviewWidget* previewWidget() const { return mWidget; }
  // The old preview's view (from the preview widget), or null.
  virtual __ZRPreviewView* previewViewRef() const;

  // Keeps the four (all lent; the widget is null for the core view), makes the overlay
  // and registers it with the preview's view, and gives core-view tools the document's
  // core view and controller: 0.
  virtual int32_t Init(MavrelPreviewWidget* widget, HBXCursorChanger* cursorChanger, HBXHost* host, HBXDoc* doc);

  // Composite tools own parts that the manager lists under their own ids.
  virtual int32_t NumCompositeTools() const { return 0; }
  virtual bool IsCompositeTool() const { return NumCompositeTools() > 0; }
  virtual HBXToolCtrlrBase* GetCompositeToolController(int32_t index) const;
  virtual HBXPreviewerToolName GetCompositeToolName(int32_t index) const;

  // ---- The overlay ----
  // +1: the overlay the tool draws and listens through; none here.
  virtual __ZRPreviewOverlay* CreateOverlay() { return nullptr; }
  virtual QString OverlayID() const { return QString(); }
  virtual void OverlayMessage(ZRMessageParams* params) { (void)params; }
  virtual __ZRPreviewOverlay* OverlayRef() const { return mOverlay; }
  // Takes another overlay (retained; the previous one is let go) and listens to it.
  virtual void SetOverlayRef(__ZRPreviewOverlay* overlay);
  virtual bool ShouldAllowEventInFacet(ZRPreviewDisplayModeFacet facet) const {
    (void)facet;
    return true;
  }

  virtual void ResetState() {}
  virtual bool ForwardSynchronously() const { return false; }

  // ---- Undo ----
  virtual void SetUndoStack(HBXUndoStack* stack) { mUndoStack = stack; }
  // The stack set, else the document's; null without either.
  virtual HBXUndoStack* UndoStack() const;
  // Handlers of the overlay's messages: each (function, user) pair once. 1005 for a null
  // function.
  virtual int32_t RegisterEventHandler(EventHandler handler, void* user);
  virtual int32_t UnregisterEventHandler(EventHandler handler, void* user);
  // The factory of the tool's commands (retained; the previous one is let go).
  virtual void RegisterUndoRedoCommandFactory(HBXToolUndoRedoCommandFactory* factory);
  virtual void UnregisterUndoRedoCommandFactory();
  virtual HBXToolUndoRedoCommandFactory* UndoRedoCommandFactory() const { return mFactory; }

  // ---- Switching and state ----
  virtual void OrderIn() {}
  virtual void OrderOut() {}
  virtual bool IsEnabled() const { return mEnabled; }
  virtual bool IsVisible() const { return mVisible; }
  // The overlay follows: only an enabled tool receives the preview's input, so the one
  // current tool of a document takes the presses however many tools it has made.
  virtual void SetEnabled(bool enabled);
  virtual void SetVisible(bool visible) { mVisible = visible; }
  virtual bool ShouldShowOnEnter() const { return true; }
  virtual bool ShouldHideOnLeave() const { return true; }
  virtual bool SupportsZoom() const { return true; }
  virtual bool SupportsPan() const { return true; }
  virtual bool HasModalState() const { return false; }
  virtual bool IsInModalState() const { return false; }
  virtual void UpdateCursor() {}
  virtual bool GetSupportsSmartObject() const { return mSupportsSmartObject; }
  virtual void SetSupportsSmartObject(bool supports) { mSupportsSmartObject = supports; }
  virtual void targetLayerSmartStateChanged(bool smart) { (void)smart; }
  // Whether the tool paints with a brush (the brush tools' base answers true); the manager
  // turns the wheel into brush-size steps for such tools.
  virtual bool IsBrushTool() const { return false; }

  // The link its commands reach the document through (null before a document is set).
  std::shared_ptr<HBXDocLink> docLink() const { return mDocLink; }
  bool IsCoreViewTool() const { return mCoreViewTool; }
  // The document's core view and controller, given at Init to core-view tools (lent).
  ZRCoreView* coreView() const { return mCoreView; }
  ZRCoreViewController* viewController() const { return mViewController; }

 protected:
  // Set by the constructors of core-view tools.
  void SetCoreViewTool(bool coreView) { mCoreViewTool = coreView; }

 private:
  static void OverlayHandler(ZRMessageParams* params);

  struct Handler {
    EventHandler function;
    void* user;
  };

  MavrelPreviewWidget* mWidget = nullptr;      // lent
  HBXCursorChanger* mCursorChanger = nullptr;  // lent
  HBXHost* mHost = nullptr;                    // lent
  HBXDoc* mDoc = nullptr;                      // lent
  std::shared_ptr<HBXDocLink> mDocLink;
  HBXPreviewerToolName mName = kHBXPreviewerToolUnknown;
  __ZRPreviewOverlay* mOverlay = nullptr;  // retained
  HBXUndoStack* mUndoStack = nullptr;      // lent
  HBXToolUndoRedoCommandFactory* mFactory = nullptr;  // retained
  std::vector<Handler> mHandlers;
  ZRCoreView* mCoreView = nullptr;                   // lent
  ZRCoreViewController* mViewController = nullptr;  // lent
  bool mCoreViewTool = false;
  bool mEnabled = false;
  bool mVisible = false;
  bool mSupportsSmartObject = false;
};
