/*
 * Holds the folders tree's single set of callbacks; installing a default-constructed one empties
 * every callback.
 */
#include "BRFoldersPublishHooks.h"

namespace {

BRFoldersPublishHooks& slot() {
  static BRFoldersPublishHooks hooks;
  return hooks;
}

}  // namespace

void BRFoldersPublishHooks::install(const BRFoldersPublishHooks& hooks) { slot() = hooks; }

const BRFoldersPublishHooks& BRFoldersPublishHooks::hooks() { return slot(); }
