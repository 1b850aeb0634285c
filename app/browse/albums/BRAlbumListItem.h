// BRAlbumListItem: a row of the albums pane: an album or a smart album with its identity
// for publishing (the explore id and the item type: 1 album, 2 smart album) and its publish
// badge. The badge is static (not published 0, published 1, published while publishing is
// paused 4; under the pointer 2 or 3) or animating (the spinner frames 6 to 13, advanced by
// the pane's one timer).
//
// Every change of a role is a data change of the list, which signals itemChanged. Main
// thread.
#pragma once

#include "BRDragDropListItem.h"

#include <QString>

class BRAlbumListItem : public BRDragDropListItem {
 public:
  enum : int32_t { kItemTypeNone = 0, kItemTypeAlbum = 1, kItemTypeSmartAlbum = 2 };
  // The first and last frame of the spinner.
  static constexpr int kFirstFrame = 6;
  static constexpr int kLastFrame = 13;

  using BRDragDropListItem::BRDragDropListItem;

  void setPublished(bool published);
  // Kept only while the row is published.
  void setPaused(bool paused);
  void animateBegin();
  // One frame on, while animating: 6, 7, ... 13, 6.
  void animateNext();
  void animateEnd();
  void updateStaticBadge();

  bool isPublished() const { return mPublished; }
  bool isPaused() const { return mPaused; }
  bool isAnimating() const { return mAnimating; }
  int animationFrame() const { return mAnimationFrame; }
  const QString& exploreID() const { return mExploreID; }
  void setExploreID(const QString& id) { mExploreID = id; }
  int32_t itemType() const { return mItemType; }
  void setItemType(int32_t type) { mItemType = type; }

  // The badge's tool tip: publishing's progress text while animating, else what a press
  // does.
  QVariant data(int role) const override;

 private:
  bool mPublished = false;
  bool mPaused = false;
  QString mExploreID;
  bool mAnimating = false;
  int mAnimationFrame = 0;
  int32_t mItemType = kItemTypeNone;
};
