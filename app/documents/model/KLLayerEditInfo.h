// KLLayerEditInfo: the place of a smart item in a document, the item a module re-edits: the
// layer's index and the item's index in that layer, both -1 when none.
#pragma once

struct KLLayerEditInfo {
  int layer = -1;
  int item = -1;
  bool isValid() const { return layer >= 0 && item >= 0; }
};
