// PCToolController: the tool controller of a personality of the editing module, as the
// filter panes see it: a pane starts a tool for one use (a dropper, a centring point) and
// ends it; only one such session runs at a time, and its end is announced through the
// personality's emitter (PCEmitter::clearOneShotToolSession). The personalities' tool
// controllers implement it. Main thread.
#pragma once

class PCToolController {
 public:
  virtual ~PCToolController() = default;

  // The tools a pane starts for one use.
  enum : int { kToolColorDropper = 11 };

  virtual void beginOneShotToolSession(int tool) = 0;
  virtual void endOneShotToolSession() = 0;
};
