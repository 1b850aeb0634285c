/*
 * Builds the dialog's widgets in code and fills the list with the pane's user styles behind a
 * header entry. Index 0 means that nothing is chosen, and the slots and exec() all keep to that. A
 * change of the list reaches onIndexChanged, which switches the Delete button; the button leads to
 * onAccepted, which stores the style's id and closes the dialog. exec() either runs the usual
 * modal loop or applies an answer from ZRAlertAnswerer through the same onAccepted.
 */
#include "ZRCoreDeleteStyleDialog.h"

#include "ZRCoreStackPane.h"

#include <ZRAppKit/ZRAlertAnswerer.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

// The widgets are children of the dialog, which deletes them; this object only keeps pointers to
// them. retranslateUi comes last because it writes to the label and the button box made here.
void Ui_ZRCoreDeleteStyleDialog::setupUi(QDialog* dialog) {
  dialog->setObjectName(QStringLiteral("ZRCoreDeleteStyleDialog"));
  dialog->setWindowModality(Qt::ApplicationModal);
  dialog->resize(255, 138);
  dialog->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  verticalLayout = new QVBoxLayout(dialog);
  verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
  // Holds the window at the layout's size hint, so it follows the length of the translated text
  // and the user cannot resize it.
  verticalLayout->setSizeConstraint(QLayout::SetFixedSize);
  // The kit's own face stands for the design's typeface.
  QFont font(QApplication::font().family());
  font.setPointSize(11);
  font.setWeight(QFont::Normal);
  mStylesComboBox = new QComboBox(dialog);
  mStylesComboBox->setObjectName(QStringLiteral("mStylesComboBox"));
  mStylesComboBox->setFont(font);
  mStylesComboBox->setInsertPolicy(QComboBox::InsertAlphabetically);
  verticalLayout->addWidget(mStylesComboBox);
  QFont labelFont(QApplication::font().family());
  labelFont.setPointSize(13);
  mLabel = new QLabel(dialog);
  mLabel->setObjectName(QStringLiteral("mLabel"));
  mLabel->setFont(labelFont);
  mLabel->setWordWrap(true);
  mLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  mLabel->setMargin(3);
  mLabel->setIndent(0);
  verticalLayout->addWidget(mLabel);
  mButtonBox = new QDialogButtonBox(dialog);
  mButtonBox->setObjectName(QStringLiteral("mButtonBox"));
  mButtonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  verticalLayout->addWidget(mButtonBox);
  retranslateUi(dialog);
}

void Ui_ZRCoreDeleteStyleDialog::retranslateUi(QDialog* dialog) {
  dialog->setWindowTitle(ZRCoreDeleteStyleDialog::tr("Delete Style"));
  mLabel->setText(
      ZRCoreDeleteStyleDialog::tr("Are you sure you want to delete the selected style? This can not be undone."));
  // Only the text changes: the button keeps its Ok identity, so it still raises accepted() and is
  // still found by QDialogButtonBox::Ok.
  if (QPushButton* ok = mButtonBox->button(QDialogButtonBox::Ok)) ok->setText(ZRCoreDeleteStyleDialog::tr("Delete"));
}

ZRCoreDeleteStyleDialog::ZRCoreDeleteStyleDialog(QWidget* parent, ZRCoreStackPane* pane)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      mUi(new Ui_ZRCoreDeleteStyleDialog),
      mPane(pane) {
  mUi->setupUi(this);
  if (mPane) {
    QMap<QString, QString> userStyles, factoryStyles;
    mPane->getStylesByType(userStyles, factoryStyles);
    QComboBox* combo = mUi->mStylesComboBox;
    combo->addItem(tr(" - Select Style to Delete - "), QString());
    // QMap iterates in key order, so the names appear sorted. The value goes in as item data,
    // which onAccepted later hands out as the id.
    for (auto it = userStyles.cbegin(); it != userStyles.cend(); ++it) combo->addItem(it.key(), it.value());
    // The header entry only asks; it is never a choice.
    if (auto* model = qobject_cast<QStandardItemModel*>(combo->model())) {
      if (QStandardItem* header = model->item(0)) {
        header->setSelectable(false);
        header->setCheckable(false);
        header->setEnabled(false);
      }
    }
  }
  // The header became current before the slots below are connected, so onIndexChanged has not run
  // and the button's first state is set here.
  if (QPushButton* ok = mUi->mButtonBox->button(QDialogButtonBox::Ok)) ok->setEnabled(false);
  connect(mUi->mButtonBox, &QDialogButtonBox::accepted, this, &ZRCoreDeleteStyleDialog::onAccepted);
  connect(mUi->mButtonBox, &QDialogButtonBox::rejected, this, &ZRCoreDeleteStyleDialog::onRejected);
  connect(mUi->mStylesComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &ZRCoreDeleteStyleDialog::onIndexChanged);
}

// The child widgets live on until the base destructor runs, after mUi is gone. Without the
// disconnects a late signal could reach a slot that reads mUi.
ZRCoreDeleteStyleDialog::~ZRCoreDeleteStyleDialog() {
  disconnect(mUi->mButtonBox, nullptr, this, nullptr);
  disconnect(mUi->mStylesComboBox, nullptr, this, nullptr);
  delete mUi;
}

void ZRCoreDeleteStyleDialog::onIndexChanged(int index) {
  if (QPushButton* ok = mUi->mButtonBox->button(QDialogButtonBox::Ok)) ok->setEnabled(index > 0);
}

void ZRCoreDeleteStyleDialog::onAccepted() {
  // The slot is public and can be called without the button, so the header (0) and an empty list
  // (-1) are refused here too, and the dialog stays open.
  if (mUi->mStylesComboBox->currentIndex() <= 0) return;
  // Stored before done(), which raises the finished signals and ends the modal loop; whoever
  // reacts to them can already read the id.
  mPresetStyleID = mUi->mStylesComboBox->currentData(Qt::UserRole).toString();
  done(QDialog::Accepted);
}

void ZRCoreDeleteStyleDialog::onRejected() { done(QDialog::Rejected); }

int ZRCoreDeleteStyleDialog::exec() {
  int answer = -1;
  // The header is included, so an answer is directly an index of the list.
  QStringList choices;
  for (int i = 0; i < mUi->mStylesComboBox->count(); ++i) choices << mUi->mStylesComboBox->itemText(i);
  const ZRAlertRequest request{QStringLiteral("dialog"), windowTitle(), mUi->mLabel->text(), choices};
  if (!ZRAlertAnswerer::answer(request, &answer)) return QDialog::exec();
  // Rejected stands unless onAccepted replaces it. With three styles the list counts 4: answers 1
  // to 3 are accepted, while -1, 0 and 4 leave the result at Rejected.
  setResult(QDialog::Rejected);
  if (answer > 0 && answer < mUi->mStylesComboBox->count()) {
    mUi->mStylesComboBox->setCurrentIndex(answer);
    onAccepted();
  }
  return result();
}
