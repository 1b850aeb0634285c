/*
 * Lets the user choose where exported files go, what happens to existing files and whether the
 * results are shown afterwards. initialize turns the job's sources and destination into a
 * selection and greys out choices that do not apply; later changes pass through onSaveToChanged,
 * onChooseClicked and onReset. These paths meet in setPath, which keeps the full path in mPath and
 * refreshes both the folder field and the header. The selected rows are read back through the
 * getters.
 */
#include "KLExportLocationPane.h"

#include "BRFolderChooser.h"
#include "KLBatchJob.h"
#include "KLExportDestination.h"
#include "KLHostConfig.h"
#include "KLSettings.h"
#include "KLUtils.h"

#include <ZRQtBase/ZRBookmark.h>
#include <ZRQtBase/ZRBookmarkManager.h>
#include <ZRQtBase/ZRQtSysInfo.h>
#include <ZRWidgets/MavrelButton.h>
#include <ZRWidgets/MavrelComboBox.h>
#include <ZRWidgets/MavrelHThickLine.h>
#include <ZRWidgets/MavrelLabel.h>
#include <ZRWidgets/MavrelLineEdit.h>
#include <ZRWidgets/MavrelMessageBox.h>

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

constexpr int kRoundTripHostWithoutCurrentFolder = 3;

}  // namespace

KLExportLocationPane::KLExportLocationPane(KLExportDestination* destination, QWidget* pane, QWidget* dialog)
    : KLExportPane(pane, dialog), mDestination(destination) {
  setObjectName(QStringLiteral("KLExportLocationPane"));
  setWindowTitle(tr("Location"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout();
  auto* saveToLabel = new MavrelLabel(this);
  saveToLabel->setObjectName(QStringLiteral("mSaveToLabel"));
  saveToLabel->setText(tr("Save to"));
  mSaveToComboBox = new MavrelComboBox(this);
  mSaveToComboBox->setObjectName(QStringLiteral("mSaveToComboBox"));
  // The row index serves as the destination value: initialize passes job->dest to setCurrentIndex
  // and getSaveToDestination returns the index. Reordering the texts would change what a job
  // means.
  mSaveToComboBox->addItems({tr("Folder"), tr("Current Folder"), tr("Round Trip")});
  form->addRow(saveToLabel, mSaveToComboBox);
  mChooseButton = new MavrelButton(this);
  mChooseButton->setObjectName(QStringLiteral("mChooseButton"));
  mChooseButton->setText(tr("Choose..."));
  mFolderPathLineEdit = new MavrelLineEdit(this);
  mFolderPathLineEdit->setObjectName(QStringLiteral("mFolderPathLineEdit"));
  mFolderPathLineEdit->setReadOnly(true);
  mFolderPathLineEdit->setMinimumSize(160, 22);
  form->addRow(mChooseButton, mFolderPathLineEdit);
  auto* existing = new QWidget(this);
  existing->setObjectName(QStringLiteral("exitingFileWidget"));
  auto* existingLayout = new QHBoxLayout(existing);
  existingLayout->setContentsMargins(0, 0, 0, 0);
  mExistingFileComboBox = new MavrelComboBox(existing);
  mExistingFileComboBox->setObjectName(QStringLiteral("mExistingFileComboBox"));
  mExistingFileComboBox->addItems({tr("Prevent Overwrite"), tr("Overwrite Without Warning")});
  existingLayout->addWidget(mExistingFileComboBox);
  form->addRow(QString(), existing);
  layout->addLayout(form);
  auto* line = new MavrelHThickLine(this);
  line->setObjectName(QStringLiteral("mHThickLine"));
  line->setFixedHeight(5);
  layout->addWidget(line);
  auto* afterForm = new QFormLayout();
  auto* afterLabel = new MavrelLabel(this);
  afterLabel->setObjectName(QStringLiteral("mAfterExportLabel"));
  afterLabel->setText(tr("After Export"));
  mAfterExportComboBox = new MavrelComboBox(this);
  mAfterExportComboBox->setObjectName(QStringLiteral("mAfterExportComboBox"));
  afterForm->addRow(afterLabel, mAfterExportComboBox);
  layout->addLayout(afterForm);
  for (QWidget* row : {static_cast<QWidget*>(saveToLabel), static_cast<QWidget*>(mSaveToComboBox),
                       static_cast<QWidget*>(mExistingFileComboBox), static_cast<QWidget*>(afterLabel),
                       static_cast<QWidget*>(mAfterExportComboBox)}) {
    row->setMinimumHeight(22);
  }
  mResetButton = addResetRow(layout);

  setTabFocusChildrenOnly(true);
  mHeaderLabel = createHeaderLabel(pane, QString());
  mAfterExportComboBox->addItem(QStringLiteral("None"));
  mAfterExportComboBox->addItem(KLUtils::showInFileManagerText());
  // The folder dialog is called through this stored function, and an empty result means that the
  // user cancelled.
  mChooser = [](QWidget* parent, const QString& caption) {
    return BRFolderChooser::chooseFolder(parent, caption, QString());
  };
  // Connected only after the items are in. Adding the first item to an empty combo box changes its
  // index, and the slot would then reach setPath before the header label exists.
  connect(mSaveToComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
          &KLExportLocationPane::onSaveToChanged);
  connect(mChooseButton, &QAbstractButton::clicked, this, &KLExportLocationPane::onChooseClicked);
  connect(mResetButton, &QAbstractButton::clicked, this, &KLExportLocationPane::onReset);
  // Comes last because it writes to the header label and selects rows in lists that must already
  // be filled.
  onReset();
}

// Applies the job to the controls. A null job changes nothing and still returns true.
bool KLExportLocationPane::initialize(KLBatchJob* job) {
  if (!job) return true;
  // The pane has no control for subfolders, so both options are switched off in the job itself.
  job->putInSubfolder = false;
  job->matchSourceFolders = false;
  mRoundTrip = job->hostRun;
  bool sourcesChoose = false;  // the sources leave only "Folder"
  if (!job->files.isEmpty()) {
    mCurrentFolderPath = getCurrentDestPath(job->files);
    // One source folder without write access is enough to rule out saving next to the sources,
    // which leaves "Folder" as the only choice, even for a round trip.
    if (!canWriteToFileDirs(job->files)) {
      mCurrentFolderNotWritable = true;
      sourcesChoose = true;
    } else {
      const int dest = job->dest;
      if (mRoundTrip) {
        // A round trip keeps "Folder" only if the job also names one; otherwise the files go back
        // to the host.
        mSaveToComboBox->setCurrentIndex(dest == kBatchDestFolder && job->destFolder() ? 0 : 2);
        if (job->host == kRoundTripHostWithoutCurrentFolder) disableItem(mSaveToComboBox, 1);
      } else {
        // Outside a round trip that destination has no meaning, so it falls back to "Current
        // Folder".
        if (dest == kBatchDestRoundTrip) {
          mSaveToComboBox->setCurrentIndex(1);
        } else if (job->fromPreset || dest != kBatchDestFolder) {
          // A preset's choice is kept as stored, even "Folder" without a folder. Without a preset,
          // "Folder" needs a folder in the job and otherwise gives way to "Current Folder" below.
          mSaveToComboBox->setCurrentIndex(dest);
        } else {
          mSaveToComboBox->setCurrentIndex(job->destFolder() ? 0 : 1);
        }
        disableItem(mSaveToComboBox, 2);
      }
    }
  } else {
    sourcesChoose = true;
  }
  if (sourcesChoose) {
    mSaveToComboBox->setCurrentIndex(0);
    disableItem(mSaveToComboBox, 1);
    disableItem(mSaveToComboBox, 2);
  }
  // Must follow the selection above, because a changed selection runs onSaveToChanged, which
  // replaces the path; for "Folder" it empties it.
  if (ZRBookmark* folder = job->destFolder()) {
    setPath(ZRQtPath(folder->path(), true));
  } else {
    setPath(mCurrentFolderPath);
  }
  mExistingFileComboBox->setCurrentIndexAndBlockSignals(job->existingFiles);
  mAfterExportComboBox->setCurrentIndexAndBlockSignals(mDestination->services().settings().mBatchShowFilesWhenDone ? 1 : 0);
  updateSummaryLabel();
  return true;
}

int KLExportLocationPane::getSaveToDestination() const { return mSaveToComboBox->currentIndex(); }

int KLExportLocationPane::getExistingFiles() const { return mExistingFileComboBox->currentIndex(); }

// Row 0 is "None". An index of -1, meaning no selection, also counts as no.
bool KLExportLocationPane::getShowFilesWhenDone() const { return mAfterExportComboBox->currentIndex() > 0; }

void KLExportLocationPane::setPath(const ZRQtPath& path) {
  mPath = path;
  // The eliding helper works on a label, so a temporary one takes the field's size and its
  // shortened text is copied over. The field may therefore show an incomplete path, and code that
  // needs the folder must use mPath.
  QLabel elided;
  elided.resize(mFolderPathLineEdit->width(), mFolderPathLineEdit->height());
  setLabelElidedText(&elided, path.text());
  mFolderPathLineEdit->setText(elided.text());
  updateSummaryLabel();
}

// The first source stands for the whole list: with /a/1.jpg and /b/2.jpg the result is /a. An
// empty list gives an empty path.
ZRQtPath KLExportLocationPane::getCurrentDestPath(const QList<ZRQtPath>& paths) {
  return paths.isEmpty() ? ZRQtPath() : paths.first().pathOnly();
}

bool KLExportLocationPane::canWriteToFileDirs(const QList<ZRQtPath>& paths) {
  for (const ZRQtPath& path : paths) {
    // Starts as false so that a check that leaves it untouched counts as not writable. An empty
    // list passes, which is why initialize tests for files first.
    bool writeable = false;
    path.isWriteable(writeable);
    if (!writeable) return false;
  }
  return true;
}

// Clearing the flags stops the user from picking the row, but setCurrentIndex can still select it
// from code. With a model of another type only the grey colour is applied.
void KLExportLocationPane::disableItem(QComboBox* box, int index) {
  if (!box) return;
  if (auto* model = qobject_cast<QStandardItemModel*>(box->model())) {
    if (QStandardItem* item = model->item(index, box->modelColumn())) {
      item->setFlags(item->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
    }
  }
  box->setItemData(index, QColor(Qt::gray), Qt::ForegroundRole);
}

// The header names the whole folder, elided in its middle to the header's width as it
// changes (the folder's own name at the end stays readable).
void KLExportLocationPane::updateSummaryLabel() { setLabelElidedText(mHeaderLabel, mPath.text()); }

void KLExportLocationPane::onSaveToChanged(int index) {
  // Both choices show the folder of the first source, and there is nothing to choose by hand. An
  // index of -1 matches neither branch and leaves the path alone.
  if (index == 1 || index == 2) {
    mChooseButton->hide();
    setPath(mCurrentFolderPath);
  } else if (index == 0) {
    if (!mChooseButton->isVisible()) mChooseButton->show();
    // Switching to "Folder" always asks for a new choice.
    setPath(ZRQtPath());
  }
}

// Asks again until the user picks a writable folder or cancels. A cancel keeps the current path,
// even after a refused folder.
void KLExportLocationPane::onChooseClicked() {
  for (;;) {
    const QString chosen = mChooser(dialog(), tr("Choose the destination directory"));
    if (chosen.isEmpty()) return;
    const ZRQtPath path(chosen, true);
    // Runs before the write test, so a folder that is then refused has been registered too.
    mDestination->services().bookmarks().addEntitledPath(path);
    bool writeable = false;
    path.isWriteable(writeable);
    if (writeable) {
      setPath(path);
      return;
    }
    QWidget* parent = dialog() ? dialog()->parentWidget() : nullptr;
    MavrelMessageBox::warning(parent, mDestination->services().hostConfig().productName(),
                              tr("You do not have write permissions for the chosen directory.  Please choose another."));
  }
}

void KLExportLocationPane::onReset() {
  setPath(ZRQtPath());
  // An unwritable source folder takes precedence over a round trip, in line with initialize.
  const int index = mCurrentFolderNotWritable ? 0 : (mRoundTrip ? 2 : 1);
  // Called directly because the combo box signals only a change of index, and its signals are
  // blocked below. The button and path are thus updated exactly once, even when the row was
  // already selected.
  onSaveToChanged(index);
  mSaveToComboBox->setCurrentIndexAndBlockSignals(index);
  mExistingFileComboBox->setCurrentIndexAndBlockSignals(0);
  mAfterExportComboBox->setCurrentIndexAndBlockSignals(0);
  updateSummaryLabel();
}
