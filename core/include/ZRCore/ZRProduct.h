// The ZRProduct flat interface over the product registry (BaseProductMgr.h) and its
// product records (handle __ZRProduct, the BaseProduct record itself; see BaseProduct.h
// for the folders, names and port lookup).
//
// Product records are lent by the registry and never released by callers. Names,
// extensions and versions are lent; URLs and arrays handed out by functions named Copy or
// Create belong to the caller (+1). String arguments are borrowed. Results are 0 or the
// code of the folder, file or service operation that failed; a null product or out
// argument is 1005 (logged). Every function may be called from any thread.
#pragma once

#include "BaseProduct.h"
#include "CBaseProductConstants.h"
#include "ZRCoreExport.h"
#include "ZRProcess.h"

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFString.h>
#include <CoreFoundation/CFURL.h>

#include <stdint.h>

// ---- Lookups ----------------------------------------------------------------------------------

// The record of the product key, or null; the version (may be null or 0) is not used.
ZRCORE_EXPORT __ZRProduct* ZRProductGetProduct(CFStringRef productKey, CFStringRef version = nullptr);
// The first record in table order with the id whose version equals `version` ignoring case;
// null stands for kZRProductVersionNumber.
ZRCORE_EXPORT __ZRProduct* ZRProductGetProductByID(ZRProductIDType id, CFStringRef version);
// The first record in table order whose module identifier equals `pluginID` exactly.
ZRCORE_EXPORT __ZRProduct* ZRProductGetProductWithHBXPluginID(CFStringRef pluginID);
// +1: the records whose product folder in the shared domain exists, in table order (the
// array retains them). The maker's shared folder is created on the way.
ZRCORE_EXPORT CFArrayRef ZRProductGetActiveProductsCopy();

// ---- Values of a record (null product: 0 or null, 1005 logged) ---------------------------------

ZRCORE_EXPORT ZRProductIDType ZRProductGetID(__ZRProduct* product);
ZRCORE_EXPORT CFStringRef ZRProductGetName(__ZRProduct* product);
ZRCORE_EXPORT CFStringRef ZRProductGetDisplayName(__ZRProduct* product);  // "N V" unless set
ZRCORE_EXPORT CFStringRef ZRProductGetPrefName(__ZRProduct* product);     // the display name without spaces
ZRCORE_EXPORT CFStringRef ZRProductGetPrefFolder(__ZRProduct* product);   // "Corvane/" and the data folder
ZRCORE_EXPORT CFStringRef ZRProductGetHBXPluginID(__ZRProduct* product);  // or null
ZRCORE_EXPORT CFStringRef ZRProductGetPresetExt(__ZRProduct* product);    // or null
ZRCORE_EXPORT CFStringRef ZRProductGetVersion(__ZRProduct* product);
ZRCORE_EXPORT int32_t ZRProductGetVersionBCD(__ZRProduct* product);  // "2017" gives 201700, "2.1" gives 210
ZRCORE_EXPORT int32_t ZRProductGetBorders(__ZRProduct* product);
ZRCORE_EXPORT int32_t ZRProductGetTextures(__ZRProduct* product);
ZRCORE_EXPORT int32_t ZRProductGetFilmGrains(__ZRProduct* product);
ZRCORE_EXPORT int32_t ZRProductGetBackgrounds(__ZRProduct* product);
ZRCORE_EXPORT int32_t ZRProductGetBordersTexturesFlat(__ZRProduct* product);  // 0
// The bundle identifier of the running process's main bundle (lent), or null.
ZRCORE_EXPORT CFStringRef ZRProductGetBundleID();

// ---- Folders -----------------------------------------------------------------------------------

// The maker's folder of the domain (user or shared), created when missing. The second
// flag is not used.
ZRCORE_EXPORT int32_t ZRProductGetMavrelUrlCopy(bool user, bool unused, CFURLRef& url);
// The support folder of `kind` for the domain, with the sub-path (one folder name, may be
// null) where the kind takes one; with `create` the product folder (for kinds under it)
// and then the folder are created when missing. Kinds 0, 17 and those outside the table
// give 0 with a null URL. On failure the URL is null.
ZRCORE_EXPORT int32_t ZRProductGetSupportURLCopy(__ZRProduct* product, bool user, ZRProductSupportType kind, CFStringRef subPath,
                                   bool create, CFURLRef& url);
// The support folder followed by the file name (one component).
ZRCORE_EXPORT int32_t ZRProductGetSupportFileUrlCopy(__ZRProduct* product, bool user, ZRProductSupportType kind,
                                       CFStringRef subPath, CFStringRef fileName, bool create, CFURLRef& url);
// The preset file "presetName.extension" in the user's presets folder, or with `factory`
// in the shared factory presets folder, with the sub-path; nothing is created. 1025 for a
// product without a preset extension.
ZRCORE_EXPORT int32_t ZRProductCreatePresetPath(__ZRProduct* product, CFStringRef subPath, CFStringRef presetName, bool factory,
                                  CFURLRef& url);
// "N Log.txt" in the user's product folder (created when missing).
ZRCORE_EXPORT int32_t ZRProductGetLogFilePathCopy(__ZRProduct* product, CFURLRef& url);

// ---- Running instances ---------------------------------------------------------------------------

// The request-server port of a running instance from the server-data file (source 2).
ZRCORE_EXPORT int32_t ZRProductGetIPCPort(__ZRProduct* product, int32_t& pid, int32_t& port);
// The same from the given source (ZRProductIPCPortSrcType); see BaseProduct::GetIPCPort.
// `pid` is 0 first; an unknown source gives -1 and leaves `port` as it was.
ZRCORE_EXPORT int32_t ZRProductGetIPCPort2(__ZRProduct* product, ZRProductIPCPortSrcType source, int32_t& pid, int32_t& port);
// Starts the product's application with the launch items (borrowed, may be null) and the
// options of ZRProcessLaunchApplication2; the new process id in *pid (may be null).
ZRCORE_EXPORT int32_t ZRProductLaunch(__ZRProduct* product, CFArrayRef items, uint32_t options, int32_t* pid);
// Starts it as ZRProductLaunch does, keeping the program as a child (ZRProcess.h).
ZRCORE_EXPORT int32_t ZRProductLaunchChild(__ZRProduct* product, CFArrayRef items, ZRProcessChild* child);
// The program a caller's record names for the product (a file URL, borrowed; null
// forgets it): launches start it while it is an executable file, before the program of a
// running instance and the install folder's. 1005 for an unknown product.
ZRCORE_EXPORT int32_t ZRProductSetLaunchURL(__ZRProduct* product, CFURLRef program);
