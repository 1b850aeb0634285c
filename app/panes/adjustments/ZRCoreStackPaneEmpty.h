// ZRCoreStackPaneEmpty: the pane of an empty effects slot ("bundle_empty"): only its header,
// titled "Empty", with no controls, and it cannot be expanded or collapsed. A filter
// inserted while such a slot is the target replaces the slot (ZRCoreStackPaneCtrlr).
#pragma once

#include "ZRCoreStackPane.h"

class QFormLayout;

class Ui_ZRCoreStackPaneEmpty {
 public:
  void setupUi(QWidget* widget);
  void retranslateUi(QWidget* widget);

  QFormLayout* formLayout = nullptr;
};

class ZRCoreStackPaneEmpty : public ZRCoreStackPane {
  Q_OBJECT

 public:
  explicit ZRCoreStackPaneEmpty(QWidget* parent = nullptr);
  ~ZRCoreStackPaneEmpty() override;

  int32_t initialize(ZRCoreStackPaneParams& params) override;
  void activate() override;

 private:
  Ui_ZRCoreStackPaneEmpty* mUi;
};
