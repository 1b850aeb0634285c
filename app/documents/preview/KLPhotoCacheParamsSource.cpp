/*
 * Keeps the one installed source in an atomic pointer that any thread may read; the pointer does
 * not own the source.
 */
#include "KLPhotoCacheParamsSource.h"

#include <atomic>

namespace {

std::atomic<KLPhotoCacheParamsSource*> sInstalledCacheParams{nullptr};

}  // namespace

KLPhotoCacheParamsSource* KLPhotoCacheParamsSource::installed() { return sInstalledCacheParams.load(); }

void KLPhotoCacheParamsSource::install(KLPhotoCacheParamsSource* source) { sInstalledCacheParams.store(source); }

void KLPhotoCacheParamsSource::uninstall(KLPhotoCacheParamsSource* source) {
  KLPhotoCacheParamsSource* expected = source;
  // Clears the slot only if it still holds this source, so a late uninstall cannot remove a newer
  // one.
  sInstalledCacheParams.compare_exchange_strong(expected, nullptr);
}
