/*
 * Makes a folder from the source path of the group's first item, and records it as destination and
 * done only after the folder exists.
 */
#include "KLFileOpCreateFolder.h"

#include <ZRQtBase/ZRQtPathUtils.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <QFile>

#include <cerrno>
#include <sys/stat.h>

int32_t KLFileOpCreateFolder::doFileOpSelf(KLFileOpItemGroup* group, int) {
  KLFileOpItem* item = group->itemAt(0);
  if (!item || item->fullPath().isEmpty()) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  const ZRQtPath folder(item->fullPath().text(), true);
  struct stat info;
  // lstat does not follow links, so a dangling link also counts as a taken name.
  if (::lstat(QFile::encodeName(folder.text()).constData(), &info) == 0) {
    ZR_LOG_EVENT(EEXIST);
    return EEXIST;
  }
  if (const int32_t result = ZRQtPathUtils::createFolder(folder)) {
    ZR_LOG_EVENT(result);
    return result;
  }
  item->setDone(true);
  item->setDestination(folder);
  return 0;
}
