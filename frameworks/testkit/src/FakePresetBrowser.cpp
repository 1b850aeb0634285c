#include <TestKit/FakePresetBrowser.h>

#include <ZRQtNd/ZRNDPresetWrapper.h>
#include <ZRWidgets/IZRPresetBrowserMenuContext.h>
#include <ZRWidgets/MavrelBrowserPreviewParams.h>

#include <QMutexLocker>

FakePresetBrowser::FakePresetBrowser() : mOwnThread(QThread::currentThread()) {}

FakePresetBrowser::~FakePresetBrowser() {
  if (mParams) mParams->Release();
  if (mSettings) mSettings->Release();
  if (mMenuContext) mMenuContext->Release();
}

void FakePresetBrowser::record(const QString& call) {
  QMutexLocker locker(&mMutex);
  if (QThread::currentThread() != mOwnThread) mOffThread = true;
  mCalls.append(call);
}

QStringList FakePresetBrowser::calls() const {
  QMutexLocker locker(&mMutex);
  return mCalls;
}

int FakePresetBrowser::count(const QString& call) const {
  QMutexLocker locker(&mMutex);
  return mCalls.count(call);
}

void FakePresetBrowser::clearCalls() {
  QMutexLocker locker(&mMutex);
  mCalls.clear();
}

bool FakePresetBrowser::allCallsOnOwnThread() const {
  QMutexLocker locker(&mMutex);
  return !mOffThread;
}

void FakePresetBrowser::addListener(IZrPresetBrowserListener* listener) {
  record(QStringLiteral("addListener"));
  if (listener && !mListeners.contains(listener)) mListeners.append(listener);
}

void FakePresetBrowser::removeListener(IZrPresetBrowserListener* listener) {
  record(QStringLiteral("removeListener"));
  mListeners.removeAll(listener);
}

void FakePresetBrowser::setPreviewPhoto(const ZRQtPath& path, ZRNDPresetWrapper*, bool redraw, bool clearCache) {
  record(QStringLiteral("setPreviewPhoto:%1:%2,%3").arg(path.text()).arg(int(redraw)).arg(int(clearCache)));
  mPath = path;
}

void FakePresetBrowser::setPreviewParams(MavrelBrowserPreviewParams* params, bool redraw, bool clearCache) {
  record(QStringLiteral("setPreviewParams:%1,%2").arg(int(redraw)).arg(int(clearCache)));
  QMutexLocker locker(&mMutex);
  if (params) params->AddRef();
  if (mParams) mParams->Release();
  mParams = params;
}

void FakePresetBrowser::setPreviewOrientation(ZRMetaDataOrientation orientation) {
  record(QStringLiteral("setPreviewOrientation:%1").arg(orientation));
}

void FakePresetBrowser::setPhotoSettings(ZRNDPresetWrapper* settings, RenderPredicate predicate) {
  record(QStringLiteral("setPhotoSettings"));
  QMutexLocker locker(&mMutex);
  if (settings) settings->AddRef();
  if (mSettings) mSettings->Release();
  mSettings = settings;
  mPredicate = std::move(predicate);
}

void FakePresetBrowser::setAcceptPreviewPredicate(AcceptPreviewPredicate predicate) {
  record(predicate ? QStringLiteral("setAcceptPreviewPredicate") : QStringLiteral("setAcceptPreviewPredicate:none"));
  mAccept = std::move(predicate);
}

void FakePresetBrowser::resetPreview() { record(QStringLiteral("resetPreview")); }

void FakePresetBrowser::setColumnMode(int32_t mode, bool) {
  record(QStringLiteral("setColumnMode:%1").arg(mode));
  columnMode = mode;
}

void FakePresetBrowser::setIsQvbAvailable(bool available) {
  record(QStringLiteral("setIsQvbAvailable:%1").arg(int(available)));
}

void FakePresetBrowser::setQvbActive(bool active) { record(QStringLiteral("setQvbActive:%1").arg(int(active))); }

void FakePresetBrowser::registerMenuContext(IZRPresetBrowserMenuContext* context) {
  record(QStringLiteral("registerMenuContext"));
  if (context == mMenuContext) return;
  if (context) context->AddRef();
  if (mMenuContext) mMenuContext->Release();
  mMenuContext = context;
}

void FakePresetBrowser::unregisterMenuContext(IZRPresetBrowserMenuContext* context) {
  record(QStringLiteral("unregisterMenuContext"));
  if (!context || context != mMenuContext) return;
  mMenuContext = nullptr;
  context->Release();
}

void FakePresetBrowser::showAllCategories() { record(QStringLiteral("showAllCategories")); }

void FakePresetBrowser::showCategory(const QString& name) { record(QStringLiteral("showCategory:") + name); }
