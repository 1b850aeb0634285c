#include "YSBrowseHooks.h"

#include "BRAlbumsPublishHooks.h"
#include "BRFoldersPublishHooks.h"
#include "BRMenuPublishHooks.h"
#include "YSConfig.h"
#include "YSCtrlr.h"
#include "YSExploreItem.h"
#include "YSPublishedItem.h"

#include <ZRCore/ZRErrors.h>
#include <ZRQtCore/ZRExploreKey.h>
#include <ZRQtCore/ZRExploreService.h>

void YSBrowseHooks::install() {
  BRFoldersPublishHooks hooks;
  // Each call asks the controller in place at that moment, so a controller put in place
  // later (tests) is the one that answers.
  hooks.isPaused = [] { return YSCtrlr::sharedInstance()->suspendCount() != 0; };
  hooks.publishText = [] { return YSCtrlr::sharedInstance()->publishText(); };
  // The tree knows a folder by its guid, publishing by its catalogue key. The folder's
  // publish flag is set in the catalogue; the controller follows through the catalogue's
  // change message, as it does for albums.
  hooks.updatePublishState = [](const QString& guid, bool publish) -> int32_t {
    ZRExploreService* service = ZRExploreService::sharedInstance();
    if (service == nullptr) return kZRObjectNotObtainedErr;
    ZRExploreKey key;
    int32_t result = service->keyForGuid(guid, key);
    if (result != 0) return result;
    YSExploreItem item;
    // An unknown guid leaves the key empty, which binds nothing (-1).
    result = item.initialize(key.show(), kYSPublishedItemTypeFolder);
    if (result != 0) return result;
    return item.updatePublishState(publish);
  };
  BRFoldersPublishHooks::install(hooks);

  // The albums pane knows albums and smart albums by the ids publishing gives them.
  BRAlbumsPublishHooks albums;
  albums.isPaused = [] { return YSCtrlr::sharedInstance()->suspendCount() != 0; };
  albums.publishText = [] { return YSCtrlr::sharedInstance()->publishText(); };
  albums.contextMenuPublishText = [](bool published) { return YSCtrlr::sharedInstance()->contextMenuPublishText(published); };
  albums.allowPublish = [] { return YSCtrlr::sharedInstance()->allowPublish(); };
  albums.configureIfNotAuthorized = [] { return YSCtrlr::sharedInstance()->configureIfNotAuthorized(); };
  albums.isReachable = [] { return YSCtrlr::sharedInstance()->isReachable(); };
  albums.warnOperationCanNotBeDone = [] { YSCtrlr::sharedInstance()->warnOperationCanNotBeDone(); };
  albums.warnNotReachableWillCompleteLater = [] {
    YSCtrlr::sharedInstance()->warnOperationCanNotBeDoneNotReachableWillCompleteLater();
  };
  albums.readPublishState = [](const QString& exploreId, int32_t type, bool& published) -> int32_t {
    YSExploreItem item;
    const int32_t result = item.initialize(exploreId, type);
    if (result == 0) published = item.publish();
    return result;
  };
  albums.updatePublishState = [](const QString& exploreId, int32_t type, bool publish) -> int32_t {
    YSExploreItem item;
    const int32_t result = item.initialize(exploreId, type);
    return result != 0 ? result : item.updatePublishState(publish);
  };
  albums.connectPublishMsg = [](QObject* receiver, std::function<void(int32_t)> handler) {
    return QObject::connect(YSCtrlr::sharedInstance(), &YSCtrlr::publishMsg, receiver,
                            [handler](YSPublishMsg message) { handler(message.mType); });
  };
  albums.connectServiceSwitchComplete = [](QObject* receiver, std::function<void()> handler) {
    return QObject::connect(YSCtrlr::sharedInstance(), &YSCtrlr::serviceSwitchComplete, receiver, [handler] { handler(); });
  };
  BRAlbumsPublishHooks::install(albums);

  // The browse module's companion-service menu and its activation.
  BRMenuPublishHooks menu;
  menu.resume = [] { YSCtrlr::sharedInstance()->resume(); };
  menu.suspend = [] { YSCtrlr::sharedInstance()->suspend(); };
  menu.isPaused = [] { return YSCtrlr::sharedInstance()->suspendCount() != 0; };
  menu.setPaused = [](bool pause) { YSCtrlr::sharedInstance()->setPause(pause); };
  menu.isAuthorized = [] { return YSCtrlr::sharedInstance()->isAuthorized(); };
  menu.isSyncing = [] { return YSCtrlr::sharedInstance()->isSyncing(); };
  menu.allowPublish = [] { return YSCtrlr::sharedInstance()->allowPublish(); };
  menu.warnOperationCanNotBeDone = [] { YSCtrlr::sharedInstance()->warnOperationCanNotBeDone(); };
  menu.activeItems = [] {
    YSCtrlr* publish = YSCtrlr::sharedInstance();
    QList<BRMenuPublishHooks::Item> items;
    const int count = publish->countOfPublishedItems();
    for (int i = 0; i < count; ++i) {
      YSPublishedItem* item = publish->publishedItemAtIndex(i);
      if (item == nullptr || !item->isActive()) continue;
      items.append(BRMenuPublishHooks::Item{item->exploreId(), item->type(), item->displayName()});
    }
    return items;
  };
  menu.locate = [](const QString& exploreId, int32_t type, ZRExploreKey& key, ZRQtPath& path) -> int32_t {
    YSExploreItem item;
    const int32_t result = item.initialize(exploreId, type);
    if (result != 0) return result;
    key = item.exploreKey();
    path = item.path();
    return 0;
  };
  menu.showSettings = [] { YSCtrlr::sharedInstance()->showPublishSettings(); };
  menu.syncNow = [] { YSCtrlr::sharedInstance()->syncNow(); };
  menu.dumpDatabase = [] { YSCtrlr::sharedInstance()->dumpDB(); };
  menu.offersDebugCommands = [] {
    YSConfig* config = YSCtrlr::sharedInstance()->config();
    return config != nullptr && config->debug();
  };
  BRMenuPublishHooks::install(menu);
}

void YSBrowseHooks::clear() {
  BRFoldersPublishHooks::install(BRFoldersPublishHooks());
  BRAlbumsPublishHooks::install(BRAlbumsPublishHooks());
  BRMenuPublishHooks::install(BRMenuPublishHooks());
}
