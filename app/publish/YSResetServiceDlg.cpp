/*
 * Builds and runs the dialog that confirms a reset. The constructor has Ui_YSResetServiceDlg
 * create the widgets and set their texts, then grows the window if needed and connects the buttons
 * and check boxes. The two answers live in the check boxes themselves, and the accessors read them
 * from there while the dialog exists. A caller therefore looks at the dialog's result first and at
 * the accessors second.
 */
#include "YSResetServiceDlg.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

// Widgets get their parent at construction, so Qt's parent tree owns them and the pointers here
// are plain references. The texts are set last, by retranslateUi.
void Ui_YSResetServiceDlg::setupUi(QDialog* dialog) {
  if (dialog->objectName().isEmpty()) dialog->setObjectName(QStringLiteral("YSResetServiceDlg"));
  dialog->resize(438, 217);
  verticalLayout = new QVBoxLayout(dialog);
  verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
  labelTitle = new QLabel(dialog);
  labelTitle->setObjectName(QStringLiteral("labelTitle"));
  verticalLayout->addWidget(labelTitle);
  labelText = new QLabel(dialog);
  labelText->setObjectName(QStringLiteral("labelText"));
  labelText->setWordWrap(true);
  verticalLayout->addWidget(labelText);
  widget_2 = new QWidget(dialog);
  widget_2->setObjectName(QStringLiteral("widget_2"));
  verticalLayout_2 = new QVBoxLayout(widget_2);
  verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
  cbKeepMeSignedIn = new QCheckBox(widget_2);
  cbKeepMeSignedIn->setObjectName(QStringLiteral("cbKeepMeSignedIn"));
  cbKeepMeSignedIn->setChecked(true);
  verticalLayout_2->addWidget(cbKeepMeSignedIn);
  cbRepublish = new QCheckBox(widget_2);
  cbRepublish->setObjectName(QStringLiteral("cbRepublish"));
  cbRepublish->setChecked(true);
  verticalLayout_2->addWidget(cbRepublish);
  verticalLayout->addWidget(widget_2);
  // Takes up spare height, so the button row stays at the bottom when the window grows.
  verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
  widget = new QWidget(dialog);
  widget->setObjectName(QStringLiteral("widget"));
  horizontalLayout = new QHBoxLayout(widget);
  horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
  horizontalLayout->setContentsMargins(0, 0, 0, 0);
  horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  btnCancel = new QPushButton(widget);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  // Push buttons in a QDialog are autoDefault from the start. Switching that off here leaves
  // btnReset as the button that Enter presses.
  btnCancel->setAutoDefault(false);
  horizontalLayout->addWidget(btnCancel);
  btnReset = new QPushButton(widget);
  btnReset->setObjectName(QStringLiteral("btnReset"));
  horizontalLayout->addWidget(btnReset);
  verticalLayout->addWidget(widget);
  retranslateUi(dialog);
  // Looks children up by object name, so it has to follow the setObjectName calls.
  QMetaObject::connectSlotsByName(dialog);
}

// Dereferences the widgets, so it can run only after they are created. It changes nothing but
// texts, so calling it again keeps the user's ticks.
void Ui_YSResetServiceDlg::retranslateUi(QDialog* dialog) {
  dialog->setWindowTitle(QCoreApplication::translate("YSResetServiceDlg", "Reset"));
  labelTitle->setText(QCoreApplication::translate("YSResetServiceDlg", "Reset Fotrel?"));
  labelText->setText(QCoreApplication::translate(
      "YSResetServiceDlg",
      "This will reset your Fotrel account.  All photos and metadata stored in the cloud will be removed.  Your "
      "original photos on your computer will be untouched."));
  cbKeepMeSignedIn->setText(QCoreApplication::translate("YSResetServiceDlg", "Keep Me Signed-In to My Storage Account"));
  cbRepublish->setText(QCoreApplication::translate("YSResetServiceDlg", "Republish My Selected Albums and Favorites"));
  btnCancel->setText(QCoreApplication::translate("YSResetServiceDlg", "Cancel"));
  btnReset->setText(QCoreApplication::translate("YSResetServiceDlg", "Reset"));
}

YSResetServiceDlg::YSResetServiceDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), mUi(new Ui_YSResetServiceDlg()) {
  mUi->setupUi(this);
  // The form's size is kept unless the wrapped texts need more height in the font at hand.
  if (layout() && layout()->hasHeightForWidth()) {
    // With the starting size of 438 by 217, a needed height of 240 gives 438 by 240, while 200
    // leaves the size alone.
    const int needed = layout()->totalHeightForWidth(width());
    if (needed > height()) resize(width(), needed);
  }
  connect(mUi->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(mUi->btnReset, &QPushButton::clicked, this, &QDialog::accept);
  // clicked fires for user actions and not for setChecked, so a tick changed from code through
  // ui() does not update cbRepublish. Both boxes start ticked and enabled, which already agrees
  // with this rule.
  connect(mUi->cbKeepMeSignedIn, &QCheckBox::clicked, this, [this](bool checked) {
    // Clearing the tick as well as disabling the box makes leavePublishedItems answer false.
    // Ticking cbKeepMeSignedIn again enables cbRepublish but does not restore its tick.
    if (!checked) mUi->cbRepublish->setChecked(false);
    mUi->cbRepublish->setEnabled(checked);
  });
}

// Frees just the struct of pointers; the widgets go with the dialog, their parent.
YSResetServiceDlg::~YSResetServiceDlg() { delete mUi; }

// Reads the current tick whether the dialog was accepted or cancelled.
bool YSResetServiceDlg::leaveAuthorization() const { return mUi->cbKeepMeSignedIn->isChecked(); }

bool YSResetServiceDlg::leavePublishedItems() const { return mUi->cbRepublish->isChecked(); }
