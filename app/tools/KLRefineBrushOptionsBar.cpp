#include "KLRefineBrushOptionsBar.h"

#include "KLEmitter.h"
#include "KLRefineBrushToolCtrlr.h"
#include "KLSettings.h"

#include <HBX/HBXHost.h>
#include <HBX/HBXToolManager.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>

namespace {

void check(QCheckBox* box, bool on) {
  const QSignalBlocker blocker(box);
  box->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

}  // namespace

KLRefineBrushOptionsBar::KLRefineBrushOptionsBar(QWidget* parent, KLRefineBrushToolCtrlr* tool)
    : MavrelToolOptionsBar(parent),
      mTool(tool),
      mPaintIn(new QRadioButton(tr("Add"), this)),
      mPaintOut(new QRadioButton(tr("Remove"), this)),
      mSize(new QSlider(Qt::Horizontal, this)),
      mSizePressure(new QCheckBox(tr("Size"), this)),
      mDecontaminate(new QCheckBox(tr("Color Decontamination"), this)) {
  mSize->setRange(1, KLRefineBrushToolCtrlr::kBrushSizeMax);
  auto* modes = new QButtonGroup(this);
  modes->addButton(mPaintIn);
  modes->addButton(mPaintOut);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(4, 2, 4, 2);
  for (QWidget* w : std::initializer_list<QWidget*>{mPaintIn, mPaintOut, new QLabel(tr("Size:"), this), mSize,
                                                    mSizePressure, mDecontaminate})
    row->addWidget(w);

  connect(mPaintIn, &QRadioButton::clicked, this, [this] { emit brushModeChanged(kZRBrushModePaintIn); });
  connect(mPaintOut, &QRadioButton::clicked, this, [this] { emit brushModeChanged(kZRBrushModePaintOut); });
  connect(mSize, &QSlider::sliderMoved, this, &KLRefineBrushOptionsBar::brushSizeChanging);
  connect(mSize, &QSlider::valueChanged, this, [this](int value) {
    if (!mSize->isSliderDown()) emit brushSizeChanged(value);
  });
  connect(mSize, &QSlider::sliderReleased, this, [this] { emit brushSizeChanged(mSize->value()); });
  connect(mSizePressure, &QCheckBox::stateChanged, this, &KLRefineBrushOptionsBar::brushSizeWacomStateChanged);
  connect(mDecontaminate, &QCheckBox::stateChanged, this,
          &KLRefineBrushOptionsBar::useColorDecontaminationStateChanged);

  connect(this, &KLRefineBrushOptionsBar::brushModeChanged, this, &KLRefineBrushOptionsBar::onBrushModeChanged);
  connect(this, &KLRefineBrushOptionsBar::brushSizeChanging, this, &KLRefineBrushOptionsBar::onBrushSizeSliderChanged);
  connect(this, &KLRefineBrushOptionsBar::brushSizeChanged, this, &KLRefineBrushOptionsBar::onBrushSizeSliderChanged);
  connect(this, &KLRefineBrushOptionsBar::brushSizeWacomStateChanged, this,
          &KLRefineBrushOptionsBar::onBrushSizeWacomStateChanged);
  connect(this, &KLRefineBrushOptionsBar::useColorDecontaminationStateChanged, this,
          &KLRefineBrushOptionsBar::onUseColorDecontaminationStateChanged);
  KLEmitter* hub = KLEmitter::getSharedInstance();
  connect(hub, &KLEmitter::brushModeChanged, this, &KLRefineBrushOptionsBar::updateBrushMode);
  connect(hub, &KLEmitter::brushSizeChanged, this, &KLRefineBrushOptionsBar::updateBrushSizeSlider);
  initializeController();
}

KLRefineBrushOptionsBar::~KLRefineBrushOptionsBar() {
  disconnect(this, nullptr, this, nullptr);
  disconnect(KLEmitter::getSharedInstance(), nullptr, this, nullptr);
}

void KLRefineBrushOptionsBar::setRefineBrushToolCtrlr(KLRefineBrushToolCtrlr* tool) { mTool = tool; }

void KLRefineBrushOptionsBar::initializeController() {
  if (mTool) mTool->SetPressureControlsBrushSize(KLSettings::sharedInstance()->pressureControlsRefineBrushSize());
}

bool KLRefineBrushOptionsBar::toolIsCurrent() const {
  HBXHost* host = mTool ? mTool->GetHost() : nullptr;
  HBXToolManager* tools = host ? host->toolManager() : nullptr;
  return tools && tools->CurrentToolName() == kHBXPreviewerToolRefineBrush;
}

void KLRefineBrushOptionsBar::onBrushModeChanged(ZRBrushMode mode) {
  if (toolIsCurrent()) mTool->TOBModeChanged(mode);
}

void KLRefineBrushOptionsBar::onBrushSizeSliderChanged(int size) {
  if (toolIsCurrent()) mTool->TOBSizeChanged(size);
}

void KLRefineBrushOptionsBar::onBrushSizeWacomStateChanged(int state) {
  if (toolIsCurrent()) mTool->TOBBrushSizeWacomStateChanged(state == Qt::Checked);
}

void KLRefineBrushOptionsBar::onUseColorDecontaminationStateChanged(int state) {
  if (toolIsCurrent()) mTool->TOBUseColorDecontaminationStateChanged(state == Qt::Checked);
}

void KLRefineBrushOptionsBar::updateBrushMode(ZRBrushMode mode) {
  if (!toolIsCurrent() || (mode != kZRBrushModePaintIn && mode != kZRBrushModePaintOut)) return;
  QRadioButton* button = mode == kZRBrushModePaintIn ? mPaintIn : mPaintOut;
  const QSignalBlocker blocker(button);
  button->setChecked(true);
}

void KLRefineBrushOptionsBar::updateBrushSizeSlider(int size) {
  if (!toolIsCurrent()) return;
  const QSignalBlocker blocker(mSize);
  mSize->setValue(size);
}

void KLRefineBrushOptionsBar::updatePressureControlsBrushSizeButton(bool on) {
  if (toolIsCurrent()) check(mSizePressure, on);
}

void KLRefineBrushOptionsBar::updateColorDecontaminationButton(bool on) {
  if (toolIsCurrent()) check(mDecontaminate, on);
}

void KLRefineBrushOptionsBar::showEvent(QShowEvent* event) {
  MavrelToolOptionsBar::showEvent(event);
  if (mTool) mTool->TOBShowEvent();
}
