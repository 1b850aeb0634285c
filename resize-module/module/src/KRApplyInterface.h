// KRApplyInterface: what the resize module offers an export or batch step: the apply pane,
// and the dynamic presets made from it and shown in it. Reference counted; the pane belongs
// to the widgets the host placed it in, so the interface only watches it: once the host
// frees the pane, making a preset answers null and showing one -1.
#pragma once

#include <HBX/HBXApplyInterface.h>

#include "KRApplyPane.h"

#include <QPointer>


class KRApplyInterface : public HBXApplyInterface {
 public:
  KRApplyInterface() = default;

  // A new pane with no parent; it replaces the pane remembered before.
  QWidget* createWidget(QWidget* messageParent) override;
  CFDataRef createDynamicPreset() override;
  int32_t loadDynamicPreset(CFDataRef preset) override;

  KRApplyPane* pane() const { return mPane.data(); }

 protected:
  ~KRApplyInterface() override = default;

 private:
  QPointer<KRApplyPane> mPane;
};
