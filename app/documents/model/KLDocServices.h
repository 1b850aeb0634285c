// KLDocServices: the services a layered document and its parts (saving, drawing, masks, smart
// layers, transforms, canvas edits, and the jobs they start) use, taken from the context of
// the document's maker. Each service is asked each time it is used: the settings are read
// again after a reset, the catalogue, previews and per-photo settings start and stop, a
// document made in a program without a main window must not make the services it never
// uses, and the document manager, which keeps these to hand them to its documents, is made
// on its first ask and must make nothing earlier than it did.
//
// A value: copies ask the same owner of the services, which must outlive them.
#pragma once

#include "KLDocToolManager.h"
#include "KLServiceAsk.h"

class KLDocMgr;
class KLDrawMgr;
class KLEffectMgr;
class KLEmitter;
class KLRefineMaskMgr;
class KLSettings;
class MavrelProgressMgr;
class HBXHost;
class QWidget;
class ZRExploreService;
class ZRNDService;
class ZRPreviewSvc;

struct KLDocServices {
  // A document's maker hands its own context; the document keeps only these.
  KLDocServices(const KLAppContext& context)  // NOLINT(google-explicit-constructor)
      : emitter(context, &KLAppContext::emitter),
        settings(context, &KLAppContext::settings),
        docMgr(context, &KLAppContext::docMgr),
        progress(context, &KLAppContext::progress),
        dialogParent(context, &KLAppContext::dialogParent),
        windowHost(context, &KLAppContext::windowHost),
        effects(context, &KLAppContext::effects),
        drawMgr(context, &KLAppContext::drawMgr),
        refineMasks(context, &KLAppContext::refineMasks),
        explore(context, &KLAppContext::explore),
        exploreAddRef(context, &KLAppContext::exploreAddRef),
        previews(context, &KLAppContext::previews),
        photoSettingsAddRef(context, &KLAppContext::photoSettingsAddRef),
        toolManagers(KLDocToolManager::factoryFor(context)) {}

  KLServiceAsk<KLEmitter&> emitter;            // the documents' message hub
  KLServiceAsk<KLSettings&> settings;          // the working space, the edit options
  KLServiceAsk<KLDocMgr&> docMgr;              // the current document, the modules
  KLServiceAsk<MavrelProgressMgr&> progress;   // the long layer operations' progress window
  KLServiceAsk<QWidget*> dialogParent;         // the parent of the questions asked
  KLServiceAsk<HBXHost*> windowHost;           // the host the tools are bound to
  KLServiceAsk<KLEffectMgr&> effects;          // layer transforms' tile effects
  KLServiceAsk<KLDrawMgr&> drawMgr;            // the preview's drawing
  KLServiceAsk<KLRefineMaskMgr&> refineMasks;  // the refine brush
  // The catalogue, the previews and the per-photo settings: null until started and after
  // they stop; the ...AddRef forms add a reference for the caller to release.
  KLServiceAsk<ZRExploreService*> explore;
  KLServiceAsk<ZRExploreService*> exploreAddRef;
  KLServiceAsk<ZRPreviewSvc*> previews;
  KLServiceAsk<ZRNDService*> photoSettingsAddRef;
  // Makes the document's tool managers.
  KLDocToolManager::Factory toolManagers;
};
