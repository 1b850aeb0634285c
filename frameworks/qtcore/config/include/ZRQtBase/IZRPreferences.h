// IZRPreferences: the preferences the framework's components (the preset browser, the
// menu contexts) read and write through the application, by the keys of
// ZRPreferenceKeys. The application implements it over its settings.
//
// Every operation takes the key first and returns a result code: 0, kUnknownKeyErr (1009)
// for a key the implementation does not handle (an out value is then reset: -1 for an
// integer, an empty string), or 1025 for an operation it does not support. Reference
// counting follows CBaseCore's AddRef and Release; an implementation owned elsewhere may
// make them do nothing. The thread is the implementation's (the application's is the
// main thread).
#pragma once

#include <ZRQtBase/ZRQtBaseExport.h>

#include <QString>
#include <QVariant>

#include <stdint.h>

class ZRQTBASE_EXPORT IZRPreferences {
 public:
  enum : int32_t {
    kUnknownKeyErr = 1009,
  };

  virtual ~IZRPreferences() = default;

  virtual int32_t setPref(const QString& key, int32_t value) = 0;
  virtual int32_t setPref(const QString& key, const QString& value) = 0;
  virtual int32_t setPref(const QString& key, const QVariant& value) = 0;
  virtual int32_t getIntPref(const QString& key, int32_t& value) = 0;
  virtual int32_t getStringPref(const QString& key, QString& value) = 0;
  virtual int32_t getVariantPref(const QString& key, QVariant& value) = 0;
  virtual int32_t AddRef() = 0;
  virtual int32_t Release() = 0;
};
