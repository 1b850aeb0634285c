// BRFoldersPublishHooks: what the browse module's folders tree asks of publishing, answered
// by the process's publish controller. The browse side knows nothing of publishing: the
// publish side installs these once its controller has started and clears them in the
// shut-down stages. Without them nothing is paused, the status text is empty and publishing
// a folder fails with 1026 (the node keeps its state).
//
// Threads: main thread.
#pragma once

#include <QString>

#include <functional>
#include <stdint.h>

struct BRFoldersPublishHooks {
  std::function<bool()> isPaused;
  std::function<QString()> publishText;
  // Publishes (true) or unpublishes the catalogue folder of the guid; 0 or the failure.
  std::function<int32_t(const QString& guid, bool publish)> updatePublishState;

  static void install(const BRFoldersPublishHooks& hooks);
  static const BRFoldersPublishHooks& hooks();
};
