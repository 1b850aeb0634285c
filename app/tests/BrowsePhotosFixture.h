// A started browse module over a catalogued folder "Trip" of small JPEGs, on the real
// catalogue service (its own database) and a fake host: the fixture of the filter, metadata
// and embedding tests.
#pragma once

#include "AppTestSupport.h"
#include "AppServicesForTests.h"

#include "BRController.h"
#include "BRGridController.h"
#include "BRGridView.h"
#include "BRPlugin.h"
#include "BRPreview.h"
#include "KLSettings.h"

#include <TestKit/FakeHost.h>
#include <ZRQtExplore/ZRExploreMetadataLocker.h>
#include <ZRQtExplore/ZRExploreMetadataProperties.h>
#include <ZRQtExplore/ZRExploreParams.h>
#include <ZRQtExplore/ZRExplorePhoto.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtPreview/ZRImageCacheMgr.h>

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace apptest {

// A small JPEG of one colour (an image source that gives every photo its own scan data).
inline QByteArray jpegOf(QRgb colour, int width = 16, int height = 12) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG", 90);
  return bytes;
}

// Missing parent folders are made first, so a test can write into "Trip" before the folder exists.
// A short write counts as failure, while empty bytes give an empty file and true.
inline bool writeBytes(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A file that can't be opened and an empty file both give an empty array, so a test that must tell
// them apart has to check existence itself.
inline QByteArray readBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// SetUp starts only the catalogue service. The controller and preview stay null until a test calls
// open(), which can follow files the test writes itself.
class BrowsePhotos : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    clearProductFiles();
    KLSettings::destroySharedInstance();
    ASSERT_TRUE(mDatabase.isValid());
    ASSERT_EQ(0, ZRExploreService::startService(ZRQtPath(mDatabase.path(), true)));
  }
  // Takes things down users first: the controller is shut down and destroyed before the preview
  // whose views it was started with, and the service stops after both. The null check covers a
  // test that never called open().
  void TearDown() override {
    BRPlugin::sharedInstance()->clearUndoStack();
    if (mController) mController->shutdown();
    mController.reset();
    mPreview.reset();
    ZRExploreService::shutdownService();
    KLSettings::destroySharedInstance();
    ZRImageCacheMgr::closeUnused();
  }

  ZRExploreService* service() { return ZRExploreService::sharedInstance(); }
  QString folder() const { return mPhotos.path() + QStringLiteral("/Trip"); }
  QString pathOf(const QString& name) const { return folder() + QLatin1Char('/') + name; }

  // Files the test has written (or JPEGs for names it has not) catalogued and shown in an
  // active browse module's grid.
  void open(const QStringList& names) {
    // The shade moves on for files that already exist too, so a generated photo's colour depends
    // on its place in the list: the third name has shade 14 and red 54. Red stays within 40 to 239
    // and repeats only after 200 names.
    int shade = 0;
    for (const QString& name : names) {
      if (!QFile::exists(pathOf(name))) {
        ASSERT_TRUE(writeBytes(pathOf(name), jpegOf(qRgb(40 + shade, 90, 140))));
      }
      shade = (shade + 7) % 200;
    }
    ZRExploreParams params;
    ZRExploreKey key;
    // The folder is catalogued before any browse object is made. A failed ASSERT here leaves only
    // open(), not the calling test, which runs on with a null controller.
    ASSERT_EQ(0, service()->explore(ZRQtPath(folder(), true), params, key, nullptr));
    mController = std::make_unique<BRController>(&mHost, BRControllerServices(apptest::context()));
    mPreview = std::make_unique<BRPreview>(BRPreview::Services(apptest::context()));
    mHost.views.insert(0, mPreview->gridView());
    mHost.views.insert(6, mPreview.get());
    mController->startup(mPreview->gridView(), mPreview.get());
    mController->activate();
    mPreview->activate();
    ASSERT_EQ(0, mPreview->openFolder(ZRQtPath(folder(), true), true, {}));
  }
  // Valid only after open(), since the controller is dereferenced unchecked.
  BRGridController* grid() { return mController->gridController(); }
  ZRExploreKey keyOf(const QString& name) {
    ZRExploreKey key;
    EXPECT_EQ(0, service()->keyFromPath(ZRQtPath(pathOf(name)), key));
    return key;
  }
  QList<ZRExploreKey> keysOf(const QStringList& names) {
    QList<ZRExploreKey> keys;
    for (const QString& name : names) keys << keyOf(name);
    return keys;
  }
  // The photo's stored metadata (+1, never null).
  ZRExploreMetadataProperties* stored(const QString& name) {
    // EXPECT is used because ASSERT can't return from a function with a result. A failed read
    // therefore ends in a fresh, empty properties object, which the caller releases like a stored
    // one.
    ZRExplorePhoto* photo = nullptr;
    EXPECT_EQ(0, service()->readPhotoCopy(keyOf(name), photo));
    ZRExploreMetadataProperties* properties = photo != nullptr ? photo->getMetadataProperties() : nullptr;
    if (photo != nullptr) photo->Release();
    return properties != nullptr ? properties : new ZRExploreMetadataProperties();
  }
  template <typename Read>
  auto storedValue(const QString& name, Read read) {
    ZRExploreMetadataProperties* properties = stored(name);
    // The inner lambda ends the lock's scope before the properties are released. The value is
    // returned by copy, so `read` must not hand back a pointer into the properties.
    auto value = [&] {
      ZRExploreMetadataLocker lock(properties);
      return read(*properties);
    }();
    properties->Release();
    return value;
  }
  void store(const QString& name, const std::function<void(ZRExploreMetadataProperties&)>& set) {
    ZRExplorePhoto* photo = nullptr;
    ASSERT_EQ(0, service()->readPhotoCopy(keyOf(name), photo));
    ASSERT_NE(photo, nullptr);
    // Whichever way the properties are obtained, this method owns one reference to them, given
    // back after the update. The edits are made on a copy of the photo and reach the catalogue
    // through update().
    ZRExploreMetadataProperties* properties = photo->getMetadataProperties();
    if (properties == nullptr) {
      properties = new ZRExploreMetadataProperties();
      photo->setMetadataProperties(properties);
    }
    set(*properties);
    QString error;
    ASSERT_EQ(0, service()->update(photo, kExploreUpdateMetadata, nullptr, error));
    properties->Release();
    photo->Release();
  }
  void select(const QStringList& names) { grid()->clearAndSetBrowserSelection(keysOf(names)); }

  // Members are destroyed in reverse order, so the two folders are removed last and the host
  // outlives the controller that holds its address.
  QTemporaryDir mDatabase;
  QTemporaryDir mPhotos;
  FakeHost mHost;
  std::unique_ptr<BRController> mController;
  std::unique_ptr<BRPreview> mPreview;
};

}  // namespace apptest
