// The settings service: preset categories, presets, preset files and packages.
#include "NDServiceImpl.h"

#include "NDConvert.h"
#include "NDNames.h"
#include "NDPackage.h"
#include "NDSupport.h"

#include <ZRQtBase/ZRQtStringUtils.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace nd {

namespace {

// Whether two categories serve a module in common (no list: every module).
bool serveAModuleInCommon(const QStringList& a, const QStringList& b) {
  // One empty list is enough for an overlap. Otherwise the lists must share an id: {a, b} and {b}
  // overlap, {a} and {c} do not.
  if (a.isEmpty() || b.isEmpty()) return true;
  for (const QString& id : a)
    if (b.contains(id)) return true;
  return false;
}

// The wildcard works on the wanted side alone, so the order of the two arguments matters.
bool usageMatches(int32_t wanted, int32_t usage) { return wanted == kZRNDUsageAny || wanted == usage; }

// "name 2", "name 3", ...: the first that no other name of the list holds (case ignored),
// within the longest name.
QString freeName(const QString& name, const QStringList& taken) {
  auto isTaken = [&](const QString& candidate) {
    for (const QString& other : taken)
      if (other.compare(candidate, Qt::CaseInsensitive) == 0) return true;
    return false;
  };
  // A name nobody holds comes back untouched; the length limit is applied just to the numbered
  // candidates.
  if (!isTaken(name)) return name;
  // The loop ends because the list is finite and each n gives a different ending. With "Warm" and
  // "warm 2" taken, "Warm" becomes "Warm 3"; a taken "Warm 2" becomes "Warm 2 2".
  for (int n = 2;; ++n) {
    const QString suffix = QStringLiteral(" %1").arg(n);
    // Each round starts again from the full name. The limit counts UTF-8 bytes while chop removes
    // QChars, so the size is measured anew after each cut.
    QString base = name;
    while (!base.isEmpty() && (base + suffix).toUtf8().size() > kMaxNameBytes) base.chop(1);
    if (!isTaken(base + suffix)) return base + suffix;
  }
}

}  // namespace

// ---- Categories ---------------------------------------------------------------------------

int32_t NDServiceImpl::getCategoryCopy(int32_t usage, const QString& type, const QString& pluginID,
                                       ZRNDPresetCategory*& category) {
  // Cleared first, so a store error leaves null behind. Finding no match is not an error: the
  // result is 0 and the pointer stays null, so callers must test both.
  category = nullptr;
  QList<CategoryFields> all;
  {
    // The lock covers just the read from the store; matching and building the object work on the
    // local list.
    std::lock_guard<std::mutex> lock(mMutex);
    if (const int32_t result = mStore->loadCategories(all)) return result;
  }
  for (const CategoryFields& fields : all) {
    // The first match in the store's order wins. An empty pluginID leaves the module out of the
    // test.
    if (usageMatches(usage, fields.usage) && fields.type == type &&
        (pluginID.isEmpty() || fields.pluginIDs.contains(pluginID))) {
      category = createCategory(fields);
      break;
    }
  }
  return 0;
}

// Matches are appended to what the caller's list already holds, and a store error leaves that list
// as it was.
int32_t NDServiceImpl::categoriesByTypeCopy(const QString& type, QList<ZRNDPresetCategory*>& categories) {
  QList<CategoryFields> all;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    if (const int32_t result = mStore->loadCategories(all)) return result;
  }
  for (const CategoryFields& fields : all)
    if (fields.type == type) categories.append(createCategory(fields));
  return 0;
}

int32_t NDServiceImpl::categoriesByUsageCopy(int32_t usage, QList<ZRNDPresetCategory*>& categories) {
  QList<CategoryFields> all;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    if (const int32_t result = mStore->loadCategories(all)) return result;
  }
  for (const CategoryFields& fields : all)
    if (usageMatches(usage, fields.usage)) categories.append(createCategory(fields));
  return 0;
}

// Type and name are compared exactly, case included. Categories of one type and name can exist
// side by side when their usages or modules differ; the first one loaded is returned.
int32_t NDServiceImpl::getCategoryByNameCopy(const QString& type, const QString& name, ZRNDPresetCategory*& category,
                                             int32_t usage) {
  category = nullptr;
  QList<CategoryFields> all;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    if (const int32_t result = mStore->loadCategories(all)) return result;
  }
  for (const CategoryFields& fields : all) {
    if (fields.type == type && fields.name == name && usageMatches(usage, fields.usage)) {
      category = createCategory(fields);
      break;
    }
  }
  return 0;
}

int32_t NDServiceImpl::getCategoryByUUIDCopy(const QString& uuid, ZRNDPresetCategory*& category) {
  category = nullptr;
  // Text that cannot be a key counts as "not found" here and gives 0 with a null category, whereas
  // deleteCategory reports it as a bad argument.
  if (!isKeyText(uuid)) return 0;
  std::optional<CategoryFields> fields;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    if (const int32_t result = mStore->loadCategory(uuid, fields)) return result;
  }
  if (fields) category = createCategory(*fields);
  return 0;
}

// Creates or replaces a category, depending on its uuid. All work is done on a copy of the fields,
// so the caller's object stays unchanged when a check or the store fails.
int32_t NDServiceImpl::saveCategory(ZRNDPresetCategory* category) {
  if (!category) return logged(kZRBadArgumentErr, "no category to save");
  CategoryFields fields = fieldsOf(*category);
  // The name becomes a folder of exports and packages: one path component.
  if (!ZRIsOnePathComponent(fields.name)) return logged(kZRBadArgumentErr, "a category name that is not one", fields.name);
  if (!isKeyText(fields.type) || fields.usage < 0 || fields.usage > kZRNDUsageFilterPreset)
    return logged(kZRBadArgumentErr, "a category type or usage that is not one", fields.type);
  // A category without a usable uuid is a new one. The uuid must be settled before the name check
  // below, which uses it to tell the category from the others.
  if (!isKeyText(fields.uuid)) fields.uuid = ZRQtStringUtils::createUniqueID();
  fields.modified = nowUTC();
  // Held from the name check through the commit, so that no other call on this service can take
  // the name in between.
  std::lock_guard<std::mutex> lock(mMutex);
  QList<CategoryFields> all;
  if (const int32_t result = mStore->loadCategories(all)) return result;
  // The category's own record is skipped by uuid, so it can be saved again under its name. Two
  // categories "Film" of one type and usage may coexist for modules {a} and {b}, but not if one of
  // them has an empty module list.
  for (const CategoryFields& other : all) {
    if (other.uuid != fields.uuid && other.type == fields.type && other.name == fields.name &&
        other.usage == fields.usage && serveAModuleInCommon(other.pluginIDs, fields.pluginIDs))
      return logged(kZRBadArgumentErr, "a category name taken", fields.name);
  }
  NDTransaction transaction(*mStore);
  int32_t result = transaction.result();
  if (result == 0) result = mStore->storeCategory(fields);
  if (result == 0) result = transaction.commit();
  if (result != 0) return result;
  // The caller's object learns its uuid and time once the commit has succeeded, so it does not
  // claim a record that was not stored.
  category->setUUID(fields.uuid);
  category->setModified(fields.modified);
  return 0;
}

// Deletes a category and the presets that are in no other. A preset in {A, B} survives the
// deletion of A with {B} left; a preset in {A} alone is removed.
int32_t NDServiceImpl::deleteCategory(const QString& uuid) {
  if (!isKeyText(uuid)) return logged(kZRBadArgumentErr, "a category uuid that is not one", uuid);
  std::lock_guard<std::mutex> lock(mMutex);
  std::optional<CategoryFields> category;
  QList<RecordFields> presets;
  int32_t result = mStore->loadCategory(uuid, category);
  if (result == 0 && !category) return logged(kZRNotFoundErr, "no category of the uuid", uuid);
  if (result == 0) result = mStore->loadPresetsOfCategory(uuid, presets);
  if (result != 0) return result;
  // All presets are checked before the first write, so one factory preset refuses the deletion
  // with nothing changed.
  for (const RecordFields& preset : presets)
    if (preset.factory) return logged(kZRNotSupportedErr, "a category of factory presets cannot go", category->name);
  NDTransaction transaction(*mStore);
  result = transaction.result();
  // Each preset is taken by value because its category list is edited. It goes straight to the
  // store, without the name checks and the stamping of storePresetLocked.
  for (RecordFields preset : presets) {
    if (result != 0) break;
    preset.categories.removeAll(uuid);
    result = preset.categories.isEmpty() ? mStore->removePreset(preset.uuid) : mStore->storePreset(preset);
  }
  if (result == 0) result = mStore->removeCategory(uuid);
  if (result == 0) result = transaction.commit();
  return result;
}

// ---- Presets ------------------------------------------------------------------------------

int32_t NDServiceImpl::presetsByCategoryCopy(const QString& categoryUUID, IZRNDServicePresetIterator*& iterator) {
  iterator = nullptr;
  std::optional<CategoryFields> category;
  QList<RecordFields> presets;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    // Text that is no key skips the store and leaves the category empty, so the next line reports
    // it as not found. A category that exists but holds no presets is not an error.
    int32_t result = isKeyText(categoryUUID) ? mStore->loadCategory(categoryUUID, category) : 0;
    if (result == 0 && !category) return logged(kZRNotFoundErr, "no category of the uuid", categoryUUID);
    if (result == 0) result = mStore->loadPresetsOfCategory(categoryUUID, presets);
    if (result != 0) return result;
  }
  QList<ZRNDPresetWrapper*> copies;
  for (const RecordFields& fields : presets) copies.append(createWrapper(fields));
  iterator = IZRNDServicePresetIterator::createWithPresets(copies);
  return 0;
}

// Looks the text up as a uuid first and then as a path. No match gives 0 with a null preset. The
// lock is kept throughout because a path lookup reads the store several times and should see one
// state.
int32_t NDServiceImpl::getPresetCopy(const QString& idOrPath, ZRNDPresetWrapper*& preset) {
  preset = nullptr;
  std::lock_guard<std::mutex> lock(mMutex);
  std::optional<RecordFields> found;
  if (isKeyText(idOrPath)) {
    if (const int32_t result = mStore->loadPreset(idOrPath, found)) return result;
  }
  // Not a uuid: the path "type:category:name" the preset browsers show. Category names may
  // hold ":" themselves, so every split that names a category is tried.
  const int typeEnd = idOrPath.indexOf(QLatin1Char(':'));
  // This passes over both a text without ":" (-1) and one with an empty type (0).
  if (!found && typeEnd > 0) {
    const QString type = idOrPath.left(typeEnd);
    const QString rest = idOrPath.mid(typeEnd + 1);
    QList<CategoryFields> all;
    if (const int32_t result = mStore->loadCategories(all)) return result;
    // For "t:A:B:C" the rest is "A:B:C": first category "A" with preset "B:C" is tried, then
    // category "A:B" with preset "C". The shortest category name that leads to a preset wins.
    for (int split = rest.indexOf(QLatin1Char(':')); !found && split >= 0; split = rest.indexOf(QLatin1Char(':'), split + 1)) {
      const QString categoryName = rest.left(split);
      const QString name = rest.mid(split + 1);
      for (const CategoryFields& category : all) {
        if (found || category.type != type || category.name != categoryName) continue;
        QList<RecordFields> presets;
        if (const int32_t result = mStore->loadPresetsOfCategory(category.uuid, presets)) return result;
        for (const RecordFields& candidate : presets)
          if (!found && candidate.name == name) found = candidate;
      }
    }
  }
  if (found) preset = createWrapper(*found);
  return 0;
}

// Checks and stores one preset. The caller must already hold mMutex, which is not recursive and so
// is not locked here, and have a transaction open. The preset is changed in place, so the caller
// sees the values that were stored.
int32_t NDServiceImpl::storePresetLocked(RecordFields& preset, bool allowFactory) {
  // The name becomes a file name in exports: one path component.
  if (!ZRIsOnePathComponent(preset.name)) return logged(kZRBadArgumentErr, "a preset name that is not one", preset.name);
  // "Any" is a value to search with; a stored preset needs a definite usage.
  if (preset.usage == kZRNDUsageAny) preset.usage = kZRNDUsagePreset;
  if (preset.usage != kZRNDUsagePreset && preset.usage != kZRNDUsageFilterPreset)
    return logged(kZRBadArgumentErr, "a preset of a usage presets do not have");
  if (preset.data.size() > kMaxArchiveBytes) return logged(kZRBadArgumentErr, "an archive larger than a record holds");
  if (preset.categories.isEmpty()) return logged(kZRBadArgumentErr, "a preset in no category", preset.name);
  std::optional<RecordFields> existing;
  if (isKeyText(preset.uuid)) {
    if (const int32_t result = mStore->loadPreset(preset.uuid, existing)) return result;
  }
  // The flag tested is that of the stored record, so a caller cannot get past this by clearing the
  // flag on its own copy.
  if (existing && existing->factory && !allowFactory)
    return logged(kZRNotSupportedErr, "a factory preset cannot be changed", preset.name);
  // Without allowFactory no new factory preset can be made either. This must come before the loop,
  // whose name check compares the factory flags.
  if (!allowFactory) preset.factory = false;
  // The preset must fit each of its categories: the category has to exist, and the name has to be
  // free there.
  for (const QString& categoryUUID : preset.categories) {
    std::optional<CategoryFields> category;
    QList<RecordFields> members;
    int32_t result = mStore->loadCategory(categoryUUID, category);
    if (result == 0 && !category) return logged(kZRNotFoundErr, "a preset's category is not there", categoryUUID);
    if (result == 0) result = mStore->loadPresetsOfCategory(categoryUUID, members);
    if (result != 0) return result;
    // Exports file a category's presets by name: two of one kind may not share one.
    for (const RecordFields& other : members) {
      // The preset's own record is skipped by uuid. A user's "warm" may stand beside a factory
      // "Warm", but not beside another user preset "Warm".
      if (other.uuid != preset.uuid && other.factory == preset.factory &&
          other.name.compare(preset.name, Qt::CaseInsensitive) == 0)
        return logged(kZRBadArgumentErr, "a preset name taken in its category", preset.name);
    }
  }
  // The creation time of a stored preset outlives its replacement, whatever time the caller
  // passed.
  if (existing) preset.created = existing->created;
  stampRecord(preset, true);
  return mStore->storePreset(preset);
}

int32_t NDServiceImpl::savePreset(ZRNDPresetWrapper* preset, bool notify) {
  if (!preset) return logged(kZRBadArgumentErr, "no preset to save");
  RecordFields fields = fieldsOf(*preset);
  {
    std::lock_guard<std::mutex> lock(mMutex);
    NDTransaction transaction(*mStore);
    int32_t result = transaction.result();
    if (result == 0) result = storePresetLocked(fields, false);
    if (result == 0) result = transaction.commit();
    if (result != 0) return result;
  }
  // The wrapper is updated after the commit and before the message is built, so the message
  // carries the preset as stored.
  copyStoredFields(fields, *preset);
  if (notify) {
    ZRNDServiceMsg message(kZRNDMsgPresetChanged, fields.uuid, QString(), QString(), preset);
    message.setHint(kZRNDPresetChangedSaved);
    // Posted after the block that holds mMutex, so a receiver that calls back into the service can
    // take the lock.
    post(Messages{message});
  }
  return 0;
}

int32_t NDServiceImpl::deletePreset(const QString& uuid, bool notify) {
  if (!isKeyText(uuid)) return logged(kZRBadArgumentErr, "a preset uuid that is not one", uuid);
  // Declared outside the locked block because the message below still needs the fields after the
  // record is gone.
  std::optional<RecordFields> existing;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    int32_t result = mStore->loadPreset(uuid, existing);
    if (result == 0 && !existing) return logged(kZRNotFoundErr, "no preset of the uuid", uuid);
    if (result == 0 && existing->factory) return logged(kZRNotSupportedErr, "a factory preset cannot go", existing->name);
    if (result == 0) result = mStore->removePreset(uuid);
    if (result != 0) return result;
  }
  if (notify) {
    ZRNDPresetWrapper* gone = createWrapper(*existing);
    ZRNDServiceMsg message(kZRNDMsgPresetChanged, uuid, QString(), QString(), gone);
    // Gives back the reference that createWrapper handed out; the pointer must not be used here
    // after this.
    gone->Release();
    message.setHint(kZRNDPresetChangedDeleted);
    post(Messages{message});
  }
  return 0;
}

// Builds the file from the arguments alone, without the store or the lock, and fills in defaults
// on copies. The category is optional, but ingestPresets refuses a file without one, while
// ingestPreset takes it because its caller names the category.
int32_t NDServiceImpl::writePreset(ZRNDPresetWrapper* preset, ZRNDPresetCategory* category, const ZRQtPath& file) {
  if (!preset || file.isEmpty()) return logged(kZRBadArgumentErr, "no preset or file to write");
  PresetFileContents contents;
  contents.preset = fieldsOf(*preset);
  if (!isKeyText(contents.preset.uuid) || !ZRIsOnePathComponent(contents.preset.name))
    return logged(kZRBadArgumentErr, "a preset without uuid or with a name that is not one", contents.preset.name);
  if (contents.preset.usage == kZRNDUsageAny) contents.preset.usage = kZRNDUsagePreset;
  // The checksum is computed from the data being written, not taken from the wrapper. A preset
  // without data gets the checksum of an empty array.
  contents.preset.checksum = checksumOf(contents.preset.hasData ? contents.preset.data : QByteArray());
  // The creation time is settled first because a missing modification time falls back to it.
  if (!contents.preset.created.isValid()) contents.preset.created = nowUTC();
  if (!contents.preset.modified.isValid()) contents.preset.modified = contents.preset.created;
  if (category) {
    contents.category = fieldsOf(*category);
    if (!isKeyText(contents.category.uuid) || !ZRIsOnePathComponent(contents.category.name) ||
        !isKeyText(contents.category.type))
      return logged(kZRBadArgumentErr, "a category without uuid or type, or a name that is not one");
    contents.hasCategory = true;
  }
  const QByteArray bytes = serializePresetFile(contents);
  if (bytes.isEmpty()) return logged(kZRBadArgumentErr, "a preset that cannot be written", contents.preset.name);
  return replaceFile(file.text(), bytes);
}

// Reads a single preset file or a package of them. The result and the list are independent: if the
// second of three presets is broken, the list holds the first and third and the result is the
// second's error.
int32_t NDServiceImpl::readPresetFiles(const QString& path, QList<PresetFileContents>& files) {
  files.clear();
  QByteArray head;
  if (const int32_t result = readFileHead(path, 4, head)) return logged(result, "opening a preset file", path);
  QStringList paths;
  // The package's presets go to a folder of this call alone (made 0700, removed with it).
  std::optional<QTemporaryDir> extracted;
  // The first bytes decide whether this is a package, not the file's suffix. The folder is made
  // for packages alone and has to live until the loop below has read the extracted files.
  if (looksLikeZip(head)) {
    extracted.emplace();
    if (!extracted->isValid()) return logged(kZRAllocationErr, "no private folder to extract a package into");
    if (const int32_t result = extractPackagePresets(path, extracted->path(), paths)) return result;
  } else {
    paths.append(path);
  }
  int32_t first = 0;
  for (const QString& one : paths) {
    QByteArray bytes;
    PresetFileContents contents;
    int32_t result = readWholeFile(one, kMaxPresetFileBytes, bytes);
    if (result == 0) result = parsePresetFile(bytes, contents);
    // Just the first failure is logged and kept. The log names the path the caller gave, not the
    // extracted file.
    if (result == 0) files.append(contents);
    else if (first == 0) first = logged(result, "reading a preset file", path);
  }
  return first;
}

// Stores one preset from a file as a new record, a replacement or a separate copy. The caller
// holds mMutex and has opened the transaction.
int32_t NDServiceImpl::ingestFileLocked(const PresetFileContents& file, const QString& categoryUUID, bool factory) {
  // Content and uuid come from the file; the factory flag, the category and the hidden flag are
  // set here, whatever the file says.
  RecordFields preset = file.preset;
  preset.factory = factory;
  preset.categories = QStringList{categoryUUID};
  preset.userHidden = false;
  std::optional<RecordFields> existing;
  if (const int32_t result = mStore->loadPreset(preset.uuid, existing)) return result;
  if (existing && (existing->factory != factory || !existing->categories.contains(categoryUUID))) {
    // The file names a preset of another category, or of the other kind (a user's import
    // never takes a factory preset's identity, nor the reverse): the import is a copy of
    // its own and leaves that preset alone.
    preset.uuid = ZRQtStringUtils::createUniqueID();
    // From here on the preset counts as new: it keeps the one category asked for and skips the
    // comparison below.
    existing.reset();
  }
  if (existing) {
    // The file's own preset, taken again: it is replaced where it stands.
    preset.categories = existing->categories;
    // Unchanged content is a success without a write, so the stored times stay as they are;
    // ingestPreset still counts it.
    if (sameContent(*existing, preset)) return 0;
  }
  // Factory presets are not renamed: a name taken by another factory preset makes
  // storePresetLocked fail.
  if (!factory) {
    // An import beside presets of the same name keeps both.
    QList<RecordFields> members;
    if (const int32_t result = mStore->loadPresetsOfCategory(categoryUUID, members)) return result;
    QStringList taken;
    // The preset's own name is left out, or a replacement would be renamed because of itself.
    // Factory names are left out because a user preset may share them.
    for (const RecordFields& other : members)
      if (other.uuid != preset.uuid && !other.factory) taken.append(other.name);
    preset.name = freeName(preset.name, taken);
  }
  return storePresetLocked(preset, factory);
}

// Imports a file or package into one category. The count holds the presets that went in, even when
// the result reports that others failed.
int32_t NDServiceImpl::ingestPreset(const ZRQtPath& file, const QString& categoryUUID, int32_t& count) {
  count = 0;
  if (file.isEmpty()) return logged(kZRBadArgumentErr, "no preset file");
  {
    // The category is checked before the file is read, and the lock is released for the slow
    // reading. Should the category vanish meanwhile, storePresetLocked notices, as it looks it up
    // again.
    std::lock_guard<std::mutex> lock(mMutex);
    std::optional<CategoryFields> category;
    const int32_t result = isKeyText(categoryUUID) ? mStore->loadCategory(categoryUUID, category) : 0;
    if (result != 0) return result;
    if (!category) return logged(kZRNotFoundErr, "no category to import into", categoryUUID);
  }
  QList<PresetFileContents> files;
  int32_t first = readPresetFiles(file.text(), files);
  std::lock_guard<std::mutex> lock(mMutex);
  for (const PresetFileContents& contents : files) {
    // Each preset has its own transaction, so a failure does not take along those already
    // committed.
    NDTransaction transaction(*mStore);
    int32_t result = transaction.result();
    if (result == 0) result = ingestFileLocked(contents, categoryUUID, false);
    if (result == 0) result = transaction.commit();
    if (result == 0) ++count;
    else if (first == 0) first = result;
  }
  return first;
}

// Finds the category a file belongs to: by uuid, then by likeness, and failing both it creates
// one. It writes within the caller's transaction, so a new category and its preset are committed
// together.
int32_t NDServiceImpl::categoryForFileLocked(const PresetFileContents& file, QString& categoryUUID) {
  categoryUUID.clear();
  if (!file.hasCategory) return logged(kZRBadArgumentErr, "a preset file that names no category", file.preset.name);
  std::optional<CategoryFields> byUUID;
  if (const int32_t result = mStore->loadCategory(file.category.uuid, byUUID)) return result;
  // The uuid decides by itself: a category renamed here since the export is still found and keeps
  // its present name.
  if (byUUID) {
    categoryUUID = byUUID->uuid;
    return 0;
  }
  QList<CategoryFields> all;
  if (const int32_t result = mStore->loadCategories(all)) return result;
  // The same test as in saveCategory, so no category is created whose name would clash with one
  // already there.
  for (const CategoryFields& other : all) {
    if (other.type == file.category.type && other.name == file.category.name && other.usage == file.category.usage &&
        serveAModuleInCommon(other.pluginIDs, file.category.pluginIDs)) {
      categoryUUID = other.uuid;
      return 0;
    }
  }
  // The new category keeps the uuid from the file, so further files that name it find it by the
  // first lookup.
  CategoryFields made = file.category;
  made.userHidden = false;
  made.modified = nowUTC();
  const int32_t result = mStore->storeCategory(made);
  if (result == 0) categoryUUID = made.uuid;
  return result;
}

int32_t NDServiceImpl::ingestPresets(const ZRQtPath& folder, bool userPresets) {
  const QDir dir(folder.text());
  // An empty path is refused separately because QDir would take it for the current directory.
  if (folder.isEmpty() || !dir.exists()) return logged(kZRBadArgumentErr, "no preset folder", folder.text());
  // Subfolders are not searched. Sorting by name fixes the order of import, and with it which of
  // two user presets of one name keeps it and which gets a number.
  const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::NoSymLinks | QDir::Hidden, QDir::Name);
  int32_t first = 0;
  for (const QFileInfo& entry : entries) {
    const QString suffix = entry.suffix().toLower();
    // The suffix from QFileInfo has no leading dot, so the constant's first character is dropped.
    // Lower case lets "Warm.ZRPRESET" pass as well.
    if (suffix != kRawPresetExtension.mid(1) && suffix != QLatin1String("zrpreset")) continue;
    QList<PresetFileContents> files;
    int32_t result = readPresetFiles(entry.filePath(), files);
    if (result != 0 && first == 0) first = result;
    // Taken for each file after it has been read, so other calls get their turn during the file
    // access.
    std::lock_guard<std::mutex> lock(mMutex);
    for (const PresetFileContents& contents : files) {
      NDTransaction transaction(*mStore);
      QString categoryUUID;
      result = transaction.result();
      if (result == 0) result = categoryForFileLocked(contents, categoryUUID);
      if (result == 0) result = ingestFileLocked(contents, categoryUUID, !userPresets);
      if (result == 0) result = transaction.commit();
      // The first error is remembered and the import goes on, so a nonzero result does not mean
      // that nothing was imported.
      if (result != 0 && first == 0) first = result;
    }
  }
  return first;
}

}  // namespace nd
