/*
 * Fills three sets of callbacks, for the folders tree, the albums pane and the companion-service
 * menu, so that the browse side reaches publishing only through them. Questions about pausing,
 * status and warnings go straight to the publish controller. Calls that read or change one item's
 * publish state build a short-lived YSExploreItem, bind it to a catalogue object with initialize()
 * and go on only when that returns 0. No answer is kept between calls, and clear() puts empty hook
 * sets in place of the filled ones.
 */
#include "YSBrowseHooks.h"

#include "BRAlbumsPublishHooks.h"
#include "BRFoldersPublishHooks.h"
#include "BRMenuPublishHooks.h"
#include "KLAppContext.h"
#include "YSConfig.h"
#include "YSCtrlr.h"
#include "YSExploreItem.h"
#include "YSPublishedItem.h"

#include <ZRCore/ZRErrors.h>
#include <ZRQtExplore/ZRExploreKey.h>
#include <ZRQtExplore/ZRExploreService.h>

void YSBrowseHooks::install(const KLAppContext& context) {
  BRFoldersPublishHooks hooks;
  // Each call asks the controller in place at that moment, so a controller put in place
  // later (tests) is the one that answers.
  hooks.isPaused = [context] { return context.publisher().suspendCount() != 0; };
  hooks.publishText = [context] { return context.publisher().publishText(); };
  // The tree knows a folder by its guid, publishing by its catalogue key. The folder's
  // publish flag is set in the catalogue; the controller follows through the catalogue's
  // change message, as it does for albums.
  hooks.updatePublishState = [context](const QString& guid, bool publish) -> int32_t {
    // The service is asked for at each call and may be absent; the tree then gets an error code
    // and no flag changes.
    ZRExploreService* service = context.explore();
    if (service == nullptr) return kZRObjectNotObtainedErr;
    ZRExploreKey key;
    // The guid becomes a key, and the key's show() text is the id that initialize() takes. A
    // non-zero code from either step goes back to the tree unchanged.
    int32_t result = service->keyForGuid(guid, key);
    if (result != 0) return result;
    YSExploreItem item(KLServiceAsk{context, &KLAppContext::explore});
    // An unknown guid leaves the key empty, which binds nothing (-1).
    result = item.initialize(key.show(), kYSPublishedItemTypeFolder);
    if (result != 0) return result;
    return item.updatePublishState(publish);
  };
  BRFoldersPublishHooks::install(hooks);

  // The albums pane knows albums and smart albums by the ids publishing gives them.
  BRAlbumsPublishHooks albums;
  albums.isPaused = [context] { return context.publisher().suspendCount() != 0; };
  albums.publishText = [context] { return context.publisher().publishText(); };
  albums.contextMenuPublishText = [context](bool published) {
    return context.publisher().contextMenuPublishText(published);
  };
  albums.allowPublish = [context] { return context.publisher().allowPublish(); };
  albums.configureIfNotAuthorized = [context] { return context.publisher().configureIfNotAuthorized(); };
  albums.isReachable = [context] { return context.publisher().isReachable(); };
  albums.warnOperationCanNotBeDone = [context] { context.publisher().warnOperationCanNotBeDone(); };
  albums.warnNotReachableWillCompleteLater = [context] {
    context.publisher().warnOperationCanNotBeDoneNotReachableWillCompleteLater();
  };
  // `published` is written only when the item could be bound. On a non-zero result it keeps the
  // value the caller gave it, so the caller must look at the result first.
  albums.readPublishState = [context](const QString& exploreId, int32_t type, bool& published) -> int32_t {
    YSExploreItem item(KLServiceAsk{context, &KLAppContext::explore});
    const int32_t result = item.initialize(exploreId, type);
    if (result == 0) published = item.publish();
    return result;
  };
  albums.updatePublishState = [context](const QString& exploreId, int32_t type, bool publish) -> int32_t {
    YSExploreItem item(KLServiceAsk{context, &KLAppContext::explore});
    const int32_t result = item.initialize(exploreId, type);
    return result != 0 ? result : item.updatePublishState(publish);
  };
  // The controller is looked up once, when the connection is made, so the connection stays with
  // that controller even if another is put in place later. With the receiver as context, the
  // connection ends when the receiver is destroyed and the handler runs on the receiver's thread.
  // The message type is passed as a plain integer, which keeps publishing's types out of the
  // albums pane.
  albums.connectPublishMsg = [context](QObject* receiver, std::function<void(int32_t)> handler) {
    return QObject::connect(&context.publisher(), &YSCtrlr::publishMsg, receiver,
                            [handler](YSPublishMsg message) { handler(message.mType); });
  };
  albums.connectServiceSwitchComplete = [context](QObject* receiver, std::function<void()> handler) {
    return QObject::connect(&context.publisher(), &YSCtrlr::serviceSwitchComplete, receiver, [handler] { handler(); });
  };
  BRAlbumsPublishHooks::install(albums);

  // The browse module's companion-service menu and its activation.
  BRMenuPublishHooks menu;
  // resume and suspend only move the controller's suspend count, while setPaused also stores the
  // choice, so that it holds at the next start.
  menu.resume = [context] { context.publisher().resume(); };
  menu.suspend = [context] { context.publisher().suspend(); };
  menu.isPaused = [context] { return context.publisher().suspendCount() != 0; };
  menu.setPaused = [context](bool pause) { context.publisher().setPause(pause); };
  menu.isAuthorized = [context] { return context.publisher().isAuthorized(); };
  menu.isSyncing = [context] { return context.publisher().isSyncing(); };
  menu.allowPublish = [context] { return context.publisher().allowPublish(); };
  menu.warnOperationCanNotBeDone = [context] { context.publisher().warnOperationCanNotBeDone(); };
  menu.activeItems = [context] {
    YSCtrlr* publish = &context.publisher();
    QList<BRMenuPublishHooks::Item> items;
    // The count and each item come from separately locked calls, so the list may be replaced
    // between them; a null item is skipped for that reason. With four items of which one is
    // inactive, the menu gets three.
    const int count = publish->countOfPublishedItems();
    for (int i = 0; i < count; ++i) {
      YSPublishedItem* item = publish->publishedItemAtIndex(i);
      if (item == nullptr || !item->isActive()) continue;
      items.append(BRMenuPublishHooks::Item{item->exploreId(), item->type(), item->displayName()});
    }
    return items;
  };
  // The key and the path are written together after the binding succeeded, so a failure leaves
  // both of the caller's values as they were.
  menu.locate = [context](const QString& exploreId, int32_t type, ZRExploreKey& key, ZRQtPath& path) -> int32_t {
    YSExploreItem item(KLServiceAsk{context, &KLAppContext::explore});
    const int32_t result = item.initialize(exploreId, type);
    if (result != 0) return result;
    key = item.exploreKey();
    path = item.path();
    return 0;
  };
  menu.showSettings = [context] { context.publisher().showPublishSettings(); };
  menu.syncNow = [context] { context.publisher().syncNow(); };
  menu.dumpDatabase = [context] { context.publisher().dumpDB(); };
  menu.offersDebugCommands = [context] {
    YSConfig* config = context.publisher().config();
    return config != nullptr && config->debug();
  };
  BRMenuPublishHooks::install(menu);
}

// Default-constructed sets hold no lambdas, so the captured contexts go with the old sets.
// Connections already made through the albums hooks are not undone here; they last until their
// receiver or controller is destroyed.
void YSBrowseHooks::clear() {
  BRFoldersPublishHooks::install(BRFoldersPublishHooks());
  BRAlbumsPublishHooks::install(BRAlbumsPublishHooks());
  BRMenuPublishHooks::install(BRMenuPublishHooks());
}
