// explore: bringing folders up to date with the disk. For each folder: one pass over its
// entries, a comparison with what the catalogue holds, the metadata of new and changed
// photos read from their files (outside any transaction), then the writes in chunks, each
// one transaction. A photo whose file was renamed outside the program (a new name with the
// file number, size and time of a vanished one) keeps its item, guid and metadata: it
// moves instead of being removed and added.
#include "ExploreServiceImpl.h"

#include "ExplorePaths.h"

#include "ExploreFileDigests.h"
#include "ExploreFileMetadata.h"
#include "ExploreNameOrder.h"
#include "ExploreScanner.h"

#include <ZRQtExplore/ZRExploreMetadataLocker.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <QHash>
#include <QPair>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <vector>

namespace explore {

namespace {

// Entries written per transaction: other writers never wait long behind a big folder.
constexpr int kChunk = 1000;

// What the catalogue holds inside one folder.
struct Stored {
  int64_t id = 0;
  QString key;
  QString guid;
  QString name;
  ExploreItemType type = kExploreItemTypeUnknown;
  int64_t size = 0;
  int64_t modified = 0;
  int64_t fileId = 0;
  bool hasMetadata = false;
  bool exists = true;
};

int32_t readStored(ExploreSql& sql, const QString& folder, QHash<QString, Stored>& stored) {
  stored.clear();
  int32_t result = 0;
  ExploreStatement* query = sql.statement(
      QStringLiteral("SELECT i.id, i.key, i.guid, i.name, i.type, i.file_size, i.modified, p.file_id, "
                     "m.item IS NOT NULL, i.exists_flag FROM items i LEFT JOIN photos p ON p.item = i.id "
                     "LEFT JOIN metadata m ON m.item = i.id WHERE i.parent_key = ?"),
      result);
  if (!query) return result;
  StatementDone done(query);
  result = sql.run(*query, {folder});
  while (result == 0 && query->next()) {
    Stored item;
    item.id = query->value(0).toLongLong();
    item.key = query->value(1).toString();
    item.guid = query->value(2).toString();
    item.name = query->value(3).toString();
    item.type = query->value(4).toInt();
    item.size = query->value(5).toLongLong();
    item.modified = query->value(6).toLongLong();
    item.fileId = query->value(7).toLongLong();
    item.hasMetadata = query->value(8).toBool();
    item.exists = query->value(9).toBool();
    stored.insert(item.key, item);
  }
  return result;
}

// One entry's fate in this explore.
struct Step {
  enum Kind { kUnchanged, kNew, kChanged, kMoved, kGone };
  Kind kind = kUnchanged;
  DiskEntry disk;
  QString path;
  Stored stored;   // the catalogue's item (for a move: the vanished one)
  bool readMetadata = false;
  std::shared_ptr<ItemValues> values;  // what a new or changed photo or folder writes
  QByteArray digests;                  // of the metadata read from the file
};

int32_t resultKind(Step::Kind kind) {
  switch (kind) {
    case Step::kNew: return ZRExploreDSPathResult::kAdded;
    case Step::kChanged: return ZRExploreDSPathResult::kChanged;
    case Step::kMoved: return ZRExploreDSPathResult::kMoved;
    case Step::kGone: return ZRExploreDSPathResult::kRemoved;
    default: return ZRExploreDSPathResult::kUnchanged;
  }
}

void fillValues(const QString& folder, const Step& step, ItemValues& values) {
  const DiskEntry& disk = step.disk;
  values.type = disk.isFolder ? kExploreItemTypeFolder : kExploreItemTypePhoto;
  values.key = step.path;
  values.path = step.path;
  values.parentKey = folder;
  values.name = disk.name;
  values.exists = true;
  values.created = disk.changed;
  values.modified = disk.modified;
  values.fileSize = disk.size;
  values.fileId = disk.fileId;
  values.raw = ZRQtPath(step.path).isRawPhoto();
}

bool cancelled(__ZRProgress* progress) { return progress && ZRProgressGetCancel(progress); }

}  // namespace

int32_t ExploreServiceImpl::explore(const ZRQtPath& folder, const ZRExploreParams& params, ZRExploreKey& key,
                                    __ZRProgress* progress) {
  return exploreFolders(folder, params, key, nullptr, progress);
}

int32_t ExploreServiceImpl::explore(const ZRQtPath& folder, const ZRExploreParams& params,
                                    ZRExploreDSPathResultList& results, __ZRProgress* progress) {
  results.clear();
  ZRExploreKey key;
  return exploreFolders(folder, params, key, &results, progress);
}

int32_t ExploreServiceImpl::exploreFolders(const ZRQtPath& folder, const ZRExploreParams& params, ZRExploreKey& key,
                                           ZRExploreDSPathResultList* results, __ZRProgress* progress,
                                           const QSet<QString>* named, const QString& tree) {
  key.clear();
  ZRExploreKey rootKey;
  if (const int32_t result = keyFromPath(folder, rootKey)) return result;
  if (const int32_t result = usable(nullptr)) return result;
  const int32_t wanted = params.itemTypes == 0 ? 3 : params.itemTypes;
  struct Level {
    QString path;
    int32_t depth;
  };
  std::vector<Level> levels{{rootKey.show(), 0}};
  // Folders already walked, by device and inode: a link back up the tree (`loop -> .`)
  // leads to one of them again, and walking it would catalogue its photos a second time
  // under other paths (or, for a link to an ancestor, without end).
  QSet<QPair<int64_t, int64_t>> walked;
  {
    DiskEntry root;
    if (statEntry(rootKey.show(), root) == 0) walked.insert({root.device, root.fileId});
  }
  // The real paths of the trees walked, for links to folders (found on the first link).
  QStringList walkedTrees;
  bool stop = false;
  int32_t listed = 0;
  for (size_t next = 0; next < levels.size() && !stop; ++next) {
    if (cancelled(progress)) return kUserCancelledErr;
    const QString here = levels[next].path;
    const int32_t depth = levels[next].depth;
    QVector<DiskEntry> disk;
    if (const int32_t scanned = scanFolder(here, disk)) {
      if (next > 0) continue;  // a sub-folder that vanished meanwhile
      if ((scanned == ENOENT || scanned == ENOTDIR) && params.removeMissing)
        remove(rootKey, true, nullptr);
      return scanned == ENOENT || scanned == ENOTDIR ? kZRNotFoundErr : EXPLORE_LOGGED(scanned);
    }
    QHash<QString, Stored> stored;
    if (const int32_t result = read([&](ExploreSql& sql) { return readStored(sql, here, stored); })) return result;

    // What is on disk, whatever the filter: items of filtered entries stay.
    QHash<QString, bool> onDisk;  // path -> is a folder
    for (const DiskEntry& entry : disk) onDisk.insert(joinPath(here, entry.name), entry.isFolder);
    if (params.orderResults == 1)
      std::sort(disk.begin(), disk.end(),
                [](const DiskEntry& a, const DiskEntry& b) { return nameOrderKey(a.name) < nameOrderKey(b.name); });

    std::vector<Step> steps;
    steps.reserve(static_cast<size_t>(disk.size()));
    for (int index = 0; index < disk.size() && !stop; ++index) {
      const DiskEntry& entry = disk.at(index);
      const QString path = joinPath(here, entry.name);
      const ZRQtPath entryPath(path, entry.isFolder);
      if (!params.filter.showHidden() && entry.name.startsWith('.')) continue;
      if (entry.isFolder ? params.filter.isDirectoryFiltered(entryPath)
                         : (!isImageFileName(entry.name) || params.filter.isFileFiltered(entryPath)))
        continue;
      const ExploreItemType type = entry.isFolder ? kExploreItemTypeFolder : kExploreItemTypePhoto;
      if (params.recursion && !params.recursion(depth, entryPath, type, index, disk.size(), stop)) continue;
      if (entry.isFolder && entry.link) {
        if (walkedTrees.isEmpty()) walkedTrees << realFolder(rootKey.show()) << (tree.isEmpty() ? QString() : realFolder(tree));
        if (passOverFolderLink(path, walkedTrees)) {
          // Not there for the catalogue: an item an earlier run gave it goes with a rescan.
          onDisk.remove(path);
          continue;
        }
      }
      Step step;
      step.disk = entry;
      step.path = path;
      const auto found = stored.constFind(path);
      if (found == stored.constEnd() || found->type != type) {
        step.kind = Step::kNew;
      } else {
        step.stored = *found;
        const bool changed = !entry.isFolder && (found->size != entry.size || found->modified != entry.modified);
        // A file marked missing that is there again is taken up as changed: its record
        // (guid, settings, albums) stays and says it exists.
        step.kind = changed || !found->exists ? Step::kChanged : Step::kUnchanged;
      }
      steps.push_back(step);
    }

    // Items whose entry is gone; a vanished photo whose file turns up under a new name moves.
    QHash<int64_t, Stored> vanished;  // by file number
    std::vector<Step> gone;
    for (const Stored& item : stored) {
      const auto there = onDisk.constFind(item.key);
      if (there != onDisk.constEnd() && *there == (item.type == kExploreItemTypeFolder)) continue;
      if (item.type == kExploreItemTypePhoto && item.fileId != 0) vanished.insert(item.fileId, item);
      else {
        Step step;
        step.kind = Step::kGone;
        step.stored = item;
        step.path = item.key;
        gone.push_back(step);
      }
    }
    for (Step& step : steps) {
      if (step.kind != Step::kNew || step.disk.isFolder) continue;
      const auto match = vanished.find(step.disk.fileId);
      if (match == vanished.end() || match->size != step.disk.size || match->modified != step.disk.modified) continue;
      step.kind = Step::kMoved;
      step.stored = *match;
      vanished.erase(match);
    }
    for (const Stored& item : vanished) {
      Step step;
      step.kind = Step::kGone;
      step.stored = item;
      step.path = item.key;
      gone.push_back(step);
    }
    // Without removeMissing only what the caller names as gone leaves.
    if (!params.removeMissing)
      gone.erase(std::remove_if(gone.begin(), gone.end(),
                                [named](const Step& step) { return !named || !named->contains(step.path); }),
                 gone.end());

    // Metadata from the files, before any transaction.
    int32_t reads = 0;
    for (Step& step : steps) {
      if (step.kind == Step::kMoved) continue;
      const bool photo = !step.disk.isFolder;
      step.readMetadata = photo && params.metadata == 1 &&
                          (step.kind == Step::kNew || step.kind == Step::kChanged || params.rereadMetadata ||
                           !step.stored.hasMetadata);
      if (step.kind == Step::kUnchanged && !step.readMetadata) continue;
      step.values = std::make_shared<ItemValues>();
      fillValues(here, step, *step.values);
      if (!step.readMetadata) continue;
      if (++reads % 64 == 0 && cancelled(progress)) return kUserCancelledErr;
      ZRExploreMetadataProperties* properties = nullptr;
      if (readFileMetadata(step.path, properties) == 0 && properties) {
        step.digests = fileValueDigests(*properties);
        properties->setMetadataDate(dateOf(step.disk.modified));
        step.values->metadata = properties;
      } else {
        step.values->corrupt = ZRExplorePhoto::kCorruptUnreadable;
        step.values->readable = false;
      }
    }

    // The writes, a chunk per transaction; the first also makes the folder's own item.
    std::vector<Step*> work;
    for (Step& step : steps)
      if (step.kind != Step::kUnchanged || step.values) work.push_back(&step);
    // Written in the order of their path, which the item's key and path indexes hold too:
    // each insert then lands beside the one before it instead of on a page of its own, so a
    // large folder's writes keep to the pages the cache holds. The folder's own order (that
    // of its listing) stays the results' order.
    std::sort(work.begin(), work.end(), [](const Step* a, const Step* b) { return a->path < b->path; });
    for (Step& step : gone) work.push_back(&step);
    const QString folderPath = here;
    size_t done = 0;
    do {
      const size_t end = std::min(work.size(), done + kChunk);
      const std::vector<Step*> chunk(work.begin() + static_cast<std::ptrdiff_t>(done),
                                     work.begin() + static_cast<std::ptrdiff_t>(end));
      const bool first = done == 0;
      const int32_t written = write(
          [this, chunk, first, folderPath](WriteContext& context) {
            int32_t result = 0;
            if (first) {
              ItemRow own;
              result = findItem(context.sql, folderPath, own);
              if (result == 0 && own.id == 0) {
                DiskEntry self;
                statEntry(folderPath, self);
                ItemValues values;
                values.type = kExploreItemTypeFolder;
                values.key = values.path = folderPath;
                values.parentKey = parentOf(folderPath);
                values.name = folderPath == QLatin1String("/") ? folderPath : self.name;
                values.exists = true;
                values.created = self.changed;
                values.modified = self.modified;
                int64_t id = 0;
                result = addItem(context, values, id);
              }
            }
            for (Step* step : chunk) {
              if (result != 0) break;
              switch (step->kind) {
                case Step::kMoved:
                  result = moveItem(context, step->stored.id, kExploreItemTypePhoto, step->stored.guid,
                                    step->stored.key, step->path, folderPath);
                  break;
                case Step::kGone: {
                  ItemRow row;
                  result = findItem(context.sql, step->stored.key, row);
                  if (result == 0 && row.id != 0) result = removeItemTree(context, row, true);
                  break;
                }
                default: {
                  // Another writer may have stored the entry since it was read.
                  ItemRow row;
                  result = findItem(context.sql, step->path, row);
                  if (result != 0) break;
                  if (row.id == 0) {
                    int64_t id = 0;
                    result = addItem(context, *step->values, id);
                    if (result == 0 && step->values->metadata) result = writeFileDigests(context, id, step->digests);
                    break;
                  }
                  result = storeReadPhoto(context, row, *step->values, step->digests, step->kind == Step::kChanged);
                }
              }
            }
            return result;
          },
          nullptr);
      if (written != 0) return written;
      done = end;
    } while (done < work.size());
    folderLinksWritten(here);

    if (results) {
      for (const Step& step : steps) {
        if (params.maxResults > 0 && listed >= params.maxResults) break;
        if (!(wanted & (step.disk.isFolder ? 1 : 2))) continue;
        results->append(ZRExploreDSPathResult(ZRQtPath(step.path, step.disk.isFolder), resultKind(step.kind),
                                              step.kind == Step::kMoved));
        ++listed;
      }
      for (const Step& step : gone) {
        if (params.maxResults > 0 && listed >= params.maxResults) break;
        const bool isFolder = step.stored.type == kExploreItemTypeFolder;
        if (!(wanted & (isFolder ? 1 : 2))) continue;
        results->append(ZRExploreDSPathResult(ZRQtPath(step.path, isFolder), ZRExploreDSPathResult::kRemoved));
        ++listed;
      }
    }
    if (params.recursive && (params.maxDepth == 0 || depth < params.maxDepth))
      for (const Step& step : steps)
        if (step.disk.isFolder && !walked.contains({step.disk.device, step.disk.fileId})) {
          walked.insert({step.disk.device, step.disk.fileId});
          levels.push_back({step.path, depth + 1});
        }
  }
  key = rootKey;
  return 0;
}

int32_t ExploreServiceImpl::storeReadPhoto(WriteContext& context, const ItemRow& row, ItemValues& values,
                                           const QByteArray& digests, bool fileChanged) {
  values.guid = row.guid;
  int32_t result = 0;
  if (values.metadata) {
    // What the user changed in the catalogue stays over what the file now says (an
    // embedding, another program rewrote it), but for the marks the file itself changed
    // since it was last read: those are the other program's, and newer.
    ZRExploreMetadataProperties* kept = nullptr;
    QByteArray before;
    bool known = false;
    result = readMetadata(context.sql, row.id, kept);
    if (result == 0) result = readFileDigests(context.sql, row.id, before, known);
    if (result != 0) {
      if (kept) kept->Release();
      return result;
    }
    if (kept) {
      ZRExploreMetadataLocker lock(values.metadata);
      values.metadata->keepUserChanges(*kept, known ? fieldsChangedBetween(before, digests) : 0);
      kept->Release();
    }
  }
  result = updateItem(context, row.id, values);
  if (result == 0 && values.metadata) result = writeFileDigests(context, row.id, digests);
  if (result != 0) return result;
  ZRExploreServiceChange change(kExploreMessageUpdate, row.type, ZRExploreKey(row.key));
  change.setGuid(row.guid);
  ZRExploreHints flags = values.metadata ? kExploreHintMetadataChange : kExploreHintNone;
  if (fileChanged) {
    flags |= kExploreHintPreviewOutdated;
    change.setMarker(kExploreMarkerItemUpdate);
  }
  change.setFlags(flags);
  context.announce(change);
  return 0;
}

}  // namespace explore
