// The local-folder drive: names, ids and links, deletes, listings and the services list.
#include "RemoteTestSupport.h"

#include <ZRQtRemote/ZRLocalDrive.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

bool writeFile(const QString& path, const QByteArray& data) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

QString upload(ZRRemoteDrive& drive, const QString& folderId, const QString& name, const QByteArray& data) {
  QBuffer buffer;
  buffer.setData(data);
  buffer.open(QIODevice::ReadOnly);
  ZRRemoteDriveResult result;
  return drive.uploadFile(folderId, QString(), name, buffer, result) ? result.fileInfo.id : QString();
}

}  // namespace

TEST(publish_drive, NamesMustBeOneComponent) {
  LocalDriveFixture f;
  struct Case {
    const char* name;
    bool accepted;
  };
  const Case cases[] = {{"..", false}, {".", false}, {"a/b", false}, {"", false}, {"Fotrel", true}, {"two words", true}};
  for (const Case& c : cases) {
    ZRRemoteDriveResult result;
    EXPECT_EQ(f.drive->createFolder(ZRRemoteDrive::kRootId, QString::fromUtf8(c.name), result), c.accepted) << c.name;
    QBuffer data;
    data.open(QIODevice::ReadOnly);
    EXPECT_EQ(f.drive->uploadFile(ZRRemoteDrive::kRootId, QString(), QString::fromUtf8(c.name) + (c.accepted ? "-file" : ""), data, result),
              c.accepted)
        << c.name;
  }
  // Nothing was made outside the root.
  EXPECT_FALSE(QFileInfo::exists(f.folder.path() + "/b"));
  EXPECT_FALSE(QFileInfo::exists(f.folder.path() + "/-file"));
}

TEST(publish_drive, SymbolicLinksAreNeverFollowed) {
  LocalDriveFixture f;
  const QString outside = f.folder.path() + "/outside";
  QDir().mkpath(outside);
  ASSERT_TRUE(writeFile(outside + "/keep.jpg", "precious"));
  ASSERT_EQ(::symlink(QFile::encodeName(outside).constData(), QFile::encodeName(f.root + "/link").constData()), 0);

  ZRRemoteDriveResult result;
  EXPECT_FALSE(f.drive->findFolder(ZRRemoteDrive::kRootId, "link", result));
  EXPECT_FALSE(f.drive->createFolder(ZRRemoteDrive::kRootId, "link", result));
  EXPECT_TRUE(upload(*f.drive, ZRRemoteDrive::kRootId, "link", "x").isEmpty());

  ASSERT_TRUE(f.drive->listFolder(ZRRemoteDrive::kRootId, kZRRemoteListBoth, result));
  const QString linkId = ZRLocalDrive::idForRelativePath("link");
  EXPECT_TRUE(result.childIds.contains(linkId));
  EXPECT_FALSE(result.folderIds.contains(linkId));
  // The id of a file seen through the link is never resolved.
  EXPECT_TRUE(f.drive->pathForId(ZRLocalDrive::idForRelativePath("link/keep.jpg")).isEmpty());

  ASSERT_TRUE(f.drive->deleteItems({linkId}, result));
  EXPECT_FALSE(QFileInfo(f.root + "/link").isSymLink());
  EXPECT_TRUE(QFileInfo::exists(outside + "/keep.jpg"));
}

TEST(publish_drive, DeletesStayUnderTheRoot) {
  LocalDriveFixture f;
  ZRRemoteDriveResult a, b, result;
  ASSERT_TRUE(f.drive->createFolder(ZRRemoteDrive::kRootId, "a", a));
  ASSERT_TRUE(f.drive->createFolder(a.fileInfo.id, "b", b));
  ASSERT_FALSE(upload(*f.drive, b.fileInfo.id, "photo.jpg", "jpeg").isEmpty());
  ASSERT_TRUE(writeFile(f.folder.path() + "/beside.jpg", "beside"));

  // A folder goes with everything in it; the root and what lies beside it stay.
  ASSERT_TRUE(f.drive->deleteItems({a.fileInfo.id}, result));
  EXPECT_FALSE(QFileInfo::exists(f.root + "/a"));
  EXPECT_TRUE(QFileInfo(f.root).isDir());
  EXPECT_TRUE(QFileInfo::exists(f.folder.path() + "/beside.jpg"));
  // Deleting what is gone already, or an id that names nothing, is success.
  EXPECT_TRUE(f.drive->deleteItems({a.fileInfo.id, "no-such-id"}, result));
  EXPECT_FALSE(f.drive->deleteItems({ZRRemoteDrive::kRootId}, result));
  EXPECT_TRUE(QFileInfo(f.root).isDir());
}

TEST(publish_drive, UploadRenameAndListings) {
  LocalDriveFixture f;
  ZRRemoteDriveResult folder, sub, result;
  ASSERT_TRUE(f.drive->createFolder(ZRRemoteDrive::kRootId, "Fotrel", folder));
  ASSERT_TRUE(f.drive->findFolder(ZRRemoteDrive::kRootId, "Fotrel", result));
  EXPECT_EQ(result.fileInfo.id, folder.fileInfo.id);
  ASSERT_TRUE(f.drive->createFolder(folder.fileInfo.id, "2024", sub));
  const QString file = upload(*f.drive, folder.fileInfo.id, "one.jpg", "first");
  ASSERT_FALSE(file.isEmpty());

  // Uploading to a known id replaces that file's content.
  QBuffer second;
  second.setData("second");
  second.open(QIODevice::ReadOnly);
  ASSERT_TRUE(f.drive->uploadFile(folder.fileInfo.id, file, "ignored.jpg", second, result));
  EXPECT_EQ(result.fileInfo.id, file);
  QFile stored(f.root + "/Fotrel/one.jpg");
  ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
  EXPECT_EQ(stored.readAll(), QByteArray("second"));

  QString renamed;
  ASSERT_TRUE(f.drive->renameFile(file, "two.jpg", renamed, result));
  EXPECT_NE(renamed, file);
  EXPECT_TRUE(QFileInfo::exists(f.root + "/Fotrel/two.jpg"));
  EXPECT_FALSE(f.drive->renameFile(renamed, "../escape.jpg", renamed, result));

  struct Case {
    int32_t mode;
    QStringList folders;
    QStringList children;
  };
  const Case cases[] = {{kZRRemoteListFolders, {sub.fileInfo.id}, {}},
                        {kZRRemoteListChildren, {}, {sub.fileInfo.id, renamed}},
                        {kZRRemoteListBoth, {sub.fileInfo.id}, {sub.fileInfo.id, renamed}}};
  for (const Case& c : cases) {
    ASSERT_TRUE(f.drive->listFolder(folder.fileInfo.id, c.mode, result));
    EXPECT_EQ(result.folderIds, c.folders) << c.mode;
    QStringList children = result.childIds;
    QStringList expected = c.children;
    children.sort();
    expected.sort();
    EXPECT_EQ(children, expected) << c.mode;
  }

  // A second drive object over the same root knows the same ids.
  ZRRemoteDrive* other = ZRRemoteServiceMgr::sharedInstance()->remoteServiceWithType(kZRRemoteServiceLocalFolder)->createDrive();
  other->setAuth(f.authorization);
  EXPECT_EQ(static_cast<ZRLocalDrive*>(other)->pathForId(renamed), f.root + "/Fotrel/two.jpg");
  other->Release();
}

TEST(publish_drive, InjectedFailures) {
  LocalDriveFixture f;
  ZRRemoteDriveResult result;
  ZRLocalDrive::setOffline(true);
  EXPECT_FALSE(f.drive->listFolder(ZRRemoteDrive::kRootId, kZRRemoteListBoth, result));
  EXPECT_NE(result.errorNumber, 0);
  ZRLocalDrive::setOffline(false);
  ZRLocalDrive::failNext(ZRLocalDrive::kCreate, 1);
  EXPECT_FALSE(f.drive->createFolder(ZRRemoteDrive::kRootId, "x", result));
  EXPECT_TRUE(f.drive->createFolder(ZRRemoteDrive::kRootId, "x", result));
}

TEST(publish_drive, ServicesAndSignIn) {
  LocalDriveFixture f;
  const QList<ZRRemoteService*> services = ZRRemoteServiceMgr::sharedInstance()->remoteDriveServices();
  ASSERT_EQ(services.size(), 3);
  for (ZRRemoteService* service : services) {
    ZRAuthorize* authorization = service->createAuthorization();
    authorization->initialize("client", "client-secret", "id-1");
    ZRRemoteDrive* drive = service->createDrive();
    drive->setAuth(authorization);
    ZRRemoteDriveResult result;
    const bool local = service->type() == kZRRemoteServiceLocalFolder;
    EXPECT_EQ(service->isAvailable(), local);
    EXPECT_EQ(authorization->authorize(), local) << service->type();
    EXPECT_EQ(drive->listFolder(ZRRemoteDrive::kRootId, kZRRemoteListBoth, result), local) << service->type();
    if (!local) {
      EXPECT_EQ(result.errorText, QStringLiteral("not available"));
    }
    // The stored form names the account and never carries the credentials or a token.
    const QByteArray stored = QJsonDocument(authorization->toJson()).toJson();
    EXPECT_FALSE(stored.contains("client-secret"));
    EXPECT_FALSE(stored.toLower().contains("token"));
    ZRAuthorize* copy = ZRAuthorize::createFromJson(authorization->toJson());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->serviceType(), service->type());
    EXPECT_EQ(copy->id(), QStringLiteral("id-1"));
    copy->Release();
    drive->Release();
    authorization->Release();
  }

  // Without a drive folder in the settings the local service does not sign in.
  ZRRemoteServiceMgr::sharedInstance()->setSettings(ZRRemoteSettings());
  EXPECT_FALSE(f.authorization->authorize());
  ZRRemoteDriveResult result;
  EXPECT_FALSE(f.drive->listFolder(ZRRemoteDrive::kRootId, kZRRemoteListBoth, result));
  EXPECT_EQ(ZRAuthorize::createFromJson(QJsonObject{{"service_type", 9}, {"id", "x"}}), nullptr);
}
