/*
 * Builds and runs the dialog in which the user picks another storage service. The constructor
 * creates the widgets, fits the window to its texts and connects the buttons, but leaves the combo
 * box empty. run then fills it through loadServices, shows the dialog modally and turns the chosen
 * entry back into a service type. That type travels as the entry's item data, so the visible name
 * plays no part in the answer.
 */
#include "YSSwitchServiceDlg.h"

#include <ZRQtRemote/ZRRemoteService.h>
#include <ZRQtRemote/ZRRemoteServiceMgr.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSpacerItem>
#include <QStyle>
#include <QVBoxLayout>

// The dialog or one of its child widgets becomes the parent of what is made here, so Qt deletes
// the widgets together with the dialog.
void Ui_YSSwitchServiceDlg::setupUi(QDialog* dialog) {
  if (dialog->objectName().isEmpty()) dialog->setObjectName(QStringLiteral("YSSwitchServiceDlg"));
  dialog->setWindowModality(Qt::ApplicationModal);
  dialog->resize(400, 209);
  dialog->setModal(true);
  verticalLayout = new QVBoxLayout(dialog);
  verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
  label = new QLabel(dialog);
  label->setObjectName(QStringLiteral("label"));
  label->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignTop);
  label->setWordWrap(true);
  verticalLayout->addWidget(label);
  verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
  widget_2 = new QWidget(dialog);
  widget_2->setObjectName(QStringLiteral("widget_2"));
  horizontalLayout_2 = new QHBoxLayout(widget_2);
  horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
  horizontalLayout_2->setContentsMargins(0, 0, 0, 0);
  comboService = new QComboBox(widget_2);
  comboService->setObjectName(QStringLiteral("comboService"));
  // The list is still empty at this point; this policy lets the box widen to fit the names that
  // loadServices adds later.
  comboService->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  horizontalLayout_2->addWidget(comboService);
  horizontalLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  verticalLayout->addWidget(widget_2);
  verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
  widget = new QWidget(dialog);
  widget->setObjectName(QStringLiteral("widget"));
  horizontalLayout = new QHBoxLayout(widget);
  horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
  // The row's own margins are zero because the outer layout already has some. Just the top takes
  // the style's margin, which sets the buttons apart from the combo box.
  const int top = dialog->style()->pixelMetric(QStyle::PM_LayoutTopMargin);
  horizontalLayout->setContentsMargins(0, top, 0, 0);
  horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  btnCancel = new QPushButton(widget);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  horizontalLayout->addWidget(btnCancel);
  btnChange = new QPushButton(widget);
  btnChange->setObjectName(QStringLiteral("btnChange"));
  horizontalLayout->addWidget(btnChange);
  verticalLayout->addWidget(widget);
  retranslateUi(dialog);
  // Matches children by object name, so the names must be in place by now.
  QMetaObject::connectSlotsByName(dialog);
}

// Needs the widgets to exist. Service names are not set here; they come from the services
// themselves.
void Ui_YSSwitchServiceDlg::retranslateUi(QDialog* dialog) {
  dialog->setWindowTitle(QCoreApplication::translate("YSSwitchServiceDlg", "Change Storage Service Account?"));
  label->setText(QCoreApplication::translate(
      "YSSwitchServiceDlg",
      "Changing storage service accounts will remove any published photos stored in your current storage service "
      "account and will republish them to the new storage service account. Your original photos will not be "
      "altered. Select a new storage service provider below."));
  btnCancel->setText(QCoreApplication::translate("YSSwitchServiceDlg", "Cancel"));
  btnChange->setText(QCoreApplication::translate("YSSwitchServiceDlg", "Change"));
}

// Keeps a reference to the service manager, which must outlive the dialog. Closing the window from
// its title bar counts as a rejection, the same as btnCancel.
YSSwitchServiceDlg::YSSwitchServiceDlg(ZRRemoteServiceMgr& services, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), mServices(services), mUi(new Ui_YSSwitchServiceDlg()) {
  mUi->setupUi(this);
  // The form's size is kept unless the wrapped texts need more height in the font at hand.
  if (layout() && layout()->hasHeightForWidth()) {
    // For the starting size of 400 by 209, a needed height of 250 gives 400 by 250, and 180
    // changes nothing.
    const int needed = layout()->totalHeightForWidth(width());
    if (needed > height()) resize(width(), needed);
  }
  connect(mUi->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(mUi->btnChange, &QPushButton::clicked, this, &QDialog::accept);
}

// The struct holds pointers only, so deleting it does not touch the widgets, which the dialog's
// own destruction removes.
YSSwitchServiceDlg::~YSSwitchServiceDlg() { delete mUi; }

// Appends to whatever the combo box holds. Since run calls it, calling it beforehand as well would
// list the services twice.
void YSSwitchServiceDlg::loadServices(ZRRemoteServiceType current) {
  const QList<ZRRemoteService*> services = mServices.remoteDriveServices();
  for (const ZRRemoteService* service : services) {
    if (service->type() == current) continue;
    // Stored as an int so that run can read it back with toInt.
    mUi->comboService->addItem(QIcon(), service->name(), static_cast<int>(service->type()));
  }
  // With no other service to offer, the box stays without a current entry.
  mUi->comboService->setCurrentIndex(0);
}

// Blocks in exec until the user answers.
int32_t YSSwitchServiceDlg::run(ZRRemoteServiceType current) {
  loadServices(current);
  if (exec() != QDialog::Accepted) return 0;
  // If the list was empty, currentData is an invalid QVariant and toInt gives 0, the same answer
  // as a cancel.
  return mUi->comboService->currentData().toInt();
}
