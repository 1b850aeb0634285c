// KLExploreSvcListener: hears the catalogue's changes and asks the settings service to bring
// a photo's settings sidecar up to date when a change touches it. It lives on the catalogue
// service's thread: the change list arrives there, and the queued update runs there too,
// one photo at a time.
#pragma once

#include "KLServiceAsk.h"

#include <ZRQtExplore/ZRExploreServiceChange.h>
#include <ZRQtBase/ZRMessageBus.h>

#include <QObject>

class KLExploreSvcListener : public QObject, public ZRMessageBus<ZRExploreServiceChange>::IZRMessageBusListener {
  Q_OBJECT

 public:
  static constexpr int32_t kListenerPriority = 100;

  // `photoSettings` answers the settings service with a reference added for the update (null
  // while stopped: the update is skipped).
  explicit KLExploreSvcListener(KLServiceAsk<ZRNDService*> photoSettings);

  void message(const QList<ZRExploreServiceChange>& changes) override;
  // Whether the change asks for the photo's sidecar to be updated.
  static bool needsSidecarUpdate(const ZRExploreServiceChange& change);

 signals:
  void updateSidecar(const QString& photoId);

 public slots:
  void onUpdateSidecar(const QString& photoId);

 private:
  const KLServiceAsk<ZRNDService*> mPhotoSettings;
};
