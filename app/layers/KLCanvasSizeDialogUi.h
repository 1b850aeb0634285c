// Ui_KLCanvasSizeDialog: the widgets of the canvas size dialog, laid out in code: the
// current size, the new size with its units and resolution, "Lock Proportions", and the
// Apply, Cancel and Reset buttons.
#pragma once

#include "KLUnitComboBoxes.h"

#include <ZRWidgets/MavrelComboBoxBase.h>
#include <ZRWidgets/MavrelDoubleLineEditBase.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Holds plain pointers to the widgets the dialog works with; they are null until setupUi runs. The
// widgets are created with the dialog or one of its group boxes as parent, so Qt deletes them with
// the dialog and this class needs no destructor.
class Ui_KLCanvasSizeDialog {
 public:
  QLabel* mCurrentWidthLabel = nullptr;
  QLabel* mCurrentHeightLabel = nullptr;
  MavrelComboBoxBase* mSetToSizeComboBox = nullptr;
  MavrelDoubleLineEditBase* mWidthEdit = nullptr;
  KLSizeUnitComboBox* mWidthSizeUnitComboBox = nullptr;
  MavrelDoubleLineEditBase* mHeightEdit = nullptr;
  KLSizeUnitComboBox* mHeightSizeUnitComboBox = nullptr;
  MavrelDoubleLineEditBase* mResolutionEdit = nullptr;
  KLDensityUnitComboBox* mResolutionComboBox = nullptr;
  QCheckBox* mLockProportionsCheckbox = nullptr;
  QDialogButtonBox* buttonBox = nullptr;

  void setupUi(QDialog* dialog) {
    // Uses the dialog's class name as translation context, so these texts are looked up beside the
    // ones the dialog translates with its own tr.
    auto tr = [](const char* text) { return QCoreApplication::translate("KLCanvasSizeDialog", text); };
    dialog->setWindowTitle(tr("Canvas Size"));
    dialog->resize(329, 343);
    auto* layout = new QVBoxLayout(dialog);

    auto* current = new QGroupBox(tr("Current Size"), dialog);
    auto* currentGrid = new QGridLayout(current);
    // Placeholder text, replaced when updateWidthAndHeightEditControls writes the document's real
    // size.
    mCurrentWidthLabel = new QLabel(tr("30000 pixels"), current);
    mCurrentHeightLabel = new QLabel(tr("30000 pixels"), current);
    currentGrid->addWidget(new QLabel(tr("Width"), current), 0, 0);
    currentGrid->addWidget(mCurrentWidthLabel, 0, 1);
    currentGrid->addWidget(new QLabel(tr("Height"), current), 1, 0);
    currentGrid->addWidget(mCurrentHeightLabel, 1, 1);
    layout->addWidget(current);

    auto* wanted = new QGroupBox(tr("New Size"), dialog);
    auto* grid = new QGridLayout(wanted);
    mSetToSizeComboBox = new MavrelComboBoxBase(wanted);
    // The order is fixed: KLCanvasSizeDialog compares the index with 0 for the current layer, 1
    // for all layers and 2 for custom.
    mSetToSizeComboBox->addItem(tr("Current Layer"));
    mSetToSizeComboBox->addItem(tr("All Layers"));
    mSetToSizeComboBox->addItem(tr("Custom"));
    // The three number fields share one range, 1 to 30000, whatever unit is shown beside them.
    auto field = [&](QWidget* parent) {
      auto* edit = new MavrelDoubleLineEditBase(parent);
      edit->setRange(1, 30000);
      return edit;
    };
    mWidthEdit = field(wanted);
    mHeightEdit = field(wanted);
    mResolutionEdit = field(wanted);
    mWidthSizeUnitComboBox = new KLSizeUnitComboBox(wanted);
    mHeightSizeUnitComboBox = new KLSizeUnitComboBox(wanted);
    mResolutionComboBox = new KLDensityUnitComboBox(wanted);
    mLockProportionsCheckbox = new QCheckBox(tr("Lock Proportions"), wanted);
    grid->addWidget(new QLabel(tr("Set to"), wanted), 0, 0);
    // Spans the field and unit columns, so the box lines up with the rows below it.
    grid->addWidget(mSetToSizeComboBox, 0, 1, 1, 2);
    grid->addWidget(new QLabel(tr("Width"), wanted), 1, 0);
    grid->addWidget(mWidthEdit, 1, 1);
    grid->addWidget(mWidthSizeUnitComboBox, 1, 2);
    grid->addWidget(new QLabel(tr("Height"), wanted), 2, 0);
    grid->addWidget(mHeightEdit, 2, 1);
    grid->addWidget(mHeightSizeUnitComboBox, 2, 2);
    grid->addWidget(new QLabel(tr("Resolution"), wanted), 3, 0);
    grid->addWidget(mResolutionEdit, 3, 1);
    grid->addWidget(mResolutionComboBox, 3, 2);
    grid->addWidget(mLockProportionsCheckbox, 4, 1, 1, 2);
    layout->addWidget(wanted);

    // Reset triggers neither accepted nor rejected, so it leaves the dialog open; the dialog
    // connects to that button's clicked signal itself.
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Reset,
                                     Qt::Horizontal, dialog);
    // Only the text changes; the button keeps its accepting role.
    buttonBox->button(QDialogButtonBox::Ok)->setText(tr("Apply"));
    layout->addWidget(buttonBox);
    // accept() closes the dialog and emits QDialog::accepted, which starts the resize in
    // onAccepted; reject() closes it without touching the document.
    QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  }
};
