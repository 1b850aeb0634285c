// BRSmartAlbumFieldEditor: one rule row of the smart-album dialog: the field type, one of
// three value controls (a choice list, a text line, a number line) and add and remove
// buttons. A new row is set to "Aperture" with its value controls prepared. The row asks
// its type-list hook (the rule panel's, which greys out the types other rows use) before
// its type list opens. The vocabulary and the conversion into search parameters are those
// of every criteria row (BRSearchCriteriaData).
//
// Main thread.
#pragma once

#include "BRSearchCriteriaData.h"

#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>

class MavrelComboBoxBase;
class MavrelDoubleLineEdit;
class MavrelToolButton;
class QComboBox;
class QHBoxLayout;
class QLineEdit;

class Ui_BRSmartAlbumFieldEditor {
 public:
  QHBoxLayout* horizontalLayout_3 = nullptr;
  MavrelComboBoxBase* comboBoxType = nullptr;
  MavrelDoubleLineEdit* mIntLineEdit = nullptr;
  QLineEdit* mLineEdit = nullptr;
  QComboBox* mComboBox = nullptr;
  QWidget* widgetButtons = nullptr;
  QHBoxLayout* horizontalLayout_2 = nullptr;
  MavrelToolButton* btnAdd = nullptr;
  MavrelToolButton* btnRemove = nullptr;

  void setupUi(QWidget* row);
  void retranslateUi(QWidget* row);
};

class BRSmartAlbumFieldEditor : public QWidget, public BRSearchCriteriaData {
  Q_OBJECT

 public:
  static constexpr int kRowHeight = 31;
  typedef std::function<void(MavrelComboBoxBase* typeList)> TypeListHook;

  BRSmartAlbumFieldEditor(KLServiceAsk<ZRExploreService*> catalogue, QWidget* parent, TypeListHook typeListHook);
  ~BRSmartAlbumFieldEditor() override;

  QComboBox* fieldTypeComboBox() const override;
  QComboBox* optionsComboBox() const override;
  QLineEdit* optionsLineEdit() const override;
  MavrelDoubleLineEditBase* optionsIntLineEdit() const override;
  Ui_BRSmartAlbumFieldEditor* form() const { return mUi; }

  int32_t type() const;
  int32_t ruleTypeAtIndex(int index) const;
  // Selects the type without a signal and prepares its value controls; `usedTypes` is
  // taken and not consulted.
  void setType(int32_t type, const QSet<int32_t>& usedTypes);
  void setFieldType(int32_t type);
  void updateControls(int index);
  // "Aperture" again.
  void reset();
  // Restores a rule: a number (file type, orientation, width, height) or a text.
  void load(int32_t type, int32_t value);
  void load(int32_t type, const QString& text);
  // Makes the text the current choice, adding it as a choice of its own when none shows it.
  void setCriteriaComboBox(const QString& text);
  void setAddButtonEnabled(bool enabled);
  void showComboBox();
  void showTextEdit();
  void showIntEdit();
  // Runs the type-list hook on the type list (also done before the list opens).
  void runTypeListHook();

 public slots:
  void onTextEdited(const QString& text);

 signals:
  void insertAfterNameEditor(BRSmartAlbumFieldEditor* row);
  void removeNameEditor(BRSmartAlbumFieldEditor* row);
  void searchFieldChanged();

 private:
  void on_btnAdd_clicked();
  void on_btnRemove_clicked();
  void on_comboBoxType_currentIndexChanged(int index);

  Ui_BRSmartAlbumFieldEditor* mUi;  // owned
  TypeListHook mTypeListHook;
};
