// What the file-operation tests share: a photo tree in a temporary folder on the real
// catalogue (its own database) and the real settings service (sidecars on), a delegate that
// records what the service tells it and can act when an operation begins, answers for the
// service's questions and dialogs, and a picture of the tree (files, records, settings) to
// compare before an operation and after its undo.
#pragma once

#include "AppTestSupport.h"
#include "AppServicesForTests.h"

#include "KLFileOp.h"
#include "KLFileOpService.h"
#include "KLFileUtils.h"
#include "KLNDSidecarPathResolver.h"
#include "KLSettings.h"

#include <ZRAppKit/ZRAlertAnswerer.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/CBaseProductConstants.h>
#include <ZRQtExplore/ZRExploreParams.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtNd/ZRNDPresetWrapper.h>
#include <ZRQtNd/ZRNDService.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRWidgets/MavrelMessageBox.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMap>
#include <QTemporaryDir>

#include <functional>
#include <vector>

namespace fileoptest {

inline QByteArray readBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeBytes(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Records what the service tells its delegate; a test may act when an operation begins
// (a file appearing after the preflight) and refuse folders.
class RecordingDelegate : public KLFileOpServiceDelegate {
 public:
  int32_t fileOperationBegin(KLFileOpMsg& message) override {
    commands.append(message.command());
    ++begins;
    if (onBegin) onBegin(message);
    return 0;
  }
  int32_t fileOperationComplete(KLFileOpMsg&) override {
    ++completes;
    return 0;
  }
  int32_t fileOperationEnd(KLFileOpMsg& message) override {
    ++ends;
    results.append(message.result());
    return 0;
  }
  bool isPathWriteable(const ZRQtPath& path) override {
    for (const QString& refused : refusedFolders)
      if (path.startsWith(ZRQtPath(refused, true))) return false;
    return true;
  }
  QWidget* parentWindow() override { return nullptr; }

  int begins = 0, completes = 0, ends = 0;
  QList<KLFileOpCmd> commands;
  QList<int32_t> results;
  QStringList refusedFolders;
  std::function<void(KLFileOpMsg&)> onBegin;
};

// Answers every alert through a function that sees the request (and may type into the
// dialog asking) and records what was asked.
class Answers {
 public:
  explicit Answers(std::function<int(const ZRAlertRequest&)> answer) : mAnswer(std::move(answer)) {
    ZRAlertAnswerer::setAnswerer([this](const ZRAlertRequest& request) {
      asked.push_back(request);
      return mAnswer(request);
    });
  }
  ~Answers() { ZRAlertAnswerer::setAnswerer({}); }
  // The button of the text in the request (-1 when it is not offered).
  static int button(const ZRAlertRequest& request, const QString& text) { return request.buttons.indexOf(text); }
  std::vector<ZRAlertRequest> asked;

 private:
  std::function<int(const ZRAlertRequest&)> mAnswer;
};

// Types into the line edit of the open dialog with the object name.
inline void typeInto(const QString& dialog, const QString& edit, const QString& text) {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->objectName() != dialog) continue;
    if (auto* field = window->findChild<QLineEdit*>(edit)) field->setText(text);
  }
}

// The tree of a folder, the catalogue's records below it and the photos' settings, as
// comparable text. Settings sidecars count by name only (the service rewrites them).
struct TreePicture {
  QStringList files;     // "relative path" or "relative path=md5"
  QStringList records;   // "relative path guid"
  QStringList settings;  // "relative path archive"
  bool operator==(const TreePicture& other) const {
    return files == other.files && records == other.records && settings == other.settings;
  }
};

inline void PrintTo(const TreePicture& picture, std::ostream* out) {
  *out << "files{" << picture.files.join('|').toStdString() << "} records{" << picture.records.join('|').toStdString()
       << "} settings{" << picture.settings.join('|').toStdString() << "}";
}

class FileOpTree : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    apptest::clearProductFiles();
    KLSettings::destroySharedInstance();
    ASSERT_TRUE(mDatabase.isValid());
    ASSERT_TRUE(mPhotos.isValid());
    mRoot = QDir(mPhotos.path()).canonicalPath();
    ASSERT_EQ(0, ZRExploreService::startService(ZRQtPath(mDatabase.path(), true)));
    ASSERT_EQ(0, startSettings());
    mDelegate = new RecordingDelegate();
    service()->setDelegate(mDelegate);
  }
  void TearDown() override {
    service()->clearUndoStack();
    service()->setDelegate(nullptr);
    mDelegate->Release();
    ZRNDService::shutdownService();
    ZRExploreService::shutdownService();
    KLSettings::destroySharedInstance();
  }

  // Starts the settings service on the test's database folder, writing sidecars.
  int32_t startSettings() {
    ZRNDServiceInitParams params;
    params.dataStoreFolder = ZRQtPath(mDatabase.path() + QStringLiteral("/NDService"), true);
    params.userPresetsFolder = ZRQtPath(mDatabase.path() + QStringLiteral("/Presets"), true);
    params.catalogueGuid = ZRExploreService::sharedInstance()->getDatabaseGuid();
    params.writeSidecars = true;
    auto* resolver = new KLNDSidecarPathResolver(ZRExploreService::sharedInstanceAddRef());
    params.sidecarPathResolver = resolver;
    const int32_t result = ZRNDService::startService(params);
    resolver->Release();
    return result;
  }

  static KLFileOpService* service() { return &apptest::services().fileOps(); }
  static ZRExploreService* catalogue() { return ZRExploreService::sharedInstance(); }
  static ZRNDService* settings() { return ZRNDService::sharedInstance(); }
  QString at(const QString& relative) const { return mRoot + QLatin1Char('/') + relative; }
  ZRQtPath file(const QString& relative) const { return ZRQtPath(at(relative), false); }
  ZRQtPath folder(const QString& relative) const { return ZRQtPath(at(relative), true); }

  void write(const QString& relative, const QByteArray& bytes) { ASSERT_TRUE(writeBytes(at(relative), bytes)); }
  // Catalogues a folder (and what is below it).
  void catalogueFolder(const QString& relative) {
    ZRExploreParams params;
    params.recursive = true;
    ZRExploreKey key;
    ASSERT_EQ(0, catalogue()->explore(folder(relative), params, key, nullptr));
  }
  QString guidOf(const QString& relative) const {
    QString guid;
    catalogue()->guidFromPath(file(relative), guid);
    return guid;
  }
  // Gives the catalogued photo develop settings holding the archive; the service writes its
  // settings sidecar.
  void storeSettings(const QString& relative, const QByteArray& archive) {
    const QString guid = guidOf(relative);
    ASSERT_FALSE(guid.isEmpty()) << relative.toStdString();
    auto* record = new ZRNDPresetWrapper();
    CFDataRef data = CFDataCreate(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(archive.constData()), archive.size());
    record->setData(data);
    CFRelease(data);
    ASSERT_EQ(0, settings()->setSettingForPhoto(guid, ZRQtStringUtils::createQStringFromCFStringRef(kZRHBXPluginIDProcess),
                                                record, false, QString()));
    record->Release();
  }
  // The photo's develop archive; empty when it has none.
  QByteArray settingsOf(const QString& relative) const {
    const QString guid = guidOf(relative);
    if (guid.isEmpty()) return QByteArray();
    ZRNDPresetWrapper* record = nullptr;
    settings()->getSettingForPhotoCopy(guid, ZRQtStringUtils::createQStringFromCFStringRef(kZRHBXPluginIDProcess), record);
    if (!record) return QByteArray();
    QByteArray archive;
    if (record->data())
      archive = QByteArray(reinterpret_cast<const char*>(CFDataGetBytePtr(record->data())),
                           static_cast<int>(CFDataGetLength(record->data())));
    record->Release();
    return archive;
  }

  // What is on disk, in the catalogue and in the settings service below the root.
  TreePicture picture() const {
    TreePicture picture;
    QDirIterator it(mRoot, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      const QFileInfo info = it.fileInfo();
      const QString relative = path.mid(mRoot.size() + 1);
      if (info.isDir() && !info.isSymLink()) {
        picture.files << relative + QLatin1Char('/');
      } else if (relative.endsWith(QLatin1String(".corvane"))) {
        picture.files << relative;
      } else {
        QFile content(path);
        content.open(QIODevice::ReadOnly);
        picture.files << relative + QLatin1Char('=') +
                             QString::fromLatin1(QCryptographicHash::hash(content.readAll(), QCryptographicHash::Md5).toHex());
      }
    }
    picture.files.sort();
    QList<ZRExploreBaseItem*> items;
    catalogue()->getExploreItemAndDescendants(ZRQtPath(mRoot, true), items);
    for (ZRExploreBaseItem* item : items) {
      const QString relative = item->path().text().mid(mRoot.size() + 1);
      if (!relative.isEmpty()) {
        picture.records << relative + QLatin1Char(' ') + item->guid();
        if (item->type() == kExploreItemTypePhoto) {
          const QByteArray archive = settingsOf(relative);
          if (!archive.isEmpty()) picture.settings << relative + QLatin1Char(' ') + QString::fromUtf8(archive);
        }
      }
      item->Release();
    }
    picture.records.sort();
    picture.settings.sort();
    return picture;
  }

  // Entries left in a folder whose names mark a temporary copy.
  QStringList temporariesBelow(const QString& relative) const {
    QStringList found;
    QDirIterator it(at(relative), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      if (it.fileName().startsWith(QLatin1String(".zr-"))) found << path;
    }
    return found;
  }

  QTemporaryDir mDatabase;
  QTemporaryDir mPhotos;
  QString mRoot;
  RecordingDelegate* mDelegate = nullptr;
};

}  // namespace fileoptest
