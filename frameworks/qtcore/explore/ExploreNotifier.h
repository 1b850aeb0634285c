// The catalogue's notification thread: a Qt thread with an event loop that hands each
// committed batch of changes to the listeners (ZRMessageBus), in commit order. Writers
// never wait for listeners, and a listener may call the catalogue, write included.
// Objects moved to this thread (ZRExploreService::serviceThread) get queued calls there.
#pragma once

#include <ZRQtExplore/ZRExploreServiceChange.h>
#include <ZRQtBase/ZRMessageBus.h>

#include <QList>
#include <QObject>
#include <QThread>

namespace explore {

class ExploreNotifier {
 public:
  explicit ExploreNotifier(ZRMessageBus<ZRExploreServiceChange>& bus);
  // Delivers what was posted before, then ends the thread.
  ~ExploreNotifier();
  ExploreNotifier(const ExploreNotifier&) = delete;
  ExploreNotifier& operator=(const ExploreNotifier&) = delete;

  void post(const QList<ZRExploreServiceChange>& batch);
  // Returns once every batch posted before the call was delivered (from any thread but the
  // notification thread itself, where it returns at once).
  void flush();
  QThread* thread() { return &mThread; }

 private:
  ZRMessageBus<ZRExploreServiceChange>& mBus;
  QThread mThread;
  QObject* mReceiver;  // lives on mThread; deleted after the thread ended
};

}  // namespace explore
