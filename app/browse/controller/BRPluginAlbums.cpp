// The browse module's side of edits that come back to an album.
#include "BRController.h"
#include "BRPlugin.h"
#include "BRUndoCmdAddToAlbum.h"

#include <HBX/HBXPluginTransaction.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtExplore/ZRExploreAlbum.h>
#include <ZRQtExplore/ZRExploreService.h>

namespace {

// Hands the code back, so a caller can log and return in one statement; success and a user's
// cancel pass through unlogged.
int32_t logged(int32_t code, int line) {
  if (code != 0 && code != kUserCancelledErr) ZRLogEvent(code, "BRPlugin", line);
  return code;
}

}  // namespace

int32_t BRPlugin::addTransactionItemsToAlbum(HBXPluginTransaction* transaction, const ZRExploreKey& album) {
  if (transaction == nullptr) return logged(kZRBadArgumentErr, __LINE__);
  if (transaction->canceled()) return 0;
  ZRExploreService* service = mContext.explore();
  if (service == nullptr || mController == nullptr) return logged(kZRObjectNotObtainedErr, __LINE__);
  ZRExploreAlbum* record = nullptr;
  int32_t result = service->readAlbumCopy(album, record);
  if (result != 0) return logged(result, __LINE__);
  if (record == nullptr) return logged(kZRNoResultErr, __LINE__);
  // The copy was read to confirm that the album exists; the command below takes the key, so the
  // record is released at once.
  record->Release();
  QList<ZRQtPath> paths;
  for (int i = 0; i < transaction->numItems(); ++i) {
    const HBXPluginTransactionItem item = transaction->itemAtIndex(i);
    if (!item.result.isEmpty() && item.result != item.source) paths.append(ZRQtPath(item.result, false));
  }
  // Items with an empty result, or one equal to their source, are not collected. Source a.jpg with
  // result a.jpg adds nothing; with result b.jpg it adds b.jpg.
  if (paths.isEmpty()) return 0;
  auto* command = new BRUndoCmdAddToAlbum(BRAlbumServices(mContext), mController, album, paths);
  bool ok = false;
  // If preflight returns 0 but leaves ok false, nothing is executed and the method still returns
  // 0.
  result = command->preflight(ok);
  if (result == 0 && ok) {
    command->setRefreshGrid(false);
    result = command->executeCommand();
  }
  delete command;
  return logged(result, __LINE__);
}
