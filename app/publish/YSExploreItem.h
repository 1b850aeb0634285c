// YSExploreItem: binds one publishable catalogue item (album, smart album or folder) to
// publishing: its name, key, path, published mark and the guids of the photos it holds.
// A local value of one thread; it holds one reference on the catalogue object it read.
//
// Explore ids: an album's and a folder's catalogue key text, a smart album's guid.
#pragma once

#include "KLServiceAsk.h"
#include "YSPublishedItem.h"

#include <ZRQtExplore/ZRExploreKey.h>
#include <ZRQtBase/ZRQtPath.h>

#include <QString>
#include <QStringList>

class ZRExploreAlbum;
class ZRExploreFolder;
class ZRExploreSearchParams;
class ZRExploreService;

class YSExploreItem {
 public:
  // The item reads the catalogue `catalogue` answers (null while it is stopped).
  explicit YSExploreItem(KLServiceAsk<ZRExploreService*> catalogue) : mCatalogue(std::move(catalogue)) {}
  ~YSExploreItem();
  YSExploreItem(const YSExploreItem&) = delete;
  YSExploreItem& operator=(const YSExploreItem&) = delete;

  // What initialize reads of a folder or an album: everything (its children too), or its
  // own fields alone (name, key, path, published and watched marks), which costs the same
  // however much it holds. An item read without its contents answers -1 to children and
  // to updatePublishState, which would store a container without its children.
  enum Reading { kWithContents, kOwnFieldsOnly };

  // 0 when the item was read; -1 when nothing was bound; else the catalogue's code.
  int32_t initialize(const QString& exploreId, YSPublishedItemType type, Reading reading = kWithContents);

  QString exploreId() const { return mExploreId; }
  YSPublishedItemType type() const { return mType; }
  QString name() const;
  ZRExploreKey exploreKey() const;
  ZRQtPath path() const;
  bool publish() const;
  int32_t updatePublishState(bool published);
  bool watched() const;
  // Appends the guids of the item's photos (a folder's whole tree, depth first).
  int32_t children(QStringList& list) const;

  int32_t childrenFromFolder(ZRExploreFolder* folder, QStringList& list, int depth = 0) const;
  int32_t childrenFromSmartAlbum(QStringList& list) const;

  // Folder trees deeper than this are not walked further (a loop in the catalogue's
  // parent links must not recurse without end).
  static constexpr int kMaxFolderDepth = 256;

 private:
  const KLServiceAsk<ZRExploreService*> mCatalogue;
  QString mExploreId;
  YSPublishedItemType mType = 0;
  Reading mReading = kWithContents;
  ZRExploreAlbum* mAlbum = nullptr;              // retained
  ZRExploreSearchParams* mSmartAlbum = nullptr;  // retained
  ZRExploreFolder* mFolder = nullptr;            // retained
};
