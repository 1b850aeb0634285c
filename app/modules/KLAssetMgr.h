// KLAssetMgr: the application's one extras manager. It knows the extras folders and their
// names on screen, keeps the shared collections of border and texture images that the
// filter panes and the legacy records read, runs the extras manager dialog, and tells
// registered receivers when extras changed (assetsChanged) or the dialog closed without
// changes (assetsDlgClosed): exactly one of the two follows every dialog run.
//
// Collections: the manager holds no reference of its own. The first acquire builds and
// loads a collection (the caller owns that first reference); later acquires add a
// reference to the held one; the release that drops the last reference clears the
// pointer, so the next acquire builds a new one. reloadAssets loads the held ones again.
//
// The filters' pictures: installFilterPictures makes the held collections the lister through
// which the texture and border filters of every render find their pictures
// (HBXAssetFilterLister); the lister keeps a reference on each, so the collections stay
// held, and reloadAssets installs it again, which drops the pictures the filters cached.
//
// Receivers join with the string form of a slot that Qt's SLOT macro makes
// ("1borderAssetsChanged()"); the connection itself is made between meta methods.
//
// Threads: main thread in practice. mMutex (recursive) guards the two collection pointers
// and the loads and icon clears on them; assetsChanged is emitted while it is held, so a
// receiver may acquire and release collections in its slot.
#pragma once

#include "KLAssetServices.h"

#include <HBX/HBXAssetMgr.h>

#include <QObject>
#include <QRecursiveMutex>

#include <functional>

class HBXAssetCollection;

class KLAssetMgr : public QObject, public HBXAssetMgr {
  Q_OBJECT

 public:
  // The services of `context` the extras manager dialog uses are handed to each it opens.
  explicit KLAssetMgr(const KLAppContext& context) : mDialogServices(context) {}
  ~KLAssetMgr() override = default;

  // The process's, owned by the application's services (KLAppServices), made on first use.
  static KLAssetMgr* sharedInstance();

  void manageAssets(QWidget* parent) override;
  virtual HBXAssetCollection* createBorderCollection();
  virtual HBXAssetCollection* createTextureCollection();
  HBXAssetCollection* acquireTextureCollection() override;
  void releaseTextureCollection() override;
  HBXAssetCollection* acquireBorderCollection() override;
  void releaseBorderCollection() override;
  int32_t registerAssetsChangedMsg(QObject* receiver, const char* slot) override;
  int32_t unregisterAssetsChangedMsg(QObject* receiver, const char* slot) override;
  int32_t registerAssetsDlgClosedMsg(QObject* receiver, const char* slot) override;
  int32_t unregisterAssetsDlgCloseddMsg(QObject* receiver, const char* slot) override;
  // The extras root of the extras product (created when missing) as a file-system path;
  // empty when it cannot be determined or created.
  QString extrasPath(bool user) override;
  QString extrasDisplayName(bool user) override;
  void clearIcons() override;

  // Loads the held collections again (and the filters' lister with them, when installed)
  // and emits assetsChanged.
  void reloadAssets();

  // The program installs the filters' lister at start-up and removes it at shut-down.
  void installFilterPictures();
  void removeFilterPictures();

  // The collections held now (lent; null when none), for looking.
  HBXAssetCollection* heldTextureCollection() const { return mTextures; }
  HBXAssetCollection* heldBorderCollection() const { return mBorders; }

  // Runs the dialog over the parent and answers whether extras changed. Tests put their
  // own in place; an empty function restores the extras manager dialog.
  void setDialogRunner(std::function<bool(QWidget* parent)> runner) { mDialogRunner = std::move(runner); }

 signals:
  void assetsChanged();
  void assetsDlgClosed();

 private:

  HBXAssetCollection* acquire(HBXAssetCollection*& held, bool borders);
  void release(HBXAssetCollection*& held);
  int32_t connectSlot(const char* signal, QObject* receiver, const char* slot, bool connect);

  const KLAssetServices mDialogServices;
  QRecursiveMutex mMutex;
  HBXAssetCollection* mTextures = nullptr;  // guarded by mMutex; the holders' object
  HBXAssetCollection* mBorders = nullptr;   // guarded by mMutex
  std::function<bool(QWidget*)> mDialogRunner;
  bool mFilterPictures = false;  // main thread
};
