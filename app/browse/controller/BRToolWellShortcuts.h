// BRToolWellShortcuts: the six shortcut buttons of the browse module in the host's tool well
// (desktop, pictures, catalogued folders, drives, cloud sources, albums), put there while
// the module is active, each opening its source in the module. Main thread.
#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>

#include <functional>

class HBXHost;
class MavrelBrowseOptionsBar;
class MavrelToolButton;
class MavrelToolOptionsBar;

class BRToolWellShortcuts : public QObject {
  Q_OBJECT

 public:
  // What the buttons open of the module; each answers now, when asked.
  struct Module {
    // A folder of the user's (its path, possibly empty, and its name for the message shown
    // when it does not exist).
    std::function<void(const QString& folder, const QString& folderName)> openStandardFolder;
    std::function<void(bool resetSearch)> openFavorites;
    std::function<void(bool resetSearch)> openDrivesOverview;
    std::function<void(bool resetSearch)> openCloudSourcesOverview;
    std::function<void(bool resetSearch)> openAlbumsOverview;
    std::function<void()> openGridView;
    // The breadcrumb bar, every shortcut's options bar.
    std::function<MavrelBrowseOptionsBar*()> optionsBar;
  };
  // `host` may be null: nothing is put anywhere then.
  BRToolWellShortcuts(HBXHost* host, Module module);

  // Into the host's tool well, once while they are there.
  void setupToolWellShortcuts();
  // Out of it (the host is told unless it has gone), the buttons deleted. The owner calls it
  // before it goes.
  void tearDownToolWellShortcuts(bool tellHost = true);
  MavrelToolButton* createShortcut(const QString& iconResource, const QString& toolTip);
  // The buttons while they are in the tool well.
  QList<MavrelToolButton*> shortcutButtons() const;

 private:
  HBXHost* const mHost;
  Module mModule;
  QList<QPointer<MavrelToolButton>> mButtons;  // owned while the host does not hold them
  QList<QPair<MavrelToolButton*, MavrelToolOptionsBar*>>* mList = nullptr;  // owned
};
