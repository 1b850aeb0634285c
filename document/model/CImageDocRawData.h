// The raw-development data of a document opened for the GPU pipeline: a wrapper that owns
// the raw engine's record of decoded raw data (ZRLumexData) and reads the few fields the
// document library needs. Copies of a document share the wrapper.
//
// The record belongs to the raw engine: only the engine can copy or free it. The raw-engine
// adapter installs those two operations (SetEngine) when it loads the engine; a wrapper
// hands its record back through them when it is destroyed. Without an installed engine
// there is nothing that could have made a record: a record is then left alone at
// destruction and a copy answers 1058 (the engine's entry point is missing).
#pragma once

#include <ZRDocument/ZRDocTypes.h>

#include <ZRCore/CBaseCore.h>
#include <ZRCore/ZRGeometry.h>

#include <stdint.h>

class CImageDocRawData : public CBaseCore {
 public:
  // Byte offsets of the fields read from the engine's record.
  static constexpr size_t kProxyOffset = 0;
  static constexpr size_t kSourceOffset = 8;
  static constexpr size_t kFullFrameSizeOffset = 24;
  static constexpr size_t kScale35mmOffset = 36;
  static constexpr size_t kRawProxyOffset = 40;
  static constexpr size_t kOrientationOffset = 56;

  struct EngineProcs {
    int32_t (*release)(ZRLumexData* data);
    int32_t (*copy)(ZRLumexData* data, ZRLumexData** copy);  // +1 in *copy
  };
  // Installs the engine's operations (copied; null removes them). Thread-safe.
  static void SetEngine(const EngineProcs* procs);

  // Takes ownership of the record (may be null).
  explicit CImageDocRawData(ZRLumexData* data) : mData(data) {}
  ~CImageDocRawData() override;

  ZRLumexData* lumexData() const { return mData; }
  // The fields of the record; zero without one.
  void* proxy() const;
  void* source() const;
  ZRSize fullFrameSize() const;
  int32_t orientation() const;
  // The focal length factor to 35 mm film (float), 0 when the engine does not know it.
  float scale35mm() const;
  bool isRawProxy() const;
  // A new wrapper (+1 in `out`) around the engine's copy of the record. On failure `out`
  // holds a wrapper without record, which the caller releases.
  int32_t createCopy(CImageDocRawData*& out) const;

 private:
  ZRLumexData* mData;  // owned, handed back to the engine
};
