// ZRUtilsLaunchFileBrowserAtLocation on Linux: the desktop's opener, xdg-open, shows the
// URL (the file manager for a folder). The opener is found on PATH and started directly,
// without a shell, with the URL text as its one argument; it is not waited for.
#include "ZRErrors.h"
#include "ZRInterfaceExceptions.h"
#include "ZRLog.h"
#include "ZRUtils.h"

#include "zrsys/ZRSysLaunch.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

constexpr char kOpener[] = "xdg-open";
// The result when the URL gives no text the opener can take.
constexpr int32_t kNoURLText = -1;

// The opener's path on PATH: 0, or ENOENT when no folder of PATH holds an executable one.
int32_t FindOpener(QByteArray* path) {
  const char* searchPath = std::getenv("PATH");
  const QList<QByteArray> folders = QByteArray(searchPath ? searchPath : "/usr/local/bin:/usr/bin:/bin").split(':');
  for (const QByteArray& folder : folders) {
    if (folder.isEmpty()) continue;  // an empty entry would mean the working folder: never
    const QByteArray candidate = folder + '/' + kOpener;
    if (access(candidate.constData(), X_OK) == 0) {
      *path = candidate;
      return 0;
    }
  }
  return ENOENT;
}

}  // namespace

int32_t ZRUtilsLaunchFileBrowserAtLocation(CFURLRef url) try {
  const ZRLibraryCall call;
  char* text = url ? ZRUtilsGetUTF8StringCopy(CFURLGetString(url)) : nullptr;
  // A text that starts with "-" would be read by the opener as an option, not a location.
  if (!text || text[0] == '\0' || text[0] == '-') {
    std::free(text);
    ZR_LOG_EVENT(kNoURLText);
    return kNoURLText;
  }
  const QByteArray location(text);
  std::free(text);

  QByteArray opener;
  int32_t result = FindOpener(&opener);
  if (result == 0) result = zrsysLaunch(opener, QList<QByteArray>{location}, nullptr);
  if (result != 0) ZR_LOG_EVENT(result);
  return result;
} ZR_CATCH_RESULT
