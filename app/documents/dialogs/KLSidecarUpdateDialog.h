// KLSidecarUpdateDialog: asks, for a photo whose settings sidecar changed on disk, whether
// its settings are to be taken from the sidecar or the sidecar overwritten with the local
// settings; the settings service asks it through kKLSidecarUpdateDialogFunc from whatever
// thread it runs on.
//
// The question always runs on the main thread, and every look at the user interface
// (modal windows, the progress window, the browse view) is made there too: a call from
// another thread posts the question to the main thread and waits for it. When the main
// thread does not take the question up within 100 ms (it may be waiting for that very
// thread), or the user interface is busy with a modal window or the progress window, the
// answer is false (leave the photo alone this time) and nothing is asked later. On the
// main thread the question is asked at once.
//
// One instance, made by the main window at start-up (initialize). Thread-safe as described.
#pragma once

#include "KLServiceAsk.h"

#include <ZRQtExplore/ZRExploreKey.h>
#include <ZRQtBase/ZRQtPath.h>

#include <QMutex>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>

class KLSidecarUpdateDialog : public QObject {
  Q_OBJECT

 public:
  // One question and its answers.
  struct Params {
    QString name;
    bool pending = false;
    bool useLocalSettings = false;
    bool updateFromSidecar = false;
    bool applyToAll = false;
  };

  // Makes the single instance (a child of `parent`), which asks the services of `context`
  // for the window, the catalogue, the progress window and the settings at each use.
  static void initialize(const KLAppContext& context, QObject* parent);
  static KLSidecarUpdateDialog* instance();
  // The decision (see above): true to go on with the two answers, false to leave the photo
  // alone this time.
  static bool runOnMainThread(const ZRQtPath& photo, bool& useLocalSettings, bool& updateFromSidecar);
  // How long a caller on another thread waits for the main thread to take its question up
  // (100 ms unless tests set it).
  static void setPickUpTimeout(std::chrono::milliseconds timeout);

  // Asks on the calling (main) thread; the answers are only ever set, never cleared.
  void run(const QString& name, bool& useLocalSettings, bool& updateFromSidecar, bool& applyToAll);

  const ZRExploreKey& folderKey() const { return mFolderKey; }

 private:
  KLSidecarUpdateDialog(const KLAppContext& context, QObject* parent);
  ~KLSidecarUpdateDialog() override;

  // On the main thread: the user interface's part of the decision and the question.
  // Returns whether to go on.
  bool decideHere(const ZRQtPath& photo, Params& params);

  // Each asked at its use: the window and the catalogue come and go, the settings are read again.
  KLServiceAsk<HBXHost*> mWindowHost;
  KLServiceAsk<ZRExploreService*> mCatalogue;
  KLServiceAsk<MavrelProgressMgr&> mProgress;
  KLServiceAsk<KLSettings&> mSettings;
  KLServiceAsk<QWidget*> mDialogParent;
  ZRExploreKey mFolderKey;
  static KLSidecarUpdateDialog* sDialog;
  // Taken by whoever asks on the main thread, around the question.
  static QMutex sDialogMutex;
};

// The decision as the settings service takes it.
extern const std::function<bool(const ZRQtPath& photo, bool& useLocalSettings, bool& updateFromSidecar)>
    kKLSidecarUpdateDialogFunc;
