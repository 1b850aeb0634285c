// MavrelBrowserItemEditHandler: what a browser item calls when the user edits a photo
// right on the item (clicks a star, the like flag or a rotate button). The browser gives
// its handler to every item; the module behind the browser derives from this class and
// records the edit (undoably). The base records nothing: its edits answer 1025 (not
// supported) and change nothing. Reference counted; main thread.
#pragma once

#include <ZRWidgets/BItemMetadataParams.h>
#include <ZRWidgets/ZRWidgetsExport.h>

#include <ZRCore/CBaseCore.h>
#include <ZRQtExplore/ZRExploreKey.h>

#include <QList>

class ZRWIDGETS_EXPORT MavrelBrowserItemEditHandler : public CBaseCore {
 public:
  // The keys' metadata is to change as the record says (-1 and a null label: unchanged).
  virtual int32_t metadataEdit(const QList<ZRExploreKey>& keys, const BItemMetadataParams& params);
  // The keys' photos are to turn a quarter turn, clockwise or not.
  virtual void rotate(const QList<ZRExploreKey>& keys, bool clockwise);
};
