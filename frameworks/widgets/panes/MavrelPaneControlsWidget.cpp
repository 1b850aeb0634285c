#include <ZRWidgets/MavrelPaneControlsWidget.h>

#include <ZRWidgets/MavrelCheckBox.h>
#include <ZRWidgets/MavrelFont.h>

MavrelPaneControlsWidget::MavrelPaneControlsWidget(QWidget* parent)
    : MavrelWidget(parent), mOnOff(new MavrelCheckBox(this)) {
  MavrelFont::setFont(this);
  mOnOff->setObjectName(QStringLiteral("onOffCheckBox"));
  mOnOff->hide();
  connect(mOnOff, &QCheckBox::toggled, this, &MavrelPaneControlsWidget::onOnOffToggled);
}

void MavrelPaneControlsWidget::activate() {}

void MavrelPaneControlsWidget::deactivate() {}

void MavrelPaneControlsWidget::onOnOffChanged(bool on) { (void)on; }

QWidget* MavrelPaneControlsWidget::createHeader() { return nullptr; }

QWidget* MavrelPaneControlsWidget::createFooter() { return nullptr; }

void MavrelPaneControlsWidget::setExpanded(bool expanded) {
  if (expanded == mExpanded) return;
  mExpanded = expanded;
  emit expandedChanged(expanded);
}

void MavrelPaneControlsWidget::toggleExpanded() { setExpanded(!mExpanded); }

void MavrelPaneControlsWidget::setOnOffVisible(bool visible) {
  if (visible == mOnOffVisible) return;
  mOnOffVisible = visible;
  mOnOff->setVisible(visible && mOnOff->parentWidget() != this);
  emit onOffVisibilityChanged(visible);
}

void MavrelPaneControlsWidget::setOnOffEnabled(bool enabled) { mOnOff->setEnabled(enabled); }

bool MavrelPaneControlsWidget::isOnOffChecked() const { return mOnOff->isChecked(); }

void MavrelPaneControlsWidget::setOnOffChecked(bool checked) { mOnOff->setChecked(checked); }

void MavrelPaneControlsWidget::setOnOffCheckedAndBlockSignals(bool checked) {
  mOnOff->setCheckedAndBlockSignals(checked);
}

void MavrelPaneControlsWidget::setOnOffCheckBoxToolTip(const QString& toolTip) { mOnOff->setToolTip(toolTip); }

void MavrelPaneControlsWidget::onOnOffToggled(bool on) {
  emit onOffChanged(on);
  onOnOffChanged(on);
}

void MavrelPaneControlsWidget::autoResizeHeightIncrement(int delta) {
  if (mAutoHeight < 0) mAutoHeight = isVisible() ? height() : qMax(minimumHeight(), MavrelWidget::sizeHint().height());
  mAutoHeight = qMax(0, mAutoHeight + delta);
  setFixedHeight(mAutoHeight);
  if (mUpdateSizeHint) updateGeometry();
}

void MavrelPaneControlsWidget::setUpdateSizeHint(bool update) {
  mUpdateSizeHint = update;
  updateGeometry();
}

QSize MavrelPaneControlsWidget::sizeHint() const {
  QSize hint = MavrelWidget::sizeHint();
  if (mUpdateSizeHint && mAutoHeight >= 0) hint.setHeight(mAutoHeight);
  return hint;
}

void MavrelPaneControlsWidget::setShowHideButtonEnabled(bool enabled) {
  if (mShowHideEnabled == enabled) return;
  mShowHideEnabled = enabled;
  emit showHideButtonEnabledChanged(enabled);
}

void MavrelPaneControlsWidget::setHeaderVisible(bool visible) {
  if (mHeaderVisible == visible) return;
  mHeaderVisible = visible;
  emit headerVisibilityChanged(visible);
}
