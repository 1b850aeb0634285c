/*
 * Builds the widgets once in the constructor and lets the slider alone hold the quality: the label
 * follows it through valueChanged, and run() reads it back after OK. The widgets have Qt parents,
 * so they are deleted with the dialog.
 */
#include "KLFormatOptions.h"

#include <ZRAppKit/ZRAlertAnswerer.h>

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

KLFormatOptions::KLFormatOptions(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("KLFormatOptions"));
  setWindowTitle(tr("Format Options"));
  setWindowModality(Qt::ApplicationModal);
  setModal(true);
  resize(274, 117);
  auto* layout = new QVBoxLayout(this);
  layout->setObjectName(QStringLiteral("verticalLayout_2"));
  // The layout holds the dialog at its size hint, so the user cannot stretch it and the size set
  // above does not last.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  auto* title = new QLabel(tr("Jpeg Quality:"), this);
  title->setObjectName(QStringLiteral("mLabelJpegQuality"));
  layout->addWidget(title);
  auto* row = new QWidget(this);
  row->setObjectName(QStringLiteral("widget"));
  row->setMinimumWidth(250);
  auto* rowLayout = new QHBoxLayout(row);
  rowLayout->setObjectName(QStringLiteral("horizontalLayout_2"));
  rowLayout->setContentsMargins(0, 0, 0, 0);
  mSlider = new QSlider(Qt::Horizontal, row);
  mSlider->setObjectName(QStringLiteral("mSlider"));
  mSlider->setRange(0, 100);
  mSlider->setSingleStep(1);
  // Page keys and clicks beside the handle move by 1 too, not by Qt's default of 10.
  mSlider->setPageStep(1);
  mSlider->setValue(100);
  mSlider->setTickPosition(QSlider::TicksBelow);
  mSlider->setTickInterval(10);
  mLabelCurrent = new QLabel(QStringLiteral("100"), row);
  mLabelCurrent->setObjectName(QStringLiteral("mLabelCurrent"));
  mLabelCurrent->setMinimumWidth(32);
  mLabelCurrent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  rowLayout->addWidget(mSlider);
  rowLayout->addWidget(mLabelCurrent);
  layout->addWidget(row);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
  buttons->setObjectName(QStringLiteral("buttonBox"));
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(this, &QDialog::accepted, this, &KLFormatOptions::onAccepted);
  // Connected after setValue(100), so the start value never reaches the label; that is why the
  // label is created with "100". Change both together.
  connect(mSlider, &QSlider::valueChanged, this, &KLFormatOptions::onQualityChanged);
}

void KLFormatOptions::onQualityChanged(int value) { mLabelCurrent->setText(QString::number(value)); }

// The slider is not reset here: a second run() starts where the last one left it, even after
// Cancel.
int KLFormatOptions::run() {
  // Like every dialog of the application, it asks the answerer first (tests): 0 is OK with
  // the quality as it stands, anything else Cancel.
  ZRAlertRequest request{QStringLiteral("jpeg-quality"), windowTitle(), QString::number(mSlider->value()),
                         QStringList{tr("OK"), tr("Cancel")}};
  int answer = 0;
  if (ZRAlertAnswerer::answer(request, &answer)) return answer == 0 ? mSlider->value() : -1;
  return exec() == QDialog::Accepted ? mSlider->value() : -1;
}
