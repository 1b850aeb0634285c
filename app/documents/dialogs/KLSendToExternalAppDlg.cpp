/*
 * Lets the user choose between editing a copy and editing the original, and sets the format,
 * colour space, bit depth and resolution of the copy. The constructor only builds the widgets;
 * load() fills them from the request and the settings and gives the radio buttons their ids, so it
 * has to come before exec(), as run() does it. While the dialog is open, the slots keep the
 * controls consistent with the chosen action and file format. After acceptance save() reads the
 * controls back into the options and stores the dialog's own preferences.
 */
#include "KLSendToExternalAppDlg.h"

#include "KLSettings.h"

#include <ZRCore/CColorProfileTypes.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRWidgets/MavrelIntLineEditBase.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString q(CFStringRef s) { return ZRQtStringUtils::createQStringFromCFStringRef(s); }

// The label is owned by `parent`, so callers may drop the pointer.
QLabel* explanation(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setWordWrap(true);
  label->setIndent(20);
  return label;
}

}  // namespace

KLSendToExternalAppDlg::KLSendToExternalAppDlg(const KLAppContext& context, QWidget* parent)
    : QDialog(parent), KLSendTo(context, nullptr) {
  setObjectName(QStringLiteral("KLSendToExternalAppDlg"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  resize(464, 324);
  auto* outer = new QVBoxLayout(this);
  outer->setSpacing(0);
  outer->setContentsMargins(9, 9, 9, 8);
  // Holds the window at its layout's size hint, so it grows and shrinks as the copy options are
  // shown and hidden, whatever resize() asked for above.
  outer->setSizeConstraint(QLayout::SetFixedSize);

  auto* what = new QGroupBox(tr("What to Edit"), this);
  what->setObjectName(QStringLiteral("groupBox"));
  what->setMinimumSize(400, 100);
  auto* whatLayout = new QVBoxLayout(what);
  mEditACopy = new QRadioButton(tr("Edit a Copy with Settings Applied"), what);
  mEditACopy->setObjectName(QStringLiteral("radioEditACopy"));
  mEditOriginal = new QRadioButton(tr("Edit Original"), what);
  mEditOriginal->setObjectName(QStringLiteral("radioEditOriginal"));
  mEditOriginalLabel = explanation(tr("Edit the original photo.  All setting and edits will be reset."), what);
  whatLayout->addWidget(mEditACopy);
  whatLayout->addWidget(explanation(tr("Applies any settings and edits to a copy of the photo."), what));
  whatLayout->addWidget(mEditOriginal);
  whatLayout->addWidget(mEditOriginalLabel);
  // The radio buttons join this group in load(), where they get their ids.
  mEditGroup = new QButtonGroup(this);
  mEditGroup->setObjectName(QStringLiteral("btnGroupEdit"));
  outer->addWidget(what);

  auto* disclosure = new QHBoxLayout();
  disclosure->setSpacing(2);
  disclosure->setContentsMargins(2, 10, 0, 0);
  mCopyOptionsButton = new QToolButton(this);
  mCopyOptionsButton->setObjectName(QStringLiteral("copyOptionsButton"));
  mCopyOptionsButton->setCheckable(true);
  mCopyOptionsButton->setFixedSize(16, 16);
  mCopyOptionsButton->setIconSize(QSize(14, 14));
  mCopyOptionsButton->setArrowType(Qt::RightArrow);
  disclosure->addWidget(mCopyOptionsButton);
  disclosure->addWidget(new QLabel(tr("Copy Options"), this));
  disclosure->addStretch();
  outer->addLayout(disclosure);

  mCopyOptions = new QGroupBox(this);
  mCopyOptions->setObjectName(QStringLiteral("groupBoxCopyOptions"));
  auto* form = new QFormLayout(mCopyOptions);
  form->setHorizontalSpacing(5);
  form->setVerticalSpacing(2);
  mFileFormat = new QComboBox(mCopyOptions);
  mFileFormat->setObjectName(QStringLiteral("popupFileFormat"));
  mFileFormat->setFixedWidth(300);
  form->addRow(tr("File Format"), mFileFormat);
  mColorSpace = new QComboBox(mCopyOptions);
  mColorSpace->setObjectName(QStringLiteral("popupColorspace"));
  mColorSpace->setFixedWidth(300);
  form->addRow(tr("Color Space"), mColorSpace);
  auto* depthRow = new QHBoxLayout();
  mBitDepth = new QComboBox(mCopyOptions);
  mBitDepth->setObjectName(QStringLiteral("popupBitDepth"));
  mBitDepth->setFixedWidth(75);
  mResolution = new MavrelIntLineEditBase(mCopyOptions);
  mResolution->setObjectName(QStringLiteral("editTextResolution"));
  mResolution->setFixedWidth(50);
  mResolution->setRange(kMinResolution, kMaxResolution);
  mResolutionUnit = new QComboBox(mCopyOptions);
  mResolutionUnit->setObjectName(QStringLiteral("popupResolution"));
  depthRow->addWidget(mBitDepth);
  depthRow->addWidget(new QLabel(tr("Resolution"), mCopyOptions));
  depthRow->addWidget(mResolution);
  depthRow->addWidget(mResolutionUnit);
  form->addRow(tr("Bit Depth"), depthRow);
  outer->addWidget(mCopyOptions);

  auto* bottom = new QHBoxLayout();
  mDontAskAgain = new QCheckBox(tr("Don't ask me again"), this);
  mDontAskAgain->setObjectName(QStringLiteral("dontAskAgainCheckBox"));
  mButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  mButtons->setObjectName(QStringLiteral("buttonBox"));
  mButtons->button(QDialogButtonBox::Ok)->setText(tr("Edit"));
  bottom->addWidget(mDontAskAgain);
  bottom->addStretch();
  bottom->addWidget(mButtons);
  outer->addLayout(bottom);

  connect(mButtons, &QDialogButtonBox::accepted, this, &KLSendToExternalAppDlg::onAccepted);
  connect(mButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // idClicked comes from clicks and not from setChecked(), which is why load() calls
  // onEditButtonClicked() itself.
  connect(mEditGroup, &QButtonGroup::idClicked, this, &KLSendToExternalAppDlg::onEditButtonClicked);
  connect(mFileFormat, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &KLSendToExternalAppDlg::onFileFormatChanged);
  setWindowTitle(QStringLiteral("Dialog"));
}

KLSendToExternalAppDlg::~KLSendToExternalAppDlg() = default;

// Gives the value that the format's item carries in the combo. A format without an item becomes 0,
// so it comes back from indexToFormat() as PSD.
int KLSendToExternalAppDlg::formatToIndex(ZRImageFormatType type) {
  switch (type) {
    case kZRImageFormatPSD: return 0;
    case kZRImageFormatTIFF: return 1;
    case kZRImageFormatJPEG: return 2;
    default: return 0;
  }
}

ZRImageFormatType KLSendToExternalAppDlg::indexToFormat(int value) {
  switch (value) {
    case 1: return kZRImageFormatTIFF;
    case 2: return kZRImageFormatJPEG;
    default: return kZRImageFormatPSD;
  }
}

// Selects by item data, not by position. Without a match the current item stays: after a fresh
// fill that is the first one, so a bit depth of 32 would show as 8-bit.
void KLSendToExternalAppDlg::setPopupCurrentIndexFromItemValue(QComboBox* combo, int value) {
  for (int i = 0; i < combo->count(); ++i) {
    const QVariant data = combo->itemData(i);
    if (data.isValid() && data.toInt() == value) {
      combo->setCurrentIndex(i);
      return;
    }
  }
}

// With no current item the data is invalid and reads as 0. While the file format combo is being
// cleared this means "not JPEG", so onFileFormatChanged() can run then.
int KLSendToExternalAppDlg::popupCurrentItemIntValue(QComboBox* combo) { return combo->currentData().toInt(); }

void KLSendToExternalAppDlg::load(const QStringList& files, const QString& target, const KLDocEditOptions& options) {
  if (files.isEmpty()) return;
  SendToData data;
  KLSendTo::load(files, target, options, data);
  const bool showOptions = mSettings().showDocEditOptions();
  setWindowTitle(tr("Edit In ") + (mTargetName.isEmpty() ? target : mTargetName));
  // Connected here and not in the constructor; the unique flag keeps a second load() from making
  // the slot run twice per toggle.
  connect(mCopyOptionsButton, &QToolButton::toggled, this, &KLSendToExternalAppDlg::onCopyOptionsExpanded,
          Qt::UniqueConnection);
  // The ids double as KLDocEditAction values: data.action picks the button below, and checkedId()
  // goes back out as the action. Changing one side alone would swap or lose the answer.
  mEditGroup->addButton(mEditACopy, 0);
  mEditGroup->addButton(mEditOriginal, 1);
  // One file that cannot be written rules out editing the original for the whole request; the
  // explanation is greyed to match.
  if (data.hasNonWriteable) {
    mEditOriginal->setEnabled(false);
    mEditOriginalLabel->setStyleSheet(QStringLiteral("QLabel { color: rgb(128,128,128); }"));
  }
  // An action that has no button in the group leaves the checked state alone.
  if (QAbstractButton* button = mEditGroup->button(data.action)) button->setChecked(true);

  mBitDepth->clear();
  mBitDepth->addItem(tr("8-bit"), 8);
  mBitDepth->addItem(tr("16-bit"), 16);
  setPopupCurrentIndexFromItemValue(mBitDepth, data.bitDepth);
  mResolutionUnit->clear();
  mResolutionUnit->addItem(tr("pixels/inch"), 1);
  mResolutionUnit->addItem(tr("pixels/cm"), 2);
  mResolution->setValueAndBlockSignals(std::clamp(options.mResolution, kMinResolution, kMaxResolution));
  setPopupCurrentIndexFromItemValue(mResolutionUnit, options.mResolutionUnit);

  // The working space and the two wide spaces the other applications expect, with the
  // photo's own profile when it is another one.
  mProfile = data.colorProfile;
  mColorSpace->clear();
  QStringList profiles{mSettings().workingColorSpace(), q(kZRColorProfileDisplayNameAdobeRGB1998),
                       QStringLiteral("ProPhoto RGB")};
  // A photo profile outside the three gets a fourth entry, so findData() below has a match.
  if (!profiles.contains(mProfile)) profiles.append(mProfile);
  for (const QString& profile : profiles) mColorSpace->addItem(profile, profile);
  mColorSpace->setCurrentIndex(mColorSpace->findData(mProfile));

  mFileFormat->clear();
  mFileFormat->addItem(tr("Photoshop (Supports Layers)"), 0);
  mFileFormat->addItem(tr("TIFF (No Layers)"), 1);
  mFileFormat->addItem(tr("JPEG (No Layers)"), 2);
  // Has to come after the bit depth is filled. With JPEG (2) and a loaded depth of 16, this
  // selection fires onFileFormatChanged(), which moves the depth to 8 and locks it; filling the
  // depth afterwards would bring 16 back.
  setPopupCurrentIndexFromItemValue(mFileFormat, formatToIndex(data.format));
  // Needed even when the selection above changed nothing: Photoshop is already current after the
  // first addItem(), so no signal comes, and the enabled states are settled here.
  onEditButtonClicked(data.action);

  // The box is the inverse of the setting: options shown means unticked. It is hidden only when
  // the setting is off and the request asks for that.
  if (!showOptions && options.mHideDontAskAgain) mDontAskAgain->hide();
  else mDontAskAgain->setChecked(!showOptions);
}

void KLSendToExternalAppDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // When the stored state equals the button's, setChecked() emits no toggled signal, so the
  // group's visibility is set directly as well.
  const bool expanded = mSettings().docEditColorOptionsExpaned();
  mCopyOptionsButton->setChecked(expanded);
  mCopyOptions->setVisible(expanded);
}

void KLSendToExternalAppDlg::onCopyOptionsExpanded(bool on) {
  mCopyOptionsButton->setArrowType(on ? Qt::DownArrow : Qt::RightArrow);
  if (on && mCopyOptions->isHidden()) mCopyOptions->show();
  else if (!on && mCopyOptions->isVisible()) mCopyOptions->hide();
}

void KLSendToExternalAppDlg::onEditButtonClicked(int id) {
  // The copy options mean nothing when the original is edited, so the whole group is disabled; its
  // values stay in place for a switch back to the copy.
  if (id == kKLDocEditCopy) mCopyOptions->setEnabled(true);
  else if (id == kKLDocEditOriginal) mCopyOptions->setEnabled(false);
  // The slot ignores its argument and reads the combo's current data.
  onFileFormatChanged(mFileFormat->currentIndex());
}

void KLSendToExternalAppDlg::onFileFormatChanged(int) {
  // A JPEG holds 8 bits per channel only.
  if (popupCurrentItemIntValue(mFileFormat) == 2) {
    setPopupCurrentIndexFromItemValue(mBitDepth, 8);
    mBitDepth->setEnabled(false);
  } else {
    // Leaving JPEG only unlocks the combo: a 16 that was forced to 8 stays at 8 until the user
    // changes it.
    mBitDepth->setEnabled(true);
  }
}

void KLSendToExternalAppDlg::onAccepted() {
  // If setImageSaveDir() fails, the dialog stays open, and the user can choose again or cancel.
  if (setImageSaveDir(mEditGroup->checkedId())) accept();
}

bool KLSendToExternalAppDlg::run(QStringList& files, const QString& target, KLDocEditOptions& options) {
  load(files, target, options);
  if (exec() != QDialog::Accepted) return false;
  // The base part goes first, so for the fields that both may write, the values from the controls
  // win.
  KLSendTo::save(options);
  save(options);
  return true;
}

void KLSendToExternalAppDlg::save(KLDocEditOptions& options) {
  options.mAction = mEditGroup->checkedId();
  // Read from the combo even when it is disabled, so a JPEG gives the forced 8.
  options.mBitDepth = popupCurrentItemIntValue(mBitDepth);
  options.mResolutionUnit = popupCurrentItemIntValue(mResolutionUnit);
  // The field takes whole numbers in its range only, so what it holds is what was shown.
  options.mResolution = std::clamp(mResolution->value(), kMinResolution, kMaxResolution);
  options.mFileFormat = indexToFormat(popupCurrentItemIntValue(mFileFormat));
  // An entry with empty data falls back to the profile that load() kept.
  options.mColorProfile = mColorSpace->currentData().toString().isEmpty() ? mProfile : mColorSpace->currentData().toString();
  // run() gets here only after Edit, so a cancelled dialog leaves both preferences as they were.
  mSettings().setShowDocEditOptions(!mDontAskAgain->isChecked());
  mSettings().setDocEditColorOptionsExpaned(mCopyOptionsButton->isChecked());
}
