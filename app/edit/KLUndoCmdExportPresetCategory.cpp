/*
 * Exports a preset category as a .ZRPreset archive. redo() shows the progress and starts the job;
 * run() reads the category, writes its presets and their user textures and borders to a working
 * folder, zips that folder and removes it. The job reports back through mResult, mMessage and
 * mCanceled, which redo() reads only after wait(). Failures pass through fail(), so a later one
 * replaces the code of an earlier one.
 */
#include "KLUndoCmdExportPresetCategory.h"

#include "KLErrorLog.h"
#include "PCStackCtrlr.h"
#include "ZRCoreStackBundleBorders.h"
#include "ZRCoreStackBundleTexturizer.h"

#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRFileMgr.h>
#include <ZRCore/ZRProduct.h>
#include <ZRCore/ZRZipArchive.h>
#include <ZRQtNd/IZRNDServicePresetIterator.h>
#include <ZRQtNd/ZRNDService.h>
#include <ZRQtBase/ZRQtPathUtils.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRWidgets/MavrelFilePathValidator.h>
#include <ZRWidgets/MavrelMessageBox.h>
#include <ZRWidgets/MavrelProgressMgr.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQueue>

#include <vector>

namespace {

QString translated(const char* text) { return QCoreApplication::translate("KLUndoCmdExportPresetCategory", text); }

// The folder names of the package. They stay untranslated: the package's reader knows
// them by these names whatever the language of the installation that wrote them.
const QString kRawPresets = QStringLiteral("Raw Presets");
const QString kSmall = QStringLiteral("Small");
const QString kLarge = QStringLiteral("Large");

QString childPath(const ZRQtPath& folder, const QString& name) { return folder.text() + QLatin1Char('/') + name; }

}  // namespace

// No reference to the service is added here although the destructor releases one, so the caller
// gives its own reference away.
KLUndoCmdExportPresetCategory::KLUndoCmdExportPresetCategory(MavrelProgressMgr& progress, ZRNDService* presets,
                                                             QWidget* parent, const std::string& categoryUUID,
                                                             const ZRQtPath& destination)
    : ZRQtJob(nullptr),
      mProgress(progress),
      mParent(parent),
      mCategoryUUID(categoryUUID),
      mDestination(destination.text(), true),
      mService(presets) {}

KLUndoCmdExportPresetCategory::~KLUndoCmdExportPresetCategory() {
  // The job uses the service and the members until run() returns, so it has to end before anything
  // is released.
  wait();
  if (mService) mService->Release();
}

// The newest code wins, but an empty message keeps the earlier text. A caller can therefore pass a
// code on with fail(result) without losing the detail set deeper down.
int32_t KLUndoCmdExportPresetCategory::fail(int32_t code, const QString& message) {
  mResult = code;
  if (!message.isEmpty()) mMessage = message;
  return code;
}

void KLUndoCmdExportPresetCategory::redo() {
  MavrelProgressMgr* progress = &mProgress;
  progress->setTitle(text());
  progress->beginProgress(mParent, nullptr, kMavrelProgressTypeStages);
  progress->setCancelEnabled(true);
  start();
  progress->runProgress();
  progress->endProgress();
  // The three result members are written by the job; they are settled only once it has ended.
  wait();
  // Tested before mResult, because a canceled export also sets mResult to kUserCancelledErr and
  // would otherwise be shown as a failure.
  if (mCanceled) return;
  if (mResult != 0) {
    MavrelMessageBox::warning(mParent, translated("Error"), mMessage.isEmpty() ? translated("Failed to export the Preset Category") : mMessage,
                              MavrelMessageBox::Ok);
  } else {
    MavrelMessageBox::information(mParent, translated("Success"), translated("The preset category was successfully exported."),
                                  MavrelMessageBox::Ok);
  }
}

void KLUndoCmdExportPresetCategory::run() {
  exportPresetCategory(mCategoryUUID, mDestination);
  mProgress.endProgress();
}

// A folder that is already there counts as success, so each preset and asset can ask for the same
// one. mkdir makes a single level, so callers create parents first.
int32_t KLUndoCmdExportPresetCategory::makeFolder(const QString& path) {
  if (QFileInfo(path).isDir() || QDir().mkdir(path)) return 0;
  return fail(kZRAllocationErr, translated("Could not create folder ") + QDir::toNativeSeparators(path));
}

int32_t KLUndoCmdExportPresetCategory::exportPresetCategory(const std::string& uuid, const ZRQtPath& destination) {
  // The base name serves as category name, working folder and package name: /out/Warm gives the
  // folder /out/Warm/Warm and the package /out/Warm/Warm.ZRPreset.
  const QString base = destination.baseName();
  if (!MavrelFilePathValidator::isValidFileName(base)) return fail(kZRBadArgumentErr);
  ZRNDPresetCategory* category = nullptr;
  int32_t result = mService ? mService->getCategoryByUUIDCopy(uuid, category) : kZRNotFoundErr;
  if (result == 0 && category == nullptr) result = kZRNotFoundErr;
  if (result != 0) {
    if (result != kUserCancelledErr) KLErrorLog::write(result, QStringLiteral("Preset export: the category could not be read"));
    return fail(result);
  }
  QStringList ids;
  // The ids are read before the category gets its new UUID, since the service is asked for presets
  // by the category's uuid and does not know the new one.
  result = getPresetsForCategory(category, ids);
  if (result != 0) {
    category->Release();
    return fail(result);
  }
  category->setUUID(ZRQtStringUtils::createUniqueID());
  category->setName(base);

  // The destination is made here and must not be there yet.
  if (!QDir().mkdir(destination.text())) {
    // mkdir also fails for an existing folder. That is why the removeRecursively calls further
    // down cannot delete a folder that was there before the export.
    category->Release();
    return fail(kZRAllocationErr, translated("Could not create folder ") + destination.platformSpecificPath());
  }
  const ZRQtPath working(childPath(destination, base), true);
  if (makeFolder(working.text()) != 0) {
    category->Release();
    QDir(destination.text()).removeRecursively();
    return mResult;
  }
  MavrelProgressMgr* progress = &mProgress;
  progress->beginStage(1, QString(), ids.size());
  for (int i = 0; i < ids.size(); ++i) {
    // Cancel is looked at between presets, so the one being written is finished first.
    if (progress->canceled()) {
      mCanceled = true;
      break;
    }
    // A failing preset does not end the loop. Its code stays in mResult, the others are still
    // packaged, and redo() then shows the warning.
    outputPresetForExport(ids.at(i), category, working);
    progress->updateStage(i + 1);
  }
  progress->endStage();
  category->Release();
  if (mCanceled) {
    // Nothing half made stays behind: the folder was made by this export.
    QDir(destination.text()).removeRecursively();
    return fail(kUserCancelledErr);
  }
  packageExportFolder(destination, ZRQtPath(childPath(destination, base + QStringLiteral(".ZRPreset"))));
  // On this path only the package stays in the destination.
  QDir(working.text()).removeRecursively();
  return mResult;
}

int32_t KLUndoCmdExportPresetCategory::getPresetsForCategory(ZRNDPresetCategory* category, QStringList& ids) {
  ids.clear();
  if (category == nullptr) return kZRBadArgumentErr;
  IZRNDServicePresetIterator* iterator = nullptr;
  // mService needs no test here: without a service, exportPresetCategory has already returned
  // kZRNotFoundErr.
  const int32_t result = mService->presetsByCategoryCopy(category->uuid(), iterator);
  if (result != 0) return result;
  // No iterator with a zero code means an empty category: the list stays empty and the export goes
  // on without presets.
  if (iterator == nullptr) return 0;
  while (ZRNDPresetWrapper* preset = iterator->next()) ids.append(preset->uuid());
  iterator->Release();
  return 0;
}

// Writes one preset under a new UUID into "Raw Presets", then its assets. Once the preset is
// fetched, each step runs only while result is 0 and none returns early, so the Release at the end
// is always reached.
int32_t KLUndoCmdExportPresetCategory::outputPresetForExport(const QString& id, ZRNDPresetCategory* category,
                                                             const ZRQtPath& folder) {
  const QString newID = ZRQtStringUtils::createUniqueID();
  ZRNDPresetWrapper* preset = nullptr;
  int32_t result = mService ? mService->getPresetCopy(id, preset) : kZRNotFoundErr;
  if (result == 0 && preset == nullptr) result = kZRNotFoundErr;
  if (result != 0) return fail(result);
  const QString raw = childPath(folder, kRawPresets);
  result = makeFolder(raw);
  const QString fileName = preset->name() + ZRNDService::kRawPresetExtension;
  if (result == 0 && !MavrelFilePathValidator::isValidFileName(fileName)) {
    // A name that is no single file name would put the preset file elsewhere.
    KLErrorLog::write(kZRBadArgumentErr, QStringLiteral("Preset export: the preset name %1 is no file name")
                                             .arg(KLErrorLog::outside(preset->name())));
    result = fail(kZRBadArgumentErr, translated("The preset name cannot be used as a file name: ") + preset->name());
  }
  if (result == 0) {
    // Presets of one name each get a file of their own.
    const ZRQtPath file = ZRQtPathUtils::createPathWithUniqueName(ZRQtPath(raw, true), fileName, true);
    preset->setUUID(newID);
    // The written preset belongs to the exported category alone; category->uuid() is already the
    // new UUID here.
    preset->removeAllCategoryMemberships();
    preset->addCategoryMembership(category->uuid());
    result = mService->writePreset(preset, category, file);
    if (result != 0) fail(result);
  }
  // The asset methods call fail() themselves, so their code is only passed on.
  if (result == 0) result = outputAssetsForPreset(preset, folder);
  preset->Release();
  return result;
}

int32_t KLUndoCmdExportPresetCategory::outputAssetsForPreset(ZRNDPresetWrapper* preset, const ZRQtPath& folder) {
  const int32_t result = outputAssetForPreset(true, preset, folder);
  return result != 0 ? result : outputAssetForPreset(false, preset, folder);
}

// Loads the preset's data into a temporary stack, collects the user textures or user borders it
// uses, and copies the small and the large file of each. A preset without any gives 0 and creates
// no folder.
int32_t KLUndoCmdExportPresetCategory::outputAssetForPreset(bool textures, ZRNDPresetWrapper* preset,
                                                            const ZRQtPath& folder) {
  if (preset == nullptr) return fail(kZRBadArgumentErr);
  const QString typeName = textures ? QStringLiteral("Textures") : QStringLiteral("Borders");
  // The kind passed to ZRProductGetSupportFileUrlCopy: 7 and 8 for a small and a large texture, 5
  // and 6 for a border.
  const int32_t largeKind = textures ? 8 : 6;
  const int32_t smallKind = textures ? 7 : 5;
  auto* scratch = new PCStackCtrlr();
  scratch->setOrigImageRectAt100(ZRRectF{0, 0, 1000, 1000});
  int32_t result = scratch->loadArchive(preset->data());
  struct Asset {
    QString category;
    QString name;
  };
  // Holds names, not bundles, so the temporary stack can be released before the files are copied
  // and ahead of the error return.
  std::vector<Asset> assets;
  if (result == 0) {
    scratch->iterateBundles([&](ZRCoreStackBundle* bundle) {
      if (textures) {
        auto* texture = dynamic_cast<ZRCoreStackBundleTexturizer*>(bundle);
        if (texture && texture->isUserTexture()) assets.push_back({texture->categoryName(), texture->textureName()});
      } else {
        auto* border = dynamic_cast<ZRCoreStackBundleBorders*>(bundle);
        if (border && border->isUserBorder()) assets.push_back({border->categoryName(), border->borderName()});
      }
      return true;
    });
  }
  scratch->Release();
  if (result != 0) return fail(result);

  __ZRProduct* product = ZRProductGetProduct(kZRProductKestinEffects);
  for (const Asset& asset : assets) {
    // Tested inside the loop, so a missing product is an error only when there is an asset to
    // copy.
    if (product == nullptr) return fail(kZRNotFoundErr);
    // Both names become parts of the target path, so they are checked before any folder is made
    // for them.
    if (!MavrelFilePathValidator::isValidFileName(asset.category) || !MavrelFilePathValidator::isValidFileName(asset.name)) {
      KLErrorLog::write(kZRBadArgumentErr, QStringLiteral("Preset export: the asset %1 / %2 has no usable name")
                                               .arg(KLErrorLog::outside(asset.category), KLErrorLog::outside(asset.name)));
      return fail(kZRBadArgumentErr, translated("The asset name cannot be used as a file name: ") + asset.name);
    }
    // Made level by level. Texture "Linen" of category "Fabric" ends up as
    // Textures/Fabric/Small/Linen and Textures/Fabric/Large/Linen.
    const QString typeFolder = childPath(folder, typeName);
    if (makeFolder(typeFolder) != 0) return mResult;
    const QString assetFolder = typeFolder + QLatin1Char('/') + asset.category;
    if (makeFolder(assetFolder) != 0) return mResult;
    // Both sizes are required: if one cannot be found or copied, the method fails, and the files
    // copied before it stay in the working folder.
    for (const bool small : {true, false}) {
      const QString target = assetFolder + QLatin1Char('/') + (small ? kSmall : kLarge);
      if (makeFolder(target) != 0) return mResult;
      CFStringRef category = ZRQtStringUtils::createCFStringRefFromQString(asset.category);
      CFStringRef name = ZRQtStringUtils::createCFStringRefFromQString(asset.name);
      CFURLRef url = nullptr;
      result = ZRProductGetSupportFileUrlCopy(product, true, small ? smallKind : largeKind, category, name, false, url);
      // CFRelease must not be given null, hence the tests. Both strings are released before the
      // result is looked at, so the error returns leak neither.
      if (category) CFRelease(category);
      if (name) CFRelease(name);
      if (result == 0 && url == nullptr) result = kZRNotFoundErr;
      if (result != 0) return fail(result);
      const QString source = ZRQtStringUtils::createQStringFromFileSystemRepresentation(url);
      CFRelease(url);
      if (source.isEmpty()) return fail(kZRNotFoundErr);
      result = ZRQtPathUtils::copyFile(ZRQtPath(source), ZRQtPath(target + QLatin1Char('/') + asset.name));
      if (result != 0) return fail(result);
    }
  }
  return 0;
}

int32_t KLUndoCmdExportPresetCategory::packageExportFolder(const ZRQtPath& folder, const ZRQtPath& package) {
  QList<ZRQtPath> files;
  // The list is taken before the archive is opened. The package lies in this same folder and would
  // otherwise be found as one of its own files.
  getFilesRecursive(folder, files);
  auto* zip = new ZRZipArchive();
  if (!zip->openArchive(QFile::encodeName(package.text()).constData(), true)) {
    zip->Release();
    return fail(kZRAllocationErr, translated("Could not create ZIP file"));
  }
  for (const ZRQtPath& file : files) {
    const int32_t result = packageOneFile(zip, file, folder);
    // One unreadable file does not stop the rest; the message names the last file that failed.
    if (result != 0) fail(result, translated("Failed to zip file : ") + file.platformSpecificPath());
  }
  // Closed even after failed files, and a failure to close replaces their code and message.
  const int32_t closed = zip->closeArchive();
  if (closed != 0) fail(closed, translated("Could not create ZIP file"));
  zip->Release();
  // mResult also carries failures of the preset loop, so this can be nonzero although every file
  // was zipped.
  return mResult;
}

int32_t KLUndoCmdExportPresetCategory::packageOneFile(ZRZipArchive* zip, const ZRQtPath& file, const ZRQtPath& folder) {
  if (file.isEmpty()) return kZRNoResultErr;
  QFile in(file.text());
  if (!in.open(QIODevice::ReadOnly)) return kZRNoResultErr;
  const QByteArray bytes = in.readAll();
  // readAll returns what it got before an error, so without this test a cut-off file would be
  // packed as if whole.
  if (in.error() != QFileDevice::NoError) return kZRNoResultErr;
  QString relative;
  if (createPathForZipFile(folder, file, relative) != 0 || relative.isEmpty()) return kZRNoResultErr;
  const QStringList parts = relative.split(QLatin1Char('/'));
  QString prefix;
  // Adds an entry without data for each parent folder, outermost first: Warm/Raw Presets/A gives
  // "Warm/", then "Warm/Raw Presets/". The last part is left to the file entry below.
  for (int i = 0; i + 1 < parts.size(); ++i) {
    prefix += parts.at(i) + QLatin1Char('/');
    CFStringRef name = ZRQtStringUtils::createCFStringRefFromQString(prefix);
    const int32_t result = name ? zip->addToArchive(name, nullptr, 0) : kZRNoResultErr;
    if (name) CFRelease(name);
    if (result != 0) return kZRNoResultErr;
  }
  CFStringRef name = ZRQtStringUtils::createCFStringRefFromQString(relative);
  const int32_t result = name ? zip->addToArchive(name, bytes.constData(), bytes.size()) : kZRNoResultErr;
  if (name) CFRelease(name);
  return result;
}

// Cuts the folder's text off the front of the file's path: /out/Warm and /out/Warm/Warm/A give
// "/Warm/A", then "Warm/A" without the slash. The comparison is textual, which works because
// getFilesRecursive builds its paths from the same folder text.
int32_t KLUndoCmdExportPresetCategory::createPathForZipFile(const ZRQtPath& folder, const ZRQtPath& file,
                                                             QString& relative) {
  const QString base = folder.text();
  const QString path = file.text();
  if (base.isEmpty() || path.isEmpty() || base.size() >= path.size() || !path.startsWith(base)) return kZRBadArgumentErr;
  relative = path.mid(base.size());
  if (relative.startsWith(QLatin1Char('/'))) relative.remove(0, 1);
  return 0;
}

// Walks the tree breadth first with a queue instead of recursion. Only files are listed, so an
// empty folder leaves no entry in the archive.
void KLUndoCmdExportPresetCategory::getFilesRecursive(const ZRQtPath& folder, QList<ZRQtPath>& files) {
  QQueue<QString> folders;
  folders.enqueue(folder.text());
  while (!folders.isEmpty()) {
    const QDir dir(folders.dequeue());
    const QFileInfoList entries = dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo& entry : entries) {
      // Tested first because isDir and isFile follow a link to its target. Skipping links keeps
      // the walk inside the folder and free of cycles.
      if (entry.isSymLink()) continue;
      if (entry.isDir())
        folders.enqueue(entry.filePath());
      else if (entry.isFile())
        files.append(ZRQtPath(entry.filePath()));
    }
  }
}
