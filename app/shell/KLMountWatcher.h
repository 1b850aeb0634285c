// KLMountWatcher: tells when a volume was mounted or unmounted. The kernel marks the mount
// table (/proc/self/mountinfo) with an exceptional condition on every change of the
// process's mounts; a socket notifier on it turns that into deviceConfigChanged() on the
// main thread. The browse module keeps one while it lives. Tests may read another table
// file, which is then never signalled, and call check() themselves.
#pragma once

#include <QObject>
#include <QString>

class QSocketNotifier;

class KLMountWatcher : public QObject {
  Q_OBJECT

 public:
  explicit KLMountWatcher(const QString& table = QStringLiteral("/proc/self/mountinfo"), QObject* parent = nullptr);
  ~KLMountWatcher() override;

  // Reads the table again and signals when it differs from the last reading.
  void check();

 signals:
  void deviceConfigChanged();

 private:
  QString mTable;
  QByteArray mLast;
  int mFd = -1;
  QSocketNotifier* mNotifier = nullptr;
};
