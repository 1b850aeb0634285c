// DPView: the view of the develop personality: a PCView whose own pane registry shows the
// bundles of "group_develop" in the host's Overall Settings tab, sorted by the filter
// table's display weight. It registers one pane factory per develop bundle class whose
// pane exists, creates the develop Overall Settings pane, creates the panes of all
// develop bundles once per visit, and decides what the halves of a compare preview show.
//
// A failing pane creation returns its code and leaves the panes made so far; the panes
// are then not marked created, and a later createPanels makes only the panes still
// missing (a retry never doubles a pane). Reference counted; main thread.
#pragma once

#include "PCView.h"

class DPController;

class DPView : public PCView {
  Q_OBJECT

 public:
  DPView(ZRCoreStackPaneCtrlr& localRegistry, ZRCoreStackPaneOverallSettings*& localOverallPane);

  int32_t initialize(PCController* controller, QWidget* parent) override;
  int32_t cleanup(bool flag) override;
  int32_t activate() override;
  int32_t deactivate() override;
  int32_t createPanels() override;
  void updateStackThumbnails() override {}
  // What the before and the after halves show; both need the effects engine's layers and
  // do nothing without them.
  int32_t handleBeforeViewPreviewMode(bool refresh) override;
  int32_t handleAfterViewPreviewMode(bool refresh) override;
  ZRCoreStackPaneOverallSettings* createOverallSettingsPane(ZRCoreStackPaneCtrlr* registry) override;

  DPController* developController() const { return mDevelopController; }

 public slots:
  void onEnablePanes(bool enable) override { (void)enable; }

 protected:
  ~DPView() override;

 private:
  DPController* mDevelopController = nullptr;  // one reference, from initialize to cleanup
};
