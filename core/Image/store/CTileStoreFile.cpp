/*
 * Writes each image's tiles into one file and reads them back, at an offset computed from the
 * tile's slot. SaveTiles and LoadTile run in the same three steps: BeginIOLocked finds or makes
 * the entry and opens its file under mMutex, the transfer runs without the mutex, and EndIO gives
 * the entry back. Meanwhile the busy count keeps CloseOldestLocked off the descriptor, and the
 * extra reference keeps the entry alive if Remove drops it. Entries join and leave mItems and
 * mOpenOrder together, and mOpenFiles counts the listed ones whose file is open.
 */
#include "CTileStoreFile.h"

#include "CImageRec.h"
#include "CImageTile.h"
#include "CTileStoreFolders.h"
#include "CTileStoreItemInfo.h"
#include "ZRErrors.h"
#include "ZRLog.h"

#include <CoreFoundation/CFDate.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <unistd.h>

namespace {

// Whole-block positioned I/O: retried after interruptions and partial transfers. A read
// that meets the end of the file is EIO: the slot was never written.
int32_t WriteAt(int descriptor, const uint8_t* bytes, int64_t count, int64_t offset) {
  while (count > 0) {
    // The offset is passed in rather than kept in the descriptor, so parallel transfers do not
    // disturb each other. After 40000 of 65536 bytes, the next round writes 25536 at offset +
    // 40000.
    const ssize_t done = ::pwrite(descriptor, bytes, static_cast<size_t>(count), offset);
    if (done < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes += done;
    count -= done;
    offset += done;
  }
  return 0;
}

int32_t ReadAt(int descriptor, uint8_t* bytes, int64_t count, int64_t offset) {
  while (count > 0) {
    const ssize_t done = ::pread(descriptor, bytes, static_cast<size_t>(count), offset);
    if (done < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (done == 0) return EIO;
    bytes += done;
    count -= done;
    offset += done;
  }
  return 0;
}

}  // namespace

CTileStoreFile::~CTileStoreFile() {
  for (CTileStoreItemInfo* info : mOpenOrder) info->Release();
}

// BeginIOLocked calls this with mMutex already held, so the mutex has to let its owner lock it
// again. The flag is set only once the folder is made, so a failure is tried afresh at the next
// call.
int32_t CTileStoreFile::Open() {
  StMutexLocker lock(mMutex);
  if (mFolderMade) return 0;
  const std::string& folder = StoreFolderLocked();
  if (folder.empty()) {
    ZR_LOG_EVENT(kZRObjectNotObtainedErr);
    return kZRObjectNotObtainedErr;
  }
  const int32_t result = CTileStoreFolders::MakePrivateFolder(CacheFolderLocked(), folder);
  if (result != 0) {
    ZR_LOG_EVENT(result);
    return result;
  }
  mFolderMade = true;
  return 0;
}

void CTileStoreFile::CloseOldestLocked() {
  // openOrder is in the order entries were made, so the first open one is the oldest.
  for (CTileStoreItemInfo* info : mOpenOrder) {
    // A busy file is passed over because a transfer is using its descriptor outside the mutex.
    // When every open file is busy, none closes and the caller opens its file all the same.
    if (info->IsOpen() && !info->IsBusy()) {
      info->Close();
      --mOpenFiles;
      return;
    }
  }
}

CTileStoreItemInfo* CTileStoreFile::BeginIOLocked(CImageRec* image, int32_t& result) {
  if (!image) {
    // Only tiles of an image have a cache file to go to.
    result = kZRBadArgumentErr;
    ZR_LOG_EVENT(result);
    return nullptr;
  }
  result = Open();
  if (result != 0) return nullptr;
  CTileStoreItemInfo* info;
  auto found = mItems.find(image);
  if (found != mItems.end()) {
    info = found->second;
  } else {
    info = new (std::nothrow) CTileStoreItemInfo();
    if (!info) {
      result = kZRAllocationErr;
      ZR_LOG_EVENT(result);
      return nullptr;
    }
    info->Initialize(image, StoreFolderLocked(), CFAbsoluteTimeGetCurrent());
    mOpenOrder.push_back(info);
    mItems.emplace(image, info);
  }
  // An entry whose file failed to open stays listed, and a later call tries again here. It is
  // counted only after Open has succeeded.
  if (!info->IsOpen()) {
    if (mOpenFiles >= kMaxOpenFiles) CloseOldestLocked();
    result = info->Open();
    if (result != 0) {
      ZR_LOG_EVENT(result);
      return nullptr;
    }
    ++mOpenFiles;
  }
  info->BeginIO();
  info->AddRef();
  return info;
}

void CTileStoreFile::EndIO(CTileStoreItemInfo* info) {
  {
    StMutexLocker lock(mMutex);
    info->EndIO();
  }
  // Done outside the mutex: after a Remove this can be the last reference, and the destructor then
  // closes the file.
  info->Release();
}

int32_t CTileStoreFile::SaveTiles(CImageTile* const* tiles, int32_t count) {
  if (count < 1) return 0;
  int32_t result = 0;
  CTileStoreItemInfo* info;
  {
    StMutexLocker lock(mMutex);
    // All tiles of one call belong to one image: the first one's.
    info = BeginIOLocked(tiles[0]->GetParent(), result);
    if (!info) return result;
    // Slots are handed out under the mutex, so two saves of one image cannot get the same one. A
    // tile that already has a slot overwrites its old block.
    for (int32_t index = 0; index < count; ++index)
      if (tiles[index]->GetStoreSlot() < 0) tiles[index]->SetStoreSlot(info->TakeSlot());
  }
  for (int32_t index = 0; index < count && result == 0; ++index) {
    CImageTile* tile = tiles[index];
    const int64_t slotSize = tile->GetLoadedSize();
    const uint8_t* pixels = tile->GetDataPtr();
    if (!pixels || tile->GetMemorySize() < slotSize) {
      result = kZRBadArgumentErr;
      ZR_LOG_EVENT(result);
      break;
    }
    // With a slotSize of 65536, slot 3 starts at byte 196608. The 64-bit slotSize makes the
    // product 64-bit too, so offsets beyond 2 GB come out right.
    result = WriteAt(info->GetDescriptor(), pixels, slotSize, tile->GetStoreSlot() * slotSize);
    if (result != 0) ZR_LOG_EVENT(result);
  }
  EndIO(info);
  return result;
}

int32_t CTileStoreFile::LoadTile(CImageTile* tile) {
  int32_t result = 0;
  CTileStoreItemInfo* info;
  {
    StMutexLocker lock(mMutex);
    info = BeginIOLocked(tile->GetParent(), result);
    if (!info) return result;
  }
  const int64_t slotSize = tile->GetLoadedSize();
  uint8_t* pixels = tile->GetDataPtr();
  if (tile->GetStoreSlot() < 0 || !pixels || tile->GetMemorySize() < slotSize) {
    result = kZRBadArgumentErr;
  } else {
    result = ReadAt(info->GetDescriptor(), pixels, slotSize, tile->GetStoreSlot() * slotSize);
  }
  if (result != 0) ZR_LOG_EVENT(result);
  EndIO(info);
  return result;
}

int32_t CTileStoreFile::Close() {
  StMutexLocker lock(mMutex);
  return 0;
}

int32_t CTileStoreFile::Remove(CImageRec* image) {
  StMutexLocker lock(mMutex);
  auto found = mItems.find(image);
  if (found == mItems.end()) return 0;
  CTileStoreItemInfo* info = found->second;
  mItems.erase(found);
  mOpenOrder.erase(std::find(mOpenOrder.begin(), mOpenOrder.end(), info));
  // Taken off the count even if a transfer still has the file open, because CloseOldestLocked can
  // no longer find this entry to close it.
  if (info->IsOpen()) --mOpenFiles;
  info->DeleteFile();
  // An I/O still under way holds its own reference; the file closes when it ends.
  info->Release();
  return 0;
}

int32_t CTileStoreFile::GetEntryCount() {
  StMutexLocker lock(mMutex);
  return static_cast<int32_t>(mOpenOrder.size());
}

int32_t CTileStoreFile::GetOpenFileCount() {
  StMutexLocker lock(mMutex);
  return mOpenFiles;
}

std::string CTileStoreFile::GetFilePath(CImageRec* image) {
  StMutexLocker lock(mMutex);
  auto found = mItems.find(image);
  return found == mItems.end() ? std::string() : found->second->GetPath();
}

int32_t CTileStoreFile::GetNextSlot(CImageRec* image) {
  StMutexLocker lock(mMutex);
  auto found = mItems.find(image);
  return found == mItems.end() ? -1 : found->second->GetNextSlot();
}

bool CTileStoreFile::IsFileOpen(CImageRec* image) {
  StMutexLocker lock(mMutex);
  auto found = mItems.find(image);
  return found != mItems.end() && found->second->IsOpen();
}
