// BLCtrlr: the commands of the small start module: open photos (the first chosen file goes
// to the module of the configured product), export through the batch export, quit. A
// singleton made on first use and kept for the program's life; the module hands it the
// host at start-up. Main thread.
#pragma once

#include "KLPluginSwitchInfo.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class HBXHost;
class QWidget;

class BLCtrlr : public QObject {
  Q_OBJECT

 public:
  static BLCtrlr* sharedInstance();

  void setHost(HBXHost* host) { mHost = host; }
  HBXHost* host() const { return mHost; }

  // Asks for photos; the first one chosen opens in the configured product's module.
  void open();
  // The batch export's dialog and run, under the main window.
  void exportBatch();
  // The module switch that opens the chosen files: only the first goes, to the module of
  // the configured product.
  static KLPluginSwitchInfo switchRequest(const QStringList& chosen);
  // Closes the main window, which starts the application's normal shut-down.
  void quit();

  // The files the user picks (parent, title, start folder, filter); tests put their own
  // in place, an empty function restores the platform's dialog.
  typedef std::function<QStringList(QWidget*, const QString&, const QString&, const QString&)> FileChooser;
  static void setFileChooser(FileChooser chooser);

 private:
  BLCtrlr() = default;
  QWidget* window() const;

  HBXHost* mHost = nullptr;
};
