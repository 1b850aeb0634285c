// IPaneToolSessions: the one-shot tool sessions a filter pane starts on the preview (a
// dropper or the centring cross): one tool for one click, then the tool that was current
// comes back. The editing module's tool controller answers them; a pane reaches it through
// its controller (IPaneController::oneShotTools).
#pragma once

class IPaneToolSessions {
 public:
  // The tools a pane starts, by the editing module's tool numbers.
  enum OneShotTool : int {
    kToolCentering = 10,
    kToolColorDropper = 11,
    kToolMagicDropper = 12,
    kToolBlendDropper = 13,
    kToolGrayDropper = 19,
    kToolCenteringDropper = 20,
  };

  virtual void beginOneShotToolSession(int tool) = 0;
  virtual void endOneShotToolSession() = 0;

 protected:
  ~IPaneToolSessions() = default;
};
