// KLBrowseMetadataDelegate: fills a thumbnail browser's per-item metadata (rating, like flag,
// colour label, Photoshop-file flag, has-settings) from the catalogue and refreshes the
// registered browsers when the catalogue reports changes. The catalogue reports on its own
// thread; the browsers are widgets, so their refresh is queued to the main thread.
#pragma once

#include "KLServiceAsk.h"

#include <ZRQtExplore/ZRExploreServiceChange.h>
#include <ZRQtBase/ZRMessageBus.h>
#include <ZRWidgets/MavrelBrowserMetadataDelegate.h>

#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>

#include <functional>

class ZRExploreService;

class KLBrowseMetadataDelegate : public QObject,
                                 public MavrelBrowserMetadataDelegate,
                                 public ZRMessageBus<ZRExploreServiceChange>::IZRMessageBusListener {
  Q_OBJECT

 public:
  typedef std::function<bool(const ZRExploreKey&)> Predicate;
  // Reads the photos of the catalogue `catalogue` answers (null while it is stopped).
  explicit KLBrowseMetadataDelegate(KLServiceAsk<ZRExploreService*> catalogue, Predicate hasSettings = Predicate());

  static constexpr int32_t kListenerPriority = 100;

  int32_t get(const ZRExploreKey& key, BItemMetadataParams& params) override;
  void registerForUpdates(MavrelBrowserController* browser) override;
  void unregisterForUpdates(MavrelBrowserController* browser) override;
  void message(const QList<ZRExploreServiceChange>& changes) override;

  // The catalogue's like flags (0 not set, 2 disliked, 4 liked) as a browser shows them.
  static int32_t convertUserFlag(int32_t catalogueFlags);

 protected:
  ~KLBrowseMetadataDelegate() override = default;

 private:
  void refresh(const QList<ZRExploreKey>& keys);

  const KLServiceAsk<ZRExploreService*> mCatalogue;
  Predicate mHasSettings;
  QMutex mLock;  // guards the list: browsers register on the main thread, messages come from the catalogue's
  QList<QPointer<MavrelBrowserController>> mBrowsers;
};
