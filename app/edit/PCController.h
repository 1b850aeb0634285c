// PCController: the personality controller of the editing module (develop or effects), as
// the filter panes and their registries use it. A pane makes its bundle the stack's target,
// runs the mask commands on it, moves bundles when a pane frame is dragged, resets the
// personality and saves its settings as a preset; it reaches the personality's tool
// controller, emitter and host through it. The develop and effects controllers implement
// these operations. Reference counted (CBaseCore); main thread.
#pragma once

#include <ZRCore/CBaseCore.h>

#include <QObject>
#include <QString>

class HBXHost;
class PCEmitter;
class PCToolController;
class QMenu;
class ZRCoreStackBundle;

class PCController : public QObject, public CBaseCore {
  Q_OBJECT

 public:
  PCController() = default;

  // Lent; null while the personality has none.
  virtual PCEmitter* emitter() const = 0;
  virtual HBXHost* host() const = 0;
  virtual PCToolController* toolController() const = 0;
  // The module's plug-in id, under which the preset service files the personality's styles.
  virtual QString pluginID() const = 0;

  // Makes the bundle the stack controller's target (null clears it).
  virtual void setTargetBundle(ZRCoreStackBundle* bundle) = 0;
  // Whether the copied mask may be pasted on the bundle.
  virtual bool canPasteMask(ZRCoreStackBundle* bundle) = 0;
  // The personality's mask menu (lent), or null.
  virtual QMenu* getMaskMenu() = 0;
  // The personality's reset, the reset of the local adjustments, and saving the photo's
  // settings as a preset.
  virtual void reset() = 0;
  virtual void resetAdjustment() = 0;
  virtual void savePhotoSettingsAsPreset() = 0;

 public slots:
  // The mask commands on the target bundle.
  virtual void invertMask() = 0;
  virtual void resetAllMasks() = 0;
  virtual void copyMask() = 0;
  virtual void pasteMask() = 0;
  // A pane frame was dragged from one place in its list to another.
  virtual void moveBundle(int from, int to) = 0;

 protected:
  ~PCController() override = default;
};
