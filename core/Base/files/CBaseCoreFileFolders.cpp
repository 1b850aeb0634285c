// Standard folders, partial paths and bundle resources.
#include "CBaseCoreFile.h"
#include "CBaseCoreFileSupport.h"

#include "ZRErrors.h"
#include "ZRLog.h"
#include "zrsys/ZRSysFolders.h"

#include <CoreFoundation/CFBundle.h>

#include <QFile>

using namespace cbasefile_internal;

namespace {

// +1: `url` with the components of `relativePath` appended as folders; null when a
// component would leave the folder ("." or "..").
CFURLRef AppendComponents(CFURLRef url, CFStringRef relativePath) {
  CFURLRef result = static_cast<CFURLRef>(CFRetain(url));
  if (!relativePath) return result;
  for (const QByteArray& component : Utf8Of(relativePath).split('/')) {
    if (component.isEmpty()) continue;
    if (!IsOneComponent(component)) {
      CFRelease(result);
      return nullptr;
    }
    CFStringRef name = CreateString(component);
    CFURLRef longer = name ? CFURLCreateCopyAppendingPathComponent(kCFAllocatorDefault, result, name, true) : nullptr;
    if (name) CFRelease(name);
    CFRelease(result);
    if (!longer) return nullptr;
    result = longer;
  }
  return result;
}

}  // namespace

int32_t CBaseCoreFile::GetFolderPathCopy(CFStringRef bundleID, ZRFolderType type, CFStringRef relativePath,
                                         CFURLRef& url) {
  // The bundle identifier changes nothing here: every library of this system is
  // installed in the main bundle's prefix.
  (void)bundleID;
  url = nullptr;
  QString folder;
  zrsysGetFolderPath(type, false, &folder);
  if (folder.isEmpty()) return 0;
  CFURLRef base = CreateURL(QFile::encodeName(folder), true);
  if (!base) return 0;
  url = AppendComponents(base, relativePath);
  CFRelease(base);
  if (!url) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  return 0;
}

CFURLRef CBaseCoreFile::CreatePathAppendingPartialPath(CFURLRef url, CFStringRef relativePath) {
  CFURLRef result = url ? AppendComponents(url, relativePath) : nullptr;
  if (!result) ZR_LOG_EVENT(kZRBadArgumentErr);
  return result;
}

CFStringRef CBaseCoreFile::AppendAppSupportFolderCopy(CFStringRef path) {
  if (!path) return nullptr;
  CFMutableStringRef result = CFStringCreateMutableCopy(kCFAllocatorDefault, 0, path);
  CFStringAppend(result, CFSTR("/Library/Application Support"));
  return result;
}

int32_t CBaseCoreFile::GetResourceURLCopy(CFStringRef name, CFStringRef type, CFStringRef subFolder, CFURLRef& url) {
  // The bundle keeps every piece of the name inside its resources folder.
  url = CFBundleCopyResourceURL(CFBundleGetMainBundle(), name, type, subFolder);
  return 0;
}
