// BRChangeHandler: what the browse module does with the catalogue's change messages, the
// settings service's messages and the preview service's finished jobs: it routes each change
// to the grid and the views, invalidates the photos' previews in the disk caches and the
// preview service, keeps the reprocess and skip lists that render photos again whose
// settings changed, resolves sidecar conflicts, and kick-starts the catalogue's watchers.
//
// Threads: the three message operations may arrive on the services' threads. They touch
// only the locked lists and hand everything else to the main thread through the event
// loop. Each pass takes a copy under its lock and works unlocked: the catalogue, the caches
// and the views are never called with a lock held, so a service calling back from its own
// thread cannot wait on a lock that a main-thread pass holds while it waits on that service.
#pragma once

#include "BRChangeRouting.h"
#include "BRServices.h"

#include <ZRQtExplore/ZRExploreKey.h>
#include <ZRQtExplore/ZRExploreServiceChange.h>
#include <ZRQtNd/ZRNDServiceMsg.h>
#include <ZRQtBase/ZRQtPath.h>

#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <mutex>
#include <thread>

class BRGridController;
class BRModelAdaptor;
class BRPreview;
class BRViewLocation;
class QTimer;
class ZRExplorePhoto;
class ZRImageCache;
class ZRPreviewSvc;
class ZRPreviewSvcInfo;

class BRChangeHandler : public QObject {
  Q_OBJECT

 public:
  // What the handler reads and tells of the module; each answers now, when asked. Every
  // function runs on the main thread.
  struct Module {
    std::function<BRGridController*()> grid;
    std::function<BRModelAdaptor*()> model;
    std::function<BRViewLocation*()> location;
    std::function<BRPreview*()> preview;
    // The open disk caches, fast-browse first.
    std::function<QList<ZRImageCache*>()> diskCaches;
    std::function<ZRPreviewSvc*()> previewService;
    std::function<bool()> shuttingDown;
    // A photo's settings changed: the views draw it again or forget it.
    std::function<void(const ZRExploreKey&)> settingsChangedInViews;
    // A photo's file changed on disk (written over, replaced, saved by a module): the
    // views read it again or forget what they read of it.
    std::function<void(const ZRExploreKey&)> fileChangedInViews;
    // The settings service reported a photo's new settings (its catalogue identifier).
    std::function<void(const QString&)> settingsMessage;
    std::function<void()> presetOrientationChanged;
    // The location shown went away with a removed item.
    std::function<void()> locationLost;
    // The metadata of the grid's last selected photo changed.
    std::function<void(const QList<ZRExploreKey>&)> metadataChanged;
  };

  BRChangeHandler(const BRServices& services, Module module, QObject* parent = nullptr);
  ~BRChangeHandler() override;

  // Any thread.
  void catalogueChanges(const QList<ZRExploreServiceChange>& changes);
  void settingsMessages(const QList<ZRNDServiceMsg>& messages);
  void previewReady(const ZRPreviewSvcInfo& info);
  void previewError(const ZRPreviewSvcInfo& info);
  // The main-thread halves.
  void handleExploreChanges(const QList<ZRExploreServiceChange>& changes);
  void onExploreServiceDataChanged(const ZRExploreServiceChange& change);

  int32_t invalidatePreview(const ZRExploreKey& key, bool removeAll, bool notifyService);
  int32_t invalidatePreview(const QString& id, bool removeAll, bool notifyService);
  int32_t invalidatePreview(ZRExplorePhoto* photo, bool removeAll, bool notifyService);

  void addToReprocessList(const QString& id);
  void addToSkipReprocessList(const QString& id);
  QStringList reprocessList() const;
  QStringList skipReprocessList() const;
  // One pass over the reprocess list (the reprocess timer runs it every 100 ms).
  void reprocessPhotoPreviews();

  QSet<ZRExploreKey> sidecarConflicts() const;
  void startResolvingSidecarConflicts();
  void stopResolvingSidecarConflicts();
  void clearSidecarConflicts();
  void resolveSidecarConflicts();

  // Each call starts a new single-shot timer with "DelayBeforeCatalogStarts"; the last one
  // started is the one shut-down stops.
  void kickStartCatalog();
  // Has the catalogue follow its catalogued folders again, on a thread of the handler's:
  // finding them reads the whole catalogue, which the window must not wait for. A call
  // while one runs has it run once more when it ends.
  void resumeCatalogWatchers();
  // Stops the timer and waits for a resume under way.
  void stopKickStart();
  // Whether a resume runs now (for the tests).
  bool resumingCatalogWatchers() const;

  int32_t resetProcessingErrors(const QList<QString>& ids);

  // Whether a location at `location` went away with the removed item at `item`: the
  // location is the item or lies inside it, compared by whole path components.
  static bool locationLostWithItem(const ZRQtPath& location, const ZRQtPath& item);

 private:
  void executeRoute(const ZRExploreServiceChange& change, const QList<BRChangeAction>& actions);
  bool onMainThread() const;

  const BRServices mServices;
  Module mModule;
  mutable QMutex mReprocessLock;
  QStringList mReprocessList;
  QStringList mSkipList;
  mutable QMutex mSidecarLock;
  QSet<ZRExploreKey> mSidecarConflicts;
  QTimer* mReprocessTimer;
  QTimer* mSidecarTimer;
  QPointer<QTimer> mKickStartTimer;
  mutable std::mutex mResumeMutex;  // guards the two flags below
  bool mResuming = false;
  bool mResumeAgain = false;
  std::thread mResumeThread;  // started and joined on the main thread
};
