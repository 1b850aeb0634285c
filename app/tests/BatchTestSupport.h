// Shared by the batch tests: a recording batch module, photo files in a temporary folder
// and jobs over them, with the colour management, catalogue and module manager a run needs.
#pragma once

#include "AppTestSupport.h"
#include "AppServicesForTests.h"
#include "DocTestSupport.h"

#include "KLBatchEntry.h"
#include "KLBatchJob.h"
#include "KLBatchStep.h"
#include "KLPluginMgr.h"
#include "KLSettings.h"

#include <HBX/HBXBatchInfo.h>
#include <HBX/HBXDocSaveMsg.h>
#include <HBX/HBXPluginInfo.h>
#include <HBX/HBXPluginInterface.h>
#include <HBX/HBXPreset.h>
#include <TestKit/FakeCatalogue.h>
#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRProduct.h>
#include <ZRQtBase/ZRBookmark.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>

#include <CoreFoundation/CFData.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace batchtest {


inline const QString kStepID = QStringLiteral("com.example.batch-step");

inline CFDataRef bytes(const char* text) {
  return CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(text), CFIndex(std::strlen(text)));
}

inline std::string text(CFDataRef data) {
  if (!data) return {};
  return std::string(reinterpret_cast<const char*>(CFDataGetBytePtr(data)), size_t(CFDataGetLength(data)));
}

// A batch module that records what each apply got and lets the test act in it.
class RecordingModule : public HBXPluginInterface {
 public:
  explicit RecordingModule(const QString& id) {
    mInfo.pluginID = id;
    // The module's settings are made for its name, which names a product.
    mInfo.name = ZRQtStringUtils::createQStringFromCFStringRef(kZRProductKestinPortrait);
    mInfo.buttonName = id;
    mInfo.appliesInBatch = true;
  }
  int32_t info(HBXPluginInfo& info) override {
    info = mInfo;
    return 0;
  }
  int32_t apply(HBXBatchInfo& batch) override {
    ++calls;
    presets.push_back(batch.preset() ? text(batch.preset()->info()) : std::string());
    return onApply ? onApply(calls, batch) : 0;
  }

  int32_t docDidSave(const HBXDocSaveMsg& message) override {
    saved.push_back(message.path());
    if (QThread::currentThread() != qApp->thread()) savedOffMainThread = true;
    return 0;
  }

  HBXPluginInfo mInfo;
  int calls = 0;
  QStringList saved;  // the paths of the save notices
  bool savedOffMainThread = false;
  std::vector<std::string> presets;  // the information block of each apply's preset
  std::function<int32_t(int call, HBXBatchInfo& batch)> onApply;
};

// Members are public: table cases reach them through the fixture.
class Fixture : public ::testing::Test {
 public:
  void SetUp() override {
    apptest::App();
    apptest::clearProductFiles();
    KLSettings::destroySharedInstance();
    ASSERT_EQ(0, ZRColorProfileInitialize(ZRProductGetProduct(kZRProductKestinPhotoTessary)));
    // Named profiles carry a display cube, made from the monitor's profile, as the running
    // program has one.
    __ZRColorProfile* srgb = ZRColorProfileCreateStandard(kZRColorProfileSRGB);
    CFDataRef monitor = ZRColorProfileGetICCData(srgb);
    ASSERT_EQ(0, ZRColorProfileSetMonitorICCProfile(monitor));
    CFRelease(monitor);
    ZRColorProfileRelease(srgb);
    // Opening and saving ask the catalogue about the photo.
    mCatalogue = new FakeCatalogue();
    ZRExploreService::setSharedInstance(mCatalogue);
    ASSERT_TRUE(mDir.isValid());
    mRoot = QDir(mDir.path()).canonicalPath();
    QDir().mkpath(at("in"));
    QDir().mkpath(at("out"));
    ASSERT_EQ(0, mManager.addBuiltInPlugin(&mModule));
  }
  void TearDown() override {
    ZRExploreService::setSharedInstance(nullptr);
    mCatalogue->Release();
    KLSettings::destroySharedInstance();
  }

  QString at(const QString& name) const { return mRoot + QLatin1Char('/') + name; }
  // An 8-bit RGB photo of 8 by 6 pixels.
  void photo(const QString& name, ZRImageFormatType format = kZRImageFormatJPEG, int32_t depth = 8,
             ZRColorSpaceType space = kZRColorSpaceRGB) {
    QDir().mkpath(QFileInfo(at(name)).absolutePath());
    __ZRDoc* doc = doctest::makeLayeredDoc(8, 6, depth, {{"only", {0.8f, 0.4f, 0.2f, 1.0f}}}, space);
    doctest::writeDoc(doc, at(name), format);
    ZRDocRelease(doc);
  }
  void corrupt(const QString& name) {
    QDir().mkpath(QFileInfo(at(name)).absolutePath());
    QFile file(at(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\xff\xd8 this is no picture");
  }
  // The files below a folder, relative to it, sorted; hidden ones included.
  QStringList filesBelow(const QString& folder) const {
    QStringList found;
    QDirIterator it(at(folder), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) found << QDir(at(folder)).relativeFilePath(it.next());
    found.sort();
    return found;
  }
  // A job over the folder "in" into the folder "out" as JPEG, one step of the module.
  KLBatchJob* makeJob(const QString& stepID = kStepID) {
    auto* job = new KLBatchJob(KLExportServices{apptest::context()});
    job->setPluginMgr(&mManager);
    ZRBookmark* folder = nullptr;
    EXPECT_EQ(0, ZRBookmark::create(at("in"), true, folder));
    job->setSourceFolder(folder);
    folder->Release();
    EXPECT_EQ(0, ZRBookmark::create(at("out"), true, folder));
    job->setDestFolder(folder);
    folder->Release();
    job->sourceKind = kBatchSourceFolder;
    job->dest = kBatchDestFolder;
    job->fileType = kZRImageFormatJPEG;
    job->quality = 90;
    job->existingFiles = kBatchOverwrite;
    auto* step = new KLBatchStep();
    step->setPluginID(stepID);
    auto* preset = new HBXPreset();
    CFDataRef info = bytes("preset");
    preset->setInfo(info);
    CFRelease(info);
    step->setPreset(preset);
    preset->Release();
    job->addStep(step);
    step->Release();
    return job;
  }
  // +1: the document's layers drawn over each other.
  static __ZRImage* compositeOf(__ZRDoc* doc) {
    __ZRImage* composite = nullptr;
    EXPECT_EQ(0, ZRImageCreateWithParams2(ZRDocGetBounds(doc), 8, 4, kZRColorSpaceRGB, 1, kZRImageDataSourceTiled,
                                          &composite));
    EXPECT_EQ(0, KLDoc::createComposite(doc, composite));
    return composite;
  }
  static bool isWholePhoto(const QString& path) {
    const QImage image(path);
    return image.size() == QSize(8, 6);
  }

  QTemporaryDir mDir;
  QString mRoot;
  FakeCatalogue* mCatalogue = nullptr;
  RecordingModule mModule{kStepID};
  KLPluginMgr mManager{apptest::context()};
};

}  // namespace batchtest
