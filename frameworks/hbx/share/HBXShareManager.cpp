#include <HBX/HBXShareManager.h>

#include <HBX/HBXShareService.h>

#include <ZRWidgets/MavrelMessageBox.h>

#include <QApplication>
#include <QCoreApplication>
#include <QMetaObject>

HBXShareManager* HBXShareManager::sharedInstance() {
  // Made once and kept for the process; it lives on the main thread, so reports from other
  // threads reach the receivers there.
  static HBXShareManager* const sInstance = [] {
    auto* manager = new HBXShareManager();
    if (QCoreApplication* application = QCoreApplication::instance()) manager->moveToThread(application->thread());
    return manager;
  }();
  return sInstance;
}

HBXShareManager::HBXShareManager() = default;

HBXShareManager::~HBXShareManager() {
  for (HBXShareService* service : mCustomServices) service->Release();
}

QList<HBXShareService*> HBXShareManager::getSystemServices() const {
  // The desktop offers no share service; the Share menu lists the custom ones only.
  return {};
}

QList<HBXShareService*> HBXShareManager::getCustomServices() const { return mCustomServices; }

bool HBXShareManager::hasServices() const { return !getSystemServices().isEmpty() || !mCustomServices.isEmpty(); }

HBXShareService* HBXShareManager::allocServiceByName(const QString& name) const {
  for (const QList<HBXShareService*>& list : {getSystemServices(), mCustomServices}) {
    for (HBXShareService* service : list) {
      if (service->shareServiceName() != name) continue;
      service->AddRef();
      return service;
    }
  }
  return nullptr;
}

bool HBXShareManager::addCustomService(HBXShareService* service) {
  if (service == nullptr || mCustomServices.contains(service)) return false;
  // The menu's entries are found again by name: two services of one name could not be told
  // apart.
  HBXShareService* same = allocServiceByName(service->shareServiceName());
  if (same != nullptr) {
    same->Release();
    return false;
  }
  service->AddRef();
  mCustomServices.append(service);
  emit servicesChanged();
  return true;
}

bool HBXShareManager::removeCustomService(HBXShareService* service) {
  if (!mCustomServices.removeOne(service)) return false;
  service->Release();
  emit servicesChanged();
  return true;
}

// The outcome arrives after the service's call returned, whatever thread reported it, so a
// receiver never runs inside the service's own code.
void HBXShareManager::reportSuccess() {
  QMetaObject::invokeMethod(this, [this] { emit shareServiceSuccess(); }, Qt::QueuedConnection);
}

void HBXShareManager::reportPicked() {
  QMetaObject::invokeMethod(this, [this] { emit shareServicePicked(); }, Qt::QueuedConnection);
}

void HBXShareManager::reportFailure(const QString& message) {
  QMetaObject::invokeMethod(this, [this, message] { emit shareServiceFailure(message); }, Qt::QueuedConnection);
}

void HBXShareManager::showMessage(const QString& text) {
  QMetaObject::invokeMethod(
      this, [text] { MavrelMessageBox::warning(QApplication::activeWindow(), QString(), text); },
      Qt::QueuedConnection);
}
