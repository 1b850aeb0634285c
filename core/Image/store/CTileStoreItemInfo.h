// One image's cache file in the tile store: "Image-<internalID>" in the store folder, a
// row of raw tile slots. Slot n starts at n * S, S being one tile's memory (rowBytes *
// height); slots are handed out in order on first save and never given back while the
// image lives.
//
// Locking: every field is guarded by the owning store's mutex. The descriptor is used for
// reads and writes without that mutex while `mIoCount` is above 0, and an entry is never
// closed in that state, so the descriptor stays valid for the I/O.
#pragma once

#include "CBaseCore.h"

#include <CoreFoundation/CFURL.h>

#include <stdint.h>
#include <string>

class CImageRec;

class CTileStoreItemInfo : public CBaseCore {
 public:
  CTileStoreItemInfo() = default;
  // Closes the file and deletes it unless DeleteFile() already did.
  ~CTileStoreItemInfo() override;

  // The image (not retained) and the file "Image-<internalID>" in `folder`.
  void Initialize(CImageRec* owner, const std::string& folder, double createdAt);
  // Opens the file for reading and writing, creating it (mode 0600, never through a
  // link) when missing. 0 or the platform's error number.
  int32_t Open();
  // 0. Must not be called while `mIoCount` is above 0.
  int32_t Close();
  // Deletes the file now (its image is gone); an open descriptor keeps working until
  // closed, so a save already under way cannot touch a newer file of the same name.
  void DeleteFile();

  bool IsOpen() const { return mDescriptor >= 0; }
  int GetDescriptor() const { return mDescriptor; }
  CImageRec* GetImage() const { return mImage; }
  const std::string& GetPath() const { return mPath; }
  double GetCreated() const { return mCreated; }
  // The next free slot, then advanced.
  int32_t TakeSlot() { return mNextSlot++; }
  int32_t GetNextSlot() const { return mNextSlot; }
  void BeginIO() { ++mIoCount; }
  void EndIO() { --mIoCount; }
  bool IsBusy() const { return mIoCount > 0; }

 private:
  CImageRec* mImage = nullptr;
  std::string mPath;
  int mDescriptor = -1;
  int32_t mNextSlot = 0;
  int32_t mIoCount = 0;
  double mCreated = 0;
  bool mDeleted = false;
};
