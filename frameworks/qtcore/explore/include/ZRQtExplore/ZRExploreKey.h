// ZRExploreKey: the identity of one catalogue item (photo, folder, album, overview
// container) as the catalogue service gives it: its key text and whether it is valid.
// Ordered and hashable by its text; the invalid key orders first.
//
// The catalogue gives every path a key, catalogued or not: the key of a file or folder is
// its cleaned absolute path (ZRQtPath), so it never needs the database and two paths never
// share one. Items without a path (albums, overview containers) get "album:" or
// "virtual:" followed by their guid. Callers treat the text as opaque.
//
// A plain value; a value is used by one thread at a time.
#pragma once

#include <ZRQtExplore/ZRQtExploreExport.h>

#include <CoreFoundation/CFString.h>

#include <QHash>
#include <QJsonValue>
#include <QMetaType>
#include <QString>
#include <QVariant>

class ZRQTEXPLORE_EXPORT ZRExploreKey {
 public:
  ZRExploreKey() = default;  // the empty, invalid key
  // A key of the text; valid when the text is not empty.
  explicit ZRExploreKey(const QString& text) : mText(text), mValid(!text.isEmpty()) {}

  bool isValid() const { return mValid; }
  // True when both keys are equal.
  bool compare(const ZRExploreKey& other) const { return *this == other; }
  void clear() {
    mText.clear();
    mValid = false;
  }
  // The key's text form (empty for the invalid key); for logs and stored locations.
  const QString& show() const { return mText; }
  uint hash(uint seed = 0) const { return qHash(mText, seed) ^ (mValid ? 1u : 0u); }

  // The JSON form: the text as a string, null for the invalid key.
  QJsonValue toJson() const;
  // A variant holding the text (an invalid variant for the invalid key).
  QVariant toVariant() const;
  // The key of a variant holding the text or a key; the invalid key for anything else.
  static ZRExploreKey fromVariant(const QVariant& value);
  // +1: the text as a CFString; null for the invalid key.
  CFStringRef toCFStringCopy() const;

  bool operator==(const ZRExploreKey& other) const { return mValid == other.mValid && mText == other.mText; }
  bool operator!=(const ZRExploreKey& other) const { return !(*this == other); }
  bool operator<(const ZRExploreKey& other) const {
    return mValid != other.mValid ? !mValid : mText < other.mText;
  }

  // Registers the value type with Qt's meta-type system under the name "ZRExploreKey",
  // for queued signals and variants. Idempotent.
  static void registerMetaType();

 private:
  QString mText;
  bool mValid = false;
};

inline uint qHash(const ZRExploreKey& key, uint seed = 0) { return key.hash(seed); }

Q_DECLARE_METATYPE(ZRExploreKey)
