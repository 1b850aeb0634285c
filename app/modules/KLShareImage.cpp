/*
 * Turns one source, a photo file, an open document or the running module, into a JPEG in a
 * temporary folder and keeps its URL for the share. Rendering obtains a composite, converts it to
 * 8 bits, wraps it in a one-layer document and saves that under a name reserved from the job. Open
 * documents and the module are used on the main thread, while a photo read here is composed on the
 * calling thread. A source that gives no picture is reported to the job. prepareShareTempFolder
 * has to run beforehand, since the writing step does not create the folder.
 */
#include "KLShareImage.h"

#include "KLBatchMainThread.h"
#include "KLDoc.h"
#include "KLDocMgr.h"
#include "KLErrorLog.h"
#include "KLPhotoBuilder.h"
#include "KLShareJob.h"
#include "KLUtils.h"

#include <HBX/HBXHost.h>
#include <HBX/HBXPluginInterface.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRProgress.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRImageFormat.h>
#include <ZRDocument/ZRImageFormatOptions.h>
#include <ZRDocument/ZRLayer.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr ZRColorSpaceType kRGB = 2;
constexpr int32_t kPixelsPerInchUnit = 1;
constexpr ZRImageFormatType kJPEG = 2;
// Room for " 999.jpg" within the 255 bytes a file name may have.
constexpr int kMaxBaseNameBytes = 200;

QString tr(const char* text) { return QCoreApplication::translate("KLShareImage", text); }

// A picture's name as one harmless file name: the text's last component without its
// extension, without separators or control characters, not hidden, not too long.
QString safeBaseName(const QString& name) {
  // "shots/beach.2.jpg" gives "beach.2": the folders and only the last extension go.
  QString base = QFileInfo(name).completeBaseName();
  QString clean;
  for (const QChar c : base)
    if (c != QLatin1Char('/') && c != QLatin1Char('\\') && c.category() != QChar::Other_Control) clean.append(c);
  while (clean.startsWith(QLatin1Char('.'))) clean.remove(0, 1);
  // The limit below counts UTF-8 bytes, not characters: 150 letters of two bytes each make 300
  // bytes and are cut to 100 letters.
  clean = clean.trimmed();
  while (clean.toUtf8().size() > kMaxBaseNameBytes) clean.chop(1);
  return clean.isEmpty() ? tr("Image") : clean;
}

// Success and the user's own cancel write nothing, so a caller may pass a result on without
// testing it for them.
void logFailure(const char* where, int32_t code, const QString& name) {
  if (code == 0 || code == kUserCancelledErr) return;
  KLErrorLog::write(code, QStringLiteral("(Share) %1 failed for %2").arg(QLatin1String(where), KLErrorLog::outside(name)));
}

}  // namespace

// The job is used without a null check and is not released here, so it must outlive this object.
KLShareImage::KLShareImage(KLShareJob* job) : mJob(job) {}

// The JPEG goes with the object, so whoever was given its URL must be done with the file by then.
KLShareImage::~KLShareImage() {
  deleteImageFile();
  releaseSource();
}

// Empty when there is no application data folder; both callers test for that.
ZRQtPath KLShareImage::getShareTempFolder() {
  const ZRQtPath data = KLUtils::userAppDataPath();
  if (data.isEmpty()) return ZRQtPath();
  return ZRQtPath(QStringLiteral("%1%2%3").arg(data.text(), QStringLiteral("/"), QStringLiteral("TempShareFolder")), true);
}

// Empties the whole folder, so it must run before a share writes its pictures there, not while one
// is using them.
int32_t KLShareImage::prepareShareTempFolder() {
  const ZRQtPath folder = getShareTempFolder();
  if (folder.isEmpty()) {
    ZR_LOG_EVENT(kZRNotFoundErr);
    return kZRNotFoundErr;
  }
  const QByteArray name = QFile::encodeName(folder.text());
  // Only the parents are made here. The folder itself is left to mkdir, which creates it with mode
  // 0700 from the start instead of narrowing it afterwards.
  QDir().mkpath(folder.pathOnly().text());
  if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST) {
    // Copied at once, because the logging calls may change errno.
    const int32_t code = errno;
    logFailure("making the share folder", code, folder.text());
    return code;
  }
  // Only a folder of our own holds the pictures: never one reached through a link.
  struct stat info;
  // lstat describes a link itself rather than its target, so a link to a folder fails the S_ISDIR
  // test.
  if (::lstat(name.constData(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    logFailure("making the share folder", ENOTDIR, folder.text());
    return ENOTDIR;
  }
  // A folder that existed before may have wider rights: 0755 differs from 0700 and is narrowed.
  if ((info.st_mode & 0777) != 0700 && ::chmod(name.constData(), 0700) != 0) {
    const int32_t code = errno;
    logFailure("closing the share folder", code, folder.text());
    return code;
  }
  // What an earlier run left (it ended before its share did) goes; links are removed, not
  // followed.
  QDirIterator entries(folder.text(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  while (entries.hasNext()) {
    const QString entry = entries.next();
    const QFileInfo entryInfo = entries.fileInfo();
    // isDir follows links, so the isSymLink test is what keeps removeRecursively out of a linked
    // folder; unlink then removes just the link.
    if (entryInfo.isDir() && !entryInfo.isSymLink()) QDir(entry).removeRecursively();
    else ::unlink(QFile::encodeName(entry).constData());
  }
  return 0;
}

// The result is 0 even when no picture came out; failures reach the job through addErrorImagePath,
// and the URL stays empty.
int32_t KLShareImage::Run() {
  render();
  return 0;
}

void KLShareImage::TaskComplete() { mJob->taskComplete(); }

// The URL may be read on one thread while the render stores it on another, so a copy is taken
// under the lock.
QUrl KLShareImage::getShareImageURL() const {
  QMutexLocker lock(&mURLMutex);
  return mURL;
}

void KLShareImage::setShareImageURL(const QUrl& url) {
  QMutexLocker lock(&mURLMutex);
  mURL = url;
}

// The module is borrowed, so it must stay alive until the render is done. The path and the
// document are cleared because render looks at them before it looks at the module.
void KLShareImage::setImageSource(HBXPluginInterface* module) {
  releaseSource();
  mPath.clear();
  mModule = module;
  mSize = module != nullptr ? module->canvasSize() : ZRSize{0, 0};
}

// The new document is retained before the old one is released, so setting the same document again
// cannot destroy it in between.
void KLShareImage::setImageSource(KLDoc* doc) {
  if (doc != nullptr) doc->AddRef();
  releaseSource();
  mModule = nullptr;
  mPath.clear();
  mDoc = doc;
  mSize = doc != nullptr ? doc->canvas().GetCanvasSize() : ZRSize{0, 0};
}

void KLShareImage::setImageSource(const ZRQtPath& path) {
  releaseSource();
  mModule = nullptr;
  mPath = path;
  // Unknown until the file has been read; imageSize does that on demand.
  mSize = ZRSize{0, 0};
}

// For a photo the first call reads the whole file. Once render has dropped the document, another
// call reads it again.
ZRSize KLShareImage::imageSize() {
  if (!mPath.isEmpty() && mDoc == nullptr) loadDoc();
  return mSize;
}

// Gives no result code: a failure is logged and leaves mDoc null, which is what render tests.
void KLShareImage::loadDoc() {
  if (mDoc != nullptr || mPath.isEmpty()) return;
  __ZRProgress* progress = mJob->progressRef();
  if (progress != nullptr) {
    CFStringRef title = ZRQtStringUtils::createCFStringRefFromQString(tr("Preparing: ") + mPath.filename());
    ZRProgressSetTitle(progress, title);
    if (title != nullptr) CFRelease(title);
  }
  KLPhotoBuilder builder;
  builder.setProgress(progress);
  __ZRDoc* native = nullptr;
  int32_t result = builder.load(mPath);
  if (result == 0) result = builder.render(true, false, native);
  if (result != 0) {
    logFailure("reading the photo", result, mPath.text());
    if (native != nullptr) ZRDocRelease(native);
    return;
  }
  const int32_t depth = ZRDocGetDepth(native);
  // A photo of 32 bits, or one in another colour space, is turned down here, and render then
  // reports its path.
  if (ZRDocGetColorSpaceType(native) != kRGB || (depth != 8 && depth != 16)) {
    KLErrorLog::write(kZRNotSupportedErr,
                      QStringLiteral("(Share) The file %1 is not RGB 8 or 16 bits").arg(KLErrorLog::outside(mPath.text())));
    ZRDocRelease(native);
    return;
  }
  if (ZRDocIsSmart(native)) ZRDocSimplifyAllLayers(native, false);
  // The first reference passes to mDoc on success and is released on failure. mLoadedDoc marks the
  // document as read here, so render may use it without going to the main thread.
  auto* doc = new KLDoc(mJob->docServices());
  // A flat photo comes as its developed composite, without layers: the document keeps it.
  result = doc->loadNativeDoc(native, kKLDocLoadFile, 0, kHBXPreviewerNone, true);
  if (result == 0) {
    CFStringRef name = ZRQtStringUtils::createCFStringRefFromQString(mPath.filename());
    if (doc->nativeDoc() != nullptr) ZRDocSetName(doc->nativeDoc(), name);
    if (name != nullptr) CFRelease(name);
    doc->saver().setDocMetadataFromDatabase(doc->nativeDoc());
    mSize = doc->canvas().GetCanvasSize();
    mDoc = doc;
    mLoadedDoc = true;
  } else {
    logFailure("reading the photo", result, mPath.text());
    doc->Release();
  }
  ZRDocRelease(native);
}

// Drops only a document that loadDoc read. One given by setImageSource stays until releaseSource.
void KLShareImage::unloadDoc() {
  if (!mLoadedDoc) return;
  if (mDoc != nullptr) mDoc->Release();
  mDoc = nullptr;
  mLoadedDoc = false;
}

void KLShareImage::releaseSource() {
  if (mDoc == nullptr) return;
  KLDoc* doc = mDoc;
  // Cleared before Release, so anything the release sets off finds no source here.
  mDoc = nullptr;
  mLoadedDoc = false;
  doc->Release();
}

void KLShareImage::deleteImageFile() {
  const QUrl url = getShareImageURL();
  if (url.isEmpty()) return;
  ::unlink(QFile::encodeName(url.toLocalFile()).constData());
  // An empty URL also lets render run again, since it returns early while a picture exists.
  setShareImageURL(QUrl());
}

// The photo's path comes first, then the document's path, then its display name, and "Image" when
// there is no document.
ZRQtPath KLShareImage::sourceName(KLDoc* doc) const {
  if (!mPath.isEmpty()) return mPath;
  if (doc == nullptr) return ZRQtPath(tr("Image"));
  const QString path = doc->docPath();
  return ZRQtPath(path.isEmpty() ? doc->displayName() : path);
}

// The caller releases image, profile and current, also after false. The document is retained on
// the main thread, so it cannot go away while the picture is being written.
bool KLShareImage::renderModule(__ZRImage*& image, __ZRColorProfile*& profile, KLDoc*& current) {
  // The lambda writes this and the out parameters by reference and they are read right after it,
  // so the code relies on the call waiting until the lambda has run.
  int32_t result = 0;
  // The view modes, the current document and the module are the main thread's.
  KLBatchMainThread::call([&] {
    HBXHost* window = mJob->docServices().windowHost();
    current = mJob->docServices().docMgr().current();
    if (current != nullptr) {
      current->AddRef();
      current->saver().setDocMetadataFromDatabase(current->nativeDoc());
    }
    // Both modes are read before they are changed, because these values are put back once the
    // composite is made.
    const ZRPreviewDisplayMode mode = window != nullptr ? window->displayMode() : kZRPreviewDisplaySingle;
    const ZRPreviewContentMode content =
        current != nullptr ? current->maskMode(kZRPreviewFacetSingle) : kZRPreviewContentNormal;
    if (window != nullptr) window->setDisplayMode(kZRPreviewDisplaySingle, true);
    if (current != nullptr) current->setMaskMode(kZRPreviewContentNormal, kZRPreviewFacetsDocument, true);
    ZRSize size{0, 0};
    result = mModule->createCompositeImage(false, &image, &profile, size, mJob->progressRef());
    // Whatever the module answered, the user's view comes back.
    if (window != nullptr) window->setDisplayMode(mode, true);
    if (current != nullptr) current->setMaskMode(content, kZRPreviewFacetsDocument, true);
  });
  if (result != 0 || image == nullptr) {
    logFailure("the module's picture", result != 0 ? result : kZRNoResultErr, sourceName(current).text());
    return false;
  }
  return true;
}

void KLShareImage::render() {
  // A picture that exists is kept, so a second render writes no second file.
  if (!getShareImageURL().isEmpty()) return;
  __ZRImage* composite = nullptr;
  __ZRColorProfile* profile = nullptr;  // retained
  KLDoc* moduleDoc = nullptr;           // the current document of a module source, retained
  KLDoc* named = nullptr;               // lent: the document that names the picture
  // Keeps a photo that could not be read from being reported again by the empty URL check further
  // down.
  bool reported = false;
  if (!mPath.isEmpty()) {
    const ZRSize size = imageSize();
    if (mDoc == nullptr || size.width <= 0 || size.height <= 0) {
      mJob->addErrorImagePath(mPath);
      reported = true;
    }
  }
  if (!reported && mDoc != nullptr) {
    auto composeDoc = [&] {
      composite = mDoc->saver().CreateCompositeImage(mJob->progressRef());
      if (composite == nullptr && mDoc->nativeDoc() != nullptr) {
        composite = ZRDocGetCompositeImage(mDoc->nativeDoc());
        // CreateCompositeImage hands over a reference, while this image is only lent. Retaining it
        // lets the single release at the end fit both cases.
        if (composite != nullptr) ZRImageRetain(composite);
      }
      profile = mDoc->colorProfile();
      if (profile != nullptr) ZRColorProfileRetain(profile);
    };
    // A document the user has open belongs to the main thread; the one read here does not.
    if (mLoadedDoc) composeDoc();
    else KLBatchMainThread::call(composeDoc);
    named = mDoc;
    if (composite == nullptr) logFailure("flattening the document", kZRNoResultErr, sourceName(mDoc).text());
  } else if (!reported && mModule != nullptr) {
    renderModule(composite, profile, moduleDoc);
    named = moduleDoc;
  }
  QUrl url;
  if (composite != nullptr) {
    const ZRRect bounds = ZRImageGetBounds(composite);
    // From here on the size is that of the picture itself, which replaces the canvas size taken
    // from the source.
    mSize = ZRSize{bounds.width, bounds.height};
    __ZRImage* eight = nullptr;
    // JPEG is written with 8 bits per channel, so a 16-bit composite is reduced first.
    const int32_t result = ZRImageConvertToDepthWithTransparency(composite, 8, &eight);
    if (result == 0 && eight != nullptr) {
      __ZRMetaData* metadata = named != nullptr && named->nativeDoc() != nullptr ? ZRDocGetMetaData(named->nativeDoc()) : nullptr;
      url = createJpegImage(named, eight, profile, metadata);
    } else {
      logFailure("converting to 8 bits", result != 0 ? result : kZRAllocationErr, sourceName(named).text());
    }
    if (eight != nullptr) ZRImageRelease(eight);
  }
  setShareImageURL(url);
  // A source that gave no picture is named to the user, never shared as an older file.
  if (url.isEmpty() && !reported) mJob->addErrorImagePath(sourceName(named));
  if (composite != nullptr) ZRImageRelease(composite);
  if (profile != nullptr) ZRColorProfileRelease(profile);
  // Released on the main thread, where renderModule retained it.
  if (moduleDoc != nullptr) KLBatchMainThread::call([moduleDoc] { moduleDoc->Release(); });
  // Has to come last: named may point to this document, and both the JPEG and the error path take
  // their name from it.
  if (mDoc != nullptr) unloadDoc();
}

QUrl KLShareImage::createJpegImage(KLDoc* doc, __ZRImage* image, __ZRColorProfile* profile, __ZRMetaData* metadata) {
  if (image == nullptr) return QUrl();
  const QString folder = getShareTempFolder().text();
  if (folder.isEmpty()) return QUrl();
  // The job's answer is used as the complete file name, extension included; nothing is appended to
  // it here.
  const QString name = mJob->reserveImageName(safeBaseName(sourceName(doc).filename()));
  ZRQtPath target(folder, true);
  if (!target.append(name)) return QUrl();

  const ZRRect bounds = ZRImageGetBounds(image);
  // The save function takes a document, not an image, so the picture becomes the only layer of a
  // new one with the same bounds, depth and planes.
  __ZRDoc* native = ZRDocCreateWithParams(bounds, ZRImageGetColorSpaceType(image), ZRImageGetDepth(image),
                                          ZRImageGetNumPlanes(image), kPixelsPerInchUnit, kPixelsPerInch, kPixelsPerInch);
  int32_t result = native != nullptr ? 0 : kZRAllocationErr;
  if (result == 0) {
    if (profile != nullptr) ZRDocSetColorProfile(native, profile);
    const int32_t transparency = ZRImageGetTransparency(image);
    // A negative transparency value is passed on as 0.
    __ZRLayer* layer = ZRDocAddLayerParams(native, CFSTR(""), bounds, false, transparency > 0 ? transparency : 0, 0, -1);
    if (layer != nullptr) ZRLayerSetImage(layer, image);
    else result = kZRNotFoundErr;
  }
  KLDoc* written = nullptr;
  if (result == 0) {
    written = new KLDoc(mJob->docServices());
    result = written->loadNativeDoc(native, kKLDocLoadFile, 0, kHBXPreviewerNone, false);
  }
  if (result == 0) {
    written->SetTargetLayer(0);
    // The metadata argument only tells whether there is any; the values themselves are taken from
    // doc through the saver.
    if (metadata != nullptr && doc != nullptr) {
      // An open document's metadata is read where the user edits it.
      if (mLoadedDoc) written->saver().setMetadata(doc);
      else KLBatchMainThread::call([written, doc] { written->saver().setMetadata(doc); });
    }
    __ZRImageFormatOptions* options = ZRImageFormatOptionsCreate();
    if (options != nullptr) ZRImageFormatOptionsSetJpegQuality(options, kJpegQuality);
    CFURLRef url = ZRQtStringUtils::createFileSystemRepresentationFromQString(target.text(), false);
    result = url != nullptr ? ZRImageFormatSaveDoc(url, kJPEG, options, written->nativeDoc(), mJob->progressRef())
                            : kZRBadArgumentErr;
    if (url != nullptr) CFRelease(url);
    if (options != nullptr) ZRImageFormatOptionsRelease(options);
  }
  if (written != nullptr) written->Release();
  if (native != nullptr) ZRDocRelease(native);
  if (result != 0) {
    // A failed save may leave part of a file, so the target is removed. The empty URL makes render
    // report the source.
    logFailure("writing the JPEG", result, target.text());
    ::unlink(QFile::encodeName(target.text()).constData());
    return QUrl();
  }
  return QUrl::fromLocalFile(target.text());
}
