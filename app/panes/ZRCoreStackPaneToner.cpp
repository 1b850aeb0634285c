#include "ZRCoreStackPaneToner.h"

#include "ZRCoreStackPane.h"

#include <ZRQtStack/ZRCoreStackCtrlr.h>
#include <ZRWidgets/MavrelColorPickerButton.h>
#include <ZRWidgets/MavrelGradientHSliderEditWidget.h>

#include <QSignalBlocker>

#include <algorithm>

namespace {

int displayComponent(int value) { return std::max(0, std::min(255, value)); }

}  // namespace

ZRCoreStackPaneToner::ZRCoreStackPaneToner(ZRCoreStackPane* pane, Colour highlight, Colour shadow)
    : mPane(pane), mColours{std::move(highlight), std::move(shadow)}, mCommand(pane) {}

ZRColor ZRCoreStackPaneToner::toZRColor(const QColor& color) {
  const QColor rgb = color.toRgb();
  return ZRColor(rgb.red(), rgb.green(), rgb.blue(), 255);
}

QColor ZRCoreStackPaneToner::toQColor(const ZRColor& color) {
  // A stored value above 1 reads back above 255: the controls show the nearest colour.
  QColor shown;
  shown.setRgb(displayComponent(color.red()), displayComponent(color.green()), displayComponent(color.blue()), 255);
  return shown;
}

QColor ZRCoreStackPaneToner::colorForHue(int hue, const QColor& chooserColor) {
  const QColor hsv = chooserColor.toHsv();
  return QColor::fromHsv(hue, hsv.hsvSaturation(), hsv.value(), 255);
}

ZRCoreStackPaneToner::Colour* ZRCoreStackPaneToner::colour(int which) {
  return which == kHighlight || which == kShadow ? &mColours[which] : nullptr;
}

void ZRCoreStackPaneToner::render() {
  if (ZRCoreStackCtrlr* stack = mPane->stackCtrlr()) stack->stackChanged(false);
}

void ZRCoreStackPaneToner::store(int which, const QColor& color) {
  if (Colour* c = colour(which))
    if (c->set) c->set(toZRColor(color));
}

void ZRCoreStackPaneToner::colorChanging(int which, const QColor& color) {
  if (!colour(which) || !mCommand.open()) return;
  store(which, color);
  mPane->reload();
  updateColor(which, color);
  render();
}

void ZRCoreStackPaneToner::colorChanged(int which, const QColor& color) {
  if (!colour(which) || !mCommand.open()) return;
  store(which, color);
  mCommand.push();
  mPane->reload();
  updateColor(which, color);
}

void ZRCoreStackPaneToner::colorCanceled(int which) {
  if (!colour(which)) return;
  if (mCommand.cancel()) mPane->reload();
}

void ZRCoreStackPaneToner::hueChanging(int which, int hue) {
  Colour* c = colour(which);
  if (!c || !c->picker) return;
  const QColor color = colorForHue(hue, c->picker->color());
  mHueFollows = false;
  colorChanging(which, color);
  mHueFollows = true;
}

void ZRCoreStackPaneToner::hueChanged(int which, int hue) {
  Colour* c = colour(which);
  if (!c || !c->picker) return;
  const QColor color = colorForHue(hue, c->picker->color());
  mHueFollows = false;
  colorChanged(which, color);
  mHueFollows = true;
}

void ZRCoreStackPaneToner::swap() {
  Colour& highlight = mColours[kHighlight];
  Colour& shadow = mColours[kShadow];
  if (!highlight.get || !shadow.get || !highlight.set || !shadow.set || !mCommand.open()) return;
  const ZRColor oldHighlight = highlight.get();
  const ZRColor oldShadow = shadow.get();
  const int highlightHue = highlight.hueSlider ? highlight.hueSlider->value() : 0;
  const int shadowHue = shadow.hueSlider ? shadow.hueSlider->value() : 0;
  highlight.set(oldShadow);
  shadow.set(oldHighlight);
  mCommand.push();
  mHueFollows = false;
  mPane->reload();
  mHueFollows = true;
  updateHueAngle(kHighlight, shadowHue);
  updateHueAngle(kShadow, highlightHue);
  render();
}

void ZRCoreStackPaneToner::reset(int which) {
  Colour* c = colour(which);
  if (!c || !c->reset || !mCommand.open()) return;
  c->reset();
  mCommand.push();
  mPane->reload();
  render();
}

void ZRCoreStackPaneToner::show() {
  for (int which : {int(kHighlight), int(kShadow)}) {
    Colour& c = mColours[which];
    if (!c.get) continue;
    const QColor color = toQColor(c.get());
    updateColor(which, color);
    if (mHueFollows) updateHueAngle(which, color.hsvHue());
  }
}

void ZRCoreStackPaneToner::updateColor(int which, const QColor& color) {
  Colour* c = colour(which);
  if (!c || !c->picker) return;
  const QSignalBlocker pickerBlock(c->picker.data());
  const QSignalBlocker amountBlock(c->amountSlider.data());
  const QSignalBlocker hueBlock(c->hueSlider.data());
  c->picker->setColor(color);
  if (c->amountSlider)
    c->amountSlider->setGradientColors(QGradientStops{{0.0, c->amountStart}, {1.0, c->picker->displayColor()}});
}

void ZRCoreStackPaneToner::updateHueAngle(int which, int hue) {
  Colour* c = colour(which);
  if (!c || !c->hueSlider) return;
  const QSignalBlocker blocker(c->hueSlider.data());
  c->hueSlider->setValue(hue);
}
