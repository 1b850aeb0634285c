// KLPresetPkgMgr: installs preset packages (".zrpreset" zip archives) for every active
// product: presets by category, borders and textures at both sizes, backgrounds, film
// grains, raw presets (handed to the settings service) and each product's own content.
// It asks before each package, reports what each one installed, and has the extras
// manager reload afterwards.
//
// The package grammar (entries in archive order, folders recognised by their last
// component whatever its case, the first entry skipped as the package's root):
//   Presets/<category>/<file>           presets, for the products whose preset extension
//                                       the file has
//   FilmGrains/<file>                   film grains (no product carries them: skipped)
//   Backgrounds/<category>/<file>       backgrounds
//   Borders|Textures/[<category>/...]Large|Small/<file>
//   global|user/<product>/<folder>/...  one product's content (see processProduct); a
//                                       folder it does not know ends the product's part
//   Raw Presets/<file>...               files up to the next folder entry, raw presets
// Anything else is passed over.
//
// Safety: entries are checked by KLPresetPkgReader before they are looked at; each file is
// extracted into a private folder of the run (mode 0700, removed afterwards) and then
// written into each destination through a temporary file and a rename, so an existing file
// is replaced whole or not at all, and a link at a destination is removed, never followed.
//
// Counts: a file written to every destination is installed; a file that no destination
// takes (an extension no active product uses, film grains, lens-blur presets, which have
// no folder) is skipped; anything that fails is an error. Legacy effects presets
// (".zreffects") are converted by the legacy preset converter into presets of the category
// (a name the category already has is left alone), never copied.
//
// Runs: install() runs on the main thread and processes events while it works (so the
// progress window stays alive). Packages that arrive meanwhile, opened or scheduled, are
// queued and installed in the same run after the current list.
#pragma once

#include "KLServiceAsk.h"

#include <ZRCore/BaseProduct.h>

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

class KLPresetPkgReader;
class MavrelProgress;
class QTemporaryDir;

// What one package of the last run did.
struct KLPresetPkgResult {
  QString name;
  bool declined = false;  // the user said No: nothing was installed, no report shown
  bool opened = false;    // the archive could be opened
  QString refused;        // why the package was refused whole before anything was written, in words
  int installed = 0;
  int skipped = 0;
  int errors = 0;
};

class KLPresetPkgMgr : public QObject {
  Q_OBJECT

 public:
  // `context` answers the extras manager an installation reloads, the per-photo settings
  // service the presets go into and the window its questions and progress stand over; each
  // is asked when used.
  explicit KLPresetPkgMgr(const KLAppContext& context);
  ~KLPresetPkgMgr() override;

  static constexpr int kScheduleDelayMs = 250;

  // The process's, owned by the application's services (KLAppServices), made on first use.
  static KLPresetPkgMgr* sharedInstance();

  // Installs the packages at the paths one after the other. During a run the paths are
  // queued for it instead.
  void install(const QStringList& paths, bool ask);
  // Replaces the pending list and starts the 250 ms timer.
  void scheduleInstall(const QStringList& paths);
  bool isRunning() const { return mRunning; }
  const QTimer& scheduleTimer() const { return mTimer; }
  // The packages of the last run, in the order they were installed.
  const QList<KLPresetPkgResult>& lastRun() const { return mResults; }

  // The active products (default: the registry's, whose support folder exists); tests put
  // their own in place. The records are lent by the registry.
  std::function<QList<__ZRProduct*>()> activeProducts;
  // Seconds on a steady clock; tests put their own in place.
  std::function<double()> clock;
  // Tests use small extraction bounds (0: the reader's).
  uint64_t maxEntryBytes = 0;
  uint64_t maxPackageBytes = 0;

 public slots:
  void installTimerSlot();

 private:

  void runOne(const QString& path, bool ask);
  int32_t installPkg(const QString& path, bool ask);
  void walk();
  int32_t processPresets(const QString& folder);
  int32_t processProducts(const QString& folder);
  int32_t processProduct(const QString& folder, __ZRProduct* product, bool inExtras);
  int32_t processCategories(const QString& folder, int32_t kind, const QList<__ZRProduct*>* products);
  int32_t processLargeAndSmall(const QString& folder, int32_t largeKind, const QString& category,
                               const QList<__ZRProduct*>* products);
  int32_t processFiles(const QString& folder, int32_t kind, const QString& category, const QList<__ZRProduct*>* products);
  void installFile(int32_t kind, const QString& category, const QList<__ZRProduct*>* products);
  // Converts the current entry, a legacy effects preset, into a preset of the category
  // (one the category already has stays): 0 or the code, logged.
  int32_t installLegacyEffectsPreset(const QString& category, const QString& fileName);
  int32_t installCurrentFile(int32_t kind, const QString& category, const QString& fileName,
                             const QList<__ZRProduct*>& products);
  int32_t writeDestination(const QString& source, const QString& destination);
  int32_t installRawPresets();
  bool askToInstallPackage(const QString& name);
  void packageInstallReport(const QString& name);
  void beginProgress();
  void updateProgress(const QString& fileName);
  void endProgresss();
  void initActiveProducts();
  void logFileInstallFailure(int32_t code, __ZRProduct* product, int32_t kind, const QString& category,
                             const QString& fileName);
  QString privateFile();
  // Extracts the current entry to the file: 0, or the code, logged with the entry's name and
  // the reason when the reader gives one.
  int32_t extractCurrent(const QString& file);

  const KLServiceAsk<KLAssetMgr&> mExtras;
  const KLServiceAsk<ZRNDService*> mPhotoSettings;  // its AddRef form
  const KLServiceAsk<QWidget*> mDialogParent;
  bool mRunning = false;  // main thread: a run is going on (install is re-entered through event processing)
  QStringList mQueued;    // packages that arrived during the run
  bool mQueuedAsk = true;
  QStringList mPending;   // the scheduled list
  QTimer mTimer;

  QHash<QString, QList<__ZRProduct*>> mExtensions;  // lower-case preset extension → products
  QList<__ZRProduct*> mBorders;
  QList<__ZRProduct*> mTextures;
  QList<__ZRProduct*> mFilmGrains;
  QList<__ZRProduct*> mBackgrounds;

  QPointer<MavrelProgress> mProgress;
  double mStarted = 0;
  double mLastEvents = 0;
  bool mShown = false;

  std::unique_ptr<QTemporaryDir> mPrivate;  // the run's extraction folder
  int mPrivateCount = 0;
  KLPresetPkgReader* mReader = nullptr;     // the package being walked
  KLPresetPkgResult* mCurrent = nullptr;    // its counts (a local of runOne)
  QList<KLPresetPkgResult> mResults;
};
