// KEView: the view of the effects personality: a PCView whose registry shows the bundles
// of "group_effects" at their places in the group (unsorted, always keeping a pane
// selected) in the host's Overall Settings tab. It registers the pane class of every
// effects filter whose pane exists (the empty slot's pane is never offered in the
// add-filter list), creates the effects Overall Settings pane bound to the stack's
// overall-settings bundle, creates one pane per effects bundle once, and makes the
// FILTERS tab available while the personality is active.
//
// A failing pane creation returns its code and leaves the panes made so far; a later
// createPanels makes only the panes still missing. Reference counted; main thread.
#pragma once

#include "PCView.h"

class KEView : public PCView {
  Q_OBJECT

 public:
  KEView(ZRCoreStackPaneCtrlr& localRegistry, ZRCoreStackPaneOverallSettings*& localOverallPane);

  int32_t initialize(PCController* controller, QWidget* parent) override;
  int32_t activate() override;
  int32_t deactivate() override;
  int32_t createPanels() override;
  void updateStackThumbnails() override {}
  int32_t handleBeforeViewPreviewMode(bool refresh) override {
    (void)refresh;
    return 0;
  }
  int32_t handleAfterViewPreviewMode(bool refresh) override {
    (void)refresh;
    return 0;
  }
  ZRCoreStackPaneOverallSettings* createOverallSettingsPane(ZRCoreStackPaneCtrlr* registry) override;
  bool isOverallSettingsSelectable() const override { return true; }

 public slots:
  void onEnablePanes(bool enable) override { (void)enable; }
  void onSettingsMenuSlot() {}

 protected:
  ~KEView() override = default;
};
