/*
 * Builds the zoom row: a stepped percent slider beside a button whose menu offers standard stops.
 * User input leaves as signals, zoomValueChanging and zoomValueChanged from the slider and
 * zoomStopChanged from the menu, while the setters ending in AndBlockSignals show a state without
 * reporting it. The slider and the stop aren't linked here: choosing a stop changes the button's
 * text but not the slider's value, so a listener has to set the matching percentage.
 */
#include <ZRWidgets/MavrelPanAndZoomOptionsBar.h>

#include <ZRWidgets/MavrelLabel.h>
#include <ZRWidgets/MavrelMenu.h>
#include <ZRWidgets/MavrelPopupMenuButton.h>
#include <ZRWidgets/MavrelSteppedHSliderDoubleEditWidget.h>

#include <ZRImaging/ZRPreviewUtils.h>

#include <QAction>
#include <QHBoxLayout>
#include <QLineEdit>

#include <vector>

namespace {

// The magnifications the slider steps through, in percent.
const std::vector<double>& standardSteps() {
  static const std::vector<double> steps{6.25, 8.33, 12.5, 16.67, 25, 33.33, 50, 66.67, 100,
                                         150,  200,  300,  400,   600, 800, 1200,  1600};
  return steps;
}

// The stops the menu offers, in its order.
constexpr ZRPreviewZoomStop kMenuStops[] = {kZRPreviewZoomFit, kZRPreviewZoomOther, kZRPreviewZoomActual,
                                            kZRPreviewZoom100, kZRPreviewZoom50,    kZRPreviewZoom25};

}  // namespace

MavrelPanAndZoomOptionsBar::MavrelPanAndZoomOptionsBar(QWidget* parent) : MavrelToolOptionsBar(parent) {
  setObjectName(QStringLiteral("MavrelPanAndZoomOptionsBar"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 0, 4, 0);
  layout->setSpacing(6);
  auto* label = new MavrelLabel(tr("Zoom"), this);
  layout->addWidget(label);
  mSlider = new MavrelSteppedHSliderDoubleEditWidget(this);
  mSlider->setObjectName(QStringLiteral("mZoomSlider"));
  mSlider->setToolTip(tr("Set the zoom of the preview in percent"));
  // Room for the largest value with its decimals.
  QLineEdit* field = mSlider->lineEdit();
  // The sample text is the top step written with the two decimals that setupZoomSliderValues asks
  // for; a longer top step needs a longer sample.
  field->setMinimumWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("1600.00")) + 12);
  layout->addWidget(mSlider, 1);
  mStopButton = new MavrelPopupMenuButton(this);
  mStopButton->setObjectName(QStringLiteral("mZoomStopButton"));
  mStopButton->setToolTip(tr("Zoom to a standard size"));
  auto* menu = new MavrelMenu(mStopButton);
  for (ZRPreviewZoomStop stop : kMenuStops) {
    // 'zOth' chosen in the menu fills the window; shown as a current stop it reads "Other".
    QAction* action = menu->addAction(stop == kZRPreviewZoomOther ? tr("Fill") : zoomStopText(stop));
    // The stop travels as an unsigned number in the action's data, where onStopChosen reads it
    // back; the translated text plays no part in the choice.
    action->setData(QVariant::fromValue(uint32_t(stop)));
  }
  mStopButton->setMenu(menu);
  layout->addWidget(mStopButton);
  layout->addStretch(1);
  // Runs before the connections below, so filling the slider can't reach the bar's listeners.
  setupZoomSliderValues();
  setZoomStopAndBlockSignals(kZRPreviewZoomFit);
  connect(mSlider, &MavrelSteppedHSliderDoubleEditWidget::valueChanging, this,
          &MavrelPanAndZoomOptionsBar::zoomValueChanging);
  connect(mSlider, &MavrelSteppedHSliderDoubleEditWidget::valueChanged, this,
          &MavrelPanAndZoomOptionsBar::zoomValueChanged);
  connect(mStopButton, &MavrelPopupMenuButton::actionChosen, this, &MavrelPanAndZoomOptionsBar::onStopChosen);
}

MavrelPanAndZoomOptionsBar::~MavrelPanAndZoomOptionsBar() = default;

// Replaces the slider's steps, then puts the shown value back silently. For Intel video, steps
// above the limit are dropped: if the limit were 500, the steps would end at 400, as the next one
// is 600.
void MavrelPanAndZoomOptionsBar::setupZoomSliderValues() {
  const double shown = mSlider->value();
  std::vector<double> steps = standardSteps();
  if (ZRPreviewIsIntelVideo()) {
    const double largest = double(kZRPreviewIntelVideoZoomSizeMax);
    std::vector<double> limited;
    for (double step : steps)
      if (step <= largest) limited.push_back(step);
    steps = limited;
  }
  mSlider->setSteppedValues(steps, 2);
  mSlider->setValueAndBlockSignals(shown);
}

double MavrelPanAndZoomOptionsBar::zoomValue() const { return mSlider->value(); }

void MavrelPanAndZoomOptionsBar::setZoomValueAndBlockSignals(double percent) {
  mSlider->setValueAndBlockSignals(percent);
}

// Serves both the menu entries and the button's text. Values outside the six named stops,
// kZRPreviewZoomOther among them, read "Other".
QString MavrelPanAndZoomOptionsBar::zoomStopText(ZRPreviewZoomStop stop) {
  switch (stop) {
    case kZRPreviewZoomFit:
      return tr("Fit");
    case kZRPreviewZoomFill:
      return tr("Fill");
    case kZRPreviewZoomActual:
      return tr("Actual Pixels");
    case kZRPreviewZoom100:
      return tr("100%");
    case kZRPreviewZoom50:
      return tr("50%");
    case kZRPreviewZoom25:
      return tr("25%");
    default:
      return tr("Other");
  }
}

// Known stops are stored as they are and everything else becomes kZRPreviewZoomOther, so a number
// with no meaning here never lands in mStop. Nothing is emitted, so there is no signal to block.
void MavrelPanAndZoomOptionsBar::setZoomStopAndBlockSignals(ZRPreviewZoomStop stop) {
  switch (stop) {
    case kZRPreviewZoomFit:
    case kZRPreviewZoomFill:
    case kZRPreviewZoomActual:
    case kZRPreviewZoom100:
    case kZRPreviewZoom50:
    case kZRPreviewZoom25:
      mStop = stop;
      break;
    default:
      mStop = kZRPreviewZoomOther;
      break;
  }
  mStopButton->setText(zoomStopText(mStop));
}

void MavrelPanAndZoomOptionsBar::onStopChosen(QAction* action) {
  if (!action) return;
  const auto stop = ZRPreviewZoomStop(action->data().toUInt());
  // The button is updated before the signal goes out, so a listener that sets another stop has the
  // last word. The menu's "Fill" sends kZRPreviewZoomOther, not kZRPreviewZoomFill.
  setZoomStopAndBlockSignals(stop);
  emit zoomStopChanged(stop);
}
