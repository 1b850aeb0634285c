// HBXAssetMgr: the application's extras manager as modules reach it through the host: the
// extras manager window, notices when extras change or the window closes, the extras
// folders, and the shared collections of border and texture images. Implemented by the
// application; main thread only.
#pragma once

#include <HBX/HBXExport.h>
#include <HBX/HBXForward.h>

#include <QString>

class HBXAssetCollection;

class HBX_EXPORT HBXAssetMgr {
 public:
  virtual ~HBXAssetMgr() = default;

  // Runs the extras manager window modally over `parent`.
  virtual void manageAssets(QWidget* parent) = 0;
  // Connect a receiver's slot (the string form of SLOT) to the extras-changed and
  // window-closed notices: 0, or 1 when the connection cannot be made. The unregister
  // operations answer 0 when a connection was removed, -1 otherwise.
  virtual int32_t registerAssetsChangedMsg(QObject* receiver, const char* slot) = 0;
  virtual int32_t unregisterAssetsChangedMsg(QObject* receiver, const char* slot) = 0;
  virtual int32_t registerAssetsDlgClosedMsg(QObject* receiver, const char* slot) = 0;
  virtual int32_t unregisterAssetsDlgCloseddMsg(QObject* receiver, const char* slot) = 0;
  // The user's (true) or the factory (false) extras folder and its display name.
  virtual QString extrasPath(bool user) = 0;
  virtual QString extrasDisplayName(bool user) = 0;
  // The shared collections: acquire hands out one reference (+1), release gives it back.
  virtual HBXAssetCollection* acquireTextureCollection() = 0;
  virtual void releaseTextureCollection() = 0;
  virtual HBXAssetCollection* acquireBorderCollection() = 0;
  virtual void releaseBorderCollection() = 0;
  virtual void clearIcons() = 0;
};
