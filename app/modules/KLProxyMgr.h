// KLProxyMgr: the application's side of a proxy session, one module run on a document that
// the Photoshop plug-in hands over on the local command server (URI "plugin_proxy"). It
// answers the plug-in's commands, keeps the run record, pulls the document in through a
// KLProxyDoc, switches to the requested module with the record's preset and, when the
// module is left, sends the result and the record back on the plug-in's listener stream.
//
// Who may steer a run: "run_plugin" is refused (reply "in_use" 1, nothing changed) while a
// run exists, while a document is open, and from a client whose listener stream is not
// attached; the proxy connection is made only for the accepted client. "proxy_finished",
// "proxy_cancel" and "apply_changes" count only when they come from the connection that
// sent the run's "run_plugin"; anyone else changes nothing.
//
// A "proxy_cancel" that arrives while the document is still loading or the module is not
// up yet is kept and ends the run as soon as it can: the plug-in is waiting for its end.
//
// Scripting parameters: a "combined" block carries the preset's information and extended
// information with 64-bit lengths; lengths are checked against the block before anything
// is read. A block that cannot be read ends the run towards the plug-in with
// "proxy_finished" and the cancelled result (-128).
//
// Main thread only; nothing is locked. The run starts and the apply question are deferred
// by zero-delay timers, so the reply to the plug-in's request leaves first.
#pragma once

#include "KLPluginProxySession.h"
#include "KLProxyServices.h"

#include <ZRCore/ZRServer.h>
#include <ZRDocument/ZRDocTypes.h>
#include <ZRQtBase/ZRQtServerMsg.h>

#include <CoreFoundation/CFData.h>

#include <QObject>
#include <QString>

#include <functional>
#include <stdint.h>

class CProxyPluginAPI;
class CRunInfo;
class HBXPreset;
class KLModuleWindow;
class KLPlugin;
class KLPluginMgr;
class QWidget;

class KLProxyMgr : public QObject, public KLPluginProxySession {
  Q_OBJECT

 public:
  // The eight letters that open a block of both preset parts.
  static constexpr char kCombinedTag[] = "combined";

  // A manager of its own (tests); the application uses the shared one. The manager asks
  // the services of `context` it uses at each use (KLProxyServices).
  explicit KLProxyMgr(const KLAppContext& context);
  ~KLProxyMgr() override;

  // The window the run's document opens in (borrowed; may be null). The main window sets
  // itself; its proxy-run flag follows the run record.
  void setMainWindow(KLModuleWindow* window) { mWindow = window; }
  // The module manager of the runs (borrowed); the shared one when none is set.
  void setPluginMgr(KLPluginMgr* manager) { mPluginMgr = manager; }
  KLPluginMgr* pluginMgr() const;
  // How the application quits when a run ends it (QCoreApplication::quit unless set).
  void setQuitHandler(const std::function<void()>& quit) { mQuit = quit; }

  void handleRequest(const ZRQtServerMsg& message);
  // Every new server connection; nothing to do.
  void connectionAdded(const ZRQtServerMsg& message);

  // ---- The session as the module manager sees it ---------------------------------------------
  bool isRunActive() const override { return mRecord != nullptr; }
  QString runModuleID() const override { return mModuleID; }
  bool hasScriptingParams() const override;
  void updateScriptingParams(HBXPreset* preset) override;
  int32_t runCompleted(HBXPreset* preset, HBXExitMode exitMode) override;
  bool applyToTargetLayer() const override;
  void quitApplication() override;

  // The record's "host_supports_resize", 1 without a record.
  int32_t hostSupportsResize() const;
  // The run record (lent), null outside a run.
  CRunInfo* runRecord() const { return mRecord; }
  int32_t layerBelow() const { return mLayerBelow; }
  int32_t layerAbove() const { return mLayerAbove; }
  int32_t hostTargetLayer() const { return mHostTargetLayer; }
  int32_t localTargetLayer() const { return mLocalTargetLayer; }

  // ---- Scripting parameters ------------------------------------------------------------------
  // +1 in `preset` (also on failure): the preset of the block (borrowed): both parts of a
  // "combined" block, else the whole block as the information unless the preset has one
  // already. 0, or -1 for a combined block whose lengths do not fit it.
  static int32_t createPresetFromCombinedData(CFDataRef data, HBXPreset*& preset);
  // +1: the preset's information alone when it has no extended information, else the
  // combined block; null when the preset has no information or the block cannot be made.
  static CFDataRef createCombinedDataFromPreset(HBXPreset* preset);

  // The last non-target layer before the first target layer, and the last one after it.
  static void recordLayerAboveAndBelow(__ZRDoc* doc, int32_t& below, int32_t& above);

 public slots:
  void runPluginSlot();
  void applyChangesTimerSlot();

 private:
  void handleRunPlugin(const ZRQtServerMsg& message);
  // A cancel that came while the run's module was not up yet ends the run when it is.
  void moduleSwitched(KLPlugin* plugin);
  // Ends the run towards the plug-in as cancelled, closes its document and quits.
  void abandonRun();
  bool fromRunClient(const ZRQtServerMsg& message) const;
  int32_t loadDoc();
  // Releases the record, the connection and the run's client; the module identifier empties.
  void clearRun();
  void setRunActiveFlag(bool active);
  // The window's widget, which the run's messages stand over; null without a window.
  QWidget* windowWidget() const;

  const KLProxyServices mServices;
  CProxyPluginAPI* mProxy = nullptr;               // one reference, or null
  CRunInfo* mRecord = nullptr;                     // one reference, or null
  __ZRServerConnection* mRunClient = nullptr;      // retained: the connection of "run_plugin"
  QString mModuleID;
  bool mCancelPending = false;  // "proxy_cancel" came before the run's module was current
  int32_t mLayerBelow = -1;
  int32_t mLayerAbove = -1;
  int32_t mHostTargetLayer = -1;
  int32_t mLocalTargetLayer = -1;
  KLModuleWindow* mWindow = nullptr;  // borrowed
  KLPluginMgr* mPluginMgr = nullptr;  // borrowed
  std::function<void()> mQuit;
};
