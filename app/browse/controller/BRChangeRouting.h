// What the browse controller does with one catalogue change or one settings message: a
// pure decision, so the rules can be read (and tested) apart from the services they drive.
#pragma once

#include <ZRQtExplore/ZRExploreServiceChange.h>
#include <ZRQtNd/ZRNDServiceMsg.h>

#include <QList>
#include <QString>

enum class BRChangeAction {
  PassToViews,             // grid, controller and central widget hear of the change
  Rekey,                   // the grid re-keys the item from its previous key
  InvalidateUserRefs,      // invalidatePreview(key, false, true)
  InvalidateAll,           // invalidatePreview(key, true, true)
  InvalidateAllQuietly,    // invalidatePreview(key, true, false)
  UpdatePresetOrientation, // the preset browser follows the photo's orientation
  AddToReprocess,          // the photo's identifier goes on the reprocess list
  AddSidecarConflict,      // the key goes into the sidecar-conflict set
};

enum class BRSettingsAction { None, EndSkip, AddToReprocess };

namespace BRChangeRouting {

// The flags of a change that this routing reads.
constexpr uint32_t kMetadataChanged = 0x2;
constexpr uint32_t kPreviewOutdated = 0x200;
constexpr uint32_t kSidecarConflict = 0x4000;
constexpr uint32_t kSettingsChanged = 0x8000;
constexpr uint32_t kUserPreviewsOutdated = 0x10000;
// The context tags of a user's rotation and of a module switch.
inline QString userRotateContext() { return QStringLiteral("user_rotate"); }
inline QString pluginSwitchContext() { return QStringLiteral("PluginSwitch"); }

// The actions for a catalogue change, in order; `gridHoldsKey` tells whether the grid
// shows the change's key.
QList<BRChangeAction> route(const ZRExploreServiceChange& change, bool gridHoldsKey);
// The action for a settings message.
BRSettingsAction route(const ZRNDServiceMsg& message);

}  // namespace BRChangeRouting
