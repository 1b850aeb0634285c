/*
 * Holds one counted reference to the document library's smart item and forwards plugin name and
 * visibility to it; with no item wrapped, reads give an empty string or false and setVisible does
 * nothing.
 */
#include "KLLayerSmartItem.h"

#include <ZRCore/ZRErrors.h>

namespace {

QString toQString(CFStringRef text) {
  if (!text) return QString();
  const CFIndex length = CFStringGetLength(text);
  QString out(static_cast<int>(length), QChar());
  CFStringGetCharacters(text, CFRangeMake(0, length), reinterpret_cast<UniChar*>(out.data()));
  return out;
}

}  // namespace

KLLayerSmartItem::~KLLayerSmartItem() {
  if (mItem) ZRLayerSmartItemRelease(mItem);
}

int32_t KLLayerSmartItem::initialize(__ZRLayerSmartItem* item) {
  if (!item) return kZRBadArgumentErr;
  // Retaining before releasing keeps the item alive when the one already held is passed in again.
  ZRLayerSmartItemRetain(item);
  if (mItem) ZRLayerSmartItemRelease(mItem);
  mItem = item;
  return kZRNoErr;
}

QString KLLayerSmartItem::pluginID() const { return mItem ? toQString(ZRLayerSmartItemGetPluginID(mItem)) : QString(); }

void KLLayerSmartItem::setVisible(bool visible) {
  if (mItem) ZRLayerSmartItemSetVisible(mItem, visible);
}

bool KLLayerSmartItem::visible() const { return mItem ? ZRLayerSmartItemGetVisible(mItem) : false; }
