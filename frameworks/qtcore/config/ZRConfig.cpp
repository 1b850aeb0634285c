/*
 * Builds a model of bundles and typed items from a JSON description, then lays the user's saved
 * values over the described defaults. initialize() assembles the new model privately and swaps it
 * in under the mutex, while save() writes the current values back under the same keys. Lookups go
 * by the bundle's class ID and the item's name. Change callbacks are registered for a class ID and
 * run outside the mutex.
 */
#include <ZRQtBase/ZRConfig.h>

#include <ZRQtBase/ZRQtStringUtils.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRProduct.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QSettings>

#include <cerrno>
#include <limits>
#include <ZRQtBase/ZRServiceDoor.h>

namespace {

const char kDescriptionResource[] = ":/KestinLayers/ZRConfig";
const char kStoreOrganization[] = "Mavrel";
const char kStoreGroup[] = "ZRConfig";
// A description is a few kilobytes; anything near this is not one.
constexpr qint64 kMaxDescriptionBytes = 1024 * 1024;

// The store's name: the product's preference name (its display name without blanks), or
// the key itself without blanks for a product the registry does not know.
QString storeNameFor(const QString& productKey) {
  // An empty result means there is no store: initialize() then keeps the defaults and save()
  // refuses.
  if (productKey.isEmpty()) return QString();
  CFStringRef key = ZRQtStringUtils::createCFStringRefFromQString(productKey);
  __ZRProduct* product = ZRProductGetProduct(key);
  CFRelease(key);
  const QString name = product ? ZRQtStringUtils::createQStringFromCFStringRef(ZRProductGetPrefName(product)) : QString();
  return name.isEmpty() ? QString(productKey).remove(' ') : name;
}

// An integral JSON number within 32 bits.
bool readInt(const QJsonValue& value, int32_t* out) {
  // JSON has a single number type, so 3.0 is taken as 3 while 2.5 is refused. `out` is written
  // only on success.
  if (!value.isDouble()) return false;
  const double number = value.toDouble();
  if (number != static_cast<double>(static_cast<int64_t>(number)) ||
      number < std::numeric_limits<int32_t>::min() || number > std::numeric_limits<int32_t>::max()) {
    return false;
  }
  *out = static_cast<int32_t>(number);
  return true;
}

// Entries are appended as they are read, so after a failure the list may hold the ones before the
// bad entry; the caller then discards the whole model. Only a missing key counts as no choices: an
// explicit null is refused.
bool readChoices(const QJsonValue& value, QVector<ZRConfigChoice>* choices) {
  if (value.isUndefined()) return true;  // an integer item may offer no choices
  if (!value.isArray()) return false;
  for (const QJsonValue& entry : value.toArray()) {
    const QJsonObject choice = entry.toObject();
    int32_t number = 0;
    if (!entry.isObject() || !choice.value("display_name").isString() || !readInt(choice.value("value"), &number)) {
      return false;
    }
    choices->append({choice.value("display_name").toString(), number});
  }
  return true;
}

// A stored value read back as the item's type; false when it is no such value.
bool storedBool(const QVariant& stored, bool* out) {
  // QSettings may answer with a real bool or, once the value has been through its text file, with
  // a string, so both forms are read. The text must match exactly: "True" is refused and the
  // default stays.
  if (stored.type() == QVariant::Bool) {
    *out = stored.toBool();
    return true;
  }
  const QString text = stored.toString();
  if (text == QLatin1String("true") || text == QLatin1String("1")) {
    *out = true;
  } else if (text == QLatin1String("false") || text == QLatin1String("0")) {
    *out = false;
  } else {
    return false;
  }
  return true;
}

bool storedInt(const QVariant& stored, int32_t* out) {
  bool ok = false;
  // The whole text must be a number: "12" is taken, "12px" is not.
  const int value = stored.toString().toInt(&ok);
  if (ok) *out = value;
  return ok;
}

}  // namespace

ZRConfig* ZRConfig::sharedInstance() {
  ZRServiceDoor::reached("configuration model");
  static ZRConfig* const sInstance = new ZRConfig();
  return sInstance;
}

ZRConfig::ZRConfig() = default;

ZRConfig::~ZRConfig() {
  QMutexLocker lock(&mMutex);
  clearBundles();
}

// The caller holds mMutex. Items are detached from this model because someone else may still hold
// a reference to them after it lets go, and this comes before Release(), after which the bundle
// may no longer exist.
void ZRConfig::clearBundles() {
  for (ZRConfigBundle* bundle : mBundles) {
    for (int32_t i = 0; i < bundle->itemCount(); ++i) bundle->itemAtIndex(i)->detach();
    bundle->Release();
  }
  mBundles.clear();
}

int32_t ZRConfig::initialize(const QString& productKey) {
  QFile resource(QString::fromLatin1(kDescriptionResource));
  if (!resource.open(QIODevice::ReadOnly)) {
    ZR_LOG_EVENT(kZRMalformedData1Err);
    QMutexLocker lock(&mMutex);
    clearBundles();
    return kZRMalformedData1Err;
  }
  // Reading one byte past the limit lets the other overload tell an oversized description from one
  // that just fits: 1048577 bytes are refused, 1048576 are parsed.
  return initialize(productKey, resource.read(kMaxDescriptionBytes + 1));
}

int32_t ZRConfig::initialize(const QString& productKey, const QByteArray& description) {
  QVector<ZRConfigBundle*> bundles;
  // Any failure leaves an empty model without a store name, not the previous model. The lambda
  // takes mMutex itself, so it may be called only before the lock at the end of this method. It
  // sees `bundles` by reference and so releases those built up to that moment.
  auto fail = [&]() {
    for (ZRConfigBundle* bundle : bundles) bundle->Release();
    QMutexLocker lock(&mMutex);
    clearBundles();
    mStoreName.clear();
    ZR_LOG_EVENT(kZRMalformedData1Err);
    return kZRMalformedData1Err;
  };

  QJsonParseError error;
  const QJsonDocument document =
      description.size() > kMaxDescriptionBytes ? QJsonDocument() : QJsonDocument::fromJson(description, &error);
  const QJsonObject root = document.object();
  int32_t version = 0;
  // The smallest description that passes has class_id "model", version 1 and an empty children
  // array; it gives a model without bundles and the result 0. An oversized description arrives
  // here as an empty document and fails the first test.
  if (!document.isObject() || root.value("class_id").toString() != QLatin1String("model") ||
      !readInt(root.value("version"), &version) || version != 1 || !root.value("children").isArray()) {
    return fail();
  }

  const QString storeName = storeNameFor(productKey);
  QSettings store(QSettings::NativeFormat, QSettings::UserScope, QString::fromLatin1(kStoreOrganization), storeName);
  store.beginGroup(QString::fromLatin1(kStoreGroup));

  QSet<QString> classIDs;
  for (const QJsonValue& bundleValue : root.value("children").toArray()) {
    const QJsonObject object = bundleValue.toObject();
    const QString classID = object.value("class_id").toString();
    // Class IDs must be unique because lookups stop at the first match and the ID is part of the
    // store key. A bundle may leave out "items", but any other value that is not an array is
    // refused.
    if (!bundleValue.isObject() || classID.isEmpty() || classIDs.contains(classID) ||
        !object.value("display_name").isString() ||
        !(object.value("items").isArray() || object.value("items").isUndefined())) {
      return fail();
    }
    classIDs.insert(classID);
    ZRConfigBundle* bundle = new ZRConfigBundle(classID, object.value("display_name").toString());
    // The bundle joins the list before its items are read, so that fail() also releases a
    // half-filled one.
    bundles.append(bundle);

    QSet<QString> names;
    for (const QJsonValue& itemValue : object.value("items").toArray()) {
      const QJsonObject item = itemValue.toObject();
      const QString name = item.value("name").toString();
      int32_t type = 0;
      // Names need to be unique only within their bundle, since the store key carries both parts:
      // item "zoom" of bundle "view" is saved as "view/zoom" inside the group.
      if (!itemValue.isObject() || name.isEmpty() || names.contains(name) || !item.value("display_name").isString() ||
          !readInt(item.value("value_type"), &type)) {
        return fail();
      }
      names.insert(name);
      const QString displayName = item.value("display_name").toString();
      const QVariant stored = storeName.isEmpty() ? QVariant() : store.value(classID + '/' + name);
      if (type == ZRConfigItem::kValueTypeBool) {
        if (!item.value("value").isBool()) return fail();
        ZRConfigItemBool* boolItem = new ZRConfigItemBool(this, classID, name, displayName, item.value("value").toBool());
        bool saved = false;
        // A saved value replaces the default only when it can be read as the item's type: with
        // default true, a stored "false" gives false and a stored "maybe" leaves true. Writing
        // mValue directly makes no itemChanged() call from here, so loading does not run the
        // callbacks.
        if (stored.isValid() && storedBool(stored, &saved)) boolItem->mValue.store(saved);
        bundle->addItem(boolItem);
      } else if (type == ZRConfigItem::kValueTypeInt) {
        int32_t defaultValue = 0;
        QVector<ZRConfigChoice> choices;
        // A missing or non-integer default fails the whole description, unlike an unreadable saved
        // value, which is merely passed over.
        if (!readInt(item.value("value"), &defaultValue) || !readChoices(item.value("values"), &choices)) return fail();
        ZRConfigItemInt* intItem = new ZRConfigItemInt(this, classID, name, displayName, defaultValue, choices);
        int32_t saved = 0;
        if (stored.isValid() && storedInt(stored, &saved)) intItem->mValue.store(saved);
        bundle->addItem(intItem);
      } else {
        // A type this model does not know: kept as a plain item, so whoever shows the
        // model can tell it apart.
        bundle->addItem(new ZRConfigItem(this, classID, name, displayName, type));
      }
    }
  }

  // Parsing and reading the store are finished by now, so other threads see either the old model
  // or the new one whole. Registered callbacks are not touched and carry over to the new model.
  QMutexLocker lock(&mMutex);
  clearBundles();
  mBundles = bundles;
  mStoreName = storeName;
  return 0;
}

uint32_t ZRConfig::bundleCount() const {
  QMutexLocker lock(&mMutex);
  return static_cast<uint32_t>(mBundles.size());
}

// The pointer is borrowed: the model's reference ends at the next initialize(), so a caller that
// keeps the bundle longer needs its own. An index past the end gives null.
ZRConfigBundle* ZRConfig::bundleAtIndex(uint32_t index) const {
  QMutexLocker lock(&mMutex);
  return index < static_cast<uint32_t>(mBundles.size()) ? mBundles.at(static_cast<int>(index)) : nullptr;
}

ZRConfigBundle* ZRConfig::bundleWithClassID(const QString& classID) const {
  QMutexLocker lock(&mMutex);
  for (ZRConfigBundle* bundle : mBundles) {
    if (bundle->classID() == classID) return bundle;
  }
  return nullptr;
}

int32_t ZRConfig::save() {
  QMutexLocker lock(&mMutex);
  if (mStoreName.isEmpty()) {
    ZR_LOG_EVENT(kZRNoResultErr);
    return kZRNoResultErr;
  }
  QSettings store(QSettings::NativeFormat, QSettings::UserScope, QString::fromLatin1(kStoreOrganization), mStoreName);
  store.beginGroup(QString::fromLatin1(kStoreGroup));
  // Current values are written even where they equal the default, so after a save they take
  // precedence over defaults in a later description. Items of other types have no value here and
  // are skipped.
  for (const ZRConfigBundle* bundle : mBundles) {
    for (int32_t i = 0; i < bundle->itemCount(); ++i) {
      const ZRConfigItem* item = bundle->itemAtIndex(i);
      const QString key = bundle->classID() + '/' + item->name();
      if (item->valueType() == ZRConfigItem::kValueTypeBool) {
        store.setValue(key, static_cast<const ZRConfigItemBool*>(item)->value());
      } else if (item->valueType() == ZRConfigItem::kValueTypeInt) {
        store.setValue(key, static_cast<const ZRConfigItemInt*>(item)->value());
      }
    }
  }
  store.endGroup();
  // sync() writes the values out now, so that status() can report a failed write. Every QSettings
  // error is returned as EACCES, whatever its cause.
  store.sync();
  if (store.status() != QSettings::NoError) {
    ZR_LOG_EVENT(EACCES);
    return EACCES;
  }
  return 0;
}

// The caller holds mMutex. Null stands for an unknown group as well as for an unknown key.
ZRConfigItem* ZRConfig::findItem(const QString& group, const QString& key) const {
  for (const ZRConfigBundle* bundle : mBundles) {
    if (bundle->classID() == group) return bundle->itemWithName(key);
  }
  return nullptr;
}

int32_t ZRConfig::valueBool(const QString& group, const QString& key, bool& value) const {
  QMutexLocker lock(&mMutex);
  const ZRConfigItem* item = findItem(group, key);
  if (!item) return kZRNotFoundErr;
  // The type test guards the cast below. On either failure `value` keeps what the caller put
  // there, so it can be preset with a fallback.
  if (item->valueType() != ZRConfigItem::kValueTypeBool) return kZRNotSupportedErr;
  value = static_cast<const ZRConfigItemBool*>(item)->value();
  return 0;
}

int32_t ZRConfig::valueInt(const QString& group, const QString& key, int32_t& value) const {
  QMutexLocker lock(&mMutex);
  const ZRConfigItem* item = findItem(group, key);
  if (!item) return kZRNotFoundErr;
  if (item->valueType() != ZRConfigItem::kValueTypeInt) return kZRNotSupportedErr;
  value = static_cast<const ZRConfigItemInt*>(item)->value();
  return 0;
}

// An empty callback is ignored, as calling one would throw. Registering the same callback twice
// makes it run twice for each change.
void ZRConfig::registerCallback(const QString& group, const Callback& callback) {
  if (!callback) return;
  QMutexLocker lock(&mMutex);
  mCallbacks.append({group, callback});
}

void ZRConfig::itemChanged(const ZRConfigItem* item) {
  // The matching callbacks are copied under the lock and called after it is released, on the
  // thread that reported the change. A callback can therefore read values or register another
  // callback without waiting on this lock; one registered during the round is first called at the
  // next change.
  QVector<Callback> due;
  {
    QMutexLocker lock(&mMutex);
    for (const auto& entry : mCallbacks) {
      if (entry.first == item->bundleClassID()) due.append(entry.second);
    }
  }
  for (const Callback& callback : due) callback(this);
}
