// PCRefineBrushOptionsBar: the options bar of the editing module's refine brush (tool 6):
// add or remove, size and pen pressure for size. Size and pressure are read from and
// written to the tool controller's row 6 (which passes them to the tool and keeps them in
// the module's settings); the mode goes straight to the refine brush, whose own mode the
// bar shows. The module has no layer colours to clean, so the colour-decontamination box
// is hidden by the installation. Between orderIn and orderOut it follows the emitter's
// brush signals, so that a change from the keyboard shows. Keeps one reference on the
// personality controller. Main thread.
#pragma once

#include <ZRWidgets/MavrelRefineBrushOptionsBar.h>

#include <QList>

class PCController;
class PCToolController;

class PCRefineBrushOptionsBar : public MavrelRefineBrushOptionsBar {
  Q_OBJECT

 public:
  explicit PCRefineBrushOptionsBar(PCController* controller, QWidget* parent = nullptr);

  // The limited graphics' sizes or the standard ones.
  void setupBrushSizes() override;
  // Size and pressure of row 6 and the tool's mode, shown without signals.
  void updateControls() override;
  void orderIn() override;
  void orderOut() override;

  void onBrushSizeChanged(int size);
  void onBrushSizeWacomStateChanged(int state);
  void onBrushModeChanged(ZRBrushMode mode);

 protected:
  ~PCRefineBrushOptionsBar() override;
  void showEvent(QShowEvent* event) override;

 private:
  PCToolController* tools() const;

  PCController* mController = nullptr;  // one reference
  QList<QMetaObject::Connection> mEmitterConnections;
};
