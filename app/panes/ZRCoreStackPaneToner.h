// ZRCoreStackPaneToner: the two toner colours of a pane (a highlight colour, 0, and a
// shadow colour, 1), each with a colour chooser button, a hue slider and an amount slider
// whose track runs from a fixed dark colour to the chosen colour.
//
// Choosing a colour (every colour tried in the chooser, then the choice) or dragging its
// hue slider writes it live and re-renders; the first step opens the change's undo
// command and the last pushes it: one undo entry per choice or drag, starting from the
// colour before it. A choice without live steps (one click) is one undo entry too. A
// cancelled chooser puts the colour back as it was before the chooser opened and leaves no
// undo entry. Swapping the two colours and resetting one are one undo entry each.
//
// Colours pass between the controls and the bundle in 8-bit components: stored as the
// component / 255, read back as value x 255 + 0.5 truncated with alpha 255, so a colour
// survives any number of stores and reloads. A stored value above 1 shows as 255 in the
// controls (the bundle keeps what it holds). The hue sliders follow the stored colours on
// every show, except while the user drags one (it keeps the position the user gave it)
// and across a swap (the two sliders exchange positions). A grey's hue is -1.
//
// The pane owns it, forwards its slots to it and calls show() from its reload. Main thread.
#pragma once

#include "ZRCoreStackPaneDragCommand.h"

#include <ZRCore/ZRColor.h>

#include <QColor>
#include <QPointer>

#include <functional>

class MavrelColorPickerButton;
class MavrelGradientHSliderEditWidget;
class ZRCoreStackPane;

class ZRCoreStackPaneToner {
 public:
  enum Which : int { kHighlight = 0, kShadow = 1 };

  struct Colour {
    QPointer<MavrelColorPickerButton> picker;
    QPointer<MavrelGradientHSliderEditWidget> hueSlider;
    QPointer<MavrelGradientHSliderEditWidget> amountSlider;
    QColor amountStart;                        // the amount track's fixed left end
    std::function<ZRColor()> get;              // the bundle's colour
    std::function<void(const ZRColor&)> set;
    std::function<void()> reset;               // back to the parameter's default
  };

  ZRCoreStackPaneToner(ZRCoreStackPane* pane, Colour highlight, Colour shadow);

  // The conversions of the controls.
  static ZRColor toZRColor(const QColor& color);
  static QColor toQColor(const ZRColor& color);
  // A colour of the hue with the saturation and value of the chooser's colour.
  static QColor colorForHue(int hue, const QColor& chooserColor);

  void colorChanging(int which, const QColor& color);
  void colorChanged(int which, const QColor& color);
  void colorCanceled(int which);
  void hueChanging(int which, int hue);
  void hueChanged(int which, int hue);
  void swap();
  void reset(int which);
  // The controls from the stored colours (the hue sliders as the follow rule says).
  void show();

  // One colour's controls from a colour, and a hue slider's position; no signal.
  void updateColor(int which, const QColor& color);
  void updateHueAngle(int which, int hue);

  bool isChanging() const { return mCommand.isPending(); }

 private:
  Colour* colour(int which);
  void store(int which, const QColor& color);
  void render();

  ZRCoreStackPane* mPane;
  Colour mColours[2];
  ZRCoreStackPaneDragCommand mCommand;
  bool mHueFollows = true;
};
