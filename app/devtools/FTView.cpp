/*
 * Connects the form's widgets to the controller and keeps one frame in the pane list for each
 * parameter pane inserted. User input runs from a widget's signal through a small lambda to the
 * controller, while the controller's side calls back to enable controls, place panes and show the
 * mip level. The constructor builds the form and fills the view modes; initialize() must follow
 * before the controls do anything. A pane and its frame share one ID, and that ID is how later
 * moves and removals find the frame again.
 */
#include "FTView.h"

#include "FTCtrlr.h"
#include "FTPane.h"

#include <ZRQtView/ZRCoreView.h>
#include <ZRQtView/ZRCoreViewController.h>
#include <ZRQtView/ZRCoreViewRender.h>
#include <ZRQtView/ZRCoreViewZoomStopMgr.h>
#include <ZRWidgets/MavrelButton.h>
#include <ZRWidgets/MavrelCheckBox.h>
#include <ZRWidgets/MavrelComboBox.h>
#include <ZRWidgets/MavrelHSliderEditWidget.h>
#include <ZRWidgets/MavrelLabel.h>
#include <ZRWidgets/MavrelPane.h>
#include <ZRWidgets/MavrelPanes.h>
#include <ZRWidgets/MavrelToolButtonTypes.h>

#include <QCoreApplication>
#include <QMenu>
#include <QPainter>
#include <QShowEvent>
#include <QSlider>
#include <QStyleOption>
#include <QTimer>

#include <algorithm>

FTView::FTView(QWidget* parent) : QWidget(parent) {
  mUi.setupUi(this);
  // The rule selects by object name, so it must match the name that setupUi has just given the
  // window.
  setStyleSheet(QStringLiteral(
      "QWidget#FTView { background-color: qlineargradient(spread:pad, x1:1, y1:1, x2:1, y2:0, "
      "stop:0 rgba(53,53,53,255), stop:1 rgba(83,83,83,255)); }"));
  mUi.frameTitle->setStyleSheet(QStringLiteral(
      "QFrame#frameTitle { border: 5px solid rgba(45,45,45,255); border-radius: 10px; "
      "background-color:rgba(45,45,45,255); }"));
  // The mode travels as the entry's data, so setViewMode and onViewModeChanged do not depend on
  // the order or the texts of the entries.
  const struct {
    const char* text;
    ZRCoreViewMode mode;
  } modes[] = {{"Fit", kZRCoreViewModeFit},   {"25%", kZRCoreViewMode25},   {"50%", kZRCoreViewMode50},
               {"100%", kZRCoreViewMode100}, {"200%", kZRCoreViewMode200}, {"300%", kZRCoreViewMode300},
               {"400%", kZRCoreViewMode400}};
  for (const auto& entry : modes)
    mUi.comboViewMode->addItem(QCoreApplication::translate("FTView", entry.text), int(entry.mode));
  // Nothing is connected to the box yet, so choosing Fit here changes no magnification.
  mUi.comboViewMode->setCurrentIndex(0);
}

FTView::~FTView() = default;

// A widget has its final style and font by the time it is shown, so the size hints can be relied
// on here; they are measured again at each show.
void FTView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  fitControlColumn();
}

void FTView::fitControlColumn() {
  constexpr int kDesignedWidth = 325;
  // The pane list scrolls and follows the column; the frame above it and the chain buttons
  // below it are what must fit whole.
  const int needed = std::max(mUi.frameTitle->sizeHint().width(), mUi.btnSaveChain->parentWidget()->sizeHint().width());
  // A need of 300 leaves the column at 325, a need of 360 raises its limit to 360.
  mUi.widget_2->setMaximumWidth(std::max(kDesignedWidth, needed));
}

// Call it once: a second call would connect the lambdas again, and one click would then run its
// action twice. The controller is also the context object of its lambdas, so Qt drops those
// connections when it is destroyed.
void FTView::initialize(FTCtrlr* controller) {
  mController = controller;
  mUi.btnAddFilter->setMenu(controller->createFiltersMenu());
  mUi.panesStack->setPanesSelectable(true);
  mUi.panesStack->setPanesMoveable(true);
  mUi.sliderBrushSize->setRange(0, 400);
  // The value comes from the controller, so its signal is blocked and the controller is not told
  // its own setting again. The range is set first, because a slider clamps a value to the range it
  // has at that moment.
  mUi.sliderBrushSize->setValueAndBlockSignals(int(controller->brushSize()));
  mUi.sliderBrushFeather->setRange(0, 100);
  mUi.sliderBrushFeather->setValueAndBlockSignals(int(controller->featherPercent()));
  mUi.sliderBrushOpacity->setRange(0, 100);
  mUi.sliderBrushOpacity->setValueAndBlockSignals(controller->opacity());
  for (MavrelHSliderEditWidget* slider : {mUi.sliderBrushSize, mUi.sliderBrushFeather, mUi.sliderBrushOpacity})
    slider->slider()->setMouseTracking(true);
  connect(mUi.openGLView, &ZRCoreView::frameDraw, this, &FTView::onFrameDraw);

  connect(mUi.btnQuit, &QAbstractButton::clicked, controller, [controller] { controller->quit(); });
  connect(mUi.btnOpen, &QAbstractButton::clicked, controller, [controller] { controller->open(); });
  connect(mUi.btnOpenSmall, &QAbstractButton::clicked, controller, [controller] { controller->openSmall(); });
  connect(mUi.btnOpenBig, &QAbstractButton::clicked, controller, [controller] { controller->openBig(); });
  connect(mUi.btnLoadChain, &QAbstractButton::clicked, controller, [controller] { controller->loadChain(); });
  connect(mUi.btnSaveChain, &QAbstractButton::clicked, controller, [controller] { controller->saveChain(); });
  connect(mUi.btnResetChain, &QAbstractButton::clicked, controller, [controller] { controller->resetChain(); });
  connect(mUi.comboViewMode, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &FTView::onViewModeChanged);
  connect(mUi.sliderBrushSize, &MavrelHSliderEditWidgetBase::valueChanged, controller,
          [controller](int value) { controller->setBrushSize(float(value)); });
  connect(mUi.sliderBrushFeather, &MavrelHSliderEditWidgetBase::valueChanged, controller,
          [controller](int value) { controller->setFeatherPercent(float(value)); });
  connect(mUi.sliderBrushOpacity, &MavrelHSliderEditWidgetBase::valueChanged, controller,
          [controller](int value) { controller->setOpacity(value); });
  // The entry's index itself is the paint mode: 0 for Paint Out and 1 for Paint In, in the order
  // the form adds them.
  connect(mUi.comboPaintMode, QOverload<int>::of(&QComboBox::currentIndexChanged), controller,
          [controller](int index) { controller->setPaintMode(index); });
  // Ticked means checked; a partial state counts as not ticked.
  connect(mUi.useCPUCheckBox, &QCheckBox::stateChanged, controller,
          [controller](int state) { controller->setFilterPath(state == Qt::Checked ? 1 : 2); });
  connect(mUi.cbHighPrecision, &QCheckBox::stateChanged, controller,
          [controller](int state) { controller->setHighPrecision(state == Qt::Checked); });
  connect(mUi.cbAllowDownSample, &QCheckBox::stateChanged, controller,
          [controller](int state) { controller->setAllowDownSample(state == Qt::Checked); });
  // This switch goes to the shared renderer and not through the controller.
  connect(mUi.cbGraphVizTracing, &QCheckBox::stateChanged, this,
          [](int state) { ZRCoreViewRender::shared()->setGraphTracing(state == Qt::Checked); });
  connect(mUi.btnInvertMask, &QAbstractButton::clicked, controller, [controller] { controller->invertMask(); });
  setImageControlsEnabled(false);
  setTargetControlsEnabled(false);
}

void FTView::setImageControlsEnabled(bool enabled) {
  for (QWidget* control : std::initializer_list<QWidget*>{mUi.btnAddFilter, mUi.btnLoadChain, mUi.btnSaveChain,
                                                          mUi.btnResetChain, mUi.sliderBrushSize,
                                                          mUi.sliderBrushFeather, mUi.comboPaintMode,
                                                          mUi.useCPUCheckBox})
    control->setEnabled(enabled);
}

void FTView::setTargetControlsEnabled(bool enabled) { mUi.btnInvertMask->setEnabled(enabled); }

// Finds a frame by the pane's ID. The result is null for a null pane, for a pane that is not in
// the list and for a list entry of another type, so callers test it.
MavrelPane* FTView::frameOf(FTPane* pane) const {
  return pane ? qobject_cast<MavrelPane*>(mUi.panesStack->paneWithID(pane->paneID())) : nullptr;
}

// The ID must be set on the frame, as frameOf has no other link from a pane to its frame.
// Inserting the same pane twice would put two frames with one ID into the list.
void FTView::insertPane(FTPane* pane, int index) {
  if (!pane) return;
  auto* frame = new MavrelPane();
  frame->setID(pane->paneID());
  frame->setControlsWidget(pane);
  frame->setRightHeaderWidget(pane->rightWidget());
  // The registry's display options of a filter pane: it moves and it can be selected.
  frame->setMovable(true);
  frame->setSelectable(true);
  // A negative index becomes the present count: with 3 panes in the list, -1 inserts at 3, behind
  // the last one.
  mUi.panesStack->insertPane(frame, index < 0 ? mUi.panesStack->paneCount() : index, true);
  // Connected after the insertion, so a paneMoved sent while the frame is being inserted does not
  // reach the controller.
  if (mController) connect(frame, &MavrelPane::paneMoved, mController, &FTCtrlr::onTargetPaneMoved);
}

void FTView::movePane(FTPane* pane, int index) {
  MavrelPane* frame = frameOf(pane);
  if (!frame) return;
  mUi.panesStack->movePane(frame, index < 0 ? mUi.panesStack->paneCount() : index, true);
  // Runs from the event loop after this call has returned, when the list can have laid out the
  // frame at its new place. It scrolls for the selected pane, which need not be the one moved.
  QTimer::singleShot(0, this, &FTView::ensurePaneVisible);
}

void FTView::removePane(FTPane* pane) {
  MavrelPane* frame = frameOf(pane);
  if (!frame) return;
  // Cut before the frame leaves the list, so the removal cannot reach the controller as a move by
  // the user.
  if (mController) disconnect(frame, &MavrelPane::paneMoved, mController, &FTCtrlr::onTargetPaneMoved);
  mUi.panesStack->removePane(frame);
  // The pane belongs to the controller: it leaves the frame before the frame goes.
  pane->setParent(nullptr);
  // Deleting a widget deletes its children too, which is why the pane has to be out of the frame
  // by now.
  delete frame;
}

void FTView::ensurePaneVisible() {
  if (mUi.panesStack->selectedPane()) mUi.panesStack->ensurePaneVisible(nullptr, 50, 50);
}

// QComboBox signals a change of index and not a repeated choice. A new mode therefore goes on to
// onViewModeChanged and sets the magnification, while the mode already selected leaves it as it
// is.
void FTView::setViewMode(ZRCoreViewMode mode) {
  const int index = mUi.comboViewMode->findData(int(mode));
  if (index >= 0) mUi.comboViewMode->setCurrentIndex(index);
}

// Without a view controller there is nothing to zoom, and a combo box reports -1 when it has no
// current entry; both cases are ignored.
void FTView::onViewModeChanged(int index) {
  if (!mController || !mController->viewController() || index < 0) return;
  const auto mode = static_cast<ZRCoreViewMode>(mUi.comboViewMode->itemData(index).toInt());
  mController->viewController()->setMagnification(mController->zoomStops().magForViewMode(mode));
}

// A frame of 16 ms shows as 62.5. A time of zero or less shows 0 and avoids the division.
void FTView::onFrameDraw(float milliseconds) {
  const double fps = milliseconds > 0 ? 1000.0 / milliseconds : 0.0;
  mUi.labelFrameRate->setText(QStringLiteral("%1").arg(fps, 0, 'g', -1));
}

void FTView::onMipLevelChanged(int32_t mipLevel) { mUi.labelMipLevel->setText(QString::number(mipLevel)); }

void FTView::paintEvent(QPaintEvent* event) {
  (void)event;
  // The style sheet's background: a plain QWidget subclass draws none of its own.
  QStyleOption option;
  option.initFrom(this);
  QPainter painter(this);
  style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
