// HBXSettings: a module's or a product's settings store, over QSettings in the user scope.
//
// One store per product: the file "<store name>.plist" in the folder "Mavrel" of the user's
// configuration folder ($XDG_CONFIG_HOME, else ~/.config), an XML property list of the
// store's keys. The store name is one path component (the product's preference name); a
// name that is empty, ".", "..", or holds a "/" or a NUL is refused, so a name from outside
// never leads anywhere else. Keys and groups only name entries inside the file.
//
// Values read back with the type they were written with: text, booleans, 32-bit integers,
// reals, byte arrays and text lists as the property list's own types; lists and maps of
// such values; other numbers, characters, colours, points, sizes, rectangles, lines, dates,
// times, URLs and UUIDs in Qt's stream form inside a property-list dictionary. A value of any
// other type is not stored (the failure is logged).
//
// A store file that exists but cannot be read (not such a property list, too large, no
// permission to read) is moved aside when the store is made: renamed in its folder to
// "<file>.unreadable-<yyyy-MM-dd>" (a "-2", "-3", ... after the date when that name is
// taken), the move logged with both names, and the store starts empty. Left in place, the
// next write would replace it with the few values written since.
//
// Keys come as QString or as CFStringRef (borrowed); both name the same entries. Groups nest
// as in QSettings. An object is used by one thread at a time; two objects over one store see
// each other's writes after sync().
#pragma once

#include <HBX/HBXExport.h>

#include <CoreFoundation/CFString.h>

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class QSettings;

class HBX_EXPORT HBXSettings {
 public:
  // A new store object for the store name: 0 with `settings` (the caller owns it); 1005
  // (logged) for a name that is not one plain path component; -108.
  static int32_t create(const QString& storeName, HBXSettings*& settings);
  // The file of the store name, as create would use it; nothing is made. Empty for a name
  // that create refuses.
  static QString storeFileName(const QString& storeName);
  ~HBXSettings();
  HBXSettings(const HBXSettings&) = delete;
  HBXSettings& operator=(const HBXSettings&) = delete;

  QVariant value(const QString& key, const QVariant& defaultValue = QVariant()) const;
  QVariant value(CFStringRef key, const QVariant& defaultValue = QVariant()) const;
  void setValue(const QString& key, const QVariant& value);
  void setValue(CFStringRef key, const QVariant& value);
  bool contains(const QString& key) const;
  void remove(const QString& key);  // the key, or the whole group of that name
  void remove(CFStringRef key);

  void beginGroup(const QString& group);
  void beginGroup(CFStringRef group);
  void endGroup();
  QString group() const;
  QStringList allKeys() const;  // the keys under the current group

  // Writes pending changes and reads other objects' changes: 0, or 1001 (logged) when the
  // file could not be written or read.
  int32_t sync();
  QString fileName() const;
  // Where the store's file was moved when it could not be read as this object was made
  // (the object then starts empty); empty when it was read, or there was none.
  QString unreadableFileKeptAs() const { return mKeptAs; }

 private:
  explicit HBXSettings(std::unique_ptr<QSettings> settings);

  std::unique_ptr<QSettings> mSettings;
  QString mKeptAs;
};
