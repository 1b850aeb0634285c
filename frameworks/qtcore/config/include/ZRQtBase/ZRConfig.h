// ZRConfig: the configuration model, the developer switches (tracing, log levels, worker
// counts, leak tests) that parts read by bundle class id ("group") and item name ("key").
//
// Its description is a JSON document with the bundles and items in order and their
// defaults: the resource "ZRConfig" in the folder "KestinLayers" (":/KestinLayers/ZRConfig")
// unless one is handed to initialize. Values that were saved are kept in the product's
// settings store (QSettings, native format, user scope, organisation "Mavrel", named after
// the product's preference name: $XDG_CONFIG_HOME/Mavrel/<name>.conf), group "ZRConfig",
// key "<class id>/<item name>", and read back by initialize.
//
// Threads: bundles, items and values may be read from any thread; initialize and save are
// for the main thread. mMutex guards the bundle list, the store name and the callbacks;
// item values are atomic in the items. Callbacks run on the thread that changed a value,
// without any lock held, so they may read the model.
#pragma once

#include <ZRQtBase/ZRConfigBundle.h>
#include <ZRQtBase/ZRConfigItem.h>
#include <ZRQtBase/ZRQtBaseExport.h>

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QVector>

#include <functional>
#include <utility>
#include <stdint.h>

class ZRQTBASE_EXPORT ZRConfig {
 public:
  typedef std::function<void(ZRConfig*)> Callback;

  // The model of the process, made on first use (empty until initialised), never destroyed.
  static ZRConfig* sharedInstance();

  // An empty model; the application uses the shared one.
  ZRConfig();
  ZRConfig(const ZRConfig&) = delete;
  ZRConfig& operator=(const ZRConfig&) = delete;
  ~ZRConfig();

  // Builds the bundles and items from the shipped description, then applies the values
  // saved in the product's store. 0; 1027 (logged) when the description is malformed
  // (the model is then empty). Callbacks stay registered across a new initialisation.
  int32_t initialize(const QString& productKey);
  // The same with the given description instead of the shipped one.
  int32_t initialize(const QString& productKey, const QByteArray& description);

  uint32_t bundleCount() const;
  // The bundle at the index (description order), lent; null past the end. Bundles stay
  // valid until the next initialize; keep a reference to use one beyond that.
  ZRConfigBundle* bundleAtIndex(uint32_t index) const;
  // The bundle with that class id, lent; null when none.
  ZRConfigBundle* bundleWithClassID(const QString& classID) const;

  // Writes every boolean and integer item's value to the product's store. 0; 1003
  // (logged) before initialize; 13 (EACCES, logged) when the store cannot be written.
  int32_t save();

  // The value of the item `key` of the bundle `group`: 0 and `value` set; 1016 when there
  // is no such item and 1025 when it is of another type, `value` unchanged (so it keeps
  // the caller's default). Not logged: a missing switch is an ordinary answer.
  int32_t valueBool(const QString& group, const QString& key, bool& value) const;
  int32_t valueInt(const QString& group, const QString& key, int32_t& value) const;

  // Runs `callback` with this model whenever a value of the bundle `group` changes.
  void registerCallback(const QString& group, const Callback& callback);

  // Called by items when their value changed.
  void itemChanged(const ZRConfigItem* item);

 private:
  void clearBundles();  // with mMutex held
  ZRConfigItem* findItem(const QString& group, const QString& key) const;  // lent; with mMutex held

  mutable QMutex mMutex;
  QVector<ZRConfigBundle*> mBundles;  // one reference each
  QString mStoreName;                 // the product's preference name; empty before initialize
  QVector<std::pair<QString, Callback>> mCallbacks;
};
