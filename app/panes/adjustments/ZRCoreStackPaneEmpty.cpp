/*
 * Builds a pane that shows nothing below its header, yet takes it through the same start-up as a
 * pane with controls: the constructor lays out an empty form at most 16 high, initialize() binds
 * an empty control map and reloads, and activate() turns off the show/hide button.
 */
#include "ZRCoreStackPaneEmpty.h"

#include "PCBundleSupport.h"

#include <ZRCore/ZRErrors.h>

#include <QCoreApplication>
#include <QFormLayout>

void Ui_ZRCoreStackPaneEmpty::setupUi(QWidget* widget) {
  if (widget->objectName().isEmpty()) widget->setObjectName(QStringLiteral("ZRCoreStackPaneEmpty"));
  widget->resize(262, 0);
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  widget->setSizePolicy(policy);
  widget->setMaximumHeight(16);
  formLayout = new QFormLayout(widget);
  formLayout->setObjectName(QStringLiteral("formLayout"));
  formLayout->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
  formLayout->setHorizontalSpacing(2);
  formLayout->setVerticalSpacing(2);
  formLayout->setContentsMargins(6, 0, 6, 0);
  retranslateUi(widget);
}

void Ui_ZRCoreStackPaneEmpty::retranslateUi(QWidget* widget) {
  widget->setWindowTitle(QCoreApplication::translate("ZRCoreStackPaneEmpty", "Empty"));
}

ZRCoreStackPaneEmpty::ZRCoreStackPaneEmpty(QWidget* parent)
    : ZRCoreStackPane(parent), mUi(new Ui_ZRCoreStackPaneEmpty) {
  mUi->setupUi(this);
}

ZRCoreStackPaneEmpty::~ZRCoreStackPaneEmpty() { delete mUi; }

int32_t ZRCoreStackPaneEmpty::initialize(ZRCoreStackPaneParams& params) {
  int32_t result = ZRCoreStackPane::initialize(params);
  // An empty JSON array, so no control is bound; an error from the step before skips this one and
  // is the code returned.
  if (result == kZRNoErr) result = initCtrls(bundle(), "\n[ ]\n");
  if (result == kZRNoErr) result = reload();
  return PC_LOGGED(result);
}

void ZRCoreStackPaneEmpty::activate() {
  // Runs first, so the button state set below is the one that stands.
  ZRCoreStackPane::activate();
  // An empty slot has nothing to show: it keeps its header height.
  setShowHideButtonEnabled(false);
}
