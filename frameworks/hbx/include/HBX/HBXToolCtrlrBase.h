// HBXToolCtrlrBase: the base of every tool controller. A tool is made by its document's
// tool manager from a four-character id, bound to the preview (or the core view), the
// cursor changer, the host and the document (Init), and switched in and out, shown and
// hidden, enabled and disabled by the manager. Reference counted; main thread only.
//
// Defaults: a tool shows when the pointer enters the preview and hides when it leaves,
// supports zoom and pan, has no modal state and no composite parts; the switching and
// state hooks do nothing.
#pragma once

#include <HBX/HBXExport.h>
#include <HBX/HBXForward.h>
#include <HBX/HBXTypes.h>

#include <ZRCore/CBaseCore.h>

#include <QObject>

class HBXCursorChanger;
class HBXDoc;
class HBXHost;

class HBX_EXPORT HBXToolCtrlrBase : public QObject, public CBaseCore {
  Q_OBJECT

 public:
  explicit HBXToolCtrlrBase(QObject* parent = nullptr);
  ~HBXToolCtrlrBase() override;

  // Keeps the four (all lent; the widget is null for the core view): 0.
  virtual int32_t Init(MavrelPreviewWidget* widget, HBXCursorChanger* cursorChanger, HBXHost* host, HBXDoc* doc);

  virtual HBXDoc* GetDoc() const { return mDoc; }
  virtual void SetDoc(HBXDoc* doc) { mDoc = doc; }
  virtual HBXHost* GetHost() const { return mHost; }
  virtual void SetHost(HBXHost* host) { mHost = host; }
  virtual void SetName(HBXPreviewerToolName name) { mName = name; }
  virtual HBXPreviewerToolName Name() const { return mName; }
  virtual HBXCursorChanger* cursorChanger() const { return mCursorChanger; }
  virtual MavrelPreviewWidget* previewWidget() const { return mWidget; }

  // Composite tools own parts that the manager lists under their own ids.
  virtual int32_t NumCompositeTools() const { return 0; }
  virtual bool IsCompositeTool() const { return false; }
  virtual HBXToolCtrlrBase* GetCompositeToolController(int32_t index) const;
  virtual HBXPreviewerToolName GetCompositeToolName(int32_t index) const;

  virtual void ResetState() {}
  virtual void OrderIn() {}
  virtual void OrderOut() {}
  virtual bool IsEnabled() const { return mEnabled; }
  virtual bool IsVisible() const { return mVisible; }
  virtual void SetEnabled(bool enabled) { mEnabled = enabled; }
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

 private:
  MavrelPreviewWidget* mWidget = nullptr;      // lent
  HBXCursorChanger* mCursorChanger = nullptr;  // lent
  HBXHost* mHost = nullptr;                    // lent
  HBXDoc* mDoc = nullptr;                      // lent
  HBXPreviewerToolName mName = kHBXPreviewerToolUnknown;
  bool mEnabled = false;
  bool mVisible = false;
  bool mSupportsSmartObject = false;
};
