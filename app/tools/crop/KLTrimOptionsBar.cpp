/*
 * Lays out the trim tool's bar and keeps its two size fields in step with the trim scene that the
 * host holds. A scene flows in through updateControlsWithScene, which fills the fields with their
 * signals blocked. A value entered by the user flows out through the two change slots, which read
 * the host's scene, alter one side and write it back. Cancel and Apply only pass the click to the
 * host, and their enabled state follows two emitter signals, starting disabled.
 */
#include "KLTrimOptionsBar.h"

#include "KLDocMgr.h"
#include "KLEmitter.h"
#include "KLLayerToolHost.h"

#include <ZRWidgets/MavrelButton.h>
#include <ZRWidgets/MavrelLabel.h>
#include <ZRWidgets/MavrelVThinLine.h>

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QSpinBox>

#include <climits>
#include <cmath>

KLTrimOptionsBar::KLTrimOptionsBar(KLEmitter& emitter, KLDocMgr& docs, KLLayerToolHost* host, QWidget* parent)
    : MavrelToolOptionsBar(parent), mEmitter(emitter), mDocs(docs), mHost(host) {
  setObjectName(QStringLiteral("KLTrimOptionsBar"));
  resize(452, 29);
  auto* layout = new QHBoxLayout(this);
  layout->setSpacing(2);
  layout->setContentsMargins(4, 0, 4, 0);
  mWidth = new QSpinBox(this);
  mWidth->setObjectName(QStringLiteral("mWidthField"));
  mHeight = new QSpinBox(this);
  mHeight->setObjectName(QStringLiteral("mHeightField"));
  // A QSpinBox stops at 99 by default, so without this range a box 1200 wide would show as 99. The
  // lower bound also turns a negative side into 0.
  for (QSpinBox* field : {mWidth, mHeight}) field->setRange(0, INT_MAX);
  mInfoText = tr("Drag a box over the region you wish to keep.");
  mInfo = new MavrelLabel(this);
  mInfo->setObjectName(QStringLiteral("mInfoLabel"));
  // The minimum width of 1 lets the hint shrink with the bar instead of forcing it wider;
  // resizeEvent then shortens the text to fit.
  mInfo->setMinimumSize(1, 20);
  QFont italic = mInfo->font();
  italic.setItalic(true);
  mInfo->setFont(italic);
  mInfo->setText(mInfoText);
  mCancel = new MavrelButton(tr("Cancel"), this);
  mCancel->setObjectName(QStringLiteral("mCancelButton"));
  mApply = new MavrelButton(tr("Apply"), this);
  mApply->setObjectName(QStringLiteral("mApplyButton"));
  layout->addWidget(mWidth);
  layout->addWidget(mHeight);
  layout->addWidget(new MavrelVThinLine(this));
  layout->addWidget(mInfo, 1);
  layout->addWidget(mCancel);
  layout->addWidget(mApply);

  // Connected after the ranges are set, so setting up the fields can't write to the host's scene.
  // In Qt 5 valueChanged also has a QString overload, hence qOverload.
  connect(mWidth, qOverload<int>(&QSpinBox::valueChanged), this, &KLTrimOptionsBar::onWidthChanged);
  connect(mHeight, qOverload<int>(&QSpinBox::valueChanged), this, &KLTrimOptionsBar::onHeightChanged);
  connect(mCancel, &QPushButton::clicked, this, &KLTrimOptionsBar::onCancelClicked);
  connect(mApply, &QPushButton::clicked, this, &KLTrimOptionsBar::onApplyClicked);
  KLEmitter* hub = &mEmitter;
  connect(hub, &KLEmitter::hideToolbarCommitWidget, this, &KLTrimOptionsBar::hideCancelApply);
  connect(hub, &KLEmitter::showToolbarCommitWidget, this, &KLTrimOptionsBar::showCancelApply);
  hideCancelApply();
}

KLTrimOptionsBar::~KLTrimOptionsBar() = default;

void KLTrimOptionsBar::updateControls() {
  if (mHost != nullptr) updateControlsWithScene(mHost->getTrimScene());
}

// Signals stay blocked until both fields are set. Otherwise a scene width of 120.9 would show as
// 120, fire onWidthChanged(120) and cut the host's box to 120.0 although nobody typed anything.
void KLTrimOptionsBar::updateControlsWithScene(ZRPreviewScene scene) {
  const QSignalBlocker blockWidth(mWidth), blockHeight(mHeight);
  // Fractions are dropped, not rounded (79.8 gives 79), and NaN or infinity gives 0, because
  // converting those to int is undefined.
  const auto side = [](float value) { return std::isfinite(value) ? static_cast<int>(std::trunc(value)) : 0; };
  mWidth->setValue(side(scene.rect.width));
  mHeight->setValue(side(scene.rect.height));
}

// The scene is read afresh on each change, so the box's position, its height and the rest of the
// scene survive; only the width is replaced.
void KLTrimOptionsBar::onWidthChanged(int width) {
  if (mHost == nullptr) return;
  ZRPreviewScene scene = mHost->getTrimScene();
  scene.rect.width = static_cast<float>(width);
  mHost->setTrimScene(scene);
}

void KLTrimOptionsBar::onHeightChanged(int height) {
  if (mHost == nullptr) return;
  ZRPreviewScene scene = mHost->getTrimScene();
  scene.rect.height = static_cast<float>(height);
  mHost->setTrimScene(scene);
}

void KLTrimOptionsBar::onCancelClicked() {
  if (mHost != nullptr) mHost->cancelToolEdit();
}
void KLTrimOptionsBar::onApplyClicked() {
  if (mHost != nullptr) mHost->commitToolEdit();
}

void KLTrimOptionsBar::showCancelApply() {
  mCancel->setEnabled(true);
  mApply->setEnabled(true);
}

void KLTrimOptionsBar::hideCancelApply() {
  mCancel->setEnabled(false);
  mApply->setEnabled(false);
}

void KLTrimOptionsBar::showEvent(QShowEvent* event) {
  MavrelToolOptionsBar::showEvent(event);
  // Without a current document the fields keep what they last showed and the host isn't asked for
  // a scene.
  if (mDocs.current() != nullptr) updateControls();
}

void KLTrimOptionsBar::resizeEvent(QResizeEvent* event) {
  MavrelToolOptionsBar::resizeEvent(event);
  // Elides from the full text kept in mInfoText, not from the label's present text, so the hint
  // grows back when the bar widens.
  mInfo->setElidedText(mInfoText, Qt::ElideRight);
}
