#include "BRChangeRouting.h"

namespace BRChangeRouting {

QList<BRChangeAction> route(const ZRExploreServiceChange& change, bool gridHoldsKey) {
  QList<BRChangeAction> actions;
  const int32_t kind = change.kind();
  // Add, update, remove and the two volume notices reach the views; the watched-folder
  // processing notices and anything newer do not.
  if (kind == 1 || kind == 2 || kind == 3 || kind == 7 || kind == 8) actions.append(BRChangeAction::PassToViews);
  if (kind != 2) return actions;
  if (change.previousKey().isValid() && change.previousKey() != change.key()) actions.append(BRChangeAction::Rekey);
  if (change.itemType() != kExploreItemTypePhoto) return actions;
  const uint32_t flags = change.flags();
  if (flags & kUserPreviewsOutdated) actions.append(BRChangeAction::InvalidateUserRefs);
  if (flags & kPreviewOutdated) actions.append(BRChangeAction::InvalidateAll);
  if (flags & kSettingsChanged) {
    // A settings change outranks a sidecar conflict of the same change.
    if (gridHoldsKey) {
      actions.append(BRChangeAction::InvalidateAllQuietly);
      if (change.context() != userRotateContext()) {
        actions.append(BRChangeAction::UpdatePresetOrientation);
        actions.append(BRChangeAction::AddToReprocess);
      }
    }
  } else if ((flags & kSidecarConflict) && gridHoldsKey) {
    actions.append(BRChangeAction::AddSidecarConflict);
  }
  return actions;
}

BRSettingsAction route(const ZRNDServiceMsg& message) {
  if (message.kind() == 9) return BRSettingsAction::EndSkip;
  if (message.kind() == 4) {
    // The settings that a rotation or a module switch stores are already shown.
    if (message.context() == userRotateContext() || message.context() == pluginSwitchContext())
      return BRSettingsAction::None;
    return BRSettingsAction::AddToReprocess;
  }
  return BRSettingsAction::None;
}

}  // namespace BRChangeRouting
