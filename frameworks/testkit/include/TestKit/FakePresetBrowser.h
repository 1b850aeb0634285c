// FakePresetBrowser: a preset and filter browser for tests of modules. It records what a
// module hands it, in call order (calls(): "setPreviewParams:1,0" with the two flags,
// "setPhotoSettings", "resetPreview", "setPreviewPhoto:<path>", "setPreviewOrientation:6",
// "showCategory:<name>", ...), keeps the last preview parameters and settings record it
// was given (retained), the predicate of the last setPhotoSettings, and whether each call
// came on the thread that made the browser. Listeners and the menu context are kept as
// the real browser keeps them (the context retained while registered).
//
// Any thread may call it (a module that hands previews on a worker thread is what the
// tests look for); the recorded state is guarded by one mutex.
#pragma once

#include <ZRWidgets/IZrFilterBrowser.h>

#include <QList>
#include <QMutex>
#include <QStringList>
#include <QThread>

#include <string>

class FakePresetBrowser : public IZrFilterBrowser {
 public:
  FakePresetBrowser();
  ~FakePresetBrowser() override;

  QStringList calls() const;
  int count(const QString& call) const;
  void clearCalls();
  // Every call came on the thread that made the browser.
  bool allCallsOnOwnThread() const;
  // The last parameters and settings given (lent; null when none).
  MavrelBrowserPreviewParams* lastParams() const { return mParams; }
  ZRNDPresetWrapper* lastSettings() const { return mSettings; }
  const RenderPredicate& lastPredicate() const { return mPredicate; }
  const AcceptPreviewPredicate& acceptPredicate() const { return mAccept; }
  const QList<IZrPresetBrowserListener*>& listeners() const { return mListeners; }

  // What the browser answers.
  int32_t columnMode = 1;
  std::string currentPreset;
  int32_t qvb = 0;

  // ---- IZrPresetBrowser ----
  void addListener(IZrPresetBrowserListener* listener) override;
  void removeListener(IZrPresetBrowserListener* listener) override;
  void setPreviewPhoto(const ZRQtPath& path, ZRNDPresetWrapper* settings, bool redraw, bool clearCache) override;
  void setPreviewParams(MavrelBrowserPreviewParams* params, bool redraw, bool clearCache) override;
  void setPreviewOrientation(ZRMetaDataOrientation orientation) override;
  void setPhotoSettings(ZRNDPresetWrapper* settings, RenderPredicate predicate) override;
  void setAcceptPreviewPredicate(AcceptPreviewPredicate predicate) override;
  void resetPreview() override;
  ZRQtPath previewPhotoPath() const override { return mPath; }
  void setColumnMode(int32_t mode, bool emitSignal = true) override;
  int32_t getColumnMode() const override { return columnMode; }
  std::string currentPresetId() const override { return currentPreset; }
  void setIsQvbAvailable(bool available) override;
  int32_t qvbState() const override { return qvb; }
  void setQvbActive(bool active) override;
  bool isQvbActive() const override { return false; }
  IZRPresetBrowserMenuContext* menuContext() const override { return mMenuContext; }
  void registerMenuContext(IZRPresetBrowserMenuContext* context) override;
  void unregisterMenuContext(IZRPresetBrowserMenuContext* context) override;

  // ---- IZrFilterBrowser ----
  void showAllCategories() override;
  void showCategory(const QString& name) override;

 private:
  void record(const QString& call);

  mutable QMutex mMutex;
  QThread* mOwnThread;
  bool mOffThread = false;
  QStringList mCalls;
  MavrelBrowserPreviewParams* mParams = nullptr;  // retained
  ZRNDPresetWrapper* mSettings = nullptr;         // retained
  RenderPredicate mPredicate;
  AcceptPreviewPredicate mAccept;
  ZRQtPath mPath;
  QList<IZrPresetBrowserListener*> mListeners;
  IZRPresetBrowserMenuContext* mMenuContext = nullptr;  // retained while registered
};
