/*
 * Builds the paths of a preset's icon and data file and reads them into an icon or a property-list
 * dictionary. The calls that read a resource first make sure the resource is registered, while the
 * overload taking bytes only parses. A failure to open or parse gives null, and a dictionary that
 * is returned belongs to the caller.
 */
#include "ZRCoreStackPanePresetFile.h"

#include <ZRWidgets/ZRWidgetsImages.h>

#include <ZRCore/ZRUtils.h>

#include <CoreFoundation/CoreFoundation.h>

#include <QFile>

// The presets live in the application's static library: the resource is pulled in by name
// so the linker keeps it.
static void initPresetResources() { Q_INIT_RESOURCE(PCPanePresets); }

namespace {

const char kIconUrlFormat[] = ":/%1/%2.png";
const char kDataUrlFormat[] = ":/%1/%2.ZREffects";

void ensureResources() {
  static const bool initialised = (initPresetResources(), true);
  (void)initialised;
}

}  // namespace

QString ZRCoreStackPanePresetFile::iconPath(const QString& folder, const QString& key) {
  // The two-argument arg fills both places in one pass, so a "%1" inside a folder name is not
  // replaced again.
  return QString::fromLatin1(kIconUrlFormat).arg(folder, key);
}

QString ZRCoreStackPanePresetFile::dataPath(const QString& folder, const QString& key) {
  return QString::fromLatin1(kDataUrlFormat).arg(folder, key);
}

QIcon ZRCoreStackPanePresetFile::icon(const QString& folder, const QString& key) {
  ensureResources();
  return ZRWidgetsLoadIcon(iconPath(folder, key));
}

CFDictionaryRef ZRCoreStackPanePresetFile::createDictionary(const QByteArray& bytes) {
  if (bytes.isEmpty()) return nullptr;
  CFDataRef data = CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(bytes.constData()), bytes.size());
  if (!data) return nullptr;
  CFPropertyListRef list = ZRUtilsCreatePropertyListFromXMLData(nullptr, data, 0, nullptr);
  CFRelease(data);
  // The cast below is valid only for a dictionary root, so a list with another root is released
  // here.
  if (list && CFGetTypeID(list) != CFDictionaryGetTypeID()) {
    CFRelease(list);
    list = nullptr;
  }
  return static_cast<CFDictionaryRef>(list);
}

CFDictionaryRef ZRCoreStackPanePresetFile::createDictionary(const QString& folder, const QString& key) {
  ensureResources();
  QFile file(dataPath(folder, key));
  if (!file.open(QIODevice::ReadOnly)) return nullptr;
  return createDictionary(file.readAll());
}
