// BRFilterSearchCriteriaEditor: one row of the filter pane's advanced section: a field-type
// combo, one of three value controls (a choice list, a text line, a number line) and a
// remove button. A choice reports at once; typed text and numbers report once they have
// stood still for the settle interval (400 ms), and a text reports from two characters on
// (and once more when a reported text is cleared). The pane asks the row for its criterion
// through BRSearchCriteriaData::getSearchCriteriaParams. Main thread.
#pragma once

#include "BRSearchCriteriaData.h"

#include <QString>
#include <QTimer>
#include <QWidget>

class MavrelComboBox;
class MavrelDoubleLineEdit;
class MavrelLineEdit;
class MavrelToolButton;
class QHBoxLayout;

class Ui_BRFilterSearchCriteriaEditor {
 public:
  QHBoxLayout* horizontalLayout = nullptr;
  MavrelComboBox* fieldTypeComboBox = nullptr;
  QWidget* widget_4 = nullptr;
  QHBoxLayout* horizontalLayout_3 = nullptr;
  MavrelComboBox* optionsValueComboBox = nullptr;
  MavrelDoubleLineEdit* optionsValueIntLineEdit = nullptr;
  MavrelLineEdit* optionsValueLineEdit = nullptr;
  MavrelToolButton* removeSearchItemButton = nullptr;

  void setupUi(QWidget* row);
  void retranslateUi(QWidget* row);
};

class BRFilterSearchCriteriaEditor : public QWidget, public BRSearchCriteriaData {
  Q_OBJECT

 public:
  // How long a typed value must stand still before it reports.
  static constexpr int kSettleMilliseconds = 400;

  explicit BRFilterSearchCriteriaEditor(KLServiceAsk<ZRExploreService*> catalogue, QWidget* parent = nullptr);
  ~BRFilterSearchCriteriaEditor() override;

  QComboBox* fieldTypeComboBox() const override;
  QComboBox* optionsComboBox() const override;
  QLineEdit* optionsLineEdit() const override;
  MavrelDoubleLineEditBase* optionsIntLineEdit() const override;
  const Ui_BRFilterSearchCriteriaEditor& ui() const { return *mUi; }
  // The two settle timers (lent), for a look at whether a value is settling.
  QTimer* textTimer() { return &mTextTimer; }
  QTimer* integerTimer() { return &mIntegerTimer; }

  // "Everything" with empty values; reports nothing.
  void reset();
  // Selects the type and prepares its empty value controls; reports nothing.
  void setType(int32_t type);
  void setFieldType(int32_t type);
  // Shows the value control of the type (a hidden row: nothing, false).
  bool showHideControls(int32_t type);
  int32_t fieldTypeAtIndex(int index) const;
  void setTextAndBlockSignals(const QString& text);
  // Restores a row whose value is a number (file type, orientation) or a text.
  void load(int32_t type, int32_t value);
  void load(int32_t type, const QString& text);
  // Makes the text the current choice, adding it as a choice without a number when no
  // choice shows it.
  void setOptionsValueComboBox(const QString& text);
  bool textCriterionActive() const { return mTextActive; }

 public slots:
  void onIntCriteriaChanged(int value);

 signals:
  void removeCriteriaEditor(BRFilterSearchCriteriaEditor* row);
  void criteriaChanged(BRFilterSearchCriteriaEditor* row);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void onFieldTypeIndexChanged(int index);
  void onOptionTextChanged(const QString& text);
  void onTextTimer();
  void onIntegerValueChanging(double value);
  void onIntegerTimer();
  // The text rule, applied to a settled text.
  void onOptionValueTextEdited(const QString& text);

  QString mRememberedText;
  int32_t mRememberedInteger = 0;
  bool mTextActive = false;
  QTimer mTextTimer;
  QTimer mIntegerTimer;
  Ui_BRFilterSearchCriteriaEditor* mUi;  // owned
};
