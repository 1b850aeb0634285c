// The items of the configuration model (ZRConfig): named debug and tuning switches. An
// item has a name (unique in its bundle), a display name, a value type (1 boolean, 2
// integer; a description may carry other types, which get a plain item without a value)
// and, for the two known types, a current value and a default. An integer item also has
// its choices in menu order.
//
// Items are reference counted (CBaseCore): the model holds one reference; whoever keeps
// an item longer takes its own. Values may be read and written from any thread (each is
// one atomic value). A write that changes the value runs the callbacks registered for
// the item's bundle (ZRConfig::registerCallback) on the writing thread.
#pragma once

#include <ZRQtBase/ZRQtBaseExport.h>

#include <ZRCore/CBaseCore.h>

#include <QString>
#include <QVector>

#include <atomic>
#include <stdint.h>

class ZRConfig;

class ZRQTBASE_EXPORT ZRConfigItem : public CBaseCore {
 public:
  enum : int32_t {
    kValueTypeBool = 1,
    kValueTypeInt = 2,
  };

  const QString& name() const { return mName; }
  const QString& displayName() const { return mDisplayName; }
  int32_t valueType() const { return mValueType; }
  // The class id of the bundle the item belongs to.
  const QString& bundleClassID() const { return mBundleClassID; }

 protected:
  friend class ZRConfig;
  ZRConfigItem(ZRConfig* model, const QString& bundleClassID, const QString& name, const QString& displayName,
               int32_t valueType);
  ~ZRConfigItem() override = default;

  // Tells the model that the value changed; nothing once the model let the item go.
  void valueChanged();
  // Called by the model when it drops the item.
  void detach() { mModel.store(nullptr); }

 private:
  std::atomic<ZRConfig*> mModel;  // the owning model, not retained; null once detached
  QString mBundleClassID;
  QString mName;
  QString mDisplayName;
  int32_t mValueType;
};

class ZRQTBASE_EXPORT ZRConfigItemBool : public ZRConfigItem {
 public:
  bool value() const { return mValue.load(); }
  void setValue(bool value);
  bool defaultValue() const { return mDefault; }

 protected:
  friend class ZRConfig;
  ZRConfigItemBool(ZRConfig* model, const QString& bundleClassID, const QString& name, const QString& displayName,
                   bool defaultValue);
  ~ZRConfigItemBool() override = default;

 private:
  std::atomic<bool> mValue;
  bool mDefault;
};

// One choice of an integer item: the menu text and the value it stands for.
struct ZRConfigChoice {
  QString displayName;
  int32_t value;
};

class ZRQTBASE_EXPORT ZRConfigItemInt : public ZRConfigItem {
 public:
  int32_t value() const { return mValue.load(); }
  // Any integer is kept, also one that no choice names.
  void setValue(int32_t value);
  int32_t defaultValue() const { return mDefault; }
  const QVector<ZRConfigChoice>& choices() const { return mChoices; }

 protected:
  friend class ZRConfig;
  ZRConfigItemInt(ZRConfig* model, const QString& bundleClassID, const QString& name, const QString& displayName,
                  int32_t defaultValue, const QVector<ZRConfigChoice>& choices);
  ~ZRConfigItemInt() override = default;

 private:
  std::atomic<int32_t> mValue;
  int32_t mDefault;
  QVector<ZRConfigChoice> mChoices;
};
