/*
 * Lets the user choose the export format, the JPEG quality and the color profile, and reports the
 * choices through small getters. Each combo entry carries its format number as item data, with 0
 * for "Same as Source", and that number decides whether the quality controls show. Both onReset()
 * and initialize() refill the combos through fillFileType() and the profile helper, then update
 * the header. Whether "Same as Source" is offered is worked out from the job's files and
 * remembered for later resets.
 */
#include "KLExportFileTypePane.h"

#include "KLBatchJob.h"
#include "KLExportDestination.h"
#include "KLHostConfig.h"
#include "KLUtils.h"

#include <ZRDocument/ZRImageFormat.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRWidgets/MavrelButton.h>
#include <ZRWidgets/MavrelComboBox.h>
#include <ZRWidgets/MavrelHSliderEditWidget.h>
#include <ZRWidgets/MavrelLabel.h>

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

KLExportFileTypePane::KLExportFileTypePane(KLExportDestination* destination, QWidget* pane, QWidget* dialog)
    : KLExportPane(pane, dialog), mDestination(destination) {
  setObjectName(QStringLiteral("KLExportFileTypePane"));
  setWindowTitle(tr("File Type"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout();
  auto* label = new QLabel(tr("File Type"), this);
  label->setObjectName(QStringLiteral("label"));
  mFileTypeComboBox = new MavrelComboBox(this);
  mFileTypeComboBox->setObjectName(QStringLiteral("mFileTypeComboBox"));
  form->addRow(label, mFileTypeComboBox);
  mQualityLabel = new MavrelLabel(this);
  mQualityLabel->setObjectName(QStringLiteral("mQualityLabel"));
  mQualityLabel->setText(tr("Quality"));
  mQualitySliderEditWidget = new MavrelHSliderEditWidget(this);
  mQualitySliderEditWidget->setObjectName(QStringLiteral("mQualitySliderEditWidget"));
  // The whole JPEG range: a stored quality of 100 must read back as 100.
  mQualitySliderEditWidget->setRange(0, 100);
  form->addRow(mQualityLabel, mQualitySliderEditWidget);
  mColorProfileComboBox = new MavrelComboBox(this);
  mColorProfileComboBox->setObjectName(QStringLiteral("mColorProfileComboBox"));
  mColorProfileComboBox->addItem(QStringLiteral("sRGB"));
  form->addRow(new QLabel(tr("Color Profile"), this), mColorProfileComboBox);
  for (QWidget* row : {static_cast<QWidget*>(label), static_cast<QWidget*>(mFileTypeComboBox),
                       static_cast<QWidget*>(mQualityLabel), static_cast<QWidget*>(mColorProfileComboBox)}) {
    row->setMinimumHeight(22);
  }
  layout->addLayout(form);
  mResetButton = addResetRow(layout);

  setTabFocusChildrenOnly(true);
  mHeaderLabel = createHeaderLabel(pane, QString());
  connect(mFileTypeComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
          &KLExportFileTypePane::onFileTypeChanged);
  connect(mResetButton, &QAbstractButton::clicked, this, &KLExportFileTypePane::onReset);
  // Runs after the header label is created, because filling the type combo ends in
  // updateSummaryLabel().
  onReset();
}

void KLExportFileTypePane::fillFileType(ZRImageFormatType type, bool sameAsSourceAllowed) {
  CFArrayRef descs = ZRImageFormatGetWriteDescsCopy();
  // Stays 0 when the type is 0 or is not among the writable formats, so the first entry is chosen:
  // "Same as Source" if offered, else the first format listed.
  int selected = 0;
  {
    // Clearing and adding items moves the current index, and without the blocker
    // onFileTypeChanged() would run on a half-filled list.
    const QSignalBlocker blocker(mFileTypeComboBox);
    mFileTypeComboBox->clear();
    if (sameAsSourceAllowed) mFileTypeComboBox->addItem(tr("Same as Source"), 0);
    for (CFIndex i = 0; descs && i < CFArrayGetCount(descs); ++i) {
      auto* desc = static_cast<CImageFormatDesc*>(const_cast<void*>(CFArrayGetValueAtIndex(descs, i)));
      const ZRImageFormatType itemType = ZRImageFormatDescGetType(desc);
      mFileTypeComboBox->addItem(ZRQtStringUtils::createQStringFromCFStringRef(ZRImageFormatDescGetDisplayName(desc)),
                                 int(itemType));
      // The index is taken from the combo's count, not from i, because "Same as Source" may shift
      // the entries: with it present, the format at i = 2 is entry 3.
      if (type != 0 && itemType == type) selected = mFileTypeComboBox->count() - 1;
    }
  }
  // The copied array is ours to release; the null check is needed because CFRelease does not
  // accept null.
  if (descs) CFRelease(descs);
  // Index 0 after a refill sends no change: the handler runs by hand then.
  if (selected == 0 || mFileTypeComboBox->currentIndex() == selected) {
    mFileTypeComboBox->setCurrentIndexAndBlockSignals(selected);
    onFileTypeChanged(selected);
  } else {
    // The index really changes here, so the combo's own signal runs onFileTypeChanged().
    mFileTypeComboBox->setCurrentIndex(selected);
  }
}

void KLExportFileTypePane::onFileTypeChanged(int index) {
  const bool jpeg = mFileTypeComboBox->itemData(index).toInt() == kZRImageFormatJPEG;
  // While the pane is hidden, its children report isVisible() as false even if they are set to
  // show. Going from JPEG to another type would then compare false with false and leave the
  // quality row to appear later, so both widgets are set without comparing.
  if (!isVisible()) {
    mQualityLabel->setVisible(jpeg);
    mQualitySliderEditWidget->setVisible(jpeg);
  } else if (mQualityLabel->isVisible() != jpeg) {
    mQualityLabel->setVisible(jpeg);
    mQualitySliderEditWidget->setVisible(jpeg);
  }
  mQualitySliderEditWidget->setEnabled(jpeg);
  updateSummaryLabel();
}

void KLExportFileTypePane::onReset() {
  // Passes the remembered flag, so a reset does not bring "Same as Source" back for a job with raw
  // files.
  fillFileType(kZRImageFormatJPEG, mSameAsSourceAllowed);
  mQualitySliderEditWidget->setValueAndBlockSignals(100);
  {
    const QSignalBlocker blocker(mColorProfileComboBox);
    mColorProfileComboBox->clear();
    KLUtils::fillColorProfilePopup(mColorProfileComboBox, QString());
  }
  updateSummaryLabel();
}

bool KLExportFileTypePane::initialize(KLBatchJob* job) {
  // Without a job the values set by the constructor's reset stay as they are.
  if (!job) return true;
  mQualitySliderEditWidget->setValueAndBlockSignals(job->quality);
  // Starts from true for each job, so a raw file in an earlier job has no effect. One raw file
  // among many is enough to drop the entry for the whole job.
  mSameAsSourceAllowed = true;
  for (const ZRQtPath& file : job->files) {
    // Camera raw files cannot be written back in their own format.
    if (file.isRawPhoto()) {
      mSameAsSourceAllowed = false;
      break;
    }
  }
  fillFileType(ZRImageFormatType(job->fileType), mSameAsSourceAllowed);
  {
    const QSignalBlocker blocker(mColorProfileComboBox);
    mColorProfileComboBox->clear();
    KLUtils::fillColorProfilePopup(mColorProfileComboBox, job->colorProfileName);
    mColorProfileComboBox->insertSeparator(mColorProfileComboBox->count());
    // The import command is an ordinary entry of the combo, recognized by its text when
    // onColorProfileChanged() passes the choice on.
    mColorProfileComboBox->addItem(KLUtils::kImportColorProfileMenuItemText());
  }
  // initialize() may run again for another job; a second connection would make the handler run
  // twice for one choice. textActivated is sent only for a user's choice, so refilling the list
  // does not start an import.
  if (!mProfileSignalConnected) {
    connect(mColorProfileComboBox, &QComboBox::textActivated, this,
            &KLExportFileTypePane::onColorProfileChanged);
    mProfileSignalConnected = true;
  }
  updateSummaryLabel();
  return true;
}

// Returns 0 for "Same as Source", and also when the combo has no current entry, since an invalid
// item value converts to 0.
ZRImageFormatType KLExportFileTypePane::fileType() const {
  return ZRImageFormatType(mFileTypeComboBox->currentData().toInt());
}

int KLExportFileTypePane::quality() const { return mQualitySliderEditWidget->value(); }

// The profile is identified by its displayed text, unlike the file type, which is read from item
// data.
QString KLExportFileTypePane::colorProfileName() const { return mColorProfileComboBox->currentText(); }

void KLExportFileTypePane::onColorProfileChanged(const QString& text) {
  KLUtils::checkForColorProfileImport(this, mColorProfileComboBox, text, QString(),
                                      mDestination->services().hostConfig().productName());
}

void KLExportFileTypePane::updateSummaryLabel() { mHeaderLabel->setText(mFileTypeComboBox->currentText()); }
