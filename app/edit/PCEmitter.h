// PCEmitter: the signal hub of a personality of the editing module. Panes, tools and
// options bars talk to each other through it instead of knowing one another: a filter
// pane listens to the colour dropper while its one-shot session runs and asks for the
// mask tools; the tool controller answers those requests and reports the end of a
// one-shot session. Main thread.
#pragma once

#include <ZRCore/ZRColor.h>

#include <QObject>

class PCEmitter : public QObject {
  Q_OBJECT

 public:
  explicit PCEmitter(QObject* parent = nullptr) : QObject(parent) {}

 signals:
  // The colour under the pointer while the one-shot colour dropper is dragged over the
  // photo, and the colour picked when it is released.
  void dropperColorChanging(const ZRColor& color);
  void dropperColorChanged(const ZRColor& color);
  // The one-shot tool session ended (another started, or the tool was left).
  void clearOneShotToolSession();
  // Requests to the personality: select the masking brush, or the local adjustment tool.
  void selectMaskBrushTool();
  void selectAdjustmentTool();
};
