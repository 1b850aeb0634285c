#include "BRFoldersPaneLog.h"

#include "KLUtils.h"

#include <ZRCore/ZRLog.h>

std::atomic<int> BRFoldersPaneLog::sLevel{0};

void BRFoldersPaneLog::trace(int minimum, const QString& text) {
  if (!enabled(minimum)) return;
  // Folder names come from the disk: logged escaped and bounded.
  ZRLogUTF8("%s\n", KLUtils::logText(text).constData());
}
