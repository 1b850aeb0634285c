// Bindings between one widget of a configuration pane and one item of the configuration
// model: a check box for a boolean item, a combo box for an integer item. A user change
// writes the item at once; reload shows the item's value. The binding holds one reference
// on its item and is owned by the pane (Qt parent). Main thread.
#pragma once

#include <QObject>

class MavrelCheckBox;
class MavrelComboBox;
class ZRConfigItem;
class ZRConfigItemBool;
class ZRConfigItemInt;

class KLConfigCtrl : public QObject {
  Q_OBJECT

 public:
  explicit KLConfigCtrl(QObject* parent = nullptr) : QObject(parent) {}
  ~KLConfigCtrl() override;
  virtual void reload() = 0;

 protected:
  // Retains `item` (borrowed, may be null), releases the previous one.
  void setItem(ZRConfigItem* item);
  ZRConfigItem* mItem = nullptr;  // one reference, or null
};

class KLConfigCtrlCheckbox : public KLConfigCtrl {
  Q_OBJECT

 public:
  using KLConfigCtrl::KLConfigCtrl;
  void setControl(MavrelCheckBox* control);  // borrowed
  void setConfigItem(ZRConfigItemBool* item);
  void reload() override;

 public slots:
  void checkbox_StateChanged(int state);

 private:
  MavrelCheckBox* mControl = nullptr;
};

class KLConfigCtrlComboBox : public KLConfigCtrl {
  Q_OBJECT

 public:
  using KLConfigCtrl::KLConfigCtrl;
  void setControl(MavrelComboBox* control);  // borrowed
  void setConfigItem(ZRConfigItemInt* item);
  void reload() override;

 public slots:
  void currentIndexChanged(int index);

 private:
  MavrelComboBox* mControl = nullptr;
};
