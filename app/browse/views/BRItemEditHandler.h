// BRItemEditHandler: what the browse grid's items call when the user rates, labels, likes
// or turns a photo right on its thumbnail (the stars, the like and dislike flags, the
// colour-label dot and the rotate buttons). It hands each edit to the grid controller,
// which records it as an undoable command. Made and kept by the grid controller, which
// gives it to every item; reference counted; main thread.
#pragma once

#include <ZRWidgets/MavrelBrowserItemEditHandler.h>

#include <QPointer>

class BRGridController;

class BRItemEditHandler : public MavrelBrowserItemEditHandler {
 public:
  explicit BRItemEditHandler(BRGridController* grid);

  // The grid controller's metadataEdit; 1001 once the grid is gone.
  int32_t metadataEdit(const QList<ZRExploreKey>& keys, const BItemMetadataParams& params) override;
  // A quarter turn clockwise (direction 2) or counter-clockwise (3) of the keys' photos.
  void rotate(const QList<ZRExploreKey>& keys, bool clockwise) override;

 private:
  // Items may hold the handler a moment longer than the grid lives (an item retired from
  // the scene is deleted from the event loop).
  QPointer<BRGridController> mGrid;
};
