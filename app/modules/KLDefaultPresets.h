// KLDefaultPresets: installs the factory content that a sandboxed build carries in its
// resources folder ("DevContent.zip"): when the archive's date differs from the one
// installed last time, it is unpacked into the folder that holds the maker's shared data
// folder, and the sample photos ("Mavrel Samples" in the maker's user folder) are copied
// into the Pictures folder without replacing photos the user has, behind the progress
// window. The date is stored only after both steps succeeded, so a failed installation is
// tried again at the next start.
//
// Only a sandboxed process runs it (never on Linux, where no process is sandboxed); tests
// inject the sandbox switch and the resources folder.
//
// Threads: update() and install() on the main thread; run() as the object's job on a pool worker,
// which touches only the archive path written before it starts and the files; the main
// thread waits for it in the progress window's loop and then for its end.
#pragma once

#include "KLServiceAsk.h"

#include <QString>
#include <ZRQtBase/ZRQtJob.h>

#include <functional>
#include <stdint.h>

class KLSettings;
class MavrelProgressMgr;
class QWidget;

class KLDefaultPresets : public ZRQtJob {
  Q_OBJECT

 public:
  // `context` answers the settings that remember the installed archive's date and the
  // progress window the installation shows.
  explicit KLDefaultPresets(const KLAppContext& context);
  ~KLDefaultPresets() override;

  // Checks the archive and installs it when its date changed: 0, or the failure of finding
  // the resources folder or of the installation.
  int32_t update();
  // Runs the installation behind the progress window; the worker's result.
  int32_t install();
  int32_t extractDefaultPresets();
  int32_t copyMavrelSamples();

  // update() when the process is sandboxed; whether it ran.
  static bool updateIfSandboxed(const KLAppContext& context);

  // What the process is and where its resources lie; tests put their own in place.
  static std::function<bool()> sandboxed;
  static std::function<QString()> resourcesFolder;

 protected:
  void run() override;

 private:
  const KLServiceAsk<KLSettings&> mSettings;
  const KLServiceAsk<MavrelProgressMgr&> mProgress;
  const KLServiceAsk<QWidget*> mDialogParent;
  QString mArchivePath;  // written before the run starts
  int32_t mResult = 0;   // written by the run, read after it ended
};
