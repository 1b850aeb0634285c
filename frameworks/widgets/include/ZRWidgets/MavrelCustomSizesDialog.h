// MavrelCustomSizesDialog: the list of the user's custom sizes (a name, a width, a height
// and a unit each) to add to, remove from and edit. The caller fills it, runs it, and on
// acceptance reads the whole list back and stores it; a rejected dialog changes nothing.
//
// Every size needs a name, unique whatever its case, and sides above 0: OK is off while a
// row breaks that. New sizes start from the defaults the caller gives (the crop's current
// size). Main thread.
#pragma once

#include <ZRWidgets/ZRWidgetsExport.h>

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

class QDialogButtonBox;
class QPushButton;
class QTableWidget;

class ZRWIDGETS_EXPORT MavrelCustomSizesDialog : public QDialog {
  Q_OBJECT

 public:
  explicit MavrelCustomSizesDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

  // The unit names a size may have, in menu order (set before the sizes).
  void setUnitsList(const QStringList& units);
  // Replaces the rows with the sizes (the lists run in parallel; the shortest decides).
  void populatePresetList(const QStringList& names, const QList<double>& widths, const QList<double>& heights,
                          const QStringList& units);
  // What a new size starts with.
  void setDefaultWidthHeightUnits(double width, double height, const QString& unit);
  // The rows as they stand, top down.
  void getcustomSizesValues(QStringList& names, QList<double>& widths, QList<double>& heights,
                            QStringList& units) const;

  int sizeCount() const;
  // Adds a row with the defaults and starts editing its name.
  void addSize();
  // Removes the selected rows.
  void removeSelectedSizes();
  // Whether every row may be stored (OK follows it).
  bool sizesValid() const;

  QTableWidget* table() const { return mTable; }
  QPushButton* addButton() const { return mAdd; }
  QPushButton* removeButton() const { return mRemove; }
  QDialogButtonBox* buttons() const { return mButtons; }

 private:
  void appendRow(const QString& name, double width, double height, const QString& unit);
  void updateButtons();

  QTableWidget* mTable = nullptr;
  QPushButton* mAdd = nullptr;
  QPushButton* mRemove = nullptr;
  QDialogButtonBox* mButtons = nullptr;
  QStringList mUnits;
  double mDefaultWidth = 1.0;
  double mDefaultHeight = 1.0;
  QString mDefaultUnit;
};
