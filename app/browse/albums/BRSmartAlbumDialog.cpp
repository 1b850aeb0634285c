/*
 * Builds the smart album form in code, puts up to two criteria panels on it and carries search
 * parameters in and out. run() loads the parameters, exec() shows the dialog or takes a ready
 * answer from ZRAlertAnswerer, and ok() accepts only once complete() has passed. The name lives in
 * the form's line edit and the criteria in the panels, so loading, reading back and resetting
 * visit both. The panel makers sit in one slot shared by the whole process and are read during
 * construction, so they have to be installed before a dialog is made.
 */
#include "BRSmartAlbumDialog.h"


#include <ZRAppKit/ZRAlertAnswerer.h>
#include <ZRQtExplore/ZRExploreSearchParams.h>
#include <ZRWidgets/MavrelFilePathValidator.h>
#include <ZRWidgets/MavrelFont.h>
#include <ZRWidgets/MavrelLineEdit.h>
#include <ZRWidgets/MavrelMessageBox.h>
#include <ZRWidgets/MavrelToolButton.h>
#include <ZRWidgets/ZRWidgetsStyle.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QTimer>
#include <QVBoxLayout>

// The style sheet lives in this library's resources, which a static link keeps only when
// something names them.
static void initSmartAlbumStyles() { Q_INIT_RESOURCE(BRSmartAlbumStyles); }

namespace {

// Shared by the form and the dialog. Translations are looked up under this exact text, so changing
// it would lose them.
const char* const kContext = "BRSmartAlbumDialog";

QString trDialog(const char* text) { return QCoreApplication::translate(kContext, text); }

// A function-local static is built on first use, so makers can be installed even from another
// file's static initialiser.
BRSmartAlbumPanelMakers& makers() {
  static BRSmartAlbumPanelMakers slot;
  return slot;
}

// The parent widget owns the button; the caller still has to add it to a layout.
MavrelToolButton* smallButton(QWidget* parent, const char* name, bool checkable) {
  auto* button = new MavrelToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setFixedSize(15, 15);
  button->setIconSize(QSize(15, 15));
  button->setCheckable(checkable);
  return button;
}

// The three states of a colour-label button: enabled, pressed or checked, disabled.
QString colorStyle(const char* enabled, const char* on, const char* disabled) {
  // The border text fills %1 in all three rules, and the colours fill %2 to %4. For the red button
  // the enabled rule ends in rgba(140, 80, 80, 255). The rules weigh the same in a style sheet, so
  // the later one wins: checked overrides enabled, and disabled overrides checked. Reordering them
  // would change which colour shows.
  const QString border = QStringLiteral("border: 1px solid rgba(65, 65, 65, 255); ");
  return QStringLiteral("MavrelToolButton:enabled { %1background-color: rgba(%2); }\n"
                        "MavrelToolButton:pressed, MavrelToolButton:checked { %1background-color: rgba(%3); }\n"
                        "MavrelToolButton:!enabled { %1background-color: rgba(%4); }")
      .arg(border, QLatin1String(enabled), QLatin1String(on), QLatin1String(disabled));
}

}  // namespace

// Lays the dialog out from top to bottom: name, search widget, criteria panels, reset row, OK and
// Cancel. Each widget is given a parent, so the dialog's widget tree deletes them and the pointers
// in this class only borrow. Run it once per dialog, before anything reads those pointers.
void Ui_BRSmartAlbumDialog::setupUi(QDialog* dialog) {
  dialog->setObjectName(QStringLiteral("BRSmartAlbumDialog"));
  dialog->resize(296, 337);
  verticalLayout_4 = new QVBoxLayout(dialog);
  verticalLayout_4->setObjectName(QStringLiteral("verticalLayout_4"));
  verticalLayout_4->setSpacing(0);
  // Holds the dialog at its layout's size hint: the user cannot resize it, and it grows or shrinks
  // as its contents do.
  verticalLayout_4->setSizeConstraint(QLayout::SetFixedSize);
  verticalLayout_4->setContentsMargins(6, 0, 6, 6);

  filterName = new QWidget(dialog);
  filterName->setObjectName(QStringLiteral("filterName"));
  auto* nameLayout = new QVBoxLayout(filterName);
  nameLayout->setContentsMargins(0, 12, 0, 0);
  label = new QLabel(filterName);
  label->setObjectName(QStringLiteral("label"));
  label->setWordWrap(true);
  label->setTextFormat(Qt::PlainText);
  nameLayout->addWidget(label);
  mPresetName = new MavrelLineEdit(filterName);
  mPresetName->setObjectName(QStringLiteral("mPresetName"));
  mPresetName->setMinimumSize(QSize(32, 22));
  nameLayout->addWidget(mPresetName);
  verticalLayout_4->addWidget(filterName);

  searchWidget = new QWidget(dialog);
  searchWidget->setObjectName(QStringLiteral("searchWidget"));
  (new QHBoxLayout(searchWidget))->setContentsMargins(0, 0, 0, 0);
  verticalLayout_4->addWidget(searchWidget);

  panels = new QWidget(dialog);
  panels->setObjectName(QStringLiteral("panels"));
  auto* panelsLayout = new QVBoxLayout(panels);
  panelsLayout->setSpacing(2);
  panelsLayout->setContentsMargins(0, 0, 0, 0);

  groupBox = new QGroupBox(panels);
  groupBox->setObjectName(QStringLiteral("groupBox"));
  groupBox->setFlat(false);
  auto* ratingsLayout = new QVBoxLayout(groupBox);
  ratingsLayout->setContentsMargins(6, 6, 6, 6);
  filterButtonsWidget = new QWidget(groupBox);
  filterButtonsWidget->setObjectName(QStringLiteral("filterButtonsWidget"));
  filterButtonsWidget->setMaximumSize(QSize(300, 40));
  auto* buttonsLayout = new QHBoxLayout(filterButtonsWidget);
  buttonsLayout->setSpacing(2);
  buttonsLayout->setContentsMargins(2, 4, 2, 4);
  mFlagButtons = new QWidget(filterButtonsWidget);
  mFlagButtons->setObjectName(QStringLiteral("mFlagButtons"));
  auto* flagsLayout = new QHBoxLayout(mFlagButtons);
  flagsLayout->setContentsMargins(0, 0, 0, 0);
  likeButton = smallButton(mFlagButtons, "likeButton", true);
  notSetButton = smallButton(mFlagButtons, "notSetButton", true);
  dislikeButton = smallButton(mFlagButtons, "dislikeButton", true);
  for (QWidget* w : {static_cast<QWidget*>(likeButton), static_cast<QWidget*>(notSetButton),
                     static_cast<QWidget*>(dislikeButton)})
    flagsLayout->addWidget(w);
  buttonsLayout->addWidget(mFlagButtons);
  mRatingsButtons = new QWidget(filterButtonsWidget);
  mRatingsButtons->setObjectName(QStringLiteral("mRatingsButtons"));
  auto* ratingLayout = new QHBoxLayout(mRatingsButtons);
  ratingLayout->setContentsMargins(0, 0, 0, 0);
  ratingFilterPopup = smallButton(mRatingsButtons, "ratingFilterPopup", false);
  ratingFilterPopup->setPopupMode(QToolButton::InstantPopup);
  ratingFilterPopup->setButtonStyle(MavrelToolButton::kMenuStyle);
  ratingLayout->addWidget(ratingFilterPopup);
  for (int i = 0; i < 5; ++i) {
    // Index i holds star i + 1, so starButtons[0] is "star1Button" and starButtons[4] is
    // "star5Button". The temporary byte array lives until the call ends, and smallButton copies
    // the name into a QString.
    starButtons[i] = smallButton(mRatingsButtons, QStringLiteral("star%1Button").arg(i + 1).toLatin1().constData(), true);
    ratingLayout->addWidget(starButtons[i]);
  }
  buttonsLayout->addWidget(mRatingsButtons);
  mColorButtons = new QWidget(filterButtonsWidget);
  mColorButtons->setObjectName(QStringLiteral("mColorButtons"));
  auto* colorLayout = new QHBoxLayout(mColorButtons);
  colorLayout->setSpacing(1);
  colorLayout->setContentsMargins(0, 0, 0, 0);
  const char* const colorNames[6] = {"colorRedButton",  "colorYellowButton", "colorGreenButton",
                                     "colorBlueButton", "colorPurpleButton", "colorNoneButton"};
  // Rows follow colorNames and columns follow colorStyle's arguments: enabled, on, disabled. The
  // same row order is relied on by the tooltips in retranslateUi and by the order given for
  // colorButtons in the header, so change them together.
  const char* const colorStates[6][3] = {
      {"140, 80, 80, 255", "250, 48, 48, 255", "95, 50, 50, 255"},
      {"140, 140, 70, 255", "255, 248, 55, 255", "95, 95, 45, 255"},
      {"80, 125, 80, 255", "65, 251, 48, 255", "55, 90, 55, 255"},
      {"80, 105, 140, 255", "24, 154, 252, 255", "50, 65, 95, 255"},
      {"99, 91, 126, 255", "149, 79, 251, 255", "65, 50, 95, 255"},
      {"64, 64, 64, 255", "166, 166, 166, 255", "75, 75, 75, 255"},
  };
  for (int i = 0; i < 6; ++i) {
    colorButtons[i] = smallButton(mColorButtons, colorNames[i], true);
    colorButtons[i]->setStyleSheet(colorStyle(colorStates[i][0], colorStates[i][1], colorStates[i][2]));
    colorLayout->addWidget(colorButtons[i]);
  }
  buttonsLayout->addWidget(mColorButtons);
  ratingsLayout->addWidget(filterButtonsWidget);
  panelsLayout->addWidget(groupBox);

  groupBox_2 = new QGroupBox(panels);
  groupBox_2->setObjectName(QStringLiteral("groupBox_2"));
  auto* dateLayout = new QHBoxLayout(groupBox_2);
  dateLayout->setContentsMargins(6, 6, 6, 6);
  dateRangeComboBox = new QComboBox(groupBox_2);
  dateRangeComboBox->setObjectName(QStringLiteral("dateRangeComboBox"));
  dateRangeComboBox->setMinimumHeight(26);
  QFont comboFont(QStringLiteral("Proxima Nova"));
  comboFont.setPointSize(11);
  dateRangeComboBox->setFont(comboFont);
  dateLayout->addWidget(dateRangeComboBox);
  mCalendarButton = new MavrelToolButton(groupBox_2);
  mCalendarButton->setObjectName(QStringLiteral("mCalendarButton"));
  mCalendarButton->setCheckable(false);
  dateLayout->addWidget(mCalendarButton);
  panelsLayout->addWidget(groupBox_2);

  searchFields = new QGroupBox(panels);
  // The group stays empty here; initUI hands it to the search fields maker as the panel's parent.
  searchFields->setObjectName(QStringLiteral("searchFields"));
  (new QVBoxLayout(searchFields))->setContentsMargins(6, 6, 6, 6);
  panelsLayout->addWidget(searchFields);
  verticalLayout_4->addWidget(panels);

  widget = new QWidget(dialog);
  widget->setObjectName(QStringLiteral("widget"));
  auto* resetLayout = new QHBoxLayout(widget);
  resetLayout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
  mResetButton = new QPushButton(widget);
  mResetButton->setObjectName(QStringLiteral("mResetButton"));
  mResetButton->setMinimumHeight(22);
  // Without a focus policy, neither a click nor the Tab key moves the focus from the field being
  // edited to Reset.
  mResetButton->setFocusPolicy(Qt::NoFocus);
  mResetButton->setAutoDefault(true);
  mResetButton->setDefault(false);
  resetLayout->addWidget(mResetButton);
  resetLayout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
  verticalLayout_4->addWidget(widget);

  // Despite its name this row holds OK and Cancel; the Reset button sits in the row above, in
  // widget.
  resetButtonWidget = new QWidget(dialog);
  resetButtonWidget->setObjectName(QStringLiteral("resetButtonWidget"));
  auto* boxLayout = new QHBoxLayout(resetButtonWidget);
  boxLayout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
  mButtonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, resetButtonWidget);
  mButtonBox->setObjectName(QStringLiteral("mButtonBox"));
  boxLayout->addWidget(mButtonBox);
  boxLayout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
  verticalLayout_4->addWidget(resetButtonWidget);
  // Comes last because it sets texts on widgets created above and does not test their pointers.
  retranslateUi(dialog);
}

void Ui_BRSmartAlbumDialog::retranslateUi(QDialog* dialog) {
  dialog->setWindowTitle(trDialog("Smart Album"));
  label->setText(trDialog("Smart Albums search all of your Cataloged Folders based on the criteria you define below."));
  // The doubled ampersand shows as a single one; alone it would be taken as a shortcut marker in
  // the group title.
  groupBox->setTitle(trDialog("Ratings && Labels"));
  likeButton->setToolTip(trDialog("Show liked photos"));
  notSetButton->setToolTip(trDialog("Show photos that haven't been set"));
  dislikeButton->setToolTip(trDialog("Show disliked photos"));
  ratingFilterPopup->setToolTip(QString());
  const char* const stars[5] = {"Show one-star photos", "Show two-star photos", "Show three-star photos",
                                "Show four-star photos", "Show five-star photos"};
  for (int i = 0; i < 5; ++i) starButtons[i]->setToolTip(trDialog(stars[i]));
  const char* const colors[6] = {"Show red labeled photos",  "Show yellow labeled photos", "Show green labeled photos",
                                 "Show blue labeled photos", "Show purple labeled photos", "Show un-labeled photos"};
  for (int i = 0; i < 6; ++i) colorButtons[i]->setToolTip(trDialog(colors[i]));
  groupBox_2->setTitle(trDialog("Date Range"));
  searchFields->setTitle(trDialog("Search"));
  mResetButton->setText(trDialog("Reset"));
}

// Replaces both makers at once. Dialogs already built keep the panels they have, and an empty
// function means later dialogs go without that panel.
void BRSmartAlbumDialog::setPanelMakers(const BRSmartAlbumPanelMakers& panelMakers) { makers() = panelMakers; }

BRSmartAlbumDialog::BRSmartAlbumDialog(const BRAlbumServices& services, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      mServices(services),
      mUi(std::make_unique<Ui_BRSmartAlbumDialog>()) {
  initUI();
}

// The panels go before the form's widgets they work on.
BRSmartAlbumDialog::~BRSmartAlbumDialog() {
  // Panels go in the reverse order of their making. The form's widgets are children of the dialog
  // and last until the base class destructor, so a panel can still reach them while it is being
  // destroyed.
  mSearchFieldsPanel.reset();
  mMetaDataPanel.reset();
}

void BRSmartAlbumDialog::initUI() {
  mUi->setupUi(this);
  // The static runs the registration once per process, at the first dialog. It has to come before
  // the style sheet is read from its resource path just below.
  static const bool stylesLoaded = (initSmartAlbumStyles(), true);
  (void)stylesLoaded;
  setStyleSheet(ZRWidgetsGetStyleSheet(QStringLiteral(":/KestinLayers/Stylesheets/BRSmartAlbumDialog.stylesheet")));
  MavrelFont::setFont(this);
  mUi->label->setFont(MavrelFont::kLargeFont);
  connect(mUi->mResetButton, &QPushButton::clicked, this, &BRSmartAlbumDialog::reset);
  connect(mUi->mButtonBox, &QDialogButtonBox::accepted, this, &BRSmartAlbumDialog::ok);
  connect(mUi->mButtonBox, &QDialogButtonBox::rejected, this, &BRSmartAlbumDialog::cancel);
  // setValidator does not take ownership, so the line edit is made the validator's parent and
  // deletes it.
  mUi->mPresetName->setValidator(new MavrelFilePathValidator(mUi->mPresetName));
  mUi->mPresetName->setPlaceholderText(trDialog("ALBUM NAME"));
  const BRSmartAlbumPanelMakers& panelMakers = makers();
  // Makers run only after setupUi because they are given finished widgets. The dialog owns what
  // they return and deletes it, so a maker must hand over a heap object nobody else deletes. No
  // maker, or a maker that returns null, leaves the pointer empty, which is why each later use
  // tests it.
  if (panelMakers.metaData) mMetaDataPanel.reset(panelMakers.metaData(mUi.get(), this));
  if (panelMakers.searchFields) mSearchFieldsPanel.reset(panelMakers.searchFields(mUi->searchFields, this));
  // Once the dialog shows, the name field gives up the focus so that its placeholder reads.
  QTimer::singleShot(300, this, [this] { mUi->mPresetName->clearFocus(); });
}

// The increment is ignored, since the height comes from the layout's size hint and not from adding
// up steps.
void BRSmartAlbumDialog::onAutoResizeHeightIncrement(int) { updateGeometry(); }

// The pointer is passed by reference so that a null one can be replaced with a new object, which
// the caller then owns. With null, default parameters are loaded first, so the form does not keep
// values from an earlier use.
bool BRSmartAlbumDialog::run(ZRExploreSearchParams*& params) {
  if (params != nullptr)
    setSearchParams(*params);
  else
    setSearchParams(ZRExploreSearchParams());
  exec();
  // The flag decides, not the value exec() returned; only ok() sets it to true, after the checks
  // have passed.
  if (!mAccepted) return false;
  if (params == nullptr) params = new ZRExploreSearchParams();
  getSearchParams(*params);
  return true;
}

// Asks ZRAlertAnswerer first and opens the real dialog only when it gives no answer. The answer is
// an index into the button list of the request: 0 is OK and 1 is Cancel.
int BRSmartAlbumDialog::exec() {
  int answer = -1;
  const ZRAlertRequest request{QStringLiteral("dialog"), windowTitle(), mUi->mPresetName->text(),
                               QStringList{QStringLiteral("OK"), QStringLiteral("Cancel")}};
  if (!ZRAlertAnswerer::answer(request, &answer)) return QDialog::exec();
  // Starts from Rejected so that an Accepted left by an earlier showing cannot be mistaken for
  // this answer.
  setResult(QDialog::Rejected);
  // Goes through the same checks as a click on OK. With an empty name complete() refuses, the
  // result stays Rejected, and cancel() below clears mAccepted.
  if (answer == 0) ok();
  // A refusal keeps the dialog open; answered, it is then given up.
  if (result() != QDialog::Accepted) cancel();
  return result();
}

void BRSmartAlbumDialog::setSearchParams(const ZRExploreSearchParams& params) {
  // Kept so that complete() can tell an unchanged name from a new one.
  mOpeningName = params.name();
  mUi->mPresetName->setText(params.name());
  if (mMetaDataPanel) mMetaDataPanel->setSearchParams(params);
  if (mSearchFieldsPanel) mSearchFieldsPanel->setSearchParams(params);
}

// Overwrites whatever the caller's object held. It changes nothing in the form itself, which lets
// complete() call it for a trial read before run() calls it for the real one.
void BRSmartAlbumDialog::getSearchParams(ZRExploreSearchParams& params) {
  params.clear();
  // A smart album finds photos that are there, in every catalogued folder.
  params.setType(kExploreItemTypePhoto);
  params.setFavorite(true);
  params.setExists(true);
  params.setName(mUi->mPresetName->text());
  // The panels write after the fixed values above; a missing panel simply adds no criteria.
  if (mMetaDataPanel) mMetaDataPanel->getSearchParams(params);
  if (mSearchFieldsPanel) mSearchFieldsPanel->getSearchParams(params);
}

// Checks the name, then its uniqueness, then the criteria, and stops at the first refusal, so the
// user hears of one problem at a time.
bool BRSmartAlbumDialog::complete() {
  const QString name = mUi->mPresetName->text();
  if (name.isEmpty()) {
    QApplication::beep();
    return false;
  }
  // Opened as "Holiday" and still "Holiday", the name skips the check, which could otherwise find
  // the very album being edited. Changed to "Beach", it is checked. The comparison is
  // case-sensitive, so "holiday" counts as new. When no check was set, a name that is not empty
  // passes.
  if (name != mOpeningName && mNameCheck && !mNameCheck(name)) {
    MavrelMessageBox::critical(this, trDialog("Duplicate Album Name"), trDialog("An album named '%1' already exists.").arg(name));
    return false;
  }
  // A scratch object, so a refusal leaves the caller's parameters as they were. Type, favourite,
  // existence and name are filled in regardless, so the question below is about the user's
  // criteria alone.
  ZRExploreSearchParams params;
  getSearchParams(params);
  if (params.isUserCriteriaEmpty()) {
    MavrelMessageBox::warning(mServices.dialogParent(), trDialog("Missing search criteria"),
                              trDialog("Please enter at least one search criteria."));
    return false;
  }
  return true;
}

void BRSmartAlbumDialog::ok() {
  if (!complete()) return;
  // Set before accept(), which emits signals whose receivers may ask isAccepted().
  mAccepted = true;
  accept();
}

void BRSmartAlbumDialog::cancel() {
  mAccepted = false;
  reject();
}

// Clears the name and the criteria but keeps mOpeningName, so typing the opening name again still
// passes without a name check.
void BRSmartAlbumDialog::reset() {
  mUi->mPresetName->clear();
  if (mMetaDataPanel) mMetaDataPanel->reset();
  if (mSearchFieldsPanel) mSearchFieldsPanel->reset();
}

// Return and Enter go straight to ok() and stop here. Passed on to QDialog, they would also click
// a default button and could run the checks a second time. Other keys keep QDialog's handling,
// such as Escape to reject.
void BRSmartAlbumDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    ok();
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}
