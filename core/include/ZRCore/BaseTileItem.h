// BaseTileItem: one thing to draw in one cell of a tile layout (BaseTileSet,
// BaseTileColumnSet). The application makes one per visible layer and cell whose tile
// still has to be drawn: the layer id, -1, type 1, the native tile of the layer image
// that covers the cell, the layer image attached, and its draw state in `state`. What an
// item means beyond its numbers is the caller's business.
//
// Items are ordered by row, then column, then type, then itemID, then subID, each
// ascending (compare). An item belongs to one thread at a time; it takes no lock.
#pragma once

#include "CBaseCore.h"
#include "ZRCoreExport.h"
#include "ZRImageTypes.h"

#include <stdint.h>

// The caller's kind of item (the application uses 1 for a layer tile).
typedef int32_t BaseTileItemType;

class ZRCORE_EXPORT BaseTileItem : public CBaseCore {
 public:
  static constexpr int32_t kStateValues = 6;  // 24 bytes of caller values

  // row, col, itemID and subID -1, type 0, active, no image, state zero.
  BaseTileItem();
  BaseTileItem(int32_t itemID, int32_t subID, BaseTileItemType type, int32_t row, int32_t col);
  ~BaseTileItem() override;  // releases the image

  // Resets the item to those values: active, state zero, and the image given back (an
  // item keeps a reference to its image, so clearing it releases that reference). 0.
  int32_t init(int32_t itemID, int32_t subID, BaseTileItemType type, int32_t row, int32_t col);

  // Retains the new image (may be null), releases the old one.
  void setImage(__ZRImage* newImage);
  __ZRImage* getImage() const { return mImage; }  // lent

  // -1, 0 or 1 in item order. `context` is not used (the sort callbacks' signature).
  static int32_t compare(const BaseTileItem* a, const BaseTileItem* b, void* context);

  // The caller's values, read and written directly.
  int32_t row = -1;
  int32_t col = -1;
  bool active = true;
  int32_t itemID = -1;
  int32_t subID = -1;
  BaseTileItemType type = 0;
  int32_t state[kStateValues] = {};  // the first value is printed by dumps

 private:
  __ZRImage* mImage = nullptr;  // retained
};
