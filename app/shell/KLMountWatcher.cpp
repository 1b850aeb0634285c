/*
 * Compares the whole text of the mount table with the last reading and signals only on a
 * difference. The notifier calls check(), which can also be called directly.
 */
#include "KLMountWatcher.h"

#include <QFile>
#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

KLMountWatcher::KLMountWatcher(const QString& table, QObject* parent) : QObject(parent), mTable(table) {
  // The first reading is the baseline, so mounts already present are not reported as a change.
  QFile file(mTable);
  if (file.open(QIODevice::ReadOnly)) mLast = file.readAll();
  mFd = ::open(QFile::encodeName(mTable).constData(), O_RDONLY | O_CLOEXEC);
  if (mFd >= 0) {
    mNotifier = new QSocketNotifier(mFd, QSocketNotifier::Exception, this);
    connect(mNotifier, &QSocketNotifier::activated, this, &KLMountWatcher::check);
  }
}

KLMountWatcher::~KLMountWatcher() {
  // The notifier goes before its descriptor is closed; left to the parent's child clean-up, it
  // would outlive it.
  delete mNotifier;
  if (mFd >= 0) ::close(mFd);
}

void KLMountWatcher::check() {
  // The notice stays raised until the table is read again from its start.
  if (mFd >= 0) {
    char buffer[4096];
    ::lseek(mFd, 0, SEEK_SET);
    while (::read(mFd, buffer, sizeof(buffer)) > 0) {
    }
  }
  QFile file(mTable);
  if (!file.open(QIODevice::ReadOnly)) return;
  const QByteArray now = file.readAll();
  if (now == mLast) return;
  mLast = now;
  emit deviceConfigChanged();
}
