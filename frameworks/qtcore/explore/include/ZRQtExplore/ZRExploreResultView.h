// ZRExploreResultView: the ordered result of a catalogue search: the keys found, with what
// sorting and filtering them needs (type, parent, name, dates, size, rating, label), so a
// view sorts and narrows itself without the database.
//
// Reference counted (CBaseCore). Not locked: one thread at a time (the grid holds its
// result lock around every use).
#pragma once

#include <ZRQtExplore/ZRExploreKey.h>
#include <ZRQtExplore/ZRExploreSortParams.h>
#include <ZRQtExplore/ZRExploreTypes.h>
#include <ZRQtExplore/ZRQtExploreExport.h>

#include <ZRCore/CBaseCore.h>
#include <ZRCore/ZRProgress.h>

#include <QList>
#include <QString>
#include <QVector>

#include <memory>
#include <stdint.h>

class ZRExploreBaseItem;
class ZRExploreSearchNode;
class ZRExploreSearchParams;
class ZRExploreServiceSession;

class ZRQTEXPLORE_EXPORT ZRExploreResultView : public CBaseCore {
 public:
  struct Entry;

  ZRExploreResultView();

  int32_t count() const;
  ZRExploreKey keyAt(int32_t index) const;  // the invalid key outside 0 ... count() - 1
  // What the search found of the item at the index, without reading it again: its type
  // (unknown outside the view), its path (empty for an item without one) and its preview
  // type (the default outside the view).
  ExploreItemType typeAt(int32_t index) const;
  QString pathAt(int32_t index) const;
  ZRExplorePreviewType previewTypeAt(int32_t index) const;
  QList<ZRExploreKey> keys() const;
  bool contains(const ZRExploreKey& key) const;
  int32_t indexOf(const ZRExploreKey& key) const;  // -1 when absent

  // Adds the item (borrowed) at the end unless its key is there already; `added` tells.
  // 0; 1005 for a null item or one without a key.
  int32_t add(const ZRExploreBaseItem* item, bool& added);
  // The entry of the old key takes the new key (a moved or renamed item). Whether the old
  // key was there.
  bool rekey(const ZRExploreKey& oldKey, const ZRExploreKey& newKey);
  // Takes the entry out; whether it was there.
  bool remove(const ZRExploreKey& key);

  // Orders the entries. 0, or 1007 when the progress (may be null) was cancelled.
  int32_t sort(const ZRExploreSortParams& params, __ZRProgress* progress = nullptr);
  // A new view (+1 in `out`) of the entries at the indexes, in the order given; indexes
  // outside the view are passed over.
  int32_t makeSubset(const QVector<int32_t>& indexes, ZRExploreResultView*& out) const;
  // A new view (+1 in `out`) of the entries that match, sorted. 0; 1007 when the session
  // was cancelled.
  int32_t search(const ZRExploreSearchParams& params, const ZRExploreSortParams& sort, ZRExploreResultView*& out,
                 ZRExploreServiceSession* session) const;
  int32_t searchAdvanced(const ZRExploreSearchNode* node, const ZRExploreSortParams& sort, ZRExploreResultView*& out,
                         ZRExploreServiceSession* session) const;
  // A copy of the item at the index, read from the shared catalogue (+1 in `item`, null
  // when the catalogue no longer has it). 1005 outside the view; 1063 without a service.
  int32_t itemAtCopy(int32_t index, ZRExploreBaseItem*& item) const;

  // For the catalogue: appends an entry as the search found it.
  void append(Entry&& entry);

 protected:
  ~ZRExploreResultView() override;

 private:
  void reindex();

  struct Data;
  std::unique_ptr<Data> d;
};
