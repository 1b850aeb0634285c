#include "YSNetwork.h"

#include "KLAppServiceProvider.h"

#include <QCoreApplication>
#include <QNetworkInterface>
#include <QTimer>

YSNetwork* YSNetwork::sharedInstance() { return &KLAppServiceProvider::process("network watch").network(); }

YSNetwork::YSNetwork() {
  if (QCoreApplication::instance() != nullptr) moveToThread(QCoreApplication::instance()->thread());
}

bool YSNetwork::interfacesReachable() {
  const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
  for (const QNetworkInterface& interface : interfaces) {
    const QNetworkInterface::InterfaceFlags flags = interface.flags();
    if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning) ||
        (flags & QNetworkInterface::IsLoopBack))
      continue;
    if (!interface.addressEntries().isEmpty()) return true;
  }
  return false;
}

void YSNetwork::setProbe(const std::function<bool()>& probe) { mProbe = probe; }

bool YSNetwork::isReachable() const { return mProbe ? mProbe() : interfacesReachable(); }

bool YSNetwork::isListening() const { return mListening; }

int32_t YSNetwork::startListening() {
  if (mMonitor == nullptr) {
    mMonitor = new QTimer(this);
    mMonitor->setInterval(kPollMs);
    connect(mMonitor, &QTimer::timeout, this, &YSNetwork::poll);
  }
  mListening = true;
  mMonitor->start();
  mLast = isReachable();
  doEmit(mLast);
  return 0;
}

void YSNetwork::stopListening() {
  if (mMonitor == nullptr) return;
  mMonitor->stop();
  mListening = false;
}

void YSNetwork::poll() {
  const bool now = isReachable();
  if (now == mLast) return;
  mLast = now;
  doEmit(now);
}

void YSNetwork::doEmit(bool state) { emit reachabilityChanged(state); }
