/*
 * Makes the pixels of one printed photo from a document, a module or a file path, small for the
 * dialog or at full size for the printer. Both ways start at composite; KLPrintPlacement then says
 * which source part goes where, and a bilinear blit scales it. A preview ends in the monitor's
 * colours through proof, or stays unconverted beside its profile, while render applies the printer
 * and device profiles before scaling. A path is opened on first need, and a document opened that
 * way is closed after render or on destruction.
 */
#include "KLPrintPage.h"

#include "KLDoc.h"
#include "KLDocMgr.h"
#include "KLOpenInfo.h"
#include "KLPrintPagePreviewThread.h"
#include "KLPrintPlacement.h"
#include "KLPrinterProfile.h"

#include <HBX/HBXHost.h>
#include <HBX/HBXPluginInterface.h>
#include <ZRCore/ZRHeld.h>
#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRColorTransform.h>
#include <ZRCore/ZRDisplayTransform.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRImaging/ZRImagingTypes.h>

#include <QCoreApplication>
#include <QDir>
#include <QThread>

#include <cmath>
#include <memory>
#include <vector>

namespace {

int32_t logged(int32_t result) {
  if (result != 0 && result != kUserCancelledErr) ZR_LOG_EVENT(result);
  return result;
}

// A module renders its composite in the single view with the plain content: the main
// window's display mode and the document's mask mode are switched for the call and put
// back afterwards, whatever it answers.
class ModuleModeSwitch {
 public:
  // Both halves are optional: without a main window or a current document, that half is skipped
  // here and in the destructor.
  explicit ModuleModeSwitch(const KLPrintServices& services) {
    mWindow = services.windowHost();
    if (mWindow != nullptr) {
      mDisplayMode = mWindow->displayMode();
      mWindow->setDisplayMode(kZRPreviewDisplaySingle, true);
    }
    mDoc = services.docMgr().current();
    if (mDoc != nullptr) {
      // This reference keeps the document alive until the destructor has restored its mode, even
      // if another one becomes current during the module's render.
      mDoc->AddRef();
      mMaskMode = mDoc->maskMode(kZRPreviewFacetSingle);
      mDoc->setMaskMode(kZRPreviewContentNormal, kZRPreviewFacetsDocument, true);
    }
  }
  ~ModuleModeSwitch() {
    if (mWindow != nullptr) mWindow->setDisplayMode(mDisplayMode, true);
    if (mDoc != nullptr) {
      mDoc->setMaskMode(mMaskMode, kZRPreviewFacetsDocument, true);
      mDoc->Release();
    }
  }
  ModuleModeSwitch(const ModuleModeSwitch&) = delete;
  ModuleModeSwitch& operator=(const ModuleModeSwitch&) = delete;

 private:
  HBXHost* mWindow = nullptr;
  ZRPreviewDisplayMode mDisplayMode = kZRPreviewDisplaySingle;
  KLDoc* mDoc = nullptr;
  ZRPreviewContentMode mMaskMode = kZRPreviewContentNormal;
};

bool isRGBProfile(__ZRColorProfile* profile) {
  CFDataRef icc = ZRColorProfileGetICCData(profile);
  if (icc == nullptr) return false;
  const QByteArray bytes(reinterpret_cast<const char*>(CFDataGetBytePtr(icc)), static_cast<int>(CFDataGetLength(icc)));
  CFRelease(icc);
  return KLPrinterProfile::isRGBProfile(bytes);
}

// The rectangle of an 8-bit RGBA image through the conversion, in place.
int32_t convertRGBA8(const std::shared_ptr<const ZRDisplayTransform>& conversion, __ZRImage* image, ZRRect rect) {
  if (!conversion) return kZRInvalidDataErr;
  if (ZRImageGetDepth(image) != 8 || ZRImageGetNumPlanes(image) != 4) return kZRBadArgumentErr;
  if (conversion->isIdentity() || rect.width <= 0 || rect.height <= 0) return 0;
  // The cast comes first so that the whole product is computed as size_t: 30000 by 30000 pixels
  // need 3,600,000,000 bytes, more than an int32_t holds.
  std::vector<uint8_t> pixels(static_cast<size_t>(rect.width) * rect.height * 4);
  int32_t result = ZRImageRead2(image, rect, 0, -1, pixels.data(), rect.width * 4, 0);
  if (result != 0) return result;
  conversion->convertRGBA8(pixels.data(), pixels.size() / 4);
  return ZRImageWrite2(image, rect, 0, -1, pixels.data(), rect.width * 4, 0);
}

// The preview in the monitor's colours through the views' own display conversion, from
// the photo's profile (sRGB for a photo without one): an RGB photo becomes 8 bits with
// transparency, converted in place. Other colour spaces go through the engine's monitor
// conversion of their profile, when they have one.
int32_t showOnMonitor(ZRHeld<__ZRImage, ZRImageRelease>& image, __ZRColorProfile* profile) {
  if (ZRImageGetColorSpaceType(image.get()) != kZRColorSpaceRGB)
    return profile != nullptr ? ZRColorProfileApplyToImage(profile, image.get()) : 0;
  const std::shared_ptr<const ZRDisplayTransform> display = ZRDisplayTransform::forProfile(profile);
  if (!display) return kZRInvalidDataErr;
  ZRHeld<__ZRImage, ZRImageRelease> eight;
  // The result goes into a separate holder, and `image` is exchanged only after both steps have
  // succeeded.
  int32_t result = ZRImageConvertToDepthWithTransparency(image.get(), 8, eight.out());
  if (result == 0) result = convertRGBA8(display, eight.get(), ZRImageGetBounds(eight.get()));
  if (result != 0) return result;
  image.reset(eight.release());
  return 0;
}

}  // namespace

KLPrintPage::KLPrintPage(const KLPrintServices& services, KLPrintAreaImageScaleMode) : mServices(services) {}

KLPrintPage::~KLPrintPage() {
  // For a document this page opened, unloadDoc also releases and clears mDoc, so the next line
  // releases only one that the page did not open.
  if (mOwnsDoc) unloadDoc();
  if (mDoc != nullptr) mDoc->Release();
}

void KLPrintPage::setImageSource(HBXPluginInterface* module) {
  mPluginSource = module;
  mImageSize = module != nullptr ? module->canvasSize() : ZRSize{0, 0};
}

void KLPrintPage::setImageSource(KLDoc& doc) {
  doc.AddRef();
  if (mDoc != nullptr) mDoc->Release();
  mDoc = &doc;
  mOwnsDoc = false;
  mImageSize = doc.canvas().GetCanvasSize();
}

// Only the path is kept here; the first call that needs the image, such as imageSize or render,
// opens the file.
void KLPrintPage::setImageSource(const QString& path) { mPath = std::make_unique<QString>(path); }

void KLPrintPage::loadIfNeeded() {
  // A document already held stops a second load. mPath stays set, so the file is opened again if
  // the page is needed after render has closed it.
  if (mPath && mDoc == nullptr) loadDoc();
}

ZRSize KLPrintPage::imageSize() {
  loadIfNeeded();
  return mImageSize;
}

ZRPointF KLPrintPage::pixelDensity() {
  loadIfNeeded();
  ZRPointF density{0, 0};
  if (mDoc != nullptr && mDoc->nativeDoc() != nullptr) {
    __ZRDoc* native = mDoc->nativeDoc();
    // Density unit 2 is scaled by 2.54, the centimetres in an inch, to give pixels per inch: 100
    // becomes 254. Values in other units are taken as they are.
    const float factor = ZRDocGetDensityUnit(native) == 2 ? 2.54f : 1.0f;
    density = ZRPointF{static_cast<float>(ZRDocGetDensityX(native)) * factor,
                       static_cast<float>(ZRDocGetDensityY(native)) * factor};
  } else if (mPluginSource != nullptr) {
    const ZRVec2F d = mPluginSource->pixelDensity();
    density = ZRPointF{d.x, d.y};
  }
  // No density (or a meaningless one) prints as 300 ppi, never divided by.
  if (!(density.x > 0) || !std::isfinite(density.x)) density.x = 300.0f;
  if (!(density.y > 0) || !std::isfinite(density.y)) density.y = 300.0f;
  return density;
}

ZRRect KLPrintPage::getMaxPreviewRect(QSize box) {
  const ZRSize size = imageSize();
  if (size.width <= 0 || size.height <= 0 || box.width() <= 0 || box.height() <= 0) return ZRRect{0, 0, 0, 0};
  const float aspect = static_cast<float>(size.width) / static_cast<float>(size.height);
  const float boxAspect = static_cast<float>(box.width()) / static_cast<float>(box.height());
  // The side that would overflow limits: a photo wider than the box takes its width.
  if (aspect > boxAspect) {
    // A 6000 by 4000 photo in a 300 by 300 box has aspect 1.5 against 1, so it becomes 300 wide
    // and 300 / 1.5 = 200 high. The minimum of 1 keeps a very long panorama from vanishing: at
    // aspect 1000 the height of 0.3 would truncate to 0.
    const int32_t h = std::max(1, static_cast<int32_t>(static_cast<float>(box.width()) / aspect));
    return ZRRect{0, 0, box.width(), h};
  }
  const int32_t w = std::max(1, static_cast<int32_t>(static_cast<float>(box.height()) * aspect));
  return ZRRect{0, 0, w, box.height()};
}

// A document wins over a module when both are set. The preview flag reaches the module alone; a
// document's composite is made the same way for either value. On success the caller owns a
// reference to the image and, if there is one, to the profile; on failure both are null.
int32_t KLPrintPage::composite(bool atPreviewLevel, __ZRImage** image, __ZRColorProfile** profile,
                               __ZRProgress* progress) {
  *image = nullptr;
  *profile = nullptr;
  if (mDoc != nullptr) {
    *image = mDoc->saver().CreateCompositeImage(progress);
    if (*image == nullptr) return logged(kZRAllocationErr);
    if (mDoc->nativeDoc() != nullptr) {
      *profile = ZRDocGetColorProfile(mDoc->nativeDoc());
      if (*profile != nullptr) ZRColorProfileRetain(*profile);
    }
    return 0;
  }
  if (mPluginSource != nullptr) {
    ZRSize size{0, 0};
    int32_t result = 0;
    {
      const ModuleModeSwitch modes(mServices);
      result = mPluginSource->createCompositeImage(atPreviewLevel, image, profile, size, progress);
    }
    // A module may fail with one of the two outputs already made, or report success without an
    // image. Both cases count as failure, and whatever came back is released here, so the caller
    // has nothing to clean up.
    if (result != 0 || *image == nullptr) {
      if (*image != nullptr) ZRImageRelease(*image);
      if (*profile != nullptr) ZRColorProfileRelease(*profile);
      *image = nullptr;
      *profile = nullptr;
      return logged(result != 0 ? result : kZRAllocationErr);
    }
    return 0;
  }
  return logged(kZRAllocationErr);
}

int32_t KLPrintPage::preview(QSize box, __ZRImage** out, ZRRect* outRect, __ZRProgress* progress) {
  return makePreview(box, out, outRect, nullptr, progress);
}

int32_t KLPrintPage::previewInOwnColors(QSize box, __ZRImage** out, ZRRect* outRect, __ZRColorProfile** own,
                                        __ZRProgress* progress) {
  if (own == nullptr) return logged(kZRBadArgumentErr);
  return makePreview(box, out, outRect, own, progress);
}

// Chooses the thread for the work. The file is opened first, on the calling thread. A document's
// preview asked for on the main thread without a progress object then goes to a
// KLPrintPagePreviewThread; a call that brings a progress object, or comes from another thread,
// renders in place.
int32_t KLPrintPage::makePreview(QSize box, __ZRImage** out, ZRRect* outRect, __ZRColorProfile** own,
                                 __ZRProgress* progress) {
  loadIfNeeded();
  // A module renders on the main thread: its composite and the mode switch around it touch
  // the window and the document.
  if (progress != nullptr || mPluginSource != nullptr || QThread::currentThread() != QCoreApplication::instance()->thread())
    return previewImpl(box, out, outRect, progress, own);
  KLPrintPagePreviewThread worker(*this);
  return worker.load(box, out, outRect, own, mServices.dialogParent());
}

int32_t KLPrintPage::previewImpl(QSize box, __ZRImage** out, ZRRect* outRect, __ZRProgress* progress,
                                 __ZRColorProfile** own) {
  if (out == nullptr) return logged(kZRBadArgumentErr);
  *out = nullptr;
  if (own != nullptr) *own = nullptr;
  if (outRect != nullptr) *outRect = ZRRect{0, 0, 0, 0};
  ZRHeld<__ZRImage, ZRImageRelease> image;
  ZRHeld<__ZRColorProfile, ZRColorProfileRelease> profile;
  int32_t result = composite(true, image.out(), profile.out(), progress);
  if (result != 0) return result;
  const ZRRect bounds = ZRImageGetBounds(image.get());
  if (bounds.width <= 0 || bounds.height <= 0) return logged(kZRAllocationErr);
  // getMaxPreviewRect takes its aspect from mImageSize, so the composite's real bounds must be
  // stored before it is called.
  mImageSize = ZRSize{bounds.width, bounds.height};
  const ZRRect box2 = getMaxPreviewRect(box);
  if (box2.width <= 0 || box2.height <= 0) return logged(kZRBadArgumentErr);
  const KLPrintPlacement placed =
      KLPrintPlacement::compute(box2, kPrintAreaImageScaleFit, ZRPoint{0, 0}, bounds, 0, 0);
  if (!placed.valid) return logged(kZRBadArgumentErr);
  ZRHeld<__ZRImage, ZRImageRelease> made;
  result =
      ZRImageCreateWithParams2(ZRRect{0, 0, placed.visible.width, placed.visible.height}, ZRImageGetDepth(image.get()),
                               ZRImageGetNumPlanes(image.get()), ZRImageGetColorSpaceType(image.get()),
                               ZRImageGetTransparency(image.get()), kZRImageDataSourceMemory, made.out());
  if (result != 0) return logged(result);
  result = ZRImageBlit(image.get(), placed.source, made.get(),
                       ZRRect{0, 0, placed.visible.width, placed.visible.height}, kZRBlitModeBilinear2);
  if (result != 0) return logged(result);
  // With `own` the caller gets the scaled pixels unconverted, together with their profile, which
  // may be null, and can pass both to proof. Without it, proof runs here with no printer or device
  // profile, which leaves just the conversion for the monitor.
  if (own != nullptr) {
    *own = profile.release();
  } else {
    ZRHeld<__ZRImage, ZRImageRelease> shown;
    result = proof(made.get(), profile.get(), nullptr, kPrintCMRenderingIntentPrinterManaged, nullptr, shown.out());
    if (result != 0) return result;
    made.reset(shown.release());
  }
  *out = made.release();
  if (outRect != nullptr) *outRect = placed.visible;
  return 0;
}

// The result is a new reference in either case, which the callers put into a ZRHeld. Should the
// standard profile not be made, convertForDevice reports the null as kZRAllocationErr.
__ZRColorProfile* KLPrintPage::takenAs(__ZRColorProfile* own) const {
  if (own != nullptr && ZRColorProfileIsValid(own)) {
    ZRColorProfileRetain(own);
    return own;
  }
  // Pixels without a (usable) profile are still converted like any others, never sent as
  // they are: a module renders in the working space, and a photo file without a profile
  // holds sRGB numbers, as every program that wrote it meant.
  return ZRColorProfileCreateStandard(mPluginSource != nullptr ? kZRColorProfileProPhoto22 : kZRColorProfileSRGB);
}

// Converts `rect` of `image` in place, with `from` tracking the profile the numbers are in after
// each step. A grey photo with both profiles given goes from grey to sRGB, to printerProfile, to
// deviceProfile; an RGB photo with a device profile alone takes one step from its own. The sRGB
// step needs 8 bits and four planes, or convertRGBA8 answers kZRBadArgumentErr.
int32_t KLPrintPage::convertForDevice(__ZRColorProfile* from, __ZRColorProfile* printerProfile,
                                      KLPrintCMRenderingIntent intent, __ZRColorProfile* deviceProfile,
                                      __ZRImage* image, ZRRect rect) {
  if (from == nullptr) return kZRAllocationErr;
  int32_t result = 0;
  ZRHeld<__ZRColorProfile, ZRColorProfileRelease> srgb;
  if (!isRGBProfile(from)) {
    // A grey photo opens as RGB pixels that keep its grey profile: each pixel's grey three
    // times. The engine converts RGB pixels from RGB profiles only, so they are brought
    // into sRGB first, which holds every grey, as the views bring them to the screen.
    srgb.reset(ZRColorProfileCreateStandard(kZRColorProfileSRGB));
    if (srgb.get() == nullptr) return kZRAllocationErr;
    result = convertRGBA8(ZRDisplayTransform::between(from, srgb.get()), image, rect);
    from = srgb.get();
  }
  if (result == 0 && printerProfile != nullptr) {
    // Any intent other than perceptual, kPrintCMRenderingIntentPrinterManaged included, is carried
    // out as relative colorimetric.
    result = ZRColorProfileConvertProfile(from, printerProfile, image, image, rect,
                                          intent == kPrintCMRenderingIntentPerceptual
                                              ? kZRColorProfileIntentPerceptual
                                              : kZRColorProfileIntentRelativeColorimetric);
    from = printerProfile;
  }
  // The chosen profile's numbers (or the photo's own) become what the device reads, colour
  // for colour: the chosen intent has already mapped into the chosen profile's gamut.
  if (result == 0 && deviceProfile != nullptr)
    result = ZRColorProfileConvertProfile(from, deviceProfile, image, image, rect,
                                          kZRColorProfileIntentRelativeColorimetric);
  return result;
}

// Decides which pixels and which profile showOnMonitor gets. With a printer or device profile, the
// pixels go through convertForDevice and the last profile applied describes them. An RGB image
// without either is read through its own or the assumed profile. Any other colour space keeps
// `own`, and when that is null it is shown without conversion.
int32_t KLPrintPage::proof(__ZRImage* image, __ZRColorProfile* own, __ZRColorProfile* printerProfile,
                           KLPrintCMRenderingIntent intent, __ZRColorProfile* deviceProfile, __ZRImage** out) const {
  if (out == nullptr) return logged(kZRBadArgumentErr);
  *out = nullptr;
  if (image == nullptr) return logged(kZRBadArgumentErr);
  ZRHeld<__ZRImage, ZRImageRelease> shown(ZRImageRetain(image));
  ZRHeld<__ZRColorProfile, ZRColorProfileRelease> meant;
  __ZRColorProfile* printed = own;
  int32_t result = 0;
  if (printerProfile != nullptr || deviceProfile != nullptr) {
    // As render makes a page: 8 bits first, then the conversions for the device; the
    // monitor then shows the numbers as the printer or the file takes them.
    result = ZRImageConvertToDepthWithTransparency(image, 8, shown.out());
    if (result == 0 && shown.get() == nullptr) result = kZRAllocationErr;
    if (result == 0) {
      meant.reset(takenAs(own));
      result = convertForDevice(meant.get(), printerProfile, intent, deviceProfile, shown.get(),
                                ZRImageGetBounds(shown.get()));
    }
    printed = deviceProfile != nullptr ? deviceProfile : printerProfile;
  } else if (ZRImageGetColorSpaceType(image) == kZRColorSpaceRGB) {
    // The numbers mean on the monitor what they mean on paper.
    meant.reset(takenAs(own));
    printed = meant.get();
  } else {
    // Other colour spaces are converted for the monitor in place: on a copy.
    result = ZRImageCreateCopy(image, shown.out());
  }
  if (result == 0) result = showOnMonitor(shown, printed);
  if (result != 0) return logged(result);
  *out = shown.release();
  return 0;
}

// Makes the page image in a fixed order: full composite, 8 bits, placement, colour conversion,
// scaling. Placement comes before conversion because it tells which source part is needed. Unlike
// a preview, whose image starts at 0,0, the result has placed.visible as its bounds and so carries
// its own position.
int32_t KLPrintPage::render(ZRRect area, KLPrintAreaImageScaleMode mode, ZRPoint offset,
                            __ZRColorProfile* printerProfile, KLPrintCMRenderingIntent intent,
                            __ZRColorProfile* deviceProfile, __ZRImage** out, ZRRect* outRect,
                            __ZRProgress* progress, float printResolution) {
  if (out == nullptr) return logged(kZRBadArgumentErr);
  *out = nullptr;
  if (outRect != nullptr) *outRect = ZRRect{0, 0, 0, 0};
  loadIfNeeded();
  int32_t result = 0;
  {
    // The inner block frees the composite and its profile before unloadDoc closes the document
    // they came from.
    ZRHeld<__ZRImage, ZRImageRelease> composed;
    ZRHeld<__ZRColorProfile, ZRColorProfileRelease> source;
    result = composite(false, composed.out(), source.out(), progress);
    if (result == 0) {
      const ZRRect bounds = ZRImageGetBounds(composed.get());
      mImageSize = ZRSize{bounds.width, bounds.height};
      ZRHeld<__ZRImage, ZRImageRelease> img;
      result = ZRImageConvertToDepthWithTransparency(composed.get(), 8, img.out());
      if (result == 0 && img.get() == nullptr) result = kZRAllocationErr;
      const KLPrintPlacement placed =
          KLPrintPlacement::compute(area, mode, offset, ZRImageGetBounds(img.get()), pixelDensity().x, printResolution);
      if (result == 0 && !placed.valid) result = kZRBadArgumentErr;
      if (result == 0 && (printerProfile != nullptr || deviceProfile != nullptr)) {
        ZRHeld<__ZRColorProfile, ZRColorProfileRelease> meant(takenAs(source.get()));
        // Converting placed.source is enough, since that is the part handed to the blit; anything
        // cropped away keeps its old numbers and is not copied.
        result = convertForDevice(meant.get(), printerProfile, intent, deviceProfile, img.get(), placed.source);
      }
      ZRHeld<__ZRImage, ZRImageRelease> made;
      if (result == 0)
        result = ZRImageCreateWithParams2(placed.visible, ZRImageGetDepth(img.get()), ZRImageGetNumPlanes(img.get()),
                                          ZRImageGetColorSpaceType(img.get()), ZRImageGetTransparency(img.get()),
                                          kZRImageDataSourceMemory, made.out());
      if (result == 0) result = ZRImageBlit(img.get(), placed.source, made.get(), placed.visible, kZRBlitModeBilinear2);
      if (result == 0) {
        *out = made.release();
        if (outRect != nullptr) *outRect = placed.visible;
      }
    }
  }
  // Runs after a failure too, so a document this page opened does not stay open behind it. For one
  // it did not open, unloadDoc returns at once. mImageSize keeps its value.
  if (mDoc != nullptr) unloadDoc();
  return logged(result);
}

void KLPrintPage::loadDoc() {
  if (mDoc != nullptr || !mPath) return;
  KLDocMgr* docs = &mServices.docMgr();
  // A photo that is already open is shared: the page takes a reference, and mOwnsDoc being false
  // makes unloadDoc leave it open.
  if (KLDoc* open = docs->docWithPath(*mPath)) {
    open->AddRef();
    mDoc = open;
    mOwnsDoc = false;
    mImageSize = open->canvas().GetCanvasSize();
    return;
  }
  KLDoc* previous = docs->current();
  KLOpenInfo request;
  request.mPhotoPaths = QStringList{*mPath};
  request.setActionNoUI(kKLDocEditOriginal);
  request.mOpenInTab = false;
  request.mQuiet = true;
  request.mEditOptions.mAction = kKLDocEditOriginal;
  if (docs->loadDocsFromAnyThread(request) <= 0) {
    // KLPrintJob::addImageSource takes this zero size as the sign to drop the page.
    mImageSize = ZRSize{0, 0};
    return;
  }
  // The load answers with a count, so the new document is looked up by its path. Only the
  // document's side has its separators turned into forward slashes, so mPath must be written with
  // them to match.
  for (int i = 0; i < docs->count(); ++i) {
    KLDoc* doc = docs->docAtIndex(i);
    if (doc != nullptr && QDir::fromNativeSeparators(doc->docPath()) == *mPath) {
      doc->AddRef();
      mDoc = doc;
      mOwnsDoc = true;
      mImageSize = doc->canvas().GetCanvasSize();
      break;
    }
  }
  // Opening made the photo current; the user's document comes back.
  if (previous != nullptr && docs->indexForDoc(previous) >= 0 && docs->current() != previous)
    docs->setCurrent(previous, false);
}

void KLPrintPage::unloadDoc() {
  if (!mOwnsDoc || mDoc == nullptr) return;
  KLDocMgr* docs = &mServices.docMgr();
  KLDoc* previous = docs->current();
  // When mDoc itself is current there is nothing to return to. Another document is retained, so
  // its pointer stays valid through the changes below and can still be looked up at the end.
  if (previous == mDoc) previous = nullptr;
  if (previous != nullptr) previous->AddRef();
  // The unload call acts on the current document, so mDoc has to be made current first; otherwise
  // the user's own document would be the one unloaded.
  docs->setCurrent(mDoc, false);
  docs->unloadCurrentDocFromAnyThread();
  // If the manager still lists the document after the unload, it is removed explicitly. The page's
  // own reference is given up only after that, because mDoc is still used here.
  if (docs->indexForDoc(mDoc) >= 0) docs->removeDoc(mDoc, false);
  mDoc->Release();
  mDoc = nullptr;
  mOwnsDoc = false;
  if (previous != nullptr) {
    if (docs->indexForDoc(previous) >= 0) docs->setCurrent(previous, false);
    previous->Release();
  }
}
