// The Layers module's View menu and view commands: zoom, clipping, the preview's
// background, the mask display and the display modes. They forward to the current
// document or the host, which keep and store what they change.
#include "KLLayersPlugin.h"

#include "KLDoc.h"
#include "KLDocMgr.h"
#include "KLLayersController.h"
#include "KLSettings.h"

#include <HBX/HBXToolCtrlrBase.h>
#include <HBX/HBXToolManager.h>

#include <QAction>
#include <QActionGroup>
#include <QMenu>

namespace {

// A key with modifiers, as QKeySequence takes it.
int combo(Qt::KeyboardModifiers modifiers, Qt::Key key) { return static_cast<int>(modifiers) | static_cast<int>(key); }

// The two mask modes the menu can mark. updateMaskModeViewActions compares them with the stored
// mode, which it casts to uint32_t first.
constexpr uint32_t kMaskGrayscale = HBXFourCC("cmSG");
constexpr uint32_t kMaskRedOverlay = HBXFourCC("cmSO");

}  // namespace

// Creates the menu and keeps pointers to its actions, but sets no enabled or checked state here.
// That is left to validateViewMenu, which reads these pointers, so an action added there has to be
// created here first.
void KLLayersPlugin::buildViewMenu() {
  QMenu* menu = mMenus[kViewMenu] = new QMenu(tr("View"));
  mZoomInAction = addAction(menu, tr("Zoom In"), QKeySequence(), &KLLayersPlugin::zoomInSlot);
  mZoomOutAction = addAction(menu, tr("Zoom Out"), QKeySequence::ZoomOut, &KLLayersPlugin::zoomOutSlot);
  mFitAction = addAction(menu, tr("Fit to Screen"), QKeySequence(combo(Qt::ControlModifier, Qt::Key_0)), &KLLayersPlugin::zoomFitSlot);
  mActualPixelsAction = addAction(menu, tr("Actual Pixels"), QKeySequence(combo(Qt::ControlModifier | Qt::AltModifier, Qt::Key_0)),
                                  &KLLayersPlugin::zoomActualSizeSlot);
  menu->addSeparator();
  QMenu* browserMode = menu->addMenu(tr("Browser Mode"));
  auto* browserModes = new QActionGroup(browserMode);
  const std::array<std::pair<const char*, void (KLLayersPlugin::*)()>, 3> modes = {{
      {"One Column Thumbnail", &KLLayersPlugin::onBrowserModeOne},
      {"Two Column Thumbnail", &KLLayersPlugin::onBrowserModeTwo},
      {"Three Column Thumbnail", &KLLayersPlugin::onBrowserModeThree},
  }};
  // The index ties three things together: the label, the slot and the place in
  // mBrowserModeActions. Reordering the table therefore reorders the stored actions too.
  for (size_t i = 0; i < modes.size(); ++i) {
    QAction* action = addAction(browserMode, tr(modes[i].first), QKeySequence(), modes[i].second);
    action->setCheckable(true);
    browserModes->addAction(action);
    mBrowserModeActions[i] = action;
  }
  menu->addSeparator();
  mClippingAction = addAction(menu, tr("Show Clipping"), QKeySequence(combo(Qt::AltModifier, Qt::Key_J)),
                              &KLLayersPlugin::onShowClippingMenu);
  mClippingAction->setCheckable(true);
  menu->addSeparator();
  mBackgroundMenu = menu->addMenu(tr("Preview Background Color"));
  mBackgroundGroup = new QActionGroup(mBackgroundMenu);
  const std::array<std::pair<const char*, void (KLLayersPlugin::*)()>, 4> colours = {{
      {"Black", &KLLayersPlugin::onPreviewSetBlackBackground},
      {"White", &KLLayersPlugin::onPreviewSetWhiteBackground},
      {"Light Gray", &KLLayersPlugin::onPreviewSetLightGrayBackground},
      {"Dark Gray", &KLLayersPlugin::onPreviewSetDarkGrayBackground},
  }};
  for (size_t i = 0; i < colours.size(); ++i) {
    QAction* action = addAction(mBackgroundMenu, tr(colours[i].first), QKeySequence(), colours[i].second);
    action->setCheckable(true);
    // A QActionGroup is exclusive by default, so checking one colour unchecks the one checked
    // before it.
    mBackgroundGroup->addAction(action);
    mBackgroundActions[i] = action;
  }
  menu->addSeparator();
  mShowMaskAction = addAction(menu, tr("Show Mask"), QKeySequence(combo(Qt::ControlModifier, Qt::Key_M)),
                              &KLLayersPlugin::onToggleShowMaskMenu);
  mShowMaskAction->setCheckable(true);
  mMaskViewModeMenu = menu->addMenu(tr("Mask View Mode"));
  mMaskModeGroup = new QActionGroup(mMaskViewModeMenu);
  // The two mask modes go straight to the controller rather than through a slot of the plugin, so
  // the controller must outlive its use by these actions.
  KLLayersController* controller = &mContext.layersCtrlr();
  mGrayscaleMaskAction = mMaskViewModeMenu->addAction(tr("Grayscale"));
  connect(mGrayscaleMaskAction, &QAction::triggered, controller, &KLLayersController::showGrayscaleMask);
  mRedMaskAction = mMaskViewModeMenu->addAction(tr("Red Overlay"));
  connect(mRedMaskAction, &QAction::triggered, controller, &KLLayersController::showOverlayMask);
  for (QAction* action : {mGrayscaleMaskAction, mRedMaskAction}) {
    action->setCheckable(true);
    mMaskModeGroup->addAction(action);
  }
  menu->addSeparator();
  // aboutToShow comes just before the menu opens, so the states are read afresh each time and need
  // no update when the document or the host changes.
  connect(menu, &QMenu::aboutToShow, this, &KLLayersPlugin::validateViewMenu);
}

// Rereads the menu's states from the current document, its tool, the host and the settings. Before
// buildViewMenu has run there are no actions to set, hence the early return.
void KLLayersPlugin::validateViewMenu() {
  if (mMenus[kViewMenu] == nullptr) return;
  KLDoc* doc = mContext.docMgr().current();
  const bool layers = doc != nullptr && doc->layerCount() > 0;
  bool zoom = layers;
  HBXToolManager* tools = doc != nullptr ? doc->toolManager() : nullptr;
  // A current tool can veto zooming but cannot allow it without layers. With two layers and a tool
  // whose SupportsZoom is false, Zoom In, Zoom Out and Actual Pixels are disabled while Fit to
  // Screen stays enabled. With no tool manager or no current tool, the layers alone decide.
  if (HBXToolCtrlrBase* tool = tools != nullptr ? tools->CurrentTool() : nullptr) zoom = layers && tool->SupportsZoom();
  for (QAction* action : {mZoomInAction, mZoomOutAction, mActualPixelsAction}) action->setEnabled(zoom);
  mFitAction->setEnabled(layers);
  updateBrowserViewActions();
  mClippingAction->setEnabled(true);
  // The mark follows the host's flag, not the last click; without a host it is cleared.
  mClippingAction->setChecked(host() != nullptr && host()->clippingEnabled());
  updateBackgroundColorViewActions();
  mShowMaskAction->setEnabled(doc != nullptr);
  mShowMaskAction->setChecked(host() != nullptr && host()->isShowMaskEnabled());
  mMaskViewModeMenu->setEnabled(doc != nullptr);
  updateMaskModeViewActions(doc);
}

void KLLayersPlugin::updateBackgroundColorViewActions() {
  for (QAction* action : mBackgroundActions) action->setEnabled(true);
  // A stored colour that is none of the four checks none of them.
  mBackgroundGroup->setExclusive(false);
  // The marks are cleared while the group is not exclusive, so it may end with none checked.
  // Exclusivity is back on before the match is marked, which keeps later picks to one colour.
  for (QAction* action : mBackgroundActions) action->setChecked(false);
  mBackgroundGroup->setExclusive(true);
  if (host() == nullptr) return;
  const QColor stored = mContext.settings().previewBackgroundColor();
  // The order must be that of the colour table in buildViewMenu, because the loop below uses one
  // index for both. QColor equality is exact, alpha and colour spec included, so a nearly equal
  // stored colour marks nothing.
  const QColor colours[] = {host()->previewBackgroundColorBlack(), host()->previewBackgroundColorWhite(),
                            host()->previewBackgroundColorLightGray(), host()->previewBackgroundColorDarkGray()};
  for (size_t i = 0; i < mBackgroundActions.size(); ++i)
    if (colours[i] == stored) {
      mBackgroundActions[i]->setChecked(true);
      return;
    }
}

// Without a document the two actions are disabled and keep their marks. A stored mode that is
// neither of the two constants also leaves the marks as they were.
void KLLayersPlugin::updateMaskModeViewActions(KLDoc* doc) {
  mGrayscaleMaskAction->setEnabled(doc != nullptr);
  mRedMaskAction->setEnabled(doc != nullptr);
  if (doc == nullptr) return;
  const uint32_t mode = static_cast<uint32_t>(mContext.settings().currentMaskMode());
  // setChecked does not emit triggered, so marking the stored mode does not call the controller's
  // slot again.
  if (mode == kMaskRedOverlay) mRedMaskAction->setChecked(true);
  else if (mode == kMaskGrayscale) mGrayscaleMaskAction->setChecked(true);
}

void KLLayersPlugin::zoomInSlot() {
  // The document is looked up at each call and may be null: the action's enabled state dates from
  // the last validateViewMenu, and the current document can have gone since. The other zoom slots
  // do the same.
  if (KLDoc* doc = mContext.docMgr().current()) doc->zoomIn();
}

void KLLayersPlugin::zoomOutSlot() {
  if (KLDoc* doc = mContext.docMgr().current()) doc->zoomOut();
}

void KLLayersPlugin::zoomFitSlot() {
  if (KLDoc* doc = mContext.docMgr().current()) doc->zoomFit();
}

void KLLayersPlugin::zoomActualSizeSlot() {
  if (KLDoc* doc = mContext.docMgr().current()) doc->zoomActualSize();
}

void KLLayersPlugin::onShowClippingMenu() {
  // The new value is the opposite of the host's flag, not the action's own check mark, so the
  // command works the same from wherever it is called.
  if (host() != nullptr) host()->enableClippingMask(!host()->clippingEnabled());
}

// The host's display flag turns, and the view shows the target layer's mask or the picture.
void KLLayersPlugin::onToggleShowMaskMenu() {
  if (host() == nullptr) return;
  // The toggle has to come first: the next line reads the flag back, so the controller is given
  // the new state and not the old one.
  host()->toggleMaskMode();
  mContext.layersCtrlr().showHideMask(host()->isShowMaskEnabled());
}

void KLLayersPlugin::onPreviewSetBlackBackground() {
  // The colour is asked of the host, as in updateBackgroundColorViewActions, so the value set and
  // the value compared for the check mark have one source. The other three colours work alike.
  if (host() != nullptr) host()->setPreviewBackgroundColor(host()->previewBackgroundColorBlack());
}

void KLLayersPlugin::onPreviewSetWhiteBackground() {
  if (host() != nullptr) host()->setPreviewBackgroundColor(host()->previewBackgroundColorWhite());
}

void KLLayersPlugin::onPreviewSetLightGrayBackground() {
  if (host() != nullptr) host()->setPreviewBackgroundColor(host()->previewBackgroundColorLightGray());
}

void KLLayersPlugin::onPreviewSetDarkGrayBackground() {
  if (host() != nullptr) host()->setPreviewBackgroundColor(host()->previewBackgroundColorDarkGray());
}

void KLLayersPlugin::toggleNavigatorPaneExpansionSlot() {
  if (host() != nullptr) host()->toggleNavigatorPane();
}

void KLLayersPlugin::onPreviewModeSingle() {
  // This code must stay the one onTogglePreviewCompareMode tests for, or the toggle would no
  // longer recognise the single view.
  if (host() != nullptr) host()->setDisplayMode(HBXFourCC("dSin"), true);
}

void KLLayersPlugin::onPreviewModeLeftRight() {
  if (host() != nullptr) host()->setDisplayMode(HBXFourCC("dSBH"), true);
}

void KLLayersPlugin::onPreviewModeLeftRightSplit() {
  if (host() != nullptr) host()->setDisplayMode(HBXFourCC("dSpH"), true);
}

void KLLayersPlugin::onPreviewModeTopBottom() {
  if (host() != nullptr) host()->setDisplayMode(HBXFourCC("dSBV"), true);
}

void KLLayersPlugin::onPreviewModeTopBottomSplit() {
  if (host() != nullptr) host()->setDisplayMode(HBXFourCC("dSpV"), true);
}

// Leaves any other mode for the single one, and the single one for dSpH. The mode left is not
// remembered: from dSBV the first call gives dSin and the second gives dSpH, not dSBV.
void KLLayersPlugin::onTogglePreviewCompareMode() {
  if (host() == nullptr) return;
  const ZRPreviewDisplayMode single = HBXFourCC("dSin");
  host()->setDisplayMode(host()->displayMode() == single ? HBXFourCC("dSpH") : single, true);
}
