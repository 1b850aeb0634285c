/*
 * Imports a list of files into the target folders: presets are copied unchanged, while images and
 * borders are read as documents, checked, normalized and written as JPEG or PNG. Run takes the
 * files one after another; a failing file is logged and counted and the loop goes on, until the
 * window's progress answers with a cancel. Reads and writes report to the job's own progress
 * object, whose callback forwards to the window's. TaskComplete then posts the outcome to the main
 * thread. The mode, files and target folders have to be set before Run.
 */
#include "KLAssetImportJob.h"

#include "KLAssetMgrDlg.h"
#include "KLErrorLog.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRFileMgr.h>
#include <ZRCore/ZRGeometry.h>
#include <ZRCore/ZRImage.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRImageFormat.h>
#include <ZRDocument/ZRImageFormatOptions.h>
#include <ZRDocument/ZRLayer.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <vector>
#include <sys/stat.h>

namespace {

// Side of the square that the small copy is fitted into.
constexpr int32_t kSmallSide = 512;

// lstat does not follow links, so a dangling symbolic link still counts as a taken name.
bool entryExists(const QString& path) {
  struct stat info;
  return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

// The caller releases the URL. The false marks a file; createDstImagePaths passes true for its
// folders.
CFURLRef fileURL(const QString& path) { return ZRQtStringUtils::createFileSystemRepresentationFromQString(path, false); }

// An empty result marks a format this job cannot write, which createDstImagePaths turns into an
// error before anything is read.
QString extensionOf(int32_t format) {
  switch (format) {
    case 2: return QStringLiteral("jpg");
    case 8: return QStringLiteral("png");
    default: return QString();
  }
}

// The source's file name with the format's extension, as the document library names it.
QString validFileName(const QString& source, int32_t format) {
  CFStringRef name = ZRQtStringUtils::createCFStringRefFromQString(QFileInfo(source).fileName());
  ZRImageFormatType type = format;
  CFStringRef valid = name ? ZRImageFormatCreateValidFileName(name, &type) : nullptr;
  QString result = valid ? ZRQtStringUtils::createQStringFromCFStringRef(valid) : QString();
  // CFRelease must not be given null, so each string is checked on its own.
  if (name) CFRelease(name);
  if (valid) CFRelease(valid);
  return result;
}

// The first of "base.ext", "base 1.ext", ... that is in none of the folders.
QString freeNameInFolders(const QStringList& folders, const QString& fileName) {
  // Only the last dot splits the name: a taken "frame.v2.png" gives "frame.v2 1.png", then
  // "frame.v2 2.png".
  const QFileInfo info(fileName);
  const QString base = info.completeBaseName();
  const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
  for (int number = 0;; ++number) {
    const QString candidate = number == 0 ? fileName : QStringLiteral("%1 %2%3").arg(base).arg(number).arg(suffix);
    bool taken = false;
    for (const QString& folder : folders) taken = taken || entryExists(folder + QLatin1Char('/') + candidate);
    if (!taken) return candidate;
  }
}

// A file that was never written counts as deleted, since the clean-up also runs when an import
// fails before its first write.
int32_t deleteFile(const QString& path) {
  if (path.isEmpty() || !entryExists(path)) return 0;
  return QFile::remove(path) ? 0 : (errno != 0 ? errno : kZRUnexpectedErr);
}

}  // namespace

KLAssetImportJob::KLAssetImportJob() {
  mOwnProgress = ZRProgressCreate();
  // The callback gets this job as its context, so the job has to stay at its address while a read
  // or write is running.
  if (mOwnProgress) ZRProgressSetCB(mOwnProgress, &KLAssetImportJob::progressCB, this);
}

KLAssetImportJob::~KLAssetImportJob() {
  if (mWindowProgress) ZRProgressRelease(mWindowProgress);
  if (mOwnProgress) ZRProgressRelease(mOwnProgress);
}

void KLAssetImportJob::setProgress(__ZRProgress* progress) {
  // Retained before the old one is released, so that setting the same object again cannot free it.
  // Null just detaches the window.
  if (progress) ZRProgressRetain(progress);
  if (mWindowProgress) ZRProgressRelease(mWindowProgress);
  mWindowProgress = progress;
}

// Presets get 0 because they are copied and never pass through an image format.
int32_t KLAssetImportJob::imageFormat() const {
  switch (mode) {
    case kModeImages: return 2;
    case kModeBorders: return 8;
    default: return 0;
  }
}

int32_t KLAssetImportJob::Run() {
  if (mode == kModeNone) {
    // A job without a kind would write files of no format: nothing is imported and every
    // file counts as a failure.
    KLErrorLog::write(kZRBadArgumentErr, QStringLiteral("Import Failed - no kind of extras chosen"));
    mErrors = files.size();
    return kZRBadArgumentErr;
  }
  ZRProgressDoProgressBeginStage(mWindowProgress, 0, CFSTR(""), files.size());
  for (int i = 0; i < files.size(); ++i) {
    if (mode == kModePresets)
      processPreset(files.at(i));
    else
      processImageFile(files.at(i));
    // The file at i has been handled by now, but a cancel leaves it out of the count: stopping at
    // i = 2 keeps mProcessed at 2.
    if (ZRProgressDoProgressUpdateStage(mWindowProgress, i) != 0) break;
    mProcessed = i + 1;
  }
  // Reached after a cancel too, so the stage begun above is closed on both ways out of the loop.
  ZRProgressDoProgressEndStage(mWindowProgress);
  // Zero does not mean that every file arrived: failures are found in mErrors alone.
  return 0;
}

void KLAssetImportJob::TaskComplete() {
  // The dialog and the progress window belong to the main thread.
  if (owner) QMetaObject::invokeMethod(owner, [dialog = owner] { dialog->importComplete(); }, Qt::QueuedConnection);
  // Both queued calls carry copies and not this, so the job may be gone when they run. Without an
  // application object there is no event loop to run the callback.
  if (onComplete && QCoreApplication::instance())
    QMetaObject::invokeMethod(QCoreApplication::instance(), onComplete, Qt::QueuedConnection);
}

int32_t KLAssetImportJob::processImageFile(const QString& path) {
  const int32_t format = imageFormat();
  if (mWindowProgress) {
    CFStringRef stage = ZRQtStringUtils::createCFStringRefFromQString(QCoreApplication::translate("KLAssetImportJob", "Importing"));
    ZRProgressSetStageName(mWindowProgress, stage);
    if (stage) CFRelease(stage);
  }
  const QString displayName = QFileInfo(path).completeBaseName();
  QStringList targets;
  int32_t result = createDstImagePaths(path, format, targets);
  __ZRImageFormatOptions* options = ZRImageFormatOptionsCreate();
  __ZRDoc* doc = nullptr;
  __ZRDoc* normalized = nullptr;
  __ZRDoc* small = nullptr;
  // Kept apart from result: a refused file is already logged and has written nothing, so result
  // stays 0 and the failure branch below does not log and count it a second time.
  bool refused = false;
  if (result == 0) {
    if (options) ZRImageFormatOptionsSetCompositeOnly(options, 1);
    setProgressTitle(displayName);
    CFURLRef source = fileURL(path);
    // The job's own progress is passed here and to both saves, which lets a cancel in the window
    // interrupt a long file.
    result = source ? ZRImageFormatCreateDocFromFile(source, mOwnProgress, options, &doc) : kZRBadArgumentErr;
    if (source) CFRelease(source);
  }
  if (result == 0 && doc) {
    if (!validateDoc(doc)) {
      logFileFailure(path, -1, QStringLiteral("The file must be RGB 8 or RGB 16"));
      refused = true;
    } else if (format == 8 && !docHasTransparency(doc)) {
      logFileFailure(path, -1, QStringLiteral("The file must have a transparency channel."));
      refused = true;
    }
  }
  if (result == 0 && doc && !refused) {
    result = ZRDocCreateNormalizedDoc(doc, false, &normalized);
    if (result == 0 && format == 8 && ZRDocGetDepth(normalized) == 16) ZRDocSetOptions(normalized, 2);
    if (result == 0) {
      setProgressTitle(displayName);
      CFURLRef target = fileURL(targets.at(0));
      result = target ? ZRImageFormatSaveDoc(target, format, options, normalized, mOwnProgress) : kZRBadArgumentErr;
      if (target) CFRelease(target);
    }
    // A second target folder receives the small copy; with one folder just the full-size file is
    // written.
    if (result == 0 && targets.size() > 1) {
      result = createSmallDoc(normalized, small);
      if (result == 0) {
        setProgressTitle(displayName);
        CFURLRef target = fileURL(targets.at(1));
        result = target ? ZRImageFormatSaveDoc(target, format, options, small, mOwnProgress) : kZRBadArgumentErr;
        if (target) CFRelease(target);
      }
    }
  }
  // If the small copy fails, the finished full-size file goes as well, so the pair is either
  // complete or absent. When choosing the paths failed, targets is empty and nothing is deleted.
  if (result != 0) {
    // Both names were free before this file, so only files of this import are deleted.
    for (const QString& target : targets) deleteFile(target);
    logFileFailure(path, result, QString());
  }
  // createSmallDoc may hand back a document together with an error, so these releases run on
  // success and failure alike.
  if (small) ZRDocRelease(small);
  if (normalized) ZRDocRelease(normalized);
  if (doc) ZRDocRelease(doc);
  if (options) ZRImageFormatOptionsRelease(options);
  return result;
}

int32_t KLAssetImportJob::processPreset(const QString& path) {
  // value(0) gives an empty string for an empty list, where at(0) would assert. Presets use the
  // first folder only.
  const QString folder = targetFolders.value(0);
  int32_t result = folder.isEmpty() ? kZRBadArgumentErr : 0;
  if (result == 0) {
    const QString target = folder + QLatin1Char('/') + freeNameInFolders({folder}, QFileInfo(path).fileName());
    CFURLRef from = fileURL(path);
    CFURLRef to = fileURL(target);
    result = from && to ? ZRFileMgrCopyFile(from, to) : kZRBadArgumentErr;
    if (from) CFRelease(from);
    if (to) CFRelease(to);
  }
  if (result != 0) logFileFailure(path, result, QString());
  return result;
}

int32_t KLAssetImportJob::createDstImagePaths(const QString& source, int32_t format, QStringList& targets) {
  targets.clear();
  if (targetFolders.isEmpty() || extensionOf(format).isEmpty()) return kZRBadArgumentErr;
  // Missing folders are made before a name is chosen, and the first one that cannot be made ends
  // the attempt with targets still empty.
  for (const QString& folder : targetFolders) {
    if (QFileInfo(folder).isDir()) continue;
    CFURLRef url = ZRQtStringUtils::createFileSystemRepresentationFromQString(folder, true);
    const int32_t result = url ? ZRFileMgrCreateDirectory(url) : kZRBadArgumentErr;
    if (url) CFRelease(url);
    if (result != 0) return result;
  }
  const QString name = validFileName(source, format);
  if (name.isEmpty()) return kZRBadArgumentErr;
  // The full-size and small files share one name: if "a.jpg" exists in just the second folder,
  // both become "a 1.jpg".
  const QString free = freeNameInFolders(targetFolders, name);
  for (const QString& folder : targetFolders) targets.append(folder + QLatin1Char('/') + free);
  return 0;
}

// The caller owns small whatever the result is; it can be set even when an error is returned.
int32_t KLAssetImportJob::createSmallDoc(__ZRDoc* doc, __ZRDoc*& small) {
  small = nullptr;
  __ZRLayer* first = ZRDocGetLayerCount(doc) > 0 ? ZRDocGetLayerAtIndex(doc, 0) : nullptr;
  __ZRImage* source = first ? ZRLayerGetImage(first) : nullptr;
  if (source == nullptr) return kZRInvalidDataErr;
  const ZRRect bounds = ZRImageGetBounds(source);
  if (bounds.width <= 0 || bounds.height <= 0) return kZRInvalidDataErr;
  // Keeps the proportions: 3000 x 2000 becomes 512 wide and about 341 high.
  const ZRRect fitted = ZRRectFitInRectProportional(bounds, ZRRectMake(0, 0, kSmallSide, kSmallSide));
  int32_t result = ZRDocCreateEmptyLayerDoc(doc, &small);
  if (result != 0) return result;
  ZRDocSetBounds(small, fitted);
  const bool transparent = ZRImageGetTransparency(source) > 0;
  CFStringRef name = CFSTR("Small");
  __ZRLayer* layer = ZRDocAddLayerParams(small, name, fitted, true, transparent ? 1 : 0, 0, -1);
  if (layer == nullptr) return kZRAllocationErr;
  result = ZRLayerCreateImage(layer);
  if (result != 0) return result;
  return ZRImageBlit(source, bounds, ZRLayerGetImage(layer), fitted, 2);
}

bool KLAssetImportJob::docHasTransparency(__ZRDoc* doc) {
  __ZRImage* image = nullptr;
  // The first layer is preferred, and the composite image serves documents without layers.
  if (ZRDocGetLayerCount(doc) > 0) image = ZRLayerGetImage(ZRDocGetLayerAtIndex(doc, 0));
  else image = ZRDocGetCompositeImage(doc);
  if (image == nullptr || ZRImageGetNumPlanes(image) <= 3) return false;
  // The readers give every RGB file a transparency plane, opaque where the file has none:
  // a border needs some pixel that is not opaque.
  const ZRRect bounds = ZRImageGetBounds(image);
  const int32_t depth = ZRImageGetDepth(image);
  // The last plane is taken as transparency: index 3 in an image of four planes.
  const int32_t alpha = ZRImageGetNumPlanes(image) - 1;
  if (depth != 8 && depth != 16) return true;
  const int32_t bytes = depth / 8;
  // Holds one row of the transparency plane, so memory grows with the width alone: 6000 pixels at
  // 16 bits take 12000 bytes.
  std::vector<uint8_t> row(static_cast<size_t>(bounds.width) * bytes);
  for (int32_t y = bounds.y; y < bounds.y + bounds.height; ++y) {
    if (ZRImageRead(image, ZRRect{bounds.x, y, bounds.width, 1}, alpha, alpha, row.data(), bounds.width * bytes) != 0)
      return false;
    for (int32_t x = 0; x < bounds.width; ++x) {
      const uint32_t value = depth == 8 ? row[x] : reinterpret_cast<const uint16_t*>(row.data())[x];
      // One pixel below full opacity settles it, for example 254 at 8 bits, and the remaining rows
      // are not read.
      if (value < (depth == 8 ? 0xFFu : 0xFFFFu)) return true;
    }
  }
  return false;
}

// Runs before the transparency check and before anything is written, so a refused document leaves
// no file behind.
bool KLAssetImportJob::validateDoc(__ZRDoc* doc) {
  const int32_t depth = ZRDocGetDepth(doc);
  return ZRDocGetColorSpaceType(doc) == 2 && depth >= 8 && depth <= 16;
}

void KLAssetImportJob::setProgressTitle(const QString& displayName) {
  // The progress window is optional; without it there is no title to build.
  if (mWindowProgress == nullptr) return;
  const QString title = QCoreApplication::translate("KLAssetImportJob", "(%2 of %3) %1")
                            .arg(displayName)
                            .arg(mProcessed.load())
                            .arg(files.size());
  CFStringRef text = ZRQtStringUtils::createCFStringRefFromQString(title);
  ZRProgressSetTitle(mWindowProgress, text);
  if (text) CFRelease(text);
}

void KLAssetImportJob::logFileFailure(const QString& path, int32_t code, const QString& reason) {
  // A cancel makes the interrupted read or write return an error, which is not the file's failure:
  // it is neither logged nor counted. processImageFile still deletes what was written.
  if (mWindowProgress && ZRProgressGetCancel(mWindowProgress)) return;
  const QString shown = KLErrorLog::outside(QDir::toNativeSeparators(path));
  KLErrorLog::write(code, reason.isEmpty() ? QStringLiteral("Import Failed - %1").arg(shown)
                                           : QStringLiteral("Import Failed - %1 - %2").arg(shown, reason));
  ++mErrors;
}

int32_t KLAssetImportJob::progressCB(__ZRProgress* progress, ZRProgressCmdType command) {
  auto* job = static_cast<KLAssetImportJob*>(ZRProgressGetContext(progress));
  // The context is the pointer given in the constructor. Returning 0 lets the operation continue.
  return job ? job->progress(command) : 0;
}

// Other commands are dropped because the window's stage counts files, not the steps inside one. An
// update repeats the last index Run reported, so with mProcessed at 3 it sends 2 and the bar stays
// put, while the window's answer goes back to the library.
int32_t KLAssetImportJob::progress(ZRProgressCmdType command) {
  if (command != kZRProgressCmdUpdateStage) return 0;
  // A cancel in the window stops the read or write under way at once.
  return ZRProgressDoProgressUpdateStage(mWindowProgress, mProcessed.load() - 1);
}
