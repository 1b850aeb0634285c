#pragma once
// The entropy coder of wavelet panels: turns the integer coefficients of a panel (one
// plane per component) into one embedded bit-plane stream per component and back. Each
// stream holds a preamble with the high planes of the LL band, one segment per bit plane
// (a sorting pass naming the coefficients that become significant by their tree
// addresses, then a refinement pass), and a low-bit segment for what lies below the last
// coded plane. A stream cut after any segment, or anywhere, still decodes to an
// approximation; the byte size of every segment is kept for the file writer.
//
// A walker belongs to one panel procedure and is used by one thread at a time.
#include "LogicalWaveletPacker.h"
#include "QuadrantIterator.h"
#include "WaveletPlane.h"

#include <ResizeEngine/ImagePacker.h>

#include <cstdint>
#include <memory>
#include <vector>

class DataBuffer;

class FastWaveletWalker : public ImagePacker {
 public:
  // Panels larger than this are refused: run lengths of the low-bit pass are 25 bits.
  static constexpr uint64_t kMaxCoefficients = uint64_t(1) << 24;

  struct FastWaveletNode {
    uint32_t m_usMagnitude = 0;
    uint8_t m_ucSign = 0;
    uint8_t m_ucSPlusPShift = 0;
    uint64_t m_ulSubTreeMax = 0;
  };

  FastWaveletWalker();
  ~FastWaveletWalker() override;

  void SetMaximumSize(unsigned int maxWidth, unsigned int maxHeight) override;
  // 0, 1 when memory runs out, 4 for a maximum size past kMaxCoefficients.
  uint32_t Allocate() override;
  void Deallocate() override;
  // Every component of the view (16-bit samples as signed 16-bit, wider ones as signed
  // 32-bit coefficients) into destinations[c]; the planes forms below do the work.
  uint32_t Pack(const ImageView& source, DataBuffer** destinations) override;
  uint32_t Unpack(DataBuffer** sources, const ImageView& destination) override;
  // Codes component c of planes into buffers[c] (borrowed). 0 or the first error.
  uint32_t Pack(const WaveletPlane* planes, uint16_t count, DataBuffer** buffers);
  // Decodes buffers[c] into planes[c]. A stream that ends early (3) still decodes; 0 or
  // the first other error (the coefficients decoded so far are written even then).
  uint32_t Unpack(DataBuffer** buffers, const WaveletPlane* planes, uint16_t count);

  // Lowest bit plane coded by bit-plane passes, per component (1 to 3; default 3).
  uint32_t m_ulStopBitplane[kMaxComponents];
  // 1: end every stream after the last bit-plane segment (no low-bit pass).
  uint32_t m_ulNoLowBitPass = 0;

  static uint32_t LevelsOf(uint32_t dimension);
  // Component c of a view as a coefficient plane.
  static WaveletPlane PlaneOf(const ImageView& view, unsigned short c);

  // Counts the address symbols written, per code table (table generation only). tally:
  // borrowed, 81 x 238 entries; kept across Allocate.
  void SetAddressSymbolTally(uint32_t (*tally)[kNumLevelDiffSymbols]) {
    mTally = tally;
    if (mPacker) mPacker->SetAddressSymbolTally(tally);
  }

 private:
  using Node = FastWaveletNode;
  uint32_t SetGeometry(uint32_t width, uint32_t height);
  void AssignSPlusPShifts();
  uint64_t Shifted(const Node& n) const { return uint64_t(n.m_usMagnitude) << n.m_ucSPlusPShift; }
  Node& At(uint32_t x, uint32_t y) { return mNodes[size_t(y) * mWidth + x]; }
  uint32_t PackComponent(const WaveletPlane& plane, DataBuffer* buffer);
  uint32_t UnpackComponent(DataBuffer* buffer, const WaveletPlane& plane);
  void ComputeAllSubTreeMax();
  void ComputeLLAndDetailBitplanes(uint32_t& llBits, uint32_t& detailBits);
  uint32_t PackPreambleAndLLBits(uint32_t llBits, uint32_t detailBits);
  uint32_t UnpackPreambleAndLLBits(uint32_t& detailBits);
  uint32_t PackParticipatingRoots();
  uint32_t UnpackParticipatingRoots();
  uint32_t AddressRecursion(uint32_t x, uint32_t y, WaveletTreeAddress address);
  uint32_t ComputeContext(const WaveletTreeAddress& address);
  void Reconstruct(int32_t plane, uint32_t refined);
  uint32_t AppendToList(uint32_t x, uint32_t y);

  // Low-bit passes.
  uint32_t PackLSBsByList(int32_t plane);
  uint32_t UnpackLSBsByList(int32_t plane);
  uint32_t SendLowCoeff(uint32_t w, uint32_t h);
  uint32_t ReceiveLowCoeff(uint32_t w, uint32_t h);
  uint32_t PackLSBsByBlocks(uint32_t stop);
  uint32_t UnpackLSBsByBlocks(uint32_t stop);
  bool LoadBlock(uint32_t x, uint32_t y, int32_t k);
  uint32_t LowBitQuadrant(uint32_t stop, uint32_t quadrant, bool write);

  uint32_t m_ulMaxWidth = 0, m_ulMaxHeight = 0;
  uint32_t mWidth = 0, mHeight = 0;
  uint32_t mLastWidth = 0, mLastHeight = 0;
  int32_t mNumLevels = 0;
  uint32_t mLLWidth = 0, mLLHeight = 0;
  std::vector<Node> mNodes;
  std::vector<Node> mSavedNodes;  // the nodes before a low-bit pass that may find no data
  bool mLowPassRanOut = false;    // a block-wise low-bit pass found its data ended
  std::vector<uint32_t> mSigList;  // node indices
  uint32_t mNumSigList = 0;
  uint32_t mNumTmpList = 0;
  std::vector<uint8_t> mRootPartMap;
  std::vector<uint32_t> mRootXY;   // x, y of every root in root order
  uint64_t mThreshold = 0;
  uint64_t mPrevThreshold = 0;
  std::unique_ptr<LogicalWaveletPacker> mPacker;
  uint32_t mContext = 0;
  uint32_t m_ulMagnitude[4] = {}, m_ulSign[4] = {}, m_ulSignMap[4] = {};
  int32_t mMinLevel = 0;
  uint16_t mComponentIndex = 0;
  QuadrantIterator mIterator;
  uint32_t (*mTally)[kNumLevelDiffSymbols] = nullptr;
};
