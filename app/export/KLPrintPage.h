// KLPrintPage: one photo of a print job: where its pixels come from (a module's current
// photo, an open document or a file), its size and density, a small preview for the print
// settings dialog, and the full-resolution image of the print area that the print view
// draws (render, placed by KLPrintPlacement).
//
// A file page opens its photo without a tab when it is first asked about it and closes it
// again after each render; a photo that was open already is only borrowed. Whatever the
// page opens, the document the user had current stays current.
//
// Reference counted. Main thread, except previewImpl, which the preview thread runs for
// document and file pages while the main thread waits in the progress window.
#pragma once

#include "KLPrintServices.h"
#include "KLPrintTypes.h"

#include <ZRCore/CBaseCore.h>
#include <ZRCore/CBaseProgress.h>
#include <ZRCore/ZRGeometry.h>
#include <ZRCore/CColorProfileTypes.h>
#include <ZRCore/ZRImageTypes.h>

#include <QSize>
#include <QString>

#include <memory>

class HBXPluginInterface;
class KLDoc;

class KLPrintPage : public CBaseCore {
 public:
  // The mode is not kept: placement takes it at each render.
  // `services` answer the documents a photo's page opens and the window its preview's
  // progress stands over.
  explicit KLPrintPage(const KLPrintServices& services, KLPrintAreaImageScaleMode mode = kPrintAreaImageScaleFit);
  const KLPrintServices& services() const { return mServices; }
  ~KLPrintPage() override;

  virtual void setImageSource(HBXPluginInterface* module);  // borrowed
  virtual void setImageSource(KLDoc& doc);                  // retained for the page's life
  virtual void setImageSource(const QString& path);         // opened when first needed

  // The photo's size in pixels ((0, 0) when it cannot be opened).
  virtual ZRSize imageSize();
  // Pixels per inch across and down; 300 × 300 when the source gives none (or ≤ 0).
  virtual ZRPointF pixelDensity();
  // The largest rectangle of the photo's aspect inside `box`, at (0, 0); empty for an
  // empty photo or box.
  virtual ZRRect getMaxPreviewRect(QSize box);
  // A preview of the whole photo fitted to `box` (+1 in *out) and its rectangle, in the
  // monitor's colours (proof with no profiles). Without a progress record the work runs
  // behind the modal progress window.
  virtual int32_t preview(QSize box, __ZRImage** out, ZRRect* outRect, __ZRProgress* progress);
  // The same preview in the photo's own numbers and depth, with the profile the photo
  // names (+1 in *own; null when it names none), for proof.
  int32_t previewInOwnColors(QSize box, __ZRImage** out, ZRRect* outRect, __ZRColorProfile** own,
                             __ZRProgress* progress);
  // The work of both on the calling thread; `own` null asks for the monitor's colours.
  int32_t previewImpl(QSize box, __ZRImage** out, ZRRect* outRect, __ZRProgress* progress,
                      __ZRColorProfile** own = nullptr);
  // The preview as the print will show it (+1 in *out, 8 bits for the monitor): `image`,
  // a preview in the numbers of `own` (borrowed, may be null: taken as render takes such a
  // photo), converted as render converts a page with the same profiles and intent (both
  // null: nothing), then shown on the monitor as the printer or file takes its numbers.
  // 0 or the failure (logged).
  int32_t proof(__ZRImage* image, __ZRColorProfile* own, __ZRColorProfile* printerProfile,
                KLPrintCMRenderingIntent intent, __ZRColorProfile* deviceProfile, __ZRImage** out) const;
  // The part of the photo that shows in `area` (device pixels at `printResolution`),
  // 8 bits per channel with transparency, +1 in *out with its rectangle. With a
  // `printerProfile` (borrowed) the pixels are converted into it from the photo's own
  // profile with the intent; with a `deviceProfile` (borrowed: what the printer or file
  // takes its numbers in) they are then converted, colorimetrically, into that one, from
  // the printer profile when there is one, else from the photo's own. A photo without a
  // profile counts as sRGB, a module's picture without one as the working space; a grey
  // photo's pixels go from its grey profile into sRGB first. Without either profile
  // nothing is converted. 0 or the failure (logged unless cancelled); *out
  // is null on failure.
  virtual int32_t render(ZRRect area, KLPrintAreaImageScaleMode mode, ZRPoint offset, __ZRColorProfile* printerProfile,
                         KLPrintCMRenderingIntent intent, __ZRColorProfile* deviceProfile, __ZRImage** out,
                         ZRRect* outRect, __ZRProgress* progress, float printResolution);

  virtual void loadDoc();
  virtual void unloadDoc();

  KLDoc* doc() const { return mDoc; }
  bool ownsDoc() const { return mOwnsDoc; }

 private:
  const KLPrintServices mServices;
  // The photo as one image (+1) and its profile (+1, may be null).
  int32_t composite(bool atPreviewLevel, __ZRImage** image, __ZRColorProfile** profile, __ZRProgress* progress);
  void loadIfNeeded();
  int32_t makePreview(QSize box, __ZRImage** out, ZRRect* outRect, __ZRColorProfile** own, __ZRProgress* progress);
  // The profile (+1) the photo's numbers are taken in: `own` (borrowed) when it is a
  // usable one, else the working space for a module's picture and sRGB for a file's.
  __ZRColorProfile* takenAs(__ZRColorProfile* own) const;
  // The rectangle of `image` in place from `from` through the printer profile into the
  // device profile, as render says.
  static int32_t convertForDevice(__ZRColorProfile* from, __ZRColorProfile* printerProfile,
                                  KLPrintCMRenderingIntent intent, __ZRColorProfile* deviceProfile, __ZRImage* image,
                                  ZRRect rect);

  HBXPluginInterface* mPluginSource = nullptr;  // borrowed
  std::unique_ptr<QString> mPath;
  bool mOwnsDoc = false;
  KLDoc* mDoc = nullptr;  // retained
  ZRSize mImageSize{0, 0};
};
