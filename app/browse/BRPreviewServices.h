// BRPreviewServices: the services the browse room's shared parts use to show photos (the
// model adaptor, the preview makers' policies and bridge, the watcher of previews, the disk
// caches), handed to them instead of the whole context. Each is asked at every use: the
// catalogue, the previews and the per-photo settings start and stop under these long-lived
// objects, the settings are read again, and nothing here makes a service earlier than it
// asked for it before.
//
// A small value; copies ask the same owner, which must outlive them. The catalogue, the
// previews and the per-photo settings are also asked from the preview service's workers.
#pragma once

#include "KLServiceAsk.h"

struct BRPreviewServices {
  // The asks of `context`'s owner.
  explicit BRPreviewServices(const KLAppContext& context)
      : settings(context, &KLAppContext::settings),
        hostConfig(context, &KLAppContext::hostConfig),
        catalogue(context, &KLAppContext::explore),
        catalogueAddRef(context, &KLAppContext::exploreAddRef),
        previews(context, &KLAppContext::previews),
        previewsAddRef(context, &KLAppContext::previewsAddRef),
        photoSettings(context, &KLAppContext::photoSettings),
        photoSettingsAddRef(context, &KLAppContext::photoSettingsAddRef) {}

  // The user's settings (preview sizes, the working colour space, the disk caches' place).
  KLServiceAsk<KLSettings&> settings;
  // The product's configuration (the disk caches' default place and database files).
  KLServiceAsk<KLHostConfig&> hostConfig;
  // The catalogue, the previews and the per-photo settings, each null while stopped; the
  // ...AddRef forms add a reference for the caller to release.
  KLServiceAsk<ZRExploreService*> catalogue;
  KLServiceAsk<ZRExploreService*> catalogueAddRef;
  KLServiceAsk<ZRPreviewSvc*> previews;
  KLServiceAsk<ZRPreviewSvc*> previewsAddRef;
  KLServiceAsk<ZRNDService*> photoSettings;
  KLServiceAsk<ZRNDService*> photoSettingsAddRef;
};
