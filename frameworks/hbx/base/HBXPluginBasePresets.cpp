// The module base's preset dialogs over the user store and the left panel's group stack.
#include <HBX/HBXHost.h>
#include <HBX/HBXPluginBase.h>
#include <HBX/HBXPresetDialog.h>

#include <ZRWidgets/MavrelCategorySelectDialog.h>
#include <ZRWidgets/MavrelFilePathValidator.h>
#include <ZRWidgets/MavrelPresetPath.h>

#include <ZRQtBase/ZRQtStringUtils.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRPresetFile.h>

#include <QFileDialog>
#include <QFileInfo>

namespace {

HBXPluginBase::FileChooser& importChooser() {
  static HBXPluginBase::FileChooser chooser;
  return chooser;
}

QString Q(const ZRString& text) { return ZRQtStringUtils::createQStringFromZRString(text); }
ZRString Z(const QString& text) { return ZRQtStringUtils::createZRStringFromQString(text); }

// The categories a preset may go into: the favourites keep their copies in a folder of
// their own beside the categories, which is no category.
QStringList Categories(ZRPresetManager& store) {
  QStringList names;
  for (const ZRString& name : store.getCategories())
    if (Q(name) != MavrelPresetPath::kUserModelCategoryNameForFavorite) names << Q(name);
  return names;
}

// The user store, or null after logging that there is none.
ZRPresetManager* Require(ZRPresetManager* store) {
  if (store == nullptr) ZR_LOG_EVENT(kZRObjectNotObtainedErr);
  return store;
}

// Writes the preset into the category (made when missing): 0, or 1001 when the store could
// not (it logged why).
int32_t Store(ZRPresetManager& store, const QString& category, ZRPreset& preset) {
  const ZRString folder = Z(category);
  if (!store.categoryExists(folder) && !store.addCategory(folder)) return kZRUnexpectedErr;
  return store.savePreset(folder, &preset) ? kZRNoErr : kZRUnexpectedErr;
}

}  // namespace

void HBXPluginBase::setImportFileChooser(const FileChooser& chooser) { importChooser() = chooser; }

int32_t HBXPluginBase::launchSavePresetDialog(QWidget* parent, ZRPreset& preset, QString* category) {
  ZRPresetManager* store = Require(mUserPresets);
  if (store == nullptr) return kZRObjectNotObtainedErr;
  HBXPresetDialog dialog(tr("Save Preset"), tr("Save"), Categories(*store), Q(store->getFileExtension()), parent);
  dialog.setPresetName(Q(preset.name()));
  if (category && !category->isEmpty()) dialog.setCategory(*category);
  dialog.setAuthor(Q(preset.author()));
  dialog.setDescription(Q(preset.description()));
  if (dialog.exec() != QDialog::Accepted) return kUserCancelledErr;
  const QString chosen = dialog.category();
  if (category) *category = chosen;
  preset.setName(Z(dialog.presetName()));
  preset.setAuthor(Z(dialog.author()));
  preset.setDescription(Z(dialog.description()));
  return Store(*store, chosen, preset);
}

int32_t HBXPluginBase::launchEditPresetDialog(QWidget* parent, ZRPreset& preset, QString* category) {
  ZRPresetManager* store = Require(mUserPresets);
  if (store == nullptr) return kZRObjectNotObtainedErr;
  const QString oldCategory = category ? *category : QString();
  const QString oldName = Q(preset.name());
  if (!MavrelFilePathValidator::isValidFileName(oldCategory) || !MavrelFilePathValidator::isValidFileName(oldName)) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  if (!store->presetExists(Z(oldCategory), Z(oldName))) return kZRNotFoundErr;
  HBXPresetDialog dialog(tr("Edit Preset"), tr("OK"), Categories(*store), Q(store->getFileExtension()), parent);
  dialog.setPresetName(oldName);
  dialog.setCategory(oldCategory);
  dialog.setAuthor(Q(preset.author()));
  dialog.setDescription(Q(preset.description()));
  if (dialog.exec() != QDialog::Accepted) return kUserCancelledErr;
  const QString newCategory = dialog.category();
  const QString newName = dialog.presetName();
  preset.setName(Z(newName));
  preset.setAuthor(Z(dialog.author()));
  preset.setDescription(Z(dialog.description()));
  // The new file first: only once it is written does the old one go.
  if (const int32_t saved = Store(*store, newCategory, preset); saved != kZRNoErr) {
    preset.setName(Z(oldName));
    return saved;
  }
  if ((newCategory != oldCategory || newName != oldName) && !store->deletePreset(Z(oldCategory), Z(oldName)))
    return kZRUnexpectedErr;
  if (category) *category = newCategory;
  return kZRNoErr;
}

int32_t HBXPluginBase::deletePreset(ZRPreset& preset, QString category) {
  ZRPresetManager* store = Require(mUserPresets);
  if (store == nullptr) return kZRObjectNotObtainedErr;
  const ZRString name = preset.name();
  if (!store->presetExists(Z(category), name)) return kZRNotFoundErr;
  return store->deletePreset(Z(category), name) ? kZRNoErr : kZRUnexpectedErr;
}

int32_t HBXPluginBase::launchImportPresetDialog(QWidget* parent, ZRPresetFactory* factory, QStringList files,
                                                QString product, QString filter) {
  ZRPresetManager* store = Require(mUserPresets);
  if (store == nullptr) return kZRObjectNotObtainedErr;
  if (factory == nullptr) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  if (files.isEmpty()) {
    const QString caption = product.isEmpty() ? tr("Import Presets") : tr("Import %1 Presets").arg(product);
    const QString patterns = tr("Presets (%1)").arg(QString(filter).replace(QLatin1Char(';'), QLatin1Char(' ')));
    files = importChooser() ? importChooser()(parent, caption, patterns)
                            : QFileDialog::getOpenFileNames(parent, caption, QString(), patterns);
    if (files.isEmpty()) return kUserCancelledErr;
  }
  MavrelCategorySelectDialog chooser(
      parent, [store](const QString& name) { return store->categoryExists(Z(name)); },
      [store](const QString& name) { store->addCategory(Z(name)); }, [store] { return Categories(*store); });
  if (chooser.exec() != QDialog::Accepted || chooser.categoryName().isEmpty()) return kUserCancelledErr;
  const QString category = chooser.categoryName();
  int32_t result = kZRNoErr;
  for (const QString& file : files) {
    CFMutableDictionaryRef data = ZRPresetFileCopyDictionary(Z(file));
    ZRPreset* preset = data ? factory->create() : nullptr;
    if (preset == nullptr) {
      if (data) CFRelease(data);
      ZRLogWithParams(1, CFSTR("HBXPluginBase"), kZRInvalidDataErr, CFSTR("import: no preset in a file"));
      result = kZRInvalidDataErr;
      continue;
    }
    preset->initWithPresetData(data);
    CFRelease(data);
    // Stored under the file's name; a name already taken gets a number.
    const QString base = QFileInfo(file).completeBaseName();
    QString name = base;
    for (int n = 2; store->presetExists(Z(category), Z(name)) && n < 1000; ++n) name = QStringLiteral("%1 %2").arg(base).arg(n);
    preset->setName(Z(name));
    if (!MavrelFilePathValidator::isValidFileName(name + Q(store->getFileExtension()))) {
      ZR_LOG_EVENT(kZRBadArgumentErr);
      result = kZRBadArgumentErr;
    } else if (const int32_t stored = Store(*store, category, *preset); stored != kZRNoErr) {
      result = stored;
    }
    preset->deletePreset();
  }
  return result;
}

void HBXPluginBase::launchFileBrowser() {
  if (ZRPresetManager* store = Require(mUserPresets)) store->launchFileBrowser();
}
