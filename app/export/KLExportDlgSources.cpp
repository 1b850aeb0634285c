// KLExportDlg: the sources of an export and the pictures the step panes show.
#include "KLExportDlg.h"

#include "KLExportResize.h"
#include "KLExportWatermark.h"

#include "KLBatchEntry.h"
#include "KLBatchFileLoader.h"
#include "KLBatchJob.h"
#include "KLDoc.h"
#include "KLDocMgr.h"
#include "KLHostConfig.h"
#include "KLPhotoBuilder.h"
#include "KLPluginMgr.h"
#include "PCStackCtrlr.h"
#include "PCStackSettings.h"

#include <HBX/HBXHost.h>
#include <HBX/HBXPluginInterface.h>
#include <ZRCore/ZRHeld.h>
#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRProcess.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRImageFormat.h>
#include <ZRDocument/ZRImageFormatOptions.h>
#include <ZRQtBase/ZRBookmark.h>
#include <ZRQtExplore/ZRExploreMetadataProperties.h>
#include <ZRQtExplore/ZRExplorePhoto.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtNd/ZRNDPresetWrapper.h>
#include <ZRQtNd/ZRNDService.h>
#include <ZRQtPreview/ZRPreviewSvc.h>
#include <ZRQtPreview/ZRPreviewSvcInfo.h>
#include <ZRQtPreview/ZRPreviewSvcParams.h>
#include <ZRQtBase/ZRQtDirIterator.h>
#include <ZRQtBase/ZRQtDisplayPicture.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRWidgets/MavrelMessageBox.h>

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace {

QString q(CFStringRef text) { return ZRQtStringUtils::createQStringFromCFStringRef(text); }

// Logs a failure and hands the same code back, so it can wrap a return or a condition. Cancelling
// is not logged; createPreviewForPath() relies on this when it answers with the cancel code for a
// queued preview.
int32_t logged(int32_t code, int line) {
  if (code != 0 && code != kUserCancelledErr) ZRLogEvent(code, __FILE__, line);
  return code;
}
// A macro, so that __LINE__ is the line of the caller and not of the helper.
#define LOGGED(code) logged((code), __LINE__)

// A thumbnail of at most width x height; sides below 1 count as 1, so an empty picture or
// box never divides by zero.
int32_t thumbnailOf(__ZRImage* image, int width, int height, __ZRImage*& thumbnail) {
  // Cleared first, so the caller finds null after a failure and can release or test it without a
  // separate flag.
  thumbnail = nullptr;
  if (!image) return kZRBadArgumentErr;
  return ZRImageFormatCreateThumbnailFromImage(image, std::max(width, 1), std::max(height, 1), &thumbnail);
}

}  // namespace

// One side below 1 makes the whole size fall back to the default, so a width of 500 with a height
// of 0 does not keep the 500.
QSize KLExportDlg::previewBoxSize() const {
  if (mPreviewSize.width() >= 1 && mPreviewSize.height() >= 1) return mPreviewSize;
  return QSize(kDefaultPreviewWidth, kDefaultPreviewHeight);
}

// Takes over the job's sources, settles the source kind and asks for the picture. With a picture
// already pending it returns before reading the job at all, so the files, document and kind in the
// members stay in force.
int32_t KLExportDlg::initializeSrc(KLBatchJob* job, __ZRProgress* progress) {
  if (mPendingImage) {
    // A preset applied while a photo is shown keeps the photo.
    __ZRImage* copy = nullptr;
    int32_t result = ZRImageCreateCopy(mPendingImage, &copy);
    // The empty path keeps mResolution as it is, since setPreviewImage() reads a new resolution
    // only for a real path.
    if (result == 0) result = setPreviewImage(copy, mPendingSize, ZRQtPath(), false);
    if (copy) ZRImageRelease(copy);
    LOGGED(result);
    return 0;
  }
  if (!job) return kZRBadArgumentErr;
  mHostRun = job->hostRun;
  mFiles = job->files;
  mSourceModule = job->sourceModule;
  // As in createJob(), the new document is retained before the old one goes. A document that
  // arrives with a job is not the dialog's own, so unloadDoc() must leave it alone.
  if (job->sourceDoc() != mSourceDoc) {
    if (job->sourceDoc()) job->sourceDoc()->AddRef();
    if (mSourceDoc) mSourceDoc->Release();
    mSourceDoc = job->sourceDoc();
    mOwnsSourceDoc = false;
  }
  // A module or document wins over a file list, and a folder is assumed when there is neither.
  if (mSourceModule || mSourceDoc) {
    mSourceKind = kBatchSourceDocument;
    mJobSourceKind = job->sourceKind;
  } else if (!mFiles.isEmpty()) {
    mSourceKind = kBatchSourceFiles;
  } else {
    mJobSourceKind = job->sourceKind;
    mSourceKind = kBatchSourceFolder;
  }
  // For a host run the job's folder is not taken over, which leaves the dialog's present bookmark
  // untouched.
  if (ZRBookmark* folder = job->sourceFolder(); folder && !job->hostRun) {
    setSrcBookmark(folder);
    mSourceFolderPath = folder->path();
  }
  mPreviewSourceMode = mJobSourceKind;
  const int32_t result = updateImage(progress);
  LOGGED(result);
  // A preview that could not be made (or comes later) leaves the placeholder: the photos can
  // be exported all the same.
  return 0;
}

// Chooses the picture's source by mode: the first file of the bookmarked folder, the open module
// or document, or the file list. For a list, an original path that is a file is used first, then
// the first photo of a folder, then the first listed file.
int32_t KLExportDlg::updateImage(__ZRProgress* progress) {
  int32_t result = 0;
  if (mPreviewSourceMode == kBatchSourceFolder) {
    if (mSourceFolderBookmark) result = loadSourceFolderImageFromBookmarkFolder(mSourceFolderBookmark, progress);
  } else if (mPreviewSourceMode == kBatchSourceDocument) {
    result = loadSourceFolderImage(ZRQtPath(), progress);
  } else if (!mFiles.isEmpty()) {
    if (!mOrigPath.isEmpty() && !mOrigPath.isFolder() && !QFileInfo(mOrigPath.text()).isDir()) {
      result = loadSourceFolderImage(mOrigPath, progress);
    } else if (QFileInfo(mFiles.first().text()).isDir()) {
      const ZRQtPath folder = !mOrigPath.isEmpty() ? mOrigPath : ZRQtPath(mFiles.first().text(), true);
      KLBatchFileLoader loader;
      loader.load(folder, true, true);
      KLBatchEntry* first = loader.root() ? loader.root()->firstFile() : nullptr;
      if (first) {
        result = loadSourceFolderImage(first->fullPath(), progress);
      } else {
        MavrelMessageBox::warning(messageParent(), mServices.hostConfig().productName(),
                                  tr("The source directory is empty or there are no source files available."));
        // The user has just been told, and the cancel code keeps LOGGED from writing a log entry
        // as well.
        result = kUserCancelledErr;
      }
    } else {
      result = loadSourceFolderImage(mFiles.first(), progress);
    }
  }
  // Nothing to show yet, either because loading failed or because a preview was just queued: the
  // placeholder fills the gap. The first result is kept, so a placeholder that works does not hide
  // an earlier error.
  if (!mSourceImage) {
    const int32_t placeholder = loadSourceFolderImage(ZRQtPath(), progress);
    if (result == 0) result = placeholder;
  }
  return result;
}

// An empty folder is not an error: 0 comes back and updateImage() draws the placeholder.
int32_t KLExportDlg::loadSourceFolderImageFromBookmarkFolder(ZRBookmark* bookmark, __ZRProgress* progress) {
  if (!bookmark) return kZRBadArgumentErr;
  const ZRQtPath folder(bookmark->path(), bookmark->isFolder());
  KLBatchFileLoader loader;
  loader.load(folder, true, true);
  KLBatchEntry* first = loader.root() ? loader.root()->firstFile() : nullptr;
  if (!first) return 0;
  int32_t result = 0;
  // The file is read between checkout() and checkin(), and the two must stay paired; a failed
  // checkout skips both the picture and the checkin.
  if (bookmark->checkout() == 0) {
    const ZRQtPath file = first->fullPath();
    result = loadSourceFolderImage(file, progress);
    mFiles.append(file);
    bookmark->checkin();
  }
  return result;
}

// There are three ways to a picture. A path without an open document is queued at the preview
// service and answered later; no path and no module or document gives a black placeholder;
// anything else is made at once by createImageFromFile().
int32_t KLExportDlg::loadSourceFolderImage(const ZRQtPath& path, __ZRProgress* progress) {
  int32_t result = 0;
  if (!path.isEmpty() && !mSourceDoc) {
    // This call does not return 0. The cancel code means the request is queued and any other value
    // is a failure, so both cases end here.
    result = createPreviewForPath(path);
    // 1007: the preview comes later through the service.
    if (result == kUserCancelledErr) return result;
    return LOGGED(result);
  }
  if (path.isEmpty() && !mSourceModule && !mSourceDoc) {
    const QSize box = previewBoxSize();
    __ZRImage* placeholder = nullptr;
    result = createSolidFillImage(box.width(), box.height(), 0.0f, placeholder);
    if (result == 0) {
      const ZRSize size{box.width(), box.height()};
      // mPendingImage and the preview members each hold what they need after these calls, so the
      // local reference is released below.
      setOrigPreviewImage(placeholder, size);
      result = setPreviewImage(placeholder, size, ZRQtPath(), false);
    }
    if (placeholder) ZRImageRelease(placeholder);
    return LOGGED(result);
  }
  // Negative sides mean the size is not known; createImageFromFile() replaces them from metadata
  // or from the picture's bounds.
  QSize size(-1, -1);
  double resolution = mResolution;
  __ZRImage* image = nullptr;
  // The module is passed only without a path. With a path the document is used instead, as
  // createImageFromFile() prefers a module when it gets both.
  result = createImageFromFile(mServices, path, path.isEmpty() ? mSourceModule : nullptr, mSourceDoc, true, 0, 0, 0.0f, size,
                               resolution, image, progress, false);
  if (result == 0 && image) {
    mResolution = resolution;
    const ZRSize picture{size.width(), size.height()};
    setOrigPreviewImage(image, picture);
    result = setPreviewImage(image, picture, path, mSourceModule || mSourceDoc);
  }
  if (image) ZRImageRelease(image);
  // Does nothing for a document that came with the job; one opened by loadDoc() is given up as
  // soon as its picture exists.
  if (mOwnsSourceDoc) unloadDoc();
  return LOGGED(result);
}

// Queues a preview of the photo and returns the cancel code when that worked, or another nonzero
// code when it did not. The answer comes through previewReady() or previewError() and reaches the
// panes in onPreviewLoaded().
int32_t KLExportDlg::createPreviewForPath(const ZRQtPath& path) {
  if (!path.exists()) return LOGGED(kZRNoResultErr);
  // Kept for onPreviewLoaded(), which needs the path to look up the crop and the resolution once
  // the picture is there.
  mPendingPreviewPath = path;
  ZRExploreService* catalogue = mServices.explore();
  if (!catalogue || !mPreviewService) return LOGGED(kZRNoResultErr);
  ZRExploreKey key;
  int32_t result = catalogue->keyFromPath(path, key);
  if (result != 0) return LOGGED(result);
  KLPhotoBuilder builder;
  builder.setThreadCount(ZRProcessGetNumProcessors());
  ZRPreviewSvcParams* params = nullptr;
  result = builder.makeParams(key, params);
  if (result != 0 || !params) {
    // The parameters can be set although the call failed, so they are released on this way out
    // too.
    if (params) params->Release();
    return LOGGED(result != 0 ? result : kZRNoResultErr);
  }
  const bool raw = path.isRawPhoto();
  params->setRenderMode(raw ? 0x204 : 0x4);
  params->setRaw(raw);
  params->setSize(ZRSize{kMaxPreviewSide, kMaxPreviewSide});
  params->setClientID(mPreviewClientID);
  params->setClientName(QStringLiteral("KLExportDlg"));
  // Only the answer to the latest request is shown.
  const int32_t request = mPreviewRequest.fetch_add(1) + 1;
  params->setToken(request);
  params->setPriority(120);
  params->setDeliver(true);
  result = mPreviewService->queueJob(params);
  // Drops this function's reference whether or not the job was queued.
  params->Release();
  if (result != 0) return LOGGED(result);
  return kUserCancelledErr;
}

// Turns the service's answer into a KLExportPreviewDelivery and emits it; the dialog's picture
// members are left to onPreviewLoaded(). Answers for another client, for an older request or with
// an error status end here.
void KLExportDlg::previewReady(const ZRPreviewSvcInfo& info) {
  // The service's thread: only what the answer carries is read here.
  if (info.clientID() != mPreviewClientID) return;
  ZRPreviewSvcParams* params = info.params();
  KLExportPreviewDelivery delivery;
  delivery.request = params ? params->token() : -1;
  delivery.status = info.status();
  if (delivery.request != mPreviewRequest.load()) return;
  if (delivery.status != 0) return;
  if (__ZRDoc* doc = info.doc()) {
    const ZRRect bounds = ZRDocGetBounds(doc);
    // The intermediate preview is taken if there is one, otherwise the composite or first layer.
    __ZRImage* picture = ZRDocGetIntermediatePreview(doc);
    if (!picture) picture = ZRDocGetCompositeOrFirstLayerImage(doc);
    // The document's pictures are in its profile: the panes' copy keeps it (a wider RGB
    // one) or is brought to sRGB, which a picture without a profile is taken to be.
    __ZRColorProfile* profile = ZRDocGetColorProfile(doc);
    __ZRImage* copy = picture ? ZRQtDisplayPicture::createKeptPicture(picture, profile, profile) : nullptr;
    if (copy) {
      // The delivery can be copied on its way to the slot; the shared pointer releases the image
      // when the last copy goes.
      delivery.image = std::shared_ptr<__ZRImage>(copy, [](__ZRImage* image) { ZRImageRelease(image); });
      // The size is that of the document, not of the picture, which may be smaller.
      // setPreviewImage() derives its scales from the difference.
      delivery.size = ZRSize{bounds.width, bounds.height};
    }
  }
  emit previewLoaded(delivery);
}

void KLExportDlg::previewError(const ZRPreviewSvcInfo& info) {
  if (info.clientID() != mPreviewClientID) return;
  ZRPreviewSvcParams* params = info.params();
  KLExportPreviewDelivery delivery;
  delivery.request = params ? params->token() : -1;
  // A failure reported with status 0 is passed on as -1, so that it cannot be read as success.
  delivery.status = info.status() != 0 ? info.status() : -1;
  if (delivery.request != mPreviewRequest.load()) return;
  emit previewLoaded(delivery);
}

// Runs the second half of a queued preview: the new picture becomes the pending one and is then
// scaled for the panes. The request number is compared again because a newer one may have been
// queued after the signal was emitted.
void KLExportDlg::onPreviewLoaded(const KLExportPreviewDelivery& delivery) {
  // An answer overtaken by a newer request is not shown.
  if (delivery.request != mPreviewRequest.load()) return;
  mPreviewStatus = delivery.status;
  // Retains the image, which therefore outlives the delivery. Without an image the pending
  // picture, often the placeholder, stays.
  if (delivery.image) setOrigPreviewImage(delivery.image.get(), delivery.size);
  if (mPendingImage) {
    LOGGED(setPreviewImage(mPendingImage, mPendingSize, mPendingPreviewPath, true));
  } else if (!mSourceImage) {
    loadSourceFolderImage(ZRQtPath(), nullptr);
  }
  mPendingPreviewPath.clear();
}

// Makes a preview with four planes from the first source that applies: a module, a document, a
// rendered file, or the preview embedded in a file. On success the caller owns the image; on
// failure it is null. size and resolution come in with the caller's values and are overwritten
// only where the source provides better ones.
int32_t KLExportDlg::createImageFromFile(const KLExportServices& services, const ZRQtPath& path, HBXPluginInterface* module,
                                         KLDoc* doc, bool useFilePreview, int maxWidth, int maxHeight, float gray,
                                         QSize& size, double& resolution, __ZRImage*& image, __ZRProgress* progress,
                                         bool render) {
  image = nullptr;
  ZRHeld<__ZRImage, ZRImageRelease> picture;
  // The profile the picture's values are in (null: sRGB).
  ZRHeld<__ZRColorProfile, ZRColorProfileRelease> sourceProfile;
  int32_t result = 0;
  if (module) {
    HBXHost* window = services.windowHost();
    KLDoc* current = services.docMgr().current();
    const ZRPreviewDisplayMode displayMode = window ? window->displayMode() : 0;
    const ZRPreviewContentMode maskMode = current ? current->maskMode(kZRPreviewFacetSingle) : 0;
    // The composite is taken in single display and normal mask mode, so the view the user has
    // chosen does not end up in the picture. Both old modes are read above and put back below.
    if (window) window->setDisplayMode(kZRPreviewDisplaySingle, true);
    if (current) current->setMaskMode(kZRPreviewContentNormal, kZRPreviewFacetsDocument, true);
    __ZRColorProfile* profile = nullptr;
    ZRSize composite{0, 0};
    result = module->createCompositeImage(true, picture.out(), &profile, composite, progress);
    sourceProfile.reset(profile);
    // A 16-bit composite is reduced to 8 bits here. If that fails, the picture becomes null and
    // the error is returned after the view has been restored.
    if (result == 0 && picture.get() && ZRImageGetDepth(picture.get()) == 16) {
      __ZRImage* eight = nullptr;
      result = ZRImageConvertToDepth(picture.get(), 8, &eight);
      picture.reset(eight);
    }
    // The view is as it was whatever the module answered.
    if (window) window->setDisplayMode(displayMode, true);
    if (current) current->setMaskMode(maskMode, kZRPreviewFacetsDocument, true);
    // Stands after the restoring calls on purpose; returning earlier would leave the window in the
    // temporary modes.
    if (result != 0) return LOGGED(result);
    size = QSize(composite.width, composite.height);
    if (current && current->nativeDoc()) resolution = ZRDocGetDensityX(current->nativeDoc());
  } else if (doc) {
    picture.reset(doc->saver().CreateCompositeImage(progress));
    if (__ZRColorProfile* own = doc->colorProfile()) {
      // The profile belongs to the document, while sourceProfile releases what it holds, so it
      // needs a reference of its own.
      ZRColorProfileRetain(own);
      sourceProfile.reset(own);
    }
    if (doc->nativeDoc()) resolution = ZRDocGetDensityX(doc->nativeDoc());
    if (picture.get()) {
      const ZRRect bounds = ZRImageGetBounds(picture.get());
      size = QSize(bounds.width, bounds.height);
    }
  } else if (render) {
    KLPhotoBuilder builder;
    builder.setThreadCount(ZRProcessGetNumProcessors());
    __ZRColorProfile* profile = nullptr;
    result = builder.load(path);
    if (result == 0) result = builder.render(true, *picture.out(), profile);
    sourceProfile.reset(profile);
    if (result != 0) return LOGGED(result);
    if (ZRExploreMetadataProperties* properties = builder.metadataProperties()) {
      float x = 0, y = 0;
      properties->resolution(x, y);
      // A resolution of 0 in the metadata means none is known, and the caller's value stays.
      if (x > 0) resolution = x;
      if (properties->width() >= 1 && properties->height() >= 1) {
        size = QSize(properties->width(), properties->height());
      }
    }
    // Metadata without usable dimensions leaves the size unset, and the rendered picture's bounds
    // are used instead.
    if (size.width() < 1 && picture.get()) {
      const ZRRect bounds = ZRImageGetBounds(picture.get());
      size = QSize(bounds.width, bounds.height);
    }
  } else {
    // Without rendering, this branch reads just the photo's dimensions. The pixels come from the
    // embedded preview further down.
    KLPhotoBuilder builder;
    __ZRImageFormatOptions* options = nullptr;
    if (builder.makeOptions(path, options) == 0 && builder.metadataProperties()) {
      ZRExploreMetadataProperties* properties = builder.metadataProperties();
      if (properties->width() >= 1 && properties->height() >= 1) size = QSize(properties->width(), properties->height());
    }
    if (options) ZRImageFormatOptionsRelease(options);
  }

  ZRHeld<__ZRImage, ZRImageRelease> thumbnail;
  if (picture.get()) {
    // A limit of 0 on either side means the largest preview size for both: 0 x 600 is treated like
    // 0 x 0.
    if (maxWidth == 0 || maxHeight == 0) {
      if (size.width() < 0 || size.height() < 0) {
        const ZRRect bounds = ZRImageGetBounds(picture.get());
        size = QSize(bounds.width, bounds.height);
      }
      maxWidth = maxHeight = kMaxPreviewSide;
    }
    result = thumbnailOf(picture.get(), maxWidth, maxHeight, *thumbnail.out());
    if (result != 0) return LOGGED(result);
  }
  // Only a file has an embedded preview: a module's or a document's picture is its own.
  if (useFilePreview && !thumbnail.get() && !path.isEmpty()) {
    CFURLRef url = path.makeCFUrl();
    __ZRDoc* previews = nullptr;
    result = url ? ZRImageFormatGetPreviews(url, 128, nullptr, nullptr, &previews) : kZRBadArgumentErr;
    if (url) CFRelease(url);
    if (result == 0 && previews) {
      if (__ZRImage* embedded = ZRDocGetCompositeOrFirstLayerImage(previews)) {
        result = thumbnailOf(embedded, kMaxPreviewSide, kMaxPreviewSide, *thumbnail.out());
        if (__ZRColorProfile* own = ZRDocGetColorProfile(previews)) {
          // previews is released a few lines down, so the profile taken from it is retained first.
          ZRColorProfileRetain(own);
          sourceProfile.reset(own);
        }
      }
    }
    if (previews) ZRDocRelease(previews);
    if (result != 0) return LOGGED(result);
  }
  // The panes' picture carries the profile it is in, as the preview service's pictures do
  // (a wider RGB one), or is brought to sRGB once, here.
  if (ZRQtDisplayPicture::keepsProfile(sourceProfile.get()) ||
      ZRQtDisplayPicture::needsSRGBCopy(thumbnail.get(), sourceProfile.get())) {
    // The thumbnail is converted and not the full picture, which keeps the work to the preview's
    // pixels.
    __ZRImage* converted =
        ZRQtDisplayPicture::createKeptPicture(thumbnail.get(), sourceProfile.get(), sourceProfile.get());
    if (!converted) return LOGGED(kZRInvalidDataErr);
    thumbnail.reset(converted);
  }
  // No source gave a picture: a plain square in the caller's gray stands in, so that success comes
  // with an image.
  if (!thumbnail.get()) {
    result = createSolidFillImage(400, 400, gray, *thumbnail.out());
    if (result != 0) return LOGGED(result);
  }
  // A picture of three planes gets a fourth for transparency, giving the same layout as
  // createSolidFillImage().
  if (ZRImageGetNumPlanes(thumbnail.get()) == 3) {
    __ZRImage* four = nullptr;
    result = ZRImageCreateCopyAddingChannels(thumbnail.get(), 1, &four);
    if (result != 0 || !four) return LOGGED(result != 0 ? result : kZRAllocationErr);
    ZRImageSetTransparency(four, 1);
    thumbnail.reset(four);
  }
  // Hands the reference to the caller; the holder no longer releases it.
  image = thumbnail.release();
  return 0;
}

// Makes an opaque RGB picture of one gray value, where 0.0 is black. Sides below 1 are raised to
// 1, so 0 x 20 gives 1 x 20. A failed fill releases the picture and returns null with the error.
int32_t KLExportDlg::createSolidFillImage(int width, int height, float gray, __ZRImage*& image) {
  image = nullptr;
  const ZRRect rect{0, 0, std::max(width, 1), std::max(height, 1)};
  int32_t result = ZRImageCreateWithParams2(rect, 8, 4, kZRColorSpaceRGB, 1, kZRImageDataSourceMemory, &image);
  if (result != 0) return LOGGED(result);
  const float colour[4] = {gray, gray, gray, 1.0f};
  result = ZRImageFillColor(image, colour, 0, 3);
  if (result != 0) {
    ZRImageRelease(image);
    image = nullptr;
  }
  return LOGGED(result);
}

// Keeps the picture at its delivered size, so that initializeSrc() and onPreviewLoaded() can build
// the panes' pictures from it again. Retaining before releasing matters here, since the same image
// may be passed in a second time.
void KLExportDlg::setOrigPreviewImage(__ZRImage* image, ZRSize size) {
  if (image) ZRImageRetain(image);
  if (mPendingImage) ZRImageRelease(mPendingImage);
  mPendingImage = image;
  mPendingSize = size;
}

// Takes its own reference, so callers still release theirs. Null is allowed and makes
// updateImage() fall back to the placeholder if no new picture arrives.
void KLExportDlg::setSourceImage(__ZRImage* image) {
  if (image) ZRImageRetain(image);
  if (mSourceImage) ZRImageRelease(mSourceImage);
  mSourceImage = image;
}

// Derives two pictures from one image: a large one for mOrigSourceInfo, which the resize object
// uses, and a small one that fits the preview box. The scales relate each picture to the photo
// after cropping, not to the image passed in.
int32_t KLExportDlg::setPreviewImage(__ZRImage* image, ZRSize size, const ZRQtPath& path, bool isPhoto) {
  if (!image) return kZRBadArgumentErr;
  QSize photo(size.width, size.height);
  QSize postCrop = photo;
  if (getPostCropSize(path, photo, postCrop) == 0) photo = postCrop;
  // Must come before mOrigSourceInfo is filled, which copies the resolution.
  if (!path.isEmpty()) mResolution = getImageResolution(path);
  // An empty photo is described by its picture: no scale divides by zero.
  const ZRRect bounds = ZRImageGetBounds(image);
  if (photo.width() < 1 || photo.height() < 1) photo = QSize(std::max(bounds.width, 1), std::max(bounds.height, 1));
  // Held as doubles so that the scale divisions below are not integer divisions, which would give
  // 0 for a picture smaller than its photo.
  const double W = photo.width(), H = photo.height();

  ZRHeld<__ZRImage, ZRImageRelease> large;
  int32_t result = thumbnailOf(image, kMaxPreviewSide, kMaxPreviewSide, *large.out());
  if (result != 0) return LOGGED(result);
  const ZRRect largeBounds = ZRImageGetBounds(large.get());
  // The holder releases its reference at the end of the function, so mOrigPreview gets one of its
  // own.
  if (large.get()) ZRImageRetain(large.get());
  if (mOrigPreview) ZRImageRelease(mOrigPreview);
  mOrigPreview = large.get();
  mOrigSourceInfo.previewImage = mOrigPreview;
  mOrigSourceInfo.previewRect = QRect(0, 0, largeBounds.width, largeBounds.height);
  mOrigSourceInfo.origWidth = W;
  mOrigSourceInfo.origHeight = H;
  mOrigSourceInfo.scaleX = largeBounds.width / W;
  mOrigSourceInfo.scaleY = largeBounds.height / H;
  mOrigSourceInfo.resolution = mResolution;
  mOrigSourceInfo.files = mFiles;

  const QSize box = previewBoxSize();
  ZRHeld<__ZRImage, ZRImageRelease> small;
  result = thumbnailOf(image, box.width(), box.height(), *small.out());
  if (result != 0) return LOGGED(result);
  const ZRRect smallBounds = ZRImageGetBounds(small.get());
  mOrigWidth = W;
  mOrigHeight = H;
  // Preview pixels per photo pixel: a small picture 600 wide for a photo 6000 wide gives 0.1.
  mScaleX = smallBounds.width / W;
  mScaleY = smallBounds.height / H;
  setSourceImage(small.get());
  // Centres the small picture in the box. In a box of 600 x 600 a picture of 600 x 400 lands at
  // left 0, top 100.
  const int left = (box.width() - smallBounds.width) / 2, top = (box.height() - smallBounds.height) / 2;
  mPreviewRect = QRect(left, top, smallBounds.width, smallBounds.height);
  // The panes are told last, when the scales, the rectangle and mOrigSourceInfo agree with the new
  // picture.
  if (mWatermark) mWatermark->updateSourceImage(small.get(), QSize(int(W), int(H)), mPreviewRect, isPhoto);
  if (mResize) mResize->updateSourceImage(&mOrigSourceInfo, small.get(), isPhoto);
  return 0;
}

// Takes over a picture and geometry from outside in place of those from setPreviewImage(), then
// passes them to the watermark and resize objects. previewImage is the small picture and image the
// large one.
void KLExportDlg::onUpdatePreviewImage(KLExportOrigImageInfo* info) {
  if (!info) return;
  setSourceImage(info->previewImage);
  mOrigWidth = info->origWidth;
  mOrigHeight = info->origHeight;
  mScaleX = info->scaleX;
  mScaleY = info->scaleY;
  mResolution = info->resolution;
  mPreviewRect = info->previewRect;
  // From here on previewBoxSize() returns this size, so later pictures are fitted to it.
  mPreviewSize = info->previewRect.size();
  if (info->image) ZRImageRetain(info->image);
  if (mOrigPreview) ZRImageRelease(mOrigPreview);
  mOrigPreview = info->image;
  mOrigSourceInfo.previewImage = mOrigPreview;
  const ZRRect bounds = ZRImageGetBounds(info->image);
  // Guards the division while no photo size has been set yet.
  if (mOrigSourceInfo.origWidth >= 1 && mOrigSourceInfo.origHeight >= 1) {
    mOrigSourceInfo.scaleX = bounds.width / mOrigSourceInfo.origWidth;
    mOrigSourceInfo.scaleY = bounds.height / mOrigSourceInfo.origHeight;
  }
  // Filled in before the calls below, so that both receivers see the dialog's file list.
  info->files = mFiles;
  if (mWatermark) mWatermark->onUpdatePreviewImage(info);
  if (mResize) mResize->onUpdatePreviewImage(info);
}

// Looks up the photo's saved settings in the catalogue and works out the size left after its crop.
// The output starts as the full size, so a failure or a photo without settings leaves it
// uncropped.
int32_t KLExportDlg::getPostCropSize(const ZRQtPath& path, QSize size, QSize& postCropSize) {
  postCropSize = size;
  ZRExploreService* catalogue = mServices.explore();
  if (path.isEmpty() || !catalogue) return kZRBadArgumentErr;
  ZRExploreKey key;
  int32_t result = catalogue->keyFromPath(path, key);
  if (result != 0 || !key.isValid()) return kZRBadArgumentErr;
  QString guid;
  result = catalogue->guidForKey(key, guid);
  if (result != 0) return result;
  ZRNDService* settings = mServices.photoSettings();
  if (!settings) return 0;
  ZRNDPresetWrapper* wrapper = nullptr;
  result = settings->getSettingForPhotoCopy(guid, wrapper, true);
  // A damaged record leaves the photo as shot, uncropped (the sources' reading tells the
  // user).
  if (result == kZRInvalidDataErr) result = 0;
  if (result == 0 && wrapper && wrapper->data() && size.width() >= 1 && size.height() >= 1) {
    auto* stack = new PCStackSettings();
    const ZRRectF rect{0, 0, float(size.width()), float(size.height())};
    result = PCStackCtrlr::availableSettings(wrapper->data(), rect, stack);
    if (result == 0 && stack->filteredRect.width >= 1 && stack->filteredRect.height >= 1) {
      // Adding 0.5 before the cut to int rounds to the nearest pixel: 3999.6 becomes 4000 and
      // 4000.4 stays 4000. A crop below one pixel on a side is ignored above.
      postCropSize = QSize(int(stack->filteredRect.width + 0.5f), int(stack->filteredRect.height + 0.5f));
    }
    stack->Release();
  }
  if (wrapper) wrapper->Release();
  return result;
}

// Reads the horizontal resolution from the catalogue and falls back to 300 when the path, the
// catalogue, the photo or a positive value is lacking.
double KLExportDlg::getImageResolution(const ZRQtPath& path) {
  ZRExploreService* catalogue = mServices.explore();
  if (!catalogue || path.isEmpty()) return 300.0;
  ZRExploreKey key;
  if (LOGGED(catalogue->keyFromPath(path, key)) != 0) return 300.0;
  ZRExplorePhoto* photo = nullptr;
  double resolution = 300.0;
  if (LOGGED(catalogue->readPhotoCopy(key, photo)) == 0 && photo) {
    if (ZRExploreMetadataProperties* properties = photo->getMetadataProperties()) {
      float x = 0, y = 0;
      properties->resolution(x, y);
      if (x > 0) resolution = x;
      // getMetadataProperties() hands over a reference, which is dropped here; loadMetadata()
      // leaves the same kind of reference in its map instead.
      properties->Release();
    }
  }
  if (photo) photo->Release();
  return resolution;
}

// Collects the saved settings of all photos in the list, going into folders with a queue instead
// of recursion. A folder holding x.jpg and a subfolder puts both at the end of the queue, and the
// subfolder is opened when its turn comes. The map owns one reference to each wrapper. On an error
// the entries gathered so far stay in the map.
int32_t KLExportDlg::loadNonDestructiveSettings(const QList<ZRQtPath>& paths, QMap<ZRQtPath, ZRNDPresetWrapper*>& map) {
  // Nothing to read for a folder source or an unsaved document.
  if (paths.isEmpty()) return 0;
  ZRExploreService* catalogue = mServices.explore();
  ZRNDService* settings = mServices.photoSettings();
  if (!catalogue || !settings) return 0;
  const QString develop = q(kZRHBXPluginIDProcess);
  QList<ZRQtPath> queue = paths;
  // Each folder is walked once: links and folders already seen are passed over.
  QSet<QString> seen;
  while (!queue.isEmpty()) {
    const ZRQtPath path = queue.takeFirst();
    const QFileInfo info(path.text());
    if (info.isDir()) {
      if (info.isSymLink()) continue;
      // The canonical path is compared, so one folder reached by two spellings is recognised as
      // the same.
      const QString canonical = info.canonicalFilePath();
      if (seen.contains(canonical)) continue;
      seen.insert(canonical);
      ZRQtDirIterator entries = ZRQtDirIterator::makeIterator(ZRQtPath(path.text(), true), ZRQtPathFilter());
      while (entries.hasNext()) {
        const ZRQtPath entry = entries.next();
        if (QFileInfo(entry.text()).isSymLink()) continue;
        queue.append(entry);
      }
      continue;
    }
    QString guid;
    // A photo the catalogue does not know has no saved settings.
    if (catalogue->guidFromPath(path, guid) != 0 || guid.isEmpty()) continue;
    ZRNDPresetWrapper* wrapper = nullptr;
    const int32_t result = settings->getSettingForPhotoCopy(guid, develop, wrapper);
    if (result == kZRInvalidDataErr) {
      // A damaged record (logged where it was read): the photo goes out as shot, and the
      // user is told once.
      if (wrapper) wrapper->Release();
      mServices.pluginMgr().tellSettingsUnreadable(path.text());
      continue;
    }
    if (result != 0) {
      // A wrapper can be set even on an error, so each way out of the loop that does not store it
      // releases it.
      if (wrapper) wrapper->Release();
      return LOGGED(result);
    }
    // A photo without saved settings has nothing to re-apply.
    if (!wrapper || !wrapper->data()) {
      if (wrapper) wrapper->Release();
      continue;
    }
    // A photo may come up again, listed twice or from an earlier load(), as when a preset is
    // applied. The wrapper already in the map is released before the new one replaces it.
    if (ZRNDPresetWrapper* old = map.value(path)) old->Release();
    map.insert(path, wrapper);
  }
  return 0;
}

// Fills the map for files in the list and does not go into folders, unlike
// loadNonDestructiveSettings(). Photos that cannot be read are skipped, so the result is 0 in all
// cases.
int32_t KLExportDlg::loadMetadata(const QList<ZRQtPath>& paths, QMap<ZRQtPath, ZRExploreMetadataProperties*>& map) {
  if (paths.isEmpty()) return 0;
  ZRExploreService* catalogue = mServices.explore();
  if (!catalogue) return 0;
  for (const ZRQtPath& path : paths) {
    if (QFileInfo(path.text()).isDir()) continue;
    ZRExploreKey key;
    // A photo the catalogue does not know is skipped.
    if (catalogue->keyFromPath(path, key) != 0 || !key.isValid()) continue;
    ZRExplorePhoto* photo = nullptr;
    if (catalogue->readPhotoCopy(key, photo) != 0 || !photo) continue;
    if (ZRExploreMetadataProperties* properties = photo->getMetadataProperties()) {
      if (ZRExploreMetadataProperties* old = map.value(path)) old->Release();
      // The reference from getMetadataProperties() passes to the map; the photo itself is released
      // below.
      map.insert(path, properties);
    }
    photo->Release();
  }
  return 0;
}

void KLExportDlg::setSrcBookmark(ZRBookmark* bookmark) {
  // Retained before the old bookmark is released, as both may be the same one.
  if (bookmark) bookmark->AddRef();
  if (mSourceFolderBookmark) mSourceFolderBookmark->Release();
  mSourceFolderBookmark = bookmark;
  // The next update reloads the picture.
  setSourceImage(nullptr);
}

// Returns true at once for the folder already held, which also keeps the present picture.
// Otherwise a new bookmark is made, and on failure the old one remains.
bool KLExportDlg::setSrcBookmark(const QString& folder) {
  if (mSourceFolderBookmark && mSourceFolderBookmark->path() == folder) return true;
  ZRBookmark* bookmark = nullptr;
  if (ZRBookmark::create(folder, true, bookmark) != 0 || !bookmark) return false;
  setSrcBookmark(bookmark);
  // The overload above took its own reference, so the one from create() is dropped.
  bookmark->Release();
  return true;
}

// Opens a file as the dialog's own document unless one is already there. A file of another depth
// or colour space also returns 0 but leaves mSourceDoc null, so success alone does not mean a
// document was loaded.
int32_t KLExportDlg::loadDoc(const ZRQtPath& path, __ZRProgress* progress) {
  if (mSourceDoc || path.isEmpty()) return 0;
  __ZRImageFormatOptions* options = ZRImageFormatOptionsCreate();
  ZRImageFormatOptionsSetAddTransparency(options, 1);
  ZRImageFormatOptionsSetNormalizePSDLayerMasks(options, 1);
  ZRImageFormatOptionsSetThreadCount(options, ZRProcessGetNumProcessors());
  CFURLRef url = path.makeCFUrl();
  __ZRDoc* native = nullptr;
  int32_t result = url ? ZRImageFormatCreateDocFromFile(url, progress, options, &native) : kZRBadArgumentErr;
  if (url) CFRelease(url);
  ZRImageFormatOptionsRelease(options);
  if (result != 0) {
    if (native) ZRDocRelease(native);
    return LOGGED(result);
  }
  const int32_t depth = ZRDocGetDepth(native);
  // Accepts RGB from 8 to 16 bits per channel: a 32-bit file or a CMYK one is opened and released
  // again.
  if (depth >= 8 && depth <= 16 && ZRDocGetColorSpaceType(native) == kZRColorSpaceRGB) {
    if (ZRDocIsSmart(native)) ZRDocSimplifyAllLayers(native, false);
    auto* doc = new KLDoc(mServices.docs);
    result = doc->loadNativeDoc(native, kKLDocLoadFile, 0, kHBXPreviewerNone, false);
    if (result != 0) {
      doc->Release();
      ZRDocRelease(native);
      return LOGGED(result);
    }
    mSourceDoc = doc;
    // Marks the document for unloadDoc(), which loadSourceFolderImage() calls once the picture is
    // made.
    mOwnsSourceDoc = true;
  }
  ZRDocRelease(native);
  return 0;
}

// Releases just the document that loadDoc() opened; the flag protects one that came with a job.
// Clearing pointer and flag together makes a second call harmless.
void KLExportDlg::unloadDoc() {
  if (!mOwnsSourceDoc) return;
  if (mSourceDoc) mSourceDoc->Release();
  mSourceDoc = nullptr;
  mOwnsSourceDoc = false;
}
