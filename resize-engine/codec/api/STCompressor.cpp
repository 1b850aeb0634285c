// The compressor's exported functions over the EncodeInstance registered under each
// handle. Each checks, in this order, the handle with its kind, the record pointer and the
// record's size, and then hands the record to the instance.
#include "EncodeInstance.h"

#include <ResizeEngine/APIErrors.h>
#include <ResizeEngine/MavrelErrors.h>
#include <ResizeEngine/STCodec.h>

#include <cstddef>
#include <new>

// Callers fill these records on the far side of a C interface, so their layout is part of the
// contract: a field that moved would be read at the wrong offset. The sizes are also what Checked
// demands in StructSize; STSetFileInfo, for one, accepts only 12 there.
static_assert(sizeof(STSetFileInfoStruct) == 12);
static_assert(sizeof(STStartCompressStruct) == 16);
static_assert(sizeof(STLabel) == 16);
static_assert(sizeof(STSetFrameInfoStruct) == 96);
static_assert(offsetof(STSetFrameInfoStruct, Region) == 20);
static_assert(offsetof(STSetFrameInfoStruct, PixelFormat) == 36);
static_assert(offsetof(STSetFrameInfoStruct, Labels) == 48);
static_assert(offsetof(STSetFrameInfoStruct, ColorTable) == 56);
static_assert(offsetof(STSetFrameInfoStruct, FrameValue) == 64);
static_assert(offsetof(STSetFrameInfoStruct, FirstBand) == 68);
static_assert(offsetof(STSetFrameInfoStruct, FrameIndex) == 92);
static_assert(sizeof(STCompressStruct) == 48);
static_assert(offsetof(STCompressStruct, RowBytes) == 16);
static_assert(offsetof(STCompressStruct, NextBand) == 32);
static_assert(sizeof(STEndCompressStruct) == 8);
static_assert(sizeof(STGetOutputBufferStruct) == 16);
static_assert(sizeof(STSetUserDataStruct) == 24);

namespace {

// Returns the code it logs, so that a check and its log entry fit in one return statement. The
// line comes in as an argument because __LINE__ in here would name this helper for each failure.
int32_t Fail(int32_t code, int line) {
  MavrelErrors::WriteErrorLogEntry(code, __FILE__, line);
  return code;
}

// The instance behind a handle with the record checks every function starts with.
template <typename Record>
int32_t Checked(uint64_t handle, const Record* record, EncodeInstance*& instance, int line) {
  // The downcast rests on the kind passed to the lookup. The instance is assigned before the
  // record is looked at, so callers must go by the returned code and not by a non-null instance.
  instance = static_cast<EncodeInstance*>(Instance::GetInstance(static_cast<unsigned long>(handle), Instance::kCompressor));
  if (instance == nullptr) return Fail(kSTNoSuchHandle, line);
  if (record == nullptr) return Fail(kSTNullArgument, line);
  // The record may be read only after the null check above. The size must match exactly: an
  // STStartCompressStruct with StructSize 12 instead of 16 ends here with kSTInternal.
  if (record->StructSize != sizeof(Record)) return Fail(kSTInternal, line);
  return 0;
}

}  // namespace

extern "C" {

// Writes *handle only on full success; after an error the caller's variable keeps its old value.
int32_t STOpenCompressor(uint64_t* handle) {
  if (handle == nullptr) return Fail(kSTNullArgument, __LINE__);
  // The nothrow form turns a failed allocation into a result code instead of an exception that
  // would cross the C interface.
  EncodeInstance* instance = new (std::nothrow) EncodeInstance();
  if (instance == nullptr) return Fail(kSTOutOfMemory, __LINE__);
  const int32_t result = instance->Open();
  if (result != 0) {
    // The instance has not been registered yet, so deleting it is the whole cleanup.
    delete instance;
    return result;
  }
  // Registered only after Open has succeeded, so no handle ever leads to a half-opened instance.
  Instance::AddInstance(instance);
  *handle = instance->Handle();
  return 0;
}

int32_t STSetFileInfo(uint64_t handle, STSetFileInfoStruct* record) {
  EncodeInstance* instance = nullptr;
  const int32_t checked = Checked(handle, record, instance, __LINE__);
  // A non-zero check returns first, since the instance may be null then.
  return checked != 0 ? checked : instance->SetFileInfo(*record);
}

int32_t STSetUserData(uint64_t handle, STSetUserDataStruct* record) {
  EncodeInstance* instance = nullptr;
  const int32_t checked = Checked(handle, record, instance, __LINE__);
  return checked != 0 ? checked : instance->SetUserData(*record);
}

int32_t STStartCompress(uint64_t handle, STStartCompressStruct* record) {
  EncodeInstance* instance = nullptr;
  const int32_t checked = Checked(handle, record, instance, __LINE__);
  return checked != 0 ? checked : instance->StartCompress(*record);
}

int32_t STSetFrameInfo(uint64_t handle, STSetFrameInfoStruct* record) {
  EncodeInstance* instance = nullptr;
  const int32_t checked = Checked(handle, record, instance, __LINE__);
  return checked != 0 ? checked : instance->SetFrameInfo(*record);
}

int32_t STCompress(uint64_t handle, STCompressStruct* record) {
  EncodeInstance* instance = nullptr;
  const int32_t checked = Checked(handle, record, instance, __LINE__);
  if (checked != 0) return checked;
  // Looked at only after Checked has matched the size, which shows that the record is long enough
  // to hold both pointers.
  if (record->Planes == nullptr || record->RowBytes == nullptr) return Fail(kSTNullArgument, __LINE__);
  return instance->Compress(*record);
}

int32_t STEndCompress(uint64_t handle, STEndCompressStruct* record) {
  EncodeInstance* instance = nullptr;
  const int32_t checked = Checked(handle, record, instance, __LINE__);
  return checked != 0 ? checked : instance->EndCompress(*record);
}

int32_t STGetOutputBuffer(uint64_t handle, STGetOutputBufferStruct* record) {
  EncodeInstance* instance = nullptr;
  const int32_t checked = Checked(handle, record, instance, __LINE__);
  return checked != 0 ? checked : instance->GetOutputBuffer(*record);
}

// There is no record to check here, so the lookup is made directly instead of through Checked.
int32_t STCloseCompressor(uint64_t handle) {
  EncodeInstance* instance =
      static_cast<EncodeInstance*>(Instance::GetInstance(static_cast<unsigned long>(handle), Instance::kCompressor));
  if (instance == nullptr) return Fail(kSTNoSuchHandle, __LINE__);
  // Removal comes before the delete, so that the registry never holds a pointer to freed memory.
  Instance::RemoveInstance(instance);
  delete instance;
  return 0;
}

}  // extern "C"
