/*
 * Keeps one set of hooks, which install replaces whole and hooks returns by reference.
 */
#include "BRAlbumsPublishHooks.h"

namespace {

BRAlbumsPublishHooks& slot() {
  static BRAlbumsPublishHooks hooks;
  return hooks;
}

}  // namespace

void BRAlbumsPublishHooks::install(const BRAlbumsPublishHooks& hooks) { slot() = hooks; }

const BRAlbumsPublishHooks& BRAlbumsPublishHooks::hooks() { return slot(); }
