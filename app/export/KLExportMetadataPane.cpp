/*
 * Builds a form of metadata choices in one constructor: an outer column holds the labelled rows,
 * then a row for the Reset button. Each control is a Qt child of the pane, directly or through the
 * body widget, so destroying the pane frees them with it.
 */
#include "KLExportMetadataPane.h"

#include <ZRWidgets/MavrelButton.h>
#include <ZRWidgets/MavrelCheckBox.h>
#include <ZRWidgets/MavrelComboBox.h>
#include <ZRWidgets/MavrelLabel.h>

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

KLExportMetadataPane::KLExportMetadataPane(QWidget* parent, QWidget*) : MavrelPaneControlsWidget(parent) {
  setObjectName(QStringLiteral("KLExportMetadataPane"));
  setWindowTitle(tr("Metadata"));
  resize(202, 107);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* body = new QWidget(this);
  auto* form = new QFormLayout(body);
  form->setContentsMargins(0, 0, 0, 0);
  auto* label = new MavrelLabel(body);
  label->setObjectName(QStringLiteral("mLabel"));
  label->setText(tr("Embed"));
  label->setMinimumHeight(22);
  mEmbedComboBox = new MavrelComboBox(body);
  mEmbedComboBox->setObjectName(QStringLiteral("mEmbedComboBox"));
  mEmbedComboBox->setMinimumSize(160, 22);
  for (const char* text : {"Copyright Only", "One", "All"}) mEmbedComboBox->addItem(tr(text));
  form->addRow(label, mEmbedComboBox);
  mIncludeLocationCheckBox = new MavrelCheckBox(body);
  mIncludeLocationCheckBox->setObjectName(QStringLiteral("mIncludeLocationCheckBox"));
  mIncludeLocationCheckBox->setText(tr("Include Location"));
  mIncludeLocationCheckBox->setMinimumHeight(22);
  // The empty label puts the checkbox in the field column, below the combo box instead of below
  // its label.
  form->addRow(QString(), mIncludeLocationCheckBox);
  layout->addWidget(body);
  auto* row = new QHBoxLayout();
  row->addStretch(1);
  mResetButton = new MavrelButton(this);
  mResetButton->setObjectName(QStringLiteral("mResetButton"));
  mResetButton->setText(tr("Reset"));
  mResetButton->setMinimumHeight(20);
  row->addWidget(mResetButton);
  layout->addLayout(row);
}
