// KLMainWindow: the application's single main window: the menu bar, the left and right side
// panels, the environment stack in the centre (where modules show their views), window
// settings, the close path and the local command server's dispatch.
//
// Main thread only. sInstance is the window while it exists.
#pragma once

#include <ZRQtCore/ZRQtServerMsg.h>
#include <ZRWidgets/MavrelMainWindow.h>

#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>

class QMenu;
class QSplitter;
class QStackedWidget;
class QTabWidget;
class ZRQtLocalServer;
class KLShutdownCmd;
class KLToolbox;
class BaseNetService;
typedef BaseNetService __ZRNetService;

class KLMainWindow : public MavrelMainWindow {
  Q_OBJECT

 public:
  static KLMainWindow* sInstance;

  explicit KLMainWindow(QWidget* parent = nullptr);
  ~KLMainWindow() override;

  // Builds the window's parts and starts the local command server: 0, or the failing
  // step's result (logged with its line).
  int32_t initialize();

  bool isClosing() const { return mClosing; }
  bool launchFinished() const { return mLaunchFinished; }
  void setLaunchFinished(bool finished) { mLaunchFinished = finished; }
  QWidget* hostWindow() { return this; }

  // Environments: one central widget per module environment, shown one at a time.
  void registerEnvironment(const QString& name, QWidget* widget);
  QString pluginEnvironment() const { return mEnvironment; }
  void setPluginEnvironment(const QString& name);

  // Menus: adding "Help" binds its "Debug..." entry in a debug build or with ShowDebug set.
  void addMenu(QMenu* menu);
  void removeMenu(QMenu* menu);
  void updateWindowTitle();
  void bringToFront();

  bool isLeftSidePanelExpanded() const;
  bool isRightSidePanelExpanded() const;
  void setLeftSidePanelExpanded(bool expanded);
  void setRightSidePanelExpanded(bool expanded);

  void readWindowSettings();
  void writeWindowSettings();

  // Work that keeps the window from closing; later parts of the application set these.
  void setModuleWizardRunning(bool running) { mWizardRunning = running; }
  void setBatchRunning(bool running) { mBatchRunning = running; }
  void setProxyRunActive(bool active) { mProxyRunActive = active; }
  void setDocumentOpen(bool open) { mDocOpen = open; }
  // Whether the window may close now; false also warns the user.
  bool canClose();

  // The application services object (update check, analytics); lent.
  KLToolbox* toolbox() const { return mToolbox.get(); }
  // The window's part of the shut-down: the command server stops taking requests on the
  // shut-down thread and is stopped and unpublished on the main thread.
  void addShutdownSteps(KLShutdownCmd& command);
  // The name the command server is published under; empty (the default) is the product's
  // display name, which peers browse for. Tests running windows side by side set their own.
  static void setServiceName(const QString& name);
  // Whether the command server is published for discovery.
  bool isServicePublished() const { return mNetService != nullptr; }

  // The local command server's port; 0 when it is not running.
  uint16_t serverPort() const;
  // The paths handed over by second starts, in arrival order (for the log and tests).
  const QStringList& receivedPaths() const { return mReceivedPaths; }

 public slots:
  void serverRequestSlot(const ZRQtServerMsg& message);
  void fileOpenSlot(const QStringList& arguments);
  void showDebugDialog();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  int32_t createMenus();
  int32_t createPanels();
  int32_t startServer();
  int32_t startToolbox();
  void stopServer();
  // Publishes the command server for discovery ("_mavrel._tcp." in "local", on loopback);
  // a failure is logged and start-up goes on.
  void publishService();
  void withdrawService();

  QTabWidget* mLeftTabs = nullptr;
  QTabWidget* mRightTabs = nullptr;
  QSplitter* mHorzSplitter = nullptr;
  QStackedWidget* mEnvironmentStack = nullptr;
  QMap<QString, QWidget*> mEnvironments;  // widgets owned by the stack
  QString mEnvironment;
  ZRQtLocalServer* mServer = nullptr;  // child of the window
  __ZRNetService* mNetService = nullptr;  // one reference while published
  QStringList mReceivedPaths;
  std::unique_ptr<KLToolbox> mToolbox;
  bool mClosing = false;
  bool mLaunchFinished = false;
  bool mWizardRunning = false;
  bool mBatchRunning = false;
  bool mProxyRunActive = false;
  bool mDocOpen = false;
};
