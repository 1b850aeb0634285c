// IPaneController: what a filter pane asks of the personality it edits for: its bundle
// made the stack's target, the mask commands, a dragged pane frame's move, the
// personality's reset and its settings saved as a preset; and the parts the pane works
// with: the tool sessions, the signal hub, the host, the document and the window its
// dialogs open over. The editing
// module's personality controller answers it; the pane registry hands it to the panes.
#pragma once

#include <QString>

class HBXDoc;
class HBXHost;
class IPaneToolSessions;
class PCEmitter;
class QMenu;
class QWidget;
class ZRCoreStackBundle;
class ZRNDService;

class IPaneController {
 public:
  // The id the preset service files the personality's styles under.
  virtual QString pluginID() const = 0;
  // Lent; any may be null.
  virtual IPaneToolSessions* oneShotTools() const = 0;
  virtual PCEmitter* emitter() const = 0;
  virtual HBXHost* host() const = 0;
  virtual HBXDoc* doc() const = 0;
  // The window the pane's dialogs open over, or null.
  virtual QWidget* dialogParent() const = 0;
  // The per-photo settings service with a reference added for the caller (to release), or
  // null while it is not running: the pane's styles live there.
  virtual ZRNDService* photoSettingsAddRef() const = 0;

  virtual void setTargetBundle(ZRCoreStackBundle* bundle) = 0;
  // A mask can be pasted onto a bundle that takes masks while the stack holds a copied one.
  virtual bool canPasteMask(ZRCoreStackBundle* bundle) = 0;
  // The personality's mask menu (lent), or null.
  virtual QMenu* getMaskMenu() = 0;
  virtual void invertMask() = 0;
  virtual void resetAllMasks() = 0;
  virtual void copyMask() = 0;
  virtual void pasteMask() = 0;
  // A pane frame was dragged from one place in its list to another.
  virtual void moveBundle(int from, int to) = 0;

  // The personality's reset of its own part of the photo's settings.
  virtual void reset() = 0;
  virtual void resetAdjustment() = 0;
  virtual void savePhotoSettingsAsPreset() = 0;

 protected:
  ~IPaneController() = default;
};
