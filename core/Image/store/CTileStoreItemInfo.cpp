/*
 * Creates one image's cache file at the first Open, lets it be closed and reopened, and unlinks it
 * once at the end.
 */
#include "CTileStoreItemInfo.h"

#include "CImageRec.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

CTileStoreItemInfo::~CTileStoreItemInfo() {
  Close();
  DeleteFile();
}

void CTileStoreItemInfo::Initialize(CImageRec* owner, const std::string& folder, double createdAt) {
  mImage = owner;
  mPath = folder + "/Image-" + std::to_string(owner->GetInternalID());
  mCreated = createdAt;
}

int32_t CTileStoreItemInfo::Open() {
  if (mDescriptor >= 0) return 0;
  // No O_TRUNC: a file closed to make room is reopened here and must still hold its saved tiles.
  mDescriptor = ::open(mPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  return mDescriptor >= 0 ? 0 : errno;
}

int32_t CTileStoreItemInfo::Close() {
  if (mDescriptor >= 0) ::close(mDescriptor);
  mDescriptor = -1;
  return 0;
}

void CTileStoreItemInfo::DeleteFile() {
  // A second unlink could hit a newer entry's file of the same name.
  if (mDeleted || mPath.empty()) return;
  ::unlink(mPath.c_str());
  mDeleted = true;
}
