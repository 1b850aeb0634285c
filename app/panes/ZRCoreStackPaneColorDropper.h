// ZRCoreStackPaneColorDropper: a colour of a bundle taken from the preview with the
// personality's eyedropper, for one pick per click of the pane's dropper button, or chosen
// with a colour chooser.
//
// Checking the button starts a one-shot session of the given dropper tool (ending any
// other pane's session first) and listens to the signal hub while it runs. Every colour
// read while the mouse is down is written live (the first opens the pick's undo command)
// and re-rendered; the release writes the last colour and pushes the command, the pick's
// one undo entry, then ends the session; the end of the session, however it comes,
// unchecks the button and stops listening. A session ended in the middle of a pick pushes
// the pick as far as it went. Unchecking the button ends the session.
//
// A colour chooser goes through the same steps: its last step may come without any
// before it (one click), which then opens its own command; a cancelled chooser restores
// the colour the bundle had and leaves no undo entry.
//
// The pane owns it and forwards its slots to it. Main thread.
#pragma once

#include "ZRCoreStackPaneDragCommand.h"

#include <ZRCore/ZRColor.h>

#include <QList>
#include <QMetaObject>
#include <QPointer>

#include <functional>

class QAbstractButton;
class ZRCoreStackPane;

class ZRCoreStackPaneColorDropper {
 public:
  struct Hooks {
    // Writes the colour into the bundle (required).
    std::function<void(const ZRColor&)> write;
    // Whether a picked colour can be written at all (optional): a live colour refused
    // changes nothing and opens no undo command; a refused last colour leaves the live
    // colours before it.
    std::function<bool(const ZRColor&)> accepts;
    // Shows a live colour in the pane's own controls (optional).
    std::function<void(const ZRColor&)> showColor;
    // Runs when the button starts a session, before the tool is chosen (optional).
    std::function<void()> beforeSession;
    // Runs after a pick's command was pushed, before the pane reloads (optional): what the
    // pane changes here enters the pushed command's after-state.
    std::function<void()> afterPush;
  };

  // `tool`: the personality's tool number of the dropper (11 colour, 13 blend).
  ZRCoreStackPaneColorDropper(ZRCoreStackPane* pane, QAbstractButton* button, int tool, Hooks hooks);
  ~ZRCoreStackPaneColorDropper();
  ZRCoreStackPaneColorDropper(const ZRCoreStackPaneColorDropper&) = delete;
  ZRCoreStackPaneColorDropper& operator=(const ZRCoreStackPaneColorDropper&) = delete;

  void buttonClicked();
  void colorChanging(const ZRColor& color);
  // `chooser`: the step comes from a colour chooser, which may send it alone.
  void colorChanged(const ZRColor& color, bool chooser = false);
  void chooserCanceled();
  void sessionCleared();

  bool isListening() const { return !mConnections.isEmpty(); }
  bool isPicking() const { return mCommand.isPending(); }

 private:
  void disconnectHub();
  void render();
  void afterPush();

  ZRCoreStackPane* mPane;
  QPointer<QAbstractButton> mButton;
  int mTool;
  Hooks mHooks;
  ZRCoreStackPaneDragCommand mCommand;
  QList<QMetaObject::Connection> mConnections;
};
