// IBRSelectionIterator: the browse module's selection iterator: each operation changes
// which photos are selected or which one is most selected, and answers whether the
// selection changed.
#pragma once

#include <ZRQtExplore/ZRExploreKey.h>

class IBRSelectionIterator {
 public:
  virtual ~IBRSelectionIterator() = default;
  virtual bool next() = 0;
  virtual bool prev() = 0;
  virtual bool up() = 0;
  virtual bool down() = 0;
  virtual bool beginning() = 0;
  virtual bool ending() = 0;
  virtual bool select(const ZRExploreKey& key) = 0;
  virtual bool deselect(const ZRExploreKey& key) = 0;
  virtual void AddRef() {}
  virtual void Release() {}
};
