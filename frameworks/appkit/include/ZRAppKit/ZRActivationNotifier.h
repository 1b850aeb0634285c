// ZRActivationNotifier: tells when the application comes to the front (appActivating) and
// when it leaves it (appDeactivating), from the GUI application's state. Create it on the
// main thread after the application object; signals come on the main thread.
#pragma once

#include <QObject>

class ZRActivationNotifier : public QObject {
  Q_OBJECT

 public:
  explicit ZRActivationNotifier(QObject* parent = nullptr);

  bool isActive() const { return mActive; }

 signals:
  void appActivating();
  void appDeactivating();

 private:
  void onStateChanged(Qt::ApplicationState state);

  bool mActive;
};
