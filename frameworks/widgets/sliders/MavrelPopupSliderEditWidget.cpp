/*
 * Shows one integer in a narrow number field, with an arrow button that opens a horizontal slider
 * in a popup. Slider positions are the values themselves, or indexes into a sorted table once
 * setTable has been given one. mValue is the shared state: showValue clamps it and writes it to
 * both controls, while onSliderValue takes it from the slider. A drag emits valueChanging as it
 * moves and a single valueChanged at release.
 */
#include <ZRWidgets/MavrelPopupSliderEditWidget.h>

#include "MavrelTrackSlider.h"

#include <ZRWidgets/MavrelFont.h>
#include <ZRWidgets/MavrelIntLineEditBase.h>

#include <QFrame>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QToolButton>

#include <algorithm>

MavrelPopupSliderEditWidget::MavrelPopupSliderEditWidget(QWidget* parent)
    : QWidget(parent),
      mEdit(new MavrelIntLineEditBase(this)),
      mButton(new QToolButton(this)),
      mPopup(new QFrame(this, Qt::Popup)),
      mSlider(new MavrelTrackSlider(mPopup)) {
  MavrelFont::setFont(this);
  mEdit->setFixedWidth(44);
  mEdit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  mButton->setArrowType(Qt::DownArrow);
  mButton->setAutoRaise(true);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(mEdit);
  layout->addWidget(mButton);
  mPopup->setFrameShape(QFrame::StyledPanel);
  auto* popupLayout = new QHBoxLayout(mPopup);
  popupLayout->setContentsMargins(6, 4, 6, 4);
  popupLayout->addWidget(mSlider);
  mSlider->setMinimumWidth(160);
  setRange(0, 100);
  connect(mButton, &QToolButton::clicked, this, &MavrelPopupSliderEditWidget::showPopup);
  connect(mSlider, &QSlider::valueChanged, this, &MavrelPopupSliderEditWidget::onSliderValue);
  connect(mSlider, &QSlider::sliderPressed, this, [this] {
    mMovedWhileDown = false;
    emit sliderPressed();
  });
  connect(mSlider, &QSlider::sliderReleased, this, [this] {
    // A press without a move reports no change; after a drag the final value goes out before
    // sliderReleased.
    if (mMovedWhileDown) emit valueChanged(mValue);
    mMovedWhileDown = false;
    emit sliderReleased();
  });
  connect(mEdit, &MavrelIntLineEditBase::valueChanged, this, &MavrelPopupSliderEditWidget::setValue);
}

int MavrelPopupSliderEditWidget::positionOf(int value) const {
  if (mTable.empty()) return value;
  // The nearer neighbour wins, the lower one on a tie. In the table 10, 20, 40 the value 30 finds
  // 40 above and 20 below, and 10 <= 10 gives position 1; 31 gives position 2.
  const auto above = std::lower_bound(mTable.begin(), mTable.end(), value);
  if (above == mTable.begin()) return 0;
  if (above == mTable.end()) return static_cast<int>(mTable.size()) - 1;
  const auto below = above - 1;
  return static_cast<int>((value - *below <= *above - value) ? below - mTable.begin() : above - mTable.begin());
}

int MavrelPopupSliderEditWidget::valueAt(int position) const {
  if (mTable.empty()) return position;
  return mTable.at(static_cast<size_t>(qBound(0, position, static_cast<int>(mTable.size()) - 1)));
}

void MavrelPopupSliderEditWidget::showValue(int value) {
  mValue = qBound(mMinimum, value, mMaximum);
  // Unblocked, the slider would answer through onSliderValue and replace a typed 30 with the table
  // entry 20.
  const QSignalBlocker sliderBlocker(mSlider);
  const QSignalBlocker editBlocker(mEdit);
  mSlider->setValue(positionOf(mValue));
  mEdit->setValue(mValue);
}

void MavrelPopupSliderEditWidget::setValue(int value) {
  const int before = mValue;
  showValue(value);
  if (mValue != before) emit valueChanged(mValue);
}

void MavrelPopupSliderEditWidget::setValueAndBlockSignals(int value) { showValue(value); }

// A maximum below the minimum collapses the range to the minimum. A value clamped here changes
// without a valueChanged signal.
void MavrelPopupSliderEditWidget::setRange(int minimum, int maximum) {
  mMinimum = minimum;
  mMaximum = qMax(minimum, maximum);
  const QSignalBlocker sliderBlocker(mSlider);
  const QSignalBlocker editBlocker(mEdit);
  // With a table the slider counts entries, so setTable sets its range instead.
  if (mTable.empty()) mSlider->setRange(mMinimum, mMaximum);
  mEdit->setRange(mMinimum, mMaximum);
  showValue(mValue);
}

void MavrelPopupSliderEditWidget::setTable(const std::vector<int>& values) {
  mTable = values;
  std::sort(mTable.begin(), mTable.end());
  mTable.erase(std::unique(mTable.begin(), mTable.end()), mTable.end());
  if (mTable.empty()) {
    // The empty table makes this call put the slider back on plain values.
    setRange(mMinimum, mMaximum);
    return;
  }
  {
    const QSignalBlocker sliderBlocker(mSlider);
    mSlider->setRange(0, static_cast<int>(mTable.size()) - 1);
  }
  setRange(mTable.front(), mTable.back());
}

QLineEdit* MavrelPopupSliderEditWidget::lineEdit() const { return mEdit; }

QSlider* MavrelPopupSliderEditWidget::slider() const { return mSlider; }

void MavrelPopupSliderEditWidget::showPopup() {
  mPopup->adjustSize();
  // The popup is a top-level window, so it needs global coordinates.
  mPopup->move(mapToGlobal(QPoint(0, height())));
  mPopup->show();
  // MavrelTrackSlider ignores the wheel until it has the focus.
  mSlider->setFocus(Qt::PopupFocusReason);
}

void MavrelPopupSliderEditWidget::onSliderValue(int position) {
  mValue = valueAt(position);
  {
    const QSignalBlocker editBlocker(mEdit);
    mEdit->setValue(mValue);
  }
  if (mSlider->isSliderDown()) {
    mMovedWhileDown = true;
    emit valueChanging(mValue);
  } else {
    emit valueChanged(mValue);
  }
}
