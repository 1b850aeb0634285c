/*
 * Loads a module bundle from a URL and accepts it only if it exports both entry points and answers
 * the host's interface version. load() clears the output and turns a thrown allocation failure
 * into a result; loadChecked() takes the steps in order, and each refusal goes through Refuse(),
 * which logs it and fills the caller's error record. An accepted bundle keeps the entry point that
 * createInstance() later calls.
 */
#include <HBX/HBXPluginBundle.h>
#include <HBX/HBXPluginInterface.h>
#include <HBX/HBXTypes.h>

#include <CoreFoundation/ZRCFRef.h>
#include "HBXCFString.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRProcess.h>

#include <CoreFoundation/CFURL.h>

#include <climits>
#include <new>

namespace {

// The bundle's folder path, for the log.
QString PathOf(CFURLRef url) {
  UInt8 buffer[PATH_MAX];
  if (!url || !CFURLGetFileSystemRepresentation(url, true, buffer, sizeof(buffer))) return QString();
  return QString::fromUtf8(reinterpret_cast<const char*>(buffer));
}

// Logs why the bundle was refused, once, and answers the refusal's result.
int32_t Refuse(CFURLRef url, int32_t result, const QString& reason, HBXPluginLoadFailure failure,
               int32_t apiVersion, HBXPluginLoadError* error) {
  ZRCFRef<CFStringRef> text(HBXCreateCFString(QStringLiteral("The module bundle %1 was refused: %2")
                                                   .arg(PathOf(url), reason)));
  ZRLogWithParams(1, CFSTR("HBX"), result, CFSTR("%@"), text.get());
  // The record is optional; the log line is written either way.
  if (error) {
    error->failure = failure;
    error->apiVersion = apiVersion;
  }
  return result;
}

}  // namespace

int32_t HBXPluginBundle::load(CFURLRef url, HBXPluginBundle*& bundle, HBXPluginLoadError* error) {
  bundle = nullptr;
  try {
    return loadChecked(url, bundle, error);
  } catch (const std::bad_alloc&) {
    return kZRNoMemoryErr;
  }
}

int32_t HBXPluginBundle::loadChecked(CFURLRef url, HBXPluginBundle*& bundle, HBXPluginLoadError* error) {
  if (error) *error = HBXPluginLoadError();
  CFBundleRef created = nullptr;
  const int32_t loaded = ZRProcessLoadFramework(url, created);
  // A success code with no bundle still counts as a failure, reported as -1; a real error code is
  // passed on unchanged.
  if (loaded != 0 || !created)
    return Refuse(url, loaded != 0 ? loaded : -1, QStringLiteral("it is not a bundle"), kHBXPluginLoadNoBundle, 0,
                  error);
  ZRCFRef<CFBundleRef> framework(created);

  // The shared object is opened with a handle of its own, so that a refused bundle can be
  // closed again: nothing of it stays mapped in the process.
  ZRCFRef<CFURLRef> executable(CFBundleCopyExecutableURL(framework.get()));
  void* handle = nullptr;
  if (!executable || ZRProcessLoadDylib(executable.get(), handle) != 0 || !handle)
    return Refuse(url, -1, QStringLiteral("its shared object is missing or cannot be opened"),
                  kHBXPluginLoadNoSharedObject, 0, error);

  void* createInstance = nullptr;
  void* getAPIVersion = nullptr;
  int32_t result = 0;
  // CreateInstance is looked up first, so a bundle lacking both exports is reported for that one.
  if (ZRProcessGetDylibFunctionPointForName(handle, CFSTR("CreateInstance"), createInstance) != 0 || !createInstance) {
    result = Refuse(url, -1, QStringLiteral("it does not export CreateInstance"), kHBXPluginLoadNoCreateInstance, 0,
                    error);
  } else if (ZRProcessGetDylibFunctionPointForName(handle, CFSTR("GetAPIVersion"), getAPIVersion) != 0 ||
             !getAPIVersion) {
    result = Refuse(url, -1, QStringLiteral("it does not export GetAPIVersion"), kHBXPluginLoadNoGetAPIVersion, 0,
                    error);
  } else {
    const int32_t version = reinterpret_cast<HBXGetAPIVersionProc>(getAPIVersion)();
    // The versions must be equal, not merely compatible: a module answering 307 against the host's
    // 308 gets -1, the record holds 307, and its CreateInstance is never called.
    if (version != kHBXAPIVersion) {
      result = Refuse(url, -1,
                      QStringLiteral("its interface version is %1, the host's is %2").arg(version).arg(kHBXAPIVersion),
                      kHBXPluginLoadWrongAPIVersion, version, error);
    } else {
      // Only here can the output become non-null, so a null bundle marks every failure for the
      // unload below, a failed allocation included.
      bundle = new (std::nothrow) HBXPluginBundle(framework.get(), createInstance, version);
      if (!bundle) result = kZRNoMemoryErr;
      if (error) error->apiVersion = version;
    }
  }
  // A refused bundle's shared object is closed; an accepted one stays open for good (its
  // module objects live on after this object).
  if (!bundle) ZRProcessUnloadDylib(handle);
  return result;
}

// Takes its own reference, since the loader's is released when loadChecked() returns.
HBXPluginBundle::HBXPluginBundle(CFBundleRef bundle, void* createInstance, int32_t apiVersion)
    : mBundle(static_cast<CFBundleRef>(const_cast<void*>(CFRetain(bundle)))),
      mCreateInstance(createInstance),
      mAPIVersion(apiVersion) {}

HBXPluginBundle::~HBXPluginBundle() { CFRelease(mBundle); }

// The stored address stays valid because the handle opened in loadChecked() is kept open after
// acceptance, even past the destructor.
HBXPluginInterface* HBXPluginBundle::createInstance() const {
  return reinterpret_cast<HBXCreateInstanceProc>(mCreateInstance)();
}
