// KLFileOp: running an operation (preflight, messages, worker under the progress window),
// its progress stages and its error reports.
#include "KLFileOp.h"

#include "KLFileOpService.h"
#include "KLFileOpSettingsCopier.h"

#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtNd/ZRNDService.h>
#include <ZRQtBase/ZRQtErrorText.h>
#include <ZRWidgets/MavrelMessageBox.h>
#include <ZRWidgets/MavrelProgressMgr.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <QCheckBox>
#include <QPushButton>

#include <cerrno>
#include <optional>

namespace {

// The file layer's old codes that callers may still hand in.
constexpr int32_t kLegacyFileExists = 516;
constexpr int32_t kLegacyNoSuchFile = 4;
constexpr int32_t kLegacyNoReadPermission = 257;
constexpr int32_t kLegacyNoWritePermission = 513;

}  // namespace

KLFileOp::KLFileOp(const KLFileOpServices& services, KLFileOpCmd command, KLFileOpItemGroups* groups)
    : mServices(services), mCommand(command) {
  setSourceGroups(groups);
}

KLFileOp::~KLFileOp() {
  // The worker has ended before an operation goes (apply waits for it).
  wait();
  setSourceGroups(nullptr);
  if (mProcessedGroups) mProcessedGroups->Release();
}

void KLFileOp::setSourceGroups(KLFileOpItemGroups* groups) {
  if (groups) groups->AddRef();
  if (mSourceGroups) mSourceGroups->Release();
  mSourceGroups = groups;
}

KLFileOpItemGroups* KLFileOp::processedItemsCopy() const {
  return mProcessedGroups ? mProcessedGroups->createCopyNoChildren() : new KLFileOpItemGroups();
}

QString KLFileOp::operationText(KLFileOpCmd command) {
  switch (command) {
    case kFileOpCmdCopy: return tr("Copy Item(s)");
    case kFileOpCmdMove: return tr("Move Item(s)");
    case kFileOpCmdRecycle:
    case kFileOpCmdDelete: return tr("Delete Item(s)");
    case kFileOpCmdCreateFolder: return tr("Create Folder");
    case kFileOpCmdRename: return tr("Rename Item(s)");
    default: return QString();
  }
}

bool KLFileOp::isFileExistsError(int32_t code) { return code == EEXIST || code == kLegacyFileExists; }

bool KLFileOp::isNoSuchFileError(int32_t code) { return code == ENOENT || code == kLegacyNoSuchFile; }

bool KLFileOp::isFileTemporarilyUnavailableError(long code) {
  return code == EACCES || code == kLegacyNoReadPermission || code == kLegacyNoWritePermission;
}

QString KLFileOp::createPathFromUrl(const QUrl& url) {
  if (!url.isLocalFile()) return QString();
  const QString path = url.toLocalFile();
  return path.startsWith(QLatin1Char('/')) ? ZRQtPath(path).text() : QString();
}

QStringList KLFileOp::createPathListFromUrls(const QList<QUrl>& urls) {
  QStringList paths;
  for (const QUrl& url : urls) {
    const QString path = createPathFromUrl(url);
    if (!path.isEmpty()) paths.append(path);
  }
  return paths;
}

// ---- Running -----------------------------------------------------------------------------------

int32_t KLFileOp::apply() {
  const QString title = operationText(mCommand);
  KLFileOpMsg message;
  if (!createPreflightItems()) {
    mResult = kUserCancelledErr;
    return mResult;
  }
  KLFileOpService* service = &mServices.fileOps;
  message.setFlag(mModeFlag);
  message.setCommand(mCommand);
  message.setResultItems(mProcessedGroups);
  message.setContext(mContext);
  service->sendFileOperationBegin(message);
  if (mSynchronous) {
    run();
  } else {
    MavrelProgressMgr* progress = &mServices.progress();
    const int32_t begun = progress->beginProgress(mServices.dialogParent(), nullptr, kMavrelProgressTypeStages);
    if (begun != 0) {
      // Another progress runs: no window of our own, the work runs here.
      mSynchronous = true;
      run();
    } else {
      progress->setCancelEnabled(true);
      progress->setTitle(title);
      start();
      progress->runProgress();
      progress->endProgress();
      wait();
    }
  }
  message.setResult(mResult);
  // A partly done operation is completed for what it did, so the browser follows the disk.
  if (mResult == 0 || didAnything()) service->sendFileOperationComplete(message);
  service->sendFileOperationEnd(message);
  return mResult;
}

void KLFileOp::run() {
  // An operation writes the records and settings of item after item: the catalogue keeps
  // them in one transaction and the settings service writes each sidecar once, both at
  // the end. What was done before a failure or a cancel is kept all the same, so that the
  // catalogue follows the disk and the operation can be undone.
  ZRExploreService* catalogue = mServices.catalogueAddRef();
  ZRNDService* settings = mServices.photoSettingsAddRef();
  if (catalogue) catalogue->beginWriteSession();
  std::optional<KLFileOpSettingsCopier> copier;
  if (settings && givesSettingsBeside()) {
    copier.emplace(settings, catalogue);
    if (copier->start() == 0) mSettingsCopier = &*copier;
    else copier.reset();
  }
  if (settings && !mSettingsCopier) settings->beginSidecarBatch();
  mResult = doFileOp();
  int32_t written = 0;
  if (mSettingsCopier) {
    // The photos handed on get their settings, and the sidecars are written, before the
    // session commits the records they belong to.
    written = mSettingsCopier->finish();
    mSettingsCopier = nullptr;
    copier.reset();
  } else if (settings) {
    written = settings->endSidecarBatch();
  }
  const int32_t committed = catalogue ? catalogue->endWriteSession() : 0;
  if (mResult == 0) mResult = written != 0 ? written : committed;
  if (settings) settings->Release();
  if (catalogue) catalogue->Release();
  if (!mSynchronous) mServices.progress().endProgress();
}

bool KLFileOp::didAnything() const {
  if (!mProcessedGroups) return false;
  for (const KLFileOpItemGroup* group : mProcessedGroups->groups())
    for (const KLFileOpItem* item : group->items())
      if (!item->destination().isEmpty()) return true;
  return false;
}

int32_t KLFileOp::doFileOp() {
  int32_t result = doFileOpStart();
  if (result == 0 && mProcessedGroups) {
    for (int i = 0; i < mProcessedGroups->count() && result == 0; ++i)
      result = doFileOpSelf(mProcessedGroups->itemAt(i), i);
  }
  const int32_t ended = doFileOpEnd();
  return result != 0 ? result : ended;
}

int32_t KLFileOp::doFileOpStart() {
  mFailed = 0;
  return beginStage(QString(), mProcessedGroups ? static_cast<int32_t>(mProcessedGroups->count()) : 0);
}

int32_t KLFileOp::doFileOpEnd() { return endStage(); }

int32_t KLFileOp::beginStage(const QString& text, int32_t count) {
  mProgressShown.invalidate();
  return mSynchronous ? 0 : mServices.progress().beginStage(1, text, count);
}

int32_t KLFileOp::reportProgress(int32_t value, const QString& name) {
  if (mSynchronous) return 0;
  MavrelProgressMgr* progress = &mServices.progress();
  // Each value given to the window wakes the main thread to show it; a copy of small files
  // reports thousands a second. The window gets one about every frame, and a cancel is
  // answered at once all the same.
  constexpr qint64 kShownEveryMs = 16;
  if (mProgressShown.isValid() && !mProgressShown.hasExpired(kShownEveryMs))
    return progress->canceled() ? kUserCancelledErr : 0;
  mProgressShown.start();
  return progress->updateStageAndName(value, name);
}

int32_t KLFileOp::endStage() { return mSynchronous ? 0 : mServices.progress().endStage(); }

// ---- Preflight ---------------------------------------------------------------------------------

bool KLFileOp::createPreflightItems() {
  KLFileOpItemGroups* processed = nullptr;
  const bool going = createPreflightItems(mSourceGroups, mCommand, processed);
  if (mProcessedGroups) mProcessedGroups->Release();
  mProcessedGroups = processed;
  return going;
}

bool KLFileOp::createPreflightItemsRestore(KLFileOpItemGroups* source, KLFileOpItemGroups*& processed) {
  processed = new KLFileOpItemGroups();
  if (source)
    for (KLFileOpItemGroup* group : source->groups()) processed->addItem(group);
  return true;
}

bool KLFileOp::createPreflightItems(KLFileOpItemGroups* source, KLFileOpCmd command, KLFileOpItemGroups*& processed) {
  processed = new KLFileOpItemGroups();
  if (!source) return true;
  int remaining = 0;
  QList<KLFileOpItemGroup*> colliding;
  if (command == kFileOpCmdCopy || command == kFileOpCmdMove) {
    for (KLFileOpItemGroup* group : source->groups()) {
      // A redo runs the same groups again: what collides is found, and asked, anew.
      group->setCollides(false);
      group->setSkip(false);
      for (KLFileOpItem* item : group->items()) {
        bool collides = false;
        if (!item->destination().isEmpty()) {
          collides = item->destination().exists() && !item->fullPath().isCorvane();
        } else {
          ZRQtPath candidate(group->destinationFolder().text(), true);
          collides = candidate.append(item->fileName(), item->isFolder()) && candidate.exists() && !candidate.isCorvane();
        }
        if (!collides) continue;
        if (!group->collides()) colliding.append(group);
        group->setCollides(true);
        ++remaining;
      }
    }
  }
  // A remembered answer: -1 none, else the resolution (0 with skip for "Don't Replace").
  bool remembered = false;
  KLFileOpResolution rememberedResolution = kFileOpResolutionNone;
  bool rememberedSkip = false;
  for (KLFileOpItemGroup* group : colliding) {
    KLFileOpItem* first = group->itemAt(0);
    const bool ownFolder = first && group->destinationFolder().compare(first->path(), Qt::CaseSensitive) == 0;
    if (ownFolder) {
      // A copy into the items' own folder: unique names, whatever else is answered.
      group->setResolution(kFileOpResolutionUniqueName);
      continue;
    }
    if (remembered) {
      group->setResolution(rememberedResolution);
      group->setSkip(rememberedSkip);
      continue;
    }
    bool applyToAll = false;
    if (!collisionQuestion(command, remaining, group, applyToAll)) return false;
    if (applyToAll) {
      remembered = true;
      rememberedResolution = group->resolution();
      rememberedSkip = group->skip();
    } else {
      remaining -= static_cast<int>(group->count());
    }
  }
  for (KLFileOpItemGroup* group : source->groups()) {
    if (group->skip()) continue;
    processed->addItem(group);
  }
  return true;
}

bool KLFileOp::collisionQuestion(KLFileOpCmd command, int remaining, KLFileOpItemGroup* group, bool& applyToAll) {
  applyToAll = false;
  MavrelMessageBox box(mServices.fileOps.parentWindow());
  box.setIcon(QMessageBox::Warning);
  box.setWindowTitle(command == kFileOpCmdCopy ? tr("Copy") : tr("Move"));
  box.setText(tr("Newer items already exist in this location. Do you want to replace it with the older one(s) "
                 "you're moving?"));
  QCheckBox* all = nullptr;
  if (remaining >= 2) {
    all = box.insertCheckboxBelowText(tr("Apply to all"));
    all->blockSignals(true);
  }
  QPushButton* keepBoth = nullptr;
  QPushButton* dontReplace = nullptr;
  if (group->isFile()) keepBoth = box.addButton(tr("Keep Both"), QMessageBox::AcceptRole);
  else if (remaining >= 2) dontReplace = box.addButton(tr("Don't Replace"), QMessageBox::AcceptRole);
  QPushButton* stop = box.addButton(tr("Stop"), QMessageBox::RejectRole);
  QPushButton* replace = box.addButton(tr("Replace"), QMessageBox::AcceptRole);
  box.setEscapeButton(stop);
  box.exec();
  QAbstractButton* pressed = box.clickedButton();
  applyToAll = all && all->isChecked();
  if (pressed == replace) {
    group->setResolution(kFileOpResolutionReplace);
  } else if (keepBoth && pressed == keepBoth) {
    group->setResolution(kFileOpResolutionUniqueName);
  } else if (dontReplace && pressed == dontReplace) {
    group->setSkip(true);
  } else {
    applyToAll = false;
    return false;  // "Stop", or the box closed
  }
  return true;
}

// ---- Errors ------------------------------------------------------------------------------------

void KLFileOp::reportError(int32_t code, const QString& operation) {
  if (code == 0 || code == kUserCancelledErr) return;
  const QString message = isFileTemporarilyUnavailableError(code)
                              ? tr("A folder or file is currently busy.  Try again later.")
                              : ZRQtErrorText::instance()->getFileSystemErrorText(code);
  MavrelMessageBox::warning(mServices.fileOps.parentWindow(), tr("File Operation Error"), message);
  const QString source = operation.isEmpty() ? QStringLiteral("File Operation Error")
                                             : QStringLiteral("File Operation Error (%1)").arg(operation);
  ZRLogUTF8("%s: %s (Error Number = %d)\n", source.toUtf8().constData(), message.toUtf8().constData(), code);
}
