// The Layers module's window shortcuts that are neither menu entries nor tool keys: layer
// opacity by digit, brush size, feather and opacity steps, blend-mode steps, masking-brush
// opacity by Alt and a digit, the brush mode and the mask display. They exist from
// activation to deactivation.
#include "KLLayersPlugin.h"

#include "KLEmitter.h"
#include "KLLayersController.h"

#include <ZRWidgets/MavrelKeySequenceMap.h>

#include <QShortcut>
#include <QSignalMapper>

namespace {

// Each shortcut lives in a numbered slot of mShortcuts, and that number is the only link between
// its creation and the action connected to it further down. addShortcuts fills slots 1 to 31, then
// wires them to the plugin, to the layers controller or, for the two digit rows, to a signal
// mapper that turns the key into a percentage. A changed slot number must therefore change in both
// places. removeShortcuts empties the slots again and also runs at the start of addShortcuts.
constexpr int keys(Qt::KeyboardModifiers modifiers, Qt::Key key) {
  return static_cast<int>(modifiers) | static_cast<int>(key);
}

// Digit n of the number row: 1 to 9, then 0 for the tenth slot.
Qt::Key digit(int n) { return n == 10 ? Qt::Key_0 : static_cast<Qt::Key>(Qt::Key_0 + n); }

}  // namespace

void KLLayersPlugin::addShortcuts() {
  // Old shortcuts go first. They are children of the window and would outlive an overwritten slot,
  // and Qt treats two enabled shortcuts with the same key in one window as ambiguous and activates
  // neither normally.
  removeShortcuts();
  QWidget* window = host() != nullptr ? host()->hostWindow() : nullptr;
  if (window == nullptr) return;
  auto make = [&](int slot, const QKeySequence& sequence, bool translated) {
    // The window owns the shortcut and the slot only watches it. No receiver is passed here,
    // because the connections are made below by slot number.
    auto* shortcut = new QShortcut(translated ? MavrelKeySequenceMap::trKeySequence(sequence) : sequence, window,
                                   nullptr, nullptr, Qt::WindowShortcut);
    mShortcuts[slot] = shortcut;
    return shortcut;
  };
  for (int n = 1; n <= 10; ++n) make(n, QKeySequence(digit(n)), false);
  make(11, QKeySequence(Qt::Key_X), false);
  make(14, QKeySequence(keys(Qt::ShiftModifier, Qt::Key_Plus)), false);
  make(15, QKeySequence(keys(Qt::ShiftModifier, Qt::Key_Minus)), false);
  make(12, QKeySequence(Qt::Key_BracketLeft), true);
  make(13, QKeySequence(Qt::Key_BracketRight), true);
  make(16, QKeySequence(keys(Qt::ShiftModifier, Qt::Key_BracketLeft)), true);
  make(17, QKeySequence(keys(Qt::ShiftModifier, Qt::Key_BracketRight)), true);
  make(18, QKeySequence(keys(Qt::AltModifier, Qt::Key_BracketLeft)), true);
  make(19, QKeySequence(keys(Qt::AltModifier, Qt::Key_BracketRight)), true);
  // Alt and a digit use slots 20 to 29: Alt+1 is in slot 20 and Alt+0, the tenth, in slot 29.
  for (int n = 1; n <= 10; ++n) make(19 + n, QKeySequence(keys(Qt::AltModifier, digit(n))), false);
  connect(make(30, QKeySequence(keys(Qt::ControlModifier, Qt::Key_B)), false), &QShortcut::activated, this,
          &KLLayersPlugin::toggleBrowserMode);
  connect(make(31, QKeySequence(Qt::Key_O), false), &QShortcut::activated, this, &KLLayersPlugin::onToggleShowMaskMenu);

  if (mLayerOpacityMapper != nullptr) {
    for (int n = 1; n <= 10; ++n) {
      connect(mShortcuts[n].data(), &QShortcut::activated, mLayerOpacityMapper.data(), qOverload<>(&QSignalMapper::map));
      // The mapped number is a percentage: key 3 gives 30, and key 0, being n = 10, gives 100.
      mLayerOpacityMapper->setMapping(mShortcuts[n].data(), 10 * n);
    }
  }
  KLLayersController* controller = &mContext.layersCtrlr();
  connect(mShortcuts[11].data(), &QShortcut::activated, controller, &KLLayersController::toggleBrushMode);
  connect(mShortcuts[12].data(), &QShortcut::activated, controller, &KLLayersController::decrementBrushSize);
  // The bracket keys drive two sizes at once, so one press calls both the brush and the red-eye
  // step.
  connect(mShortcuts[12].data(), &QShortcut::activated, controller, &KLLayersController::decrementRedEyeToolSize);
  connect(mShortcuts[13].data(), &QShortcut::activated, controller, &KLLayersController::incrementBrushSize);
  connect(mShortcuts[13].data(), &QShortcut::activated, controller, &KLLayersController::incrementRedEyeToolSize);
  connect(mShortcuts[16].data(), &QShortcut::activated, controller, &KLLayersController::decrementBrushFeather);
  connect(mShortcuts[17].data(), &QShortcut::activated, controller, &KLLayersController::incrementBrushFeather);
  connect(mShortcuts[14].data(), &QShortcut::activated, controller, &KLLayersController::incrementBlendMode);
  connect(mShortcuts[15].data(), &QShortcut::activated, controller, &KLLayersController::decrementBlendMode);
  connect(mShortcuts[18].data(), &QShortcut::activated, controller, &KLLayersController::decrementBrushOpacity);
  connect(mShortcuts[19].data(), &QShortcut::activated, controller, &KLLayersController::incrementBrushOpacity);
  if (mBrushOpacityMapper != nullptr) {
    for (int n = 1; n <= 10; ++n) {
      connect(mShortcuts[19 + n].data(), &QShortcut::activated, mBrushOpacityMapper.data(), qOverload<>(&QSignalMapper::map));
      mBrushOpacityMapper->setMapping(mShortcuts[19 + n].data(), 10 * n);
    }
  }
}

void KLLayersPlugin::removeShortcuts() {
  for (QPointer<QShortcut>& shortcut : mShortcuts) {
    // A slot is null if it was never filled or if the window, as parent, has already destroyed its
    // shortcut.
    if (shortcut == nullptr) continue;
    disconnect(shortcut.data(), &QShortcut::activated, nullptr, nullptr);
    delete shortcut.data();
    shortcut = nullptr;
  }
}
