// HBXToolManager: a document's tool manager as modules reach it (through the host or the
// document): it makes tool controllers on first use from their four-character ids, keeps
// them, switches the current tool and routes the preview's input to it. Reference counted.
// Implemented by the application; main thread only.
#pragma once

#include <HBX/HBXExport.h>
#include <HBX/HBXForward.h>
#include <HBX/HBXTypes.h>

#include <ZRCore/CBaseCore.h>

class HBXCursorChanger;
class HBXDoc;
class HBXHost;
class HBXToolCtrlrBase;

class HBX_EXPORT HBXToolManager : public CBaseCore {
 public:
  ~HBXToolManager() override = default;

  // Binds the manager to the preview (null for the core view), the host and the document
  // (all lent): 0.
  virtual int32_t Init(MavrelPreviewWidget* widget, HBXHost* host, HBXDoc* doc) = 0;
  // Lists the tool under the id (the manager takes a reference): 0, or -1 when a tool is
  // already listed under it.
  virtual int32_t AddTool(HBXToolCtrlrBase* tool, HBXPreviewerToolName id) = 0;
  virtual int32_t RemoveTool(HBXPreviewerToolName id) = 0;  // 0, or -1 when none is listed
  virtual HBXToolCtrlrBase* CreateToolInstance(HBXPreviewerToolName id) = 0;  // +1, or null
  virtual int32_t ReleaseToolInstance(HBXPreviewerToolName id) = 0;
  // The tool of the id (lent), made on first request; null for 'PTun' and unknown ids.
  virtual HBXToolCtrlrBase* GetTool(HBXPreviewerToolName id) = 0;
  virtual HBXToolCtrlrBase* CurrentTool() = 0;  // lent; may be null
  virtual HBXPreviewerToolName CurrentToolName() = 0;
  virtual bool IsToolEnabled(HBXPreviewerToolName id) = 0;
  virtual bool IsToolVisible(HBXPreviewerToolName id) = 0;
  virtual void SetCurrentTool(HBXPreviewerToolName id, HBXToolManagerFlags flags) = 0;
  virtual void SetToolEnabled(HBXPreviewerToolName id, bool enabled) = 0;
  virtual void SetToolVisible(HBXPreviewerToolName id, bool visible) = 0;
  virtual HBXCursorChanger* CursorChanger() = 0;  // lent; null before Init
  virtual void StartBusyWaitCursor(int32_t milliseconds) = 0;
  virtual void StopBusyWaitCursor() = 0;
  // Signals and slots in their string form (SIGNAL and SLOT); true when the connection
  // exists (or was removed).
  virtual bool ConnectSignal(const char* signal, const QObject* receiver, const char* method) = 0;
  virtual bool DisconnectSignal(const char* signal, const QObject* receiver, const char* method) = 0;
  virtual bool ConnectSlot(const QObject* sender, const char* signal, const char* slot) = 0;
  virtual bool DisconnectSlot(const QObject* sender, const char* signal, const char* slot) = 0;
  virtual void setViewController(ZRCoreViewController* controller) = 0;  // retained; null unbinds
};
