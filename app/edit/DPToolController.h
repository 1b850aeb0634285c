// DPToolController and KEToolController: the tool controllers of the develop and the
// effects personality. Each puts its column of the tool groups into the host's tool well
// on activation, under the group labels, and removes exactly the groups it added on
// deactivation (develop: CROP, LOCAL, FIX, VIEW; effects: CROP, LOCAL, MASK, REFINE MASK,
// FIX, VIEW). A missing group is logged as 1003 and ends the activation with 1003; the
// groups added before it stay, and the deactivation removes only those. The develop
// controller records the use of its tools as usage features; the effects one records
// nothing. Reference counted; main thread.
#pragma once

#include "PCToolController.h"

#include <QString>
#include <QVector>

class PCPersonalityToolController : public PCToolController {
  Q_OBJECT

 public:
  int32_t activate() override;
  int32_t deactivate() override;

 protected:
  struct Column {
    ToolGroup* (PCToolController::*group)() const;
    const char* label;
  };
  PCPersonalityToolController(const PCServices& services, QVector<Column> columns)
      : PCToolController(services), mColumns(std::move(columns)) {}
  ~PCPersonalityToolController() override = default;
  // The label of a group, translated in the controller's own context.
  virtual QString labelText(const char* label) const = 0;

 private:
  QVector<Column> mColumns;
  QVector<ToolGroup*> mAdded;  // the groups given to the host, in the order added
};

class DPToolController : public PCPersonalityToolController {
  Q_OBJECT

 public:
  explicit DPToolController(const PCServices& services);
  void logToolAnalytics(int tool) override;

 protected:
  ~DPToolController() override = default;
  QString labelText(const char* label) const override { return tr(label); }
};

class KEToolController : public PCPersonalityToolController {
  Q_OBJECT

 public:
  explicit KEToolController(const PCServices& services);
  void logToolAnalytics(int tool) override { (void)tool; }

 protected:
  ~KEToolController() override = default;
  QString labelText(const char* label) const override { return tr(label); }
};
