// KLPluginSwitchInfo: one request to switch modules (or personalities of one module), with
// the files, preset and contexts it carries. KLPluginEvent: one queued step of a switch.
// KLPluginDeactivateInfo: what a deactivation reports to its listeners.
//
// Copies keep the preset and the document contexts (retained) but leave out `mode`,
// `originPluginID` and `personalitySwitch`: a copy is always a queued request that does not
// only switch the personality. Main thread.
#pragma once

#include "KLLayerEditInfo.h"

#include <HBX/HBXTypes.h>
#include <ZRCore/CBaseCore.h>

#include <QMetaType>
#include <QString>
#include <QStringList>

#include <stdint.h>

class HBXDocContextMap;
class HBXPreset;
class KLPlugin;

// How a switch runs: through the event queue, one step per tick, or every step at once.
typedef int SwitchPluginMode;
enum : SwitchPluginMode { kSwitchPluginModeNow = 0, kSwitchPluginModeQueued = 1 };

class KLPluginSwitchInfo {
 public:
  KLPluginSwitchInfo() = default;
  explicit KLPluginSwitchInfo(const QString& id) : pluginID(id) {}
  KLPluginSwitchInfo(const KLPluginSwitchInfo& other);
  KLPluginSwitchInfo& operator=(const KLPluginSwitchInfo& other);
  ~KLPluginSwitchInfo();

  HBXPreset* preset() const { return mPreset; }
  void setPreset(HBXPreset* preset);  // retains the new one, then releases the old one
  HBXDocContextMap* docContexts() const { return mDocContexts; }
  void setDocContexts(HBXDocContextMap* contexts);  // the same

  QString pluginID;
  QString personalityID;
  QString originPluginID;  // not copied
  KLPlugin* plugin = nullptr;  // lent by the manager; null leaves the current module only
  bool reedit = false;
  bool presetSupplied = false;
  // Apply the preset and leave the module at once, without its dialog; handed to the module
  // in its run record.
  bool applyAtOnce = false;
  SwitchPluginMode mode = kSwitchPluginModeQueued;  // not copied
  QStringList filesToOpen;
  QStringList filesToHand;
  KLLayerEditInfo layerEdit;
  bool personalitySwitch = false;  // not copied

 private:
  void copyFrom(const KLPluginSwitchInfo& other);

  HBXPreset* mPreset = nullptr;                // retained
  HBXDocContextMap* mDocContexts = nullptr;    // retained
};

typedef int KLPluginEventType;
enum : KLPluginEventType {
  kKLPluginEventActivate = 1,
  kKLPluginEventDeactivate = 2,
  kKLPluginEventChangeEnvironment = 3,
  kKLPluginEventHandFiles = 4,
  kKLPluginEventSwitchPersonality = 5,
};

class KLPluginEvent : public CBaseCore {
 public:
  KLPluginEvent(const KLPluginSwitchInfo& request, KLPluginEventType type) : mRequest(request), mType(type) {}
  KLPluginSwitchInfo& request() { return mRequest; }
  KLPluginEventType type() const { return mType; }

 protected:
  ~KLPluginEvent() override = default;

 private:
  KLPluginSwitchInfo mRequest;
  KLPluginEventType mType;
};

class KLPluginDeactivateInfo {
 public:
  KLPluginDeactivateInfo() = default;
  KLPluginDeactivateInfo(const KLPluginDeactivateInfo& other);
  KLPluginDeactivateInfo& operator=(const KLPluginDeactivateInfo& other);
  virtual ~KLPluginDeactivateInfo();

  HBXPreset* preset() const { return mPreset; }
  void setPreset(HBXPreset* preset);  // retains

  // The exit mode requested before deactivation started; 0 when none was.
  HBXExitMode requestedMode = kHBXExitModeLeave;
  QString pluginID;

 private:
  HBXPreset* mPreset = nullptr;  // retained
};

Q_DECLARE_METATYPE(KLPluginDeactivateInfo)
