// BRAlbumsPublishHooks: what the albums pane and its rows ask of publishing, answered by
// the process's publish controller. The browse side knows nothing of publishing: the
// publish side installs these once its controller has started and clears them in the
// shut-down stages. Without them nothing is paused, no text is shown, publishing is not
// allowed and no message arrives.
//
// Item types as publishing counts them: 1 album, 2 smart album, 3 folder. The folders pane
// asks the same hooks for its catalogued folders.
//
// Threads: main thread.
#pragma once

#include <QMetaObject>
#include <QObject>
#include <QString>

#include <functional>
#include <stdint.h>

struct BRAlbumsPublishHooks {
  std::function<bool()> isPaused;
  std::function<QString()> publishText;
  std::function<QString(bool published)> contextMenuPublishText;
  std::function<bool()> allowPublish;
  std::function<bool()> configureIfNotAuthorized;
  std::function<bool()> isReachable;
  std::function<void()> warnOperationCanNotBeDone;
  std::function<void()> warnNotReachableWillCompleteLater;
  // The published state of the item of the id: 0, or the failure (-1: no such item).
  std::function<int32_t(const QString& exploreId, int32_t type, bool& published)> readPublishState;
  // Publishes or unpublishes the item of the id: 0 or the failure.
  std::function<int32_t(const QString& exploreId, int32_t type, bool publish)> updatePublishState;
  // Calls `handler` on the receiver's thread with the type code of every publish message
  // (1 syncing started, 2 a job completed, 3 suspended, 4 resumed, 5 service reset).
  std::function<QMetaObject::Connection(QObject* receiver, std::function<void(int32_t code)> handler)> connectPublishMsg;
  // Calls `handler` on the receiver's thread when a switch of the publishing service has
  // completed (the folders pane rebuilds its sources then).
  std::function<QMetaObject::Connection(QObject* receiver, std::function<void()> handler)> connectServiceSwitchComplete;

  static void install(const BRAlbumsPublishHooks& hooks);
  static const BRAlbumsPublishHooks& hooks();
};
