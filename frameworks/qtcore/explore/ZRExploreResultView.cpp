/*
 * Keeps an ordered list of catalogue entries, each a snapshot of the fields needed to sort, search
 * and display an item without reading it again. Entries come in through append or add, and lookups
 * by key go through an index built on demand. Operations that move entries or change their keys
 * drop that index. Searches and subsets build a new view from copied entries and leave this one
 * unchanged, while itemAtCopy goes back to the shared service for the full item.
 */
#include <ZRQtExplore/ZRExploreResultView.h>

#include <ZRQtExplore/ZRExploreBaseItem.h>
#include <ZRQtExplore/ZRExplorePhoto.h>
#include <ZRQtExplore/ZRExploreMetadataLocker.h>
#include <ZRQtExplore/ZRExploreService.h>

#include "ExploreEntry.h"
#include "ExploreItemStore.h"
#include "ExploreNameOrder.h"
#include "ExploreSearch.h"
#include "ExploreServiceImpl.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <QHash>
#include <QSet>

#include <algorithm>
#include <vector>

struct ZRExploreResultView::Data {
  std::vector<Entry> entries;
  // key -> position in entries; built when first asked for, dropped when the order changes
  // (a search of 10,000 photos never needs it).
  QHash<ZRExploreKey, int32_t> index;
  bool indexed = false;

  const QHash<ZRExploreKey, int32_t>& positions() {
    // Building costs one pass over the entries; afterwards lookups reuse the hash until reindex
    // clears the flag.
    if (!indexed) {
      index.clear();
      index.reserve(static_cast<int>(entries.size()));
      for (size_t i = 0; i < entries.size(); ++i) index.insert(entries[i].key, static_cast<int32_t>(i));
      indexed = true;
    }
    return index;
  }
};

namespace {

using Entry = ZRExploreResultView::Entry;

// Whatever is neither a photo nor a file counts as a container, the unknown type included.
bool isContainer(const Entry& e) { return e.type != kExploreItemTypePhoto && e.type != kExploreItemTypeFile; }

// Negative, 0 or positive by the sort type alone.
int compareBy(const ZRExploreSortParams& params, const Entry& a, const Entry& b) {
  // Compares instead of subtracting, so large sizes and dates cannot overflow.
  const auto three = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
  switch (params.sortType()) {
    case ZRExploreSortParams::kSortColorLabel: {
      // The rank decides first; labels of equal rank are ordered by their text, ignoring case.
      const int rank = three(explore::labelRank(a.label), explore::labelRank(b.label));
      return rank != 0 ? rank : a.label.compare(b.label, Qt::CaseInsensitive);
    }
    case ZRExploreSortParams::kSortDateModified:
      return three(a.modified, b.modified);
    case ZRExploreSortParams::kSortDateCaptured:
      // An entry without a capture date (0) is placed by its modification date, so both kinds
      // share one time line.
      return three(a.captured != 0 ? a.captured : a.modified, b.captured != 0 ? b.captured : b.modified);
    case ZRExploreSortParams::kSortFileSize:
      return three(a.size, b.size);
    case ZRExploreSortParams::kSortFileType:
      return a.suffix.compare(b.suffix);
    case ZRExploreSortParams::kSortRating:
      return three(a.rating, b.rating);
    default:
      return 0;  // by name: the tie rule below
  }
}

}  // namespace

ZRExploreResultView::ZRExploreResultView() : d(new Data()) {}

ZRExploreResultView::~ZRExploreResultView() = default;

int32_t ZRExploreResultView::count() const { return static_cast<int32_t>(d->entries.size()); }

ZRExploreKey ZRExploreResultView::keyAt(int32_t index) const {
  // An index out of range gives a default key rather than an error.
  return index >= 0 && index < count() ? d->entries[static_cast<size_t>(index)].key : ZRExploreKey();
}

QList<ZRExploreKey> ZRExploreResultView::keys() const {
  QList<ZRExploreKey> keys;
  keys.reserve(count());
  for (const Entry& entry : d->entries) keys.append(entry.key);
  return keys;
}

bool ZRExploreResultView::contains(const ZRExploreKey& key) const { return d->positions().contains(key); }

// Gives -1 for a key that is not in the view; rekey and remove rely on that.
int32_t ZRExploreResultView::indexOf(const ZRExploreKey& key) const { return d->positions().value(key, -1); }

void ZRExploreResultView::append(Entry&& entry) {
  // Searches give each key once; the index is only kept up when it exists already.
  if (d->indexed) {
    if (d->index.contains(entry.key)) return;
    // count() is taken before the entry is pushed, so it is the new entry's position: with three
    // entries the fourth gets 3.
    d->index.insert(entry.key, count());
  }
  d->entries.push_back(std::move(entry));
}

void ZRExploreResultView::reindex() {
  // Only marks the index as stale; the next lookup by key rebuilds it.
  d->index.clear();
  d->indexed = false;
}

int32_t ZRExploreResultView::add(const ZRExploreBaseItem* item, bool& added) {
  added = false;
  if (!item || !item->key().isValid()) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  Entry entry;
  entry.key = item->key();
  // A key already present is no error: the result is 0 and added stays false. This lookup also
  // builds the index, which append then keeps up to date, so adding many items does not rebuild it
  // each time.
  if (d->positions().contains(entry.key)) return 0;
  entry.type = item->type();
  entry.parent = item->parent();
  entry.path = item->path().text();
  entry.name = item->name();
  // Computed once here, because sort compares it many times.
  entry.nameKey = explore::nameOrderKey(entry.name);
  entry.modified = explore::millis(item->dateModified());
  entry.previewType = item->previewType();
  // Other item types keep the entry's default size, search text and metadata values.
  if (const auto* photo = dynamic_cast<const ZRExplorePhoto*>(item)) {
    entry.size = photo->fileSize();
    entry.searchText = photo->searchText();
    if (ZRExploreMetadataProperties* properties = photo->getMetadataProperties()) {
      {
        // The inner block ends the lock before the reference is released, so the locker never
        // outlasts the reference it relies on.
        ZRExploreMetadataLocker lock(properties);
        entry.captured = explore::millis(properties->captureDate());
        entry.rating = properties->rating();
        entry.label = properties->label();
      }
      entry.metaText = explore::metadataSearchText(*properties);
      properties->Release();
    }
  }
  append(std::move(entry));
  added = true;
  return 0;
}

bool ZRExploreResultView::rekey(const ZRExploreKey& oldKey, const ZRExploreKey& newKey) {
  const int32_t at = indexOf(oldKey);
  if (at < 0) return false;
  // The entry keeps its position and its other fields; the index must go because it still lists
  // the old key.
  d->entries[static_cast<size_t>(at)].key = newKey;
  reindex();
  return true;
}

bool ZRExploreResultView::remove(const ZRExploreKey& key) {
  const int32_t at = indexOf(key);
  if (at < 0) return false;
  // Later entries move down by one, so their indexed positions no longer hold: removing the first
  // of A, B, C takes B from 1 to 0.
  d->entries.erase(d->entries.begin() + at);
  reindex();
  return true;
}

int32_t ZRExploreResultView::sort(const ZRExploreSortParams& params, __ZRProgress* progress) {
  // Cancelling is checked here only; once the comparing has begun the sort runs to its end.
  if (progress && ZRProgressGetCancel(progress)) return kUserCancelledErr;
  // The suffix is needed by this sort type alone, so it is filled in just before use.
  if (params.sortType() == ZRExploreSortParams::kSortFileType)
    for (Entry& entry : d->entries) entry.suffix = explore::suffixOf(entry.name);
  const bool ascending = params.ascending();
  const auto before = [&](const Entry& a, const Entry& b) {
    // Decided before the direction is looked at, so containers lead in descending order too.
    if (params.containersFirst() && isContainer(a) != isContainer(b)) return isContainer(a);
    int order = compareBy(params, a, b);
    // compareBy returns 0 for names, so the name key is compared here, where the direction still
    // applies; the tie rules below ignore it. Sorting by rating descending, b (5), z (3) and a (3)
    // come out as b, a, z.
    if (order == 0 && params.sortType() == ZRExploreSortParams::kSortFileName) order = a.nameKey.compare(b.nameKey);
    if (order != 0) return ascending ? order < 0 : order > 0;
    // Ties: by name, then by the name as written, then by key; always ascending.
    if (const int byName = a.nameKey.compare(b.nameKey); byName != 0) return byName < 0;
    if (const int byText = a.name.compare(b.name); byText != 0) return byText < 0;
    return a.key < b.key;
  };
  // Searches by name come from the database in order already.
  if (std::is_sorted(d->entries.begin(), d->entries.end(), before)) return 0;
  // Reached only when the entries are out of order; the early return above also spares an index
  // that is still right.
  std::stable_sort(d->entries.begin(), d->entries.end(), before);
  reindex();
  return 0;
}

int32_t ZRExploreResultView::makeSubset(const QVector<int32_t>& indexes, ZRExploreResultView*& out) const {
  // The new view belongs to the caller, who must release it. Indexes out of range are skipped, the
  // others keep the order given, and the result is 0 in either case.
  out = new ZRExploreResultView();
  for (const int32_t index : indexes)
    if (index >= 0 && index < count()) out->append(Entry(d->entries[static_cast<size_t>(index)]));
  return 0;
}

int32_t ZRExploreResultView::search(const ZRExploreSearchParams& params, const ZRExploreSortParams& sort,
                                    ZRExploreResultView*& out, ZRExploreServiceSession* session) const {
  // Wraps the parameters in a single node so that plain and advanced searches share one path; the
  // node is needed only during the call.
  ZRExploreSearchNode* node = new ZRExploreSearchNode(params);
  const int32_t result = searchAdvanced(node, sort, out, session);
  node->Release();
  return result;
}

int32_t ZRExploreResultView::searchAdvanced(const ZRExploreSearchNode* node, const ZRExploreSortParams& sort,
                                            ZRExploreResultView*& out, ZRExploreServiceSession* session) const {
  // Stays null on every failure and on cancel, so the caller has a view to release only when the
  // result is 0.
  out = nullptr;
  if (!node) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  // Criteria the entries do not carry are answered by the catalogue's database.
  QSet<ZRExploreKey> matching;
  bool fromDatabase = false;
  {
    bool probe = false;
    // Tries the criteria on an empty entry just to learn whether entries can answer them; whether
    // it matches does not matter.
    if (explore::matches(*node, Entry(), probe) == kZRNotSupportedErr) {
      ZRExploreService* service = ZRExploreService::sharedInstanceAddRef();
      auto* catalogue = dynamic_cast<explore::ExploreServiceImpl*>(service);
      // The keys come from the database in one query step, and the loop below then keeps just
      // those that are in this view.
      const int32_t result = catalogue ? catalogue->matchingKeys(*node, matching, session) : kZRNotSupportedErr;
      if (service) service->Release();
      if (result != 0) {
        // A cancel is passed on but not logged as a failure.
        if (result != kUserCancelledErr) ZR_LOG_EVENT(result);
        return result;
      }
      fromDatabase = true;
    }
  }
  auto* found = new ZRExploreResultView();
  for (const Entry& entry : d->entries) {
    if (session && session->isCancelled()) {
      found->Release();
      return kUserCancelledErr;
    }
    bool match = false;
    // With keys from the database, the comma expression sets match and yields 0, so this path
    // cannot fail.
    const int32_t result = fromDatabase ? (match = matching.contains(entry.key), 0) : explore::matches(*node, entry, match);
    if (result != 0) {
      ZR_LOG_EVENT(result);
      found->Release();
      return result;
    }
    if (match) found->append(Entry(entry));
  }
  found->sort(sort);
  out = found;
  return 0;
}

ExploreItemType ZRExploreResultView::typeAt(int32_t index) const {
  return index >= 0 && index < count() ? d->entries[static_cast<size_t>(index)].type : kExploreItemTypeUnknown;
}

QString ZRExploreResultView::pathAt(int32_t index) const {
  return index >= 0 && index < count() ? d->entries[static_cast<size_t>(index)].path : QString();
}

ZRExplorePreviewType ZRExploreResultView::previewTypeAt(int32_t index) const {
  return index >= 0 && index < count() ? d->entries[static_cast<size_t>(index)].previewType : kExplorePreviewTypeDefault;
}

int32_t ZRExploreResultView::itemAtCopy(int32_t index, ZRExploreBaseItem*& item) const {
  item = nullptr;
  if (index < 0 || index >= count()) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  // The entry holds only a snapshot, so the item is read by its key from the running service;
  // without a service there is nothing to read from.
  ZRExploreService* service = ZRExploreService::sharedInstanceAddRef();
  if (!service) return kExploreNoServiceErr;
  const int32_t result = service->readCopy(d->entries[static_cast<size_t>(index)].key, kExploreReadDefault, item);
  service->Release();
  return result;
}
