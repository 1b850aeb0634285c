/*
 * Shows one search rule as a row: a list of field types, an editor for the value, and buttons to
 * add or remove rows. Of the three value editors, a list, a text field and a number field, the
 * chosen type decides which is visible. A type picked by the user runs through the index slot to
 * setType and setFieldType, which switch the editor and fill its options before searchFieldChanged
 * goes out. The row does not add or remove rows itself; it emits signals that carry its own
 * pointer.
 */
#include "BRSmartAlbumFieldEditor.h"

#include <ZRWidgets/MavrelComboBoxBase.h>
#include <ZRWidgets/MavrelDoubleLineEdit.h>
#include <ZRWidgets/MavrelFont.h>
#include <ZRWidgets/MavrelToolButton.h>
#include <ZRWidgets/ZRWidgetsImages.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSignalBlocker>

// All three value editors share the one layout. Hidden widgets take no room there, so setFieldType
// only has to show the right one.
void Ui_BRSmartAlbumFieldEditor::setupUi(QWidget* row) {
  row->setObjectName(QStringLiteral("BRSmartAlbumFieldEditor"));
  row->resize(456, BRSmartAlbumFieldEditor::kRowHeight);
  row->setFixedHeight(BRSmartAlbumFieldEditor::kRowHeight);
  QFont font(QStringLiteral("Proxima Nova"));
  font.setPointSize(11);
  horizontalLayout_3 = new QHBoxLayout(row);
  horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
  horizontalLayout_3->setContentsMargins(4, 4, 4, 4);
  comboBoxType = new MavrelComboBoxBase(row);
  comboBoxType->setObjectName(QStringLiteral("comboBoxType"));
  comboBoxType->setMinimumSize(QSize(100, 22));
  comboBoxType->setMaximumWidth(200);
  comboBoxType->setFont(font);
  horizontalLayout_3->addWidget(comboBoxType);
  mIntLineEdit = new MavrelDoubleLineEdit(row);
  mIntLineEdit->setObjectName(QStringLiteral("mIntLineEdit"));
  mIntLineEdit->setMinimumSize(QSize(32, 22));
  // Restricts the field to whole numbers from 0 to 300000; load() uses it for height and width.
  mIntLineEdit->setDecimals(0);
  mIntLineEdit->setMinimum(0);
  mIntLineEdit->setMaximum(300000);
  mIntLineEdit->setBorderStyle(true);
  horizontalLayout_3->addWidget(mIntLineEdit);
  mLineEdit = new QLineEdit(row);
  mLineEdit->setObjectName(QStringLiteral("mLineEdit"));
  mLineEdit->setMinimumWidth(22);
  mLineEdit->setFont(font);
  horizontalLayout_3->addWidget(mLineEdit);
  mComboBox = new QComboBox(row);
  mComboBox->setObjectName(QStringLiteral("mComboBox"));
  mComboBox->setFont(font);
  horizontalLayout_3->addWidget(mComboBox);
  widgetButtons = new QWidget(row);
  widgetButtons->setObjectName(QStringLiteral("widgetButtons"));
  horizontalLayout_2 = new QHBoxLayout(widgetButtons);
  horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
  horizontalLayout_2->setSpacing(0);
  horizontalLayout_2->setContentsMargins(0, 0, 0, 0);
  // Parents each button to widgetButtons and adds it to horizontalLayout_2, so both must exist
  // before the first call. The call order gives the order on screen.
  const auto button = [this](const char* name) {
    auto* made = new MavrelToolButton(widgetButtons);
    made->setObjectName(QString::fromLatin1(name));
    made->setCheckable(false);
    made->setToolButtonStyle(Qt::ToolButtonTextOnly);
    horizontalLayout_2->addWidget(made);
    return made;
  };
  btnAdd = button("btnAdd");
  btnRemove = button("btnRemove");
  horizontalLayout_3->addWidget(widgetButtons);
  retranslateUi(row);
}

void Ui_BRSmartAlbumFieldEditor::retranslateUi(QWidget* row) {
  row->setWindowTitle(QCoreApplication::translate("BRSmartAlbumFieldEditor", "Form"));
  btnAdd->setText(QStringLiteral("+"));
  btnRemove->setText(QStringLiteral("-"));
}

BRSmartAlbumFieldEditor::BRSmartAlbumFieldEditor(KLServiceAsk<ZRExploreService*> catalogue, QWidget* parent,
                                                 TypeListHook typeListHook)
    : QWidget(parent),
      BRSearchCriteriaData(std::move(catalogue)),
      mUi(new Ui_BRSmartAlbumFieldEditor()),
      mTypeListHook(std::move(typeListHook)) {
  mUi->setupUi(this);
  // The slots are connected by hand. Calling QMetaObject::connectSlotsByName as well would match
  // their on_ names and run each of them twice.
  connect(mUi->btnAdd, &QToolButton::clicked, this, &BRSmartAlbumFieldEditor::on_btnAdd_clicked);
  connect(mUi->btnRemove, &QToolButton::clicked, this, &BRSmartAlbumFieldEditor::on_btnRemove_clicked);
  connect(mUi->comboBoxType, qOverload<int>(&QComboBox::currentIndexChanged), this,
          &BRSmartAlbumFieldEditor::on_comboBoxType_currentIndexChanged);
  // The hook greys out the types other rows hold before the user can pick one.
  connect(mUi->comboBoxType, &MavrelComboBoxBase::aboutToShowPopup, this, &BRSmartAlbumFieldEditor::runTypeListHook);
  // Connected first: filling the empty list makes "Aperture" current and prepares it.
  populateComboBoxFieldTypeData();
  // The widget set's add and delete images, as the other rule editors show them.
  mUi->btnAdd->setIcon(ZRWidgetsLoadIcon(QStringLiteral(":/ZRWidgets/Buttons/Add.png")));
  mUi->btnRemove->setIcon(ZRWidgetsLoadIcon(QStringLiteral(":/ZRWidgets/Buttons/Delete.png")));
  MavrelFont::setFont(this);
}

BRSmartAlbumFieldEditor::~BRSmartAlbumFieldEditor() {
  // The line edit outlives this destructor's body, as the QWidget base deletes it later. It lets
  // go of its validator first, so it cannot be left pointing at one that is destroyed in between.
  mUi->mLineEdit->setValidator(nullptr);
  // Frees only the struct of pointers; the widgets are children of the row.
  delete mUi;
}

QComboBox* BRSmartAlbumFieldEditor::fieldTypeComboBox() const { return mUi->comboBoxType; }
QComboBox* BRSmartAlbumFieldEditor::optionsComboBox() const { return mUi->mComboBox; }
QLineEdit* BRSmartAlbumFieldEditor::optionsLineEdit() const { return mUi->mLineEdit; }
MavrelDoubleLineEditBase* BRSmartAlbumFieldEditor::optionsIntLineEdit() const { return mUi->mIntLineEdit; }

int32_t BRSmartAlbumFieldEditor::type() const { return ruleTypeAtIndex(mUi->comboBoxType->currentIndex()); }

// With nothing selected the index is -1, itemData gives an invalid variant and the type comes out
// as 0.
int32_t BRSmartAlbumFieldEditor::ruleTypeAtIndex(int index) const {
  return mUi->comboBoxType->itemData(index, Qt::UserRole).toInt();
}

void BRSmartAlbumFieldEditor::setType(int32_t type, const QSet<int32_t>& usedTypes) {
  (void)usedTypes;
  {
    // Types count from 1 in list order, so type 3 selects index 2. Unblocked, the change would
    // call the index slot, which comes back here and prepares the row twice; it would also emit
    // searchFieldChanged. Because the signal is blocked, setFieldType has to be called directly
    // afterwards.
    const QSignalBlocker block(mUi->comboBoxType);
    mUi->comboBoxType->setCurrentIndex(type - 1);
  }
  setFieldType(type);
}

// A type that belongs to none of the three groups leaves the visible editor as it was.
void BRSmartAlbumFieldEditor::setFieldType(int32_t type) {
  // Applied whether the row shows or not: rows are prepared before the dialog opens.
  if (isListField(type))
    showComboBox();
  else if (isTextField(type))
    showTextEdit();
  else if (isIntegerField(type))
    showIntEdit();
  populateLineEditComboBoxOptionsData(type);
}

// The list already stands at this index when the slot calls, so the useful part of setType here is
// switching the editor.
void BRSmartAlbumFieldEditor::updateControls(int index) { setType(ruleTypeAtIndex(index), {}); }

void BRSmartAlbumFieldEditor::reset() { setType(kBRSearchFieldAperture, {}); }

void BRSmartAlbumFieldEditor::load(int32_t type, int32_t value) {
  // Left unblocked on purpose of order: a changed index runs the slot, which fills the options for
  // the new type, and only then can the value be looked up in them. If the type is already
  // current, no signal comes and the present options are used.
  mUi->comboBoxType->setCurrentIndex(type - 1);
  if (type == kBRSearchFieldFileType || type == kBRSearchFieldOrientation) {
    showComboBox();
    const int32_t index = indexOfSearchData(mUi->mComboBox, value);
    // A value not among the options gives a negative index and leaves the current choice alone.
    if (index >= 0) mUi->mComboBox->setCurrentIndex(index);
  } else if (type == kBRSearchFieldHeight || type == kBRSearchFieldWidth) {
    showIntEdit();
    mUi->mIntLineEdit->setValueAndBlockSignals(value);
  }
  adjustSize();
}

// Takes list and text fields; for an integer field only the type is selected and the text is
// ignored.
void BRSmartAlbumFieldEditor::load(int32_t type, const QString& text) {
  mUi->comboBoxType->setCurrentIndex(type - 1);
  if (isListField(type)) {
    showComboBox();
    setCriteriaComboBox(text);
  } else if (isTextField(type)) {
    showTextEdit();
    mUi->mLineEdit->setText(text);
  }
  adjustSize();
}

void BRSmartAlbumFieldEditor::setCriteriaComboBox(const QString& text) {
  QComboBox* combo = mUi->mComboBox;
  int index = combo->findText(text, Qt::MatchExactly);
  if (index < 0) {
    // A choice the catalogue no longer knows (an author gone) stays what the rule says.
    combo->addItem(text);
    // The new item is the last one: with four choices before, the count is now 5 and the index 4.
    index = combo->count() - 1;
  }
  combo->setCurrentIndex(index);
}

void BRSmartAlbumFieldEditor::setAddButtonEnabled(bool enabled) { mUi->btnAdd->setEnabled(enabled); }

// Each of the three show methods sets all three editors, so the outcome does not depend on which
// was visible before.
void BRSmartAlbumFieldEditor::showComboBox() {
  mUi->mComboBox->show();
  mUi->mLineEdit->hide();
  mUi->mIntLineEdit->hide();
}

void BRSmartAlbumFieldEditor::showTextEdit() {
  mUi->mLineEdit->show();
  mUi->mComboBox->hide();
  mUi->mIntLineEdit->hide();
}

void BRSmartAlbumFieldEditor::showIntEdit() {
  mUi->mIntLineEdit->show();
  mUi->mComboBox->hide();
  mUi->mLineEdit->hide();
}

// Runs each time the list is about to open, so the hook works from the other rows' present types.
// It may be empty.
void BRSmartAlbumFieldEditor::runTypeListHook() {
  if (mTypeListHook) mTypeListHook(mUi->comboBoxType);
}

void BRSmartAlbumFieldEditor::onTextEdited(const QString& text) {
  (void)text;
  emit searchFieldChanged();
}

void BRSmartAlbumFieldEditor::on_btnAdd_clicked() { emit insertAfterNameEditor(this); }

// Emitted from inside the button's click, so a receiver that disposes of the row should use
// deleteLater rather than delete it at once.
void BRSmartAlbumFieldEditor::on_btnRemove_clicked() { emit removeNameEditor(this); }

void BRSmartAlbumFieldEditor::on_comboBoxType_currentIndexChanged(int index) {
  // The editor is switched before the signal, so a listener that reads the row finds the new type
  // in place.
  updateControls(index);
  emit searchFieldChanged();
}
