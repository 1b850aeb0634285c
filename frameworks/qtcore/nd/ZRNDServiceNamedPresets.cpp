// Presets found by category and preset name, the way an export's preset steps name them:
// the step's pane lists these names and the module looks the chosen one up when the batch
// runs, so both read the same categories through one rule.
#include <ZRQtNd/ZRNDService.h>

#include <ZRCore/ZRErrors.h>

#include <functional>

namespace {

// Calls `visit` with each category of the types whose name equals `name` ignoring case (any
// name when it is empty), in the types' order; stops when `visit` answers false.
void forEachCategory(ZRNDService& service, const QStringList& types, const QString& name,
                     const std::function<bool(ZRNDPresetCategory*)>& visit) {
  for (const QString& type : types) {
    QList<ZRNDPresetCategory*> categories;
    service.categoriesByTypeCopy(type, categories);
    bool go = true;
    for (ZRNDPresetCategory* category : categories) {
      if (go && (name.isEmpty() || category->name().compare(name, Qt::CaseInsensitive) == 0)) go = visit(category);
      category->Release();
    }
    if (!go) return;
  }
}

// Calls `visit` with each preset holding settings in the category; stops when it answers false.
bool forEachPreset(ZRNDService& service, ZRNDPresetCategory* category,
                   const std::function<bool(ZRNDPresetWrapper*)>& visit) {
  IZRNDServicePresetIterator* presets = nullptr;
  if (service.presetsByCategoryCopy(category->uuid(), presets) != kZRNoErr || !presets) return true;
  bool go = true;
  while (go) {
    ZRNDPresetWrapper* preset = presets->next();
    if (!preset) break;
    if (preset->data()) go = visit(preset);
  }
  presets->Release();
  return go;
}

void appendOnce(QStringList& names, const QString& name) {
  for (const QString& known : names) {
    if (known.compare(name, Qt::CaseInsensitive) == 0) return;
  }
  names.append(name);
}

}  // namespace

QStringList ZRNDService::categoryNamesOfTypes(const QStringList& types) {
  QStringList names;
  forEachCategory(*this, types, QString(), [&](ZRNDPresetCategory* category) {
    if (!category->name().isEmpty()) appendOnce(names, category->name());
    return true;
  });
  return names;
}

QStringList ZRNDService::presetNamesInCategory(const QStringList& types, const QString& category) {
  QStringList names;
  if (category.isEmpty()) return names;
  forEachCategory(*this, types, category, [&](ZRNDPresetCategory* found) {
    return forEachPreset(*this, found, [&](ZRNDPresetWrapper* preset) {
      if (!preset->name().isEmpty()) appendOnce(names, preset->name());
      return true;
    });
  });
  return names;
}

int32_t ZRNDService::presetDataByName(const QStringList& types, const QString& category, const QString& name,
                                      CFDataRef& data) {
  data = nullptr;
  if (category.isEmpty() || name.isEmpty()) return kZRBadArgumentErr;
  forEachCategory(*this, types, category, [&](ZRNDPresetCategory* found) {
    return forEachPreset(*this, found, [&](ZRNDPresetWrapper* preset) {
      if (preset->name().compare(name, Qt::CaseInsensitive) != 0) return true;
      data = preset->data();
      CFRetain(data);
      return false;
    });
  });
  return data ? kZRNoErr : kZRNotFoundErr;
}
