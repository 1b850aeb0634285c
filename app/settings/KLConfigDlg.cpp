#include "KLConfigDlg.h"

#include "KLConfigPane.h"

#include <ZRQtCore/ZRConfig.h>
#include <ZRWidgets/MavrelPane.h>
#include <ZRWidgets/MavrelPanes.h>
#include <ZRWidgets/MavrelScrollArea.h>

#include <QDialogButtonBox>
#include <QVBoxLayout>

KLConfigDlg::KLConfigDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      mScrollArea(new MavrelScrollArea(this)),
      mControlPanes(new MavrelPanes()),
      mButtonBox(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this)) {
  setWindowTitle(QStringLiteral("Dialog"));
  resize(572, 453);
  auto* layout = new QVBoxLayout(this);
  layout->setObjectName(QStringLiteral("verticalLayout"));
  mScrollArea->setObjectName(QStringLiteral("mScrollArea"));
  mScrollArea->setFrameShape(QFrame::NoFrame);
  mScrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  mScrollArea->setWidgetResizable(true);
  mControlPanes->setObjectName(QStringLiteral("mControlPanes"));
  mScrollArea->setWidget(mControlPanes);
  mButtonBox->setObjectName(QStringLiteral("buttonBox"));
  layout->addWidget(mScrollArea);
  layout->addWidget(mButtonBox);
  connect(mButtonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(mButtonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

int32_t KLConfigDlg::createPanes() {
  ZRConfig* model = ZRConfig::sharedInstance();
  for (uint32_t i = 0; i < model->bundleCount(); ++i) {
    ZRConfigBundle* bundle = model->bundleAtIndex(i);
    auto* content = new KLConfigPane();
    auto* pane = new MavrelPane();
    content->initialize(bundle);
    pane->setControlsWidget(content);
    // Configuration panes neither move nor take the selection.
    pane->setMovable(false);
    pane->setSelectable(false);
    mControlPanes->insertPane(pane, -1, true);
  }
  return 0;
}

void KLConfigDlg::run() {
  createPanes();
  if (exec() == QDialog::Accepted) ZRConfig::sharedInstance()->save();
}
