// IZRPhotoSettingsBridge: how the photo builder and the preview service reach a photo's
// develop settings and have them rendered, without depending on the settings service's
// classes. The settings service, or the application on its behalf, installs one
// (ZRQtPhotoBuilder::setSettingsBridge); without one photos are read and shown without
// their settings, and say so (ZRPreviewSvcRunnable::settingsApplied).
//
// Called from any thread, several at once. Reference counted (CBaseCore).
#pragma once

#include <ZRQtPreview/ZRQtPreviewExport.h>
#include <ZRQtBase/ZRQtPath.h>

#include <ZRCore/CBaseCore.h>
#include <ZRCore/CBaseProgress.h>
#include <ZRDocument/ZRDocTypes.h>

#include <QString>

#include <stdint.h>

class ZRQTPREVIEW_EXPORT IZRPhotoSettingsBridge : public CBaseCore {
 public:
  // +1 in `settings`, or null and 0 when the photo (by guid when given, else by path) has
  // none: its settings record, whose uuid goes to `uuid`.
  virtual int32_t getSettingsCopy(const ZRQtPath& path, const QString& guid, CBaseCore*& settings, QString& uuid) = 0;
  // +1 in `rendered`: the document (borrowed) with the settings (borrowed) applied, its
  // pictures (composite, previews) rendered. Never writes a file.
  virtual int32_t applySettings(__ZRDoc* doc, CBaseCore* settings, int32_t threads, __ZRProgress* progress,
                                __ZRDoc*& rendered) = 0;
};
