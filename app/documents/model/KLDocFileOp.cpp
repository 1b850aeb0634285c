/*
 * Turns a list of photo files into documents, or writes one document out, depending on which
 * initialize call came before Run. Loading walks the files in order: a fresh builder decodes each
 * one, then depth, resolution and colour profile are adjusted on the result, and a copy of the
 * record goes into the result list. Run itself returns 0 even when a file fails, so callers learn
 * of errors from the records or the save result. Window titles and usage tracking are posted
 * towards the main thread, because the job may run on a worker.
 */
#include "KLDocFileOp.h"

#include "KLAppWindow.h"
#include "KLDoc.h"
#include "KLDocMgr.h"
#include "KLPhotoBuilder.h"

#include <HBX/HBXHost.h>
#include <ZRToolbox/ZRAnalyticsKeys.h>
#include <ZRWidgets/MavrelProgressMgr.h>

#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRProcess.h>
#include <ZRCore/ZRUtils.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRMetaData.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QMetaObject>

#include <utility>

namespace {

QString tr(const char* text) { return QCoreApplication::translate("KLDocFileOp", text); }

// The caller owns the returned string and must CFRelease it.
CFStringRef createCFString(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  return CFStringCreateWithBytes(nullptr, reinterpret_cast<const UInt8*>(utf8.constData()), utf8.size(),
                                 kCFStringEncodingUTF8, false);
}

// Borrows the string and answers an empty QString for null. Both sides hold UTF-16 units, so the
// characters are copied straight into the buffer without conversion; a character outside the basic
// plane counts as two in the length.
QString fromCFString(CFStringRef text) {
  if (text == nullptr) return QString();
  const CFIndex length = CFStringGetLength(text);
  QString out(static_cast<int>(length), Qt::Uninitialized);
  CFStringGetCharacters(text, CFRangeMake(0, length), reinterpret_cast<UniChar*>(out.data()));
  return out;
}

// Usage is recorded on the main thread, where the main window lives.
void trackFeature(const KLServiceAsk<HBXHost*>& windowHost, CFStringRef feature) {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) return;
  // The feature key is captured as a bare pointer without a retain, so it has to outlive the
  // queued call; the callers here pass the analytics constants. The host is asked for inside the
  // call, on the main thread, and a null answer drops the record.
  QMetaObject::invokeMethod(app, [windowHost, feature] {
    if (HBXHost* host = windowHost()) host->trackFeature(feature);
  }, Qt::QueuedConnection);
}

}  // namespace

KLDocFileOp::KLDocFileOp(MavrelProgressMgr& progress, KLServiceAsk<HBXHost*> windowHost)
    : mProgress(progress), mWindowHost(std::move(windowHost)), mFormatOptions(ZRImageFormatOptionsCreate()) {}

KLDocFileOp::~KLDocFileOp() {
  if (mFormatOptions != nullptr) ZRImageFormatOptionsRelease(mFormatOptions);
  if (mDoc != nullptr) mDoc->Release();
}

void KLDocFileOp::initializeLoad(const QStringList& paths, bool compositeOnly) {
  mMode = 1;
  mFiles = paths;
  mCompositeOnly = compositeOnly;
  if (compositeOnly) ZRImageFormatOptionsSetCompositeOnly(mFormatOptions, 1);
}

void KLDocFileOp::initializeSave(KLDoc* doc, const QString& path, bool asCopy, ZRImageFormatType format,
                                 int32_t quality, ZRNDPresetWrapper* preset) {
  mMode = 2;
  // Taking the new reference before dropping the old one keeps the document alive when the same
  // one is passed twice.
  if (doc != nullptr) doc->AddRef();
  if (mDoc != nullptr) mDoc->Release();
  mDoc = doc;
  mSavePath = path;
  mSaveFormat = format;
  mAsCopy = asCopy;
  mJPEGQuality = quality;
  mSettingsPreset = preset;
  ZRImageFormatOptionsSetJpegQuality(mFormatOptions, quality);
}

// With neither initialize call made, the mode is 0 and the job does nothing.
int32_t KLDocFileOp::Run() {
  mRunning = true;
  if (mMode == 2) save();
  else if (mMode == 1) load();
  mRunning = false;
  return 0;
}

void KLDocFileOp::TaskComplete() {
  // Set before the callback runs, so that a completion which checks completed() already finds it
  // true.
  mCompleted = true;
  if (mCompletion) mCompletion();
}

QString KLDocFileOp::titleFor(const QString& path, int32_t index, int32_t count) const {
  const QString verb = mMode == 1 ? tr("Loading") : tr("Saving");
  const QString name = QFileInfo(path).fileName();
  if (count < 2) return QStringLiteral("%1 - %2").arg(verb, name);
  return QStringLiteral("%1 - %2 (%3 of %4)").arg(verb, name).arg(index + 1).arg(count);
}

void KLDocFileOp::updateTitle(const QString& path, int32_t index, int32_t count) {
  // The title belongs to the progress window on the main thread; the job runs on a worker.
  MavrelProgressMgr* manager = &mProgress;
  const QString title = titleFor(path, index, count);
  // An auto connection sets the title at once when the job runs on the manager's own thread and
  // queues it otherwise. The title is captured by value because the queued call can run after this
  // function has returned.
  QMetaObject::invokeMethod(manager, [manager, title] { manager->setTitle(title); }, Qt::AutoConnection);
}

const char* KLDocFileOp::implementationName(int32_t implementation) {
  switch (implementation) {
    case kZRImageFormatImplLibRaw: return "LibRaw";
    case kZRImageFormatImplImageIO: return "ImageIO";
    case kZRImageFormatImplLumex: return "ZRLumex";
    case kZRImageFormatImplDNG: return "Adobe DNG SDK";
    default: return "Default";
  }
}

void KLDocFileOp::trackLoadedImageUsingImageFormat(int32_t implementation) {
  switch (implementation) {
    // LibRaw is counted under two keys, the other readers under one.
    case kZRImageFormatImplLibRaw:
      trackFeature(mWindowHost, kZRAnalyticsUsedLibRaw);
      trackFeature(mWindowHost, kZRAnalyticsLoadedImageUsingLibRaw);
      break;
    case kZRImageFormatImplImageIO: trackFeature(mWindowHost, kZRAnalyticsLoadedImageUsingImageIO); break;
    case kZRImageFormatImplLumex: trackFeature(mWindowHost, kZRAnalyticsLoadedImageUsingZRLumex); break;
    case kZRImageFormatImplDNG: trackFeature(mWindowHost, kZRAnalyticsLoadedImageUsingAdobeDNG); break;
    default: trackFeature(mWindowHost, kZRAnalyticsLoadedImageUsingDefault); break;
  }
}

// Documents that are not RGB are left alone and count as success. `converted` becomes true only
// after a successful conversion, not when a profile is merely assigned.
int32_t KLDocFileOp::loadColorProfile(__ZRDoc* doc, const QString& name, __ZRProgress* progress, bool& converted) {
  converted = false;
  if (ZRDocGetColorSpaceType(doc) != kZRColorSpaceRGB) return 0;
  CFStringRef cfName = createCFString(name);
  int32_t result = 0;
  __ZRColorProfile* current = ZRDocGetColorProfile(doc);
  // Without a valid profile there is nothing to convert from, so the named one is just attached.
  if (!ZRColorProfileIsValid(current)) {
    __ZRColorProfile* profile = nullptr;
    result = ZRColorProfileCreateWithName(cfName, &profile);
    if (result == 0 && profile != nullptr) {
      ZRDocSetColorProfile(doc, profile);
      ZRColorProfileRelease(profile);
    }
  } else {
    CFStringRef display = ZRColorProfileGetDisplayNameCopy(current);
    const QString displayName = fromCFString(display);
    if (display != nullptr) CFRelease(display);
    // A profile with no display name cannot be compared and is kept. Letter case is ignored:
    // "Adobe RGB" against "adobe rgb" converts nothing.
    if (!displayName.isEmpty() && displayName.compare(name, Qt::CaseInsensitive) != 0) {
      result = ZRDocConvertColorProfileName2(doc, cfName, 1, progress);
      if (result == 0) converted = true;
    }
  }
  CFRelease(cfName);
  return result;
}

void KLDocFileOp::applyCopyFormat(__ZRDoc* doc, int32_t depth, int32_t resolution, int32_t unit) {
  if (doc == nullptr) return;
  // Files are read at 16 bits; one of 8 bits is widened (option 2) and written back at 8.
  // A copy asked for at 16 bits is a true 16-bit document; one asked for at 8 is written
  // at 8 (15-bit samples, option 1, are left to the writer's own widening).
  const ZRDocOption options = ZRDocGetOptions(doc);
  // An 8-bit file sits here at depth 16 with option 2: asking for 16 clears the option and sets
  // the original depth to 16. A true 16-bit file has option 0: asking for 8 sets option 2. Depth 0
  // matches neither branch and changes nothing.
  if (ZRDocGetDepth(doc) == 16) {
    if (depth == 16 && options == static_cast<ZRDocOption>(2)) {
      ZRDocSetOptions(doc, static_cast<ZRDocOption>(0));
      ZRDocSetOriginalDepth(doc, 16);
    } else if (depth == 8 && options == static_cast<ZRDocOption>(0)) {
      ZRDocSetOptions(doc, static_cast<ZRDocOption>(2));
    }
  }
  // For example, 300 with unit 1 sets both densities to 300 and the metadata to 300/1. A
  // resolution of 0 or another unit leaves both as they were.
  if (resolution > 0 && (unit == 1 || unit == 2)) {
    ZRDocSetDensityUnit(doc, unit);
    ZRDocSetDensityX(doc, resolution);
    ZRDocSetDensityY(doc, resolution);
    // The copy's metadata states the resolution the copy has, not the one of the file it
    // came from: the Info tab reads it there, beside the module that shows the copy's own.
    if (__ZRMetaData* meta = ZRDocGetMetaData(doc)) {
      ZRMetaDataSetResolutionUnits(meta, static_cast<uint32_t>(unit));
      ZRMetaDataSetResolution(meta, ZRRational{resolution, 1}, ZRRational{resolution, 1});
    }
  }
}

void KLDocFileOp::load() {
  MavrelProgressMgr* manager = &mProgress;
  __ZRProgress* progress = manager->progress();
  const int32_t count = static_cast<int32_t>(mFiles.size());
  int32_t code = 0;
  for (int32_t i = 0; i < count && !GetStop(); ++i) {
    const QString& file = mFiles.at(i);
    KLDocMsg record;
    updateTitle(file, i, count);
    record.setPath(file);

    KLPhotoBuilder builder;
    builder.setProgress(progress);
    builder.set16Bit(m16Bit);
    builder.setBatchFlag(ZRQtPhotoBuilder::kBatchSkipThumbnail, true);
    if (mCompositeOnly) builder.setBatchFlag(ZRQtPhotoBuilder::kBatchCompositeOnly, true);
    builder.setThreadCount(ZRProcessGetNumProcessors());
    builder.setRawHint(mRawHint);
    builder.setRenderWithSettings(mRenderWithSettings);
    builder.setApplyLensCorrection(mApplyLensCorrection);
    if (mNonDestructiveComposite) builder.setNonDestructiveComposite(true);
    const ZRQtPath path(file);
    code = builder.load(path);

    __ZRDoc* document = nullptr;
    if (code == 0) {
      if (!mRenderWithSettings) {
        document = builder.doc();
        if (document != nullptr) {
          // The builder lends its document, so a reference is taken here; it is balanced by the
          // release at the end of the loop body or before a break.
          ZRDocRetain(document);
          if (path.isPhotoshop() && mNonDestructiveComposite) {
            // A non-destructive module edits the photo as a whole: the file's merged
            // picture, or its layers composited when it holds none, as one layer over the
            // canvas, not the layer that happens to be the target.
            code = builder.ensureComposite(document, progress);
            if (code == 0 && ZRDocGetLayerCount(document) > 0) {
              __ZRDoc* flat = nullptr;
              code = ZRDocCreateNormalizedDoc(document, true, &flat);
              if (code == 0 && flat != nullptr) {
                // The flattened document takes over the variable and the reference to the layered
                // one is given up, so the later steps see a single document to release.
                ZRDocRelease(document);
                document = flat;
              } else if (flat != nullptr) {
                ZRDocRelease(flat);
              }
              if (code != 0 && code != kUserCancelledErr) ZR_LOG_EVENT(code);
            }
          }
        }
      } else {
        code = builder.render(true, mKeepPSDLayers, document);
      }
      if (code == 0) {
        if (document != nullptr) {
          record.setDoc(document);
        } else {
          // A decode that reports success but yields no document is turned into a failure with
          // code -1.
          record.setResult(-1);
          code = -1;
        }
      }
    }
    if (code != 0) {
      // Cancelling is looked at only after a failure, so a file that decoded in spite of it is
      // still recorded. On a cancel the loop ends without appending this file's record.
      if (manager->canceled()) {
        if (document != nullptr) ZRDocRelease(document);
        break;
      }
      record.setResult(code);
    }
    trackLoadedImageUsingImageFormat(builder.implementation());
    ZRLogUTF8("********************** Opened file %s with %s error: %d\n",
              QFileInfo(file).fileName().toUtf8().constData(), implementationName(builder.implementation()), code);
    if (code == 0 && document != nullptr) applyCopyFormat(document, mCopyDepth, mCopyResolution, mCopyResolutionUnit);
    if (code == 0 && document != nullptr && !mColorProfile.isEmpty()) {
      bool converted = false;
      code = loadColorProfile(document, mColorProfile, progress, converted);
      record.setProfileConverted(converted);
      if (code != 0 && manager->canceled()) {
        ZRDocRelease(document);
        break;
      }
      // A failed profile step replaces the file's result code, though the record has already been
      // given the document.
      record.setResult(code);
    }
    // The list stores a copy, so the record must be complete by now.
    mResults.append(record);
    if (code != 0 && code != kUserCancelledErr)
      ZRLogUTF8("KLDocFileOp: Could not load photo %s (%d of %d): %d\n", file.toLocal8Bit().constData(), i + 1,
                count, code);
    if (document != nullptr) ZRDocRelease(document);
  }
  // The code is overwritten for each file, so this reports the last one handled; earlier failures
  // were logged inside the loop.
  if (code != 0 && code != kUserCancelledErr && !manager->canceled()) ZRLogUTF8("KLDocFileOp::load() %d\n", code);
}

void KLDocFileOp::save() {
  updateTitle(mSavePath, 0, 1);
  MavrelProgressMgr* manager = &mProgress;
  // A job without a document ends with a bad argument error in the save result.
  mSaveResult = mDoc != nullptr
                    ? mDoc->saver().save(mSavePath, mSaveFormat, mJPEGQuality, mAsCopy, mSettingsPreset, manager->progress())
                    : kZRBadArgumentErr;
}
