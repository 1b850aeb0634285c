/*
 * Wraps a smart item of the document library and derives from its settings data the name to show
 * and the module that re-runs it. The preset overload of initialize() builds a new item and hands
 * it to the other overload, so both end in the same steps. Afterwards createPreset() reads the
 * wrapped item's data out and setPreset() writes new data in. Name and module id are cached, so
 * updateInfo() has to follow each change of the data.
 */
#include "KLLayerSmartItem.h"

#include "PCStackCtrlr.h"
#include "PCStackSettings.h"

#include <HBX/HBXPreset.h>
#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRErrors.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <QCoreApplication>

namespace {

QString toQString(CFStringRef text) { return text ? ZRQtStringUtils::createQStringFromCFStringRef(text) : QString(); }

}  // namespace

KLLayerSmartItem::~KLLayerSmartItem() {
  if (mItem) ZRLayerSmartItemRelease(mItem);
}

// Retains before releasing, so passing the item already held cannot drop its last reference in
// between.
void KLLayerSmartItem::setNativeSmartItem(__ZRLayerSmartItem* item) {
  if (item) ZRLayerSmartItemRetain(item);
  if (mItem) ZRLayerSmartItemRelease(mItem);
  mItem = item;
}

int32_t KLLayerSmartItem::initialize(__ZRLayerSmartItem* item) {
  if (!item) return kZRBadArgumentErr;
  mPluginID = toQString(ZRLayerSmartItemGetPluginID(item));
  setNativeSmartItem(item);
  updateInfo();
  return kZRNoErr;
}

int32_t KLLayerSmartItem::initialize(const QString& moduleID, HBXPreset* preset) {
  if (!preset) return kZRBadArgumentErr;
  __ZRLayerSmartItem* item = ZRLayerSmartItemCreate();
  if (!item) return kZRAllocationErr;
  ZRLayerSmartItemSetData(item, preset->info());
  ZRLayerSmartItemSetDataExtended(item, preset->infoExtended());
  CFStringRef id = ZRQtStringUtils::createCFStringRefFromQString(moduleID);
  ZRLayerSmartItemSetPluginID(item, id);
  if (id) CFRelease(id);
  ZRLayerSmartItemSetVisible(item, true);
  const int32_t result = initialize(item);
  // The wrap took its own reference, so the one from the create call is given up whatever the
  // result.
  ZRLayerSmartItemRelease(item);
  return result;
}

// The plugin id stays as stored; only the name and the re-running module follow the new data.
void KLLayerSmartItem::setPreset(HBXPreset* preset) {
  if (!mItem || !preset) return;
  ZRLayerSmartItemSetData(mItem, preset->info());
  ZRLayerSmartItemSetDataExtended(mItem, preset->infoExtended());
  updateInfo();
}

HBXPreset* KLLayerSmartItem::createPreset() const {
  auto* preset = new HBXPreset();
  if (mItem) {
    preset->setInfo(ZRLayerSmartItemGetData(mItem));
    preset->setInfoExtended(ZRLayerSmartItemGetDataExtended(mItem));
  }
  return preset;
}

void KLLayerSmartItem::setVisible(bool visible) {
  if (mItem) ZRLayerSmartItemSetVisible(mItem, visible);
}

bool KLLayerSmartItem::visible() const { return mItem ? ZRLayerSmartItemGetVisible(mItem) : false; }

// Both flags set give "Develop / Effects" with the effects id; neither gives "Develop" with the
// develop id.
void KLLayerSmartItem::updateInfo() {
  CFDataRef data = mItem ? ZRLayerSmartItemGetData(mItem) : nullptr;
  auto* settings = new PCStackSettings();
  // Data that is not a settings archive holds no module's settings; it reads as develop's.
  if (data && CFDataGetLength(data) > 0 && CFDataGetLength(data) <= kMaxSettingsBytes &&
      PCStackCtrlr::availableSettings(data, ZRRectF{0, 0, 0, 0}, settings) != kZRNoErr) {
    // Drops whatever a failed read left in the flags, so the fallback name below applies.
    settings->develop = false;
    settings->effects = false;
  }
  const QString develop = toQString(kZRHBXPluginIDDevelop);
  mDisplayName.clear();
  mModuleID = develop;
  if (settings->develop) mDisplayName = QCoreApplication::translate("KLLayerSmartItem", "Develop");
  if (settings->effects) {
    if (!mDisplayName.isEmpty()) mDisplayName += QStringLiteral(" / ");
    mModuleID = toQString(kZRHBXPluginIDKestinEffects);
    mDisplayName += QCoreApplication::translate("KLLayerSmartItem", "Effects");
  }
  if (mDisplayName.isEmpty()) mDisplayName = QCoreApplication::translate("KLLayerSmartItem", "Develop");
  settings->Release();
}
