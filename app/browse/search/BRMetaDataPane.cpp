/*
 * Shows photo metadata in a form and sends the user's changes to the controller. The form class
 * builds the widgets, the pane's constructor maps the fields to edit types, and initialize ties
 * the pane to a controller, without which no edit leaves it. Values come in through updateUI,
 * which stores each one beside its field; they go out through onEditingFinished, which sends only
 * text that differs from the stored value. GPS text must also pass a validator. The controller
 * holds which of the EXIF and IPTC sections is visible, and the pane applies that in its show
 * event.
 */
#include "BRMetaDataPane.h"

#include "BRController.h"
#include "KLUtils.h"

#include <ZRCore/ZRLog.h>
#include <ZRQtExplore/ZRExploreMetadataModel.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRWidgets/MavrelGPSValidator.h>
#include <ZRWidgets/MavrelLineEdit.h>
#include <ZRWidgets/MavrelLines.h>
#include <ZRWidgets/MavrelListView.h>
#include <ZRWidgets/MavrelTextEdit.h>

#include <QButtonGroup>
#include <QCompleter>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStringListModel>
#include <QVBoxLayout>

namespace {

// One fixed translation context serves both the form class and the pane. The "<Mixed>" marker is
// looked up through it as well, so setEditText and hasTextChanged compare against the same
// translated string.
QString trPane(const char* text) { return QCoreApplication::translate("BRMetaDataPane", text); }

// Key of the dynamic property that holds the value last put into a field by setEditText. For a
// field showing the mixed marker it holds the marker itself, although the field's own text is then
// empty.
const char* const kOriginalText = "original_text";

}  // namespace

// Non-zero while onEditingFinished is handing an edit over. Being static, it is shared by every
// pane: a second editingFinished that arrives during the hand-over, for example because a dialog
// takes the focus, is dropped instead of sending a nested edit.
int BRMetaDataPane::sEditingFinishedDepth = 0;

// ---- The form ---------------------------------------------------------------------------------------------

Ui_BRMetaDataPane::Group Ui_BRMetaDataPane::makeGroup(QWidget* parent, const char* name, const QString& title,
                                                     QVBoxLayout* into) {
  // Column 0 holds the group title, column 1 the captions and column 2 the fields, which take the
  // spare width. The title goes into row 0, beside the first field and not above it, so the row
  // counter still starts at 0.
  auto* widget = new QWidget(parent);
  widget->setObjectName(QString::fromLatin1(name));
  auto* grid = new QGridLayout(widget);
  grid->setContentsMargins(0, 2, 0, 2);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(2);
  grid->setColumnStretch(2, 1);
  // The same columns in every group, so the fields line up down the pane.
  grid->setColumnMinimumWidth(0, 64);
  grid->setColumnMinimumWidth(1, 104);
  if (!title.isEmpty()) grid->addWidget(new QLabel(title, widget), 0, 0);
  into->addWidget(widget);
  return Group{widget, grid, 0};
}

// The group is taken by reference because its row counter moves on with each call: the order of
// the calls is the order of the lines on screen. The caption is remembered under its field in
// mLabels so that it can be styled later.
MavrelLineEdit* Ui_BRMetaDataPane::addLine(Group& group, const QString& label, const char* name, bool readOnly,
                                            const QString& labelTip) {
  auto* caption = new QLabel(label, group.widget);
  caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  if (!labelTip.isEmpty()) caption->setToolTip(labelTip);
  auto* line = new MavrelLineEdit(group.widget);
  line->setObjectName(QString::fromLatin1(name));
  line->setReadOnly(readOnly);
  line->setBorderStyle(!readOnly);
  // Click focus keeps Qt's own Tab chain from stopping here. The order for the Tab key comes from
  // the list the constructor passes to setTabFocusList.
  line->setFocusPolicy(Qt::ClickFocus);
  group.grid->addWidget(caption, group.row, 1);
  group.grid->addWidget(line, group.row, 2);
  ++group.row;
  mLabels.insert(line, caption);
  return line;
}

// Each widget gets a parent below the pane, so Qt destroys them together with the pane; the
// members set here are only pointers to them. The layout is filled from top to bottom, in the
// order in which the areas appear.
void Ui_BRMetaDataPane::setupUi(QWidget* pane) {
  pane->setObjectName(QStringLiteral("BRMetaDataPane"));
  verticalLayout = new QVBoxLayout(pane);
  verticalLayout->setContentsMargins(8, 4, 8, 4);
  verticalLayout->setSpacing(2);

  // The info area: author, description and keywords.
  mInfoWidget = new QWidget(pane);
  mInfoWidget->setObjectName(QStringLiteral("mInfoWidget"));
  auto* info = new QGridLayout(mInfoWidget);
  info->setContentsMargins(0, 0, 0, 0);
  info->setColumnStretch(1, 1);
  const auto infoLabel = [this, info](const QString& text, int row) {
    auto* label = new QLabel(text, mInfoWidget);
    label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    info->addWidget(label, row, 0);
  };
  const auto textBox = [this](const char* name) {
    auto* box = new MavrelTextEdit(mInfoWidget);
    box->setObjectName(QString::fromLatin1(name));
    // Tab leaves the box instead of typing a tab character into the text.
    box->setTabChangesFocus(true);
    box->setFocusPolicy(Qt::ClickFocus);
    box->setMaximumHeight(60);
    return box;
  };
  const auto line = [this](const char* name) {
    auto* edit = new MavrelLineEdit(mInfoWidget);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setBorderStyle(true);
    edit->setFocusPolicy(Qt::ClickFocus);
    return edit;
  };
  infoLabel(trPane("Author"), 0);
  mAuthorEdit = line("mAuthorEdit");
  info->addWidget(mAuthorEdit, 0, 1);
  infoLabel(trPane("Description"), 1);
  mDescriptionText = textBox("mDescriptionText");
  info->addWidget(mDescriptionText, 1, 1);
  infoLabel(trPane("Add Keyword"), 2);
  mAddKeywordEdit = line("mAddKeywordEdit");
  info->addWidget(mAddKeywordEdit, 2, 1);
  infoLabel(trPane("Keywords"), 3);
  mKeywordsText = textBox("mKeywordsText");
  info->addWidget(mKeywordsText, 3, 1);
  verticalLayout->addWidget(mInfoWidget);
  verticalLayout->addWidget(new MavrelHThinLine(pane));

  // The section buttons.
  mMetaDataButtons = new QWidget(pane);
  mMetaDataButtons->setObjectName(QStringLiteral("mMetaDataButtons"));
  auto* buttons = new QHBoxLayout(mMetaDataButtons);
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->addWidget(new QLabel(trPane("Show"), mMetaDataButtons));
  mMetaDataButtonGroup = new QButtonGroup(pane);
  mMetaDataButtonGroup->setObjectName(QStringLiteral("mMetaDataButtonGroup"));
  // In an exclusive group a click on the checked button does not uncheck it. Hiding both sections
  // therefore needs a button of its own, which is what "None" is for.
  mMetaDataButtonGroup->setExclusive(true);
  const auto sectionButton = [this, buttons](const char* name, const QString& text) {
    auto* button = new QPushButton(text, mMetaDataButtons);
    button->setObjectName(QString::fromLatin1(name));
    button->setCheckable(true);
    mMetaDataButtonGroup->addButton(button);
    buttons->addWidget(button);
    return button;
  };
  mExifButton = sectionButton("mExifButton", trPane("EXIF"));
  mExifButton->setToolTip(trPane("Show EXIF information"));
  mIptcButton = sectionButton("mIptcButton", trPane("IPTC"));
  mIptcButton->setToolTip(trPane("Show IPTC information"));
  mNoneButton = sectionButton("mNoneButton", trPane("None"));
  buttons->addStretch(1);
  verticalLayout->addWidget(mMetaDataButtons);

  // EXIF.
  mExifWidget = new QWidget(pane);
  mExifWidget->setObjectName(QStringLiteral("mExifWidget"));
  auto* exif = new QVBoxLayout(mExifWidget);
  exif->setContentsMargins(0, 0, 0, 0);
  // The EXIF groups have no title, but column 0 keeps its minimum width of 64, so their fields
  // line up with those of the titled IPTC groups.
  Group exif1 = makeGroup(mExifWidget, "mExif1InfoWidget", QString(), exif);
  mExif1InfoWidget = exif1.widget;
  mFileNameEdit = addLine(exif1, trPane("File Name"), "mFileNameEdit", true);
  mDimensionsEdit = addLine(exif1, trPane("Dimensions"), "mDimensionsEdit", true);
  mEXIFCaptureDateEdit = addLine(exif1, trPane("Capture Date"), "mEXIFCaptureDateEdit", true);
  mUserCommentEdit = addLine(exif1, trPane("User Comment"), "mUserCommentEdit", false);
  mGpsEdit = addLine(exif1, trPane("GPS"), "mGpsEdit", false);
  exif->addWidget(new MavrelHThinLine(mExifWidget));
  Group exif2 = makeGroup(mExifWidget, "mExif2ExposureWidget", QString(), exif);
  mExif2ExposureWidget = exif2.widget;
  mExposureEdit = addLine(exif2, trPane("Exposure"), "mExposureEdit", true);
  mISOEdit = addLine(exif2, trPane("ISO"), "mISOEdit", true);
  mExposureBiasEdit = addLine(exif2, trPane("Exposure Bias"), "mExposureBiasEdit", true);
  mFocalLengthEdit = addLine(exif2, trPane("Focal Length"), "mFocalLengthEdit", true);
  exif->addWidget(new MavrelHThinLine(mExifWidget));
  Group exif3 = makeGroup(mExifWidget, "mExif3ExposureWidget", QString(), exif);
  mExif3ExposureWidget = exif3.widget;
  mModelEdit = addLine(exif3, trPane("Model"), "mModelEdit", true);
  mLensEdit = addLine(exif3, trPane("Lens"), "mLensEdit", true);
  // The caption is shortened to fit its column and the tooltip gives the full term. The same is
  // done for the description writer and the intellectual genre.
  mExposureProgramEdit =
      addLine(exif3, trPane("Exposure Prog."), "mExposureProgramEdit", true, trPane("Exposure Program"));
  mFlashModeEdit = addLine(exif3, trPane("Flash Mode"), "mFlashModeEdit", true);
  mMeteringModeEdit = addLine(exif3, trPane("Metering Mode"), "mMeteringModeEdit", true);
  mWhiteBalanceEdit = addLine(exif3, trPane("White Balance"), "mWhiteBalanceEdit", true);
  verticalLayout->addWidget(mExifWidget);

  // IPTC.
  mIptcWidget = new QWidget(pane);
  mIptcWidget->setObjectName(QStringLiteral("mIptcWidget"));
  auto* iptc = new QVBoxLayout(mIptcWidget);
  iptc->setContentsMargins(0, 0, 0, 0);
  Group contact = makeGroup(mIptcWidget, "mIptcContactWidget", trPane("Contact:"), iptc);
  mIptcContactWidget = contact.widget;
  mCreatorEdit = addLine(contact, trPane("Creator"), "mCreatorEdit", false);
  mJobTitleEdit = addLine(contact, trPane("Job Title"), "mJobTitleEdit", false);
  mContactAddressEdit = addLine(contact, trPane("Address"), "mContactAddressEdit", false);
  mContactCityEdit = addLine(contact, trPane("City"), "mContactCityEdit", false);
  mContactStateEdit = addLine(contact, trPane("State/Province"), "mContactStateEdit", false);
  mContactPostalCodeEdit = addLine(contact, trPane("Postal Code"), "mContactPostalCodeEdit", false);
  mContactCountryEdit = addLine(contact, trPane("Country"), "mContactCountryEdit", false);
  mContactPhoneEdit = addLine(contact, trPane("Phone"), "mContactPhoneEdit", false);
  mContactEmailEdit = addLine(contact, trPane("E-Mail"), "mContactEmailEdit", false);
  mContactWebsiteEdit = addLine(contact, trPane("Website"), "mContactWebsiteEdit", false);
  iptc->addWidget(new MavrelHThinLine(mIptcWidget));
  Group content = makeGroup(mIptcWidget, "mIptcContentWidget", trPane("Content:"), iptc);
  mIptcContentWidget = content.widget;
  mHeadlineEdit = addLine(content, trPane("Headline"), "mHeadlineEdit", false);
  mSubjectCodeEdit = addLine(content, trPane("Subject Code"), "mSubjectCodeEdit", false);
  mDescriptionWriterEdit =
      addLine(content, trPane("Desc. Writer"), "mDescriptionWriterEdit", false, trPane("Description Writer"));
  iptc->addWidget(new MavrelHThinLine(mIptcWidget));
  Group location = makeGroup(mIptcWidget, "mIptcLocationWidget", trPane("Image:"), iptc);
  mIptcLocationWidget = location.widget;
  // The capture date appears in both sections, here and in mEXIFCaptureDateEdit, and is read-only
  // in both.
  mIPTCCaptureDateEdit = addLine(location, trPane("Capture Date"), "mIPTCCaptureDateEdit", true);
  mIntellectualGenreEdit =
      addLine(location, trPane("Intellect. Genre"), "mIntellectualGenreEdit", false, trPane("Intellectual Genre"));
  mSceneCodeEdit = addLine(location, trPane("Scene Code"), "mSceneCodeEdit", false);
  mSublocationEdit = addLine(location, trPane("Sublocation"), "mSublocationEdit", false);
  mLocationCityEdit = addLine(location, trPane("City"), "mLocationCityEdit", false);
  mLocationStateProvinceEdit = addLine(location, trPane("State/Province"), "mLocationStateProvinceEdit", false);
  mLocationCountryEdit = addLine(location, trPane("Country"), "mLocationCountryEdit", false);
  iptc->addWidget(new MavrelHThinLine(mIptcWidget));
  Group status = makeGroup(mIptcWidget, "mIptcStatusWidget", trPane("Status:"), iptc);
  mIptcStatusWidget = status.widget;
  mTitleEdit = addLine(status, trPane("Title"), "mTitleEdit", false);
  mJobIdentifierEdit = addLine(status, trPane("Job Identifier"), "mJobIdentifierEdit", false);
  mInstructionsEdit = addLine(status, trPane("Instructions"), "mInstructionsEdit", false);
  mCreditlineEdit = addLine(status, trPane("Creditline"), "mCreditlineEdit", false);
  mSourceEdit = addLine(status, trPane("Source"), "mSourceEdit", false);
  iptc->addWidget(new MavrelHThinLine(mIptcWidget));
  Group copyright = makeGroup(mIptcWidget, "mIptcCopyrightWidget", trPane("Copyright:"), iptc);
  mIptcCopyrightWidget = copyright.widget;
  mCopyrightEdit = addLine(copyright, trPane("Copyright"), "mCopyrightEdit", false);
  mUsageTermsEdit = addLine(copyright, trPane("Usage Terms"), "mUsageTermsEdit", false);
  mCopyrightUrlEdit = addLine(copyright, trPane("URL"), "mCopyrightUrlEdit", false);
  const QString lightLabel =
      QStringLiteral("QLabel { color: rgba(217,217,217,255); } QLabel:disabled { color: rgba(150,150,150,255); }");
  mLabels.value(mCopyrightEdit)->setStyleSheet(lightLabel);
  mLabels.value(mUsageTermsEdit)->setStyleSheet(lightLabel);
  verticalLayout->addWidget(mIptcWidget);
  // Takes up the height left over when a section is hidden, so the rest of the form stays at the
  // top.
  verticalLayout->addStretch(1);
  retranslateUi(pane);
}

// Sets the window title only; captions and tooltips get their translated text while setupUi
// creates them.
void Ui_BRMetaDataPane::retranslateUi(QWidget* pane) { pane->setWindowTitle(trPane("Metadata")); }

// ---- Construction -------------------------------------------------------------------------------------------

BRMetaDataPane::BRMetaDataPane(KLServiceAsk<ZRExploreService*> catalogue, QWidget* parent)
    : MavrelPaneControlsWidget(parent), mCatalogue(std::move(catalogue)), mUi(new Ui_BRMetaDataPane()) {
  // Has to come first: the field pointers used in the rest of the constructor are set by this
  // call.
  mUi->setupUi(this);
  Ui_BRMetaDataPane* ui = mUi;
  // The fields that send an edit (and the two capture dates, in the tab order only), in
  // tab order.
  const QList<QPair<QWidget*, BREditMetaDataType>> fields = {
      {ui->mAuthorEdit, kBREditCreator},
      {ui->mDescriptionText, kBREditDescription},
      {ui->mAddKeywordEdit, kBREditAddKeywords},
      {ui->mKeywordsText, kBREditKeywords},
      {ui->mEXIFCaptureDateEdit, kBREditCaptureDate},
      {ui->mUserCommentEdit, kBREditUserComment},
      {ui->mGpsEdit, kBREditGPS},
      {ui->mCreatorEdit, kBREditCreator},
      {ui->mJobTitleEdit, kBREditJobTitle},
      {ui->mContactAddressEdit, kBREditContactAddress},
      {ui->mContactCityEdit, kBREditContactCity},
      {ui->mContactStateEdit, kBREditContactState},
      {ui->mContactPostalCodeEdit, kBREditContactPostalCode},
      {ui->mContactCountryEdit, kBREditContactCountry},
      {ui->mContactPhoneEdit, kBREditContactPhone},
      {ui->mContactEmailEdit, kBREditContactEmail},
      {ui->mContactWebsiteEdit, kBREditContactWebsite},
      {ui->mHeadlineEdit, kBREditHeadline},
      {ui->mSubjectCodeEdit, kBREditSubjectCode},
      {ui->mDescriptionWriterEdit, kBREditDescriptionWriter},
      {ui->mIPTCCaptureDateEdit, kBREditCaptureDate},
      {ui->mIntellectualGenreEdit, kBREditIntellectualGenre},
      {ui->mSceneCodeEdit, kBREditSceneCode},
      {ui->mSublocationEdit, kBREditSublocation},
      {ui->mLocationCityEdit, kBREditLocationCity},
      {ui->mLocationStateProvinceEdit, kBREditLocationState},
      {ui->mLocationCountryEdit, kBREditLocationCountry},
      {ui->mTitleEdit, kBREditTitle},
      {ui->mJobIdentifierEdit, kBREditJobIdentifier},
      {ui->mInstructionsEdit, kBREditInstructions},
      {ui->mCreditlineEdit, kBREditCreditLine},
      {ui->mSourceEdit, kBREditSource},
      {ui->mCopyrightEdit, kBREditCopyright},
      {ui->mUsageTermsEdit, kBREditUsageTerms},
      {ui->mCopyrightUrlEdit, kBREditCopyrightURL},
  };
  QList<QWidget*> tabOrder;
  for (const auto& field : fields) {
    // onEditingFinished looks the edit type up here by the widget that sent the signal. Two
    // widgets may share a type: the author line at the top and the IPTC creator line both edit
    // kBREditCreator, and updateUI fills both from creator().
    mWidgetTypes.insert(field.first, field.second);
    tabOrder.append(field.first);
    // The capture dates send nothing.
    if (field.second == kBREditCaptureDate) continue;
    // Line edits and text boxes declare editingFinished in different classes, so the field is cast
    // to its real type before connecting. Both kinds end in the same slot.
    if (auto* line = qobject_cast<MavrelLineEdit*>(field.first))
      connect(line, &QLineEdit::editingFinished, this, &BRMetaDataPane::onEditingFinished);
    else if (auto* box = qobject_cast<MavrelTextEdit*>(field.first))
      connect(box, &MavrelTextEdit::editingFinished, this, &BRMetaDataPane::onEditingFinished);
  }
  setTabFocusList(tabOrder);
  // "Add Keyword" completes from the keywords the catalogue knows now.
  QStringList keywords;
  // Service and model may each be null; the list then stays empty and the completer has nothing to
  // offer. The keywords are read once, so ones added later do not show up in this list.
  if (ZRExploreService* service = mCatalogue()) {
    if (ZRExploreMetadataModel* model = service->metadataModel()) {
      keywords = model->getKeywordsModelCopy();
      // The strings are in our own list by now, so the reference to the model can be given back.
      model->Release();
    }
  }
  mCompleter = new QCompleter(new QStringListModel(keywords, this), this);
  mCompleter->setCaseSensitivity(Qt::CaseInsensitive);
  // No parent is needed: QCompleter takes ownership of its popup.
  mCompleter->setPopup(new MavrelListView());
  mCompleter->setWidget(ui->mAddKeywordEdit);
  ui->mAddKeywordEdit->setCompleter(mCompleter);
  // activated also exists with a QModelIndex argument, so the overload with the text has to be
  // named.
  connect(mCompleter, qOverload<const QString&>(&QCompleter::activated), this, &BRMetaDataPane::onAutocompleteActivate);
  connect(ui->mMetaDataButtonGroup, qOverload<QAbstractButton*>(&QButtonGroup::buttonClicked), this,
          &BRMetaDataPane::onShowMetaButtonClicked);
  // textEdited is emitted for the user's typing and not for setText, so filling the field from the
  // controller does not reach the GPS check.
  connect(ui->mGpsEdit, &QLineEdit::textEdited, this, &BRMetaDataPane::onGPSTextEdited);
  // Nothing here installs the validator on the line. The pane calls validate itself, so that
  // half-typed text can stay in the field until the focus leaves it.
  mGPSValidator = new MavrelGPSValidator(ui->mGpsEdit);
  ui->mGpsEdit->installEventFilter(this);
}

BRMetaDataPane::~BRMetaDataPane() {
  // The line outlives this body, because the child widgets are deleted later, by the base class
  // destructor. eventFilter reads mUi, so the filter is taken off before mUi is freed.
  mUi->mGpsEdit->removeEventFilter(this);
  delete mUi;
}

// With a null controller the pane stays unconnected. Otherwise call this once per controller: the
// connections are made anew on each call, and a second set would run updateUI twice for one
// signal.
void BRMetaDataPane::initialize(BRController* controller) {
  mController = controller;
  if (mController == nullptr) return;
  // EXIF wins if both flags are set, as in showHideExifAndIptcWidgets. setChecked does not emit
  // buttonClicked, so restoring the button does not write the flags back to the controller.
  const bool exif = mController->isExifPaneVisible();
  const bool iptc = mController->isIptcPaneVisible();
  (exif ? mUi->mExifButton : iptc ? mUi->mIptcButton : mUi->mNoneButton)->setChecked(true);
  connect(mController, &BRController::updateMetaDataPane, this, &BRMetaDataPane::updateUI);
  connect(this, &MavrelPaneControlsWidget::expandedChanged, mController, &BRController::setMetaDataPaneExpanded);
}

// ---- Filling the fields ----------------------------------------------------------------------------------

void BRMetaDataPane::updateUI() {
  Ui_BRMetaDataPane* ui = mUi;
  // Without selected metadata the three field areas are greyed out, while the section buttons stay
  // usable. Without a controller the areas are disabled too and the texts are left as they were.
  const bool held = mController != nullptr && mController->hasSelectedMetaDataProperties();
  ui->mInfoWidget->setEnabled(held);
  ui->mExifWidget->setEnabled(held);
  ui->mIptcWidget->setEnabled(held);
  if (mController == nullptr) return;
  const BRController* c = mController;
  const QList<QPair<QWidget*, QString>> texts = {
      {ui->mAuthorEdit, c->creator()},
      {ui->mDescriptionText, c->description()},
      {ui->mKeywordsText, c->keywords()},
      {ui->mFileNameEdit, c->fileName()},
      {ui->mDimensionsEdit, c->dimensions()},
      {ui->mEXIFCaptureDateEdit, c->captureDate()},
      {ui->mUserCommentEdit, c->userComment()},
      {ui->mGpsEdit, c->gps()},
      {ui->mExposureEdit, c->exposure()},
      {ui->mISOEdit, c->iso()},
      {ui->mExposureBiasEdit, c->exposureBias()},
      {ui->mFocalLengthEdit, c->focalLength()},
      {ui->mModelEdit, c->model()},
      {ui->mLensEdit, c->lens()},
      {ui->mExposureProgramEdit, c->exposureProgram()},
      {ui->mFlashModeEdit, c->flashMode()},
      {ui->mMeteringModeEdit, c->meteringMode()},
      {ui->mWhiteBalanceEdit, c->whiteBalance()},
      {ui->mCreatorEdit, c->creator()},
      {ui->mJobTitleEdit, c->jobTitle()},
      {ui->mContactAddressEdit, c->contactAddress()},
      {ui->mContactCityEdit, c->contactCity()},
      {ui->mContactStateEdit, c->contactState()},
      {ui->mContactPostalCodeEdit, c->contactPostalCode()},
      {ui->mContactCountryEdit, c->contactCountry()},
      {ui->mContactPhoneEdit, c->contactPhone()},
      {ui->mContactEmailEdit, c->contactEmail()},
      {ui->mContactWebsiteEdit, c->contactWebsite()},
      {ui->mHeadlineEdit, c->headline()},
      {ui->mSubjectCodeEdit, c->subjectCode()},
      {ui->mDescriptionWriterEdit, c->descriptionWriter()},
      {ui->mIPTCCaptureDateEdit, c->captureDate()},
      {ui->mIntellectualGenreEdit, c->intellectualGenre()},
      {ui->mSceneCodeEdit, c->sceneCode()},
      {ui->mSublocationEdit, c->sublocation()},
      {ui->mLocationCityEdit, c->locationCity()},
      {ui->mLocationStateProvinceEdit, c->locationState()},
      {ui->mLocationCountryEdit, c->locationCountry()},
      {ui->mTitleEdit, c->title()},
      {ui->mJobIdentifierEdit, c->jobIdentifier()},
      {ui->mInstructionsEdit, c->instructions()},
      {ui->mCreditlineEdit, c->creditline()},
      {ui->mSourceEdit, c->source()},
      {ui->mCopyrightEdit, c->copyright()},
      {ui->mUsageTermsEdit, c->usageTerms()},
      {ui->mCopyrightUrlEdit, c->copyrightURL()},
  };
  // The list above has read all its values before the first field changes. Text the user is still
  // typing in one of these fields is replaced as well.
  for (const auto& text : texts) setEditText(text.first, text.second);
  // This line has no stored value, so its original text reads as empty and any keyword typed into
  // it counts as a change. It is emptied here with signals blocked, on each update.
  ui->mAddKeywordEdit->setTextAndBlockSignals(QString());
}

void BRMetaDataPane::setEditText(QWidget* field, const QString& text) {
  // Holds until the method returns, so listeners to the field's change signals do not take the
  // fill for an edit.
  const QSignalBlocker block(field);
  // A mixed value is recognised by its translated text, so the controller has to supply the same
  // translation. The marker becomes the placeholder and the real text stays empty: "<Mixed>"
  // leaves "" in the field, whereas "Paris" is shown as ordinary text.
  const bool mixed = text == trPane("<Mixed>");
  field->setProperty(kOriginalText, text);
  field->setToolTip(mixed ? QString() : text);
  if (auto* line = qobject_cast<QLineEdit*>(field)) {
    line->setPlaceholderText(mixed ? text : QString());
    line->setText(mixed ? QString() : text);
    // Shows the beginning of a text too long for the line; setText leaves the cursor at the end.
    line->setCursorPosition(0);
  } else if (auto* box = qobject_cast<QPlainTextEdit*>(field)) {
    box->setPlaceholderText(mixed ? text : QString());
    box->setPlainText(mixed ? QString() : text);
  }
}

// Reads either kind of field through its Qt base class. A null pointer or another sort of widget
// gives an empty string.
QString BRMetaDataPane::fieldText(QWidget* field) {
  if (auto* line = qobject_cast<QLineEdit*>(field)) return line->text();
  if (auto* box = qobject_cast<QPlainTextEdit*>(field)) return box->toPlainText();
  return QString();
}

// With "Paris" stored, "Paris" is no change, while "Rome" and an empty text are: clearing a field
// is an edit. With the mixed marker stored, an empty text is no change, so passing through such a
// field leaves the differing values alone, and "Rome" is sent.
bool BRMetaDataPane::hasTextChanged(QWidget* field, const QString& text) const {
  const QString original = field->property(kOriginalText).toString();
  // A field that shows the marker changed only once something is typed into it.
  if (original == trPane("<Mixed>")) return !text.isEmpty();
  return text != original;
}

// ---- Sending edits -----------------------------------------------------------------------------------------

void BRMetaDataPane::onEditingFinished() {
  // sender() is set only while a signal is being delivered, so a direct call of this slot does
  // nothing.
  auto* field = qobject_cast<QWidget*>(sender());
  if (field == nullptr || sEditingFinishedDepth != 0) return;
  ++sEditingFinishedDepth;
  const QString text = fieldText(field);
  const bool gps = field == mUi->mGpsEdit;
  // The GPS check applies to the GPS line alone and demands complete text, since a coordinate that
  // is merely begun must not be sent.
  if (hasTextChanged(field, text) && !(gps && isGPSTextInvalidOrIntermediate(text)) && mController != nullptr) {
    // The mixed marker must not reappear behind the value just entered. The stored original is not
    // touched here; it changes when updateUI fills the field again, and until then the same text
    // still counts as changed.
    if (auto* line = qobject_cast<QLineEdit*>(field))
      line->setPlaceholderText(QString());
    else if (auto* box = qobject_cast<QPlainTextEdit*>(field))
      box->setPlaceholderText(QString());
    mController->editMetaDataProperty(mWidgetTypes.value(field, kBREditNoField), text);
  }
  // Reached on each path after the increment. A return added in between would leave the counter
  // raised and silence the fields of every pane.
  --sEditingFinishedDepth;
}

void BRMetaDataPane::onAutocompleteActivate(const QString& text) {
  (void)text;
  // Leaving the line ends its edit, which sends the completed keyword.
  mUi->mAddKeywordEdit->clearFocus();
}

// ---- Sections ------------------------------------------------------------------------------------------------

void BRMetaDataPane::onShowMetaButtonClicked(QAbstractButton* button) {
  // Both flags are written on each click. A click on IPTC gives EXIF false and IPTC true; "None"
  // matches neither comparison and clears both.
  if (mController != nullptr) {
    mController->setExifPaneVisible(button == mUi->mExifButton);
    mController->setIptcPaneVisible(button == mUi->mIptcButton);
  }
  // The posted event runs showEvent from the event loop, after this slot has returned, and that
  // applies the new flags. A hidden pane needs no event, because its next real show does the same.
  // postEvent takes ownership, so the event has to be on the heap.
  if (isVisible()) QCoreApplication::postEvent(this, new QShowEvent());
}

void BRMetaDataPane::showEvent(QShowEvent* event) {
  MavrelPaneControlsWidget::showEvent(event);
  // Qt marks a widget visible before it delivers the show event, so the isVisible test in this
  // call passes here.
  showHideExifAndIptcWidgets();
}

void BRMetaDataPane::showHideExifAndIptcWidgets() {
  if (!isVisible() || mController == nullptr) return;
  const bool exif = mController->isExifPaneVisible();
  // At most one section is shown. If both flags are set, EXIF is visible and IPTC hidden.
  const bool iptc = !exif && mController->isIptcPaneVisible();
  mUi->mExifWidget->setVisible(exif);
  mUi->mIptcWidget->setVisible(iptc);
}

// ---- GPS ---------------------------------------------------------------------------------------------------

bool BRMetaDataPane::isGPSTextInvalid(const QString& text) const {
  // validate takes its arguments by non-const reference and may change them, so it works on a
  // copy, with the cursor assumed to be at the end.
  QString copy = text;
  int position = copy.size();
  return mGPSValidator->validate(copy, position) == QValidator::Invalid;
}

// Stricter than isGPSTextInvalid: text that could still become valid with more typing
// (Intermediate) passes there but is refused here. The mild test suits typing, this one the moment
// the text is to be sent.
bool BRMetaDataPane::isGPSTextInvalidOrIntermediate(const QString& text) const {
  QString copy = text;
  int position = copy.size();
  return mGPSValidator->validate(copy, position) != QValidator::Acceptable;
}

void BRMetaDataPane::onGPSTextEdited(const QString& text) {
  // Runs on each keystroke, so it only logs and leaves the text alone. The temporary from logText
  // lives until the call ends, which keeps the pointer valid.
  if (isGPSTextInvalid(text)) ZRLogUTF8("GPS format is not recognized \"%s\"\n", KLUtils::logText(text).constData());
}

void BRMetaDataPane::showInvalidGPSWarningIfNecessary() {
  QLineEdit* line = mUi->mGpsEdit;
  const QString text = line->text();
  // Text that still equals the stored value raises no warning, even if the validator would not
  // accept it: the user has not typed it.
  if (!hasTextChanged(line, text) || !isGPSTextInvalidOrIntermediate(text)) return;
  if (mController != nullptr) mController->showInvalidGPSWarningMessage();
  // Putting the old text back is not an edit, so the line's signals stay quiet while it happens.
  const QSignalBlocker block(line);
  line->setText(line->property(kOriginalText).toString());
}

bool BRMetaDataPane::eventFilter(QObject* object, QEvent* event) {
  // An event filter runs before the line handles the event itself. Rejected text is thus replaced
  // before the line's own focus handling can emit editingFinished.
  if (object == mUi->mGpsEdit && event->type() == QEvent::FocusOut) {
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    // Only a deliberate move to another place, by mouse, Tab or Shift+Tab, brings the warning.
    // Switching windows or opening a popup leaves half-typed text in place to be continued;
    // onEditingFinished still refuses to send it.
    if (reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
      showInvalidGPSWarningIfNecessary();
  }
  // The pane does not consume the event itself; the base class decides whether the line gets to
  // see it.
  return MavrelPaneControlsWidget::eventFilter(object, event);
}
