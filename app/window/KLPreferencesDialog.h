// KLPreferencesDialog: the application's preferences window. Edits the application-wide
// settings of the running product in six tabs (General, Files, Plug-ins, System with the
// scratch-folder and browse-cache groups, Services, and the companion service Fotrel).
// Values reach the settings only on OK, which writes every value and then saves the store
// once; the cache moves, the companion account's buttons and "Restore Hidden Preset
// Categories" act at once and are not undone by Cancel. Opened modally by the main window,
// for its command (doPreferences) and on the Fotrel tab when the publish controller asks
// for it (showPublishPreferences). Main thread.
#pragma once

#include "KLAppContext.h"
#include "KLPreferencesDialogUi.h"

#include <ZRDocument/ZRDocTypes.h>
#include <ZRQtBase/ZRQtPath.h>

#include <QColor>
#include <QDialog>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <memory>
#include <stdint.h>

class KLHostConfig;
class KLSettings;
class QComboBox;

typedef int32_t KLPreferenceDlgDocFormat;
enum : int32_t { kKLPreferenceDlgDocFormatPSD = 0, kKLPreferenceDlgDocFormatTIFF = 1, kKLPreferenceDlgDocFormatJPEG = 2 };

// The companion service's account as the Fotrel tab uses it (the publish controller in the
// product; tests hand their own).
class KLFotrelAccount {
 public:
  virtual ~KLFotrelAccount() = default;
  virtual bool isAuthorized() = 0;
  virtual bool allowPublish() = 0;
  virtual void loadServiceCombo(QComboBox* box) = 0;
  virtual QString catalogDisplayName() = 0;
  virtual void setCatalogDisplayName(const QString& name) = 0;
  virtual QString signedInMessage() = 0;
  // The new service type; 0 when nothing changed.
  virtual int32_t switchService(QWidget* parent) = 0;
  virtual bool acquireUserAuthorization(QWidget* parent, int32_t serviceType) = 0;
  virtual bool resetService(QWidget* parent, bool ask) = 0;
  // The publish controller of `context`.
  static std::unique_ptr<KLFotrelAccount> standard(const KLAppContext& context);
};

// What the dialog reaches outside the settings: the product, the file system and the
// browse module's cache. standard() gives those of the context's product; tests replace parts.
struct KLPreferencesEnvironment {
  const KLHostConfig* config = nullptr;
  KLSettings* settings = nullptr;
  KLFotrelAccount* fotrel = nullptr;  // borrowed; null: the publish controller
  // The folder the user picks; an empty text when cancelled. Null: the folder chooser.
  std::function<QString(const QString& title, const QString& start)> chooseFolder;
  std::function<bool(const QString& path)> isPathWriteable;
  // True with the free bytes of the path's volume; false when they cannot be read.
  std::function<bool(const QString& path, int64_t& freeBytes)> freeBytes;
  // Moves the browse cache (behind its own progress window): 0 or the failure's code.
  std::function<int32_t(const ZRQtPath& destination)> moveBrowseCache;
  // Whether the browse module runs its disk cache, and emptying it.
  std::function<bool()> hasBrowseDiskCache;
  std::function<int32_t()> purgeBrowseCache;
  // Turns lens correction of raw photos on or off for the catalogue: 0, 1007 when
  // cancelled, or the failure's code.
  std::function<int32_t(bool on)> toggleLensCorrection;

  static KLPreferencesEnvironment standard(const KLAppContext& context);
};

class KLPreferencesDialog : public QDialog {
  Q_OBJECT

 public:
  // Over the services of `context` (copied): the module manager and the window as host
  // that OK reaches, and with the one-environment form the context's settings and caches.
  KLPreferencesDialog(QWidget* parent, const KLAppContext& context);
  KLPreferencesDialog(QWidget* parent, const KLAppContext& context, const KLPreferencesEnvironment& environment);
  ~KLPreferencesDialog() override;

  void selectFotrelTab();
  void accept() override;
  void reject() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  Ui_KLPreferencesDialog* ui() const { return mUi; }

  // List positions and stored options.
  int indexToScrollingOptions(int position) const;
  int scrollingOptionsToIndex(int option) const;
  static QString scrollingOptionsToString(int option);
  int indexForColor(const QColor& color) const;
  static void setPopupCurrentIndexFromItemValue(QComboBox* box, int value);
  static int popupCurrentItemIntValue(QComboBox* box);
  KLPreferenceDlgDocFormat formatToIndex(ZRImageFormatType format) const;
  ZRImageFormatType indexToFormat(KLPreferenceDlgDocFormat index) const;
  static QString getDefaultMemoryCacheLocation();
  bool validateFotrelMachineName();

 public slots:
  void onCurrentTabChanged(int index);
  void onPreviewBackgroundColorActivated(int position);
  void onChooseMemoryCacheLocation();
  void onResetMemoryCacheLocation();
  void onChooseBrowseCacheLocation();
  void onResetBrowseCacheLocation();
  void onClearBrowseCache();
  void onSignIn();
  void onResetFotrel();
  void onRestoreHiddenPresetCategories();

 private:
  void construct();
  void initFileFormatMap();
  void initializeControls();
  void initializeControlsPlugins();
  void initializeBrowseCacheControls(KLSettings* settings);
  void initializeMemoryCacheControls(KLSettings* settings);
  void initializeControlsFotrel();
  void setupFotrelControls(bool signedIn);
  void removeProductDependentControls();
  void writeCacheValues(KLSettings* settings);
  void writeFotrelValues(KLSettings* settings);
  // A warning over the dialog, titled with its window title.
  void warn(const QString& text);
  // The folder the user picks (an empty text when cancelled).
  QString chooseFolder(const QString& title, const QString& start);
  bool offersBrowseCache() const;

  Ui_KLPreferencesDialog* mUi = nullptr;
  const KLAppContext mContext;
  KLPreferencesEnvironment mEnv;
  std::unique_ptr<KLFotrelAccount> mOwnFotrel;
  QColor mPreviewColor;
  const QColor mCustomColor;
  QList<QColor> mColors;
  QMap<KLPreferenceDlgDocFormat, ZRImageFormatType> mFormatMap;
  bool mStartInOffered = false;
  bool mFotrelOffered = false;
  bool mUpdateCheckOffered = false;
  // The values shown when the dialog opened, kept where a stored value had no list entry
  // so that OK stores a valid one (never the out-of-range value).
  int mHeldScrollingOption = 0;
  int mHeldResolution = 0;
};
