// KLExportResize: the resize step of the Export dialog. It owns the photo size,
// sharpening, tiling and gallery wrap panes, keeps the picture facts they share (preview
// picture, crop rectangle, output size, preview scale, resolution) and turns their
// settings into a resize preset that the resize module applies. One object serves two
// steps of a job: the photo size step (saved before the develop, effects and watermark
// steps) and the finishing step (sharpening, tiling and gallery wrap, saved after them).
//
// Previews are computed from presets kept in memory only: the user's "Favorites" presets
// of the resize product are read (a step that names its preset), never written.
//
// Main thread.
#pragma once

#include "KLExportOrigImageInfo.h"
#include "KLExportPaneStepBase.h"
#include "KLResizePreset.h"

#include <ZRCore/ZRImageTypes.h>
#include <ZRDocument/ZRDocTypes.h>
#include <ZRQtBase/ZRQtPath.h>

#include <QList>
#include <QObject>
#include <QRect>
#include <QSize>

#include <memory>

class KLBatchJob;
class KLBatchStep;
class KLExportDlg;
class KLExportGalleryWrapPane;
class KLExportPhotoSizePane;
class KLExportSharpeningPane;
class KLExportTilingPane;
class MavrelPane;
class ZRPresetManager;
enum ExportPaneID : int;

class KLExportResize : public QObject, public KLExportPaneStepBase {
  Q_OBJECT

 public:
  KLExportResize(const KLExportServices& services, QWidget* parent);
  ~KLExportResize() override;

  // Each makes its container and pane once (later calls give the same container).
  MavrelPane* getPhotoSizePane();
  MavrelPane* getSharpeningPane();
  MavrelPane* getTilingPane();
  MavrelPane* getGalleryWrapPane();

  // Loads a step of a job into the panes and switches on the panes its preset uses.
  // `origInfo` is the dialog's record of the photo, `info` the preview's.
  virtual int32_t initialize(KLBatchStep* step, HBXApplyInterface* apply, KLExportOrigImageInfo* origInfo,
                             KLExportOrigImageInfo* info, bool initPhotoSize);
  virtual void reset(bool photoSize, bool sharpening, bool tiling, bool galleryWrap);
  HBXPreset* presetCopy() override;
  // Adds the photo size step (true) or the finishing step (false) to the job.
  bool save(KLBatchJob* job, bool photoSizeOnly);
  using KLExportPaneStepBase::save;
  using KLExportPaneStepBase::initialize;

  void initializePhotoSizePane();
  void initializeTilingPane();
  void initializeGalleryWrapPane();
  void setSourceImage(__ZRImage* image);
  // The dialog shows another picture (a new photo when `newImage`).
  void updateSourceImage(KLExportOrigImageInfo* info, __ZRImage* image, bool newImage);

  // Preview presets: kept in memory, owned by the step once current.
  KLResizePreset* createNewPreset(const QString& name);
  void setCurrentPreset(KLResizePreset* preset);
  KLResizePreset* currentPreset() const { return mCurrentPreset.get(); }
  // +1: the current preset as a module preset, or null without one.
  HBXPreset* getCurrentPresetCopy();
  static KLResizePreset* createPresetWithData(CFDataRef data);
  // A preset of the user's "Favorites" of the resize product, or null.
  KLResizePreset* createPresetWithName(const QString& name);

  static int convertZRImageTypeToTileType(ZRImageFormatType type);
  // The tiles' base name as one file name: the module joins it to the output folder.
  static QString tileFileName(QString name);
  // Lengths at `resolution` pixels per inch (see KLExportResizeUnits).
  static float convertFromToDimensionUnit(int from, float value, int to, double resolution, float base);
  float convertResizeFromToDimensionUnits(int from, float value, int to, float base) const;
  static float convertResizeFromToResolutionUnits(int from, float value, int to);

  // Has the resize module size `doc`'s picture with `preset` (the dialog's module manager).
  int32_t getResizeImage(class KLDoc* doc, HBXPreset* preset);
  // +1 in `doc`: a one-layer document holding a copy of `image` at `density` pixels per
  // `densityUnit` (1 inch, 2 centimetre), its layer the target, made as the step's services make documents. 0
  // or the first failure.
  int32_t createProxyDoc(__ZRImage* image, double density, int densityUnit, class KLDoc*& doc);

  KLExportDlg* dialog() const { return mDialog; }
  bool isPaneOn(ExportPaneID id) const;
  KLExportPhotoSizePane* photoSizePane() const { return mPhotoSizePane; }
  KLExportSharpeningPane* sharpeningPane() const { return mSharpeningPane; }
  KLExportTilingPane* tilingPane() const { return mTilingPane; }
  KLExportGalleryWrapPane* galleryWrapPane() const { return mGalleryWrapPane; }
  __ZRImage* sourceImage() const { return mSourceImage; }
  KLExportOrigImageInfo* sourceInfo() const { return mSourceInfo; }
  QRect cropRect() const { return mCropRect; }

  // Picture facts the panes read.
  double outputWidth = 0.0;
  double outputHeight = 0.0;
  double previewScaleX = 1.0;
  double previewScaleY = 1.0;
  int resolution = 300;
  QSize previewBoxSize{-1, -1};
  QList<ZRQtPath> sourcePaths;

 public slots:
  void onUpdatePane(bool enabled, ExportPaneID id);
  void onUpdatePreviewImage(KLExportOrigImageInfo* info);

 signals:
  void updatePreviewImage(KLExportOrigImageInfo* info);

 private:
  void takePictureFacts(KLExportOrigImageInfo* info);

  KLExportDlg* mDialog = nullptr;  // the parent when it is an Export dialog
  __ZRImage* mSourceImage = nullptr;  // one reference
  KLResizePresetFactory mPresetFactory;
  std::unique_ptr<KLResizePreset> mCurrentPreset;
  QRect mCropRect;
  ZRPresetManager* mPresetManager = nullptr;  // one reference
  KLExportPhotoSizePane* mPhotoSizePane = nullptr;
  KLExportSharpeningPane* mSharpeningPane = nullptr;
  KLExportTilingPane* mTilingPane = nullptr;
  KLExportGalleryWrapPane* mGalleryWrapPane = nullptr;
  MavrelPane* mFrames[4] = {nullptr, nullptr, nullptr, nullptr};
  KLExportOrigImageInfo* mSourceInfo = nullptr;  // lent
  bool mPhotoSizeOnly = false;
};
