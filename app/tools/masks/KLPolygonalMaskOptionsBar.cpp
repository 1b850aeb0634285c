/*
 * Links a feather slider and two mode buttons to the line mask tool in both directions. User input
 * becomes the bar's own signals, whose slots pass the value to the tool; the tool and the emitter
 * send values back through the update methods, which block the widget's signals so that a shown
 * value isn't taken for input.
 */
#include "KLPolygonalMaskOptionsBar.h"

#include "KLEmitter.h"
#include "KLPolygonalMaskToolCtrlr.h"

#include <HBX/HBXHost.h>
#include <HBX/HBXToolManager.h>

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>

KLPolygonalMaskOptionsBar::KLPolygonalMaskOptionsBar(KLEmitter& emitter, QWidget* parent)
    : MavrelToolOptionsBar(parent),
      mEmitter(emitter),
      mFeather(new QSlider(Qt::Horizontal, this)),
      mKeep(new QRadioButton(tr("Keep"), this)),
      mRemove(new QRadioButton(tr("Remove"), this)) {
  mFeather->setRange(0, 100);
  auto* modes = new QButtonGroup(this);
  modes->addButton(mKeep);
  modes->addButton(mRemove);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(4, 2, 4, 2);
  row->addWidget(mKeep);
  row->addWidget(mRemove);
  row->addWidget(new QLabel(tr("Feather:"), this));
  row->addWidget(mFeather);

  // The widgets feed the bar's signals; those feed its slots.
  connect(mFeather, &QSlider::sliderMoved, this, &KLPolygonalMaskOptionsBar::brushFeatherChanging);
  // valueChanged also fires during a drag, where sliderMoved already reports the value; this path
  // is for keys, wheel and clicks on the groove. Dragging from 20 to 35 sends changing notices,
  // then one brushFeatherChanged(35) on release.
  connect(mFeather, &QSlider::valueChanged, this, [this](int value) {
    if (!mFeather->isSliderDown()) emit brushFeatherChanged(value);
  });
  connect(mFeather, &QSlider::sliderReleased, this, [this] { emit brushFeatherChanged(mFeather->value()); });
  // `clicked` comes from the user and not from setChecked, so showing a mode doesn't send it back
  // to the tool.
  connect(mKeep, &QRadioButton::clicked, this, [this] { emit brushModeChanged(kZRBrushModePaintIn); });
  connect(mRemove, &QRadioButton::clicked, this, [this] { emit brushModeChanged(kZRBrushModePaintOut); });
  connect(this, &KLPolygonalMaskOptionsBar::brushFeatherChanging, this,
          &KLPolygonalMaskOptionsBar::onBrushFeatherSliderChanged);
  connect(this, &KLPolygonalMaskOptionsBar::brushFeatherChanged, this,
          &KLPolygonalMaskOptionsBar::onBrushFeatherSliderChanged);
  connect(this, &KLPolygonalMaskOptionsBar::brushModeChanged, this, &KLPolygonalMaskOptionsBar::onBrushModeChanged);
  connect(&mEmitter, &KLEmitter::brushFeatherChanged, this,
          &KLPolygonalMaskOptionsBar::updateBrushFeatherSlider);
}

KLPolygonalMaskOptionsBar::~KLPolygonalMaskOptionsBar() {
  disconnect(this, nullptr, this, nullptr);
  disconnect(&mEmitter, nullptr, this, nullptr);
}

// The tool's own host is asked, so without a controller, host or manager the answer is false.
bool KLPolygonalMaskOptionsBar::toolIsCurrent() const {
  HBXHost* host = mController ? mController->GetHost() : nullptr;
  HBXToolManager* tools = host ? host->toolManager() : nullptr;
  return tools && tools->CurrentToolName() == KLPolygonalMaskToolCtrlr::kToolID;
}

// Refreshes the feather alone; the mode buttons follow the tool's SetMode.
void KLPolygonalMaskOptionsBar::updateControls() {
  if (mController && toolIsCurrent()) updateBrushFeatherSlider(mController->Feather());
}

void KLPolygonalMaskOptionsBar::updateBrushFeatherSlider(int feather) {
  if (!toolIsCurrent()) return;
  // Unblocked, setValue would call SetFeather, which refreshes the bar and lands here again.
  const QSignalBlocker blocker(mFeather);
  mFeather->setValue(feather);
}

void KLPolygonalMaskOptionsBar::onBrushFeatherSliderChanged(int feather) {
  if (mController && toolIsCurrent()) mController->SetFeather(feather);
}

void KLPolygonalMaskOptionsBar::onBrushModeChanged(ZRBrushMode mode) {
  if (mController && toolIsCurrent()) mController->TOBBrushModeChanged(mode);
}

void KLPolygonalMaskOptionsBar::onUpdateBrushMode(ZRBrushMode mode) {
  if (toolIsCurrent()) setBrushModeAndBlockSignals(mode);
}

void KLPolygonalMaskOptionsBar::setBrushModeAndBlockSignals(ZRBrushMode mode) {
  // Modes other than paint in show as Remove.
  QRadioButton* button = mode == kZRBrushModePaintIn ? mKeep : mRemove;
  const QSignalBlocker blocker(button);
  button->setChecked(true);
}

// Updates are ignored while another tool is current, so the slider is brought up to date when the
// bar appears.
void KLPolygonalMaskOptionsBar::showEvent(QShowEvent* event) {
  MavrelToolOptionsBar::showEvent(event);
  updateControls();
}
