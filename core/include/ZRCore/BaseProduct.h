// BaseProduct (handle __ZRProduct): one product of the suite as the product registry
// knows it: its name and id, preset extension, module identifier and content flags from
// the product table, its version records, the names derived from them, the folders where
// it keeps its data, where to find the request-server port of a running instance, and how
// to launch it. BaseProductVersion is one version record.
//
// Records are made by the registry (BaseProductMgr.h), which keeps them for the life of
// the process; callers borrow them and never release them.
//
// Folders. The maker's folder of a domain is the application-support folder of the
// domain (the user's: $XDG_DATA_HOME; the shared one: the first $XDG_DATA_DIRS folder)
// followed by "Mavrel"; in a sandboxed process it is the application group's folder
// (kZRProductGroupContainer inside the user's data folder) followed by "Mavrel" and
// "user" or "global". The product folder of a domain is the maker's folder followed by the
// data folder; the common content folder is the maker's folder followed by "Extras" and the
// version. Names that end up as path components (data folder, sub-paths, file names,
// preset names) must each be one component: not empty, not "." or "..", without "/" or
// NUL; anything else is refused with 1005 (logged) and no URL.
//
// Concurrency: every member may be called from any thread. The record's recursive mutex
// (mMutex) guards the strings that setters replace and the caches filled on first request
// (derived names, product folders, launch URL); members take it for the time they read or
// fill them, never around a launch or a discovery wait. A string handed out lent stays
// valid until a setter replaces it: setters are meant for start-up, before other threads
// read the record. The table values (id, content integers, flags) never change after
// loading and are read without the lock.
#pragma once

#include "CBaseCore.h"
#include "CBaseMutex.h"
#include "ZRCoreExport.h"

struct ZRProcessChild;

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFString.h>
#include <CoreFoundation/CFURL.h>

#include <stdint.h>

typedef int32_t ZRProductIDType;
// The kind of support folder: 1 to 16 and 18 name folders (see CopySupportURL); 0, 17 and
// any other value name none.
typedef int32_t ZRProductSupportType;
// Where to look for the request-server port of a running product: 1 the server-data file,
// or service discovery in a sandboxed process; 2 the server-data file; 3 service discovery.
typedef int32_t ZRProductIPCPortSrcType;

// One row of the product table. Texts are UTF-8 literals; null means none.
struct BaseProductRow {
  ZRProductIDType id;
  const char* name;          // the product key
  const char* version;
  const char* presetExt;
  const char* pluginID;
  const char* moduleButton;  // part of the table; nothing reads it
  int32_t categorySubFolders;
  int32_t borders;
  int32_t textures;
  int32_t backgrounds;
  int32_t filmGrains;
};

class ZRCORE_EXPORT BaseProductVersion : public CBaseCore {
 public:
  BaseProductVersion() = default;

  // Each retains the new string (borrowed) and releases the old. A version record is set
  // by one thread while the registry is built and only read afterwards, so it has no lock.
  void SetVersion(CFStringRef version);
  void SetTessaryVersion(CFStringRef version);
  CFStringRef GetVersion() const { return mVersion; }                // lent, or null
  CFStringRef GetTessaryVersion() const { return mTessaryVersion; }  // lent, or null

 protected:
  ~BaseProductVersion() override;

 private:
  CFStringRef mVersion = nullptr;         // retained, or null
  CFStringRef mTessaryVersion = nullptr;  // retained, or null
};

class ZRCORE_EXPORT BaseProduct : public CBaseCore {
 public:
  BaseProduct();

  // Fills the record from a table row: name, id, preset extension, module identifier, the
  // content integers and the category sub-folders flag, and one version record with the
  // row's version and the Tessary version "7". 1002 (logged) when a string cannot be made.
  int32_t Load(const BaseProductRow& row);
  // Appends a version record (borrowed, retained).
  void AddVersion(BaseProductVersion* version);

  // ---- Table values --------------------------------------------------------------------
  ZRProductIDType GetID() const { return mID; }
  int32_t GetBorders() const { return mBorders; }
  int32_t GetTextures() const { return mTextures; }
  int32_t GetBackgrounds() const { return mBackgrounds; }
  int32_t GetFilmGrains() const { return mFilmGrains; }
  int32_t GetCategorySubFolders() const { return mCategorySubFolders; }
  // Lent strings (null when the product has none).
  CFStringRef GetName();
  CFStringRef GetPresetExt();
  CFStringRef GetHBXPluginID();
  CFStringRef GetBundleID();  // null until SetBundleID
  // The version and Tessary version of the first version record (lent; null without one).
  CFStringRef GetVersion();
  CFStringRef GetTessaryVersion();
  // The version read as a decimal number, times 100, truncated: "2017" gives 201700, "2.1"
  // gives 210.
  int32_t GetVersionBCD();

  // ---- Derived names (lent, made on first request and kept) ---------------------------
  // N is the name, V the version.
  CFStringRef GetDisplayName();  // "N V" unless set
  CFStringRef GetDataFolder();   // "N V" unless set
  CFStringRef GetExecFolder();   // "N V"
  CFStringRef GetExecName();     // "N V.app" unless set
  CFStringRef GetExecExt();      // "app"
  CFStringRef GetPrefName();     // the display name without spaces
  CFStringRef GetPrefFolder();   // "Corvane/" and the data folder
  // The folder names of the presets (user or shared domain), favourites and factory
  // presets for the current language ("de" adds ".de" where the table says so); lent
  // constants.
  CFStringRef GetPresetPath(bool user);
  CFStringRef GetFavoritePath();
  CFStringRef GetFactoryPresetPath();

  // Each retains the new string (borrowed) and releases the old.
  void SetName(CFStringRef name);
  void SetPresetExt(CFStringRef extension);
  void SetHBXPluginID(CFStringRef pluginID);
  void SetBundleID(CFStringRef bundleID);
  void SetExecName(CFStringRef name);
  void SetDataFolder(CFStringRef folder);
  void SetDisplayName(CFStringRef name);

  // ---- Folders (URLs are +1; null on failure) ----------------------------------------------
  // The maker's folder of the domain, created when missing: 0, the platform's errno of the
  // creation, or 1026 (logged) when the system names no application-support folder.
  static int32_t CopyMakerFolderURL(bool user, CFURLRef& url);
  // The product folder of the domain. The first one obtained for a domain is kept and
  // handed out later; with `create` it is created when missing (a failure to create is
  // the result, and nothing is kept then).
  int32_t CopyProductFolderURL(bool user, bool create, CFURLRef& url);
  // The user's product folder outside the sandbox, whether or not this process is
  // sandboxed (where sandboxed and unsandboxed processes meet); with `create` it is made
  // when missing. Not kept.
  int32_t CopyUnsandboxedUserFolderURL(bool create, CFURLRef& url);
  // The support folder of `kind` in the domain (see the kinds in BaseProductFolders.cpp);
  // `subPath` (borrowed, may be null; empty counts as none) is one folder name. With
  // `create` the product folder (for kinds under it) and then the result are created when
  // missing. Kinds without a folder give 0 and a null URL.
  int32_t CopySupportURL(bool user, ZRProductSupportType kind, CFStringRef subPath, bool create, CFURLRef& url);
  // The support folder followed by the file name (one component).
  int32_t CopySupportFileURL(bool user, ZRProductSupportType kind, CFStringRef subPath, CFStringRef fileName,
                             bool create, CFURLRef& url);
  // The preset file "name.extension" in the user's presets folder (kind 3) or, with
  // `factory`, the shared factory presets folder (kind 10), with the sub-path; nothing is
  // created. 1025 (logged) for a product without a preset extension.
  int32_t CreatePresetPath(CFStringRef subPath, CFStringRef presetName, bool factory, CFURLRef& url);
  // "N Log.txt" in the user's product folder (created when missing).
  int32_t CopyLogFilePath(CFURLRef& url);

  // ---- Running instances (BaseProductPort.cpp) ----------------------------------------------
  // The request-server port of a running instance. `pid` is 0 first. Sources 1 to 3 as
  // ZRProductIPCPortSrcType says; any other source gives -1 (logged) and leaves `port` as
  // it was.
  //  - The server-data file: `port` and `pid` are 0 first. The file in the user's product
  //    folder (created when missing) is read; the port and pid are handed out only when
  //    the file is well formed and its process is alive (BaseProductIPCFiles). The result
  //    is that of the folder or the read; a file that is refused, or whose process has
  //    gone, still gives 0 with port and pid 0.
  //  - Service discovery: browses "_mavrel._tcp." in "local" on this machine for a
  //    service named like the display name and resolves it; the port is the service's.
  //    `pid` stays 0. The first failing step is the result; a product that is not found
  //    gives 0 and `port` is not written.
  int32_t GetIPCPort(ZRProductIPCPortSrcType source, int32_t& pid, int32_t& port);
  // Starts the product's application (the program CopyLaunchURL finds; in the install
  // folder: the applications folder, the executable folder, then the executable name;
  // when the folder's path contains " (x86)", the path without it is used if the
  // application exists there; that URL is kept for later launches), started with the
  // items (borrowed, may be null) and options. `pid` may be null. The launch's result.
  int32_t Launch(CFArrayRef items, uint32_t options, int32_t* pid);
  // The same, keeping the started program as a child (ZRProcessLaunchChild).
  int32_t LaunchChild(CFArrayRef items, ZRProcessChild* child);
  // The program that a record of the caller names (a plug-in bundle's proxy information,
  // pointing at the application it was built or installed with), retained; null forgets
  // it. Launches prefer it while it is an executable file.
  void SetRecordedProgram(CFURLRef program);

 protected:
  ~BaseProduct() override;

 private:
  // Retains `value` (may be null) into `slot`, releasing what was there.
  static void Replace(CFStringRef& slot, CFStringRef value);
  // The product folder of the domain, made from scratch (nothing kept); `sandboxed` picks
  // the maker's folder inside or outside the application group.
  int32_t MakeProductFolderURL(bool user, bool sandboxed, bool create, CFURLRef& url);
  // +1: the common content folder of the domain ("Extras V"), or the folder "Common V"
  // of kind 18, in the maker's folder; the maker folder's failure is the result.
  int32_t CopyMakerChildURL(bool user, CFStringRef prefix, CFURLRef& url);
  int32_t GetServerDataPort(int32_t& pid, int32_t& port);
  int32_t GetDiscoveredPort(int32_t& port);
  // +1: the program a launch starts: the one recorded with SetRecordedProgram, else the
  // one the live instance of the server-data file runs, else the one of the install
  // folder; each but the last only while it is an executable file.
  CFURLRef CopyLaunchURL();

  CBaseMutex* mMutex;  // owned (one reference); guards every field below except the table values

  ZRProductIDType mID = 0;
  int32_t mCategorySubFolders = 0;
  int32_t mBorders = 0;
  int32_t mTextures = 0;
  int32_t mBackgrounds = 0;
  int32_t mFilmGrains = 0;

  CFStringRef mName = nullptr;        // retained
  CFStringRef mPresetExt = nullptr;   // retained, or null
  CFStringRef mPluginID = nullptr;    // retained, or null
  CFStringRef mBundleID = nullptr;    // retained, or null
  CFMutableArrayRef mVersions;        // BaseProductVersion records, retained by the array

  // Made on first request (or set) and kept; each retained, or null.
  CFStringRef mExecFolder = nullptr;
  CFStringRef mExecName = nullptr;
  CFStringRef mDataFolder = nullptr;
  CFStringRef mDisplayName = nullptr;
  CFStringRef mPrefName = nullptr;
  CFStringRef mPrefFolder = nullptr;
  CFURLRef mProductFolder[2] = {nullptr, nullptr};  // [0] user, [1] shared
  CFURLRef mLaunchURL = nullptr;       // the install folder's program
  CFURLRef mRecordedProgram = nullptr; // the program a plug-in bundle's record names
};

typedef class BaseProduct __ZRProduct;
