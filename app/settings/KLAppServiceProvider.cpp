/*
 * Keeps one process-wide provider pointer in an atomic, which the owner sets and clears and the
 * lookups read. The release half of the installing exchange pairs with the acquire loads, so a
 * thread that sees the pointer also sees what the installing thread wrote before it.
 */
#include "KLAppServiceProvider.h"

#include <ZRQtBase/ZRServiceDoor.h>

#include <QtGlobal>

#include <atomic>

namespace {

std::atomic<KLAppServiceProvider*> gInstalled{nullptr};

}  // namespace

KLAppServiceProvider::~KLAppServiceProvider() = default;

KLAppServiceProvider& KLAppServiceProvider::process(const char* service) {
  ZRServiceDoor::reached(service);
  KLAppServiceProvider* owner = gInstalled.load(std::memory_order_acquire);
  if (owner == nullptr) qFatal("The %s was asked for while no owner of the application's services lives.", service);
  return *owner;
}

KLAppServiceProvider* KLAppServiceProvider::installed() { return gInstalled.load(std::memory_order_acquire); }

bool KLAppServiceProvider::install(KLAppServiceProvider* owner) {
  KLAppServiceProvider* none = nullptr;
  return gInstalled.compare_exchange_strong(none, owner, std::memory_order_acq_rel);
}

void KLAppServiceProvider::uninstall(KLAppServiceProvider* owner) {
  // A failed exchange writes the pointer it found into its first argument, hence the local copy.
  // If another owner is installed, nothing is cleared.
  KLAppServiceProvider* expected = owner;
  gInstalled.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel);
}
