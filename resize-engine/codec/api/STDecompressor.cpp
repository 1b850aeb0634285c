// The decompressor's exported functions over the DecodeInstance registered under each
// handle. Each checks, in this order, the handle with its kind, the record pointer and the
// record's size, and then hands the record to the instance.
#include "DecodeInstance.h"

#include <ResizeEngine/APIErrors.h>
#include <ResizeEngine/MavrelErrors.h>
#include <ResizeEngine/STCodec.h>
#include <ResizeEngine/StaticDataBuffer.h>

#include <cstddef>
#include <new>

// The decompressor's records are fixed in the same way: sizes are compared with StructSize at run
// time, and the offsets pin fields that follow pointers or padding. Changing a record's layout
// stops the build here instead of making callers and library disagree about where a field lies.
static_assert(sizeof(STSetInputBufferStruct) == 24);
static_assert(offsetof(STSetInputBufferStruct, InputState) == 16);
static_assert(sizeof(STStartDecompressStruct) == 120);
static_assert(offsetof(STStartDecompressStruct, Region) == 16);
static_assert(offsetof(STStartDecompressStruct, PixelFormat) == 32);
static_assert(offsetof(STStartDecompressStruct, GenericCount) == 36);
static_assert(offsetof(STStartDecompressStruct, GenericIndices) == 40);
static_assert(offsetof(STStartDecompressStruct, Progressive) == 48);
static_assert(offsetof(STStartDecompressStruct, BandOutput) == 56);
static_assert(offsetof(STStartDecompressStruct, ColorTable) == 64);
static_assert(offsetof(STStartDecompressStruct, FirstBand) == 96);
static_assert(offsetof(STStartDecompressStruct, MaxBandHeight) == 116);
static_assert(sizeof(STDecompressStruct) == 64);
static_assert(offsetof(STDecompressStruct, NextBand) == 32);
static_assert(offsetof(STDecompressStruct, Done) == 48);
static_assert(sizeof(STGetFileInfoStruct) == 24);
static_assert(sizeof(STGetFrameInfoStruct) == 60);
static_assert(offsetof(STGetFrameInfoStruct, Showable) == 24);
static_assert(offsetof(STGetFrameInfoStruct, PixelFormat) == 40);
static_assert(sizeof(STGetColorTableSizeStruct) == 12);
static_assert(sizeof(STGetStoredColorTableStruct) == 32);
static_assert(offsetof(STGetStoredColorTableStruct, Destination) == 16);
static_assert(offsetof(STGetStoredColorTableStruct, IndexValue) == 24);
static_assert(sizeof(STGetLabelLengthsStruct) == 16);
static_assert(sizeof(STGetLabelsStruct) == 16);
static_assert(sizeof(STGetUserIDCountStruct) == 16);
static_assert(sizeof(STGetUserIDListStruct) == 24);
static_assert(sizeof(STGetUserInfoStruct) == 20);
static_assert(sizeof(STGetUserDataStruct) == 24);
static_assert(sizeof(STVisuallyLosslessStruct) == 20);

namespace {

// Logs the failure under the line of the exported function that was called, which is why the
// helpers below pass a line along, and gives the code back for the return statement.
int32_t Fail(int32_t code, int line) {
  MavrelErrors::WriteErrorLogEntry(code, __FILE__, line);
  return code;
}

// Asks for the decompressor kind, on which the downcast depends. A null result is not logged here;
// each caller turns it into kSTNoSuchHandle with its own line.
DecodeInstance* Lookup(uint64_t handle) {
  return static_cast<DecodeInstance*>(Instance::GetInstance(static_cast<unsigned long>(handle), Instance::kDecompressor));
}

// Gives 0 with instance set, or a logged error code. On a bad record the instance is already set,
// so only the returned code tells whether to go on.
template <typename Record>
int32_t Checked(uint64_t handle, const Record* record, DecodeInstance*& instance, int line) {
  instance = Lookup(handle);
  if (instance == nullptr) return Fail(kSTNoSuchHandle, line);
  if (record == nullptr) return Fail(kSTNullArgument, line);
  // Read only once the pointer is known to be non-null. Equality is required, so an
  // STDecompressStruct whose StructSize is anything but 64 is refused before the instance sees it.
  if (record->StructSize != sizeof(Record)) return Fail(kSTInternal, line);
  return 0;
}

// The common form: check, then hand the record to one operation of the instance.
template <typename Record, typename Operation>
int32_t Call(uint64_t handle, Record* record, Operation operation, int line) {
  // The operation is a pointer to a member function, so one template serves each function that
  // needs nothing between the checks and the call. Functions with extra work at that point spell
  // the steps out instead.
  DecodeInstance* instance = nullptr;
  const int32_t checked = Checked(handle, record, instance, line);
  return checked != 0 ? checked : (instance->*operation)(*record);
}

}  // namespace

extern "C" {

// Unlike the compressor there is no separate opening step that can fail, so the new instance is
// registered at once. *handle is written only on success.
int32_t STOpenDecompressor(uint64_t* handle) {
  if (handle == nullptr) return Fail(kSTNullArgument, __LINE__);
  DecodeInstance* instance = new (std::nothrow) DecodeInstance();
  if (instance == nullptr) return Fail(kSTOutOfMemory, __LINE__);
  Instance::AddInstance(instance);
  *handle = instance->Handle();
  return 0;
}

// Does not go through Checked because the output fields have to be cleared between the null check
// and the size check.
int32_t STSetInputBuffer(uint64_t handle, STSetInputBufferStruct* record) {
  DecodeInstance* instance = Lookup(handle);
  if (instance == nullptr) return Fail(kSTNoSuchHandle, __LINE__);
  if (record == nullptr) return Fail(kSTNullArgument, __LINE__);
  // Cleared ahead of the size check, so that a caller whose call is refused with kSTInternal reads
  // zeros and not values left from an earlier call. With an unknown handle the record is not
  // touched.
  record->InputState = 0;
  record->HeaderSize = 0;
  if (record->StructSize != sizeof *record) return Fail(kSTInternal, __LINE__);
  return instance->SetInputBuffer(*record);
}

// Takes no record, so the handle is the only thing to check.
int32_t STResetInputBuffer(uint64_t handle) {
  DecodeInstance* instance = Lookup(handle);
  if (instance == nullptr) return Fail(kSTNoSuchHandle, __LINE__);
  return instance->ResetInputBuffer();
}

int32_t STAppendInputBuffer(uint64_t handle, STSetInputBufferStruct* record) {
  DecodeInstance* instance = Lookup(handle);
  if (instance == nullptr) return Fail(kSTNoSuchHandle, __LINE__);
  if (record == nullptr) return Fail(kSTNullArgument, __LINE__);
  // Only InputState is cleared here; HeaderSize keeps what the caller's record held, in contrast
  // to STSetInputBuffer.
  record->InputState = 0;
  if (record->StructSize != sizeof *record) return Fail(kSTInternal, __LINE__);
  return instance->AppendInputBuffer(*record);
}

// Needs no handle: it judges the bytes through a temporary buffer and leaves all instances alone.
// With a null argument *valid is not written.
int32_t STTestIfValid(const void* bytes, uint32_t length, uint32_t* valid) {
  if (bytes == nullptr || valid == nullptr) return Fail(kSTNullArgument, __LINE__);
  // The buffer takes a non-const pointer, hence the cast. The caller passed the bytes as const, so
  // the test must not write through this buffer.
  StaticDataBuffer buffer(const_cast<void*>(bytes), length, length);
  // The outcome is reported twice: a result of 0 sets *valid to 1, while any other result sets it
  // to 0 and is also translated into the returned public code. A caller may therefore get an error
  // code together with a usable answer in *valid.
  const uint32_t result = KWAVFormatReader::TestIfValid(buffer);
  *valid = result == 0 ? 1 : 0;
  return CoreToAPIError(int(result));
}

// As in the functions below, __LINE__ is taken here and not inside Call, so that the log entry for
// a failed check points at the function the caller used.
int32_t STGetFileInfo(uint64_t handle, STGetFileInfoStruct* record) {
  return Call(handle, record, &DecodeInstance::GetFileInfo, __LINE__);
}

int32_t STGetFrameInfo(uint64_t handle, STGetFrameInfoStruct* record) {
  return Call(handle, record, &DecodeInstance::GetFrameInfo, __LINE__);
}

int32_t STGetColorTableSize(uint64_t handle, STGetColorTableSizeStruct* record) {
  return Call(handle, record, &DecodeInstance::GetColorTableSize, __LINE__);
}

int32_t STGetStoredColorTable(uint64_t handle, STGetStoredColorTableStruct* record) {
  return Call(handle, record, &DecodeInstance::GetStoredColorTable, __LINE__);
}

int32_t STGetLabelLengths(uint64_t handle, STGetLabelLengthsStruct* record) {
  return Call(handle, record, &DecodeInstance::GetLabelLengths, __LINE__);
}

int32_t STGetLabels(uint64_t handle, STGetLabelsStruct* record) {
  return Call(handle, record, &DecodeInstance::GetLabels, __LINE__);
}

int32_t STGetUserIDCount(uint64_t handle, STGetUserIDCountStruct* record) {
  return Call(handle, record, &DecodeInstance::GetUserIDCount, __LINE__);
}

int32_t STGetUserIDList(uint64_t handle, STGetUserIDListStruct* record) {
  return Call(handle, record, &DecodeInstance::GetUserIDList, __LINE__);
}

int32_t STGetUserInfo(uint64_t handle, STGetUserInfoStruct* record) {
  return Call(handle, record, &DecodeInstance::GetUserInfo, __LINE__);
}

int32_t STGetUserData(uint64_t handle, STGetUserDataStruct* record) {
  return Call(handle, record, &DecodeInstance::GetUserData, __LINE__);
}

// Written out instead of using Call because Length has to be set between the checks and the
// operation.
int32_t STGetVisuallyLosslessLength(uint64_t handle, STVisuallyLosslessStruct* record) {
  DecodeInstance* instance = nullptr;
  const int32_t checked = Checked(handle, record, instance, __LINE__);
  if (checked != 0) return checked;
  // Gives the field a defined value before the operation runs. A call refused by the checks above
  // leaves it as it was.
  record->Length = 0;
  return instance->GetVisuallyLosslessLength(*record);
}

int32_t STStartDecompress(uint64_t handle, STStartDecompressStruct* record) {
  return Call(handle, record, &DecodeInstance::StartDecompress, __LINE__);
}

// Spelled out like STCompress, for the sake of the two pointer checks that follow the common ones.
int32_t STDecompress(uint64_t handle, STDecompressStruct* record) {
  DecodeInstance* instance = nullptr;
  const int32_t checked = Checked(handle, record, instance, __LINE__);
  if (checked != 0) return checked;
  // Both pointers are fields of the record, so they can be trusted to exist only after the size
  // has matched.
  if (record->Planes == nullptr || record->RowBytes == nullptr) return Fail(kSTNullArgument, __LINE__);
  return instance->Decompress(*record);
}

int32_t STEndDecompress(uint64_t handle) {
  DecodeInstance* instance = Lookup(handle);
  if (instance == nullptr) return Fail(kSTNoSuchHandle, __LINE__);
  return instance->EndDecompress();
}

int32_t STCloseDecompressor(uint64_t handle) {
  DecodeInstance* instance = Lookup(handle);
  if (instance == nullptr) return Fail(kSTNoSuchHandle, __LINE__);
  // Taken out of the registry before it is destroyed, so that a lookup cannot return the freed
  // instance.
  Instance::RemoveInstance(instance);
  delete instance;
  return 0;
}

}  // extern "C"
