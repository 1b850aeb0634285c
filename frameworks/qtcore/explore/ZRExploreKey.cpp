/*
 * Carries a key's text into JSON, QVariant and CFString; an invalid key becomes a null JSON value,
 * an invalid QVariant or a null reference, not empty text.
 */
#include <ZRQtExplore/ZRExploreKey.h>

#include <ZRQtBase/ZRQtStringUtils.h>

QJsonValue ZRExploreKey::toJson() const { return mValid ? QJsonValue(mText) : QJsonValue(); }

QVariant ZRExploreKey::toVariant() const { return mValid ? QVariant(mText) : QVariant(); }

ZRExploreKey ZRExploreKey::fromVariant(const QVariant& value) {
  // Tests the exact type, so a number is not turned into text but gives a default key.
  if (value.userType() == qMetaTypeId<ZRExploreKey>()) return value.value<ZRExploreKey>();
  if (value.userType() == QMetaType::QString) return ZRExploreKey(value.toString());
  return ZRExploreKey();
}

CFStringRef ZRExploreKey::toCFStringCopy() const {
  return mValid ? ZRQtStringUtils::createCFStringRefFromQString(mText) : nullptr;
}

void ZRExploreKey::registerMetaType() { qRegisterMetaType<ZRExploreKey>("ZRExploreKey"); }
