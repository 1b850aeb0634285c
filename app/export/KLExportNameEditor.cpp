/*
 * Runs one row of a file-name rule editor, keeping a text field and a reference-counted rule in
 * step. A choice in the type menu goes through updateControls, which retypes the rule and then has
 * updateRuleType dress the field for it. Typing goes straight into the rule. Both paths end in
 * ruleChanged, while load fills the row silently. Add and remove are passed on as signals carrying
 * the row, so its owner does the work.
 */
#include "KLExportNameEditor.h"

#include <ZRWidgets/MavrelFilePathValidator.h>
#include <ZRWidgets/MavrelLineEdit.h>
#include <ZRWidgets/MavrelMenu.h>
#include <ZRWidgets/MavrelToolButton.h>
#include <ZRWidgets/ZRWidgetsImages.h>

#include <QAction>
#include <QHBoxLayout>
#include <QIntValidator>

KLExportNameEditor::KLExportNameEditor(QWidget* parent) : QWidget(parent), mRule(new KLBatchNameRule()) {
  setWindowTitle(QStringLiteral("Form"));
  resize(215, 27);
  auto* layout = new QHBoxLayout(this);
  layout->setObjectName(QStringLiteral("horizontalLayout"));
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  mTextLineEdit = new MavrelLineEdit(this);
  mTextLineEdit->setObjectName(QStringLiteral("mTextLineEdit"));
  mTextLineEdit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  mTextLineEdit->setMinimumSize(32, 26);
  layout->addWidget(mTextLineEdit);
  auto* buttons = new QWidget(this);
  buttons->setObjectName(QStringLiteral("widgetButtons"));
  auto* buttonsLayout = new QHBoxLayout(buttons);
  buttonsLayout->setObjectName(QStringLiteral("horizontalLayout_2"));
  buttonsLayout->setContentsMargins(0, 0, 0, 0);
  mPopupMenuButton = new MavrelToolButton(buttons);
  mPopupMenuButton->setObjectName(QStringLiteral("mPopupMenuButton"));
  mPopupMenuButton->setPopupMode(QToolButton::InstantPopup);
  mAddButton = new MavrelToolButton(buttons);
  mAddButton->setObjectName(QStringLiteral("mAddButton"));
  mAddButton->setCheckable(false);
  mRemoveButton = new MavrelToolButton(buttons);
  mRemoveButton->setObjectName(QStringLiteral("mRemoveButton"));
  mRemoveButton->setCheckable(false);
  mRemoveButton->setAutoRaise(false);
  for (QWidget* button : {mPopupMenuButton, mAddButton, mRemoveButton}) buttonsLayout->addWidget(button);
  // The size hint covers the three buttons because they are already in the layout; with this width
  // fixed, the expanding text field takes the rest of the row.
  buttons->setFixedSize(buttons->sizeHint());
  layout->addWidget(buttons);

  auto* menu = new MavrelMenu(mPopupMenuButton);
  const struct {
    const char* text;
    int type;
  } types[] = {{QT_TR_NOOP("Current Name"), kBatchNameRuleCurrentName},
               {QT_TR_NOOP("Text"), kBatchNameRuleText},
               {QT_TR_NOOP("Number"), kBatchNameRuleSerialNumber}};
  // The rule type travels as the action's data, so the trigger handler depends neither on the
  // menu's order nor on the translated text.
  for (const auto& entry : types) menu->addAction(tr(entry.text))->setData(entry.type);
  mPopupMenuButton->setMenu(menu);
  mPopupMenuButton->setIcon(ZRWidgetsLoadIcon(QStringLiteral(":/ZRWidgets/Buttons/DownArrow.png")));
  mAddButton->setIcon(ZRWidgetsLoadIcon(QStringLiteral(":/ZRWidgets/Buttons/Add.png")));
  mRemoveButton->setIcon(ZRWidgetsLoadIcon(QStringLiteral(":/ZRWidgets/Buttons/Delete.png")));

  connect(mPopupMenuButton, &QToolButton::triggered, this, &KLExportNameEditor::onNameTypeMenuButtonTriggered);
  connect(mAddButton, &QAbstractButton::clicked, this, &KLExportNameEditor::onAddButtonclicked);
  connect(mRemoveButton, &QAbstractButton::clicked, this, &KLExportNameEditor::onRemoveButtonclicked);
  // textEdited reports the user's typing and not setText or clear, so load and updateControls can
  // change the field without writing back into the rule.
  connect(mTextLineEdit, &QLineEdit::textEdited, this, &KLExportNameEditor::onFileNameLineEditTextEdited);
  updateControls(kBatchNameRuleCurrentName);
}

// The child widgets still exist here, since QWidget's own destructor deletes them later, so the
// field can be used to drop its validator first.
KLExportNameEditor::~KLExportNameEditor() {
  setValidator(nullptr);
  mRule->Release();
}

// QLineEdit does not own its validator, so the previous one is deleted here, after the field has
// stopped using it. Passing the installed validator again is harmless: it is compared before the
// delete.
void KLExportNameEditor::setValidator(QValidator* validator) {
  const QValidator* old = mTextLineEdit->validator();
  mTextLineEdit->setValidator(validator);
  if (old && old != validator) delete old;
}

// Clearing the field does not reach onFileNameLineEditTextEdited. The rule has its new type, and a
// number its 0, before ruleChanged goes out, so listeners read a finished rule. An unknown type is
// stored but not announced.
void KLExportNameEditor::updateControls(int type) {
  mTextLineEdit->clear();
  mRule->setType(KLBatchNameRuleType(type));
  if (type == kBatchNameRuleSerialNumber) mRule->setSerialNumber(0);
  if (updateRuleType(KLBatchNameRuleType(type))) emit ruleChanged();
}

bool KLExportNameEditor::updateRuleType(KLBatchNameRuleType type) {
  switch (type) {
    case kBatchNameRuleCurrentName:
      mTextLineEdit->setVisible(true);
      mTextLineEdit->setReadOnly(true);
      mTextLineEdit->setPlaceholderText(QStringLiteral("Current Name"));
      setValidator(nullptr);
      return true;
    case kBatchNameRuleText:
      mTextLineEdit->setVisible(true);
      mTextLineEdit->setEnabled(true);
      mTextLineEdit->setReadOnly(false);
      mTextLineEdit->setPlaceholderText(QStringLiteral("Text"));
      setValidator(new MavrelFilePathValidator(mTextLineEdit));
      return true;
    case kBatchNameRuleSerialNumber:
      mTextLineEdit->setVisible(true);
      mTextLineEdit->setEnabled(true);
      mTextLineEdit->setReadOnly(false);
      mTextLineEdit->setPlaceholderText(QStringLiteral("Number"));
      // An empty field counts as intermediate for QIntValidator, so the user can clear it and type
      // a new number.
      setValidator(new QIntValidator(0, 999, mTextLineEdit));
      return true;
  }
  setValidator(nullptr);
  return false;
}

void KLExportNameEditor::onNameTypeMenuButtonTriggered(QAction* action) {
  if (action) updateControls(action->data().toInt());
}

void KLExportNameEditor::onFileNameLineEditTextEdited(const QString& text) {
  mRule->setTypedText(text);
  emit ruleChanged();
}

// The rule's own setters are used, not updateControls, which would clear the text and restart a
// number at 0. The field shows the text read back from the row's rule; for an unknown type it
// keeps what it had.
void KLExportNameEditor::load(const KLBatchNameRule* rule) {
  if (!rule) return;
  mRule->setText(rule->text());
  mRule->setSerialNumber(rule->serialNumber());
  mRule->setType(rule->type());
  if (updateRuleType(rule->type())) mTextLineEdit->setText(mRule->text());
}

void KLExportNameEditor::setAddButtonEnabled(bool enabled) { mAddButton->setEnabled(enabled); }

void KLExportNameEditor::onAddButtonclicked() { emit insertAfterNameEditor(this); }

void KLExportNameEditor::onRemoveButtonclicked() { emit removeNameEditor(this); }
