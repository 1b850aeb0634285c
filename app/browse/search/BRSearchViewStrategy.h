// BRSearchViewStrategy: the view of a search over every catalogued folder. It runs the
// user's criteria as the grid's search and, once a second, adds to the shown result the
// photos the catalogue added or changed meanwhile that lie in a catalogued folder and
// match the current search. No key opens it by itself. Main thread.
#pragma once

#include "BRViewStrategy.h"

#include <QObject>
#include <QReadWriteLock>
#include <QSet>
#include <QTimer>

class BRSearchViewStrategy : public QObject, public BRViewStrategy {
  Q_OBJECT

 public:
  BRSearchViewStrategy(const BRServices& services, BRController* controller);

  int32_t searchOrder() const override { return 10; }
  BRViewStrategyType type() const override { return kBRViewStrategySearch; }
  int32_t open(BRViewLocation* location) override;
  void search(const ZRExploreSearchParams& params, BRFilterUserPerspective perspective) override;
  void searchAdvanced(ZRExploreSearchNode* node, BRFilterUserPerspective perspective) override;
  void exploreMessage(const ZRExploreServiceChange& change) override;

  // Keys waiting for processAddSet (a copy, for tests).
  QSet<ZRExploreKey> pendingAdds() const;

 public slots:
  void processAddSet();

 private:
  mutable QReadWriteLock mAddLock;  // guards mAddSet
  QSet<ZRExploreKey> mAddSet;
  QTimer mAddTimer;  // every 1000 ms, from construction on
};
