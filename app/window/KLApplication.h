// KLApplication: the application object and its start-up.
//
// The application object owns the process's services (KLAppServices): they are made as
// start-up first asks for them and destroyed, last made first, when it goes.
//
// Start-up is the table of KLStartupSequence, in this order: high-DPI (before the application
// object exists), the crash handlers' record, host configuration and the configuration model,
// the single-instance guard, the launch arguments, logging and the splash, the pipe
// workers, the main window, and the damaged-file warning.
#pragma once

#include "KLAppContext.h"
#include "KLAppServices.h"
#include "KLLaunchArguments.h"

#include <ZRWidgets/MavrelApplication.h>

#include <QStringList>

#include <memory>
#include <stdint.h>

class KLMainWindow;
class QSplashScreen;
class QThread;
class HBXGPUPipeWorker;
class HBXFilterPipeWorker;

class KLApplication : public MavrelApplication {
  Q_OBJECT

 public:
  // The whole program: start-up, the event loop, shut-down. The process exit code.
  static int run(int argc, char** argv);
  // What run() does before the application object exists (environment, crash tracker,
  // high-DPI scaling), and after it (crash handlers, start-up): false when the process is
  // to end with `exitCode` instead of entering the event loop. The window tests start the
  // program in-process through these two, as run() does.
  static void prepareProcess(const QStringList& arguments);
  bool start(const QStringList& arguments, int& exitCode);

  KLApplication(int& argc, char** argv);
  ~KLApplication() override;

  // Start-up after the application object exists (steps 2 to 8). 0, or the failing step's
  // result; `handedOff` is set when a running instance answered for the arguments (exit 0
  // unless it refused some of them: handOffRefused).
  int32_t startup(const QStringList& arguments, bool& handedOff);
  // The paths the running instance did not take when this start handed its arguments over.
  const QStringList& handOffRefused() const { return mHandOffRefused; }

  bool launchedAsSinglePlugin() const { return mArguments.onePlugin; }
  int launchedFromHost() const { return mArguments.host; }
  const KLLaunchArguments& arguments() const { return mArguments; }
  KLMainWindow* mainWindow() const { return mMainWindow.get(); }
  // The process's services as this application hands them to the window it makes (and the
  // window to the modules and parts).
  const KLAppContext& context() const { return mServices.context(); }
  // The owner of those services.
  KLAppServices& services() { return mServices; }
  // The names of the start-up steps run, in order.
  const QStringList& startupSteps() const { return mStartupSteps; }

  // When launching finishes with Shift, Alt or Control held: asks whether to delete the
  // settings and resets them on Yes.
  void clearSettings();
  // The same for the modifier keys `held`, the question's box over `parent`, on the settings
  // of `context`; true when the settings were reset.
  static bool clearSettingsIfAsked(const KLAppContext& context, Qt::KeyboardModifiers held, QWidget* parent);

  // Where the launch arguments come from; tests replace the stored-arguments source.
  static QStringList storedArguments(const QString& productKey);

 signals:
  void deviceConfigChanged();

 private:
  int32_t startPipeWorkers();
  // About to quit: the shut-down steps of the parts that exist.
  void shutdown();
  void stopPipeWorkers();

  // Made first and destroyed last of the members: every other one may use the services.
  KLAppServices mServices;
  const KLAppContext& mContext = mServices.context();
  KLLaunchArguments mArguments;
  std::unique_ptr<KLMainWindow> mMainWindow;
  QSplashScreen* mSplash = nullptr;  // owned until the main window shows
  QThread* mGPUThread = nullptr;
  QThread* mFilterThread = nullptr;
  HBXGPUPipeWorker* mGPUWorker = nullptr;
  HBXFilterPipeWorker* mFilterWorker = nullptr;
  QStringList mStartupSteps;
  QStringList mHandOffRefused;
};
