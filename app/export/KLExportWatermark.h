// KLExportWatermark: the watermark step of the Export dialog. It keeps the user's
// watermark presets (the watermark product's "Favorites"), the one chosen for this export
// and the pictures of the preview; when the dialog saves the job it hands the chosen
// preset to the step as preset data, which the watermark module applies to every photo.
// Every edit goes into the current preset at once; the preset is saved to its file when
// another is chosen and when the job is saved.
//
// New presets are named after their picture file without its last extension; a name that
// another picture already holds gets " 2", " 3"... The preview draws only the part of the
// mark inside the photo, at the same scale and place as the export.
//
// Main thread.
#pragma once

#include "KLExportOrigImageInfo.h"
#include "KLExportPaneStepBase.h"
#include "KLWatermarkPreset.h"

#include <ZRCore/ZRGeometry.h>
#include <ZRCore/ZRImageTypes.h>

#include <QObject>
#include <QRect>
#include <QSize>
#include <QStringList>

#include <memory>

class KLBatchJob;
class KLBatchStep;
class KLExportDlg;
class KLExportWatermarkPane;
class MavrelPane;
class QImage;
class ZRPresetManager;

class KLExportWatermark : public QObject, public KLExportPaneStepBase {
  Q_OBJECT

 public:
  KLExportWatermark(const KLExportServices& services, QWidget* parent);
  ~KLExportWatermark() override;

  // The pane's frame, made once.
  MavrelPane* getWatermarkPane();
  virtual int32_t initialize(KLBatchStep* step, HBXApplyInterface* apply, const KLExportOrigImageInfo& info);
  using KLExportPaneStepBase::initialize;
  HBXPreset* presetCopy() override;
  bool save(KLBatchJob* job) override;
  virtual void reset();
  void updateSourceImage(__ZRImage* image, const QSize& size, const QRect& rect, bool ready);
  void onUpdatePreviewImage(KLExportOrigImageInfo* info);
  QSize getPreviewSize() const;

  // The store's usable presets (their picture is there), in its order; lists them in the pane.
  QStringList loadPresets();
  KLWatermarkPreset* createPresetWithName(const QString& name);
  static KLWatermarkPreset* createPresetWithData(CFDataRef data);
  // A new preset of the picture at `path`, location top left; null when no bookmark can be
  // made. Named after the file (see above).
  KLWatermarkPreset* createNewPreset(const QString& path);
  bool savePreset(KLWatermarkPreset* preset);
  // Saves and deletes the current preset, then makes `preset` (owned from now on) current.
  void setCurrentPreset(KLWatermarkPreset* preset);
  KLWatermarkPreset* currentPreset() const { return mCurrentPreset.get(); }
  // Reads the current preset's picture at preview size (once per preset).
  int32_t loadWatermarkImage();
  void dropWatermarkImage();
  ZRRect createWatermarkFrame(KLWatermarkPreset* preset, __ZRImage* source) const;
  // The preview: `source` with the visible part of `mark` (framed at `frame`, which may
  // reach outside) drawn over it at `opacity` (0 .. 1).
  static QImage createPreviewImage(__ZRImage* source, __ZRImage* mark, const ZRRect& frame, double opacity);

  KLExportWatermarkPane* pane() const { return mPane; }
  KLExportDlg* dialog() const { return mDialog; }
  __ZRImage* sourceImage() const { return mSourceImage; }
  __ZRImage* watermarkImage() const { return mWatermarkImage; }
  QSize watermarkSize() const { return mWatermarkSize; }
  QSize messageSize;
  ZRPresetManager* presetStore() const { return mPresetStore; }

 private:
  void setSourceImage(__ZRImage* image);
  void makeStore();

  KLExportDlg* mDialog = nullptr;
  ZRPresetManager* mPresetStore = nullptr;  // one reference
  KLWatermarkPresetFactory mPresetFactory;
  std::unique_ptr<KLWatermarkPreset> mCurrentPreset;
  __ZRImage* mSourceImage = nullptr;     // one reference
  __ZRImage* mWatermarkImage = nullptr;  // one reference
  QSize mWatermarkSize{-1, -1};
  QRect mPreviewRect;
  KLExportWatermarkPane* mPane = nullptr;  // its frame owns it
  MavrelPane* mFrame = nullptr;
  bool mWarnUser = true;
};
