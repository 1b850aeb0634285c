/*
 * Lays out a progress dialog with a title, a stage name, a bar and a cancel button, and updates
 * them through plain setters. It never closes itself on a cancel: the button and reject() both
 * just emit progressCanceled, and whoever listens decides when to hide the window.
 */
#include <ZRWidgets/MavrelProgress.h>

#include <ZRWidgets/MavrelFont.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

MavrelProgress::MavrelProgress(QWidget* parent)
    : MavrelProgressBase(parent),
      mTitle(new QLabel(this)),
      mStage(new QLabel(this)),
      mBar(new QProgressBar(this)),
      mCancel(new QPushButton(tr("Cancel"), this)) {
  setObjectName(QStringLiteral("MavrelProgress"));
  // CustomizeWindowHint drops the default title bar buttons, leaving a title without a close
  // button.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  MavrelFont::setFont(this);
  // Texts from files and photos are shown as they are, never read as markup.
  mTitle->setTextFormat(Qt::PlainText);
  mStage->setTextFormat(Qt::PlainText);
  mTitle->setFont(MavrelFont::kLargeFont);
  mBar->setTextVisible(false);
  mBar->setMinimumWidth(320);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch();
  buttons->addWidget(mCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(mTitle);
  layout->addWidget(mStage);
  layout->addWidget(mBar);
  layout->addLayout(buttons);
  connect(mCancel, &QPushButton::clicked, this, &MavrelProgressBase::progressCanceled);
}

void MavrelProgress::setProgressTitle(const QString& title) { mTitle->setText(title); }

void MavrelProgress::setStageName(const QString& name) { mStage->setText(name); }

void MavrelProgress::setStageValue(int value, int count) {
  // A range of 0 to 0 is QProgressBar's busy indicator, used while the number of steps is unknown.
  if (count <= 0) {
    mBar->setRange(0, 0);
    return;
  }
  mBar->setRange(0, count);
  // QProgressBar ignores a value outside its range, so 12 of 10 is clamped to 10 rather than
  // leaving the bar where it was.
  mBar->setValue(qBound(0, value, count));
}

void MavrelProgress::setCancelEnabled(bool enabled) { mCancel->setEnabled(enabled); }

void MavrelProgress::setShowStageName(bool show) { mStage->setVisible(show); }

void MavrelProgress::setShowCancelButton(bool show) { mCancel->setVisible(show); }

QString MavrelProgress::progressTitle() const { return mTitle->text(); }

QString MavrelProgress::stageName() const { return mStage->text(); }

// Escape arrives here. QDialog::reject() is not called, so the window stays up while the work
// winds down, and a disabled cancel button also disables the key.
void MavrelProgress::reject() {
  if (mCancel->isEnabled()) emit progressCanceled();
}
