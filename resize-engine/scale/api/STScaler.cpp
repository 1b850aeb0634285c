// The scaler's function interface over the scale managers registered as 'SCAL' instances.
#include <ResizeEngine/STScaler.h>

#include "ScaleManager.h"
#include "ScaleManagerFactory.h"

#include <ResizeEngine/APIErrors.h>
#include <ResizeEngine/KWAVControlCenter.h>
#include <ResizeEngine/MavrelErrors.h>

#include <cstddef>
#include <cstring>

// The byte positions of fields in the three records shared with callers are pinned at compile
// time. A field inserted, resized or moved ahead of a pinned one stops the build here, instead of
// leaving callers and scaler to read different bytes.
static_assert(offsetof(STScaleControlStruct, MultiThreaded) == 4);
static_assert(offsetof(STScaleControlStruct, UseVectorUnit) == 12);
static_assert(offsetof(STScaleControlStruct, GrainAmount) == 16);
static_assert(offsetof(STScaleControlStruct, ZoomSearchFactor) == 32);
static_assert(offsetof(STScaleControlStruct, SharpenMethod) == 40);
static_assert(offsetof(STScaleControlStruct, SharpenAmount) == 48);
static_assert(offsetof(STScaleControlStruct, SharpenLowThreshold) == 64);
static_assert(offsetof(STScaleControlStruct, ZoomFilterWeight) == 76);
static_assert(offsetof(STScaleControlStruct, Spare) == 80);
static_assert(offsetof(STStartScaleStruct, PixelFormat) == 36);
static_assert(offsetof(STStartScaleStruct, Algorithm) == 44);
static_assert(offsetof(STStartScaleStruct, ColorTable) == 56);
static_assert(offsetof(STStartScaleStruct, FirstInput) == 88);
static_assert(offsetof(STStartScaleStruct, MaxInputWidth) == 120);
static_assert(offsetof(STScaleImageStruct, InputPlanes) == 8);
static_assert(offsetof(STScaleImageStruct, StepMode) == 40);
static_assert(offsetof(STScaleImageStruct, NextOutput) == 64);

namespace {

// The line comes from the caller's own __LINE__, so the log entry names the check that failed and
// not this helper.
int32_t Fail(int32_t code, int line) {
  MavrelErrors::WriteErrorLogEntry(code, __FILE__, line);
  return code;
}

// The cast is unchecked, so it holds only while everything registered under kScaler is a
// ScaleManager. The entry points below turn a null result into kSTNoSuchHandle.
ScaleManager* Lookup(uint64_t handle) {
  return static_cast<ScaleManager*>(Instance::GetInstance(static_cast<unsigned long>(handle), Instance::kScaler));
}

}  // namespace

extern "C" {

int32_t STGetScaleControlStruct(STScaleControlStruct* record) {
  if (record == nullptr) {
    return Fail(kSTNullArgument, __LINE__);
  }
  // One local copy feeds all the fields, so an update made on another thread while they are being
  // filled cannot mix into the record.
  const KWAVControlCenter s = KWAVControlCenter::sharedCenter();
  // Clears padding too, so no stale caller bytes remain; StructSize has to be set after this.
  std::memset(record, 0, sizeof *record);
  record->StructSize = sizeof *record;
  record->MultiThreaded = s.MultiThreaded;
  record->FilmGrain = s.FilmGrain;
  record->ZoomMappedCopy = s.ZoomMappedCopy;
  record->ZoomSmoothing = s.ZoomSmoothing;
  record->ZoomErrorCorrect = s.ZoomErrorCorrect;
  record->ZoomMarkFlat = s.ZoomMarkFlat;
  record->ZoomFlatBlocks = s.ZoomFlatBlocks;
  record->Sharpen = s.Sharpen;
  record->UseVectorUnit = s.UseVectorUnit;
  record->GrainAmount = s.GrainAmount;
  record->ReductionSubsteps = s.ReductionSubsteps;
  record->ZoomQuadShift = s.ZoomQuadShift;
  record->ZoomQuadShiftAlt = s.ZoomQuadShiftAlt;
  record->ZoomSearchFactor = s.ZoomSearchFactor;
  record->ZoomSearchLimit = s.ZoomSearchLimit;
  record->SharpenMethod = s.SharpenMethod;
  // The record's field is unsigned and the centre's signed: a radius of -1 leaves as 4294967295
  // and STSetScaleControlStruct casts it back to -1.
  record->SharpenRadius = static_cast<uint32_t>(s.SharpenRadius);
  record->SharpenAmount = s.SharpenAmount;
  record->SharpenHighThreshold = s.SharpenHighThreshold;
  record->SharpenLowThreshold = s.SharpenLowThreshold;
  record->ZoomFilterWeight = s.ZoomFilterWeight;
  record->Spare = s.Spare;
  return 0;
}

// The settings below are all overwritten, and a field left at zero is stored as zero. To change
// one setting, fill the record with STGetScaleControlStruct first, then edit it.
int32_t STSetScaleControlStruct(const STScaleControlStruct* record) {
  if (record == nullptr) {
    return Fail(kSTNullArgument, __LINE__);
  }
  // All fields go in under a single update call, so the record is applied as one set.
  KWAVControlCenter::updateSharedCenter([record](KWAVControlCenter& s) {
    s.MultiThreaded = record->MultiThreaded;
    s.FilmGrain = record->FilmGrain;
    s.ZoomMappedCopy = record->ZoomMappedCopy;
    s.ZoomSmoothing = record->ZoomSmoothing;
    s.ZoomErrorCorrect = record->ZoomErrorCorrect;
    s.ZoomMarkFlat = record->ZoomMarkFlat;
    s.ZoomFlatBlocks = record->ZoomFlatBlocks;
    s.Sharpen = record->Sharpen;
    s.UseVectorUnit = record->UseVectorUnit;
    s.GrainAmount = record->GrainAmount;
    s.ReductionSubsteps = record->ReductionSubsteps;
    s.ZoomQuadShift = record->ZoomQuadShift;
    s.ZoomQuadShiftAlt = record->ZoomQuadShiftAlt;
    s.ZoomSearchFactor = record->ZoomSearchFactor;
    s.ZoomSearchLimit = record->ZoomSearchLimit;
    s.SharpenMethod = record->SharpenMethod;
    s.SharpenRadius = static_cast<int32_t>(record->SharpenRadius);
    s.SharpenAmount = record->SharpenAmount;
    s.SharpenHighThreshold = record->SharpenHighThreshold;
    s.SharpenLowThreshold = record->SharpenLowThreshold;
    s.ZoomFilterWeight = record->ZoomFilterWeight;
    s.Spare = record->Spare;
  });
  return 0;
}

// MultiThreaded is read here to choose the kind of manager, so changing it later does not swap the
// manager of an open scaler. The handle is written only on success; a caller that preset it to 0
// still has 0 after a failure.
int32_t STOpenScaler(uint64_t* handle) {
  if (handle == nullptr) {
    return Fail(kSTNullArgument, __LINE__);
  }
  ScaleManager* manager = ScaleManagerFactory::CreateScaleManager(KWAVControlCenter::sharedCenter().MultiThreaded != 0);
  if (manager == nullptr) {
    return Fail(kSTOutOfMemory, __LINE__);
  }
  const int32_t status = manager->Allocate();
  if (status != 0) {
    // The manager is not registered yet, so it is deleted without RemoveInstance.
    ScaleManagerFactory::DeleteScaleManager(manager);
    return Fail(status, __LINE__);
  }
  // Registering after Allocate means no lookup can reach a manager whose allocation failed.
  Instance::AddInstance(manager);
  *handle = manager->Handle();
  return 0;
}

// The handle is checked before the record, so a call wrong in both answers kSTNoSuchHandle. The
// manager's own status is returned without a log entry from here.
int32_t STStartScale(uint64_t handle, STStartScaleStruct* start) {
  ScaleManager* manager = Lookup(handle);
  if (manager == nullptr) return Fail(kSTNoSuchHandle, __LINE__);
  if (start == nullptr) return Fail(kSTNullArgument, __LINE__);
  return manager->StartScale(start);
}

int32_t STScaleImage(uint64_t handle, STScaleImageStruct* scale) {
  ScaleManager* manager = Lookup(handle);
  if (manager == nullptr) return Fail(kSTNoSuchHandle, __LINE__);
  if (scale == nullptr) return Fail(kSTNullArgument, __LINE__);
  return manager->ScaleImage(scale);
}

// The manager stays registered and allocated afterwards; STCloseScaler is what frees it.
int32_t STEndScale(uint64_t handle) {
  ScaleManager* manager = Lookup(handle);
  if (manager == nullptr) return Fail(kSTNoSuchHandle, __LINE__);
  return manager->EndScale();
}

// The status of EndScale is dropped here, so a caller that needs it calls STEndScale first.
// EndScale then runs twice and must accept a manager with no scale running.
int32_t STCloseScaler(uint64_t handle) {
  ScaleManager* manager = Lookup(handle);
  if (manager == nullptr) return Fail(kSTNoSuchHandle, __LINE__);
  // A scale still running is ended first: its workers must be stopped and joined before
  // the manager they wait on is destroyed.
  manager->EndScale();
  // Unregistering comes before deletion, otherwise the registry would briefly lead lookups to a
  // destroyed manager.
  Instance::RemoveInstance(manager);
  ScaleManagerFactory::DeleteScaleManager(manager);
  return 0;
}

}  // extern "C"
