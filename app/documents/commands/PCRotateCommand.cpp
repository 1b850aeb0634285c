#include "PCRotateCommand.h"

#include <QMutex>
#include <QMutexLocker>

#include <utility>

namespace {

QMutex& makerLock() {
  static QMutex lock;
  return lock;
}

PCRotateCommand::Maker& installedMaker() {
  static PCRotateCommand::Maker maker;
  return maker;
}

}  // namespace

void PCRotateCommand::setMaker(Maker maker) {
  QMutexLocker lock(&makerLock());
  installedMaker() = std::move(maker);
}

PCRotateCommand* PCRotateCommand::make() {
  Maker maker;
  {
    QMutexLocker lock(&makerLock());
    maker = installedMaker();
  }
  // The maker runs outside the lock: it may take its time, and may itself install another.
  return maker ? maker() : nullptr;
}
