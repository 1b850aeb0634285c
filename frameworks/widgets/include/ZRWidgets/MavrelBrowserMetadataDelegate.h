// MavrelBrowserMetadataDelegate: where a browser gets the metadata badges of its items
// (rating, like flag, colour label, settings mark) and who tells it when they change. A
// browser given a delegate registers itself for updates and asks `get` for every item it
// configures; the delegate answers a change by calling the browser's updateItemMetaData.
// Reference counted; main thread.
#pragma once

#include <ZRWidgets/BItemMetadataParams.h>
#include <ZRWidgets/ZRWidgetsExport.h>

#include <ZRCore/CBaseCore.h>
#include <ZRQtExplore/ZRExploreKey.h>

class MavrelBrowserController;

class ZRWIDGETS_EXPORT MavrelBrowserMetadataDelegate : public CBaseCore {
 public:
  // Fills the record for the key; 0, or a code (the record is then not used).
  virtual int32_t get(const ZRExploreKey& key, BItemMetadataParams& params) = 0;
  // The browser (lent) wants, or no longer wants, to hear of metadata changes.
  virtual void registerForUpdates(MavrelBrowserController* browser) = 0;
  virtual void unregisterForUpdates(MavrelBrowserController* browser) = 0;
};
