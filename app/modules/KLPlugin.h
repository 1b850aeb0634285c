// KLPlugin: one loaded module: its interface, its description, its module buttons, the
// bundle it came from and its exit mode. Reference counted (the manager's lists hold it).
// Main thread.
#pragma once

#include <HBX/HBXPluginInfo.h>
#include <HBX/HBXRunInfo.h>
#include <ZRCore/CBaseCore.h>
#include <ZRWidgets/MavrelModuleButton.h>

#include <QFileInfo>
#include <QList>
#include <QPointer>
#include <QString>

#include <stdint.h>

class HBXPluginBundle;
class HBXPluginInterface;

class KLPlugin : public CBaseCore {
 public:
  static constexpr int32_t kHostAPIVersion = 308;

  KLPlugin() = default;

  // A built-in module: takes the interface (borrowed; the manager takes the entry out of its
  // lists before it deletes a module it was handed) and reads its description. The description's result.
  int32_t setInstance(HBXPluginInterface* instance);
  // Loads and checks the bundle: 0, or the failure with its message in `error` (empty when
  // the module's own description failed).
  int32_t load(const QFileInfo& bundle, QString& error);
  // Makes the module button (when the description names one) after the personality
  // buttons. The buttons have no parent until the manager puts them into its toolbar; once
  // that toolbar has deleted them, they are made again, and buttons still alive are kept.
  void loadButtons();

  HBXPluginInterface* instance() const { return mInstance; }
  const HBXPluginInfo& info() const { return mInfo; }
  // The buttons that still exist (the toolbar that holds them may have gone first).
  QList<MavrelModuleButton*> buttons() const;
  const QString& bundlePath() const { return mBundlePath; }
  int32_t apiVersion() const { return mAPIVersion; }
  // The module's run record, handed to it on every activation and deactivation.
  HBXRunInfo& runInfo() { return mRunInfo; }
  int32_t exitMode() const { return mExitMode; }
  void setExitMode(int32_t mode) { mExitMode = mode; }
  bool visibleModuleSelector() const { return mVisibleModuleSelector; }

  bool isBrowse() const;
  bool isLayers() const;
  bool isResize() const;
  bool isBrowseOrBrowseLite() const;

 protected:
  ~KLPlugin() override;

 private:
  HBXPluginBundle* mBundle = nullptr;       // one reference, or null for built-in modules
  HBXPluginInterface* mInstance = nullptr;  // lent by the module
  HBXPluginInfo mInfo;
  HBXRunInfo mRunInfo;
  QList<QPointer<MavrelModuleButton>> mButtons;  // owned until a toolbar takes them
  QString mBundlePath;
  int32_t mAPIVersion = 0;
  int32_t mExitMode = 0;
  bool mVisibleModuleSelector = false;
};
