// KLToolManager: a document's tool manager. It makes tool controllers on first use from
// their ids (KLToolFactory), keeps them in a list, holds the current tool, switches tools,
// and keeps the state the preview's input needs: whether the pointer is inside, whether a
// mouse button is down, a held Space as a temporary switch to the pan tool, the wheel as
// brush-size steps, and a delayed busy cursor.
//
// Input: with the old preview widget the manager follows the widget's input signals
// (Init connects them); with the core view it follows the view controller's. The wheel
// zooms, pans or steps the brush size as the user's scrolling preference says; the view
// tools do the zooming (the zoom tool of the old preview, the pan-zoom tool of the core
// view) and the panning (their PanAmountChangedSlot).
//
// Space-pan: a Space press (not auto-repeated, no button down, the current tool supports
// panning) saves the current tool and switches to the pan tool of the previewer; the
// Space release switches back. The pan also ends, back to the saved tool, when the
// preview or the application loses focus (the release then never arrives here) and when
// the module lets its tools go (RemoveAllTools).
//
// Reference counted; main thread only. The manager watches the application's events
// (key releases while a space-pan runs, focus losses) from construction to destruction.
#pragma once

#include "KLDocToolManager.h"
#include "KLToolServices.h"

#include <QList>
#include <QObject>
#include <QPointer>

class KLCursorChanger;
class QEvent;
class QKeyEvent;
class QMouseEvent;
class QTabletEvent;
class QTimer;
class QWheelEvent;
class QWidget;

class KLToolManager : public QObject, public KLDocToolManager {
  Q_OBJECT

 public:
  // Busy cursor states.
  enum BusyState : int32_t { kBusyNone = 0, kBusyLocked = 1, kBusyIdle = 2, kBusyPending = 3, kBusyShown = 4 };

  // The manager asks the tools' `services` (copied) and hands them to each tool it makes.
  KLToolManager(HBXPreviewer kind, const KLToolServices& services);

  int32_t Init(MavrelPreviewWidget* widget, HBXHost* host, HBXDoc* doc) override;
  int32_t AddTool(HBXToolCtrlrBase* tool, HBXPreviewerToolName id) override;
  int32_t RemoveTool(HBXPreviewerToolName id) override;
  HBXToolCtrlrBase* CreateToolInstance(HBXPreviewerToolName id) override;
  int32_t ReleaseToolInstance(HBXPreviewerToolName id) override;
  HBXToolCtrlrBase* GetTool(HBXPreviewerToolName id) override;
  // The tool listed under `id`, or null: unlike GetTool it makes none.
  HBXToolCtrlrBase* ExistingTool(HBXPreviewerToolName id) const;
  HBXToolCtrlrBase* CurrentTool() override { return GetTool(mCurrentTool); }
  HBXPreviewerToolName CurrentToolName() override { return mCurrentTool; }
  bool IsToolEnabled(HBXPreviewerToolName id) override;
  bool IsToolVisible(HBXPreviewerToolName id) override;
  void SetCurrentTool(HBXPreviewerToolName id, HBXToolManagerFlags flags) override;
  void SetToolEnabled(HBXPreviewerToolName id, bool enabled) override;
  void SetToolVisible(HBXPreviewerToolName id, bool visible) override;
  void SetDoc(HBXDoc* doc);
  HBXCursorChanger* CursorChanger() override;
  void StartBusyWaitCursor(int32_t milliseconds) override;
  void SetBusyWaitCursorLocked(bool locked) override;
  void StopBusyWaitCursor() override;
  void ResetAllTools();
  void DisableAllTools();
  void HideAllTools();
  bool ConnectSignal(const char* signal, const QObject* receiver, const char* method) override;
  bool DisconnectSignal(const char* signal, const QObject* receiver, const char* method) override;
  bool ConnectSlot(const QObject* sender, const char* signal, const char* slot) override;
  bool DisconnectSlot(const QObject* sender, const char* signal, const char* slot) override;
  void setViewController(ZRCoreViewController* controller) override;

  void Dispose() override;
  // Lets every tool go except the pan, pan-zoom and zoom tools; no current tool remains,
  // and a running space-pan ends.
  void RemoveAllTools();
  // Rebinds the cursor changer: to the document's core view when on, to the preview widget
  // otherwise.
  void setUseNewPreview(bool on);
  void targetLayerSmartStateChanged(bool smart);
  void setPreviewerKind(HBXPreviewer kind) override { mKind = kind; }

  bool spacePanActive() const { return mSpacePan; }
  HBXPreviewerToolName savedTool() const { return mSavedTool; }
  BusyState busyState() const { return mBusy; }
  int toolCount() const { return static_cast<int>(mTools.size()); }
  // The widget the tools draw on: the preview widget (kind 1) or the controller's core view
  // (kind 2); focus and synthetic moves go there.
  QWidget* previewTarget() const;

 signals:
  void decrementBrushSizeSignal();
  void incrementBrushSizeSignal();

 public slots:
  void OnPreviewWidgetChanged(QEvent* event, bool widgetIsEnabled);
  void OnPreviewWidgetMousePressEvent(QMouseEvent* event);
  void OnPreviewWidgetMouseDoubleClickEvent(QMouseEvent* event) { (void)event; }
  void OnPreviewWidgetMouseReleaseEvent(QMouseEvent* event);
  void OnPreviewWidgetMouseMoveEvent(QMouseEvent* event);
  void OnPreviewWidgetEnterEvent(QEvent* event);
  void OnPreviewWidgetLeaveEvent(QEvent* event);
  void OnPreviewWidgetKeyPressEvent(QKeyEvent* event);
  void OnPreviewWidgetKeyReleaseEvent(QKeyEvent* event);
  void OnPreviewWidgetWheelEvent(QWheelEvent* event);
  void OnPreviewWidgetTabletEvent(QTabletEvent* event) { (void)event; }
  void OnPreviewWidgetTabletMoveEvent(QTabletEvent* event) { (void)event; }
  void OnBusyWaitTimeout();
  void DumpTools();
  void OnBusyWaitStart(int msec);

 protected:
  ~KLToolManager() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Entry {
    HBXPreviewerToolName id;
    HBXToolCtrlrBase* tool;  // retained
  };
  void endSpacePan(bool restore);
  void simulateMouseMove();
  void showOnEnter();

  KLCursorChanger* mCursorChanger = nullptr;  // owned
  void connectWidget(MavrelPreviewWidget* widget);
  void disconnectWidget();
  void refreshAfterLeave();
  void wheelZoom(QWheelEvent* event, int delta, bool vertical);
  void wheelPan(int delta, bool vertical);

  QPointer<MavrelPreviewWidget> mWidget;       // lent; may go before the manager
  QList<QMetaObject::Connection> mWidgetConnections;
  ZRCoreViewController* mViewController = nullptr;  // retained
  QList<QMetaObject::Connection> mControllerConnections;
  HBXPreviewerToolName mCurrentTool;
  HBXPreviewerToolName mSavedTool;
  QList<Entry> mTools;
  HBXHost* mHost = nullptr;  // lent
  HBXDoc* mDoc = nullptr;    // lent
  bool mSpacePan = false;
  bool mMouseDown = false;
  bool mPointerInside = false;
  bool mUseNewPreview = false;
  HBXPreviewer mKind;
  const KLToolServices mServices;
  BusyState mBusy = kBusyIdle;
  BusyState mSavedBusy = kBusyNone;
};
