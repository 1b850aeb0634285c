// HBXPluginInfo: a module's description record, filled by its `info` when the module
// manager loads it; HBXPluginPersonality: one working mode of a module with its own button.
//
// Modules fill some flags by position: "a first block of flags", "two flags after the
// environment". The positions map to the named fields as follows, and a module that is
// described by position sets the fields of those positions in this order:
//   first block (9):  loadsInAnyProduct, needsShutdown, editsSmartPhotos, keepsDocumentsOpen,
//                     showReset, showResetAll, showSaveAndClose, showSync, confirmCancel
//   second block (4, after the environment): documentModule, staysActiveWhenDocumentCloses,
//                     acceptsFiles, nonDestructive
//   the 32-bit value after the blocks: previewer
// The other fields are set by name: setupLayerGroup, appliesInBatch (the batch flag),
// appliesConcurrently (a batch step's apply may run on several photos at once),
// mergesMasksForTarget, allowsMaskBrushing, resizeStep (the flag a resize step sets; export
// from such a module offers develop and effects presets instead of resize steps) and
// layerResult (a batch step's result takes over the target layer's opacity, blend mode and
// mask). Every flag is false and the previewer is the old previewer until a module sets them.
#pragma once

#include <HBX/HBXTypes.h>

#include <QList>
#include <QString>

struct HBXPluginPersonality {
  QString pluginID;         // the module's identifier
  QString personalityID;    // the personality's identifier; no button when empty
  QString name;             // display name
  QString buttonName;       // module-button text
  QString presetExtension;  // extension of the personality's preset files, without the dot
  QString productKey;       // the product the personality belongs to
};

struct HBXPluginInfo {
  QString name;             // display name; tool tips; sort key
  QString buttonName;       // module-button text (shown upper-case); no button when empty
  QString pluginID;         // module identifier; a bundle without one is refused
  QString presetExtension;  // extension of the module's preset files, without the dot
  QString doneText;         // labels of the apply buttons when not empty
  QString cancelText;
  QString doneToolTip;
  QString cancelToolTip;
  QString environment;      // the central-widget environment shown while the module is active

  // First block.
  bool loadsInAnyProduct = false;  // a bundle stays loaded in a product restricted to another module
  bool needsShutdown = false;      // `shutdown` is called at exit
  bool editsSmartPhotos = false;   // runs on smart layers without simplifying them
  bool keepsDocumentsOpen = false;  // its documents stay open when the browser returns
  bool showReset = false;          // main-window buttons shown while active
  bool showResetAll = false;
  bool showSaveAndClose = false;
  bool showSync = false;
  bool confirmCancel = false;      // cancelling asks for confirmation
  // Second block.
  bool documentModule = false;     // edits the current document as one undoable step
  bool staysActiveWhenDocumentCloses = false;
  bool acceptsFiles = false;       // files may be handed to the module while it is active
  bool nonDestructive = false;     // keeps per-photo non-destructive settings
  // Set by name.
  bool setupLayerGroup = false;    // the target layer gets a layer group on activation
  bool appliesInBatch = false;     // the module can be a batch step
  // Its batch apply may run for several photos at once, each on its own document and
  // preset: it keeps no state of one apply that another reads or writes.
  bool appliesConcurrently = false;
  bool mergesMasksForTarget = false;
  bool allowsMaskBrushing = false;  // the document primes the brush for the target's mask
  bool resizeStep = false;
  bool layerResult = false;

  QList<HBXPluginPersonality> personalities;
  HBXPreviewer previewer = kHBXPreviewerOld;
};
