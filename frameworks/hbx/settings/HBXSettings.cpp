#include <HBX/HBXSettings.h>

#include "HBXCFString.h"
#include "HBXSettingsFormat.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <sys/stat.h>

#include <new>

namespace {

// The longest file name the file systems take, in bytes.
constexpr int kMaxFileNameBytes = 255;
const char kStoreExtension[] = ".plist";

// Whether the name can only name a file inside the stores' folder.
bool IsStoreName(const QString& name) {
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
  if (name.contains(QLatin1Char('/')) || name.contains(QChar(0))) return false;
  return (name + QLatin1String(kStoreExtension)).toUtf8().size() <= kMaxFileNameBytes;
}

// The folder of the stores: "Mavrel" in $XDG_CONFIG_HOME, or in ~/.config when that is not
// set to an absolute path (the XDG base-directory rules ignore relative ones).
QString StoresFolder() {
  QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (base.isEmpty() || !QDir::isAbsolutePath(base)) base = QDir::homePath() + QLatin1String("/.config");
  return base + QLatin1String("/Mavrel");
}

// Makes the folder (private to the user when it is new); the store reports a failure when it
// cannot write its file.
void MakeFolder(const QString& folder) {
  if (QFileInfo(folder).isDir()) return;
  QDir().mkpath(QFileInfo(folder).path());
  mkdir(QFile::encodeName(folder).constData(), 0700);
}

}  // namespace

int32_t HBXSettings::create(const QString& storeName, HBXSettings*& settings) {
  settings = nullptr;
  if (!IsStoreName(storeName)) {
    ZRLogWithParams(1, CFSTR("HBXSettings"), kZRBadArgumentErr, CFSTR("Refused settings store name."));
    return kZRBadArgumentErr;
  }
  try {
    const QString folder = StoresFolder();
    MakeFolder(folder);
    auto store = std::make_unique<QSettings>(folder + QLatin1Char('/') + storeName + QLatin1String(kStoreExtension),
                                             HBXSettingsFormat());
    store->setFallbacksEnabled(false);
    settings = new HBXSettings(std::move(store));
  } catch (const std::bad_alloc&) {
    return kZRNoMemoryErr;
  }
  return 0;
}

HBXSettings::HBXSettings(std::unique_ptr<QSettings> settings) : mSettings(std::move(settings)) {}

HBXSettings::~HBXSettings() = default;

QVariant HBXSettings::value(const QString& key, const QVariant& defaultValue) const {
  return mSettings->value(key, defaultValue);
}

QVariant HBXSettings::value(CFStringRef key, const QVariant& defaultValue) const {
  if (!key) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return defaultValue;
  }
  return value(HBXQString(key), defaultValue);
}

void HBXSettings::setValue(const QString& key, const QVariant& value) { mSettings->setValue(key, value); }

void HBXSettings::setValue(CFStringRef key, const QVariant& value) {
  if (!key) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return;
  }
  setValue(HBXQString(key), value);
}

bool HBXSettings::contains(const QString& key) const { return mSettings->contains(key); }

void HBXSettings::remove(const QString& key) { mSettings->remove(key); }

void HBXSettings::remove(CFStringRef key) {
  if (!key) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return;
  }
  remove(HBXQString(key));
}

void HBXSettings::beginGroup(const QString& group) { mSettings->beginGroup(group); }

void HBXSettings::beginGroup(CFStringRef group) {
  // A missing name still opens a group, so that the caller's endGroup stays balanced.
  if (!group) ZR_LOG_EVENT(kZRBadArgumentErr);
  beginGroup(HBXQString(group));
}

void HBXSettings::endGroup() { mSettings->endGroup(); }

QString HBXSettings::group() const { return mSettings->group(); }

QStringList HBXSettings::allKeys() const { return mSettings->allKeys(); }

int32_t HBXSettings::sync() {
  mSettings->sync();
  if (mSettings->status() != QSettings::NoError) {
    ZRLogWithParams(1, CFSTR("HBXSettings"), kZRUnexpectedErr, CFSTR("The settings store could not be synchronised."));
    return kZRUnexpectedErr;
  }
  return 0;
}

QString HBXSettings::fileName() const { return mSettings->fileName(); }
