/*
 * Lays out a file size label and read-only width and height fields, then lends those three widgets
 * to the scale dialog through Init. No size is worked out or sent from here: the fields stay empty
 * until the dialog writes to them.
 */
#include "KRPanePixelDimensions.h"

#include "KRPaneSupport.h"
#include "ScaleDialog.h"

#include <ZRWidgets/MavrelDoubleLineEdit.h>
#include <ZRWidgets/MavrelFont.h>
#include <ZRWidgets/MavrelLabel.h>
#include <ZRWidgets/ZRWidgetsStyle.h>

#include <QEvent>
#include <QFormLayout>

KRPanePixelDimensions::KRPanePixelDimensions(KRPlugin* plugin, QWidget* parent)
    : MavrelPaneControlsWidget(parent), mPlugin(plugin) {
  auto* form = new QFormLayout(this);
  mFileSizeCaption = KRPaneSupport::makeLabel("label1", this);
  mFileSize = new MavrelLabel(this);
  mFileSize->setObjectName(QStringLiteral("fileSizeLabel"));
  mFileSize->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  mFileSize->setMinimumWidth(160);
  form->addRow(mFileSizeCaption, mFileSize);
  mWidthCaption = KRPaneSupport::makeLabel("label2", this);
  mWidth = new MavrelDoubleLineEdit(this);
  mWidth->setObjectName(QStringLiteral("widthEdit"));
  form->addRow(mWidthCaption, mWidth);
  mHeightCaption = KRPaneSupport::makeLabel("label3", this);
  mHeight = new MavrelDoubleLineEdit(this);
  mHeight->setObjectName(QStringLiteral("heightEdit"));
  form->addRow(mHeightCaption, mHeight);
  // Runs once all six labels and fields exist, because it writes to every one of them.
  retranslateUi();

  setTabFocusChildrenOnly(true);
  MavrelFont::setFont(MavrelFont::kFont, this);
  const QString border = ZRWidgetsGetStyleSheet(QStringLiteral(":/ZRWidgets/StyleSheets/MavrelLineEditBorder.stylesheet"));
  for (MavrelDoubleLineEdit* edit : {mWidth, mHeight}) {
    edit->setStyleSheet(border);
    edit->setRange(0, 500000);
    // Shown only: the size is set in the Document Size pane.
    edit->setReadOnly(true);
  }
  mFileSize->setToolTip(tr("This is the opened file size of the photo and the current magnification"));
  mWidth->setToolTip(tr("Set the width of the crop"));
  mHeight->setToolTip(tr("Set the height of the crop"));
}

void KRPanePixelDimensions::retranslateUi() {
  setWindowTitle(tr("Pixel Dimensions"));
  mFileSizeCaption->setText(tr("File Size"));
  mWidthCaption->setText(tr("Width"));
  mHeightCaption->setText(tr("Height"));
  // The values go along with the old captions, so after a language change the three fields are
  // blank until the dialog writes them again.
  mFileSize->clear();
  mWidth->clear();
  mHeight->clear();
}

void KRPanePixelDimensions::Init(ScaleDialog* dialog, HBXCropToolCtrlr* cropTool) {
  mDialog = dialog;
  mCropTool = cropTool;
  // With a null dialog the pointers above are still stored, but the fields are handed to nobody.
  // The widgets stay children of this pane, so the dialog may use them only while the pane lives.
  if (dialog) dialog->setPixelDimensionFields(mFileSize, mWidth, mHeight);
}

void KRPanePixelDimensions::readSettings() { KRPaneSupport::touchGroup(mPlugin, "PixelDimensions"); }
void KRPanePixelDimensions::writeSettings() { KRPaneSupport::touchGroup(mPlugin, "PixelDimensions"); }

void KRPanePixelDimensions::changeEvent(QEvent* event) {
  MavrelPaneControlsWidget::changeEvent(event);
  // The base class has already had the event by now, so its own handling takes place for every
  // event type.
  if (event->type() == QEvent::LanguageChange) retranslateUi();
}
