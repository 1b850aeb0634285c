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
#include <ZRDocument/ZRDocTypes.h>

#include <CoreFoundation/CFData.h>

#include <condition_variable>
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
};
