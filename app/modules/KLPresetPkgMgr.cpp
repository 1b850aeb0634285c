/*
 * Installs preset packages by walking the archive once, front to back, and copying what it
 * recognises into the support folders of the products concerned. install() runs the packages one
 * by one; for each, runOne() sets mCurrent and installPkg() sets mReader, the shared state on
 * which the process and install methods work. The process methods turn folder names into a kind, a
 * category and a product list, which installFile() uses to place a file. Files pass through the
 * private folder mPrivate before they reach a destination, and the outcome is counted in mCurrent.
 */
#include "KLPresetPkgMgr.h"

#include "KLAppServiceProvider.h"

#include "KLAssetMgr.h"
#include "KLErrorLog.h"
#include "KLLegacyPresetHooks.h"
#include "KLPresetPkgEntry.h"
#include "KLPresetPkgReader.h"
#include "KLUtils.h"

#include <ZRCore/CBaseSafeFileReplace.h>
#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRProduct.h>
#include <ZRQtNd/ZRNDService.h>
#include <ZRQtBase/ZRQtPath.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRWidgets/MavrelMessageBox.h>
#include <ZRWidgets/MavrelProgress.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The reader's code for a normal end. Code 0 means the reader stands on an entry, and other codes
// are read failures that end the walk.
constexpr int32_t kEndOfArchive = -100;
constexpr double kShowAfterSeconds = 0.5;
constexpr double kEventsEverySeconds = 0.1;

// These values are handed to ZRProductGetSupportFileUrlCopy as they are. processLargeAndSmall()
// also relies on the small kind being the large kind minus 1, as in borders 6 and 5 or textures 8
// and 7.
enum : int32_t {
  kKindPresets = 3,
  kKindFilmGrains = 4,
  kKindSmallBorders = 5,
  kKindBorders = 6,
  kKindSmallTextures = 7,
  kKindTextures = 8,
  kKindBackgrounds = 9,
  kKindFactoryPresets = 10,
  kKindTonerPresets = 11,
  kKindTutorial = 12,
  kKindDuotonePresets = 13,
  kKindPhotoFilterPresets = 14,
  kKindFavorites = 15,
  kKindLensPresets = 16,
  kKindLensBlurPresets = 17,
  kKindRawPresets = 19,
};

const QString kLayersProduct = QStringLiteral("Corvane Layers");

QString qs(CFStringRef text) { return text ? ZRQtStringUtils::createQStringFromCFStringRef(text) : QString(); }

__ZRProduct* productNamed(const QString& name) {
  CFStringRef key = ZRQtStringUtils::createCFStringRefFromQString(name);
  __ZRProduct* product = key ? ZRProductGetProduct(key) : nullptr;
  if (key) CFRelease(key);
  return product;
}

// The array is a copy owned here and released here; the product pointers are handed on without a
// retain.
QList<__ZRProduct*> registryActiveProducts() {
  QList<__ZRProduct*> products;
  CFArrayRef active = ZRProductGetActiveProductsCopy();
  if (active == nullptr) return products;
  for (CFIndex i = 0; i < CFArrayGetCount(active); ++i)
    products.append(static_cast<__ZRProduct*>(const_cast<void*>(CFArrayGetValueAtIndex(active, i))));
  CFRelease(active);
  return products;
}

// Seconds since the first call, so the value means something only as a difference between two
// readings.
double steadySeconds() {
  static QElapsedTimer timer = [] {
    QElapsedTimer started;
    started.start();
    return started;
  }();
  return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

// Compares the last component without regard to case, so "Pack/borders/" matches "Borders" at
// whatever depth it stands.
bool is(const QString& name, const char* word) {
  return KLPresetPkgEntry::nameFromPath(name).compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// Uses lstat so that a link whose target is missing still counts as a taken name.
bool entryExists(const QString& path) {
  struct stat info;
  return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

bool isLink(const QString& path) {
  struct stat info;
  return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISLNK(info.st_mode);
}

}  // namespace

KLPresetPkgMgr* KLPresetPkgMgr::sharedInstance() { return &KLAppServiceProvider::process("preset packages").presetPackages(); }

// The product list and the clock are replaceable functions. An unset activeProducts is taken as no
// products, but clock is called without a check and has to stay set.
KLPresetPkgMgr::KLPresetPkgMgr(const KLAppContext& context)
    : activeProducts(registryActiveProducts),
      clock(steadySeconds),
      mExtras(context, &KLAppContext::assetMgr),
      mPhotoSettings(context, &KLAppContext::photoSettingsAddRef),
      mDialogParent(context, &KLAppContext::dialogParent) {
  mTimer.setSingleShot(true);
  mTimer.setInterval(kScheduleDelayMs);
  connect(&mTimer, &QTimer::timeout, this, &KLPresetPkgMgr::installTimerSlot);
}

KLPresetPkgMgr::~KLPresetPkgMgr() = default;

void KLPresetPkgMgr::scheduleInstall(const QStringList& paths) {
  mPending = paths;
  mTimer.start();
}

void KLPresetPkgMgr::installTimerSlot() {
  QStringList paths;
  // The list is taken out before installing, because install() processes events and a new list may
  // be scheduled meanwhile; that one then waits for its own timeout.
  paths.swap(mPending);
  install(paths, true);
}

void KLPresetPkgMgr::install(const QStringList& paths, bool ask) {
  if (mRunning) {
    // A package opened or dropped while the progress window processes events: it is
    // installed in this run, after the packages already under way.
    mQueued += paths;
    mQueuedAsk = mQueuedAsk || ask;
    return;
  }
  mRunning = true;
  mResults.clear();
  beginProgress();
  initActiveProducts();
  mPrivate = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/zrpreset-XXXXXX"));
  if (!mPrivate->isValid()) {
    KLErrorLog::write(1059, QStringLiteral("Installing Preset Packages Failed - no private folder"));
    // Without a private folder nothing can be extracted. The run still goes on, and runOne() gives
    // each package one error instead of opening it.
    mPrivate.reset();
  }
  QStringList todo = paths;
  bool todoAsk = ask;
  while (!todo.isEmpty()) {
    for (const QString& path : todo) runOne(path, todoAsk);
    // Packages that arrived during the round form the next one. They share one flag, so if one of
    // the queued calls wanted to ask, the whole round asks.
    todo.clear();
    todo.swap(mQueued);
    todoAsk = mQueuedAsk;
    mQueuedAsk = false;
  }
  // Destroying the QTemporaryDir removes the folder with whatever is left in it. The product lists
  // go too, as initActiveProducts() builds them anew for the next run.
  mPrivate.reset();
  mExtensions.clear();
  mBorders.clear();
  mTextures.clear();
  mFilmGrains.clear();
  mBackgrounds.clear();
  endProgresss();
  mExtras().reloadAssets();
  mRunning = false;
}

void KLPresetPkgMgr::runOne(const QString& path, bool ask) {
  KLPresetPkgResult result;
  result.name = QFileInfo(path).completeBaseName();
  // mCurrent points at this local result, so it has to be cleared before the function returns. The
  // result is appended even when the package was declined or failed.
  mCurrent = &result;
  if (mPrivate)
    installPkg(path, ask);
  else
    ++result.errors;
  mCurrent = nullptr;
  mResults.append(result);
}

// The product named by kLayersProduct takes the package-wide borders, textures and backgrounds.
// Presets are routed by file extension instead: the keys are lower case, and several products may
// share one.
void KLPresetPkgMgr::initActiveProducts() {
  mExtensions.clear();
  mBorders.clear();
  mTextures.clear();
  mFilmGrains.clear();
  mBackgrounds.clear();
  if (__ZRProduct* layers = productNamed(kLayersProduct)) {
    mBorders.append(layers);
    mTextures.append(layers);
    mBackgrounds.append(layers);
  }
  for (__ZRProduct* product : activeProducts ? activeProducts() : QList<__ZRProduct*>()) {
    const QString extension = qs(ZRProductGetPresetExt(product)).toLower();
    // A product without an extension is left out, so a preset file without a suffix finds no
    // product and is skipped.
    if (!extension.isEmpty()) mExtensions[extension].append(product);
  }
}

// Returns 0 in every case; the outcome is in mCurrent. A declined package is marked as such and
// counts no error, and its file is not opened.
int32_t KLPresetPkgMgr::installPkg(const QString& path, bool ask) {
  KLPresetPkgResult& result = *mCurrent;
  if (ask && !askToInstallPackage(result.name)) {
    result.declined = true;
    return 0;
  }
  if (mProgress) mProgress->setProgressTitle(result.name);
  KLPresetPkgReader reader;
  if (maxEntryBytes != 0 || maxPackageBytes != 0) reader.setLimits(maxEntryBytes, maxPackageBytes);
  // Set before open(), so it is in place for whatever the reader refuses from then on. A refused
  // entry costs one error and a log line, not the package.
  reader.onRefused = [&result](const QString& name, const QString& reason) {
    KLErrorLog::write(kZRBadArgumentErr,
                      QStringLiteral("Install Failed - %1 - refused: %2").arg(KLErrorLog::outside(name), reason));
    ++result.errors;
  };
  mReader = &reader;
  result.opened = reader.open(path);
  // The refusal text is stored and tested in one step; a text that is not empty turns the whole
  // package away.
  if (result.opened && !(result.refused = reader.refusal()).isEmpty()) {
    // Weighed before anything is written: such a package installs nothing at all.
    KLErrorLog::write(kZRBadArgumentErr, QStringLiteral("Install Failed - %1 - not installed: %2")
                                             .arg(KLErrorLog::outside(QDir::toNativeSeparators(path)), result.refused));
    ++result.errors;
  } else if (result.opened) {
    walk();
  } else {
    // Reported as a failure, not as a package that held nothing.
    KLErrorLog::write(-1, QStringLiteral("Install Failed - %1 - not a package that can be read")
                              .arg(KLErrorLog::outside(QDir::toNativeSeparators(path))));
    ++result.errors;
  }
  mReader = nullptr;
  if (ask) packageInstallReport(result.name);
  return 0;
}

// Handlers share one contract: they start on their folder's entry, step past it, and return the
// code of the last move. With 0 the reader already stands on the first entry they did not take, so
// this loop must look at that entry without calling next() again.
void KLPresetPkgMgr::walk() {
  // The first entry is the package's root folder, whatever it is called.
  int32_t code = mReader->first();
  if (code == 0) code = mReader->next();
  while (code == 0) {
    // Kept in a local because the handlers hold a reference to it as their folder while the reader
    // moves on.
    const QString name = mReader->name();
    if (!mReader->isFolder()) {
      code = mReader->next();
    } else if (is(name, "Presets")) {
      code = processPresets(name);
    } else if (is(name, "FilmGrains")) {
      code = processFiles(name, kKindFilmGrains, QString(), &mFilmGrains);
    } else if (is(name, "Backgrounds")) {
      code = processCategories(name, kKindBackgrounds, &mBackgrounds);
    } else if (is(name, "Borders")) {
      code = processLargeAndSmall(name, kKindBorders, QString(), &mBorders);
    } else if (is(name, "Textures")) {
      code = processLargeAndSmall(name, kKindTextures, QString(), &mTextures);
    } else if (is(name, "global") || is(name, "user")) {
      code = processProducts(name);
    } else if (is(name, "Raw Presets")) {
      code = installRawPresets();
    } else {
      // Just the folder's own entry is passed over. Its content is still looked at, so a known
      // folder inside an unknown one is found.
      code = mReader->next();
    }
  }
  if (code != kEndOfArchive) {
    // A damaged archive ends the walk; what was installed stays.
    KLErrorLog::write(code, QStringLiteral("Install Failed - the package could not be read to its end"));
    ++mCurrent->errors;
  }
}

// Each folder directly inside names a category. No product list is passed on, which makes
// installFile() choose the products by extension.
int32_t KLPresetPkgMgr::processPresets(const QString& folder) {
  int32_t code = mReader->next();
  while (code == 0 && KLPresetPkgEntry::isUnder(mReader->name(), folder)) {
    const QString name = mReader->name();
    if (mReader->isFolder() && KLPresetPkgEntry::isDirectlyUnder(name, folder))
      code = processFiles(name, kKindPresets, KLPresetPkgEntry::nameFromPath(name), nullptr);
    else
      code = mReader->next();
  }
  return code;
}

// A folder directly inside is looked up as a product by its name. If there is no such product, its
// content is stepped over here, since deeper entries are not directly under this folder.
int32_t KLPresetPkgMgr::processProducts(const QString& folder) {
  int32_t code = mReader->next();
  while (code == 0 && KLPresetPkgEntry::isUnder(mReader->name(), folder)) {
    const QString name = mReader->name();
    __ZRProduct* product = mReader->isFolder() && KLPresetPkgEntry::isDirectlyUnder(name, folder)
                               ? productNamed(KLPresetPkgEntry::nameFromPath(name))
                               : nullptr;
    code = product ? processProduct(name, product, false) : mReader->next();
  }
  return code;
}

// The product is given by the folder, so the file extension plays no part in choosing the
// destination. In "Extras", borders and textures are sorted by category folders, elsewhere by
// "Large" and "Small".
int32_t KLPresetPkgMgr::processProduct(const QString& folder, __ZRProduct* product, bool inExtras) {
  const QList<__ZRProduct*> only{product};
  int32_t code = mReader->next();
  while (code == 0 && KLPresetPkgEntry::isUnder(mReader->name(), folder)) {
    const QString name = mReader->name();
    if (!mReader->isFolder() || !KLPresetPkgEntry::isDirectlyUnder(name, folder)) {
      code = mReader->next();
    } else if (is(name, "FilmGrains")) {
      code = processFiles(name, kKindFilmGrains, QString(), &only);
    } else if (is(name, "Backgrounds")) {
      code = processCategories(name, kKindBackgrounds, &only);
    } else if (is(name, "Borders")) {
      code = inExtras ? processCategories(name, kKindBorders, &only) : processLargeAndSmall(name, kKindBorders, QString(), &only);
    } else if (is(name, "Textures")) {
      code = inExtras ? processCategories(name, kKindTextures, &only)
                      : processLargeAndSmall(name, kKindTextures, QString(), &only);
    } else if (is(name, "FactoryPresets")) {
      code = processCategories(name, kKindFactoryPresets, &only);
    } else if (is(name, "TonerPresets")) {
      code = processFiles(name, kKindTonerPresets, QString(), &only);
    } else if (is(name, "Tutorial")) {
      code = processFiles(name, kKindTutorial, QString(), &only);
    } else if (is(name, "DuotonePresets")) {
      code = processFiles(name, kKindDuotonePresets, QString(), &only);
    } else if (is(name, "LensBlurPresets")) {
      code = processFiles(name, kKindLensBlurPresets, QString(), &only);
    } else if (is(name, "PhotoFilterPresets")) {
      code = processFiles(name, kKindPhotoFilterPresets, QString(), &only);
    } else if (is(name, "Favorites")) {
      code = processFiles(name, kKindFavorites, QStringLiteral("Favorites"), &only);
    } else if (is(name, "Lens Presets")) {
      code = processFiles(name, kKindLensPresets, QString(), &only);
    } else if (is(name, "Extras")) {
      // "Extras" holds the same kinds of folders for the same product, so the method calls itself
      // with the other layout for borders and textures.
      code = processProduct(name, product, true);
    } else {
      // The reader stays on the unknown folder. The caller finds it is not directly under its own
      // folder and steps on, so an unknown folder inside "Extras" ends "Extras" alone, and the
      // product's later folders are still handled.
      return 0;  // a folder of no known kind ends the product's content
    }
  }
  return code;
}

// Files lying directly in the folder have no category and are stepped over; those one level down
// are installed under their folder's name.
int32_t KLPresetPkgMgr::processCategories(const QString& folder, int32_t kind, const QList<__ZRProduct*>* products) {
  int32_t code = mReader->next();
  while (code == 0 && KLPresetPkgEntry::isUnder(mReader->name(), folder)) {
    const QString name = mReader->name();
    if (mReader->isFolder() && KLPresetPkgEntry::isDirectlyUnder(name, folder))
      code = processFiles(name, kind, KLPresetPkgEntry::nameFromPath(name), products);
    else
      code = mReader->next();
  }
  return code;
}

// A folder that is neither size becomes the category for what is inside it, the innermost one
// winning. "Borders/Wood/Small/a.png" is installed as kind 5 in category "Wood", and
// "Borders/Large/a.png" as kind 6 without a category.
int32_t KLPresetPkgMgr::processLargeAndSmall(const QString& folder, int32_t largeKind, const QString& category,
                                             const QList<__ZRProduct*>* products) {
  int32_t code = mReader->next();
  while (code == 0 && KLPresetPkgEntry::isUnder(mReader->name(), folder)) {
    const QString name = mReader->name();
    if (!mReader->isFolder() || !KLPresetPkgEntry::isDirectlyUnder(name, folder)) {
      code = mReader->next();  // files beside the size folders are not extras
    } else if (is(name, "Large")) {
      code = processFiles(name, largeKind, category, products);
    } else if (is(name, "Small")) {
      code = processFiles(name, largeKind - 1, category, products);
    } else {
      code = processLargeAndSmall(name, largeKind, KLPresetPkgEntry::nameFromPath(name), products);
    }
  }
  return code;
}

// Takes the files directly in the folder. Entries of deeper folders are read past, so the caller
// resumes after the whole folder.
int32_t KLPresetPkgMgr::processFiles(const QString& folder, int32_t kind, const QString& category,
                                     const QList<__ZRProduct*>* products) {
  int32_t code = mReader->next();
  while (code == 0 && KLPresetPkgEntry::isUnder(mReader->name(), folder)) {
    if (!mReader->isFolder() && KLPresetPkgEntry::isDirectlyUnder(mReader->name(), folder))
      installFile(kind, category, products);
    code = mReader->next();
  }
  return code;
}

// A product list that is given is used even when it is empty, and the file is then skipped. A file
// is counted once, however many products receive it, and one failing product makes it an error.
void KLPresetPkgMgr::installFile(int32_t kind, const QString& category, const QList<__ZRProduct*>* products) {
  const QString fileName = KLPresetPkgEntry::nameFromPath(mReader->name());
  const QString extension = QFileInfo(fileName).suffix().toLower();
  QList<__ZRProduct*> destinations;
  if (products) {
    destinations = *products;
  } else if (kind == kKindPresets || kind == kKindFavorites || kind == kKindLensPresets) {
    destinations = mExtensions.value(extension);
  }
  if (kind == kKindLensBlurPresets || destinations.isEmpty()) {
    // No product takes the file, or its kind has no folder: nothing is written.
    ++mCurrent->skipped;
    return;
  }
  updateProgress(fileName);
  // Reached only when some product takes the file, since the check for destinations comes first.
  if (extension == QLatin1String("zreffects")) {
    if (installLegacyEffectsPreset(category, fileName) == 0)
      ++mCurrent->installed;
    else
      ++mCurrent->errors;
    return;
  }
  if (installCurrentFile(kind, category, fileName, destinations) == 0)
    ++mCurrent->installed;
  else
    ++mCurrent->errors;
}

// A failed extraction has already been logged by extractCurrent(), so only a failed conversion is
// logged here. The extracted file is removed in both cases.
int32_t KLPresetPkgMgr::installLegacyEffectsPreset(const QString& category, const QString& fileName) {
  // Legacy effects presets are converted into presets of the settings service, never
  // copied as they are: one conversion serves every product that takes them.
  const QString extracted = privateFile();
  int32_t result = extractCurrent(extracted);
  if (result == 0) {
    // A preset the category already has is left as it is.
    result = KLLegacyPresetHooks::convert(category, QFileInfo(fileName).completeBaseName(), extracted);
    if (result != 0)
      KLErrorLog::write(result, QStringLiteral("Install Failed - %1").arg(KLErrorLog::outside(mReader->name())));
  }
  QFile::remove(extracted);
  return result;
}

// The name comes from a counter, not from the package, so entries with equal names cannot collide:
// "entry-1", "entry-2" and so on. Needs mPrivate to be set.
QString KLPresetPkgMgr::privateFile() {
  return mPrivate->path() + QStringLiteral("/entry-%1").arg(++mPrivateCount);
}

int32_t KLPresetPkgMgr::extractCurrent(const QString& file) {
  QString reason;
  const int32_t result = mReader->extract(file, &reason);
  if (result != 0) {
    const QString entry = KLErrorLog::outside(mReader->name());
    KLErrorLog::write(result, reason.isEmpty() ? QStringLiteral("Install Failed - %1").arg(entry)
                                               : QStringLiteral("Install Failed - %1 - %2").arg(entry, reason));
  }
  return result;
}

// Extracts the entry once and copies it to each product. A failure does not stop the others: with
// codes 0, 5 and 7 from three products, two failures are logged, 5 is returned and the first
// product keeps its file.
int32_t KLPresetPkgMgr::installCurrentFile(int32_t kind, const QString& category, const QString& fileName,
                                           const QList<__ZRProduct*>& products) {
  const QString extracted = privateFile();
  int32_t result = extractCurrent(extracted);
  if (result != 0) {
    QFile::remove(extracted);
    return result;
  }
  CFStringRef categoryText = category.isEmpty() ? nullptr : ZRQtStringUtils::createCFStringRefFromQString(category);
  CFStringRef nameText = ZRQtStringUtils::createCFStringRefFromQString(fileName);
  int32_t first = 0;
  for (__ZRProduct* product : products) {
    CFURLRef url = nullptr;
    int32_t code = ZRProductGetSupportFileUrlCopy(product, true, kind, categoryText, nameText, true, url);
    // Success without a URL leaves nowhere to write, so it is turned into an error; below this
    // line code 0 guarantees a URL.
    if (code == 0 && url == nullptr) code = kZRNotFoundErr;
    if (code == 0) {
      code = writeDestination(extracted, ZRQtStringUtils::createQStringFromFileSystemRepresentation(url));
      CFRelease(url);
    }
    if (code != 0) {
      logFileInstallFailure(code, product, kind, category, fileName);
      if (first == 0) first = code;
    }
  }
  if (categoryText) CFRelease(categoryText);
  if (nameText) CFRelease(nameText);
  QFile::remove(extracted);
  return first;
}

// Returns 0 on success, otherwise an errno value or the code of the file replacement. Commit() is
// reached only when everything before it succeeded, and an empty source is committed without a
// single Write().
int32_t KLPresetPkgMgr::writeDestination(const QString& source, const QString& destination) {
  // A link at the destination goes; what it pointed at is never written.
  if (isLink(destination) && ::unlink(QFile::encodeName(destination).constData()) != 0) return errno;
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly)) return EIO;
  CBaseSafeFileReplace replace;
  int32_t result = replace.Begin(QFile::encodeName(destination).constData());
  QByteArray block;
  while (result == 0 && !(block = in.read(1 << 20)).isEmpty()) result = replace.Write(block.constData(), block.size());
  // An empty block means either the end or a read error. Without this check a source that broke
  // off halfway would be committed as a shortened file.
  if (result == 0 && in.error() != QFileDevice::NoError) result = EIO;
  if (result == 0) result = replace.Commit();
  return result;
}

// Raw presets go to the settings service as one folder, not file by file. Here code is the
// reader's position and result the outcome of the service; only code is returned, so a failed
// import does not end the walk.
int32_t KLPresetPkgMgr::installRawPresets() {
  QTemporaryDir folder(mPrivate->path() + QStringLiteral("/raw-XXXXXX"));
  if (!folder.isValid()) {
    KLErrorLog::write(1059, QStringLiteral("Installing Raw Presets Failed"));
    ++mCurrent->errors;
    // Steps off the folder entry; walk() then passes over the files behind it, as they are not
    // folders.
    return mReader->next();
  }
  int extracted = 0;
  int32_t result = 0;
  int32_t code = mReader->next();
  // Ends at the next folder entry, which walk() then examines.
  while (code == 0 && !mReader->isFolder()) {
    const QString name = KLPresetPkgEntry::nameFromPath(mReader->name());
    QString target = folder.path() + QLatin1Char('/') + name;
    // Files with the same name get a number: a second "Soft.xmp" becomes "Soft 1.xmp" and a third
    // "Soft 2.xmp". Otherwise the later one would meet the earlier one's file.
    for (int n = 1; entryExists(target); ++n)
      target = folder.path() + QStringLiteral("/%1 %2.%3").arg(QFileInfo(name).completeBaseName()).arg(n).arg(QFileInfo(name).suffix());
    updateProgress(name);
    if (extractCurrent(target) == 0)
      ++extracted;
    else
      ++mCurrent->errors;
    code = mReader->next();
  }
  if (extracted == 0) return code;
  // The service arrives with a reference added for this caller, hence the Release() after use.
  ZRNDService* service = mPhotoSettings();
  if (service == nullptr) {
    result = kZRNotFoundErr;
  } else {
    result = service->ingestPresets(ZRQtPath(folder.path(), true), true);
    service->Release();
  }
  if (result == 0) {
    // The service gives one answer for the whole folder, so all files share it: if five were
    // extracted and the import fails, five errors are counted with one log line.
    mCurrent->installed += extracted;
  } else {
    mCurrent->errors += extracted;
    KLErrorLog::write(result, QStringLiteral("Installing Raw Presets Failed"));
  }
  return code;
}

bool KLPresetPkgMgr::askToInstallPackage(const QString& name) {
  const bool visible = mProgress && mProgress->isVisible();
  if (visible) mProgress->hide();
  const bool yes = MavrelMessageBox::question(mDialogParent(), tr("Install Preset Package"),
                                              tr("This will install the \"%1\" preset package.  Do you want to continue?")
                                                  .arg(name),
                                              MavrelMessageBox::Yes | MavrelMessageBox::No,
                                              MavrelMessageBox::Yes) == MavrelMessageBox::Yes;
  // The window is checked again because the question box runs an event loop, during which other
  // code may have run.
  if (visible && mProgress) mProgress->show();
  return yes;
}

// Runs while mCurrent is still set. Skipped files are not mentioned, so a package whose files no
// product takes reports 0 new files and no errors.
void KLPresetPkgMgr::packageInstallReport(const QString& name) {
  const KLPresetPkgResult& result = *mCurrent;
  QString text = result.installed == 1 ? tr("The preset package \"%1\" has installed 1 new file.\n\n").arg(name)
                                       : tr("The preset package \"%1\" has installed %2 new files.\n\n").arg(name).arg(result.installed);
  if (!result.refused.isEmpty()) text += result.refused + QStringLiteral("\n\n");
  const bool visible = mProgress && mProgress->isVisible();
  if (visible) mProgress->hide();
  if (result.errors > 0) {
    text += result.errors == 1 ? tr("There was 1 error. Press the Show Log button to see it.")
                               : tr("There were %1 errors. Press the Show Log button to see the errors.").arg(result.errors);
    MavrelMessageBox box(QMessageBox::Warning, tr("Install Preset Package"), text, MavrelMessageBox::NoButton,
                         mDialogParent());
    box.addButton(tr("Close"), QMessageBox::AcceptRole);
    QPushButton* showLog = box.addButton(tr("Show Log"), QMessageBox::RejectRole);
    box.exec();
    if (box.clickedButton() == showLog) KLUtils::openLog();
  } else {
    text += tr("There were no errors.");
    MavrelMessageBox box(QMessageBox::Question, tr("Install Preset Package"), text, MavrelMessageBox::NoButton,
                         mDialogParent());
    box.addButton(tr("Close"), QMessageBox::AcceptRole);
    box.exec();
  }
  if (visible && mProgress) mProgress->show();
}

void KLPresetPkgMgr::beginProgress() {
  // Both times start equal, so the first event processing comes 0.1 seconds into the run at the
  // earliest.
  mStarted = clock();
  mLastEvents = mStarted;
  mShown = false;
  mProgress = new MavrelProgress(mDialogParent());
  mProgress->setWindowTitle(tr("Installing Preset Package"));
  mProgress->setStageValue(0, 0);
  mProgress->setShowCancelButton(false);
  // Shown at once but see-through: a short run never shows anything.
  mProgress->setWindowOpacity(0.0);
  mProgress->show();
}

void KLPresetPkgMgr::updateProgress(const QString& fileName) {
  const double now = clock();
  if (mProgress) {
    mProgress->setStageName(fileName);
    if (!mShown && now - mStarted >= kShowAfterSeconds) {
      mProgress->setWindowOpacity(1.0);
      mShown = true;
      // Makes the test below succeed at once, so the window that has just become visible is
      // painted without waiting for the interval.
      mLastEvents = 0;
    }
  }
  if (now - mLastEvents >= kEventsEverySeconds) {
    // Other code can run here, including another install(), which then finds mRunning set and
    // queues its packages.
    QCoreApplication::processEvents();
    mLastEvents = now;
  }
}

void KLPresetPkgMgr::endProgresss() { delete mProgress.data(); }

// Asks for the path once more, purely for the log, since the caller may have failed before it had
// one. If none can be had, the code is logged without a path.
void KLPresetPkgMgr::logFileInstallFailure(int32_t code, __ZRProduct* product, int32_t kind, const QString& category,
                                           const QString& fileName) {
  CFStringRef categoryText = category.isEmpty() ? nullptr : ZRQtStringUtils::createCFStringRefFromQString(category);
  CFStringRef nameText = ZRQtStringUtils::createCFStringRefFromQString(fileName);
  CFURLRef url = nullptr;
  ZRProductGetSupportFileUrlCopy(product, true, kind, categoryText, nameText, false, url);
  const QString path = url ? ZRQtStringUtils::createQStringFromFileSystemRepresentation(url) : QString();
  if (url) CFRelease(url);
  if (categoryText) CFRelease(categoryText);
  if (nameText) CFRelease(nameText);
  KLErrorLog::write(code, path.isEmpty() ? QStringLiteral("Install Failed")
                                         : QStringLiteral("Install Failed - %1").arg(KLErrorLog::outside(path)));
}
