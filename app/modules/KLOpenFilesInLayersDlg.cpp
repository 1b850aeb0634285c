/*
 * Builds the Layers warning in code and reduces the user's choice to one bool. The button slots
 * only end the modal loop; run() does the work once exec() has returned, so the documents, the
 * module manager and the settings are asked for only then. OK and Save and Close both accept the
 * dialog, so mSaveAndCloseChosen tells run() which of them it was.
 */
#include "KLOpenFilesInLayersDlg.h"

#include "KLDoc.h"
#include "KLDocMgr.h"
#include "KLPluginMgr.h"
#include "KLSettings.h"

#include <ZRWidgets/MavrelFont.h>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

KLOpenFilesInLayersDlg::KLOpenFilesInLayersDlg(const KLAppContext& context, QWidget* parent)
    : QDialog(parent),
      mDocs(context, &KLAppContext::docMgr),
      mModules(context, &KLAppContext::pluginMgr),
      mSettings(context, &KLAppContext::settings) {
  setObjectName(QStringLiteral("KLOpenFilesInLayersDlg"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  resize(474, 137);
  setWindowTitle(tr("Open Files in Layers"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(9, 8, 9, 9);
  // The layout holds the dialog at its size hint, so the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  mLabel = new QLabel(tr("You have files open in Layers.  If you go to Browse they will remain open until you return "
                         "to Layers to close them or quit."),
                      this);
  mLabel->setObjectName(QStringLiteral("label"));
  mLabel->setWordWrap(true);
  layout->addWidget(mLabel);
  mDontWarnMeAgain = new QCheckBox(tr("Don't show me this message again"), this);
  mDontWarnMeAgain->setObjectName(QStringLiteral("cbDontWarnMeAgain"));
  QFont font = mDontWarnMeAgain->font();
  font.setPointSize(MavrelFont::kPointSize);
  mDontWarnMeAgain->setFont(font);
  layout->addWidget(mDontWarnMeAgain);

  auto* row = new QWidget(this);
  auto* rowLayout = new QHBoxLayout(row);
  rowLayout->setSpacing(0);
  rowLayout->setContentsMargins(0, 0, 0, 0);
  auto button = [row](const QString& text, const char* name) {
    auto* b = new QPushButton(text, row);
    b->setObjectName(QLatin1String(name));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then press
    // the focused one. With this off, Enter goes to OK, the default button.
    b->setAutoDefault(false);
    return b;
  };
  mSaveAndClose = button(tr("Save and Close"), "btnSaveAndClose");
  mCancel = button(tr("Cancel"), "btnCancel");
  mOK = button(tr("OK"), "btnOK");
  mOK->setDefault(true);
  rowLayout->addWidget(mSaveAndClose);
  rowLayout->addItem(new QSpacerItem(130, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  rowLayout->addWidget(mCancel);
  rowLayout->addWidget(mOK);
  layout->addWidget(row);
  connect(mOK, &QPushButton::clicked, this, &KLOpenFilesInLayersDlg::on_btnOK_clicked);
  connect(mCancel, &QPushButton::clicked, this, &KLOpenFilesInLayersDlg::on_btnCancel_clicked);
  connect(mSaveAndClose, &QPushButton::clicked, this, &KLOpenFilesInLayersDlg::on_btnSaveAndClose_clicked);
}

KLOpenFilesInLayersDlg::~KLOpenFilesInLayersDlg() = default;

bool KLOpenFilesInLayersDlg::run() {
  // Cancel, Escape and the title bar's close button all end here: no document is touched and the
  // check box is ignored.
  if (exec() != QDialog::Accepted) return false;
  bool result = true;
  if (mSaveAndCloseChosen) {
    KLDocMgr* docs = &mDocs();
    // The current document is reported before closeAll(), while its two paths can still be read
    // from it.
    if (KLDoc* doc = docs->current()) mModules().updateItemCompleted(doc->originalPath(), doc->docPath());
    result = docs->closeAll(kKLCloseSave);
  }
  // Reached after either accepting button, even when closeAll() answered false: the warning is
  // then switched off although the switch does not go on.
  if (mDontWarnMeAgain->isChecked()) mSettings().mWarnOpenFilesInLayers = 0;
  return result;
}

void KLOpenFilesInLayersDlg::on_btnOK_clicked() { accept(); }

void KLOpenFilesInLayersDlg::on_btnCancel_clicked() { reject(); }

void KLOpenFilesInLayersDlg::on_btnSaveAndClose_clicked() {
  // Nothing sets this back to false, so a dialog object is good for one run().
  mSaveAndCloseChosen = true;
  accept();
}
