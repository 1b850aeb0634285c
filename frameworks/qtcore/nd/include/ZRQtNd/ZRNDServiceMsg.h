// ZRNDServiceMsg: one message of the settings and preset service to its listeners
// (ZRMessageBus<ZRNDServiceMsg>, on the thread whose call changed something, after the
// change is stored).
//
// Fields: the kind (ZRNDServiceMsgKind); the identifier: the photo's catalogue guid for
// the settings kinds, the preset's uuid for kZRNDMsgPresetChanged; the setting type; the
// context text of the store (e.g. "PluginSwitch", "user_rotate"); the record (retained):
// the stored record for kZRNDMsgSettingsChanged (null when the setting was removed), the
// former record for kZRNDMsgSettingsReplaced, the preset for kZRNDMsgPresetChanged; the
// preset hint. A value; copies share the record.
#pragma once

#include <ZRQtNd/ZRNDPresetWrapper.h>
#include <ZRQtNd/ZRNDTypes.h>
#include <ZRQtNd/ZRQtNdExport.h>

#include <QString>

#include <stdint.h>

class ZRQTND_EXPORT ZRNDServiceMsg {
 public:
  ZRNDServiceMsg() = default;
  // `record` is retained (may be null).
  ZRNDServiceMsg(int32_t kind, const QString& identifier, const QString& type, const QString& context,
                 ZRNDPresetWrapper* record);
  ZRNDServiceMsg(const ZRNDServiceMsg& other);
  ZRNDServiceMsg& operator=(const ZRNDServiceMsg& other);
  ~ZRNDServiceMsg();

  int32_t kind() const { return mKind; }
  // The photo's guid (settings kinds) or the preset's uuid.
  const QString& photoID() const { return mIdentifier; }
  const QString& identifier() const { return mIdentifier; }
  const QString& type() const { return mType; }
  const QString& context() const { return mContext; }
  // Lent; valid while the message lives.
  ZRNDPresetWrapper* record() const { return mRecord; }
  ZRNDPresetChangedHint hint() const { return mHint; }
  void setHint(ZRNDPresetChangedHint hint) { mHint = hint; }

 private:
  int32_t mKind = 0;
  QString mIdentifier;
  QString mType;
  QString mContext;
  ZRNDPresetWrapper* mRecord = nullptr;  // retained
  ZRNDPresetChangedHint mHint = kZRNDPresetChangedNone;
};
