/*
 * Builds the options bar of the cleanup brushes and keeps it in step with its tool in both
 * directions. User input becomes the bar's own signals, which the bar also connects to its own
 * slots, and these hand the value to the tool. The other way, the update methods set the widgets
 * with signals blocked, so a value coming from the tool isn't sent back to it. Neither direction
 * does anything unless the bar's tool is the current one. The subclasses supply the mode entries,
 * the fallback entry and the tooltips.
 */
#include "KLCleanupToolsOptionsBar.h"

#include "KLCleanupBrushToolCtrlr.h"
#include "KLEmitter.h"

#include <HBX/HBXHost.h>
#include <HBX/HBXToolManager.h>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

namespace {

QSlider* slider(QWidget* parent, int minimum, int maximum) {
  auto* s = new QSlider(Qt::Horizontal, parent);
  s->setRange(minimum, maximum);
  return s;
}

// A slider reports changing while it is dragged and changed when it settles.
template <class Bar>
void connectSlider(Bar* bar, QSlider* s, void (Bar::*changing)(int), void (Bar::*changed)(int)) {
  QObject::connect(s, &QSlider::sliderMoved, bar, changing);
  // A drag changes the value too, so changed is held back while the handle is down and sent on
  // release: dragging from 20 to 50 gives changing for the moves and one changed(50). Keys and the
  // wheel leave the handle up and give changed directly.
  QObject::connect(s, &QSlider::valueChanged, bar, [bar, s, changed](int value) {
    if (!s->isSliderDown()) emit(bar->*changed)(value);
  });
  QObject::connect(s, &QSlider::sliderReleased, bar, [bar, s, changed] { emit(bar->*changed)(s->value()); });
}

}  // namespace

KLCleanupToolsOptionsBar::KLCleanupToolsOptionsBar(KLEmitter& emitter, QWidget* parent, HBXPreviewerToolName toolID,
                                                   const QVector<ModeEntry>& modes, int fallbackIndex)
    : MavrelToolOptionsBar(parent),
      mEmitter(emitter),
      mToolID(toolID),
      mEntries(modes),
      mFallbackIndex(fallbackIndex),
      mModes(new QComboBox(this)),
      mSize(slider(this, 1, 2500)),
      mAmount(slider(this, 1, 100)),
      mReset(new QPushButton(tr("Reset"), this)) {
  for (const ModeEntry& entry : mEntries) mModes->addItem(entry.label);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(4, 2, 4, 2);
  row->addWidget(mModes);
  row->addWidget(new QLabel(tr("Size:"), this));
  row->addWidget(mSize);
  row->addWidget(new QLabel(tr("Amount:"), this));
  row->addWidget(mAmount);
  row->addWidget(mReset);
  mReset->setVisible(false);

  // activated fires only on a user's choice, so an index set from code doesn't reach the tool.
  connect(mModes, qOverload<int>(&QComboBox::activated), this, &KLCleanupToolsOptionsBar::modeChanged);
  connectSlider(this, mSize, &KLCleanupToolsOptionsBar::brushSizeChanging, &KLCleanupToolsOptionsBar::brushSizeChanged);
  connectSlider(this, mAmount, &KLCleanupToolsOptionsBar::amountChanging, &KLCleanupToolsOptionsBar::amountChanged);
  connect(mReset, &QPushButton::clicked, this, &KLCleanupToolsOptionsBar::resetClicked);

  connect(this, &KLCleanupToolsOptionsBar::modeChanged, this, &KLCleanupToolsOptionsBar::onModeChanged);
  // changing and changed share a slot, so the tool follows the slider during a drag and not just
  // at its end.
  connect(this, &KLCleanupToolsOptionsBar::brushSizeChanging, this, &KLCleanupToolsOptionsBar::onBrushSizeSliderChanged);
  connect(this, &KLCleanupToolsOptionsBar::brushSizeChanged, this, &KLCleanupToolsOptionsBar::onBrushSizeSliderChanged);
  connect(this, &KLCleanupToolsOptionsBar::amountChanging, this, &KLCleanupToolsOptionsBar::onAmountSliderChanged);
  connect(this, &KLCleanupToolsOptionsBar::amountChanged, this, &KLCleanupToolsOptionsBar::onAmountSliderChanged);
  connect(&mEmitter, &KLEmitter::brushSizeChanged, this,
          &KLCleanupToolsOptionsBar::updateBrushSizeSlider);
}

KLCleanupToolsOptionsBar::~KLCleanupToolsOptionsBar() {
  disconnect(this, nullptr, this, nullptr);
  // The emitter is held by reference and must outlive the bar.
  disconnect(&mEmitter, nullptr, this, nullptr);
}

ZRBrushMode KLCleanupToolsOptionsBar::modeForIndex(int index) const {
  if (index >= 0 && index < mEntries.size()) return mEntries[index].mode;
  // Not range-checked, so a subclass must pass a fallback index that lies within its entries.
  return mEntries[mFallbackIndex].mode;
}

int KLCleanupToolsOptionsBar::indexForMode(ZRBrushMode mode) const {
  for (int i = 0; i < mEntries.size(); ++i)
    if (mEntries[i].mode == mode) return i;
  return mFallbackIndex;
}

// Doubles as the null check for the slots that hand values on: they use mTool only after this has
// returned true.
bool KLCleanupToolsOptionsBar::toolIsCurrent() const {
  HBXHost* host = mTool ? mTool->GetHost() : nullptr;
  HBXToolManager* tools = host ? host->toolManager() : nullptr;
  return tools && tools->CurrentToolName() == mToolID;
}

void KLCleanupToolsOptionsBar::updateMode(ZRBrushMode mode) {
  if (!toolIsCurrent()) return;
  const QSignalBlocker blocker(mModes);
  mModes->setCurrentIndex(indexForMode(mode));
}

void KLCleanupToolsOptionsBar::updateBrushSizeSlider(int size) {
  if (!toolIsCurrent()) return;
  const QSignalBlocker blocker(mSize);
  // QSlider holds the value to its range, so a size of 3000 shows as 2500; with signals blocked,
  // that clamped number isn't written back to the settings.
  mSize->setValue(size);
}

void KLCleanupToolsOptionsBar::updateAmountSlider(int amount) {
  if (!toolIsCurrent()) return;
  const QSignalBlocker blocker(mAmount);
  mAmount->setValue(amount);
}

void KLCleanupToolsOptionsBar::onModeChanged(int index) {
  if (toolIsCurrent()) mTool->TOBModeChanged(modeForIndex(index));
}

void KLCleanupToolsOptionsBar::onBrushSizeSliderChanged(int size) {
  if (toolIsCurrent()) mTool->TOBSizeChanged(size);
}

void KLCleanupToolsOptionsBar::onAmountSliderChanged(int amount) {
  if (toolIsCurrent()) mTool->TOBAmountChanged(amount);
}

void KLCleanupToolsOptionsBar::showEvent(QShowEvent* event) {
  MavrelToolOptionsBar::showEvent(event);
  // Updates that came while another tool was current were dropped, so the values are read afresh
  // on showing.
  if (mTool) mTool->TOBShowEvent();
}

// The order of the entries is the order in the popup, and the fallback 2 makes Normal stand in for
// a mode or index without an entry.
KLBlurBrushOptionsBar::KLBlurBrushOptionsBar(KLEmitter& emitter, QWidget* parent)
    : KLCleanupToolsOptionsBar(emitter, parent, kHBXPreviewerToolBlurBrush,
                               {{tr("Out"), kZRBrushModePaintOut},
                                {tr("In"), kZRBrushModePaintIn},
                                {tr("Normal"), kZRBrushModeErase}},
                               2) {
  sizeSlider()->setToolTip(tr("Adjust the size of the brush ([])"));
  amountSlider()->setToolTip(tr("Adjust the thickness of the blur (alt [])"));
}

// The fallback 0 is Remove, so a stored kZRBrushModeErase, for which this bar has no entry, shows
// as Remove.
KLChiselBrushOptionsBar::KLChiselBrushOptionsBar(KLEmitter& emitter, QWidget* parent, KLCleanupBrushToolCtrlr* tool)
    : KLCleanupToolsOptionsBar(emitter, parent, kHBXPreviewerToolChiselBrush,
                               {{tr("Remove"), kZRBrushModePaintOut}, {tr("Restore"), kZRBrushModePaintIn}}, 0) {
  setTool(tool);
  modePopup()->setToolTip(tr("Choose to remove or restore edge pixels(X)"));
  sizeSlider()->setToolTip(tr("Adjust the size of the tool ([])"));
  amountSlider()->setToolTip(tr("Adjust the amount of the chiseling (alt [])"));
}
