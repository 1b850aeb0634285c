// MavrelBrowserSelection: the IZRSelection of one browser controller, as the selection
// factory makes it. It holds the browser weakly: once the browser is gone it is empty and
// refuses changes (1026).
#pragma once

#include <ZRWidgets/IZRSelection.h>
#include <ZRWidgets/MavrelBrowserController.h>

#include <QPointer>

class MavrelBrowserSelection : public IZRSelection {
 public:
  explicit MavrelBrowserSelection(MavrelBrowserController* browser) : mBrowser(browser) {}

  QList<ZRExploreKey> selectedKeys() const override {
    return mBrowser ? mBrowser->sortedSelectionKeys() : QList<ZRExploreKey>();
  }
  ZRExploreKey currentKey() const override { return mBrowser ? mBrowser->mostSelectedKey() : ZRExploreKey(); }
  int32_t count() const override { return mBrowser ? mBrowser->browserSelectionCount() : 0; }
  int32_t applyChanges(const ZRSelectionKeyStatePairList& changes, const void*) override {
    return mBrowser ? mBrowser->applySelectionChanges(changes) : 1026;
  }

 private:
  QPointer<MavrelBrowserController> mBrowser;
};
