#include <ZRWidgets/MavrelNavigatorLoupeControlsWidget.h>

#include <ZRWidgets/MavrelInfoNavigator.h>
#include <ZRWidgets/MavrelLabel.h>

#include <QHBoxLayout>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The stack holds the three preview tabs first, then the info view.
int PageIndex(MavrelNavigatorModeType mode) {
  return mode >= kMavrelNavigatorModeNavigator && mode <= kMavrelNavigatorModeInfo ? mode - 1 : -1;
}

}  // namespace

MavrelNavigatorLoupeControlsWidget::MavrelNavigatorLoupeControlsWidget(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  mStack = new QStackedWidget(this);
  layout->addWidget(mStack);
  for (int i = 0; i < 3; ++i) {
    mPages[i] = new QWidget(mStack);
    auto* pageLayout = new QVBoxLayout(mPages[i]);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    mNotes[i] = new MavrelLabel(tr("Coming soon for this preview"), mPages[i]);
    mNotes[i]->setAlignment(Qt::AlignCenter);
    mNotes[i]->hide();
    pageLayout->addWidget(mNotes[i], 1);
    mStack->addWidget(mPages[i]);
  }
  // The navigator's zoom buttons and the histogram's clipping switch, below their views.
  auto* zoom = new QHBoxLayout();
  mZoomOut = new QToolButton(mPages[0]);
  mZoomOut->setText(QStringLiteral("\u2212"));
  mZoomIn = new QToolButton(mPages[0]);
  mZoomIn->setText(QStringLiteral("+"));
  mZoomFit = new QToolButton(mPages[0]);
  mZoomFit->setText(tr("Fit"));
  zoom->addStretch(1);
  zoom->addWidget(mZoomOut);
  zoom->addWidget(mZoomIn);
  zoom->addWidget(mZoomFit);
  static_cast<QVBoxLayout*>(mPages[0]->layout())->addLayout(zoom);
  mClipping = new QToolButton(mPages[2]);
  mClipping->setText(tr("Clipping"));
  mClipping->setCheckable(true);
  mPages[2]->layout()->addWidget(mClipping);
  mInfo = new MavrelInfoNavigator(mStack);
  mStack->addWidget(mInfo);
  connect(mZoomIn, &QToolButton::clicked, this, &MavrelNavigatorLoupeControlsWidget::zoomInClicked);
  connect(mZoomOut, &QToolButton::clicked, this, &MavrelNavigatorLoupeControlsWidget::zoomOutClicked);
  connect(mZoomFit, &QToolButton::clicked, this, &MavrelNavigatorLoupeControlsWidget::zoomToFitClicked);
  connect(mClipping, &QToolButton::toggled, this, &MavrelNavigatorLoupeControlsWidget::enableClippingMask);
}

MavrelNavigatorLoupeControlsWidget::~MavrelNavigatorLoupeControlsWidget() = default;

void MavrelNavigatorLoupeControlsWidget::setPageWidget(MavrelNavigatorModeType mode, QWidget* widget) {
  const int index = PageIndex(mode);
  if (index < 0 || index > 2 || widget == mContents[index]) return;
  delete mContents[index];
  mContents[index] = widget;
  if (widget) {
    widget->setParent(mPages[index]);
    static_cast<QVBoxLayout*>(mPages[index]->layout())->insertWidget(0, widget, 1);
  }
  updateComingSoon();
}

void MavrelNavigatorLoupeControlsWidget::setComingSoonEnabled(bool enabled) {
  mComingSoon = enabled;
  updateComingSoon();
}

void MavrelNavigatorLoupeControlsWidget::updateComingSoon() {
  for (int i = 0; i < 3; ++i) {
    mNotes[i]->setVisible(mComingSoon);
    if (mContents[i]) mContents[i]->setVisible(!mComingSoon);
  }
}

void MavrelNavigatorLoupeControlsWidget::setZoomButtonsEnabled(bool enabled) {
  mZoomIn->setEnabled(enabled);
  mZoomOut->setEnabled(enabled);
  mZoomFit->setEnabled(enabled);
}

bool MavrelNavigatorLoupeControlsWidget::zoomButtonsEnabled() const { return mZoomIn->isEnabled(); }

void MavrelNavigatorLoupeControlsWidget::showMode(MavrelNavigatorModeType mode) {
  const int index = PageIndex(mode);
  if (index < 0) return;
  mMode = mode;
  mStack->setCurrentIndex(index);
}

void MavrelNavigatorLoupeControlsWidget::selectNavigator() {
  showMode(kMavrelNavigatorModeNavigator);
  emit navigatorSelected();
}

void MavrelNavigatorLoupeControlsWidget::onNavigatorSelected() { showMode(kMavrelNavigatorModeNavigator); }
void MavrelNavigatorLoupeControlsWidget::onLoupeSelected() { showMode(kMavrelNavigatorModeLoupe); }
void MavrelNavigatorLoupeControlsWidget::onHistogramSelected() { showMode(kMavrelNavigatorModeHistogram); }
void MavrelNavigatorLoupeControlsWidget::onInfoSelected() { showMode(kMavrelNavigatorModeInfo); }
