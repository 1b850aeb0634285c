// The settings panes in the host's pane column: made once, added and bound to each visit,
// taken out of the column when the visit ends, their expanded states kept by the plug-in.
#include "KRPlugin.h"

#include "KRLog.h"
#include "KRPaneAlgorithm.h"
#include "KRPaneFilmGrain.h"
#include "KRPaneSharpening.h"
#include "ScaleDialog.h"
#include "ScaleDialogController.h"

#include <ResizePipeline/VTAction.h>

#include <HBX/HBXHost.h>
#include <HBX/HBXSettings.h>

namespace {

// The index of each pane's expanded state (kPaneCount order).
enum PaneState { kDocumentSize = 0, kFilmGrain, kGalleryWrap, kPixelDimensions, kSharpening, kAlgorithm, kTiling };

}  // namespace

// Returns 0 when the panes are ready, -1 when the gallery wrap pane or a needed tiling pane is
// missing, and 1 when another pane is missing. The six lasting panes are made on the first call
// only, while the tiling pane is replaced on each call. After that the panes join the host's
// column, get their expanded states back and are bound to the current dialog and controller.
int KRPlugin::addPanels() {
  // A batch run assigns no new tiling pane, so the null tests further down rely on this guarded
  // pointer turning null with the delete.
  delete mTilingPane.data();
  if (!mBatchRunning) {
    mTilingPane = new KRPaneTiling(this, nullptr);
    connect(mTilingPane, &MavrelPaneControlsWidget::expandedChanged, this, &KRPlugin::TilingPaneChanged);
  }
  // The flag decides, not the pointers: a pane that is lost later is not made again, and the
  // checks below report it instead.
  if (!mPanesMade) {
    mDocumentSizePane = new KRPaneDocumentSize(this, nullptr);
    connect(mDocumentSizePane, &MavrelPaneControlsWidget::expandedChanged, this, &KRPlugin::DocumentSizePaneChanged);
    mFilmGrainPane = new KRPaneFilmGrain(this, nullptr);
    connect(mFilmGrainPane, &MavrelPaneControlsWidget::expandedChanged, this, &KRPlugin::FilmGrainPaneChanged);
    mGalleryWrapPane = new KRPaneGalleryWrap(this, nullptr);
    connect(mGalleryWrapPane, &MavrelPaneControlsWidget::expandedChanged, this, &KRPlugin::GalleryWrapPaneChanged);
    mPixelDimensionsPane = new KRPanePixelDimensions(this, nullptr);
    connect(mPixelDimensionsPane, &MavrelPaneControlsWidget::expandedChanged, this,
            &KRPlugin::PixelDimensionsPaneChanged);
    mSharpeningPane = new KRPaneSharpening(this, nullptr);
    connect(mSharpeningPane, &MavrelPaneControlsWidget::expandedChanged, this, &KRPlugin::SharpeningPaneChanged);
    mAlgorithmPane = new KRPaneAlgorithm(this, nullptr);
    connect(mAlgorithmPane, &MavrelPaneControlsWidget::expandedChanged, this, &KRPlugin::TextureControlPaneChanged);
    mPanesMade = true;
  }
  // A missing tiling pane counts as a failure only outside a batch run, since a batch run is meant
  // to have none.
  if (!mGalleryWrapPane || (!mBatchRunning && !mTilingPane)) {
    KRLog("KRPlugin::addPanels()", -1);
    return -1;
  }
  if (!mFilmGrainPane || !mSharpeningPane || !mAlgorithmPane || !mPixelDimensionsPane ||
      !mDocumentSizePane) {
    KRLog("KRPlugin::addPanels()", 1);
    return 1;
  }
  HBXHost* h = host();
  // Without a host the panes still exist and are still initialised below; they just join no column
  // and keep their present expanded state.
  if (h) {
    // Solo mode stays off until every pane is in and has its state back, so it cannot interfere
    // with several panes being expanded one after the other.
    h->setPanesSoloEnabled(false);
    // The rows give the order in the column, the second value the slot in mPaneExpanded. The two
    // orders differ: the algorithm pane is added third but reads slot 5.
    const std::pair<MavrelPaneControlsWidget*, int> order[] = {
        {mPixelDimensionsPane, kPixelDimensions},
        {mDocumentSizePane, kDocumentSize},
        {mAlgorithmPane, kAlgorithm},
        {mSharpeningPane, kSharpening},
        {mFilmGrainPane, kFilmGrain},
        {mTilingPane, kTiling},
        {mGalleryWrapPane, kGalleryWrap}};
    for (const auto& [pane, state] : order) {
      if (pane == nullptr) continue;
      h->addPanel(pane, true, true, true);
      pane->setExpanded(mPaneExpanded[static_cast<size_t>(state)]);
    }
    // Without settings, or without a stored value, solo mode ends up off. The group is closed
    // again so that later reads do not land inside "Module".
    bool solo = false;
    if (mSettings) {
      mSettings->beginGroup(QStringLiteral("Module"));
      solo = mSettings->value(QStringLiteral("KRSoloMode"), false).toBool();
      mSettings->endGroup();
    }
    h->setPanesSoloEnabled(solo);
  }
  ScaleDialogModel* model = Model();
  // Runs on each call, also for panes made earlier, because they outlive a visit and must point at
  // the dialog, controller and crop tool of the present one.
  mFilmGrainPane->Init(mDialog, mController);
  mPixelDimensionsPane->Init(mDialog, cropTool());
  mDocumentSizePane->Init(mDialog, mController, cropTool());
  mSharpeningPane->init(mDialog, mController, model);
  mAlgorithmPane->init(mDialog, mController, model);
  if (mTilingPane) mTilingPane->Init(mDialog, mController, model);
  mGalleryWrapPane->Init(mDialog, mController);
  mGalleryWrapPane->setOnOffCheckBoxToolTip(tr("Turn the Gallery Wrap on or off"));
  if (mTilingPane) mTilingPane->setOnOffCheckBoxToolTip(tr("Turn the Tiling on or off"));
  mFilmGrainPane->setOnOffCheckBoxToolTip(tr("Turn the Film Grain on or off"));
  mSharpeningPane->setOnOffCheckBoxToolTip(tr("Turn the Sharpening on or off"));
  return 0;
}

// Takes the panes out of the column without deleting them here: addPanels() adds the lasting ones
// again and replaces the tiling pane. Does nothing when there is no host.
void KRPlugin::removePanels() {
  HBXHost* h = host();
  if (h == nullptr) return;
  // The panes have different classes; the casts to their common base give the list a single
  // element type.
  for (MavrelPaneControlsWidget* pane : {static_cast<MavrelPaneControlsWidget*>(mFilmGrainPane.data()),
                                         static_cast<MavrelPaneControlsWidget*>(mSharpeningPane.data()),
                                         static_cast<MavrelPaneControlsWidget*>(mAlgorithmPane.data()),
                                         static_cast<MavrelPaneControlsWidget*>(mGalleryWrapPane.data()),
                                         static_cast<MavrelPaneControlsWidget*>(mPixelDimensionsPane.data()),
                                         static_cast<MavrelPaneControlsWidget*>(mTilingPane.data()),
                                         static_cast<MavrelPaneControlsWidget*>(mDocumentSizePane.data())})
    if (pane) h->removePanel(pane);
}

// Each pane stores its own settings. The null tests cover a call before the panes are made and a
// batch run, which has no tiling pane.
void KRPlugin::writePaneSettings() {
  if (mDocumentSizePane) mDocumentSizePane->writeSettings();
  if (mFilmGrainPane) mFilmGrainPane->writeSettings();
  if (mGalleryWrapPane) mGalleryWrapPane->writeSettings();
  if (mPixelDimensionsPane) mPixelDimensionsPane->writeSettings();
  if (mTilingPane) mTilingPane->writeSettings();
  if (mSharpeningPane) mSharpeningPane->writeSettings();
  if (mAlgorithmPane) mAlgorithmPane->writeSettings();
}

// These slots keep mPaneExpanded in step with what the user opens and closes; addPanels() reads
// the same slots at the next visit.
void KRPlugin::FilmGrainPaneChanged(bool expanded) { mPaneExpanded[kFilmGrain] = expanded; }
void KRPlugin::SharpeningPaneChanged(bool expanded) { mPaneExpanded[kSharpening] = expanded; }
void KRPlugin::TilingPaneChanged(bool expanded) { mPaneExpanded[kTiling] = expanded; }
void KRPlugin::DocumentSizePaneChanged(bool expanded) { mPaneExpanded[kDocumentSize] = expanded; }
void KRPlugin::PixelDimensionsPaneChanged(bool expanded) { mPaneExpanded[kPixelDimensions] = expanded; }
void KRPlugin::GalleryWrapPaneChanged(bool expanded) { mPaneExpanded[kGalleryWrap] = expanded; }
// Connected to the algorithm pane, so it writes the kAlgorithm slot despite its different name.
void KRPlugin::TextureControlPaneChanged(bool expanded) { mPaneExpanded[kAlgorithm] = expanded; }
