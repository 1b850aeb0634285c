#include <HBX/HBXSettings.h>

#include "HBXCFString.h"
#include "HBXSettingsFormat.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRPathComponent.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <sys/stat.h>

#include <new>

namespace {

const char kStoreExtension[] = ".plist";

// Whether the name can only name a file inside the stores' folder.
bool IsStoreName(const QString& name) {
  return ZRIsOnePathComponent(name) && ZRIsOnePathComponent(name + QLatin1String(kStoreExtension));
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

std::unique_ptr<QSettings> OpenStore(const QString& file) {
  auto store = std::make_unique<QSettings>(file, HBXSettingsFormat());
  store->setFallbacksEnabled(false);
  return store;
}

// Renames the file that could not be read to the first free "<file>.unreadable-<date>[-n]"
// in its folder (never over an earlier one): the new name, or empty when it could not be
// moved. Both are logged.
QString MoveAside(const QString& file) {
  const QString stem = file + QStringLiteral(".unreadable-") + QDate::currentDate().toString(Qt::ISODate);
  for (int n = 1; n < 1000; ++n) {
    const QString target = n == 1 ? stem : stem + QStringLiteral("-%1").arg(n);
    if (QFileInfo::exists(target)) continue;
    QFile moved(file);
    if (!moved.rename(target)) {
      ZRLogUTF8("HBXSettings: the settings file %s could not be read and could not be moved aside (%s)\n",
                QFile::encodeName(file).constData(), moved.errorString().toUtf8().constData());
      return QString();
    }
    ZRLogUTF8("HBXSettings: the settings file %s could not be read; moved it to %s and started with defaults\n",
              QFile::encodeName(file).constData(), QFile::encodeName(target).constData());
    return target;
  }
  ZRLogUTF8("HBXSettings: the settings file %s could not be read; no free name to move it aside\n",
            QFile::encodeName(file).constData());
  return QString();
}

}  // namespace

QString HBXSettings::storeFileName(const QString& storeName) {
  if (!IsStoreName(storeName)) return QString();
  return StoresFolder() + QLatin1Char('/') + storeName + QLatin1String(kStoreExtension);
}

int32_t HBXSettings::create(const QString& storeName, HBXSettings*& settings) {
  settings = nullptr;
  if (!IsStoreName(storeName)) {
    ZRLogWithParams(1, CFSTR("HBXSettings"), kZRBadArgumentErr, CFSTR("Refused settings store name."));
    return kZRBadArgumentErr;
  }
  try {
    MakeFolder(StoresFolder());
    const QString file = storeFileName(storeName);
    auto store = OpenStore(file);
    // QSettings reads the file when it is made; an error here is a file that is there but
    // could not be read. QSettings reads an empty file as no values, but the store never
    // writes one: a file cut to nothing lost every setting, and is told as well.
    QString keptAs;
    const QFileInfo info(file);
    if (info.isFile() && (store->status() != QSettings::NoError || info.size() == 0)) keptAs = MoveAside(file);
    if (!keptAs.isEmpty()) store = OpenStore(file);
    settings = new HBXSettings(std::move(store));
    settings->mKeptAs = keptAs;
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
