// YSItem: base of the publish records with an id, a name with its timestamp and the store
// reference count (how many stored photos refer to the record). One writer makes both JSON
// forms: the full form (save) that the publish store keeps, with "ys_ref_count", and the
// server form (createJson) sent to the metadata server, without it.
#pragma once

#include <ZRCore/CBaseCore.h>

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <atomic>
#include <stdint.h>

extern const QString kFieldYSRefCount;  // "ys_ref_count"

class YSItem : public CBaseCore {
 public:
  YSItem();
  ~YSItem() override;

  void save(QJsonObject& json) const { saveImpl(json, true); }
  virtual void load(const QJsonObject& json);
  QJsonObject createJson() const;
  virtual void saveImpl(QJsonObject& json, bool full) const;

  QString id() const { return mId; }
  void setId(const QString& id) { mId = id; }
  QString name() const { return mName; }
  QDateTime nameTimestamp() const { return mNameTimestamp; }
  void setName(const QString& name, const QDateTime& timestamp);
  uint32_t ysRefCount() const { return mYSRefCount.load(); }
  uint32_t ysAddRef() { return ++mYSRefCount; }
  uint32_t ysRelease() { return --mYSRefCount; }

 protected:
  // Copies every field (for the value copies of memberships).
  void copyItemFrom(const YSItem& other);

 private:
  QString mName;
  QDateTime mNameTimestamp;
  QString mId;
  std::atomic<uint32_t> mYSRefCount{0};
};
