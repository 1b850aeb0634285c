#pragma once
// A frame: "F" (of a single-frame image), "f" (of a multi-frame image), "N" (no panels),
// or no header at all when a single-frame image has a single panel. Keeps a small cache
// of parsed panel readers, most recently used first, and the table of panel positions.
#include "KWAVComponentReader.h"
#include "KWAVHeaderTagReader.h"
#include "KWAVPanelReader.h"
#include "KWAVRecords.h"

#include <memory>
#include <vector>

class KWAVFrameReader : public KWAVComponentReader {
 public:
  // Panel readers kept at most, so a caller cannot make the reader allocate without bound.
  static constexpr uint32_t kMaxPanelCaching = 64;

  uint32_t SetBuffer(DataBuffer* buffer, uint32_t offset) override;
  uint32_t ProcessHeaderTag(uint8_t id, uint32_t length, DataBuffer& buffer) override;
  uint32_t TotalSize() override;
  uint32_t GetNumSegments() override;
  uint32_t GetSegmentSize(uint16_t segment) override;
  uint32_t SetSubComponent(uint32_t panel, bool headerOnly) override;
  void Reset() override;

  void SetFrameValue(uint32_t value) { mFrameValue = value; }
  uint32_t SetPanelCaching(uint32_t count);
  const KWAVFrame& Frame() const { return mFrame; }
  KWAVHeaderTagReader& UserDataTag() { return mUserData; }

  uint32_t GetPanel(uint32_t panel, KWAVPanel& record);
  uint32_t MaximumPanelSizes(uint32_t& width, uint32_t& height);
  uint32_t ScreenSizes(uint32_t panel, uint32_t* sizes);
  uint32_t MaximumScreenSizes(uint32_t* sizes);
  uint32_t GetScreen(uint32_t panel, uint32_t screen, DataBuffer& target);
  uint32_t GetScreens(uint32_t panel, DataBuffer** targets);

 private:
  struct PanelRow {
    int32_t top, left, bottom, right;
    uint32_t paddedWidth, paddedHeight;
  };
  uint32_t PreparePanelCache();
  uint32_t ComputePanelDimensions(uint32_t count);
  void MoveToFront(size_t orderIndex);

  KWAVFrame mFrame;
  uint32_t mPanelCaching = 1;
  std::vector<std::unique_ptr<KWAVPanelReader>> mPanelReaders;
  std::vector<int32_t> mSlotPanel;   // panel held by each slot, -1 for none
  std::vector<uint32_t> mOrder;      // slots, most recently used first
  KWAVPanelReader* mCurrentReader = nullptr;
  uint32_t mFrameValue = 0;
  KWAVHeaderTagReader mUserData;
  std::vector<PanelRow> mPanelTable;
  uint32_t mFilledRows = 0;
  uint32_t mDefaultWidth = 0;
  uint32_t mDefaultHeight = 0;
  uint32_t mExpectedScreens = 0;  // screens of every panel; 0 until known
};
