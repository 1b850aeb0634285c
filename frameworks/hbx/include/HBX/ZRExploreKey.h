// ZRExploreKey: the identity of one catalogue item (photo, folder, album, overview
// container) as the catalogue service gives it: its key text and whether it is valid.
// Ordered and hashable by its text.
//
// The catalogue service belongs to the core Qt framework; the plug-in framework declares the
// key here because its module and filmstrip interfaces pass keys by value. It holds the
// least the interfaces need and moves to the catalogue service's headers when they exist.
#pragma once

#include <QHash>
#include <QString>

class ZRExploreKey {
 public:
  ZRExploreKey() = default;  // the empty, invalid key
  // A key of the text; valid when the text is not empty.
  explicit ZRExploreKey(const QString& text) : mText(text), mValid(!text.isEmpty()) {}

  bool isValid() const { return mValid; }
  // The key's text form (empty for the invalid key).
  const QString& show() const { return mText; }

  bool operator==(const ZRExploreKey& other) const { return mValid == other.mValid && mText == other.mText; }
  bool operator!=(const ZRExploreKey& other) const { return !(*this == other); }
  bool operator<(const ZRExploreKey& other) const {
    return mValid != other.mValid ? !mValid : mText < other.mText;
  }

 private:
  QString mText;
  bool mValid = false;
};

inline uint qHash(const ZRExploreKey& key, uint seed = 0) { return qHash(key.show(), seed) ^ (key.isValid() ? 1u : 0u); }
