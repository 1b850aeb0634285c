// BRController: ratings, colour labels and like flags of the selection as undoable
// metadata edits, and quarter turns.
#include "BRController.h"

#include "BRGridController.h"
#include "BRModelAdaptor.h"
#include "BRPlugin.h"
#include "BRPreview.h"
#include "BRUndoCmdEditMetaData.h"
#include "BRUtils.h"
#include "KLPlugin.h"
#include "KLPluginMgr.h"
#include "KLSettings.h"

#include <HBX/HBXPluginInterface.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRWidgets/MavrelProgressMgr.h>

#include <QAction>
#include <QMutex>
#include <QShortcut>

#include <atomic>

namespace {

// Made on first use, so a maker can be registered from another file's static initialisation
// without depending on the order in which files are initialised.
QMutex& rotateMakerLock() {
  static QMutex lock;
  return lock;
}

// To be read or replaced only with rotateMakerLock held.
BRController::RotateCommandMaker& rotateMaker() {
  static BRController::RotateCommandMaker maker;
  return maker;
}

// Set while a rotation runs: the command's progress window runs a nested event loop in
// which a second request may arrive.
std::atomic<int> sRotating{0};

}  // namespace

// ---- One photo -----------------------------------------------------------------------------------------

void BRController::saveRating(const ZRExploreKey& key, int32_t rating) { saveRating(QList<ZRExploreKey>{key}, rating); }

void BRController::saveLabel(const ZRExploreKey& key, const QString& label) {
  saveLabel(QList<ZRExploreKey>{key}, label);
}

void BRController::saveUserFlag(const ZRExploreKey& key, BrowserItemUserFlag flag) {
  saveUserFlag(QList<ZRExploreKey>{key}, flag);
}

// ---- The selection -------------------------------------------------------------------------------------

namespace {

// Each field holds its value for no change, and a save then sets just the one it edits. The rating
// needs -1 because 0 is a real rating, and the label an invalid QVariant because an empty string
// means no label.
BItemMetadataParams unchangedParams() {
  BItemMetadataParams params;
  params.rating = -1;
  params.userFlag = kBrowserItemUserFlagUnchanged;
  params.colorLabel = QVariant();
  params.isPhotoshopDocument = false;
  params.catalogueFlag = false;
  params.hasSettings = 0;
  return params;
}

}  // namespace

// Answers true only if an edit was pushed. The other two saves work the same way, each with its
// own field.
bool BRController::saveRating(const QList<ZRExploreKey>& keys, int32_t rating) {
  // Ratings run from 0 to 5; anything else is no rating and changes nothing.
  if (keys.isEmpty() || rating < 0 || rating > 5) return false;
  BItemMetadataParams params = unchangedParams();
  params.rating = rating;
  const bool pushed = pushBrowseItemMetaDataChange(keys, params);
  // The filter is brought up to date only after the push was accepted; a refused edit must not
  // move photos in or out of the view.
  if (pushed && mGridController != nullptr) mGridController->updateBrowserItemsFilter(keys, params);
  return pushed;
}

bool BRController::saveLabel(const QList<ZRExploreKey>& keys, const QString& label) {
  if (keys.isEmpty()) return false;
  BItemMetadataParams params = unchangedParams();
  // "None" and the empty string both become an empty, valid string, which removes the label. "Red"
  // is passed on as it is. An invalid QVariant here would leave the old label in place.
  params.colorLabel = label.isEmpty() || label == QLatin1String("None") ? QString(QLatin1String("")) : label;
  const bool pushed = pushBrowseItemMetaDataChange(keys, params);
  if (pushed && mGridController != nullptr) mGridController->updateBrowserItemsFilter(keys, params);
  return pushed;
}

bool BRController::saveUserFlag(const QList<ZRExploreKey>& keys, BrowserItemUserFlag flag) {
  if (keys.isEmpty()) return false;
  // The Unchanged value is refused too: it would push an undo step that does nothing.
  if (flag != kBrowserItemUserFlagNone && flag != kBrowserItemUserFlagDisliked && flag != kBrowserItemUserFlagLiked)
    return false;
  BItemMetadataParams params = unchangedParams();
  params.userFlag = flag;
  const bool pushed = pushBrowseItemMetaDataChange(keys, params);
  if (pushed && mGridController != nullptr) mGridController->updateBrowserItemsFilter(keys, params);
  return pushed;
}

// Needs both an open scope, counted in mAutoAdvanceScope, and the user's setting.
bool BRController::isAutoAdvanceActive() const {
  return mAutoAdvanceScope > 0 && KLSettings::sharedInstance()->browseDoAutoAdvance();
}

// The three saves and the grid's own edits come through here, so checking, auto-advance and undo
// are handled in one place.
bool BRController::pushBrowseItemMetaDataChange(const QList<ZRExploreKey>& keys, const BItemMetadataParams& params) {
  const BREditMetaDataMsg message(params);
  // A message with a negative type has no field to edit, so no command is made for it.
  if (keys.isEmpty() || message.metaDataType() < 0) return false;
  auto* command = new BRUndoCmdEditMetaData(this, keys, message);
  // Until it is pushed the command belongs to this method, so one that fails its preflight is
  // deleted here.
  if (!command->preflight()) {
    delete command;
    return false;
  }
  if (isAutoAdvanceActive()) {
    // The actions stay with the command: undoing an advanced edit moves back even after
    // auto-advance was switched off.
    QPointer<BRPreview> preview = mBrowsePreview;
    // The command can stay on the undo stack longer than the preview lives, so it holds a QPointer
    // and tests it at each redo and undo.
    command->setAfterRedo([preview] {
      if (preview != nullptr) preview->moveToNextItemInView();
    });
    command->setAfterUndo([preview] {
      if (preview != nullptr) preview->moveToPreviousItemInView();
    });
  }
  // The callbacks have to be set before the push, which hands the command to the undo stack. It
  // must not be used after this line.
  BRPlugin::sharedInstance()->pushUndoAction(command);
  return true;
}

void BRController::onBrowseItemMetaDataChanged(const ZRExploreKey& key, const BItemMetadataParams& params) {
  pushBrowseItemMetaDataChange({key}, params);
}

// ---- Menu entries and shortcuts ------------------------------------------------------------------------

void BRController::onMenuRatingChanged() {
  QObject* entry = sender();
  // An entry without the stars property counts as 0 stars, so it clears the rating.
  const QVariant stars = entry != nullptr ? entry->property(BRUtils::kStarsPropertyName) : QVariant();
  // In the detail and compare views this is the one photo shown or framed, not the whole
  // selection.
  saveRating(getSelectedKeysForView(false), stars.isValid() ? stars.toInt() : 0);
}

void BRController::onMenuColorChanged() {
  QObject* entry = sender();
  if (entry == nullptr) return;
  const QVariant label = entry->property(BRUtils::kLabelPropertyName);
  // An entry without a label name is no colour entry.
  if (!label.isValid()) return;
  saveLabel(getSelectedKeysForView(false), label.toString());
}

// Menu entries carry the flag in their data and shortcuts are known by their key: P is liked, X
// disliked, U none. Any other sender, value or key gives Unchanged, which onMenuUserFlagChanged
// takes as nothing to do.
BrowserItemUserFlag BRController::userFlagForSender(QObject* sender) {
  if (auto* action = qobject_cast<QAction*>(sender)) {
    bool ok = false;
    const int flag = action->data().toInt(&ok);
    // toInt gives 0 for data that is no number; ok keeps that 0 from being taken for a flag.
    if (ok && (flag == kBrowserItemUserFlagNone || flag == kBrowserItemUserFlagDisliked ||
               flag == kBrowserItemUserFlagLiked))
      return flag;
    return kBrowserItemUserFlagUnchanged;
  }
  if (auto* shortcut = qobject_cast<QShortcut*>(sender)) {
    static const QMap<int, BrowserItemUserFlag> keys{{Qt::Key_P, kBrowserItemUserFlagLiked},
                                                     {Qt::Key_X, kBrowserItemUserFlagDisliked},
                                                     {Qt::Key_U, kBrowserItemUserFlagNone}};
    const QKeySequence sequence = shortcut->key();
    // A shortcut of several strokes is none of ours, and an empty sequence has no first key to
    // read.
    if (sequence.count() != 1) return kBrowserItemUserFlagUnchanged;
    // The entry includes the modifiers, so Ctrl+P does not match the plain P in the table.
    return keys.value(sequence[0], kBrowserItemUserFlagUnchanged);
  }
  return kBrowserItemUserFlagUnchanged;
}

void BRController::onMenuUserFlagChanged() {
  const BrowserItemUserFlag flag = userFlagForSender(sender());
  if (flag == kBrowserItemUserFlagUnchanged) return;
  saveUserFlag(getSelectedKeysForView(false), flag);
}

// ---- Rotation ------------------------------------------------------------------------------------------

void BRController::setRotateCommandMaker(RotateCommandMaker maker) {
  // The maker is stored for all controllers; rotate asks it for a new command at each turn.
  QMutexLocker lock(&rotateMakerLock());
  rotateMaker() = std::move(maker);
}

void BRController::onRotateClicked(const ZRExploreKey& key, bool clockwise) {
  rotate({key}, clockwise ? kZRCoreRotateCW : kZRCoreRotateCCW);
}

int32_t BRController::rotate(const QList<ZRExploreKey>& keys, ZRCoreRotateDirection direction) {
  // fetch_add answers the value before the addition. The first request sees 0 and goes on; one
  // arriving meanwhile sees 1, takes its own count back and leaves. Each return below must take
  // the count back too, or no later rotation would run.
  if (sRotating.fetch_add(1) != 0) {
    sRotating.fetch_sub(1);
    return 0;
  }
  if (keys.isEmpty() || (direction != kZRCoreRotateCW && direction != kZRCoreRotateCCW)) {
    sRotating.fetch_sub(1);
    return 0;
  }
  // While browse is active the turn becomes an undoable command; otherwise it is handed to the
  // current module.
  if (isActive()) {
    RotateCommandMaker maker;
    {
      QMutexLocker lock(&rotateMakerLock());
      // Copied under the lock and called outside it, so the maker may take its time or register
      // another without blocking on this lock.
      maker = rotateMaker();
    }
    IRotateCommand* command = maker ? maker() : nullptr;
    if (command == nullptr) {
      // The editing module's rotate command is not there: nothing turns, nothing is pushed.
      ZRLogEvent(1063, "BRController::rotate", __LINE__);
    } else if (command->initialize(keys, direction) != 0 || MavrelProgressMgr::sharedInstance()->progressRunning()) {
      // Not pushed yet, so it is still ours to delete. This is reached when the initialisation
      // failed or another progress is already running.
      delete command;
    } else {
      BRPlugin* plugin = BRPlugin::sharedInstance();
      HBXUndoStack* stack = plugin->undoStack();
      // The push takes the command over and runs it. Afterwards the pointer is only compared with
      // the top of the stack, and read only if it is still there: with an index of 3 the last
      // command run is number 2.
      plugin->pushUndoAction(command);
      // A command whose run failed has turned back what it turned and may have dropped
      // itself from the stack (it is gone then): only one still on top is asked.
      const bool onTop = stack && stack->index() > 0 && stack->command(stack->index() - 1) == command;
      // No undo step may refer to a half-done rotation: the command has shown its error.
      if (onTop && command->result() != 0) plugin->clearUndoStack();
    }
  } else if (KLPluginMgr* manager = KLPluginMgr::sharedInstance()) {
    KLPlugin* current = manager->currentPlugin();
    if (current != nullptr && current->instance() != nullptr)
      current->instance()->rotate(keys, direction == kZRCoreRotateCW);
  }
  // The branches above all fall through to here, so the next rotation is let in whatever came of
  // this one.
  sRotating.fetch_sub(1);
  return 0;
}
