// KLToolServices: the services the tools of a document use, handed by the tool manager to
// each tool controller and option bar it makes, and by the main window to its tool well.
// A tool lives no longer than its document, so it takes the documents' message hub itself;
// the rest it asks at each use: the settings are discarded and read again by a reset, the
// main window (the dialogs' parent) comes and goes, and the others are made on their first
// ask, which a tool must not bring forward.
//
// A small value: copies ask the same owner of the services, which must outlive them.
#pragma once

#include "KLServiceAsk.h"

class KLDocMgr;
class KLEmitter;
class KLHostConfig;
class KLPluginMgr;
class KLSettings;
class MavrelProgressMgr;
class QWidget;
class ZRCoreFilterMgr;

struct KLToolServices {
  // The services of `context`'s owner (the hub asked now, the rest at each use).
  explicit KLToolServices(const KLAppContext& context);

  KLEmitter& emitter;                          // the documents' message hub
  KLServiceAsk<KLSettings&> settings;          // the user's settings
  KLServiceAsk<MavrelProgressMgr&> progress;   // the shared modal progress window
  KLServiceAsk<QWidget*> dialogParent;         // the main window's widget, or null
  KLServiceAsk<KLHostConfig&> hostConfig;      // the product's names
  KLServiceAsk<ZRCoreFilterMgr&> filterMgr;    // the adjustment stack's filter table
  KLServiceAsk<KLDocMgr&> docMgr;              // the open documents (the tool well)
  KLServiceAsk<KLPluginMgr&> pluginMgr;        // the module manager (the tool well)
};
