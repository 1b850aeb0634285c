// KLPluginWizard: runs one module on a list of files, one after another: opens a file,
// switches to the module, waits until the module is left, saves and closes the file (or
// closes it unsaved when the module was cancelled) and goes on with the next. The preset
// the module ends with on the first file is handed to it for the following ones. For the
// editing module only the first file is processed.
//
// Every file that was not processed (it did not open, the switch was refused, the module
// was cancelled, or the wizard stopped before reaching it) is listed in
// unprocessedFiles() when pluginWizardComplete() is emitted, so the caller can report it.
//
// Files are opened, saved and closed through the module manager's document side; without
// one no file opens and every file is reported as not processed.
//
// Main thread only; the steps after start run from the event loop.
#pragma once

#include <HBX/HBXTypes.h>

#include <QObject>
#include <QString>
#include <QStringList>

class HBXPreset;
class KLPluginDeactivateInfo;
class KLPluginMgr;

typedef int PluginWizardMode;
enum : PluginWizardMode { kPluginWizardModeNormal = 0, kPluginWizardModeSmart = 2 };

class KLPluginWizard : public QObject {
  Q_OBJECT

 public:
  static KLPluginWizard* sharedInstance();

  // A wizard of its own over a manager (borrowed; null: the shared one) (tests).
  explicit KLPluginWizard(KLPluginMgr* manager = nullptr);
  ~KLPluginWizard() override;

  void start(const QStringList& files, const QString& moduleID, const QString& personality, PluginWizardMode mode,
             HBXRunMode runMode);
  void stop(bool exitModule);
  void setPreset(HBXPreset* preset);  // retains the new one, releases the old one
  HBXPreset* preset() const { return mPreset; }

  bool isRunning() const { return mRunning; }
  int index() const { return mIndex; }
  const QStringList& unprocessedFiles() const { return mUnprocessed; }

 public slots:
  void pluginDeactivatedSlot(const KLPluginDeactivateInfo& info);
  void pluginFinishedWithImage();
  void doneProcessingSlot() { stop(false); }

 signals:
  void pluginWizardComplete();

 private:
  KLPluginMgr* manager() const;
  void runPluginOnNextFile();
  void scheduleFinished();
  void setRunningFlag(bool running);
  bool openFile(const QString& file);

  KLPluginMgr* mManager;  // borrowed; null for the shared one
  QStringList mFiles;
  QString mModuleID;
  QString mPersonality;
  QString mPreviousModuleID;
  QStringList mUnprocessed;
  int mIndex = 0;
  PluginWizardMode mMode = kPluginWizardModeNormal;
  HBXRunMode mRunMode = kHBXRunModeNormal;
  bool mStopping = false;
  bool mRunning = false;
  HBXPreset* mPreset = nullptr;  // retained
};
