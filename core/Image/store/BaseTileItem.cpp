// One item of a tile layout.
#include "BaseTileItem.h"

#include "CImageRec.h"

#include <cstring>

BaseTileItem::BaseTileItem() = default;

BaseTileItem::BaseTileItem(int32_t newItemID, int32_t newSubID, BaseTileItemType newType, int32_t newRow,
                           int32_t newCol)
    : row(newRow), col(newCol), itemID(newItemID), subID(newSubID), type(newType) {}

BaseTileItem::~BaseTileItem() { setImage(nullptr); }

// Makes the item ready for use under a new identity: the image it held is released and every state
// entry is zeroed.
int32_t BaseTileItem::init(int32_t newItemID, int32_t newSubID, BaseTileItemType newType, int32_t newRow,
                           int32_t newCol) {
  setImage(nullptr);
  row = newRow;
  col = newCol;
  active = true;
  itemID = newItemID;
  subID = newSubID;
  type = newType;
  std::memset(state, 0, sizeof(state));
  return 0;
}

void BaseTileItem::setImage(__ZRImage* newImage) {
  // The new image is retained before the old one is released, so setting the same image again
  // cannot drop its last reference in between.
  if (newImage) newImage->AddRef();
  __ZRImage* old = mImage;
  mImage = newImage;
  if (old) old->Release();
}

namespace {
// Compares rather than subtracts, since a difference of two int32_t values can overflow.
int32_t Order(int32_t a, int32_t b) { return a < b ? -1 : (a > b ? 1 : 0); }
}  // namespace

// The first field that differs decides, so row 1, col 9 sorts before row 2, col 0. Image, state
// and active take no part.
int32_t BaseTileItem::compare(const BaseTileItem* a, const BaseTileItem* b, void*) {
  if (int32_t order = Order(a->row, b->row)) return order;
  if (int32_t order = Order(a->col, b->col)) return order;
  if (int32_t order = Order(a->type, b->type)) return order;
  if (int32_t order = Order(a->itemID, b->itemID)) return order;
  return Order(a->subID, b->subID);
}
