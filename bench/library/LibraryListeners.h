// What the program's window starts around the catalogue, for the bench to catalogue beside
// it: the window's services as the window starts them (the catalogue in the program's own
// place, the preview service with its metadata tools, the settings service, publishing's
// controller and the settings sidecars' listener, all of them following the catalogue's
// changes as in the program). Beside them: a listener heard last of all, which tells when
// the program's listeners had heard every change, and a probe that asks publishing every
// 50 ms what the window's thread asks of it (the panes' pause badge and progress text, the
// published items, the sync tick's last change) and keeps the longest wait for an answer.
//
// The program's services run once in a process (publishing's controller is the process's
// own), as in the program: one library a run.
#pragma once

#include "KLWindowServices.h"

#include <ZRQtExplore/ZRExploreService.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

class LibraryListeners : public ZRExploreService::Listener {
 public:
  using Clock = std::chrono::steady_clock;

  LibraryListeners();
  ~LibraryListeners() override;

  // Starts the services and the probe; 0 or the failing start's result.
  int32_t start();
  // Stops the probe and the services as the window's quit does (publishing first, while
  // the catalogue still delivers); how long that took, in seconds.
  double stop();

  void message(const QList<ZRExploreServiceChange>& changes) override;

  long heard() const { return mHeard.load(); }
  // Seconds from start() to the last change heard.
  double lastHeard() const;
  // The longest wait of the probe's questions (seconds) and when it began (seconds from start()).
  double longestWait() const;
  double longestWaitAt() const;

 private:
  void probe();

  KLWindowServices mServices;
  Clock::time_point mStart;
  std::atomic<long> mHeard{0};
  std::atomic<long long> mLastHeardNs{0};
  std::thread mProbe;
  mutable std::mutex mLock;
  std::condition_variable mStopping;
  bool mStop = false;
  double mLongestWait = 0, mLongestWaitAt = 0;  // under mLock
  bool mStarted = false;
};
