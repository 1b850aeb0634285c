// CPSCtrlr: one proxy run on the plug-in's side. Startup prepares the host document (a
// background becomes a layer; a document that is not RGB is converted after a snapshot)
// and builds a document of the document library through the hidden filter; while the wait
// dialog's modal loop runs, a listener thread reads the application's requests on the
// remote client's listener connection and hands each to the main thread, where the
// handlers work on that document and on the host; when the dialog has closed, EndRun
// stops the listener and replays the resize the application announced.
//
// Reference counted. Everything but the listener runs on the main thread.
#pragma once

#include <PSProxy/CDocBuilder.h>
#include <PSProxy/CFilterAPI.h>
#include <PSProxy/CPSWaitDialog.h>

#include <ProxyProtocol/CProxyPluginAPI.h>
#include <ProxyProtocol/CRemotePluginAPI.h>
#include <ProxyProtocol/CRunInfo.h>

#include <ZRCore/CBaseCore.h>
#include <ZRCore/ZRGeometry.h>
#include <ZRCore/ZRHttpMessage.h>
#include <ZRCore/ZRProcess.h>
#include <ZRCore/ZRSocket.h>
#include <ZRDocument/ZRDocTypes.h>

#include <CoreFoundation/CFData.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stdint.h>
#include <string>
#include <thread>

class CPSCtrlr : public CBaseCore {
 public:
  // Peer data beyond these sizes is refused.
  static constexpr int64_t kMaxPeerDataBytes = 16 * 1024 * 1024;
  static constexpr size_t kMaxLayerNameBytes = 1023;

  CPSCtrlr();

  // Takes a reference on the record (borrowed) and looks its product up by host key.
  void SetRunInfo(CRunInfo* record);
  CRunInfo* GetRunInfo() const { return mRunInfo; }
  // Prepares the run; `go` comes back false when stored parameters were replayed at once.
  int32_t Startup(CRunInfo* record, bool& go);

  // Shows the wait dialog (SetWaitDialog) and lets the application work: finds the
  // application over its request server or starts it, waits until it is ready, hands it
  // the run record and serves its requests, each connection step queued in the dialog's
  // modal loop so that Cancel acts between them. Then EndRun. 0 when the application
  // reported success; -128 for a cancel, an application in use, one that never became
  // reachable or ready, or one that failed or vanished.
  int32_t Run();

  // Waits of the connection steps; tests shorten them.
  struct Timing {
    int32_t attemptMs = 1000;      // between connection attempts
    int32_t attempts = 120;        // after the launch
    int32_t pollMs = 250;          // between "server_info" polls
    int32_t readyLimitMs = 120000; // how long an application may stay not ready
  };
  void SetTiming(const Timing& timing) { mTiming = timing; }
  // Who owns the socket at the other end of a connected socket: 0 with the user id. The
  // kernel's socket tables by default.
  using OwnerLookup = std::function<int32_t(__ZRSocket* socket, uint32_t* uid)>;
  void SetOwnerLookup(OwnerLookup lookup) { mOwnerLookup = std::move(lookup); }
  // Starts the application with the arguments (borrowed): ZRProductLaunchChild of the
  // record's product by default.
  using Launcher = std::function<int32_t(CFArrayRef arguments, ZRProcessChild* child)>;
  void SetLauncher(Launcher launcher) { mLauncher = std::move(launcher); }
  int32_t FailedAttempts() const { return mFailedAttempts; }
  bool Launched() const { return mChild.descriptor >= 0 || mChild.pid > 0; }
  const ZRProcessChild& Child() const { return mChild; }

  // The smart-object road: plays the record's smart filter with the names and ids of the
  // target layer and of the views of the layers above and below it ('FraL', 'FaiL',
  // 'FrcL', 'FriL', 'FrbL', 'FbiL'); the descriptor the host answers becomes the action
  // parameters' descriptor. The play's result.
  int32_t RunSmartFilter(CRunInfo* record, PIActionParameters* parameters);

  // The remote client (owned); the listener reads its listener connection.
  CRemotePluginAPI* Remote() const { return mRemote; }
  // The dialog that the handlers report progress to and stop (borrowed; null for none).
  void SetWaitDialog(CPSWaitDialog* dialog) { mWaitDialog = dialog; }

  // Starts the listener thread on the remote client's listener connection: 0, or 1005
  // without one.
  int32_t StartListener();
  // After the dialog closed with `dialogResult`: disconnects, lets a listener waiting for
  // an answer go on, joins it, removes the snapshot and, only when the run succeeded,
  // replays the announced resize. 0 after success, else -128 (or the replay's failure).
  int32_t EndRun(int32_t dialogResult);

  // The request handling of the main thread (the listener queues it); the reply gets the
  // handler's content, or {"result": code} for a failure.
  int32_t HandleRequest(__ZRHttpMessage* request, __ZRHttpMessage* reply);

  __ZRDoc* GetDocument() const { return mDoc; }
  CFDataRef GetResizeDocParams() const { return mResizeParams; }
  void SetResizeDocParams(CFDataRef params);
  bool FinishedByApplication() const { return mFinishedByApp; }
  int32_t ListenerError();

  // Host edits.
  int32_t SetTargetLayer(int32_t layerID);
  int32_t MakeSnapshot(const char* name);
  int32_t DeleteSnapshot();
  int32_t SelectSnapshot(const char* name);
  int32_t SelectLastSnapshot();
  int32_t CleanupSnapshot();
  const std::string& SnapshotName() const { return mSnapshotName; }
  // Writes the parameters to "ProxyPreset.vtp" (through a temporary file) in the resize
  // product's user support folder and plays the engine automation on it; the file is gone
  // afterwards on every path.
  int32_t DoResizeDoc(CFDataRef parameters);

 protected:
  ~CPSCtrlr() override;

 private:
  int32_t ConvertBackgroundToLayerIfNeeded();
  int32_t ConvertToRGBIfNeeded();
  int32_t ConvertToProfile();
  int32_t CreateLayers();

  // The connection steps (main thread, one per turn of the modal loop).
  enum class Phase { Idle, Connecting, Polling, Running, Over };
  void WaitDlgCtrlr();
  void Step();
  void ScheduleStep(int32_t milliseconds);
  void StopDialog(int32_t value);
  int32_t TryConnect();
  int32_t LaunchRemotePlugin();
  int32_t CheckPeer(__ZRSocket* socket);

  void ListenForRequests();
  static void HandleRequestProc(void* context, CFDictionaryRef parameters);
  static void StopRequestProc(void* context, CFDictionaryRef parameters);

  int32_t HandlePluginFinished(__ZRHttpMessage* request, __ZRHttpMessage* reply);
  int32_t HandleGetImageTile(__ZRHttpMessage* request, __ZRHttpMessage* reply);
  int32_t HandleSetImageTile(__ZRHttpMessage* request, __ZRHttpMessage* reply);
  int32_t HandleGetImageInfo(__ZRHttpMessage* request, __ZRHttpMessage* reply);
  int32_t HandleSetSelectionPath(__ZRHttpMessage* request, __ZRHttpMessage* reply);
  int32_t HandleBeginImageTransaction(__ZRHttpMessage* request, __ZRHttpMessage* reply);
  int32_t HandleEndImageTransaction(__ZRHttpMessage* request, __ZRHttpMessage* reply);
  int32_t HandleGetColorProfile(__ZRHttpMessage* request, __ZRHttpMessage* reply);
  int32_t HandleCreateLayer(__ZRHttpMessage* request, __ZRHttpMessage* reply);
  int32_t HandlePluginRunCompleted(__ZRHttpMessage* request, __ZRHttpMessage* reply);
  int32_t HandleProgress(__ZRHttpMessage* request, __ZRHttpMessage* reply);
  int32_t CreateLayerMaskIfNeeded(int32_t layerID);
  // The transaction's image when the tile dictionary describes a rectangle inside it of
  // its depth and planes: 0 with `image` and `rect`, 1005 without a transaction, 1006
  // for a tile of another shape.
  int32_t CheckTile(CFDictionaryRef tile, bool withPixels, __ZRImage*& image, ZRRect& rect);
  // +1 in `record`: the run record of the content, or 1006 when it is none or carries
  // scripting parameters beyond kMaxPeerDataBytes.
  static int32_t ReadRecord(__ZRHttpMessage* request, CRunInfo*& record);

  CRemotePluginAPI* mRemote;                // owned
  __ZRDoc* mDoc = nullptr;                  // owned
  CFilterAPI* mFilter;                      // owned
  CRunInfo* mRunInfo = nullptr;             // one reference
  __ZRProduct* mProduct = nullptr;          // lent by the registry
  CPSWaitDialog* mWaitDialog = nullptr;     // borrowed
  CFDataRef mResizeParams = nullptr;        // one reference
  std::string mSnapshotName;
  bool mFinishedByApp = false;
  int32_t mTransactionType = 0;
  int32_t mImageType = 0;
  int32_t mLayerID = 0;

  // The listener thread and the main thread meet here. mMutex guards mPending,
  // mRunOver, mListenerError and the current request and reply; the listener waits on
  // mCondition until mPending is 0 or the run is over.
  std::mutex mMutex;
  std::condition_variable mCondition;
  int32_t mPending = 0;
  bool mRunOver = false;
  int32_t mListenerError = 0;
  __ZRHttpMessage* mRequest = nullptr;
  __ZRHttpMessage* mReply = nullptr;
  std::thread mListener;  // started by StartListener, joined by EndRun or the destructor

  Timing mTiming;
  OwnerLookup mOwnerLookup;
  Launcher mLauncher;
  Phase mPhase = Phase::Idle;
  int32_t mAttempt = 0;
  int32_t mFailedAttempts = 0;
  int32_t mPolls = 0;
  bool mConnected = false;
  bool mRunSent = false;                  // "run_plugin" went to the application
  ZRProcessChild mChild;                  // the application when this controller started it
  std::unique_ptr<class QTimer> mStepTimer;  // runs the next connection step
};
