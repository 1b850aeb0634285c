// The window shortcuts of a personality controller: brush size, feather, opacity and mode
// for the masking and retouching tools (re-emitted through the personality's emitter),
// the mask display, and the filmstrip's commands on the selected photos.
#include "PCController.h"

#include "PCEmitter.h"

#include <HBX/HBXFilmstrip.h>
#include <HBX/HBXHost.h>
#include <HBX/HBXUndoStack.h>
#include <ZRWidgets/MavrelKeySequenceMap.h>

#include <ZRCore/ZRErrors.h>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTextEdit>

namespace {

// A key with modifiers, as QKeySequence takes it.
constexpr int combo(Qt::Modifier modifier, Qt::Key key) { return static_cast<int>(modifier) | static_cast<int>(key); }

struct ShortcutRow {
  int number;
  int keys;     // modifiers | key
  bool mapped;  // through the keyboard-layout map
  void (PCEmitter::*signal)();
};

// The brush rows: each shortcut re-emits an emitter signal. Ctrl+B (17) has no row here.
const ShortcutRow kBrushRows[] = {
    {0, Qt::Key_BracketRight, true, &PCEmitter::brushSizeLarger},
    {1, Qt::Key_BracketLeft, true, &PCEmitter::brushSizeSmaller},
    {2, combo(Qt::SHIFT, Qt::Key_BracketRight), true, &PCEmitter::brushFeatherSofter},
    {3, combo(Qt::SHIFT, Qt::Key_BracketLeft), true, &PCEmitter::brushFeatherHarder},
    {4, combo(Qt::ALT, Qt::Key_1), false, &PCEmitter::brushOpacity10},
    {5, combo(Qt::ALT, Qt::Key_2), false, &PCEmitter::brushOpacity20},
    {6, combo(Qt::ALT, Qt::Key_3), false, &PCEmitter::brushOpacity30},
    {7, combo(Qt::ALT, Qt::Key_4), false, &PCEmitter::brushOpacity40},
    {8, combo(Qt::ALT, Qt::Key_5), false, &PCEmitter::brushOpacity50},
    {9, combo(Qt::ALT, Qt::Key_6), false, &PCEmitter::brushOpacity60},
    {10, combo(Qt::ALT, Qt::Key_7), false, &PCEmitter::brushOpacity70},
    {11, combo(Qt::ALT, Qt::Key_8), false, &PCEmitter::brushOpacity80},
    {12, combo(Qt::ALT, Qt::Key_9), false, &PCEmitter::brushOpacity90},
    {13, combo(Qt::ALT, Qt::Key_0), false, &PCEmitter::brushOpacity100},
    {14, combo(Qt::ALT, Qt::Key_BracketRight), true, &PCEmitter::brushOpacityHarder},
    {15, combo(Qt::ALT, Qt::Key_BracketLeft), true, &PCEmitter::brushOpacitySofter},
    {16, Qt::Key_X, false, &PCEmitter::toggleBrushMode},
};

// A widget that takes typed text: while it has the focus, keys without a modifier are its.
bool takesText(QWidget* widget) {
  if (!widget) return false;
  if (auto* line = qobject_cast<QLineEdit*>(widget)) return !line->isReadOnly();
  if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget)) return !spin->isReadOnly();
  if (auto* text = qobject_cast<QTextEdit*>(widget)) return !text->isReadOnly();
  if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) return !plain->isReadOnly();
  if (auto* combo = qobject_cast<QComboBox*>(widget)) return combo->isEditable();
  return false;
}

bool isSingleKey(const QShortcut* shortcut) {
  const QKeySequence keys = shortcut->key();
  return keys.count() == 1 && (keys[0] & Qt::KeyboardModifierMask) == 0;
}

}  // namespace

int32_t PCController::createShortcutKeys() {
  // A second call without destroyShortcutKeys would leave the first set connected, and
  // every key would act twice.
  destroyShortcutKeys();
  QWidget* window = host() ? host()->hostWindow() : nullptr;
  if (!window) return kZRNoErr;
  auto make = [&](int number, const QKeySequence& keys) {
    auto* shortcut = new QShortcut(keys, window, nullptr, nullptr, Qt::WindowShortcut);
    mShortcuts.insert(number, shortcut);
    return shortcut;
  };
  for (const ShortcutRow& row : kBrushRows) {
    const QKeySequence keys(row.keys);
    QShortcut* shortcut = make(row.number, row.mapped ? MavrelKeySequenceMap::trKeySequence(keys) : keys);
    if (PCEmitter* hub = emitter()) connect(shortcut, &QShortcut::activated, hub, row.signal);
  }
  // Ctrl+B stays in the table and does nothing from here.
  make(17, QKeySequence(combo(Qt::CTRL, Qt::Key_B)));
  connect(make(18, QKeySequence(Qt::Key_O)), &QShortcut::activated, this, &PCController::toggleShowMask);

  // The filmstrip is looked up when the key is pressed: it may come and go while the
  // personality is active.
  auto onFilmstrip = [this, &make](int number, const QKeySequence& keys, std::function<void(HBXFilmstrip*)> command) {
    QShortcut* shortcut = make(number, keys);
    connect(shortcut, &QShortcut::activated, shortcut, [this, command] {
      if (HBXFilmstrip* filmstrip = host() ? host()->filmstrip() : nullptr) command(filmstrip);
    });
  };
  HBXUndoStack* stack = &mUndoStack;
  onFilmstrip(19, QKeySequence(Qt::Key_Delete), [stack](HBXFilmstrip* f) { f->deleteSelection(stack); });
  onFilmstrip(20, QKeySequence(Qt::Key_Backspace), [stack](HBXFilmstrip* f) { f->deleteSelection(stack); });
  onFilmstrip(21, QKeySequence(combo(Qt::CTRL, Qt::Key_A)), [](HBXFilmstrip* f) { f->selectAll(); });
  onFilmstrip(22, QKeySequence(combo(Qt::CTRL, Qt::Key_D)), [](HBXFilmstrip* f) { f->selectNone(); });
  onFilmstrip(23, QKeySequence(Qt::Key_Slash), [](HBXFilmstrip* f) { f->deselect(); });
  for (int rating = 1; rating <= 5; ++rating)
    onFilmstrip(25 + rating, QKeySequence(Qt::Key_0 + rating),
                [stack, rating](HBXFilmstrip* f) { f->setSelectionRating(stack, rating); });
  // 6 to 9 and then 0 give the labels 1 to 5.
  for (int label = 1; label <= 5; ++label)
    onFilmstrip(30 + label, QKeySequence(label == 5 ? Qt::Key_0 : Qt::Key_0 + 5 + label),
                [stack, label](HBXFilmstrip* f) { f->setSelectionColor(stack, label); });

  mFocusConnection = connect(qApp, &QApplication::focusChanged, this,
                             [this](QWidget*, QWidget* now) { updateSingleKeyShortcuts(now); });
  updateSingleKeyShortcuts(QApplication::focusWidget());
  return kZRNoErr;
}

void PCController::destroyShortcutKeys() {
  disconnect(mFocusConnection);
  mFocusConnection = QMetaObject::Connection();
  for (const QPointer<QShortcut>& shortcut : mShortcuts) {
    if (!shortcut) continue;
    disconnect(shortcut.data(), &QShortcut::activated, nullptr, nullptr);
    delete shortcut.data();
  }
  mShortcuts.clear();
}

void PCController::updateSingleKeyShortcuts(QWidget* focus) {
  const bool typing = takesText(focus);
  for (const QPointer<QShortcut>& shortcut : mShortcuts)
    if (shortcut && isSingleKey(shortcut)) shortcut->setEnabled(!typing);
}
