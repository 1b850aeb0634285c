// KLPhotoSettingsBridge: how the photo builder and the preview service reach a photo's
// develop settings in the settings service and have them rendered by the service's preset
// processor (ZRNDService::applySync), so that thumbnails and previews show the photo's
// settings. The main window installs one when it starts the settings service and takes it
// out before the service shuts down; without the service every call answers 1026.
//
// Holds only the ask of the settings service: any thread, several at once. Reference counted.
#pragma once

#include "KLServiceAsk.h"

#include <ZRQtPreview/IZRPhotoSettingsBridge.h>

class KLPhotoSettingsBridge : public IZRPhotoSettingsBridge {
 public:
  // `settingsService` answers the per-photo settings service with a reference added (null
  // while it is stopped), asked at each call.
  explicit KLPhotoSettingsBridge(KLServiceAsk<ZRNDService*> settingsService) : mService(std::move(settingsService)) {}

  // The photo's develop and effects settings record (by guid when given, else by path).
  int32_t getSettingsCopy(const ZRQtPath& path, const QString& guid, CBaseCore*& settings, QString& uuid) override;
  // A new document of the source's bounds whose composite is the source's best picture
  // developed with the settings (a settings record, ZRNDPresetWrapper), in the working
  // space, with a copy of the source's metadata. 1005 when the settings are no record or
  // the source has no picture.
  int32_t applySettings(__ZRDoc* doc, CBaseCore* settings, int32_t threads, __ZRProgress* progress,
                        __ZRDoc*& rendered) override;

 protected:
  ~KLPhotoSettingsBridge() override = default;

 private:
  const KLServiceAsk<ZRNDService*> mService;
};
