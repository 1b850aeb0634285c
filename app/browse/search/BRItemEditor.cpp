#include "BRItemEditor.h"

#include "BRGridController.h"
#include "BRPreview.h"
#include "BRUndoCmdEditMetaData.h"
#include "KLSettings.h"
#include "PCRotateCommand.h"

#include <HBX/HBXUndoStack.h>
#include <ZRCore/ZRLog.h>
#include <ZRWidgets/MavrelProgressMgr.h>

#include <QPointer>

#include <atomic>
#include <utility>

namespace {

// Set while a rotation runs: the command's progress window runs a nested event loop in
// which a second request may arrive.
std::atomic<int> sRotating{0};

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

BRItemEditor::BRItemEditor(const BRSearchServices& services, Module module)
    : mServices(services), mModule(std::move(module)) {}

bool BRItemEditor::pushAndFilter(const QList<ZRExploreKey>& keys, const BItemMetadataParams& params) {
  const bool pushed = pushBrowseItemMetaDataChange(keys, params);
  if (pushed) {
    if (BRGridController* grid = mModule.grid()) grid->updateBrowserItemsFilter(keys, params);
  }
  return pushed;
}

bool BRItemEditor::saveRating(const QList<ZRExploreKey>& keys, int32_t rating) {
  // Ratings run from 0 to 5; anything else is no rating and changes nothing.
  if (keys.isEmpty() || rating < 0 || rating > 5) return false;
  BItemMetadataParams params = unchangedParams();
  params.rating = rating;
  return pushAndFilter(keys, params);
}

bool BRItemEditor::saveLabel(const QList<ZRExploreKey>& keys, const QString& label) {
  if (keys.isEmpty()) return false;
  BItemMetadataParams params = unchangedParams();
  params.colorLabel = label.isEmpty() || label == QLatin1String("None") ? QString(QLatin1String("")) : label;
  return pushAndFilter(keys, params);
}

bool BRItemEditor::saveUserFlag(const QList<ZRExploreKey>& keys, BrowserItemUserFlag flag) {
  if (keys.isEmpty()) return false;
  if (flag != kBrowserItemUserFlagNone && flag != kBrowserItemUserFlagDisliked && flag != kBrowserItemUserFlagLiked)
    return false;
  BItemMetadataParams params = unchangedParams();
  params.userFlag = flag;
  return pushAndFilter(keys, params);
}

bool BRItemEditor::isAutoAdvanceActive() const {
  return mAutoAdvanceScope > 0 && mServices.settings().browseDoAutoAdvance();
}

bool BRItemEditor::pushBrowseItemMetaDataChange(const QList<ZRExploreKey>& keys, const BItemMetadataParams& params) {
  const BREditMetaDataMsg message(params);
  if (keys.isEmpty() || message.metaDataType() < 0) return false;
  BRUndoCmdEditMetaData* command = mModule.makeEdit(keys, message);
  if (!command->preflight()) {
    delete command;
    return false;
  }
  if (isAutoAdvanceActive()) {
    // The actions stay with the command: undoing an advanced edit moves back even after
    // auto-advance was switched off.
    QPointer<BRPreview> preview = mModule.preview();
    command->setAfterRedo([preview] {
      if (preview != nullptr) preview->moveToNextItemInView();
    });
    command->setAfterUndo([preview] {
      if (preview != nullptr) preview->moveToPreviousItemInView();
    });
  }
  mModule.pushUndo(command);
  return true;
}

int32_t BRItemEditor::rotate(const QList<ZRExploreKey>& keys, ZRCoreRotateDirection direction) {
  if (sRotating.fetch_add(1) != 0) {
    sRotating.fetch_sub(1);
    return 0;
  }
  if (keys.isEmpty() || (direction != kZRCoreRotate90 && direction != kZRCoreRotateMinus90)) {
    sRotating.fetch_sub(1);
    return 0;
  }
  if (mModule.active()) {
    PCRotateCommand* command = PCRotateCommand::make();
    if (command == nullptr) {
      // The editing module's rotate command is not there: nothing turns, nothing is pushed.
      ZRLogEvent(1063, "BRController::rotate", __LINE__);
    } else if (command->initialize(mModule.rotateViews, keys, direction) != 0 ||
               mServices.progress().progressRunning()) {
      delete command;
    } else {
      HBXUndoStack* stack = mModule.undoStack();
      mModule.pushUndo(command);
      // A command whose run failed has turned back what it turned and may have dropped
      // itself from the stack (it is gone then): only one still on top is asked.
      const bool onTop = stack && stack->index() > 0 && stack->command(stack->index() - 1) == command;
      // No undo step may refer to a half-done rotation: the command has shown its error.
      if (onTop && command->result() != 0) stack->clear();
    }
  } else {
    mModule.rotateInCurrentModule(keys, direction == kZRCoreRotate90);
  }
  sRotating.fetch_sub(1);
  return 0;
}
