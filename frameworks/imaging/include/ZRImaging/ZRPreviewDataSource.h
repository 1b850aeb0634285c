// Preview data sources: how the preview reads the pixels of a layer or a mask. The owner of
// the pixels (a layer's or a mask's mip-mapped image source in the application) fills a
// table of callbacks, version 4 with eleven entries, and the preview asks through it for
// blocks of pixels at a mip level (level n shows magnification 1 / 2^n, ZRPreviewLevelToMag).
//
// Threads: render threads make the requests; the owner initialises, invalidates and
// releases on its own thread. Every function may be called from any thread. A request
// copies the table under the data source's lock and calls the callback outside it, so
// callbacks may be slow and may run on several threads at once. ZRPreviewDataSourceInvalidate
// waits for callbacks in progress; after it returns no callback runs again.
//
// Context lifetime: with retain and release callbacks, the data source keeps the context
// alive (retained at initialisation, released when it is invalidated, initialised again or
// destroyed). Without them the owner keeps the context alive and must invalidate the data
// source before the context goes away, since others (layers, masks) may hold the data
// source longer than the owner does.
//
// Results: 0, 1005 for a null handle or pointer, a value out of range (a level outside the
// source's levels, a block outside the level's grid), 1025 for a request the table does not
// serve, 1026 for a request to a source that was never initialised or was invalidated, and
// the callbacks' own results passed up unchanged.
#pragma once

#include "ZRImagingTypes.h"

constexpr int32_t kZRPreviewDataSourceCallbacksVersion = 4;
// The levels a source serves when its table does not say: 0 to 19.
constexpr int32_t kZRPreviewDataSourceDefaultMaxMipLevel = 19;
// The largest block side a request may ask for.
constexpr int32_t kZRPreviewDataSourceMaxBlockSize = 4096;

// Every callback receives the context given at initialisation first.
// A block of blockSize x blockSize pixels of the level, row-major, pixels packed in the
// source's format; block (row, column) covers (column * blockSize, row * blockSize). Edge
// blocks hold the part inside the level at their top left.
typedef int32_t (*ZRPreviewDataSourceGetImageBlockProc)(void* context, int32_t row, int32_t column, int32_t blockSize,
                                                       int32_t level, void* pixels);
typedef int32_t (*ZRPreviewDataSourceSetImageBlockProc)(void* context, int32_t row, int32_t column, int32_t blockSize,
                                                       int32_t level, const void* pixels);
typedef int32_t (*ZRPreviewDataSourceGetByteSequenceProc)(void* context, int32_t offset, int32_t length,
                                                         int32_t level, void* bytes);
typedef int32_t (*ZRPreviewDataSourceSetByteSequenceProc)(void* context, int32_t offset, int32_t length,
                                                         int32_t level, const void* bytes);
// The lowest and the highest level the source serves (both inclusive).
typedef int32_t (*ZRPreviewDataSourceGetMipLevelProc)(void* context);
// The native tile (row, column) of the level's tiled image, lent and locked for the caller,
// who gives it back with ZRTileReleaseUse.
typedef int32_t (*ZRPreviewDataSourceGetImageBlockFastProc)(void* context, int32_t row, int32_t column,
                                                           int32_t blockSize, int32_t level, ZRDatasourceFlag flag,
                                                           __ZRTile** tile);
typedef void (*ZRPreviewDataSourceRetainProc)(void* context);
typedef void (*ZRPreviewDataSourceReleaseProc)(void* context);
// The level's whole image, lent.
typedef int32_t (*ZRPreviewDataSourceGetImageAtMipLevelProc)(void* context, int32_t level, __ZRImage** image);

// Version 4: the eleven entries in this order. Any entry but the version and the block
// reader may be null (the request it serves then answers 1025; the level range defaults to
// 0 .. 19; without retain and release the owner keeps the context alive).
struct ZRPreviewDataSourceCallbacks {
  int32_t version;
  ZRPreviewDataSourceGetImageBlockProc getImageBlock;
  ZRPreviewDataSourceSetImageBlockProc setImageBlock;
  ZRPreviewDataSourceGetByteSequenceProc getByteSequence;
  ZRPreviewDataSourceSetByteSequenceProc setByteSequence;
  ZRPreviewDataSourceGetMipLevelProc getMinMipLevel;
  ZRPreviewDataSourceGetMipLevelProc getMaxMipLevel;
  ZRPreviewDataSourceGetImageBlockFastProc getImageBlockFast;
  ZRPreviewDataSourceRetainProc retain;
  ZRPreviewDataSourceReleaseProc release;
  ZRPreviewDataSourceGetImageAtMipLevelProc getImageAtMipLevel;
};

// +1: a data source that serves nothing until it is initialised; null without memory.
ZRIMAGING_EXPORT __ZRPreviewDataSource* ZRPreviewDataSourceCreate();
// The same handle, one more reference (null for null).
ZRIMAGING_EXPORT __ZRPreviewDataSource* ZRPreviewDataSourceRetain(__ZRPreviewDataSource* source);
ZRIMAGING_EXPORT void ZRPreviewDataSourceRelease(__ZRPreviewDataSource* source);

// Binds the source to a table (copied; version 4 with a block reader, else 1005), a
// context and the full size at level 0 (width and height above 0, else 1005) in a pixel
// format (one of ZRPreviewImageMode, else 1020). The full scene becomes (0, 0, width,
// height) at magnification 1. A source bound before is first invalidated.
ZRIMAGING_EXPORT int32_t ZRPreviewDataSourceInit(__ZRPreviewDataSource* source, int32_t width, int32_t height,
                                                 ZRPreviewImageMode mode, const ZRPreviewDataSourceCallbacks* callbacks,
                                                 void* context);
// Unbinds the table and the context after waiting for the callbacks in progress on other
// threads; later requests answer 1026. Called from inside one of the source's own
// callbacks, it does not wait for that call (the caller is in it).
ZRIMAGING_EXPORT void ZRPreviewDataSourceInvalidate(__ZRPreviewDataSource* source);

// The full scene: the level-0 image as a rectangle at a magnification. Setting it changes
// the size of every level (ZRPreviewSceneGetZRRect of the scene, each side at least 1).
ZRIMAGING_EXPORT int32_t ZRPreviewDataSourceGetFullScene(__ZRPreviewDataSource* source, ZRPreviewScene* scene);
ZRIMAGING_EXPORT int32_t ZRPreviewDataSourceSetFullScene(__ZRPreviewDataSource* source, const ZRPreviewScene* scene);
ZRIMAGING_EXPORT ZRPreviewImageMode ZRPreviewDataSourceGetImageMode(__ZRPreviewDataSource* source);  // 0 unbound

// The levels the source serves (the table's answers, inclusive); 0 and -1 when unbound.
ZRIMAGING_EXPORT int32_t ZRPreviewDataSourceGetMinMipLevel(__ZRPreviewDataSource* source);
ZRIMAGING_EXPORT int32_t ZRPreviewDataSourceGetMaxMipLevel(__ZRPreviewDataSource* source);
// The size of a level: each side of the full size times 1 / 2^level plus 0.5, truncated,
// and at least 1.
ZRIMAGING_EXPORT int32_t ZRPreviewDataSourceGetLevelSize(__ZRPreviewDataSource* source, int32_t level, ZRSize* size);
// The block grid of a level: ceil(height / blockSize) rows and ceil(width / blockSize)
// columns.
ZRIMAGING_EXPORT int32_t ZRPreviewDataSourceGetBlockGrid(__ZRPreviewDataSource* source, int32_t level,
                                                         int32_t blockSize, int32_t* rows, int32_t* columns);

// Requests, each checked (level served, block inside the grid, block size 1 ..
// kZRPreviewDataSourceMaxBlockSize, pointers non-null) before its callback runs. The pixel
// buffers hold blockSize * blockSize pixels of the source's format.
ZRIMAGING_EXPORT int32_t ZRPreviewDataSourceGetImageBlock(__ZRPreviewDataSource* source, int32_t row, int32_t column,
                                                          int32_t blockSize, int32_t level, void* pixels);
ZRIMAGING_EXPORT int32_t ZRPreviewDataSourceSetImageBlock(__ZRPreviewDataSource* source, int32_t row, int32_t column,
                                                          int32_t blockSize, int32_t level, const void* pixels);
// *tile is null unless the answer is 0.
ZRIMAGING_EXPORT int32_t ZRPreviewDataSourceGetImageBlockFast(__ZRPreviewDataSource* source, int32_t row,
                                                              int32_t column, int32_t blockSize, int32_t level,
                                                              ZRDatasourceFlag flag, __ZRTile** tile);
// offset and length at least 0.
ZRIMAGING_EXPORT int32_t ZRPreviewDataSourceGetByteSequence(__ZRPreviewDataSource* source, int32_t offset,
                                                            int32_t length, int32_t level, void* bytes);
ZRIMAGING_EXPORT int32_t ZRPreviewDataSourceSetByteSequence(__ZRPreviewDataSource* source, int32_t offset,
                                                            int32_t length, int32_t level, const void* bytes);
// *image (lent by the owner) is null unless the answer is 0.
ZRIMAGING_EXPORT int32_t ZRPreviewDataSourceGetImageAtMipLevel(__ZRPreviewDataSource* source, int32_t level,
                                                               __ZRImage** image);

// The application's maker of data sources for images the preview makes itself. One
// handler per process; registering null removes it. The handler hands out a new source
// (+1) in *out.
typedef int32_t (*ZRPreviewDataSourceFactoryHandler)(ZRRect bounds, int32_t depth, int32_t planes,
                                                     ZRColorSpaceType colorSpace, __ZRPreviewDataSource** out);
ZRIMAGING_EXPORT void ZRPreviewDataSourceRegisterFactoryHandler(ZRPreviewDataSourceFactoryHandler handler);
// +1 in *out from the registered handler: 1016 without one, 1003 when it answered 0 with
// no source, else its own result (and *out null).
ZRIMAGING_EXPORT int32_t ZRPreviewDataSourceCreateWithFactory(ZRRect bounds, int32_t depth, int32_t planes,
                                                              ZRColorSpaceType colorSpace, __ZRPreviewDataSource** out);
