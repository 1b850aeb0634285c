// BLCtrlr: the commands of the small start module: open photos (the first chosen file goes
// to the module of the configured product), export through the batch export, quit. The
// start module owns it and hands it the host at start-up. Main thread.
#pragma once

#include "KLPluginSwitchInfo.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class HBXHost;
class KLHostConfig;
class KLPluginMgr;
class QWidget;

class BLCtrlr : public QObject {
  Q_OBJECT

 public:
  // Opens the chosen photos in the module `config` names, through `modules`; both outlive it.
  BLCtrlr(const KLHostConfig& config, KLPluginMgr& modules) : mConfig(config), mModules(modules) {}

  void setHost(HBXHost* host) { mHost = host; }
  HBXHost* host() const { return mHost; }

  // Asks for photos; the first one chosen opens in the configured product's module.
  void open();
  // The batch export's dialog and run, under the main window.
  void exportBatch();
  // The module switch that opens the chosen files: only the first goes, to the module of
  // the configured product.
  static KLPluginSwitchInfo switchRequest(const KLHostConfig& config, const QStringList& chosen);
  // Closes the main window, which starts the application's normal shut-down.
  void quit();

  // The files the user picks (parent, title, start folder, filter); tests put their own
  // in place, an empty function restores the platform's dialog.
  typedef std::function<QStringList(QWidget*, const QString&, const QString&, const QString&)> FileChooser;
  static void setFileChooser(FileChooser chooser);

 private:
  QWidget* window() const;

  const KLHostConfig& mConfig;
  KLPluginMgr& mModules;
  HBXHost* mHost = nullptr;
};
