// The object behind __ZRPreviewDataSource: a callback table and its context, bound and
// unbound by the owner while render threads make requests through it.
#pragma once

#include "ZRImaging/ZRPreviewDataSource.h"

#include <ZRCore/CBaseCore.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

class CPreviewDataSource : public CBaseCore {
 public:
  CPreviewDataSource() = default;
  ~CPreviewDataSource() override;

  int32_t Init(int32_t width, int32_t height, ZRPreviewImageMode mode, const ZRPreviewDataSourceCallbacks& callbacks,
               void* context);
  void Invalidate();

  int32_t GetFullScene(ZRPreviewScene& scene);
  int32_t SetFullScene(const ZRPreviewScene& scene);
  // How many times the full scene was set after Init: a layer made over the source takes
  // the source's size from the first change on (the source was rebound to another image).
  uint32_t FullSceneChanges() const { return mFullSceneChanges.load(); }
  ZRPreviewImageMode GetImageMode();
  int32_t GetMinMipLevel();
  int32_t GetMaxMipLevel();
  int32_t GetLevelSize(int32_t level, ZRSize& size);
  int32_t GetBlockGrid(int32_t level, int32_t blockSize, int32_t& rows, int32_t& columns);

  int32_t GetImageBlock(int32_t row, int32_t column, int32_t blockSize, int32_t level, void* pixels);
  int32_t SetImageBlock(int32_t row, int32_t column, int32_t blockSize, int32_t level, const void* pixels);
  int32_t GetImageBlockFast(int32_t row, int32_t column, int32_t blockSize, int32_t level, ZRDatasourceFlag flag,
                            __ZRTile** tile);
  int32_t GetByteSequence(int32_t offset, int32_t length, int32_t level, void* bytes);
  int32_t SetByteSequence(int32_t offset, int32_t length, int32_t level, const void* bytes);
  int32_t GetImageAtMipLevel(int32_t level, __ZRImage** image);

 private:
  // One request in progress: what it read under the lock. While a Call lives the binding
  // it copied stays valid (Invalidate waits for it).
  class Call;
  // The level range and the level's size as the binding of `call` gives them.
  struct Levels {
    int32_t min = 0;
    int32_t max = -1;
  };

  bool Begin(Call& call);
  void End();
  static Levels LevelsOf(const Call& call);
  static int32_t SizeOf(const ZRPreviewScene& scene, int32_t level, ZRSize& size);
  // Checks a block request against the binding of `call`.
  static int32_t CheckBlock(const Call& call, int32_t row, int32_t column, int32_t blockSize, int32_t level,
                            const void* pixels);
  static int32_t CheckLevel(const Call& call, int32_t level);
  static int32_t CheckBytes(const Call& call, int32_t offset, int32_t length, int32_t level, const void* bytes);
  // A request whose table entry is empty: logged 1025.
  static int32_t NotServed();

  std::mutex mMutex;
  std::condition_variable mIdle;
  bool mBound = false;
  ZRPreviewDataSourceCallbacks mTable{};
  void* mContext = nullptr;
  ZRPreviewImageMode mMode = 0;
  ZRPreviewScene mFullScene{};
  std::atomic<uint32_t> mFullSceneChanges{0};
  int32_t mInFlight = 0;  // requests between Begin and End
};
