// YSNetwork: the process-wide watcher of whether the internet connection is reachable.
// The platform gives no change notification that Qt 5.15 offers without deprecated
// classes, so the monitor looks at the network interfaces (one up, running, not loopback,
// with an address) every few seconds on the main thread and announces each change.
//
// The probe is injectable (tests): setProbe replaces how reachability is asked.
#pragma once

#include <QObject>

#include <functional>

class QTimer;

class YSNetwork : public QObject {
  Q_OBJECT

 public:
  YSNetwork();

  static constexpr int kPollMs = 5000;

  // The process's, owned by the application's services (KLAppServices), made on first use.
  static YSNetwork* sharedInstance();

  // Starts watching and emits the current state once; always 0.
  int32_t startListening();
  void stopListening();
  bool isListening() const;
  bool isReachable() const;
  void doEmit(bool state);

  // Null puts the interface probe back.
  void setProbe(const std::function<bool()>& probe);
  static bool interfacesReachable();

 signals:
  void reachabilityChanged(bool inState);

 private:
  void poll();

  QTimer* mMonitor = nullptr;  // null until the first startListening
  bool mListening = false;
  bool mLast = false;
  std::function<bool()> mProbe;
};
