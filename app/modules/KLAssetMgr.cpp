/*
 * Lends out two reference-counted collections, textures and borders, through one acquire and
 * release pair that works on whichever member pointer it is given. Loads, icon clears and the
 * filters' lister use the same two pointers under a recursive mutex, which lets a method that
 * already holds the lock call acquire and release. After a dialog run, manageAssets turns the
 * dialog's answer into either a reload with its signal or the closed signal. Receivers are
 * connected by slot name at run time, so a misspelled name shows up as a return code and not as a
 * build error.
 */
#include "KLAssetMgr.h"

#include "KLAppServiceProvider.h"

#include "KLAssetMgrDlg.h"

#include <HBX/HBXAssetCollection.h>
#include <HBX/HBXAssetFilterLister.h>

#include <ZRCore/ZRLocale.h>
#include <ZRCore/ZRProduct.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <QMetaMethod>
#include <QMutexLocker>

namespace {

const QString kExtrasProduct = QStringLiteral("Corvane Layers");

// The meta method named by the string form of SLOT or SIGNAL ("1name(args)" or
// "2name(args)"); invalid when the object has none.
QMetaMethod methodOf(const QObject* object, const char* member) {
  if (object == nullptr || member == nullptr || (member[0] != '1' && member[0] != '2')) return QMetaMethod();
  // Skipping the digit leaves the bare signature, for example "assetsChanged()" from
  // "2assetsChanged()". It is normalized because the lookup compares text, and extra spaces in an
  // argument list would make it miss.
  const QByteArray signature = QMetaObject::normalizedSignature(member + 1);
  const int index = object->metaObject()->indexOfMethod(signature.constData());
  return index >= 0 ? object->metaObject()->method(index) : QMetaMethod();
}

}  // namespace

KLAssetMgr* KLAssetMgr::sharedInstance() { return &KLAppServiceProvider::process("extras").assetMgr(); }

void KLAssetMgr::manageAssets(QWidget* parent) {
  bool changed = false;
  if (mDialogRunner) {
    changed = mDialogRunner(parent);
  } else {
    KLAssetMgrDlg dialog(mDialogServices, parent);
    changed = dialog.run();
  }
  if (changed)
    reloadAssets();
  else
    emit assetsDlgClosed();
}

void KLAssetMgr::reloadAssets() {
  QMutexLocker lock(&mMutex);
  // A null pointer means that nobody holds the collection. It is skipped, since the next acquire
  // builds and loads a new one anyway.
  if (mBorders) mBorders->load();
  if (mTextures) mTextures->load();
  // A picture replaced under the same file name must not be drawn from the filters' cache.
  if (mFilterPictures) installFilterPictures();
  emit assetsChanged();
}

void KLAssetMgr::installFilterPictures() {
  QMutexLocker lock(&mMutex);
  // Builds and loads whichever collection nobody holds yet; on a repeated install from
  // reloadAssets the held ones come back with one more reference.
  HBXAssetCollection* textures = acquireTextureCollection();
  HBXAssetCollection* borders = acquireBorderCollection();
  // The lister takes references of its own; those handed out here go back.
  HBXAssetFilterLister::install(textures, borders);
  releaseTextureCollection();
  releaseBorderCollection();
  mFilterPictures = true;
}

void KLAssetMgr::removeFilterPictures() {
  QMutexLocker lock(&mMutex);
  // Without this test, a removal with nothing installed could build and load both collections just
  // to drop them again.
  if (!mFilterPictures) return;
  // The lister's references are given back while the manager holds its own, so the
  // manager's release is the one that may drop a collection (and forget it).
  acquireTextureCollection();
  acquireBorderCollection();
  HBXAssetFilterLister::remove();
  releaseTextureCollection();
  releaseBorderCollection();
  mFilterPictures = false;
}

HBXAssetCollection* KLAssetMgr::createBorderCollection() {
  auto* collection = new HBXAssetCollection();
  // 6 and 5 are the kinds the dialog gives its Borders topic for full-size files and small copies,
  // so both work on the same extras; textures use 8 and 7 in the same way.
  collection->init(kExtrasProduct, 6, 5);
  collection->load();
  return collection;
}

HBXAssetCollection* KLAssetMgr::createTextureCollection() {
  auto* collection = new HBXAssetCollection();
  collection->init(kExtrasProduct, 8, 7);
  collection->load();
  return collection;
}

HBXAssetCollection* KLAssetMgr::acquire(HBXAssetCollection*& held, bool borders) {
  QMutexLocker lock(&mMutex);
  if (held) {
    held->AddRef();
    return held;
  }
  // No AddRef here, because the reference from creation goes to the caller. After two acquires the
  // count is 2, and the second release drops the collection and clears the pointer.
  held = borders ? createBorderCollection() : createTextureCollection();
  return held;
}

void KLAssetMgr::release(HBXAssetCollection*& held) {
  QMutexLocker lock(&mMutex);
  if (held == nullptr) return;
  // The count is read before Release, as the object may be gone afterwards. A count of 1 means
  // this call gives back the last reference, so the member has to be cleared too.
  const int32_t count = held->GetRefCount();
  held->Release();
  if (count == 1) held = nullptr;
}

HBXAssetCollection* KLAssetMgr::acquireTextureCollection() { return acquire(mTextures, false); }
void KLAssetMgr::releaseTextureCollection() { release(mTextures); }
HBXAssetCollection* KLAssetMgr::acquireBorderCollection() { return acquire(mBorders, true); }
void KLAssetMgr::releaseBorderCollection() { release(mBorders); }

// Answers 0 on success; a failure is 1 when connecting and -1 when disconnecting. Connections are
// not unique: a receiver registered twice is called twice per signal, and one unregister removes
// both.
int32_t KLAssetMgr::connectSlot(const char* signal, QObject* receiver, const char* slot, bool connect) {
  const QMetaMethod from = methodOf(this, signal);
  const QMetaMethod to = methodOf(receiver, slot);
  if (connect) {
    if (!from.isValid() || !to.isValid()) return 1;
    return QObject::connect(this, from, receiver, to, Qt::AutoConnection) ? 0 : 1;
  }
  if (!from.isValid() || !to.isValid()) return -1;
  return QObject::disconnect(this, from, receiver, to) ? 0 : -1;
}

int32_t KLAssetMgr::registerAssetsChangedMsg(QObject* receiver, const char* slot) {
  return connectSlot("2assetsChanged()", receiver, slot, true);
}

int32_t KLAssetMgr::unregisterAssetsChangedMsg(QObject* receiver, const char* slot) {
  return connectSlot("2assetsChanged()", receiver, slot, false);
}

int32_t KLAssetMgr::registerAssetsDlgClosedMsg(QObject* receiver, const char* slot) {
  return connectSlot("2assetsDlgClosed()", receiver, slot, true);
}

int32_t KLAssetMgr::unregisterAssetsDlgCloseddMsg(QObject* receiver, const char* slot) {
  return connectSlot("2assetsDlgClosed()", receiver, slot, false);
}

QString KLAssetMgr::extrasPath(bool user) {
  CFStringRef key = ZRQtStringUtils::createCFStringRefFromQString(kExtrasProduct);
  __ZRProduct* product = key ? ZRProductGetProduct(key) : nullptr;
  // The key serves the lookup alone and is released before the result is tested, so the early
  // return leaks nothing. CFRelease must not be given null, hence the check.
  if (key) CFRelease(key);
  if (product == nullptr) return QString();
  CFURLRef url = nullptr;
  if (ZRProductGetSupportURLCopy(product, user, 2, nullptr, true, url) != 0 || url == nullptr) return QString();
  QString path = ZRQtStringUtils::createQStringFromFileSystemRepresentation(url);
  CFRelease(url);
  while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
  return path;
}

QString KLAssetMgr::extrasDisplayName(bool user) {
  return ZRQtStringUtils::createQStringFromCFStringRef(ZRLocaleGetString(user ? kZRProductUserExtras : kZRProductMavrelExtras));
}

void KLAssetMgr::clearIcons() {
  QMutexLocker lock(&mMutex);
  if (mBorders) mBorders->clearIcons();
  if (mTextures) mTextures->clearIcons();
}
