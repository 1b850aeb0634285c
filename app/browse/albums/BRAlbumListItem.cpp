/*
 * Keeps a row's publishing state and turns it into badge roles. The static badge and the spinner
 * share one badge role, and mAnimating decides which of them may write it.
 */
#include "BRAlbumListItem.h"

#include "BRAlbumsPublishHooks.h"
#include "KLStyledItemDelegate.h"

void BRAlbumListItem::updateStaticBadge() {
  setData(KLStyledItemDelegate::kBadgeEnabledRole, true);
  // The spinner has the badge while it runs. Callers that want the static badge back clear
  // mAnimating before they call this.
  if (mAnimating) return;
  if (!mPublished) {
    setData(KLStyledItemDelegate::kBadgeIdRole, 0);
    setData(KLStyledItemDelegate::kBadgeHoverIdRole, 2);
  } else {
    setData(KLStyledItemDelegate::kBadgeIdRole, mPaused ? 4 : 1);
    setData(KLStyledItemDelegate::kBadgeHoverIdRole, 3);
  }
}

void BRAlbumListItem::setPublished(bool published) {
  mPublished = published;
  if (!published) {
    // Unpublishing stops a running spinner first; otherwise the update below would return early
    // and leave a spinner frame showing.
    mAnimating = false;
    mAnimationFrame = 0;
  }
  updateStaticBadge();
}

void BRAlbumListItem::setPaused(bool paused) {
  if (!mPublished) return;
  mPaused = paused;
  mAnimating = false;
  mAnimationFrame = 0;
  updateStaticBadge();
}

void BRAlbumListItem::animateBegin() {
  mAnimating = true;
  mAnimationFrame = kFirstFrame;
  setData(KLStyledItemDelegate::kBadgeIdRole, mAnimationFrame);
}

void BRAlbumListItem::animateNext() {
  // A timer tick that comes after the spinner ended must not overwrite the static badge.
  if (!mAnimating) return;
  // From 12 the test 12 <= 12 gives 13; from 13 it fails and the spinner starts over at 6.
  mAnimationFrame = mAnimationFrame <= kLastFrame - 1 ? mAnimationFrame + 1 : kFirstFrame;
  setData(KLStyledItemDelegate::kBadgeIdRole, mAnimationFrame);
}

void BRAlbumListItem::animateEnd() {
  mAnimating = false;
  mAnimationFrame = 0;
  updateStaticBadge();
}

QVariant BRAlbumListItem::data(int role) const {
  if (role == KLStyledItemDelegate::kBadgeToolTipRole) {
    if (mAnimating) {
      const BRAlbumsPublishHooks& hooks = BRAlbumsPublishHooks::hooks();
      return hooks.publishText ? hooks.publishText() : QString();
    }
    return mPublished ? QStringLiteral("Press to Unpublish") : QStringLiteral("Press to Publish");
  }
  return BRDragDropListItem::data(role);
}
