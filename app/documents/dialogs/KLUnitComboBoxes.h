// KLSizeUnitComboBox and KLDensityUnitComboBox: the unit choosers of document sizes (1
// inches, 2 centimetres, 3 pixels) and resolutions (1 per inch, 2 per centimetre). Each item
// carries its unit code as data; a change of the current item announces the new code.
// Main thread.
#pragma once

#include <ZRWidgets/MavrelComboBoxBase.h>

typedef int32_t ZRDensityUnits;

class KLSizeUnitComboBox : public MavrelComboBoxBase {
  Q_OBJECT

 public:
  explicit KLSizeUnitComboBox(QWidget* parent = nullptr);
  char sizeUnit() const;
  char sizeUnit(int index) const;

 public slots:
  // Selects the item of that code; an unknown code changes nothing.
  void setSizeUnit(char unit);

 signals:
  void sizeUnitChanged(char unit);

 private slots:
  void onSizeUnitIndexChanged(int index);
};

class KLDensityUnitComboBox : public MavrelComboBoxBase {
  Q_OBJECT

 public:
  explicit KLDensityUnitComboBox(QWidget* parent = nullptr);
  ZRDensityUnits densityUnit() const;
  ZRDensityUnits densityUnit(int index) const;

 public slots:
  void setDensityUnit(ZRDensityUnits unit);

 signals:
  void densityUnitChanged(char unit);

 private slots:
  void onDensityUnitIndexChanged(int index);
};
