// HBXPluginBase: the base of the modules: a QObject that implements the module interface's
// bookkeeping and the commands every module's menus share.
//
// - startup keeps the host and the module's settings object (both lent for the module's
//   life); activate and deactivate track whether the module is active and the run's settings
//   object.
// - productName, windowMenuItemString, the module's settings values and the left-panel group
//   button the user last chose (kept in the module's settings under "LeftGroupButton").
// - Menu slots that reach the application's commands and panels through the host. A slot
//   that runs before startup has no host: it logs 1003 and does nothing.
// - The module's preset stores while it is active, and the dialogs that save, edit, delete
//   and import presets of the user store (HBXPluginBasePresets.cpp).
// - The left panel's group stack: the browsers the module shows there.
// - addTestCrashReportMenu: the crash-report test entries of the Help menu.
//
// Main thread only.
#pragma once

#include <HBX/HBXExport.h>
#include <HBX/HBXPluginInterface.h>

#include <ZRCore/ZRPresetManager.h>

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class QWidget;

class HBX_EXPORT HBXPluginBase : public QObject, public HBXPluginInterface {
  Q_OBJECT

 public:
  // `groupButtons`: the left-panel group buttons the module shows (the widget set's group
  // button flags; 0 for none).
  explicit HBXPluginBase(int32_t groupButtons = 0, QObject* parent = nullptr);
  ~HBXPluginBase() override;

  // 0; 1005 (logged) without a host.
  int32_t startup(HBXHost* host, HBXSettings* settings) override;
  int32_t activate(HBXRunInfo& run) override;
  int32_t deactivate(HBXRunInfo& run, HBXExitMode mode) override;

  HBXHost* host() const { return mHost; }              // lent; null before startup
  HBXSettings* settings() const { return mSettings; }  // lent; null before startup
  // The settings object of the current run (lent), null while the module is not active.
  HBXSettings* runSettings() const { return mRunSettings; }
  bool isActive() const { return mActive; }
  int32_t groupButtons() const { return mGroupButtons; }

  // The display name of the product the module belongs to (the core library's product with
  // the module's identifier), else the module's own name.
  virtual QString productName();
  // The text of the Window menu's photo entry: the current document's name, empty without one.
  QString windowMenuItemString();
  // A value of the module's settings (the default without settings or value).
  QVariant getSettingsValue(const QString& key, const QVariant& defaultValue = QVariant()) const;
  void setSettingsValue(const QString& key, const QVariant& value);
  // The left-panel group button the user chose last, 0 when none.
  virtual int32_t leftGroupButtonSetting();
  // The module's browser in the host's left group stack, under the module's group buttons;
  // a click on one of them reaches onLeftGroupButtonClicked. Nothing without a host.
  void addBrowserToLeftGroupStack(QWidget* browser);
  void removeBrowserFromLeftGroupStack(QWidget* browser);
  // Selects the group button as a click on it would.
  void selectLeftGroupButton(int32_t button);
  // The module's preset stores while it is active: factory presets, the user's presets and
  // the favourites. Each setter retains the new store (null clears) and releases the old
  // one; the getters lend. The base releases the stores it still holds when it goes.
  void setFactoryPresetsManager(ZRPresetManager* manager);
  void setUserPresetsManager(ZRPresetManager* manager);
  void setFavoritesPresetsManager(ZRPresetManager* manager);
  ZRPresetManager* factoryPresetsManager() const { return mFactoryPresets; }
  ZRPresetManager* userPresetsManager() const { return mUserPresets; }
  ZRPresetManager* favoritesPresetsManager() const { return mFavoritePresets; }
  // ---- Preset dialogs over the user store ----
  // Each answers 0 when the store changed; 1007 when the user cancelled; 1026 without a
  // user store; 1005 for a name or category that is not one path component; 1016 for a
  // preset the store does not hold; the store's failure otherwise (logged once).
  // Names the new preset and chooses its category (`category` as it comes in is offered
  // first), then saves it into the user store; the chosen category is left in `category`.
  virtual int32_t launchSavePresetDialog(QWidget* parent, ZRPreset& preset, QString* category);
  // Changes the details of the user preset stored in `category`: its name, category,
  // author and description. A new place is written before the old file goes, so a failed
  // write keeps the preset where it was. The preset's category is left in `category`.
  virtual int32_t launchEditPresetDialog(QWidget* parent, ZRPreset& preset, QString* category);
  // Deletes the preset's file from the category of the user store.
  virtual int32_t deletePreset(ZRPreset& preset, QString category);
  // Imports preset files into a category of the user store that the user chooses: the
  // files given, or those the user picks (patterns of `filter`, separated by ";"). Each
  // file is read as a preset of the factory and stored under its file name; a name
  // already taken gets a number, so no stored preset is replaced. 0 when every file came
  // in, else the last failure (1006 for a file that is no preset).
  virtual int32_t launchImportPresetDialog(QWidget* parent, ZRPresetFactory* factory, QStringList files,
                                           QString product, QString filter);
  // Shows the user store's preset folder in the desktop's file browser.
  virtual void launchFileBrowser();
  // What picks the files to import (tests set one); an empty chooser restores the file
  // dialog.
  using FileChooser = std::function<QStringList(QWidget* parent, const QString& caption, const QString& filter)>;
  static void setImportFileChooser(const FileChooser& chooser);

  // Appends the "Test Crash Report" submenu, whose entries end the process with a crash so
  // that crash tracking can be tried out.
  void addTestCrashReportMenu(QMenu* menu);
  // The welcome page when a run starts: the host shows it if the user wants it at launch
  // and it has not shown yet in this run; once it is closed (or at once when it does not
  // show) showWelcomeOnFirstLaunchFinished runs. Without a host, nothing shows and the
  // finish runs at once.
  virtual void showWelcomeOnFirstLaunch();
  // What a module does once the launch welcome is over: nothing in the base.
  virtual void showWelcomeOnFirstLaunchFinished();

 public slots:
  virtual void onLeftGroupButtonClicked(int button);
  virtual void onExport();
  virtual void onPrint();
  virtual void onPreferences();
  virtual void onBrowseOnlineHelp();
  virtual void onVideoTutorials();
  virtual void onCheckForUpdates();
  virtual void onProvideFeedback();
  virtual void onHelpImproveMavrelProducts();
  virtual void onShowLog();
  virtual void onAbout();
  // The Help menu's "Welcome to %1": the welcome page, whatever the launch setting.
  virtual void onShowWelcome();
  virtual void onShowHideLeftPanel();
  virtual void onShowHideRightPanel();
  // Hides both side panels while either is shown, else shows both.
  virtual void onShowAndHideLeftAndRightPanels();
  virtual void toggleMinimizeScreen();
  virtual void toggleZoomScreen();
  virtual void toggleFullScreen();

 private:
  // The host, or null after logging 1003.
  HBXHost* requireHost() const;

  int32_t mGroupButtons;
  HBXHost* mHost = nullptr;             // lent; cleared when the host's window goes
  QMetaObject::Connection mHostWindowWatch;
  HBXSettings* mSettings = nullptr;     // lent
  HBXSettings* mRunSettings = nullptr;  // lent
  bool mActive = false;
  int32_t mLeftGroupButton = -1;        // -1 until read from the settings
  ZRPresetManager* mFactoryPresets = nullptr;  // retained
  ZRPresetManager* mUserPresets = nullptr;     // retained
  ZRPresetManager* mFavoritePresets = nullptr;  // retained
};
