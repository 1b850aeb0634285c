// BRGridController: grid items. Their colour-label choices, their metadata badges (rating,
// like flag, colour label, settings mark) and edit handler, captions, the rotate control
// (photos other than Photoshop documents), and keeping the grid consistent with the active
// filter when a photo's metadata changes in the catalogue.
#include "BRGridController.h"

#include "BRController.h"
#include "BRExploreFilter.h"
#include "BRFilmstripLeader.h"
#include "BRModelAdaptor.h"
#include "BRPlugin.h"
#include "BRUtils.h"
#include "BRViewLocation.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtExplore/ZRExploreMetadataLocker.h>
#include <ZRQtExplore/ZRExploreMetadataProperties.h>
#include <ZRQtExplore/ZRExplorePhoto.h>
#include <ZRQtExplore/ZRExploreSearchNode.h>
#include <ZRQtExplore/ZRExploreSearchParams.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRToolbox/ZRAnalyticsKeys.h>
#include <ZRWidgets/BrowserItem.h>
#include <ZRWidgets/IFilmstripFollower.h>

#include <QMutexLocker>

namespace {

// Gives grid items their label choices, badges and rotate control, and drops photos that stop
// matching. loadMetadataOptions() fills the label tables that configureBrowserItem() later copies
// into an item's callback, so it has to run first. Badges come from setBrowserItemMetaData(),
// which configureBrowserItem() calls while scrolling is slow and updateItemState() calls for the
// visible photos. Apart from this, updateBrowserItemFilter() rereads one photo from the catalogue
// and tests it against the criteria of the current view. Metadata, photos and albums fetched on
// the way are counted references that have to be released after use.
void logUnlessCancelled(int32_t code, int32_t line) {
  if (code != 0 && code != kUserCancelledErr) ZRLogEvent(code, "BRGridController", line);
}

// Label names that carry a colour but are offered in no menu.
const QStringList& alternateLabelNames() {
  // Built on the first call and kept, so callers may hold the reference. The strings serve as keys
  // of the colour maps, so their spelling and case matter.
  static const QStringList names{QStringLiteral("Winner"),  QStringLiteral("Winner alt"),  QStringLiteral("Superior"),
                                 QStringLiteral("Superior alt"), QStringLiteral("Typical"), QStringLiteral("Typical alt"),
                                 QStringLiteral("Extras"),  QStringLiteral("Trash")};
  return names;
}

}  // namespace

void BRGridController::setCellStyle(MavrelBrowserCellStyle style) {
  if (style == kMavrelBrowserCellStyleSquare)
    mServices.browsePlugin().trackFeature(kZRAnalyticsBrowseSquareThumbs);
  MavrelBrowserController::setCellStyle(style);
}

// Shortcuts and icons run parallel to mLabelNames: entry i of each belongs to name i. Colours sit
// in a map by name instead, which lets the alternate names have a colour without turning up in the
// lists.
void BRGridController::loadMetadataOptions() {
  mLabelNames = BRUtils::supportedColorList();
  // The lists are appended to below, so without clearing a second call would leave two entries per
  // name and break the pairing by index.
  mLabelShortcuts.clear();
  mLabelIcons.clear();
  mLabelColors.clear();
  for (const QPair<QString, QString>& label : std::as_const(mLabelNames)) {
    mLabelShortcuts.append(BRUtils::colorShortcut(label.first));
    mLabelIcons.append(BRUtils::makeMetadataColorLabelIcon(label.first));
    mLabelColors.insert(label.first, BRUtils::getMetadataColorFromLabel(label.first));
  }
  for (const QString& name : alternateLabelNames()) mLabelColors.insert(name, BRUtils::getMetadataColorFromLabel(name));
}

// Captures nothing, so the callback does not depend on the controller's lifetime; it asks BRUtils
// afresh when called instead of using the stored tables.
BrowserItem::LabelOptionsCallback BRGridController::makeLabelPopupCallback() {
  return [](QList<QPair<QString, QString>>& names, QList<QKeySequence>& shortcuts, QList<QIcon>& icons,
            QMap<QString, QColor>& colors) {
    // The caller's map is not cleared, unlike the lists: entries under other names stay, those
    // under these names are overwritten.
    for (const QString& name : alternateLabelNames()) colors.insert(name, BRUtils::getMetadataColorFromLabel(name));
    names = BRUtils::supportedColorList();
    shortcuts.clear();
    icons.clear();
    for (const QPair<QString, QString>& label : std::as_const(names)) {
      shortcuts.append(BRUtils::colorShortcut(label.first));
      icons.append(BRUtils::makeMetadataColorLabelIcon(label.first));
      colors.insert(label.first, BRUtils::getMetadataColorFromLabel(label.first));
    }
  };
}

void BRGridController::finishItemInit(BrowserItem* item, const ZRExploreKey& key) {
  if (item == nullptr) return;
  MavrelBrowserController::finishItemInit(item, key);
  item->setLabelOptions(makeLabelPopupCallback());
  // With the item as receiver, Qt drops the connection when the item is destroyed. A second call
  // for the same item would connect it again and deliver selection changes twice.
  connect(this, &MavrelBrowserController::browseItemSelectionChanged, item, &BrowserItem::onSelectionChanged);
}

void BRGridController::configureBrowserItem(BrowserItem* item) {
  if (item == nullptr) return;
  // The table built once is handed out as copies (implicitly shared containers).
  const QList<QPair<QString, QString>> names = mLabelNames;
  // Local copies are captured rather than this, so the callback keeps the tables as they stood
  // even after loadMetadataOptions() rebuilds them.
  const QList<QKeySequence> shortcuts = mLabelShortcuts;
  const QList<QIcon> icons = mLabelIcons;
  const QMap<QString, QColor> colors = mLabelColors;
  item->setLabelOptions([names, shortcuts, icons, colors](QList<QPair<QString, QString>>& outNames,
                                                          QList<QKeySequence>& outShortcuts, QList<QIcon>& outIcons,
                                                          QMap<QString, QColor>& outColors) {
    outNames = names;
    outShortcuts = shortcuts;
    outIcons = icons;
    outColors = colors;
  });
  // While the grid scrolls fast, items wait for updateItemState: no catalogue reads per item.
  if (mModel == nullptr || !slowScrolling()) return;
  const ZRExploreKey key = item->getCacheKey();
  const ZRQtPath path = mModel->getObjectPathByID(key);
  if (mModel->getTypeByID(key) == kExploreItemTypePhoto) {
    setBrowserItemMetaData(item);
    item->setShowRotateControl(!path.isPhotoshop());
  } else {
    // Set explicitly for anything that is not a photo, so that a control shown earlier does not
    // stay.
    item->setShowRotateControl(false);
  }
}

void BRGridController::setBrowserItemMetaData(BrowserItem* item) {
  if (item == nullptr) return;
  const ZRExploreKey key = item->getCacheKey();
  if (!key.isValid()) return;
  if (mFilmstripLeader != nullptr && mFilmstripLeader->follower() != nullptr)
    mFilmstripLeader->follower()->metadataChanged(key);
  // The edit handler is set before the model is asked, so an item gets it even when reading its
  // metadata fails below.
  item->setEditHandler(editHandler());
  if (mModel == nullptr) return;
  ZRExploreMetadataProperties* properties = nullptr;
  const int32_t result = mModel->getMetaData(key, properties);
  if (result != 0) {
    ZRLogUTF8("BRModelAdaptor::getMetaData() returned %d\n", result);
    return;
  }
  if (properties == nullptr) return;
  BItemMetadataParams params;
  {
    // The inner block ends the lock before Release(); unlocking afterwards could touch properties
    // already destroyed.
    ZRExploreMetadataLocker locker(properties);
    bool present = false;
    const int32_t rating = properties->rating(&present);
    if (present) params.rating = rating;
    // Reset before the next read so that a value found earlier cannot vouch for one that is
    // missing. A field that is not present keeps its default in params.
    present = false;
    const int32_t flag = properties->userFlag(&present);
    if (present) params.userFlag = BRUtils::convertUserFlag(static_cast<ZRMetaDataUserFlags>(flag));
    present = false;
    const QString label = properties->label(&present);
    if (present) params.colorLabel = label;
    params.hasSettings = mController != nullptr && mController->photoHasSettings(key) ? 1 : 0;
    params.isPhotoshopDocument = mModel->getObjectPathByID(key).isPhotoshop();
  }
  properties->Release();
  item->setMetadata(params);
  scheduleUpdateControlVisibility(key);
  scheduleBrowserItemUpdate(key);
}

// Catches up on the items that configureBrowserItem() left without badges during fast scrolling.
// It does nothing while positions are being updated or the controller is shutting down.
void BRGridController::updateItemState() {
  if (isUpdatingPositions() || mModel == nullptr) return;
  if (mController != nullptr && mController->isShuttingDown()) return;
  for (const ZRExploreKey& key : visibleKeys()) {
    BrowserItem* item = getBrowserItemByID(key);
    if (item == nullptr) continue;
    const ZRQtPath path = mModel->getObjectPathByID(key);
    const bool photo = mModel->getTypeByID(key) == kExploreItemTypePhoto;
    if (photo) setBrowserItemMetaData(item);
    item->setShowRotateControl(photo && !path.isPhotoshop());
  }
}

void BRGridController::updateCellText(BrowserItem* item) {
  if (!mActive || item == nullptr) return;
  // Never while the grid is re-laid.
  QMutexLocker locker(&mItemMutex);
  item->updateText();
}

// Judges the photo by what the catalogue now holds, whereas updateBrowserItemsFilter() judges by
// the edited values passed to it. A failed read is returned to the caller; a failed match is
// logged and still gives 0.
int32_t BRGridController::updateBrowserItemFilter(const ZRExploreKey& key) {
  ZRExploreService* service = mServices.explore();
  if (service == nullptr) return 1063;
  ZRExplorePhoto* photo = nullptr;
  int32_t result = service->readPhotoCopy(key, photo);
  if (result != 0) {
    logUnlessCancelled(result, __LINE__);
    return result;
  }
  if (photo == nullptr || mModel == nullptr) {
    if (photo != nullptr) photo->Release();
    return 0;
  }
  ZRExploreMetadataProperties* properties = photo->getMetadataProperties();
  if (properties != nullptr) {
    // A search view tests against the search node, a smart album against the album's own criteria,
    // and other views, or a grid without a controller, against the filter node.
    const BRViewStrategyType type = mController != nullptr ? mController->currentViewStrategyType()
                                                           : kBRViewStrategyNone;
    bool match = true;
    bool tested = true;
    if (type == kBRViewStrategySearch) {
      result = BRExploreFilter::matchAdvanced(mModel->searchNode(), photo, match);
    } else if (type == kBRViewStrategySmartAlbum) {
      const BRViewLocation* where = mController != nullptr ? mController->location() : nullptr;
      ZRExploreSearchParams* album =
          where != nullptr && !where->smartAlbumName().isEmpty() ? service->getSmartAlbumByNameCopy(where->smartAlbumName())
                                                                 : nullptr;
      // Without a name or a stored album there is nothing to test against, so the photo stays.
      tested = album != nullptr;
      if (album != nullptr) {
        result = BRExploreFilter::matches(*album, photo, match);
        album->Release();
      }
    } else {
      result = BRExploreFilter::matchAdvanced(mModel->filterNode(), photo, match);
    }
    logUnlessCancelled(result, __LINE__);
    // Removal needs a completed test that said no; an error in matching leaves the photo in the
    // grid.
    if (tested && result == 0 && !match) removeKeysFromView({key});
    properties->Release();
  }
  photo->Release();
  return 0;
}
