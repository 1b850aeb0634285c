#include "KLBatchNameEditor.h"

#include <ZRWidgets/MavrelFilePathValidator.h>

#include <QComboBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QToolButton>

KLBatchNameEditor::KLBatchNameEditor(QWidget* parent) : QWidget(parent), mRule(new KLBatchNameRule()) {
  mRule->setType(kBatchNameRuleText);
  setObjectName(QStringLiteral("KLBatchNameEditor"));
  setWindowTitle(tr("Form"));
  resize(471, 31);
  mLayout = new QHBoxLayout(this);
  mLayout->setObjectName(QStringLiteral("horizontalLayout_3"));
  mLayout->setContentsMargins(4, 4, 4, 4);
  mComboBoxType = new QComboBox(this);
  mComboBoxType->setObjectName(QStringLiteral("comboBoxType"));
  mLayout->addWidget(mComboBoxType);
  mWidgetLineEdit = new QWidget(this);
  mWidgetLineEdit->setObjectName(QStringLiteral("widgetLineEdit"));
  auto* fieldLayout = new QHBoxLayout(mWidgetLineEdit);
  fieldLayout->setObjectName(QStringLiteral("horizontalLayout"));
  fieldLayout->setContentsMargins(0, 0, 0, 0);
  mLineEditText = new QLineEdit(mWidgetLineEdit);
  mLineEditText->setObjectName(QStringLiteral("lineEditText"));
  fieldLayout->addWidget(mLineEditText);
  mLayout->addWidget(mWidgetLineEdit, 100);
  mWidgetButtons = new QWidget(this);
  mWidgetButtons->setObjectName(QStringLiteral("widgetButtons"));
  mWidgetButtons->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  auto* buttonLayout = new QHBoxLayout(mWidgetButtons);
  buttonLayout->setObjectName(QStringLiteral("horizontalLayout_2"));
  buttonLayout->setContentsMargins(0, 0, 0, 0);
  mBtnAdd = new QToolButton(mWidgetButtons);
  mBtnAdd->setObjectName(QStringLiteral("btnAdd"));
  mBtnAdd->setToolButtonStyle(Qt::ToolButtonTextOnly);
  mBtnAdd->setText(QStringLiteral("+"));
  mBtnAdd->setIcon(QIcon(QStringLiteral(":/KestinLayers/BatchAddUp")));
  buttonLayout->addWidget(mBtnAdd);
  mBtnRemove = new QToolButton(mWidgetButtons);
  mBtnRemove->setObjectName(QStringLiteral("btnRemove"));
  mBtnRemove->setToolButtonStyle(Qt::ToolButtonTextOnly);
  mBtnRemove->setText(QStringLiteral("-"));
  mBtnRemove->setIcon(QIcon(QStringLiteral(":/KestinLayers/BatchDeleteUp")));
  buttonLayout->addWidget(mBtnRemove);
  mLayout->addWidget(mWidgetButtons);

  connect(mComboBoxType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &KLBatchNameEditor::on_comboBoxType_currentIndexChanged);
  connect(mLineEditText, &QLineEdit::textEdited, this, &KLBatchNameEditor::on_lineEditText_textEdited);
  connect(mBtnAdd, &QToolButton::clicked, this, &KLBatchNameEditor::on_btnAdd_clicked);
  connect(mBtnRemove, &QToolButton::clicked, this, &KLBatchNameEditor::on_btnRemove_clicked);
  // The first item selects itself: a new row is a "Current Name" row.
  mComboBoxType->addItem(tr("Current Name"), static_cast<int>(kBatchNameRuleCurrentName));
  mComboBoxType->addItem(tr("Text"), static_cast<int>(kBatchNameRuleText));
  mComboBoxType->addItem(tr("Serial Number"), static_cast<int>(kBatchNameRuleSerialNumber));
}

KLBatchNameEditor::~KLBatchNameEditor() { mRule->Release(); }

void KLBatchNameEditor::setAddButtonEnabled(bool enabled) { mBtnAdd->setEnabled(enabled); }

KLBatchNameRuleType KLBatchNameEditor::ruleTypeAtIndex(int index) const {
  return static_cast<KLBatchNameRuleType>(mComboBoxType->itemData(index).toInt());
}

KLBatchNameRuleType KLBatchNameEditor::ruleType() const { return ruleTypeAtIndex(mComboBoxType->currentIndex()); }

void KLBatchNameEditor::on_btnAdd_clicked() { emit insertAfterNameEditor(this); }

void KLBatchNameEditor::on_btnRemove_clicked() { emit removeNameEditor(this); }

void KLBatchNameEditor::on_comboBoxType_currentIndexChanged(int index) {
  updateControls(index);
  emit ruleChanged();
}

void KLBatchNameEditor::updateControls(int index) {
  mLineEditText->clear();
  const KLBatchNameRuleType type = ruleTypeAtIndex(index);
  mRule->setType(type);
  QValidator* old = const_cast<QValidator*>(mLineEditText->validator());
  mLineEditText->setValidator(nullptr);
  delete old;
  switch (type) {
    case kBatchNameRuleCurrentName:
      mLineEditText->setVisible(false);
      mLineEditText->setEnabled(false);
      break;
    case kBatchNameRuleText:
      mLineEditText->setVisible(true);
      mLineEditText->setEnabled(true);
      mLineEditText->setValidator(new MavrelFilePathValidator(mLineEditText));
      break;
    case kBatchNameRuleSerialNumber:
      mRule->setSerialNumber(0);
      mLineEditText->setVisible(true);
      mLineEditText->setEnabled(true);
      mLineEditText->setValidator(new QIntValidator(0, 999, mLineEditText));
      break;
    default: break;
  }
}

void KLBatchNameEditor::on_lineEditText_textEdited(const QString& text) {
  mRule->setTypedText(text);
  emit ruleChanged();
}

void KLBatchNameEditor::load(const KLBatchNameRule* rule) {
  if (!rule) return;
  mComboBoxType->setCurrentIndex(static_cast<int>(rule->type()) - 1);
  mRule->setText(rule->text());
  mRule->setSerialNumber(rule->serialNumber());
  mRule->setType(rule->type());
  if (rule->type() == kBatchNameRuleText || rule->type() == kBatchNameRuleSerialNumber)
    mLineEditText->setText(mRule->text());
}
