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
  image = owner;
  path = folder + "/Image-" + std::to_string(owner->GetInternalID());
  created = createdAt;
}

int32_t CTileStoreItemInfo::Open() {
  if (descriptor >= 0) return 0;
  descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  return descriptor >= 0 ? 0 : errno;
}

int32_t CTileStoreItemInfo::Close() {
  if (descriptor >= 0) ::close(descriptor);
  descriptor = -1;
  return 0;
}

void CTileStoreItemInfo::DeleteFile() {
  if (deleted || path.empty()) return;
  ::unlink(path.c_str());
  deleted = true;
}
