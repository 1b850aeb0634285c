// KLAssetImportJob: brings a list of files into one extras category on the dialog's task
// queue. Images are read, checked (RGB, 8 or 16 bits per channel; borders need a
// transparency channel that is not opaque everywhere, since the readers give every RGB
// file one), normalised to a layered document and written in the kind's
// format (textures and backgrounds JPEG, borders PNG) at full size and, for kinds with
// small copies, as a copy whose longer side is 512 pixels. Resize presets are copied
// unchanged.
//
// Names: the full-size file and its small copy always share one file name, the first of
// "name.ext", "name 1.ext", "name 2.ext", ... that is free in every target folder, so a
// small copy never belongs to another full-size file.
//
// Threads: the owner fills the job on the main thread before pushing it; Run and
// TaskComplete run on a worker thread of the pool. TaskComplete hands importComplete to the
// owner dialog through the main thread's event queue (the dialog's thread waits in the
// progress window's modal loop meanwhile). The counts are read after that loop ended.
#pragma once

#include <ZRCore/CBaseTask.h>
#include <ZRCore/ZRProgress.h>
#include <ZRDocument/ZRDocTypes.h>

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

class KLAssetMgrDlg;

class KLAssetImportJob : public CBaseTask {
 public:
  enum Mode : int32_t { kModeNone = 0, kModeImages = 1, kModeBorders = 2, kModePresets = 3 };

  KLAssetImportJob();

  int32_t Run() override;
  void TaskComplete() override;

  // Retains the window's progress handle (borrowed), releasing the one held before.
  void setProgress(__ZRProgress* progress);
  int32_t processImageFile(const QString& path);
  int32_t processPreset(const QString& path);
  // 2 (JPEG) for images, 8 (PNG) for borders, 0 otherwise.
  int32_t imageFormat() const;

  int32_t processedCount() const { return mProcessed.load(); }
  int32_t errorCount() const { return mErrors.load(); }

  // Set by the owner before the push.
  QStringList files;
  QStringList targetFolders;  // full-size folder, then the small-copy folder when the kind has one
  Mode mode = kModeNone;
  KLAssetMgrDlg* owner = nullptr;  // told on the main thread; the call is dropped when it is gone
  // Called on the main thread when the job has completed, for owners without a dialog.
  std::function<void()> onComplete;

 protected:
  ~KLAssetImportJob() override;

 private:
  // The file name (with the format's extension) that is free in every target folder;
  // creates the folders. 0 and the full paths (one per target folder), or the code.
  int32_t createDstImagePaths(const QString& source, int32_t format, QStringList& targets);
  int32_t createSmallDoc(__ZRDoc* doc, __ZRDoc*& small);
  static bool docHasTransparency(__ZRDoc* doc);
  static bool validateDoc(__ZRDoc* doc);
  void setProgressTitle(const QString& displayName);
  // Counts and logs a failure, unless the window's progress was cancelled.
  void logFileFailure(const QString& path, int32_t code, const QString& reason);
  static int32_t progressCB(__ZRProgress* progress, ZRProgressCmdType command);
  int32_t progress(ZRProgressCmdType command);

  __ZRProgress* mWindowProgress = nullptr;  // retained; shared with the progress window
  __ZRProgress* mOwnProgress = nullptr;     // owned; reads and writes report here
  std::atomic<int32_t> mProcessed{0};
  std::atomic<int32_t> mErrors{0};
};
