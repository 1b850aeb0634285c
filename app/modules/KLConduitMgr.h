// KLConduitMgr: answers the "layers" commands of host-application plug-ins on the local
// command server — hand photos over to open, edit or batch-process in a module, send
// metadata as a ".cvx" sidecar, make albums, add catalogued folders — and keeps the state
// of one conduit session: its module and files, whether a batch or one-by-one run is under
// way, and the status the host polls.
//
// Status: 0 idle or open for interactive work, 1 taking a request in, 3 processing, 4
// processing completed, 5 cancelled or failed. Every road out of a request leaves the
// loading flag cleared unless processing started, and processing always ends in
// doneProcessingSlot, so a host never polls a session that is stuck.
//
// What a peer sends is checked before it is used: paths are absolute, existing, bounded in
// length and number; integers are whole numbers; bodies and the dynamic preset are bounded
// and must parse as property lists.
//
// Main thread only; nothing is locked. The replies leave before longer work starts (a
// queued signal for batches, a zero-delay timer for one-by-one runs and the session end).
#pragma once

#include "KLConduitEnv.h"

#include <ZRCore/ZRHttpMessage.h>

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <stdint.h>

class HBXPreset;

class KLConduitMgr : public QObject {
  Q_OBJECT

 public:
  enum LayerOperation { kNothing = 0, kOpenEach = 1, kAddAsLayers = 2, kNewDocumentWithLayers = 3 };
  enum Status { kIdle = 0, kTakingIn = 1, kProcessing = 3, kCompleted = 4, kCancelled = 5 };

  // Bounds on what one request may carry.
  static constexpr int kMaxPaths = 10000;
  static constexpr int kMaxPathLength = 4096;  // UTF-8 bytes
  static constexpr int kMaxPresetBytes = 1024 * 1024;
  static constexpr int kMaxMetadataBytes = 16 * 1024 * 1024;
  static constexpr int kAlbumNameTries = 5;
  // Lines of one warning box, and of the reasons of one answer; more are counted.
  static constexpr int kWarningLines = 10;

  // The application's manager over the application's environment, owned by the application's services (KLAppServices),
  // made on first use; it outlives the request server, which stops at quit.
  static KLConduitMgr* sharedInstance();

  // A manager over its own environment (tests).
  explicit KLConduitMgr(std::unique_ptr<KLConduitEnv> env);
  ~KLConduitMgr() override;

  // Answers one command of URI "layers". A failure is answered with the status
  // kBadRequestStatus for a refused request (result 1005: an unknown command, a malformed
  // parameter, an unknown module, an album name that is none) or kFailedStatus for one
  // that could not be done (a full disk), and the code under "result" and what it means
  // under "reason" beside whatever the command answers ("layer_operation"; for open_browse
  // "reason" holds the reasons of the folders refused, one a line).
  void handleServerRequest(__ZRHttpMessage* request, __ZRHttpMessage* response);
  static constexpr int32_t kBadRequestStatus = 400;
  static constexpr int32_t kFailedStatus = 500;

  int status() const { return mStatus; }
  bool loading() const { return mLoading; }
  bool processing() const { return mProcessing; }
  int hostKind() const { return mHostKind; }
  const QString& moduleID() const { return mModuleID; }
  const QString& personality() const { return mPersonality; }
  const QStringList& files() const { return mFiles; }
  bool smartPhotoChoice() const { return mSmartChoice; }
  HBXPreset* preset() const { return mPreset; }
  void cancel() { mStatus = kCancelled; }
  bool canceled() const { return mStatus == kCancelled; }
  void setPreset(HBXPreset* preset);  // retains the new one, releases the old one

  // The next album name to try after `name`: "Trip" → "Trip_1", "Trip_12" → "Trip_13";
  // the text after the first underscore that a digit follows counts as 0 when it is not a
  // whole number that fits 64 bits ("A_1_B" → "A_1").
  static QString nextAlbumName(const QString& name);

  // The sidecar the metadata of `photo` goes to: an absolute path to an existing regular
  // image file (not a link) in a writeable folder gives the folder, the name up to its last
  // dot, and ".cvx". Empty when the photo does not qualify or the sidecar is a link.
  static QString sidecarForPhoto(const QString& photo);
  // Writes the metadata body's "exif", "iptc", "xmp" and "ps" dictionaries as the XMP
  // sidecar (temporary file, then rename): 0, 1005 for a photo that does not qualify, or
  // the failure.
  static int32_t writeSidecar(const QString& sidecar, CFDictionaryRef body);

  // The smart photo question for a file list: 3 without unsmart PSD files, the setting
  // when it is 2 or 3, else the user's answer (2, 3; 0 for Cancel or closing the box).
  int determineConduitPSD(const QStringList& files);

 public slots:
  void processBatch();
  void batchComplete(bool canceled);
  void processWizard();
  void pluginWizardComplete();
  void doneProcessingSlot();
  void conduitSessionCompletedDeferredSlot();
  void progressCanceledSlot() { cancel(); }

 signals:
  void runBatch();

 private:
  int32_t openLayersStart(__ZRHttpMessage* request, CFMutableDictionaryRef reply);
  int32_t openLayersAsBrowse(__ZRHttpMessage* request, CFMutableDictionaryRef reply);
  int32_t openLayers(__ZRHttpMessage* request);
  int32_t openBrowse(__ZRHttpMessage* request, CFMutableDictionaryRef reply);
  int32_t checkLoadStatus(CFMutableDictionaryRef reply);
  int32_t checkConduitStatus(CFMutableDictionaryRef reply);
  int32_t sendMeta(__ZRHttpMessage* request);
  int32_t sendCollection(__ZRHttpMessage* request);
  int32_t cancelCommand();
  // The busy and module tests of open_layers_start and open_layers_as_browse; a refusal
  // brings the main window to the front and warns after the reply.
  enum RunTest { kMayRun, kBusy, kNoSuchModule };
  RunTest mayRun(const QString& pluginID);
  // Shows the warning once the reply has left, unless the same is up or waiting already;
  // waiting warnings of one title are one box.
  void warnAfterReply(const QString& title, const QString& text);
  void showWarnings();
  struct Warning {
    QString title;
    QStringList lines;
    int more = 0;  // lines left out beyond kWarningLines
  };
  bool pluginExists(const QString& pluginID);
  void handleOpenLayersModeless(int operation, const QStringList& files);
  void readHost(__ZRHttpMessage* request);
  void endLoading(int status);

  std::unique_ptr<KLConduitEnv> mEnv;
  QString mModuleID;
  QString mPersonality;
  QString mPreviousModuleID;
  HBXPreset* mPreset = nullptr;  // retained
  QStringList mFiles;
  bool mProcessing = false;
  bool mLoading = false;
  int mStatus = kIdle;
  int mHostKind = 0;
  bool mSmartChoice = false;
  bool mCancelled = false;
  bool mWarning = false;  // a warning is waiting to show or showing
  QList<Warning> mWaiting;
  Warning mShowing;
};
