// The flat interface of preview data sources and the process-wide factory handler.
#include "ZRImaging/ZRPreviewDataSource.h"

#include "ImagingCall.h"
#include "PreviewDataSource.h"

#include <mutex>

// The new source takes no size, mode or callbacks; those arrive through ZRPreviewDataSourceInit.
__ZRPreviewDataSource* ZRPreviewDataSourceCreate() try {
  return new CPreviewDataSource();
} ZR_IMAGING_CATCH_RETURN(nullptr)

__ZRPreviewDataSource* ZRPreviewDataSourceRetain(__ZRPreviewDataSource* source) {
  return zrimaging::RetainHandle(source);
}

void ZRPreviewDataSourceRelease(__ZRPreviewDataSource* source) {
  zrimaging::ReleaseHandle(source);
}

int32_t ZRPreviewDataSourceInit(__ZRPreviewDataSource* source, int32_t width, int32_t height, ZRPreviewImageMode mode,
                                const ZRPreviewDataSourceCallbacks* callbacks, void* context) try {
  ZR_IMAGING_REQUIRE(source, kZRBadArgumentErr);
  // The callback table is dereferenced in the call below and so must not be null. The context is
  // passed on as given, null included.
  ZR_IMAGING_REQUIRE(callbacks, kZRBadArgumentErr);
  return source->Init(width, height, mode, *callbacks, context);
} ZR_IMAGING_CATCH_RESULT

void ZRPreviewDataSourceInvalidate(__ZRPreviewDataSource* source) try {
  ZR_IMAGING_REQUIRE(source, );
  source->Invalidate();
} ZR_IMAGING_CATCH_VOID

int32_t ZRPreviewDataSourceGetFullScene(__ZRPreviewDataSource* source, ZRPreviewScene* scene) try {
  ZR_IMAGING_REQUIRE(source, kZRBadArgumentErr);
  ZR_IMAGING_REQUIRE(scene, kZRBadArgumentErr);
  return source->GetFullScene(*scene);
} ZR_IMAGING_CATCH_RESULT

int32_t ZRPreviewDataSourceSetFullScene(__ZRPreviewDataSource* source, const ZRPreviewScene* scene) try {
  ZR_IMAGING_REQUIRE(source, kZRBadArgumentErr);
  ZR_IMAGING_REQUIRE(scene, kZRBadArgumentErr);
  return source->SetFullScene(*scene);
} ZR_IMAGING_CATCH_RESULT

ZRPreviewImageMode ZRPreviewDataSourceGetImageMode(__ZRPreviewDataSource* source) try {
  // A null source answers mode 0, the same value as after a caught exception.
  ZR_IMAGING_REQUIRE(source, 0);
  return source->GetImageMode();
} ZR_IMAGING_CATCH_RETURN(0)

int32_t ZRPreviewDataSourceGetMinMipLevel(__ZRPreviewDataSource* source) try {
  ZR_IMAGING_REQUIRE(source, 0);
  return source->GetMinMipLevel();
} ZR_IMAGING_CATCH_RETURN(0)

int32_t ZRPreviewDataSourceGetMaxMipLevel(__ZRPreviewDataSource* source) try {
  // With a null source the maximum is -1 while the minimum is 0, so a loop from minimum to maximum
  // level runs zero times.
  ZR_IMAGING_REQUIRE(source, -1);
  return source->GetMaxMipLevel();
} ZR_IMAGING_CATCH_RETURN(-1)

int32_t ZRPreviewDataSourceGetLevelSize(__ZRPreviewDataSource* source, int32_t level, ZRSize* size) try {
  ZR_IMAGING_REQUIRE(source, kZRBadArgumentErr);
  // Checked here because the pointer becomes a reference in the next call. The same holds for the
  // scene pointers above and the grid counts below.
  ZR_IMAGING_REQUIRE(size, kZRBadArgumentErr);
  return source->GetLevelSize(level, *size);
} ZR_IMAGING_CATCH_RESULT

int32_t ZRPreviewDataSourceGetBlockGrid(__ZRPreviewDataSource* source, int32_t level, int32_t blockSize,
                                        int32_t* rows, int32_t* columns) try {
  ZR_IMAGING_REQUIRE(source, kZRBadArgumentErr);
  ZR_IMAGING_REQUIRE(rows, kZRBadArgumentErr);
  ZR_IMAGING_REQUIRE(columns, kZRBadArgumentErr);
  // The level comes before the block size here, while the image block calls take the block size
  // before the level. All are int32_t, so a swapped pair still compiles.
  return source->GetBlockGrid(level, blockSize, *rows, *columns);
} ZR_IMAGING_CATCH_RESULT

int32_t ZRPreviewDataSourceGetImageBlock(__ZRPreviewDataSource* source, int32_t row, int32_t column,
                                         int32_t blockSize, int32_t level, void* pixels) try {
  ZR_IMAGING_REQUIRE(source, kZRBadArgumentErr);
  // The pixel pointer is passed on as a pointer, so this layer checks only the source it calls
  // through. The block and byte calls that follow work the same way.
  return source->GetImageBlock(row, column, blockSize, level, pixels);
} ZR_IMAGING_CATCH_RESULT

int32_t ZRPreviewDataSourceSetImageBlock(__ZRPreviewDataSource* source, int32_t row, int32_t column,
                                         int32_t blockSize, int32_t level, const void* pixels) try {
  ZR_IMAGING_REQUIRE(source, kZRBadArgumentErr);
  return source->SetImageBlock(row, column, blockSize, level, pixels);
} ZR_IMAGING_CATCH_RESULT

int32_t ZRPreviewDataSourceGetImageBlockFast(__ZRPreviewDataSource* source, int32_t row, int32_t column,
                                             int32_t blockSize, int32_t level, ZRDatasourceFlag flag,
                                             __ZRTile** tile) try {
  ZR_IMAGING_REQUIRE(source, kZRBadArgumentErr);
  return source->GetImageBlockFast(row, column, blockSize, level, flag, tile);
} ZR_IMAGING_CATCH_RESULT

int32_t ZRPreviewDataSourceGetByteSequence(__ZRPreviewDataSource* source, int32_t offset, int32_t length,
                                           int32_t level, void* bytes) try {
  ZR_IMAGING_REQUIRE(source, kZRBadArgumentErr);
  return source->GetByteSequence(offset, length, level, bytes);
} ZR_IMAGING_CATCH_RESULT

int32_t ZRPreviewDataSourceSetByteSequence(__ZRPreviewDataSource* source, int32_t offset, int32_t length,
                                           int32_t level, const void* bytes) try {
  ZR_IMAGING_REQUIRE(source, kZRBadArgumentErr);
  return source->SetByteSequence(offset, length, level, bytes);
} ZR_IMAGING_CATCH_RESULT

int32_t ZRPreviewDataSourceGetImageAtMipLevel(__ZRPreviewDataSource* source, int32_t level, __ZRImage** image) try {
  ZR_IMAGING_REQUIRE(source, kZRBadArgumentErr);
  return source->GetImageAtMipLevel(level, image);
} ZR_IMAGING_CATCH_RESULT

namespace {

// Guards sFactoryHandler, which is shared by the whole process; both registering and creating take
// it.
std::mutex sFactoryMutex;
// Null means that no handler is registered, and creating through the factory then answers
// kZRNotFoundErr.
ZRPreviewDataSourceFactoryHandler sFactoryHandler = nullptr;

}  // namespace

void ZRPreviewDataSourceRegisterFactoryHandler(ZRPreviewDataSourceFactoryHandler handler) {
  std::lock_guard<std::mutex> lock(sFactoryMutex);
  // The last registration wins, and registering null takes the handler away. A creation that has
  // already copied the old handler still calls it, so that handler must stay callable after being
  // replaced.
  sFactoryHandler = handler;
}

int32_t ZRPreviewDataSourceCreateWithFactory(ZRRect bounds, int32_t depth, int32_t planes, ZRColorSpaceType colorSpace,
                                             __ZRPreviewDataSource** out) try {
  // Without a place for the answer nothing is tried. Once the pointer is known to be good it is
  // cleared first, so later failures leave the caller with null and not an old handle.
  ZR_IMAGING_REQUIRE(out, kZRBadArgumentErr);
  *out = nullptr;
  ZRPreviewDataSourceFactoryHandler handler;
  {
    // The lock covers only the copying of the handler. The call is made outside it, because a
    // handler that registers another one or creates a source itself would otherwise lock a
    // non-recursive mutex twice on one thread.
    std::lock_guard<std::mutex> lock(sFactoryMutex);
    handler = sFactoryHandler;
  }
  if (!handler) {
    ZR_LOG_EVENT(kZRNotFoundErr);
    return kZRNotFoundErr;
  }
  // The handler writes to this local and not to the caller's pointer, which keeps the answer of a
  // failing handler from getting through.
  __ZRPreviewDataSource* made = nullptr;
  // The handler's own error code goes back to the caller unchanged.
  const int32_t result = handler(bounds, depth, planes, colorSpace, &made);
  // A handler that fails keeps whatever it made; nothing it answers is passed on.
  if (result != kZRNoErr) return result;
  // A handler that reports success but makes nothing is turned into an error, so kZRNoErr from
  // this function means that the caller's handle isn't null.
  if (!made) {
    ZR_LOG_EVENT(kZRNoResultErr);
    return kZRNoResultErr;
  }
  *out = made;
  // No reference is added on the way out: the caller gets the handle just as the handler made it.
  return kZRNoErr;
} ZR_IMAGING_CATCH_RESULT
