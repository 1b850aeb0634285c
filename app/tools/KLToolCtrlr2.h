// KLToolCtrlr2: the base of the tools of the core view. A tool works through one layer of
// the core view (its tool layer: it draws the tool and receives its input), which the
// subclass makes and Init hands to the document's view controller; the layer's flags are
// the tool's enabled and visible state. The editing module sets the tool's options bar.
#pragma once

#include <HBX/HBXToolCtrlrBase.h>

class ZRCoreViewLayer;

class KLToolCtrlr2 : public HBXToolCtrlrBase {
  Q_OBJECT

 public:
  explicit KLToolCtrlr2(QObject* parent = nullptr);
  ~KLToolCtrlr2() override;

  void OrderIn() override;
  void OrderOut() override;
  bool IsEnabled() const override;
  bool IsVisible() const override;
  void SetEnabled(bool enabled) override;
  void SetVisible(bool visible) override;

  ZRCoreViewLayer* toolLayer() const { return mToolLayer; }
  MavrelToolOptionsBar* optionBar() const { return mOptionBar; }
  void setOptionBar(MavrelToolOptionsBar* bar) { mOptionBar = bar; }

 protected:
  // Takes the layer (retained; the previous one is let go).
  void setToolLayer(ZRCoreViewLayer* layer);
  // Adds the tool layer to the document's view controller over the whole core view: 0,
  // or 1005 without a controller or layer.
  int32_t addToolLayerToView();
  // Takes over the caller's reference to the layer, adds it to the view and leaves the tool
  // hidden and off until it is chosen.
  void installHiddenToolLayer(ZRCoreViewLayer* layer);

 private:
  ZRCoreViewLayer* mToolLayer = nullptr;       // retained
  MavrelToolOptionsBar* mOptionBar = nullptr;  // lent
};
