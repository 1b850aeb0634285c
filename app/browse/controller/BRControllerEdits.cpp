// BRController: the menu entries and shortcuts of ratings, colour labels, like flags and
// quarter turns, handed to the item editor with the photos of the view.
#include "BRController.h"

#include "BRUtils.h"

#include <QAction>
#include <QShortcut>

// ---- One photo -----------------------------------------------------------------------------------------

void BRController::saveRating(const ZRExploreKey& key, int32_t rating) { saveRating(QList<ZRExploreKey>{key}, rating); }

// The one-key forms wrap the key in a list and drop the bool that the list form returns, so a
// caller who needs to know the outcome has to use the list form.
void BRController::saveLabel(const ZRExploreKey& key, const QString& label) {
  saveLabel(QList<ZRExploreKey>{key}, label);
}

void BRController::saveUserFlag(const ZRExploreKey& key, BrowserItemUserFlag flag) {
  saveUserFlag(QList<ZRExploreKey>{key}, flag);
}

// ---- The selection -------------------------------------------------------------------------------------

bool BRController::saveRating(const QList<ZRExploreKey>& keys, int32_t rating) { return mEdits->saveRating(keys, rating); }

bool BRController::saveLabel(const QList<ZRExploreKey>& keys, const QString& label) {
  return mEdits->saveLabel(keys, label);
}

bool BRController::saveUserFlag(const QList<ZRExploreKey>& keys, BrowserItemUserFlag flag) {
  return mEdits->saveUserFlag(keys, flag);
}

bool BRController::pushBrowseItemMetaDataChange(const QList<ZRExploreKey>& keys, const BItemMetadataParams& params) {
  return mEdits->pushBrowseItemMetaDataChange(keys, params);
}

// A change reported for one photo takes the same way as a change to many; the result of the push
// is dropped here too.
void BRController::onBrowseItemMetaDataChanged(const ZRExploreKey& key, const BItemMetadataParams& params) {
  pushBrowseItemMetaDataChange({key}, params);
}

// ---- Menu entries and shortcuts ------------------------------------------------------------------------

void BRController::onMenuRatingChanged() {
  // sender() is null when the slot is called directly. Such a call, like an entry without the
  // stars property, leaves the variant invalid and saves the rating 0.
  QObject* entry = sender();
  const QVariant stars = entry != nullptr ? entry->property(BRUtils::kStarsPropertyName) : QVariant();
  saveRating(getSelectedKeysForView(false), stars.isValid() ? stars.toInt() : 0);
}

void BRController::onMenuColorChanged() {
  QObject* entry = sender();
  if (entry == nullptr) return;
  const QVariant label = entry->property(BRUtils::kLabelPropertyName);
  // An entry without a label name is no colour entry.
  if (!label.isValid()) return;
  // Only a missing label stops the edit above; a label that is present but empty is still handed
  // on.
  saveLabel(getSelectedKeysForView(false), label.toString());
}

// Reads the flag from a menu action's data or from a shortcut's key. kBrowserItemUserFlagUnchanged
// is the answer for a sender that names no flag, and the caller then leaves the photos alone.
BrowserItemUserFlag BRController::userFlagForSender(QObject* sender) {
  if (auto* action = qobject_cast<QAction*>(sender)) {
    bool ok = false;
    // toInt() also gives 0 when the data is no number, so ok is what tells an action without data
    // from one that carries 0.
    const int flag = action->data().toInt(&ok);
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
    // An empty sequence (count 0) and a chord of several keys are both turned down, which also
    // keeps the read of sequence[0] in range.
    if (sequence.count() != 1) return kBrowserItemUserFlagUnchanged;
    // The value holds the modifiers along with the key, so P alone finds the liked flag while
    // Ctrl+P matches no row and gives the default.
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

int32_t BRController::rotate(const QList<ZRExploreKey>& keys, ZRCoreRotateDirection direction) {
  return mEdits->rotate(keys, direction);
}
