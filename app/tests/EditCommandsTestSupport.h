// Shared by the tests of the editing module's settings commands and the preset processor:
// stacks of photos without pixels made the way the module makes them, their archives and
// settings records, a settings service that fails where a test says, and a progress
// provider that records its stages and can cancel at a step.
#pragma once

#include "BundleTestSupport.h"
#include "KLServiceAsk.h"
#include "PCBundleSupport.h"
#include "PCModel.h"
#include "PCStackCtrlr.h"
#include "ZRCoreStackBundleColorTone.h"
#include "ZRCoreStackBundleRetouch.h"

#include <TestKit/FakeNDService.h>

#include <ZRQtNd/IZRNDProgressProvider.h>
#include <ZRQtStack/ZRCoreFilterMgr.h>
#include <ZRQtStack/ZRCoreFilterRadialGradientStroke.h>
#include <ZRQtStack/ZRCoreStackStroke.h>
#include <ZRQtStack/ZRCoreStackGeometry.h>
#include <ZRQtNd/ZRNDPresetWrapper.h>

#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRProgress.h>

#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <atomic>

namespace edittest {

using bundletest::CF;
using bundletest::Ref;

inline void RegisterStacks() {
  static const bool done = [] {
    EXPECT_EQ(0, PCStackCtrlr::registerModel());
    return true;
  }();
  (void)done;
}

inline QString ProcessType() {
  static const QString type = pcbundle::qstring(kZRHBXPluginIDProcess);
  return type;
}

// A configured stack of a photo of that size without pixels.
inline Ref<PCStackCtrlr> NewStack(float width = 600, float height = 400) {
  RegisterStacks();
  Ref<PCStackCtrlr> stack(new PCStackCtrlr());
  stack->setOrigImageRectAt100(ZRRectF{0, 0, width, height});
  stack->model()->setPhotoSize(static_cast<int32_t>(width), static_cast<int32_t>(height));
  EXPECT_EQ(0, stack->configure());
  return stack;
}

inline ZRCoreStackBundle* AddBundle(PCStackCtrlr* stack, const QString& groupId, const QString& bundleId) {
  ZRCoreStackGroup* group = nullptr;
  EXPECT_EQ(0, stack->makeGroup(groupId, group));
  ZRCoreStackBundle* bundle = nullptr;
  EXPECT_EQ(0, ZRCoreStackCtrlr::createBundleInstance(ZRCoreStackCtrlr::bundleInfoWithClassID(groupId, bundleId),
                                                     bundle))
      << bundleId.toStdString();
  if (!bundle) return nullptr;
  EXPECT_EQ(0, stack->insertBundleAtIndex(group, -1, bundle));
  bundle->Release();
  return bundle;
}

// A blemish stroke of one dab at `at` (full-size pixels) appended to the stack's retouch
// group (lent), its pixels not computed.
inline ZRCoreStackBundle* AddBlemishStroke(PCStackCtrlr* stack, ZRPointF at, float innerRadius, float outerRadius) {
  ZRCoreStackGroup* group = nullptr;
  EXPECT_EQ(0, stack->makeRetouchGroup(group));
  ZRCoreStackBundle* bundle = AddBundle(stack, PCModel::kGroupRetouch, PCModel::kBundleRetouchBlemish);
  auto* stroke = dynamic_cast<ZRCoreStackBundleRetouch*>(bundle);
  ZRCoreFilter* filter = nullptr;
  EXPECT_EQ(0, ZRCoreFilterMgr::sharedInstance()->createFilter(QStringLiteral("ZRCoreFilterRadialGradientStroke"),
                                                               filter));
  auto* dabs = dynamic_cast<ZRCoreFilterRadialGradientStroke*>(filter);
  if (!stroke || !dabs) {
    ADD_FAILURE() << "no blemish stroke";
    if (filter) filter->Release();
    return bundle;
  }
  ZRCoreStackStroke path;
  StrokeElement element;
  element.position = at;
  element.innerRadius = innerRadius;
  element.outerRadius = outerRadius;
  path.addElement(element);
  EXPECT_EQ(0, dabs->addStroke(path));
  stroke->setStrokeFilter(dabs);
  filter->Release();
  return bundle;
}

inline QStringList BundleIDs(ZRCoreStackGroup* group) {
  QStringList ids;
  for (int32_t i = 0; group && i < group->bundleCount(); ++i) ids.append(group->bundleAtIndex(i)->classID());
  return ids;
}

inline void SetCrop(PCStackCtrlr* stack, ZRRectF rect) {
  ZRCoreStackCropInfo crop;
  crop.rect = rect;
  EXPECT_EQ(0, stack->setCropInfo(crop));
}

// +1: the whole stack's archive.
inline CFDataRef ArchiveOf(PCStackCtrlr* stack) {
  CFDataRef data = nullptr;
  EXPECT_EQ(0, stack->createArchive(nullptr, data));
  return data;
}

// +1: a photo-settings record holding the archive.
inline ZRNDPresetWrapper* RecordOf(CFDataRef archive) {
  auto* record = new ZRNDPresetWrapper();
  record->setData(archive);
  record->setUsage(1);
  record->setPluginID({ProcessType()});
  return record;
}

// +1: a stack made from an archive (configured like the module's scratch stacks).
inline Ref<PCStackCtrlr> StackOf(CFDataRef archive) {
  RegisterStacks();
  Ref<PCStackCtrlr> stack(new PCStackCtrlr());
  EXPECT_EQ(0, stack->loadArchive(archive));
  return stack;
}

// The settings of a photo as the tests compare them: exposure, effects, adjustments, crop.
struct Summary {
  float exposure = 0;
  QStringList effects;
  QStringList adjustments;
  ZRRectF crop = {0, 0, 0, 0};
  bool operator==(const Summary& other) const {
    return exposure == other.exposure && effects == other.effects && adjustments == other.adjustments &&
           crop.x == other.crop.x && crop.y == other.crop.y && crop.width == other.crop.width &&
           crop.height == other.crop.height;
  }
};

inline Summary SummaryOf(PCStackCtrlr* stack) {
  Summary summary;
  if (ZRCoreStackBundleColorTone* tone = stack->colorToneBundle()) summary.exposure = tone->exposure();
  summary.effects = BundleIDs(stack->effectsGroup());
  summary.adjustments = BundleIDs(stack->adjustmentGroup());
  ZRCoreStackCropInfo crop;
  if (stack->cropBundle() && stack->cropInfo(crop) == 0) summary.crop = crop.rect;
  return summary;
}

inline std::ostream& operator<<(std::ostream& out, const Summary& s) {
  return out << "{exposure " << s.exposure << ", effects " << s.effects.join(',').toStdString() << ", adjustments "
             << s.adjustments.join(',').toStdString() << ", crop " << s.crop.x << "," << s.crop.y << " "
             << s.crop.width << "x" << s.crop.height << "}";
}

// A settings service that fails the writes (or reads) of chosen photos, counting them.
class FailingNDService : public FakeNDService {
 public:
  using FakeNDService::getSettingForPhotoCopy;
  using FakeNDService::getPresetCopy;

  void failWrites(const QString& guid, int32_t code) {
    QMutexLocker lock(&mLock);
    mWriteFailures[guid] = code;
  }
  void failReads(const QString& guid, int32_t code) {
    QMutexLocker lock(&mLock);
    mReadFailures[guid] = code;
  }
  void clearFailures() {
    QMutexLocker lock(&mLock);
    mWriteFailures.clear();
    mReadFailures.clear();
  }
  int writes() const { return mWrites.load(); }
  // savePreset answers the code (0: saves).
  void failPresetSaves(int32_t code) { mPresetSaveResult = code; }
  int32_t savePreset(ZRNDPresetWrapper* preset, bool notify) override {
    if (mPresetSaveResult != 0) return mPresetSaveResult;
    return FakeNDService::savePreset(preset, notify);
  }

  int32_t setSettingForPhoto(const QString& guid, const QString& type, ZRNDPresetWrapper* record, bool keepUUID,
                             const QString& context) override {
    ++mWrites;
    {
      QMutexLocker lock(&mLock);
      if (mWriteFailures.contains(guid)) return mWriteFailures.value(guid);
    }
    return FakeNDService::setSettingForPhoto(guid, type, record, keepUUID, context);
  }
  int32_t removeSettingForPhoto(const QString& guid, const QString& type) override {
    ++mWrites;
    {
      QMutexLocker lock(&mLock);
      if (mWriteFailures.contains(guid)) return mWriteFailures.value(guid);
    }
    return FakeNDService::removeSettingForPhoto(guid, type);
  }
  int32_t getSettingForPhotoCopy(const QString& guid, const QString& type, ZRNDPresetWrapper*& record) override {
    {
      QMutexLocker lock(&mLock);
      if (mReadFailures.contains(guid)) {
        record = nullptr;
        return mReadFailures.value(guid);
      }
    }
    return FakeNDService::getSettingForPhotoCopy(guid, type, record);
  }
  int32_t getSettingForPhotoCopy(const QString& guid, ZRNDPresetWrapper*& record, bool developSettings) override {
    {
      QMutexLocker lock(&mLock);
      if (mReadFailures.contains(guid)) {
        record = nullptr;
        return mReadFailures.value(guid);
      }
    }
    return FakeNDService::getSettingForPhotoCopy(guid, record, developSettings);
  }

  // The photo's record of the module's type as a stack (null stack when there is none).
  Ref<PCStackCtrlr> stackOf(const QString& guid) {
    ZRNDPresetWrapper* record = nullptr;
    EXPECT_EQ(0, FakeNDService::getSettingForPhotoCopy(guid, ProcessType(), record));
    if (!record) return Ref<PCStackCtrlr>();
    Ref<PCStackCtrlr> stack = StackOf(record->data());
    record->Release();
    return stack;
  }
  bool hasRecord(const QString& guid, const QString& type) {
    ZRNDPresetWrapper* record = nullptr;
    EXPECT_EQ(0, FakeNDService::getSettingForPhotoCopy(guid, type, record));
    const bool has = record != nullptr;
    if (record) record->Release();
    return has;
  }

 protected:
  ~FailingNDService() override = default;

 private:
  QMutex mLock;  // guards the failure tables (the commands write from their threads)
  QMap<QString, int32_t> mWriteFailures;
  QMap<QString, int32_t> mReadFailures;
  std::atomic<int> mWrites{0};
  std::atomic<int32_t> mPresetSaveResult{0};
};

// Installs the service as the shared one for the test's life.
class ServiceScope {
 public:
  ServiceScope() : mService(new FailingNDService()) { ZRNDService::setSharedInstance(mService); }
  ~ServiceScope() {
    ZRNDService::setSharedInstance(nullptr);
    mService->Release();
  }
  FailingNDService* operator->() const { return mService; }
  FailingNDService* get() const { return mService; }
  // The stand-in as the commands are handed the per-photo settings: each ask adds a
  // reference for the asker.
  KLServiceAsk<ZRNDService*> handed() const {
    FailingNDService* service = mService;
    return KLServiceAsk<ZRNDService*>(std::function<ZRNDService*()>([service]() -> ZRNDService* {
      service->AddRef();
      return service;
    }));
  }

 private:
  FailingNDService* mService;
};

// A progress provider without a window: its progress records every stage begun and every
// update, and cancels (1007) at the update with the value `cancelAt` of a stage named
// `cancelStage` when asked to. runProgress returns at once: the command waits for its
// thread after it.
class RecordingProgressProvider : public IZRNDProgressProvider {
 public:
  struct Log {
    QMutex lock;  // guards everything below: the command's thread writes, the test reads
    QStringList events;
    QStringList titles;
    QList<bool> cancelEnabled;
    int ends = 0;
  };

  explicit RecordingProgressProvider(Log* log, const QString& cancelStage = QString(), int32_t cancelAt = -1)
      : mLog(log), mCancelStage(cancelStage), mCancelAt(cancelAt) {}

  __ZRProgress* makeProgress(const QString& title, bool cancelEnabled) override {
    {
      QMutexLocker lock(&mLog->lock);
      mLog->titles.append(title);
      mLog->cancelEnabled.append(cancelEnabled);
    }
    if (mProgress) ZRProgressRelease(mProgress);
    mProgress = ZRProgressCreate();
    ZRProgressSetCB(mProgress, &RecordingProgressProvider::callback, this);
    return mProgress;
  }
  void runProgress() override {}
  void endProgress() override {
    QMutexLocker lock(&mLog->lock);
    ++mLog->ends;
  }

 protected:
  ~RecordingProgressProvider() override {
    if (mProgress) ZRProgressRelease(mProgress);
  }

 private:
  static int32_t callback(__ZRProgress* progress, ZRProgressCmdType command) {
    auto* self = static_cast<RecordingProgressProvider*>(ZRProgressGetContext(progress));
    const QString stage = pcbundle::qstring(ZRProgressGetStageName(progress));
    QMutexLocker lock(&self->mLog->lock);
    if (command == kZRProgressCmdBeginStage) {
      self->mLog->events.append(QStringLiteral("begin %1 %2 %3")
                                    .arg(stage)
                                    .arg(ZRProgressGetStage(progress))
                                    .arg(ZRProgressGetStageCount(progress)));
    } else if (command == kZRProgressCmdUpdateStage) {
      const int32_t value = ZRProgressGetStageValue(progress);
      self->mLog->events.append(QStringLiteral("update %1").arg(value));
      if (stage == self->mCancelStage && value == self->mCancelAt) return kUserCancelledErr;
    }
    return 0;
  }

  Log* mLog;
  QString mCancelStage;
  int32_t mCancelAt;
  __ZRProgress* mProgress = nullptr;  // one reference
};

}  // namespace edittest
