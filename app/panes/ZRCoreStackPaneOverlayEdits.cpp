/*
 * Carries out the edits of an overlay pane on the first item of its bundle: choice of asset,
 * colorize colour, turning and flipping. Changes that run over several steps go through
 * openCommand(), which records the before-state, and pushCommand(), which adds the after-state and
 * hands the command to the undo stack. A colour preview keeps that command open in mPending
 * between signals, with the old colour in mSavedColor, until colorChanged() pushes it or
 * cancelColorEdit() takes it back. Other undoable edits cancel such a preview first. showBundle()
 * runs the other way, from the parameters to the widgets, with signals blocked.
 */
#include "ZRCoreStackPaneOverlayEdits.h"

#include "PCBundleSupport.h"
#include "PCEmitter.h"
#include "IPaneToolSessions.h"
#include "ZRCoreStackPane.h"
#include "ZRCoreStackPaneItemDesc.h"
#include "ZRCoreStackPaneToner.h"

#include <HBX/HBXAssetItem.h>
#include <HBX/HBXAssetMgr.h>
#include <HBX/HBXUndoStack.h>
#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackCmdBundleChange.h>
#include <ZRQtStack/ZRCoreStackCtrlr.h>
#include <ZRQtStack/ZRCoreFilterAssets.h>
#include <ZRQtStack/ZRCoreStackGroup.h>
#include <ZRQtStack/ZRCoreStackItem.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRWidgets/MavrelColorPickerButton.h>
#include <ZRWidgets/MavrelGradientHSliderEditWidget.h>
#include <ZRWidgets/ZRTheme.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QSignalBlocker>

#include <utility>

namespace {

QString stringParam(const ZRCoreStackItem* item, CFStringRef key) {
  // No item gives an empty string, so callers cannot tell it from an empty parameter.
  return item ? ZRQtStringUtils::createQStringFromCFStringRef(item->paramCFString(key)) : QString();
}

int itemWithData(const QComboBox* combo, const QString& name) {
  if (!combo) return -1;
  for (int i = 0; i < combo->count(); ++i) {
    const QVariant data = combo->itemData(i);
    // The type test matters for an empty name: a row without data also converts to an empty string
    // and would otherwise match.
    if (data.type() == QVariant::String && data.toString() == name) return i;
  }
  return -1;
}

// The row a stored name shows: its own, else the one item it names without its extension
// (the filter draws that item's picture, so the box shows it too); -1 when none or two.
int rowShowing(const QComboBox* combo, const QString& name) {
  const int exact = itemWithData(combo, name);
  if (exact >= 0 || !combo) return exact;
  int found = -1;
  for (int i = 0; i < combo->count(); ++i) {
    const QVariant data = combo->itemData(i);
    if (data.type() != QVariant::String || !ZRCoreFilterAssets::namesWithoutExtension(data.toString(), name)) continue;
    // With "Oak.jpg" in row 1 and "Oak.png" in row 3, a stored "Oak" could mean either, so neither
    // is shown.
    if (found >= 0) return -1;
    found = i;
  }
  return found;
}

}  // namespace

// The white mSavedColor is only a starting value: it is read only while mColorEditActive is set,
// and colorChanging() stores the real colour as it sets that flag.
ZRCoreStackPaneOverlayEdits::ZRCoreStackPaneOverlayEdits(ZRCoreStackPane* pane, Kind kind, const Keys& keys,
                                                         const Controls& controls)
    : mPane(pane), mKind(kind), mKeys(keys), mUi(controls), mSavedColor(255, 255, 255, 255) {}

ZRCoreStackPaneOverlayEdits::~ZRCoreStackPaneOverlayEdits() {
  // The dropper lambdas capture this object but are tied to the pane as their context. Qt would
  // keep them alive as long as the pane, so they must be cut here.
  disconnectDropper();
  // Never pushed: a colour edit the pane did not see end leaves no step behind.
  delete std::exchange(mPending, nullptr);
}

ZRCoreStackItem* ZRCoreStackPaneOverlayEdits::item() const {
  ZRCoreStackBundle* bundle = mPane->bundle();
  return bundle ? bundle->stackItemAtIndex(0) : nullptr;
}

void ZRCoreStackPaneOverlayEdits::render() {
  if (ZRCoreStackCtrlr* stack = mPane->stackCtrlr()) stack->stackChanged(false);
}

void ZRCoreStackPaneOverlayEdits::openCommand() {
  ZRCoreStackBundle* bundle = mPane->bundle();
  // An open command keeps its first before-state, which makes a whole drag one step. Callers must
  // get here before they write a parameter, or the before-state would already contain the change.
  if (mPending || !bundle) return;
  mPending = new ZRCoreStackCmdBundleChange(mPane->stackCtrlr(), ZRCoreStackGroupFromBundle(bundle), bundle);
  mPending->loadOrigInfoFromBundle(bundle);
}

void ZRCoreStackPaneOverlayEdits::pushCommand() {
  // Clearing mPending first means that code run by the push finds no open command; with none open,
  // the call does nothing.
  ZRCoreStackCmdBundleChange* command = std::exchange(mPending, nullptr);
  if (!command) return;
  command->loadInfoFromBundle(mPane->bundle());
  command->applied = true;
  if (HBXUndoStack* undo = mPane->undoStack())
    undo->push(command);
  else
    delete command;  // a pane without a module keeps no history
}

void ZRCoreStackPaneOverlayEdits::cancelColorEdit() {
  // The command is dropped in any case, but the colour is put back only if a preview had begun.
  // Both happen without an undo entry, since the bundle ends where it started.
  delete std::exchange(mPending, nullptr);
  if (!mColorEditActive) return;
  mColorEditActive = false;
  if (ZRCoreStackItem* filter = item()) pcbundle::setColorParam(filter, mKeys.color, mSavedColor);
  updateColorizeControls(mSavedColor);
  updateColorizeWidget();
  render();
}

// --- combos ---------------------------------------------------------------------------

void ZRCoreStackPaneOverlayEdits::fillCategories() {
  if (mKind == kBorders)
    mPane->populateBordersCategoryComboBox(mUi.categoryCombo);
  else
    mPane->populateTexturesCategoryComboBox(mUi.categoryCombo);
}

void ZRCoreStackPaneOverlayEdits::fillItems(const QString& category, bool user) {
  if (!mUi.itemCombo) return;
  // Clearing and refilling the box moves its current row; unblocked, those signals would look like
  // a choice by the user.
  const QSignalBlocker blocker(mUi.itemCombo);
  if (mKind == kBorders)
    mPane->populateBordersNameComboBox(category, user, mUi.itemCombo);
  else
    mPane->populateTexturesNameComboBox(category, user, mUi.itemCombo);
  // These fields record which list the box holds, so that showBundle() can leave it alone when the
  // bundle still uses the same category.
  mItemsCategory = category;
  mItemsUser = user;
  mItemsValid = true;
}

int ZRCoreStackPaneOverlayEdits::categoryIndex(const QString& category, bool user) const {
  QComboBox* combo = mUi.categoryCombo;
  if (!combo) return -1;
  for (int i = 0; i < combo->count(); ++i) {
    const QVariant data = combo->itemData(i);
    // Name and user flag must both match, because a factory and a user category can share a name.
    // Rows without data are not categories and are passed over.
    if (data.isValid() && combo->itemText(i) == category && data.toBool() == user) return i;
  }
  return -1;
}

void ZRCoreStackPaneOverlayEdits::showBundle() {
  ZRCoreStackItem* filter = item();
  if (!filter || !mUi.categoryCombo || !mUi.itemCombo) return;
  const QString category = stringParam(filter, mKeys.category);
  const QString name = stringParam(filter, mKeys.name);
  const bool user = filter->paramBool(mKeys.user);
  const int categoryAt = categoryIndex(category, user);
  // An index of -1, for a category that is not listed, leaves the box with no selection.
  if (mUi.categoryCombo->currentIndex() != categoryAt) {
    const QSignalBlocker blocker(mUi.categoryCombo);
    mUi.categoryCombo->setCurrentIndex(categoryAt);
  }
  // Refills when the list was invalidated, belongs to another category, is empty or has no exact
  // row for the name; otherwise the rows stay as they are.
  if (!mItemsValid || mItemsCategory != category || mItemsUser != user || mUi.itemCombo->count() == 0 ||
      itemWithData(mUi.itemCombo, name) < 0)
    fillItems(category, user);
  const int nameAt = rowShowing(mUi.itemCombo, name);
  if (mUi.itemCombo->currentIndex() != nameAt) {
    const QSignalBlocker blocker(mUi.itemCombo);
    mUi.itemCombo->setCurrentIndex(nameAt);
  }
  updateColorizeControls(colorizeColor(mPane->bundle()));
  updateColorizeWidget();
}

void ZRCoreStackPaneOverlayEdits::startOnFirstAsset() {
  ZRCoreStackItem* filter = item();
  // Only a bundle with neither category nor name gets a starting asset, so one that arrives with
  // stored settings keeps them. No undo entry is made here.
  if (!filter || !stringParam(filter, mKeys.category).isEmpty() || !stringParam(filter, mKeys.name).isEmpty()) return;
  QString category;
  QString name;
  bool user = false;
  if (mKind == kBorders) {
    mPane->reloadBordersAsset(category, name, user);
  } else if (HBXAssetItem* found = mPane->reloadTexturesAsset(category, name, user)) {
    // The textures call returns an item whose reference has to be released; only the category,
    // name and user flag it filled in are needed.
    found->Release();
  }
  if (name.isEmpty()) return;  // no extras at all
  setAsset(mPane->bundle(), category, name, user);
  mPane->reload();
  render();
}

void ZRCoreStackPaneOverlayEdits::setAsset(ZRCoreStackBundle* bundle, const QString& category, const QString& name,
                                           bool user) {
  ZRCoreStackItem* filter = bundle ? bundle->stackItemAtIndex(0) : nullptr;
  if (!filter) return;
  // Category, name and user flag identify an asset together, so they are written together. Undo,
  // reload and render are left to the caller.
  filter->setParamCFString(mKeys.category, category);
  filter->setParamCFString(mKeys.name, name);
  filter->setParamBool(mKeys.user, user);
}

bool ZRCoreStackPaneOverlayEdits::comboHighlighted(ZRCoreStackPaneItemDesc* binding, const QString& value) {
  QWidget* widget = binding ? binding->widget() : nullptr;
  ZRCoreStackItem* filter = item();
  // False means "not one of my boxes" and lets the pane's base handle it. From here on the answer
  // is true even if nothing changes.
  if (!widget || (widget != mUi.categoryCombo && widget != mUi.itemCombo)) return false;
  if (!filter) return true;
  if (widget == mUi.itemCombo) {
    // Only the name changes, since the items listed belong to the category already stored.
    filter->setParamCFString(mKeys.name, value);
    return true;
  }
  // The category entry: the row the open list points at, else the chosen one, else the
  // first of that name (a user category may share a factory category's name).
  QComboBox* combo = mUi.categoryCombo;
  int row = -1;
  // While the list is open, currentIndex() is still the old choice, so the view's row is tried
  // first. A candidate counts only if its text is the highlighted value and it carries data.
  for (int candidate : {combo->view() ? combo->view()->currentIndex().row() : -1, combo->currentIndex()}) {
    if (row < 0 && candidate >= 0 && combo->itemText(candidate) == value && combo->itemData(candidate).isValid())
      row = candidate;
  }
  if (row < 0) row = combo->findText(value, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (row < 0 || !combo->itemData(row).isValid()) return true;  // not a category: nothing changes
  const bool user = combo->itemData(row).toBool();
  // Read before fillItems() replaces the rows, or the name shown until now would be lost.
  const QString current = mUi.itemCombo ? mUi.itemCombo->currentText() : QString();
  fillItems(value, user);
  const int keep = mUi.itemCombo->findText(current, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (keep >= 0) {
    // The category has an item of the shown name: that item stays, now from this
    // category, so the choice of the category is kept as well.
    if (mUi.itemCombo->currentIndex() != keep) {
      const QSignalBlocker blocker(mUi.itemCombo);
      mUi.itemCombo->setCurrentIndex(keep);
    }
    // The name parameter is not written in this branch; category and user flag alone move the
    // filter to the new category.
    filter->setParamCFString(mKeys.category, value);
    filter->setParamBool(mKeys.user, user);
    return true;
  }
  filter->setParamCFString(mKeys.category, value);
  filter->setParamBool(mKeys.user, user);
  // An empty category yields an invalid QVariant, whose toString() is empty, so the stored name is
  // cleared rather than left pointing into the old category.
  const QVariant first = mUi.itemCombo->count() > 0 ? mUi.itemCombo->itemData(0) : QVariant();
  filter->setParamCFString(mKeys.name, first.toString());
  return true;
}

// --- extras ---------------------------------------------------------------------------

void ZRCoreStackPaneOverlayEdits::importClicked() {
  HBXAssetMgr* assets = mPane->assetMgr();
  if (!assets) {
    // The click has already toggled the button, so it is put back up when there is nothing to
    // open.
    if (mUi.importButton) mUi.importButton->setChecked(false);
    return;
  }
  // Set explicitly because a click on a button that is already down would have raised it.
  if (mUi.importButton) mUi.importButton->setChecked(true);
  // The button stays down until the manager tells of changes or of its closing.
  assets->manageAssets(mPane->window());
}

void ZRCoreStackPaneOverlayEdits::assetsDlgClosed() {
  if (mUi.importButton) mUi.importButton->setChecked(false);
}

void ZRCoreStackPaneOverlayEdits::assetsChanged() {
  if (mUi.importButton) mUi.importButton->setChecked(false);
  ZRCoreStackBundle* bundle = mPane->bundle();
  ZRCoreStackItem* filter = item();
  if (!filter) return;
  const QString oldCategory = stringParam(filter, mKeys.category);
  const QString oldName = stringParam(filter, mKeys.name);
  const bool oldUser = filter->paramBool(mKeys.user);
  QString category = oldCategory;
  QString name = mUi.itemCombo ? mUi.itemCombo->currentText() : oldName;
  bool user = oldUser;
  // The reload calls receive the present choice and can change all three values; the comparison
  // further down decides whether that makes an edit.
  if (mKind == kBorders) {
    mPane->reloadBordersAsset(category, name, user);
  } else if (HBXAssetItem* found = mPane->reloadTexturesAsset(category, name, user)) {
    found->Release();
  }
  // Refilled before the pane reloads, because showBundle() searches these rows for the category.
  fillCategories();
  mItemsValid = false;  // the lists of the new extras
  // A different asset becomes one undo step and a new render. If the choice stands, only the lists
  // are rebuilt and the undo stack is left alone.
  if (category != oldCategory || name != oldName || user != oldUser) {
    // Takes back a colour preview first; otherwise openCommand() would keep the preview's command
    // and mix the colour into this step.
    cancelColorEdit();
    openCommand();
    setAsset(bundle, category, name, user);
    pushCommand();
    mPane->reload();
    render();
  } else {
    setAsset(bundle, category, name, user);
    mPane->reload();
  }
}

// --- colour ---------------------------------------------------------------------------

ZRColor ZRCoreStackPaneOverlayEdits::colorizeColor(ZRCoreStackBundle* bundle) const {
  ZRCoreStackItem* filter = bundle ? bundle->stackItemAtIndex(0) : nullptr;
  return pcbundle::colorParam(filter, mKeys.color);
}

void ZRCoreStackPaneOverlayEdits::updateColorizeControls(const ZRColor& color) {
  const QColor shown = ZRCoreStackPaneToner::toQColor(color);
  if (mUi.colorButton) {
    // Blocked so that showing a colour does not come back through the slots as a new edit.
    const QSignalBlocker blocker(mUi.colorButton);
    mUi.colorButton->setColor(shown);
  }
  // While the user drags the hue slider it keeps the position given (a grey has no hue).
  if (mUi.hueSlider && !mHueDragging) {
    const QSignalBlocker blocker(mUi.hueSlider);
    mUi.hueSlider->setValue(shown.hsvHue());
  }
  // Runs after the button has its new colour, because the gradient's end is read back from the
  // button.
  if (mUi.amountSlider && mUi.colorButton)
    mUi.amountSlider->setGradientColors(QColor(ZRTheme::SLIDER_GROVE_COLOR), mUi.colorButton->displayColor());
}

void ZRCoreStackPaneOverlayEdits::updateColorizeWidget() {
  if (!mUi.colorizeWidget || !mUi.colorizeCheck) return;
  // Follows the check box rather than the bundle, so the box has to be up to date before this is
  // called.
  const bool on = mUi.colorizeCheck->isChecked();
  if (mUi.colorizeWidget->isEnabled() != on) mUi.colorizeWidget->setEnabled(on);
}

void ZRCoreStackPaneOverlayEdits::colorChanging(const ZRColor& color) {
  ZRCoreStackItem* filter = item();
  if (!filter) return;
  openCommand();
  if (!mColorEditActive) {
    mColorEditActive = true;
    // Saved on the first change only and before the new colour is written; later changes in the
    // same drag would otherwise overwrite it with a preview colour.
    mSavedColor = colorizeColor(mPane->bundle());
  }
  pcbundle::setColorParam(filter, mKeys.color, color);
  render();
  updateColorizeControls(color);
}

void ZRCoreStackPaneOverlayEdits::colorChanged(const ZRColor& color) {
  ZRCoreStackItem* filter = item();
  if (!filter) return;
  // True when no colorChanging() came before, as with a single pick; nothing has been rendered for
  // this edit yet, so it asks for a render itself.
  const bool openedHere = mPending == nullptr;
  openCommand();
  mColorEditActive = false;
  pcbundle::setColorParam(filter, mKeys.color, color);
  pushCommand();
  if (openedHere) render();
  mPane->reload();
  // Ending the session can lead to sessionComplete(), which cancels an open colour edit. With the
  // command pushed and mColorEditActive cleared beforehand, the picked colour stays.
  if (mUi.dropper && mUi.dropper->isChecked())
    if (IPaneToolSessions* tools = mPane->toolController()) tools->endOneShotToolSession();
}

void ZRCoreStackPaneOverlayEdits::pickerChanging(const QColor& color) {
  colorChanging(ZRCoreStackPaneToner::toZRColor(color));
}

void ZRCoreStackPaneOverlayEdits::pickerChanged(const QColor& color) {
  colorChanged(ZRCoreStackPaneToner::toZRColor(color));
}

void ZRCoreStackPaneOverlayEdits::pickerCanceled() { cancelColorEdit(); }

void ZRCoreStackPaneOverlayEdits::hueChanging(int hue) {
  if (!mUi.colorButton) return;
  // Set just for the duration of this call, so that updateColorizeControls() does not move the
  // slider under the user's hand. hueChanged() leaves it unset, and the slider then takes the hue
  // of the final colour.
  mHueDragging = true;
  pickerChanging(ZRCoreStackPaneToner::colorForHue(hue, mUi.colorButton->color()));
  mHueDragging = false;
}

void ZRCoreStackPaneOverlayEdits::hueChanged(int hue) {
  if (!mUi.colorButton) return;
  pickerChanged(ZRCoreStackPaneToner::colorForHue(hue, mUi.colorButton->color()));
}

void ZRCoreStackPaneOverlayEdits::resetColor() {
  ZRCoreStackItem* filter = item();
  if (!filter) return;
  // A running preview is undone first, so the before-state holds the colour from before it and
  // undoing the reset brings that one back.
  cancelColorEdit();
  openCommand();
  filter->resetKey(mKeys.color);
  pushCommand();
  mPane->reload();
  render();
}

void ZRCoreStackPaneOverlayEdits::disconnectDropper() {
  for (const QMetaObject::Connection& connection : mDropperConnections) QObject::disconnect(connection);
  mDropperConnections.clear();
}

void ZRCoreStackPaneOverlayEdits::dropperClicked(bool checked) {
  IPaneToolSessions* tools = mPane->toolController();
  PCEmitter* hub = mPane->emitter();
  if (!checked) {
    if (tools) tools->endOneShotToolSession();
    // Without a session to end nothing else tells the pane.
    if (isFollowingDropper()) sessionComplete();
    return;
  }
  if (!tools || !hub) {
    // Without tool sessions or the signal hub no colour could arrive, so the button goes back up.
    if (mUi.dropper) mUi.dropper->setChecked(false);
    return;
  }
  // Connections left from an earlier pick are removed first; otherwise each colour would be
  // handled twice.
  disconnectDropper();
  // The session starts before the pane listens: the end of the session it replaces goes
  // to whoever ran that one.
  tools->beginOneShotToolSession(IPaneToolSessions::kToolColorDropper);
  mDropperConnections = {
      QObject::connect(hub, &PCEmitter::dropperColorChanging, mPane, [this](const ZRColor& c) { colorChanging(c); }),
      QObject::connect(hub, &PCEmitter::dropperColorChanged, mPane, [this](const ZRColor& c) { colorChanged(c); }),
      QObject::connect(hub, &PCEmitter::clearOneShotToolSession, mPane, [this] { sessionComplete(); }),
  };
}

void ZRCoreStackPaneOverlayEdits::sessionComplete() {
  disconnectDropper();
  if (mUi.dropper) {
    // The button is raised by code here, not by the user, so its signals are held back.
    const QSignalBlocker blocker(mUi.dropper);
    mUi.dropper->setChecked(false);
  }
  // A session that ends without a pick is a cancelled pick: the colour goes back and no
  // step is left open for the next edit to push.
  cancelColorEdit();
}

// --- rotate and flip ---------------------------------------------------------------------

void ZRCoreStackPaneOverlayEdits::rotateAndFlip(int transform) {
  ZRCoreStackItem* filter = item();
  // A value outside kRotate to kFlipVertical is ignored before any preview is cancelled or command
  // opened.
  if (!filter || transform < kRotate || transform > kFlipVertical) return;
  cancelColorEdit();
  openCommand();
  if (transform == kRotate) {
    // Brings any stored count into 0 to 3, negative ones included, as % keeps the sign in C++: -1
    // gives -1, then 3. The next turn wraps: 3 becomes 0.
    const int turns = ((filter->paramInt(mKeys.rotation) % 4) + 4) % 4;
    filter->setParamInt(mKeys.rotation, (turns + 1) % 4);
  } else {
    CFStringRef key = transform == kFlipHorizontal ? mKeys.flipHorizontal : mKeys.flipVertical;
    // Toggles the flag: a stored 0 becomes true, any other value false.
    filter->setParamBool(key, filter->paramInt(key) == 0);
  }
  pushCommand();
  mPane->reload();
  render();
}
