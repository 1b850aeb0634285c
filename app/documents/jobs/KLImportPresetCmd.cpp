/*
 * Imports preset files in two phases. On the main thread, import collects the files and a category
 * through dialogs; execute then starts the job and stays in the progress loop while run works
 * through the files. The run writes mResult, mImported and mErrors, and execute waits for it, so
 * the summary reads settled values. Calling execute directly skips the dialogs and the summary,
 * and then needs the paths and setCategoryName beforehand.
 */
#include "KLImportPresetCmd.h"

#include "KLErrorLog.h"
#include "KLLegacyPresetHooks.h"
#include "KLUtils.h"

#include <ZRCore/ZRErrors.h>
#include <ZRQtNd/ZRNDService.h>
#include <ZRWidgets/MavrelCategorySelectDialog.h>
#include <ZRWidgets/MavrelMessageBox.h>
#include <ZRWidgets/MavrelProgressMgr.h>

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>

std::function<QStringList(const QString&, const QString&)> KLImportPresetCmd::chooseFiles;

namespace {

const QString kUserType = QStringLiteral("User");

QString translated(const char* text) { return QCoreApplication::translate("KLImportPresetCmd", text); }

// A cancel is the user's choice, not an error, so it stays out of the log.
void logUnlessCancelled(int32_t code, const QString& what) {
  if (code != 0 && code != kUserCancelledErr) KLErrorLog::write(code, what);
}

}  // namespace

KLImportPresetCmd::KLImportPresetCmd(const KLAppContext& context) : KLImportPresetCmd(context, QList<ZRQtPath>()) {}

KLImportPresetCmd::KLImportPresetCmd(const KLAppContext& context, const QList<ZRQtPath>& paths)
    : KLImportPresetCmd(KLServiceAsk(context, &KLAppContext::dialogParent), KLServiceAsk(context, &KLAppContext::progress),
                        context.photoSettingsAddRef(), paths) {}

KLImportPresetCmd::KLImportPresetCmd(KLServiceAsk<QWidget*> dialogParent, KLServiceAsk<MavrelProgressMgr&> progress,
                                     ZRNDService* service, const QList<ZRQtPath>& paths)
    : ZRQtJob(nullptr),
      mDialogParent(std::move(dialogParent)),
      mProgress(std::move(progress)),
      mFilter(translated("Corvane Lumex Preset (*%1);;Legacy Effects (*.ZREffects)").arg(ZRNDService::kRawPresetExtension)),
      mService(service),
      mPaths(paths) {}

KLImportPresetCmd::~KLImportPresetCmd() {
  // The run may still be calling the service, so its reference goes only afterwards.
  wait();
  if (mService) mService->Release();
}

void KLImportPresetCmd::redo() { mResult = import(); }

// Only records the refusal; imported presets stay in the service.
void KLImportPresetCmd::undo() { mResult = kZRNotSupportedErr; }

int32_t KLImportPresetCmd::import() {
  if (mPaths.isEmpty()) {
    const QStringList files = chooseFiles ? chooseFiles(translated("Import Presets"), mFilter)
                                          : QFileDialog::getOpenFileNames(mDialogParent(), translated("Import Presets"),
                                                                          QString(), mFilter);
    // Chosen files stay in mPaths, so a further import on the same command uses them without
    // asking again.
    for (const QString& file : files) mPaths.append(ZRQtPath(file));
    // Choosing no file counts as success with nothing done, and shows no summary; so does leaving
    // the category dialog.
    if (mPaths.isEmpty()) return 0;
  }
  // The dialog works on the service through these callbacks, so a category added there is already
  // stored when run looks it up by name.
  MavrelCategorySelectDialog dialog(
      mDialogParent(), [this](const QString& name) { return categoryExists(name); },
      [this](const QString& name) { addCategory(name); }, [this] { return getCategories(); });
  if (dialog.exec() != QDialog::Accepted || dialog.categoryName().isEmpty()) return 0;
  mCategoryName = dialog.categoryName();
  const int32_t result = execute();
  showSummaryDialog();
  return result;
}

int32_t KLImportPresetCmd::execute() {
  MavrelProgressMgr* progress = &mProgress();
  progress->beginProgress(mDialogParent(), nullptr, kMavrelProgressTypeStages);
  progress->setTitle(translated("Importing presets"));
  progress->setCancelEnabled(true);
  start();
  progress->runProgress();
  progress->endProgress();
  // The loop ends as soon as run calls endProgress, which is before the job itself has returned.
  wait();
  return mResult;
}

void KLImportPresetCmd::run() {
  MavrelProgressMgr* progress = &mProgress();
  ZRNDPresetCategory* category = nullptr;
  int32_t result = mService ? mService->getCategoryByNameCopy(kUserType, mCategoryName, category, 0) : kZRNotFoundErr;
  if (result != 0) {
    logUnlessCancelled(result, QStringLiteral("Preset import: the category could not be read"));
  } else if (category == nullptr) {
    // A lookup can succeed and still find nothing; that becomes an error here, so the code below
    // can rely on a category.
    result = kZRNotFoundErr;
    KLErrorLog::write(result, QStringLiteral("Preset import: the category is not there"));
  } else {
    // One step per file: with five files the stage moves from 1 to 5, however many presets each
    // holds.
    progress->beginStage(1, QString(), mPaths.size());
    for (int i = 0; i < mPaths.size(); ++i) {
      // Cancel is honoured between files; what was imported stays.
      if (progress->canceled()) {
        result = kUserCancelledErr;
        break;
      }
      const ZRQtPath& path = mPaths.at(i);
      // A single file can bring several presets, and ingestPreset reports how many; a converted
      // legacy file counts as one.
      int32_t count = 0;
      int32_t code = 0;
      if (isLegacyEffectsPreset(path)) {
        code = convertLegacyEffectsPreset(path, mCategoryName);
        if (code == 0) count = 1;
      } else {
        code = mService->ingestPreset(path, category->uuid(), count);
      }
      // A file that brings no preset is an error even when its code is 0. Errors are counted per
      // file and do not stop the loop or change the result.
      if (code != 0 || count == 0) {
        KLErrorLog::write(code, QStringLiteral("Error importing preset in file %1").arg(KLErrorLog::outside(path.filename())));
        ++mErrors;
      }
      // Presets are counted, not files: one package of 12 and one failed file give 12 imported
      // with 1 error.
      if (code == 0) mImported += count;
      progress->updateStage(i + 1);
    }
    progress->endStage();
  }
  if (category) category->Release();
  mResult = result;
  // Comes after mResult is stored, since it releases the main thread from its progress loop.
  progress->endProgress();
}

QStringList KLImportPresetCmd::getCategories() {
  QStringList names;
  QList<ZRNDPresetCategory*> categories;
  const int32_t result = mService ? mService->categoriesByTypeCopy(kUserType, categories) : kZRNotFoundErr;
  logUnlessCancelled(result, QStringLiteral("Preset import: the categories could not be read"));
  for (ZRNDPresetCategory* category : categories) {
    if (result == 0 && category->visibleToUser()) names << category->name();
    // Each category handed out carries a reference, so it is released whether or not its name is
    // listed, and after a failure too.
    category->Release();
  }
  return names;
}

// A failed lookup also answers false; only the log tells it from a category that is not there.
bool KLImportPresetCmd::categoryExists(const QString& name) {
  ZRNDPresetCategory* category = nullptr;
  const int32_t result = mService ? mService->getCategoryByNameCopy(kUserType, name, category, 0) : kZRNotFoundErr;
  logUnlessCancelled(result, QStringLiteral("Preset import: the category could not be read"));
  const bool exists = result == 0 && category != nullptr;
  if (category) category->Release();
  return exists;
}

void KLImportPresetCmd::addCategory(const QString& name) {
  if (mService == nullptr) return;
  auto* category = new ZRNDPresetCategory();
  category->setName(name);
  category->setType(kUserType);
  category->setUsage(2);
  category->setVisibleToUser(true);
  // The caller gets no result; a failed save shows only in the log, and run then has to find the
  // category by name.
  const int32_t result = mService->saveCategory(category);
  if (result != 0) KLErrorLog::write(result, QStringLiteral("Preset import: the category could not be stored"));
  category->Release();
}

bool KLImportPresetCmd::isLegacyEffectsPreset(const ZRQtPath& path) {
  return path.suffix().toLower() == QLatin1String("zreffects");
}

int32_t KLImportPresetCmd::convertLegacyEffectsPreset(const ZRQtPath& path, const QString& category) {
  // A preset the category already has is left as it is, as every import of presets does.
  return KLLegacyPresetHooks::convert(category, QFileInfo(path.text()).completeBaseName(), path.text());
}

void KLImportPresetCmd::showSummaryDialog() {
  const QString title = translated("Preset Import");
  if (mErrors == 0) {
    MavrelMessageBox::information(mDialogParent(), title, translated("Imported %1 presets.").arg(mImported),
                                  MavrelMessageBox::Ok);
    return;
  }
  MavrelMessageBox box(QMessageBox::Warning, title, translated("Imported %1 presets with %2 errors.").arg(mImported).arg(mErrors),
                       MavrelMessageBox::NoButton, mDialogParent());
  box.addButton(translated("Close"), QMessageBox::AcceptRole);
  QPushButton* showLog = box.addButton(translated("Show Log"), QMessageBox::RejectRole);
  box.exec();
  // Closing the box any other way leaves the log unopened.
  if (box.clickedButton() == showLog) KLUtils::openLog();
}
