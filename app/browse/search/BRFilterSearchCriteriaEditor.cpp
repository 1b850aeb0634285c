/*
 * Runs one criterion row: a new field type refits the value controls, and a new value ends in
 * criteriaChanged. A choice emits it directly, while text and numbers first pass through a timer.
 * Each timer handler compares the value now shown with the remembered one, reports when they agree
 * and otherwise waits again. The field tables and the filling of the controls come from the
 * BRSearchCriteriaData base, whose widget accessors are overridden here and read mUi, so they can
 * be used only once mUi is set up.
 */
#include "BRFilterSearchCriteriaEditor.h"

#include <ZRWidgets/MavrelComboBox.h>
#include <ZRWidgets/MavrelDoubleLineEdit.h>
#include <ZRWidgets/MavrelLineEdit.h>
#include <ZRWidgets/MavrelToolButton.h>
#include <ZRWidgets/ZRWidgetsImages.h>

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QSignalBlocker>

#include <cmath>

void Ui_BRFilterSearchCriteriaEditor::setupUi(QWidget* row) {
  row->setObjectName(QStringLiteral("BRFilterSearchCriteriaEditor"));
  row->resize(330, 22);
  horizontalLayout = new QHBoxLayout(row);
  horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
  horizontalLayout->setSpacing(0);
  horizontalLayout->setContentsMargins(0, 0, 0, 0);
  const auto comboIn = [](QWidget* parent, const char* name) {
    auto* combo = new MavrelComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    combo->setMinimumHeight(22);
    combo->setComboBoxStyle(MavrelComboBoxBase::kStandardStyle);
    combo->setAutoAdjustMinimumViewWidth(true);
    return combo;
  };
  fieldTypeComboBox = comboIn(row, "fieldTypeComboBox");
  horizontalLayout->addWidget(fieldTypeComboBox);
  // The three value controls share this container; showHideControls shows the one that fits the
  // type, so the type box and the remove button keep their places around it.
  widget_4 = new QWidget(row);
  widget_4->setObjectName(QStringLiteral("widget_4"));
  horizontalLayout_3 = new QHBoxLayout(widget_4);
  horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
  horizontalLayout_3->setSpacing(0);
  horizontalLayout_3->setContentsMargins(0, 0, 0, 0);
  optionsValueComboBox = comboIn(widget_4, "optionsValueComboBox");
  horizontalLayout_3->addWidget(optionsValueComboBox);
  optionsValueIntLineEdit = new MavrelDoubleLineEdit(widget_4);
  optionsValueIntLineEdit->setObjectName(QStringLiteral("optionsValueIntLineEdit"));
  optionsValueIntLineEdit->setMinimumSize(QSize(32, 22));
  optionsValueIntLineEdit->setMinimum(0);
  optionsValueIntLineEdit->setMaximum(300000);
  optionsValueIntLineEdit->setBorderStyle(true);
  horizontalLayout_3->addWidget(optionsValueIntLineEdit);
  optionsValueLineEdit = new MavrelLineEdit(widget_4);
  optionsValueLineEdit->setObjectName(QStringLiteral("optionsValueLineEdit"));
  optionsValueLineEdit->setMinimumSize(QSize(92, 22));
  optionsValueLineEdit->setBorderStyle(true);
  horizontalLayout_3->addWidget(optionsValueLineEdit);
  horizontalLayout->addWidget(widget_4);
  removeSearchItemButton = new MavrelToolButton(row);
  removeSearchItemButton->setObjectName(QStringLiteral("removeSearchItemButton"));
  removeSearchItemButton->setFixedSize(21, 21);
  removeSearchItemButton->setCheckable(false);
  removeSearchItemButton->setIcon(ZRWidgetsLoadIcon(QStringLiteral(":/ZRWidgets/Buttons/Delete.png")));
  horizontalLayout->addWidget(removeSearchItemButton);
  retranslateUi(row);
}

void Ui_BRFilterSearchCriteriaEditor::retranslateUi(QWidget* row) {
  row->setWindowTitle(QCoreApplication::translate("BRFilterSearchCriteriaEditor", "Form"));
  removeSearchItemButton->setText(QStringLiteral("-"));
}

BRFilterSearchCriteriaEditor::BRFilterSearchCriteriaEditor(KLServiceAsk<ZRExploreService*> catalogue, QWidget* parent)
    : QWidget(parent), BRSearchCriteriaData(std::move(catalogue)), mUi(new Ui_BRFilterSearchCriteriaEditor()) {
  mUi->setupUi(this);
  // Single-shot timers: a handler that finds its value still moving starts its timer again itself,
  // so nothing fires while the row is at rest.
  mTextTimer.setSingleShot(true);
  mIntegerTimer.setSingleShot(true);
  // The types go in before the type connection: a new row shows "Aperture" with its value
  // controls untouched until reset, setType or load prepares them.
  populateComboBoxFieldTypeData();
  connect(mUi->removeSearchItemButton, &QToolButton::clicked, this, [this] { emit removeCriteriaEditor(this); });
  connect(mUi->fieldTypeComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
          &BRFilterSearchCriteriaEditor::onFieldTypeIndexChanged);
  connect(mUi->optionsValueComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
          [this](int) { emit criteriaChanged(this); });
  connect(mUi->optionsValueLineEdit, &QLineEdit::textChanged, this, &BRFilterSearchCriteriaEditor::onOptionTextChanged);
  connect(&mTextTimer, &QTimer::timeout, this, &BRFilterSearchCriteriaEditor::onTextTimer);
  connect(mUi->optionsValueIntLineEdit, &MavrelDoubleLineEditBase::valueChanging, this,
          &BRFilterSearchCriteriaEditor::onIntegerValueChanging);
  connect(&mIntegerTimer, &QTimer::timeout, this, &BRFilterSearchCriteriaEditor::onIntegerTimer);
}

BRFilterSearchCriteriaEditor::~BRFilterSearchCriteriaEditor() {
  mTextTimer.stop();
  mIntegerTimer.stop();
  // The BRSearchCriteriaData base is destroyed before QWidget deletes the child widgets, so the
  // line edit outlives it. The validator is therefore taken off while everything still exists. mUi
  // holds only pointers, and Qt frees the widgets themselves.
  mUi->optionsValueLineEdit->setValidator(nullptr);
  delete mUi;
}

QComboBox* BRFilterSearchCriteriaEditor::fieldTypeComboBox() const { return mUi->fieldTypeComboBox; }
QComboBox* BRFilterSearchCriteriaEditor::optionsComboBox() const { return mUi->optionsValueComboBox; }
QLineEdit* BRFilterSearchCriteriaEditor::optionsLineEdit() const { return mUi->optionsValueLineEdit; }
MavrelDoubleLineEditBase* BRFilterSearchCriteriaEditor::optionsIntLineEdit() const {
  return mUi->optionsValueIntLineEdit;
}

void BRFilterSearchCriteriaEditor::reset() { setType(kBRSearchFieldEverything); }

void BRFilterSearchCriteriaEditor::setType(int32_t type) {
  {
    // Blocked because the index change would otherwise run onFieldTypeIndexChanged, which calls
    // setType again and prepares the controls twice. The index is the type less one, so type 5
    // sits at index 4; this holds only while the box lists the types in number order from 1
    // without gaps.
    const QSignalBlocker block(mUi->fieldTypeComboBox);
    mUi->fieldTypeComboBox->setCurrentIndex(type - 1);
  }
  setFieldType(type);
}

void BRFilterSearchCriteriaEditor::setFieldType(int32_t type) {
  showHideControls(type);
  populateLineEditComboBoxOptionsData(type);
}

bool BRFilterSearchCriteriaEditor::showHideControls(int32_t type) {
  // isVisible() is also false when a parent is hidden, as in a collapsed section. The choice of
  // control is then put off until showEvent makes it.
  if (!isVisible()) return false;
  const bool list = isListField(type);
  const bool integer = isIntegerField(type);
  mUi->optionsValueComboBox->setVisible(list);
  mUi->optionsValueIntLineEdit->setVisible(integer);
  // Text fields, and any number outside the table, take the text line.
  mUi->optionsValueLineEdit->setVisible(!list && !integer);
  return true;
}

void BRFilterSearchCriteriaEditor::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Qt marks the widget visible before it delivers this event, so the check in showHideControls
  // passes here.
  showHideControls(getCurrentFieldType());
}

int32_t BRFilterSearchCriteriaEditor::fieldTypeAtIndex(int index) const {
  // An index without an item, such as -1, gives 0, because an invalid QVariant converts to 0;
  // setType(0) then selects index -1 again, which means no item.
  return mUi->fieldTypeComboBox->itemData(index, Qt::UserRole).toInt();
}

void BRFilterSearchCriteriaEditor::setTextAndBlockSignals(const QString& text) {
  // With signals blocked neither the remembered text nor the timer is touched, so this alone
  // reports nothing. If a typed text is still settling, onTextTimer notices the difference and
  // waits another interval.
  const QSignalBlocker block(mUi->optionsValueLineEdit);
  mUi->optionsValueLineEdit->setText(text);
}

void BRFilterSearchCriteriaEditor::load(int32_t type, int32_t value) {
  // Left unblocked on purpose of order: a changed index runs onFieldTypeIndexChanged, which fills
  // the value controls for the new type before a value is looked up in them.
  mUi->fieldTypeComboBox->setCurrentIndex(type - 1);
  if (type != kBRSearchFieldFileType && type != kBRSearchFieldOrientation) return;
  mUi->optionsValueComboBox->show();
  mUi->optionsValueLineEdit->hide();
  mUi->optionsValueIntLineEdit->hide();
  const int32_t index = type == kBRSearchFieldFileType ? indexOfFileTypeData(value) : indexOfOrientationTypeData(value);
  // A value without a matching choice leaves the current choice as it is.
  if (index >= 0) mUi->optionsValueComboBox->setCurrentIndex(index);
}

void BRFilterSearchCriteriaEditor::load(int32_t type, const QString& text) {
  mUi->fieldTypeComboBox->setCurrentIndex(type - 1);
  showHideControls(type);
  if (isListField(type)) {
    setOptionsValueComboBox(text);
  } else if (isTextField(type)) {
    // This emits textChanged if the text differs, so a restored text goes through the settle timer
    // and reports like a typed one.
    mUi->optionsValueLineEdit->setText(text);
  } else if (isIntegerField(type)) {
    // "12" gives 12; "2.8", an empty text or a number too large for an int fails to convert and is
    // shown as 0.
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    mUi->optionsValueIntLineEdit->setValueAndBlockSignals(ok ? value : 0);
  }
}

void BRFilterSearchCriteriaEditor::setOptionsValueComboBox(const QString& text) {
  QComboBox* combo = mUi->optionsValueComboBox;
  // The match is exact, including case: with "JPEG" in the list, "jpeg" is added as a new choice.
  // Restoring the same text again finds the added choice, so it is not added twice.
  int index = combo->findText(text, Qt::MatchExactly);
  if (index < 0) {
    combo->addItem(text);
    index = combo->count() - 1;
  }
  combo->setCurrentIndex(index);
}

void BRFilterSearchCriteriaEditor::onIntCriteriaChanged(int value) {
  (void)value;
  emit criteriaChanged(this);
}

void BRFilterSearchCriteriaEditor::onFieldTypeIndexChanged(int index) { setType(fieldTypeAtIndex(index)); }

void BRFilterSearchCriteriaEditor::onOptionTextChanged(const QString& text) {
  // Each change restarts the running timer. Typing "cat" with keys at 0, 100 and 200 ms fires
  // once, at about 600 ms, with the whole word.
  mRememberedText = text;
  mTextTimer.start(kSettleMilliseconds);
}

void BRFilterSearchCriteriaEditor::onTextTimer() {
  const QString text = mUi->optionsValueLineEdit->text();
  if (text == mRememberedText) {
    mTextTimer.stop();
    onOptionValueTextEdited(text);
    return;
  }
  // Changed behind the timer's back (a text put in without signals): wait once more.
  mRememberedText = text;
  mTextTimer.start(kSettleMilliseconds);
}

void BRFilterSearchCriteriaEditor::onIntegerValueChanging(double value) {
  const int32_t truncated = static_cast<int32_t>(std::trunc(value));
  // Only the whole part counts: going from 12.2 to 12.7 leaves 12 remembered and starts no timer,
  // while 13.0 starts one.
  if (truncated == mRememberedInteger) return;
  mRememberedInteger = truncated;
  mIntegerTimer.start(kSettleMilliseconds);
}

void BRFilterSearchCriteriaEditor::onIntegerTimer() {
  const int32_t value = static_cast<int32_t>(std::trunc(shownValue(mUi->optionsValueIntLineEdit)));
  // The control may show another number than the last one announced; that number is then
  // remembered and has to stand still for a full interval before it is reported.
  if (value == mRememberedInteger) {
    mIntegerTimer.stop();
    emit criteriaChanged(this);
    return;
  }
  mRememberedInteger = value;
  mIntegerTimer.start(kSettleMilliseconds);
}

void BRFilterSearchCriteriaEditor::onOptionValueTextEdited(const QString& text) {
  // A single character is neither reported nor treated as cleared. Settling in turn on "c", "cat",
  // "c" and an empty text reports for "cat" and for the empty text only; mTextActive stays set
  // through the second "c", and a further empty text reports nothing.
  if (text.size() >= 2) {
    mTextActive = true;
    emit criteriaChanged(this);
  } else if (text.isEmpty() && mTextActive) {
    mTextActive = false;
    emit criteriaChanged(this);
  }
}
