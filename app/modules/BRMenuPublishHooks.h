// BRMenuPublishHooks: what the browse module's companion-service menu and its activation
// ask of publishing, answered by the process's publish controller. The browse side knows
// nothing of publishing: the publish side installs these once its controller has started
// and clears them in the shut-down stages. Without them nothing is authorized, paused or
// published, the menu's commands do nothing and it lists no items.
//
// Item types as publishing counts them: 1 album, 2 smart album, 3 folder.
//
// Threads: main thread.
#pragma once

#include <ZRQtExplore/ZRExploreKey.h>
#include <ZRQtBase/ZRQtPath.h>

#include <QList>
#include <QString>

#include <functional>
#include <stdint.h>

struct BRMenuPublishHooks {
  enum : int32_t { kPublishedAlbum = 1, kPublishedSmartAlbum = 2, kPublishedFolder = 3 };
  // One published item as the menu lists it.
  struct Item {
    QString exploreId;
    int32_t type = 0;
    QString displayName;
  };

  // Publishing runs while the browse module is the one in use.
  std::function<void()> resume;
  std::function<void()> suspend;
  std::function<bool()> isPaused;
  std::function<void(bool pause)> setPaused;
  std::function<bool()> isAuthorized;
  std::function<bool()> isSyncing;
  std::function<bool()> allowPublish;
  std::function<void()> warnOperationCanNotBeDone;
  // The items published and active, in the controller's order.
  std::function<QList<Item>()> activeItems;
  // The catalogue key and path of the item of the id: 0, or the failure (-1: no such item).
  std::function<int32_t(const QString& exploreId, int32_t type, ZRExploreKey& key, ZRQtPath& path)> locate;
  // The menu's commands: the preferences on the service's page, and the developers' two.
  std::function<void()> showSettings;
  std::function<void()> syncNow;
  std::function<void()> dumpDatabase;
  // Whether the menu offers the developers' commands (read as the menu is made).
  std::function<bool()> offersDebugCommands;

  static void install(const BRMenuPublishHooks& hooks) { slot() = hooks; }
  static const BRMenuPublishHooks& hooks() { return slot(); }

 private:
  static BRMenuPublishHooks& slot() {
    static BRMenuPublishHooks installed;
    return installed;
  }
};
