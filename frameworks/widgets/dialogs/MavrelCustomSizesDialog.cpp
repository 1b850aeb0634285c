/*
 * Edits a table of named sizes, each with a width, a height and a unit. The caller sets the units
 * list first, then fills the table, and reads it back as four parallel lists once the dialog is
 * accepted. Each row is made by appendRow, which puts the name in a table item and the other
 * values in cell widgets; the reading code depends on exactly that arrangement. Names must be
 * non-empty and unique, and updateButtons keeps OK disabled while they are not.
 */
#include <ZRWidgets/MavrelCustomSizesDialog.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLocale>
#include <QPushButton>
#include <QSet>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

// The values are the table's column numbers, in the order of the header labels.
enum Column { kName = 0, kWidth = 1, kHeight = 2, kUnit = 3 };

// Large enough for any print or screen size in any unit, small enough for the stored file.
constexpr double kLargestSide = 1000000.0;
constexpr double kSmallestSide = 0.01;

QDoubleSpinBox* sideBox(double value) {
  auto* box = new QDoubleSpinBox();
  // The range has to be set before the value: the spin box's default maximum of 99.99 would cut
  // 500 down. A value of 0 is raised to 0.01.
  box->setRange(kSmallestSide, kLargestSide);
  box->setDecimals(2);
  box->setValue(value);
  return box;
}

}  // namespace

MavrelCustomSizesDialog::MavrelCustomSizesDialog(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {
  setObjectName(QStringLiteral("MavrelCustomSizesDialog"));
  setWindowTitle(tr("Custom Sizes"));
  mTable = new QTableWidget(0, 4, this);
  mTable->setHorizontalHeaderLabels({tr("Name"), tr("Width"), tr("Height"), tr("Units")});
  mTable->horizontalHeader()->setSectionResizeMode(kName, QHeaderView::Stretch);
  mTable->verticalHeader()->hide();
  mTable->setSelectionBehavior(QAbstractItemView::SelectRows);
  mAdd = new QPushButton(tr("Add"), this);
  mRemove = new QPushButton(tr("Delete"), this);
  mButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  auto* rowButtons = new QHBoxLayout();
  rowButtons->addWidget(mAdd);
  rowButtons->addWidget(mRemove);
  rowButtons->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(mTable);
  layout->addLayout(rowButtons);
  layout->addWidget(mButtons);
  connect(mAdd, &QPushButton::clicked, this, &MavrelCustomSizesDialog::addSize);
  connect(mRemove, &QPushButton::clicked, this, &MavrelCustomSizesDialog::removeSelectedSizes);
  // Asks again on accepting, so the dialog cannot close with bad names even if the button state
  // lags behind.
  connect(mButtons, &QDialogButtonBox::accepted, this, [this] {
    if (sizesValid()) accept();
  });
  connect(mButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Fires for name edits only, as the other columns hold widgets. That is enough, since validity
  // depends on the names alone.
  connect(mTable, &QTableWidget::itemChanged, this, &MavrelCustomSizesDialog::updateButtons);
  connect(mTable, &QTableWidget::itemSelectionChanged, this, &MavrelCustomSizesDialog::updateButtons);
  resize(520, 320);
  updateButtons();
}

// Rows copy this list when they are built, so it must be set before the table is filled; existing
// rows keep their old choices.
void MavrelCustomSizesDialog::setUnitsList(const QStringList& units) { mUnits = units; }

void MavrelCustomSizesDialog::populatePresetList(const QStringList& names, const QList<double>& widths,
                                                 const QList<double>& heights, const QStringList& units) {
  mTable->setRowCount(0);
  // Stops at the shortest list: three names with two widths give two rows.
  const int count = std::min({names.size(), widths.size(), heights.size(), units.size()});
  for (int i = 0; i < count; ++i) appendRow(names.at(i), widths.at(i), heights.at(i), units.at(i));
  updateButtons();
}

// Stores what the next addSize starts from. A width of 0.004 becomes 1, and 2000000 becomes
// 1000000.
void MavrelCustomSizesDialog::setDefaultWidthHeightUnits(double width, double height, const QString& unit) {
  // The crop may have no size yet (0 x 0): a new size still needs sides above 0.
  mDefaultWidth = width >= kSmallestSide ? std::min(width, kLargestSide) : 1.0;
  mDefaultHeight = height >= kSmallestSide ? std::min(height, kLargestSide) : 1.0;
  mDefaultUnit = unit;
}

void MavrelCustomSizesDialog::getcustomSizesValues(QStringList& names, QList<double>& widths, QList<double>& heights,
                                                   QStringList& units) const {
  names.clear();
  widths.clear();
  heights.clear();
  units.clear();
  for (int row = 0; row < mTable->rowCount(); ++row) {
    const QTableWidgetItem* name = mTable->item(row, kName);
    names << (name != nullptr ? name->text().trimmed() : QString());
    // The unchecked casts here rely on appendRow having filled these cells with just these widget
    // types.
    widths << static_cast<QDoubleSpinBox*>(mTable->cellWidget(row, kWidth))->value();
    heights << static_cast<QDoubleSpinBox*>(mTable->cellWidget(row, kHeight))->value();
    units << static_cast<QComboBox*>(mTable->cellWidget(row, kUnit))->currentText();
  }
}

int MavrelCustomSizesDialog::sizeCount() const { return mTable->rowCount(); }

// Appends a row with the default size and names it after its values: 8.5 by 11 with the unit "in"
// reads "8.5 x 11 in" in an English locale. Adding twice without a rename gives two equal names,
// and OK stays disabled until one is changed.
void MavrelCustomSizesDialog::addSize() {
  const QLocale locale;
  const QString name = tr("%1 x %2 %3")
                           .arg(locale.toString(mDefaultWidth, 'g', 6), locale.toString(mDefaultHeight, 'g', 6),
                                mDefaultUnit);
  appendRow(name, mDefaultWidth, mDefaultHeight, mDefaultUnit);
  const int row = mTable->rowCount() - 1;
  mTable->setCurrentCell(row, kName);
  // Opens the name for typing at once, but only when there is a visible table to type in.
  if (isVisible()) mTable->editItem(mTable->item(row, kName));
  updateButtons();
}

void MavrelCustomSizesDialog::removeSelectedSizes() {
  QList<int> rows;
  for (const QModelIndex& index : mTable->selectionModel()->selectedRows()) rows << index.row();
  // Removes from the bottom up, because each removal shifts the rows below it: taking out row 1
  // first would turn a selected row 3 into row 2.
  std::sort(rows.begin(), rows.end(), std::greater<int>());
  for (int row : rows) mTable->removeRow(row);
  updateButtons();
}

// Compares names trimmed and without regard to case, so "Web" and " web " count as duplicates. An
// empty table is valid, which lets the user delete all sizes.
bool MavrelCustomSizesDialog::sizesValid() const {
  QSet<QString> seen;
  for (int row = 0; row < mTable->rowCount(); ++row) {
    const QTableWidgetItem* item = mTable->item(row, kName);
    const QString name = item != nullptr ? item->text().trimmed() : QString();
    if (name.isEmpty()) return false;
    const QString folded = name.toCaseFolded();
    if (seen.contains(folded)) return false;
    seen.insert(folded);
  }
  return true;
}

void MavrelCustomSizesDialog::appendRow(const QString& name, double width, double height, const QString& unit) {
  // The signals of a row being built would check a half-made row.
  const bool blocked = mTable->blockSignals(true);
  const int row = mTable->rowCount();
  mTable->insertRow(row);
  mTable->setItem(row, kName, new QTableWidgetItem(name));
  mTable->setCellWidget(row, kWidth, sideBox(width));
  mTable->setCellWidget(row, kHeight, sideBox(height));
  auto* units = new QComboBox();
  units->addItems(mUnits);
  // A unit the list does not know is shown as it is rather than changed to another.
  if (!mUnits.contains(unit) && !unit.isEmpty()) units->addItem(unit);
  // For an empty unit that is not in the list, nothing matches and the combo box stays on its
  // first entry.
  units->setCurrentText(unit);
  mTable->setCellWidget(row, kUnit, units);
  // Restores the earlier state instead of plainly unblocking, in case a caller had blocked the
  // signals already. Since itemChanged was held back, the callers run updateButtons themselves.
  mTable->blockSignals(blocked);
}

void MavrelCustomSizesDialog::updateButtons() {
  if (QPushButton* ok = mButtons->button(QDialogButtonBox::Ok)) ok->setEnabled(sizesValid());
  mRemove->setEnabled(mTable->selectionModel() != nullptr && mTable->selectionModel()->hasSelection());
}
