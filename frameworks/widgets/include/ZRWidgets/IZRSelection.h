// IZRSelection: a selection of catalogue keys as selection iterators and views other than
// its browser see it: the selected keys in display order, the current (most selected) key,
// and one operation that changes it. A selection belongs to a browser (made by
// ZRSelectionFactory); every change goes through that browser's selection-change policy,
// exactly as a click in the browser does. Reference counted; main thread.
#pragma once

#include <ZRWidgets/ZRSelectionKeyStatePair.h>
#include <ZRWidgets/ZRWidgetsExport.h>

#include <ZRCore/CBaseCore.h>
#include <ZRQtExplore/ZRExploreKey.h>

#include <QList>

class ZRWIDGETS_EXPORT IZRSelection : public CBaseCore {
 public:
  // The selected keys in the browser's display order; empty once the browser is gone.
  virtual QList<ZRExploreKey> selectedKeys() const = 0;
  // The most selected key; the invalid key when nothing is selected.
  virtual ZRExploreKey currentKey() const = 0;
  virtual int32_t count() const = 0;
  // Applies the changes as one change of the selection: state 0 deselects a key, 1 selects
  // it, 2 selects it and makes it current. Keys the browser does not show are ignored. The
  // sender (may be null) is who asked; it is passed on for the record only. 0 when
  // applied or when nothing changed; 1007 when the browser's selection-change policy
  // refused the change (nothing is changed then); 1026 when the browser is gone.
  virtual int32_t applyChanges(const ZRSelectionKeyStatePairList& changes, const void* sender) = 0;
};
