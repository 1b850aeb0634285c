#include "BRFoldersPaneLog.h"

#include "KLUtils.h"

#include <ZRCore/ZRLog.h>

#include <cstdio>

std::atomic<int> BRFoldersPaneLog::sLevel{0};
std::atomic<int> BRFoldersPaneLog::sMode{1};

void BRFoldersPaneLog::trace(int minimum, const QString& text) {
  if (!enabled(minimum)) return;
  // Folder names come from the disk: logged escaped and bounded.
  const QByteArray line = KLUtils::logText(text);
  ZRLogUTF8("%s\n", line.constData());
  if (mode() == 2) std::fprintf(stderr, "%s\n", line.constData());
}
