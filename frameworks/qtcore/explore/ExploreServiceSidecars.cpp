// Settings sidecars changed on disk beside catalogued photos. The catalogue neither reads
// nor writes them: it tells its listeners which photos to look at. A settings sidecar that
// was written or arrived in a watched folder gives each photo of its base name (the twins
// IMG_1.CR2 and IMG_1.JPG share one) an Update with the sidecar-conflict hint; settling
// one of them is announced as a sidecar change (kind 9), on which the keeper of the
// settings compares the sidecar with what it holds and, where both changed, asks the user.
// The program's own sidecar writes are heard too: the keeper finds nothing to settle.
#include "ExploreServiceImpl.h"

#include "ExploreItemStore.h"
#include "ExplorePaths.h"
#include "ExploreSql.h"
#include "ExploreStatement.h"

#include <ZRCore/ZRErrors.h>

namespace explore {

void ExploreServiceImpl::noteSidecarChanges(const ZRQtPath& folder, const ZRExploreDSPathResultList& results) {
  QSet<QString> bases;
  for (const ZRExploreDSPathResult& entry : results) {
    const ZRQtPath& path = entry.path();
    if (path.isFolder() || !path.isCorvane()) continue;
    // A move names both of its folders; the sidecar belongs to the one it arrived in. A
    // sidecar just created may still be empty: it counts once written and closed (its
    // change), so that one write is one conflict and the keeper reads it whole.
    const bool arrived = entry.kind() == ZRExploreDSPathResult::kChanged ||
                         ((entry.kind() == ZRExploreDSPathResult::kAdded ||
                           entry.kind() == ZRExploreDSPathResult::kMoved) &&
                          entry.flag());
    if (!arrived || path.pathOnly().text() != folder.text()) continue;
    bases.insert(path.baseName());
  }
  if (bases.isEmpty() || usable(nullptr) != 0) return;
  QList<ZRExploreServiceChange> changes;
  const int32_t result = read([&](ExploreSql& sql) {
    int32_t code = 0;
    ExploreStatement* query =
        sql.statement(QStringLiteral("SELECT key, guid, name FROM items WHERE parent_key = ? AND type = ?"), code);
    if (!query) return code;
    StatementDone done(query);
    code = sql.run(*query, {folder.text(), kExploreItemTypePhoto});
    while (code == 0 && query->next()) {
      const QString key = query->value(0).toString();
      if (!bases.contains(ZRQtPath(key, false).baseName())) continue;
      ZRExploreServiceChange change(kExploreMessageUpdate, kExploreItemTypePhoto, ZRExploreKey(key));
      change.setGuid(query->value(1).toString());
      change.setFlags(kExploreHintSidecarConflict);
      changes.append(change);
    }
    return code;
  });
  if (result == 0 && !changes.isEmpty() && mNotifier) mNotifier->post(changes);
}

int32_t ExploreServiceImpl::resolveSidecarConflict(const ZRExploreKey& key, bool& changed) {
  changed = false;
  if (!key.isValid()) return EXPLORE_LOGGED(kZRBadArgumentErr);
  if (const int32_t result = usable(nullptr)) return result;
  ItemRow row;
  if (const int32_t result = read([&](ExploreSql& sql) { return findItem(sql, key.show(), row); })) return result;
  // A photo gone meanwhile has nothing left to settle.
  if (row.id == 0 || row.type != kExploreItemTypePhoto || row.guid.isEmpty()) return 0;
  ZRExploreServiceChange change(kExploreMessageSidecarChanged, kExploreItemTypePhoto, ZRExploreKey(row.key));
  change.setGuid(row.guid);
  if (mNotifier) mNotifier->post({change});
  changed = true;
  return 0;
}

}  // namespace explore
