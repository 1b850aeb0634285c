// Bundles. Every bundle is a folder with its info dictionary in "Info.plist" (an empty
// dictionary when the file is missing or holds no dictionary) and its resources in
// "share/corvane" below it. The main bundle is the program's install folder (the folder
// above the executable's "bin" folder, or the executable's own folder when it has none;
// the environment variable ZR_BUNDLE_DIR names another folder instead); its executable is
// the running program. Another bundle's executable is the file named by
// "CFBundleExecutable" in its folder. Bundles never change once made.
#pragma once

#include <CoreFoundation/CFBase.h>
#include <CoreFoundation/CFDictionary.h>
#include <CoreFoundation/CFString.h>
#include <CoreFoundation/CFURL.h>

CF_EXTERN_C_BEGIN

CF_EXPORT CFTypeID CFBundleGetTypeID(void);
// Lent; lives for the whole process.
CF_EXPORT CFBundleRef CFBundleGetMainBundle(void);
CF_EXPORT CFBundleRef CFBundleCreate(CFAllocatorRef allocator, CFURLRef bundleURL);
CF_EXPORT CFURLRef CFBundleCopyBundleURL(CFBundleRef bundle);
CF_EXPORT CFURLRef CFBundleCopyResourcesDirectoryURL(CFBundleRef bundle);
CF_EXPORT CFURLRef CFBundleCopyExecutableURL(CFBundleRef bundle);
CF_EXPORT CFStringRef CFBundleGetIdentifier(CFBundleRef bundle);
CF_EXPORT CFDictionaryRef CFBundleGetInfoDictionary(CFBundleRef bundle);
CF_EXPORT CFTypeRef CFBundleGetValueForInfoDictionaryKey(CFBundleRef bundle, CFStringRef key);
// The URL of an existing resource "name.type" (in subDirName, which may hold several
// folders separated by "/", when given), else null. A name, type or folder that would
// lead out of the resources folder (a "/" in the name or type, an empty, "." or ".."
// folder, an absolute folder) gives null.
CF_EXPORT CFURLRef CFBundleCopyResourceURL(CFBundleRef bundle, CFStringRef resourceName, CFStringRef resourceType,
                                           CFStringRef subDirName);

// The bundle whose info dictionary has this "CFBundleIdentifier": the main bundle or one
// made with CFBundleCreate earlier in the process (the first made for the identifier).
// Lent; lives for the whole process. Null when no such bundle was made.
CF_EXPORT CFBundleRef CFBundleGetBundleWithIdentifier(CFStringRef bundleID);
// +1: the text of `key` in the string table `tableName` ("Localizable" when null or
// empty) of the bundle. A table is the file "<table>.strings" in the resources folder's
// "<language>.lproj" for the user's languages, then in "en.lproj", then in the resources
// folder itself; it holds a property-list dictionary or lines `"key" = "value";`. A key
// the table lacks gives `value`, or `key` itself when `value` is null or empty. Null for
// a null key and null value.
CF_EXPORT CFStringRef CFBundleCopyLocalizedString(CFBundleRef bundle, CFStringRef key, CFStringRef value,
                                                  CFStringRef tableName);

#define kCFBundleIdentifierKey CFSTR("CFBundleIdentifier")
#define kCFBundleVersionKey CFSTR("CFBundleVersion")
#define kCFBundleNameKey CFSTR("CFBundleName")

CF_EXTERN_C_END
