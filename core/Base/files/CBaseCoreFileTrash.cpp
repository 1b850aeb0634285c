// The trash: moving items in, asking whether a volume has one, and moving items back.
#include "CBaseCoreFile.h"
#include "CBaseCoreFileSupport.h"

#include "ZRErrors.h"
#include "ZRLog.h"
#include "zrsys/ZRSysTrash.h"

using namespace cbasefile_internal;

int32_t CBaseCoreFile::RecycleItemCopy(CFURLRef url, CFURLRef& trashed) {
  trashed = nullptr;
  QByteArray path;
  if (const int32_t result = LoggedPathOfURL(url, &path)) return result;
  QByteArray inTrash;
  const int32_t result = zrsysMoveToTrash(path, &inTrash);
  if (result != 0) return result;
  trashed = CreateURL(inTrash, CFURLHasDirectoryPath(url));
  return 0;
}

bool CBaseCoreFile::CanRecycleItem(CFURLRef url) {
  QByteArray path;
  if (LoggedPathOfURL(url, &path) != 0) return false;
  return zrsysCanMoveToTrash(path);
}

int32_t CBaseCoreFile::RestoreRecycledItem(CFURLRef original, CFURLRef trashed) {
  const int32_t result = MoveFile(trashed, original);
  if (result != 0) return result;
  // The trash keeps a record of each item beside it; once the item is back, its record
  // would show a ghost in file managers.
  QByteArray originalPath, trashedPath;
  if (PathOfURL(original, &originalPath) && PathOfURL(trashed, &trashedPath))
    zrsysForgetTrashedItem(trashedPath, originalPath);
  return 0;
}
