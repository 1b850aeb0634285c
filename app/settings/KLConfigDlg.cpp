/*
 * Builds the dialog in two steps: the constructor makes the scroll area and buttons, and run has
 * createPanes add the panes before it opens the dialog modally. The panes' bindings write edits to
 * the model as they are made, so the dialog's result decides only whether the model is saved.
 * Cancel does not take the edits back.
 */
#include "KLConfigDlg.h"

#include "KLConfigPane.h"

#include <ZRQtBase/ZRConfig.h>
#include <ZRWidgets/MavrelFont.h>
#include <ZRWidgets/MavrelPane.h>
#include <ZRWidgets/MavrelPanes.h>
#include <ZRWidgets/MavrelScrollArea.h>
#include <ZRWidgets/ZRTheme.h>

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

KLConfigDlg::KLConfigDlg(ZRConfig& config, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      mConfig(config),
      mScrollArea(new MavrelScrollArea(this)),
      mControlPanes(new MavrelPanes()),
      mButtonBox(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this)) {
  setWindowTitle(tr("Configuration"));
  resize(572, 453);
  // A window of its own does not take the main window's colours and font.
  MavrelFont::setFont(this);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, ZRTheme::BACKGROUND_COLOR);
  colours.setColor(QPalette::WindowText, ZRTheme::TEXT_COLOR);
  setPalette(colours);
  auto* layout = new QVBoxLayout(this);
  layout->setObjectName(QStringLiteral("verticalLayout"));
  mScrollArea->setObjectName(QStringLiteral("mScrollArea"));
  mScrollArea->setFrameShape(QFrame::NoFrame);
  mScrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The panes follow the width of the viewport, which is why the dialog can do without a
  // horizontal scroll bar.
  mScrollArea->setWidgetResizable(true);
  mControlPanes->setObjectName(QStringLiteral("mControlPanes"));
  // The scroll area becomes the owner of the panes widget, which was made without a parent.
  mScrollArea->setWidget(mControlPanes);
  mButtonBox->setObjectName(QStringLiteral("buttonBox"));
  layout->addWidget(mScrollArea);
  layout->addWidget(mButtonBox);
  connect(mButtonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(mButtonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

int32_t KLConfigDlg::createPanes() {
  ZRConfig* model = &mConfig;
  QList<KLConfigPane*> contents;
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
    contents.append(content);
  }
  // One label column for all panes, as wide as the widest label.
  int labelWidth = 0;
  // This needs a pass of its own, because the widest label is known only once the rows of all
  // panes exist. Panes that need 80, 120 and 95 all get 120.
  for (const KLConfigPane* content : contents) labelWidth = std::max(labelWidth, content->labelColumnWidth());
  for (KLConfigPane* content : contents) content->setLabelColumnWidth(labelWidth);
  // Values change by the wheel only once the control has the focus (a click or the Tab
  // key); the wheel alone never gives it the focus.
  for (QWidget* control : mControlPanes->findChildren<QWidget*>()) {
    // The search sees only widgets that exist now, so it must come after the panes are filled; a
    // control added later would get neither the focus policy nor the filter.
    if (qobject_cast<QComboBox*>(control) == nullptr && qobject_cast<QAbstractSpinBox*>(control) == nullptr) continue;
    control->setFocusPolicy(Qt::StrongFocus);
    control->installEventFilter(this);
  }
  return 0;
}

bool KLConfigDlg::eventFilter(QObject* watched, QEvent* event) {
  auto* control = qobject_cast<QWidget*>(watched);
  // A control with the focus falls through to the base class and handles the wheel itself.
  if (event->type() != QEvent::Wheel || control == nullptr || control->hasFocus()) return QDialog::eventFilter(watched, event);
  // The scroll bar handles the event before this call returns, and the event still belongs to Qt's
  // dispatch.
  QCoreApplication::sendEvent(mScrollArea->verticalScrollBar(), event);
  // True stops the event here; otherwise the control would receive it too and change its value.
  return true;
}

void KLConfigDlg::run() {
  createPanes();
  // Closing the window from its title bar or with Escape ends in a rejection, so it skips the save
  // like Cancel.
  if (exec() == QDialog::Accepted) mConfig.save();
}
