/*
 * Lays out the red-eye controls in one row and keeps them in step with the tool in both
 * directions. Outward, a widget's signal reaches a slot that hands the number to the host. Inward,
 * an emitter signal reaches an update slot, which moves the widget through a signal-blocking
 * setter, so the host is not called again and no loop forms. Each time the bar is shown, it reads
 * the tool's values afresh. Without a host the widgets still work, but their values go nowhere.
 */
#include "KLRedEyeOptionsBar.h"

#include "KLEmitter.h"
#include "KLBrushToolHost.h"
#include "KLToolManager.h"

#include <HBX/HBXRetouchToolCtrlrs.h>
#include <ZRWidgets/MavrelBrushSizePopupSliderEditWidget.h>
#include <ZRWidgets/MavrelCheckBox.h>
#include <ZRWidgets/MavrelFont.h>
#include <ZRWidgets/MavrelLabel.h>
#include <ZRWidgets/MavrelLines.h>
#include <ZRWidgets/MavrelPopupSliderEditWidget.h>
#include <ZRWidgets/MavrelToolButtonTypes.h>

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QSpacerItem>

// The steps widen as the sizes grow: 1 up to 10, 5 up to 50, 10 up to 100, 25 up to 200, 50 up to
// 400, then one step of 100 to 500. Keep the list ascending, and keep 100 in it, as the
// constructor starts the slider there.
const std::vector<int> KLRedEyeOptionsBar::kToolSizeValues{1,  2,  3,  4,  5,  6,   7,   8,   9,   10,  15,
                                                           20, 25, 30, 35, 40, 45,  50,  60,  70,  80,  90,
                                                           100, 125, 150, 175, 200, 250, 300, 350, 400, 500};

namespace {

// Makes a separator as a child of `parent`, which deletes it; the caller still has to add it to
// the layout. `name` is read as Latin-1.
MavrelVThinLine* thinLine(QWidget* parent, const char* name) {
  auto* line = new MavrelVThinLine(parent);
  line->setObjectName(QString::fromLatin1(name));
  line->setMinimumSize(10, 0);
  // 16777215 is Qt's QWIDGETSIZE_MAX, which means no upper limit in either direction.
  line->setMaximumSize(16777215, 16777215);
  return line;
}

}  // namespace

// Widgets get their starting values first and are connected last, so building the bar sends
// nothing to the host. Those values stand until updateControls finds a tool to read.
KLRedEyeOptionsBar::KLRedEyeOptionsBar(KLEmitter& emitter, KLBrushToolHost* controller, QWidget* parent)
    : MavrelToolOptionsBar(parent), mController(controller) {
  setObjectName(QStringLiteral("KLRedEyeOptionsBar"));
  setWindowTitle(tr("KLRedEyeOptionsBar"));
  resize(437, 28);
  MavrelFont::setFont(MavrelFont::kFont, this);
  auto* layout = new QHBoxLayout(this);
  layout->setObjectName(QStringLiteral("horizontalLayout"));
  layout->setSpacing(2);
  layout->setContentsMargins(4, 0, 4, 0);

  layout->addWidget(new MavrelLabel(tr("Size"), this));
  mToolSize = new MavrelBrushSizePopupSliderEditWidget(this);
  mToolSize->setObjectName(QStringLiteral("mToolSizeWidget"));
  mToolSize->setSteppedValues(kToolSizeValues);
  mToolSize->setValueAndBlockSignals(100);
  mToolSize->setToolTip(tr("Set the tool size ([ ])"));
  layout->addWidget(mToolSize);
  mLine = thinLine(this, "mVThinLine");
  layout->addWidget(mLine);
  mThresholdBox = new MavrelCheckBox(this);
  mThresholdBox->setObjectName(QStringLiteral("mThresholdCheckBox"));
  // Right-to-left layout puts the box to the right of its text.
  mThresholdBox->setLayoutDirection(Qt::RightToLeft);
  // This call does not block signals; it reaches no slot only because the connections are made
  // further down.
  mThresholdBox->setChecked(true);
  mThresholdBox->setText(tr("Protect Skin"));
  mThresholdBox->setToolTip(
      tr("Reduces the chance of affecting skin colors. Disable for stronger red-eye reduction."));
  layout->addWidget(mThresholdBox);
  mLine2 = thinLine(this, "mVThinLine2");
  layout->addWidget(mLine2);
  mThreshold = new MavrelPopupSliderEditWidget(this);
  mThreshold->setObjectName(QStringLiteral("mThresholdEditWidget"));
  // In hundredths, so the range is 1.0 to 10.0, and kProtectSkinThreshold (150) lies inside it.
  mThreshold->setRange(100, 1000);
  mThreshold->setValueAndBlockSignals(100);
  mThreshold->setToolTip(tr("Set the threshold where red is reduced"));
  layout->addWidget(mThreshold);
  mLine1 = thinLine(this, "mVThinLine1");
  layout->addWidget(mLine1);
  mBrightness = new MavrelPopupSliderEditWidget(this);
  mBrightness->setObjectName(QStringLiteral("mBrightnessEditWidget"));
  mBrightness->setValueAndBlockSignals(100);
  mBrightness->setToolTip(tr("Set the brightness of the pupil"));
  layout->addWidget(mBrightness);
  mOverflow = new MavrelOverflowToolButton(this);
  mOverflow->setObjectName(QStringLiteral("mOverflowToolButton"));
  mOverflow->setPopupMode(QToolButton::DelayedPopup);
  mOverflow->setToolButtonStyle(Qt::ToolButtonFollowStyle);
  layout->addWidget(mOverflow);
  // The expanding spacer takes the spare width, which keeps the controls packed at the left.
  layout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

  // Only the size and "Protect Skin" are offered.
  mLine1->hide();
  mLine2->hide();
  mThreshold->hide();
  // A hidden widget still receives the tool's values and is connected like the others below.
  mThreshold->setEnabled(false);
  mBrightness->hide();
  mBrightness->setEnabled(false);

  // Both the changing and the changed signal go to the same slot, so the host follows a drag live
  // and also gets the final value. Each handle is kept in mConnections for the destructor.
  mConnections << connect(mToolSize, &MavrelPopupSliderEditWidget::valueChanging, this,
                          &KLRedEyeOptionsBar::toolSizeChanged)
               << connect(mToolSize, &MavrelPopupSliderEditWidget::valueChanged, this,
                          &KLRedEyeOptionsBar::toolSizeChanged)
               << connect(mThresholdBox, &QCheckBox::stateChanged, this, &KLRedEyeOptionsBar::thresholdCheckBoxChanged)
               << connect(mThreshold, &MavrelPopupSliderEditWidget::valueChanging, this,
                          &KLRedEyeOptionsBar::thresholdChanged)
               << connect(mThreshold, &MavrelPopupSliderEditWidget::valueChanged, this,
                          &KLRedEyeOptionsBar::thresholdChanged)
               << connect(mBrightness, &MavrelPopupSliderEditWidget::valueChanging, this,
                          &KLRedEyeOptionsBar::brightnessChanged)
               << connect(mBrightness, &MavrelPopupSliderEditWidget::valueChanged, this,
                          &KLRedEyeOptionsBar::brightnessChanged);
  KLEmitter* hub = &emitter;
  mConnections << connect(hub, &KLEmitter::brushSizeChanged, this, &KLRedEyeOptionsBar::updateToolSizeSlider)
               << connect(hub, &KLEmitter::redEyeThresholdChanged, this, &KLRedEyeOptionsBar::updateThreshold)
               << connect(hub, &KLEmitter::redEyeBrightnessChanged, this, &KLRedEyeOptionsBar::updateBrightnessSlider);
}

// Cuts the connections while the bar is still whole. The child widgets die later, in the base
// destructor, and must not call slots of a half-destroyed bar.
KLRedEyeOptionsBar::~KLRedEyeOptionsBar() {
  for (const QMetaObject::Connection& c : mConnections) disconnect(c);
}

void KLRedEyeOptionsBar::showEvent(QShowEvent* event) {
  MavrelToolOptionsBar::showEvent(event);
  updateControls();
}

// A missing host, tool manager or red-eye tool ends this early, and the widgets keep what they
// show.
void KLRedEyeOptionsBar::updateControls() {
  KLToolManager* tools = mController ? mController->toolManager() : nullptr;
  auto* tool = tools ? dynamic_cast<HBXRedEyeBrushToolCtrlr*>(tools->GetTool(kHBXPreviewerToolRedEye)) : nullptr;
  if (!tool) return;
  setToolSizeAndBlockSignals(tool->BrushSize());
  setThresholdAndBlockSignals(tool->ColorThresholdValue());
  setBrightnessAndBlockSignals(tool->Brightness());
}

// The match is exact: 150 checks the box, while 100, 149 or 200 clear it. Without the blocker,
// showing 200 on a checked box would fire thresholdCheckBoxChanged, which would send 100 to the
// host and overwrite the tool's 200.
void KLRedEyeOptionsBar::showProtectSkin(int threshold) {
  const QSignalBlocker blocker(mThresholdBox);
  mThresholdBox->setChecked(threshold == kProtectSkinThreshold);
}

void KLRedEyeOptionsBar::setToolSizeAndBlockSignals(int size) { mToolSize->setValueAndBlockSignals(size); }

// Slider and check box show the same number, so they are set together here.
void KLRedEyeOptionsBar::setThresholdAndBlockSignals(int threshold) {
  mThreshold->setValueAndBlockSignals(threshold);
  showProtectSkin(threshold);
}

void KLRedEyeOptionsBar::setBrightnessAndBlockSignals(int brightness) {
  mBrightness->setValueAndBlockSignals(brightness);
}

void KLRedEyeOptionsBar::setToolSize(int size) { mToolSize->setValue(size); }

void KLRedEyeOptionsBar::setThreshold(int threshold) {
  mThreshold->setValue(threshold);
  mThresholdBox->setCheckState(threshold == kProtectSkinThreshold ? Qt::Checked : Qt::Unchecked);
}

void KLRedEyeOptionsBar::setBrightness(int brightness) { mBrightness->setValue(brightness); }

// Only Qt::Checked gives 150; any other state gives 100.
void KLRedEyeOptionsBar::thresholdCheckBoxChanged(int state) {
  if (mController)
    mController->redEyeThresholdChanged(state == Qt::Checked ? kProtectSkinThreshold : kPlainThreshold);
}

void KLRedEyeOptionsBar::toolSizeChanged(int size) {
  if (mController) mController->redEyeToolSizeChanged(size);
}

void KLRedEyeOptionsBar::thresholdChanged(int threshold) {
  if (mController) mController->redEyeThresholdChanged(threshold);
}

void KLRedEyeOptionsBar::brightnessChanged(int brightness) {
  if (mController) mController->redEyeBrightnessChanged(brightness);
}

// The inward slots: they must use the blocking setters, or each announcement would go back to the
// host as a new change.
void KLRedEyeOptionsBar::updateToolSizeSlider(int size) { setToolSizeAndBlockSignals(size); }
void KLRedEyeOptionsBar::updateThreshold(int threshold) { setThresholdAndBlockSignals(threshold); }
void KLRedEyeOptionsBar::updateBrightnessSlider(int brightness) { setBrightnessAndBlockSignals(brightness); }
