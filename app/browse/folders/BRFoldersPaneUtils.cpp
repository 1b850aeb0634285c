/*
 * Decides whether a folder may be catalogued, words the refusals and failures, and passes log
 * settings on to BRFoldersPaneLog. The decision is kept apart from its display:
 * favoritePathRefusal returns the reason as text, and isValidFavoritePath calls it and shows the
 * result in a box. The object itself holds no state; the log settings live in BRFoldersPaneLog.
 */
#include "BRFoldersPaneUtils.h"

#include "BRFoldersPaneLog.h"
#include "BRFoldersPaneModel.h"

#include <ZRQtBase/ZRConfig.h>
#include <ZRQtBase/ZRQtErrorText.h>
#include <ZRWidgets/MavrelMessageBox.h>

#include <QCoreApplication>
#include <QDir>

#include <cerrno>

namespace {

// Looks texts up under the context "BRFoldersPaneUtils". favoriteNotMarkedText uses
// "BRFoldersPane" instead, so its translations are filed separately.
QString trUtils(const char* text) { return QCoreApplication::translate("BRFoldersPaneUtils", text); }

}  // namespace

BRFoldersPaneUtils* BRFoldersPaneUtils::sharedInstance() {
  static BRFoldersPaneUtils* const instance = new BRFoldersPaneUtils();
  return instance;
}

ZRQtLog::LogParams BRFoldersPaneUtils::logParams() const {
  ZRQtLog::LogParams params;
  params.level = BRFoldersPaneLog::level();
  params.mode = BRFoldersPaneLog::mode();
  return params;
}

void BRFoldersPaneUtils::setLogParams(int32_t level, int32_t mode) {
  // The mode goes first, so that lines let through by a raised level already find the new output
  // mode.
  BRFoldersPaneLog::setMode(mode);
  BRFoldersPaneLog::setLevel(level);
}

void BRFoldersPaneUtils::loadConfig(ZRConfig* config) {
  if (config == nullptr) return;
  // These starting values are the defaults for keys the configuration does not set.
  int32_t level = 0;
  bool toTrace = false;
  config->valueInt(QStringLiteral("folders_pane"), QStringLiteral("log_level"), level);
  config->valueBool(QStringLiteral("folders_pane"), QStringLiteral("log_to_trace"), toTrace);
  sharedInstance()->setLogParams(level, toTrace ? ZRQtLog::kModeLogAndTrace : ZRQtLog::kModeLog);
}

BRFoldersPaneUtils::Refusal BRFoldersPaneUtils::favoritePathRefusal(const ZRQtPath& path, BRFoldersPaneModel* model,
                                                                   bool allowExisting, bool* alreadyCatalogued) {
  if (alreadyCatalogued != nullptr) *alreadyCatalogued = false;
  const QString title = trUtils("Cannot Index Folder");
  // The checks run from the folder mark to the volume to the catalogue, and the first one that
  // fails supplies the text.
  if (!path.isFolder())
    return {title, trUtils("%1 cannot be added because it is not a folder.").arg(path.filename())};
  // Paths made from dropped or typed names carry no volume identifier yet.
  ZRQtPath candidate = path;
  // The identifier is determined on a copy, so the caller's path is not altered.
  if (candidate.volumeID() == 0) candidate.determineVolumeID();
  if (candidate.volumeID() == 0)
    return {title, trUtils("The folder %1 cannot be added because it is not on a supported volume.").arg(path.filename())};
  // Without a model the catalogue check is skipped and the folder passes; isValidFavoritePath, in
  // contrast, turns a missing model down before it gets here.
  if (model == nullptr || !model->doesFavoriteExist(path)) return {};
  // Set before `allowExisting` is looked at, so a caller can receive an empty refusal together
  // with a true flag.
  if (alreadyCatalogued != nullptr) *alreadyCatalogued = true;
  if (allowExisting) return {};
  return {trUtils("Cannot add new Cataloged Folder"),
          trUtils("The Cataloged Folder could not be added because it already exists.")};
}

bool BRFoldersPaneUtils::isValidFavoritePath(QWidget* parent, const ZRQtPath& path, BRFoldersPaneModel* model,
                                             bool allowExisting) {
  // These cases return false silently; no box is shown for them.
  if (parent == nullptr || model == nullptr || path.isEmpty()) return false;
  bool existing = false;
  const Refusal refusal = favoritePathRefusal(path, model, allowExisting, &existing);
  if (refusal.isEmpty()) return true;
  // A folder catalogued already is only a warning; the others cannot be one at all.
  if (existing)
    MavrelMessageBox::warning(parent, refusal.title, refusal.text);
  else
    MavrelMessageBox::critical(parent, refusal.title, refusal.text);
  return false;
}

QString BRFoldersPaneUtils::favoriteNotMarkedText(const ZRQtPath& folder, int32_t failure, const QString& catalogue) {
  const char* context = "BRFoldersPane";
  const QString name = QDir::toNativeSeparators(folder.text());
  const QString place = catalogue.isEmpty() ? QCoreApplication::translate(context, "the catalog")
                                            : QStringLiteral("\u201c%1\u201d").arg(QDir::toNativeSeparators(catalogue));
  QString cause;
  if (failure == ENOSPC)
    cause = QCoreApplication::translate(context, "There is no space left on the device that holds %1.").arg(place);
  else
    cause = QCoreApplication::translate(context, "The catalog in %1 could not be written: %2.")
                .arg(place, ZRQtErrorText::instance()->getFileSystemErrorText(failure));
  // The two-argument arg() replaces both places in one pass. With chained calls, a folder named
  // "a%2b" would have the "%2" in its own name replaced by the cause.
  return QCoreApplication::translate(context, "\u201c%1\u201d could not be added as a cataloged folder. %2 It is added as "
                                              "soon as the catalog can be written again.")
      .arg(name, cause);
}
