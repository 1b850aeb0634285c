// KLShareImage: one picture of a share, rendered as a JPEG file in the share folder: a photo
// file (read and developed with its settings), an open document (its layers flattened) or
// the current module's picture. The file is 8 bits per channel, quality 100, 300 pixels per
// inch, with the source's metadata; it is deleted when the task goes (or when the job asks).
//
// Names: the source's base name, made one safe path component, taken by the job so that two
// pictures of one name get two files ("IMG_1.jpg", "IMG_1 1.jpg").
//
// Threads: the job sets the source on the main thread before the task is pushed; Run and
// TaskComplete run on a worker of the pool. An open document, the main window and the
// module belong to the main thread: their composites are made there (the main thread waits
// in the progress window's loop meanwhile). The URL is read after the job reported that
// every task has finished.
#pragma once

#include <ZRCore/CBaseTask.h>
#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRGeometry.h>
#include <ZRCore/ZRImageTypes.h>
#include <ZRDocument/ZRDocTypes.h>
#include <ZRQtBase/ZRQtPath.h>

#include <QMutex>
#include <QString>
#include <QUrl>

class HBXPluginInterface;
class KLDoc;
class KLShareJob;

class KLShareImage : public CBaseTask {
 public:
  static constexpr int32_t kJpegQuality = 100;
  static constexpr double kPixelsPerInch = 300.0;

  explicit KLShareImage(KLShareJob* job);

  // The share folder "TempShareFolder" in the product's application-data folder.
  static ZRQtPath getShareTempFolder();
  // Makes the share folder when it is missing, open to its owner only (0700), and empties
  // it of what an earlier run left. 0, or the errno of the failing step (logged).
  static int32_t prepareShareTempFolder();

  int32_t Run() override;
  void TaskComplete() override;

  // The written JPEG; empty until rendered or when rendering failed.
  QUrl getShareImageURL() const;
  void setShareImageURL(const QUrl& url);

  // One source per task; each replaces the one before.
  void setImageSource(HBXPluginInterface* module);
  void setImageSource(KLDoc* doc);  // retained
  void setImageSource(const ZRQtPath& path);

  // Renders the source unless the JPEG exists; a source that fails is reported to the job.
  void render();
  // The source's size; for a photo file the file is read first.
  ZRSize imageSize();
  // Writes `image` (8 bits per channel) as the JPEG, with the profile and, when metadata is
  // given, the metadata of `doc`. The URL, or empty on a failure (logged).
  QUrl createJpegImage(KLDoc* doc, __ZRImage* image, __ZRColorProfile* profile, __ZRMetaData* metadata);
  void loadDoc();
  void unloadDoc();

  // Deletes the JPEG when it is there (main thread, from the job).
  void deleteImageFile();
  // Lets go of the document source (main thread, from the job: an open document's last
  // reference must not go on a worker).
  void releaseSource();

 protected:
  ~KLShareImage() override;

 private:
  // The name of the source as the failure message and the JPEG's name take it.
  ZRQtPath sourceName(KLDoc* doc) const;
  bool renderModule(__ZRImage*& image, __ZRColorProfile*& profile, KLDoc*& current);

  KLShareJob* mJob;  // not retained: the job outlives its tasks' runs
  HBXPluginInterface* mModule = nullptr;
  KLDoc* mDoc = nullptr;  // retained
  ZRQtPath mPath;
  bool mLoadedDoc = false;  // mDoc is the photo file read by this task
  ZRSize mSize{0, 0};
  mutable QMutex mURLMutex;  // guards mURL: written by the worker, read by the main thread
  QUrl mURL;
};
