// Converting a document's layers and composite to another colour profile. Layer masks,
// the alpha group, the selections, the thumbnail and the previews keep their pixels.
#include "CImageDoc.h"

#include "DocRefs.h"

#include <ZRDocument/ZRMetaData.h>

#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRColorTransform.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLocale.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRProcess.h>
#include <ZRCore/ZRProgress.h>

#include <vector>

int32_t CImageDoc::ConvertColorProfile(__ZRColorProfile* profile, ZRColorProfileRenderIntent intent,
                                       __ZRProgress* progress) {
  // Every image that will be converted, in order: a layer's mip chain when it has one (the
  // chain begins with the layer's image), else its image; then the composite.
  std::vector<__ZRImage*> images;
  const CFIndex count = CFArrayGetCount(mLayers);
  for (CFIndex i = 0; i < count; ++i) {
    CImageLayer* layer = GetLayerAtIndex(i);
    CFArrayRef mips = layer->GetMips();
    const CFIndex levels = CFArrayGetCount(mips);
    if (levels > 0) {
      for (CFIndex level = 0; level < levels; ++level)
        images.push_back(static_cast<__ZRImage*>(const_cast<void*>(CFArrayGetValueAtIndex(mips, level))));
    } else {
      images.push_back(layer->GetImage());
    }
  }
  if (mComposite) images.push_back(mComposite);

  int32_t result = ZRProgressDoProgressBeginStage(progress, 0, ZRLocaleGetString(CFSTR("Color Profile")),
                                                  static_cast<int32_t>(images.size()));
  if (result == 0) {
    if (profile && mProfile) {
      const int32_t tasks = ZRProcessGetNumProcessors();
      int32_t done = 0;
      for (__ZRImage* image : images) {
        result = ZRColorProfileConvertProfile2(mProfile, profile, image, image, ZRImageGetBounds(image), tasks, intent);
        if (result != 0) {
          if (result != kUserCancelledErr) ZR_LOG_EVENT(result);
          break;
        }
        if ((result = ZRProgressDoProgressUpdateStage(progress, ++done)) != 0) break;
      }
    }
    if (result == 0) SetColorProfile(profile);
  }
  ZRProgressDoProgressEndStage(progress);
  return result;
}

int32_t CImageDoc::ConvertColorProfileName(CFStringRef name, ZRColorProfileRenderIntent intent,
                                           __ZRProgress* progress) {
  docref::ScopedProfile profile;
  int32_t result = ZRColorProfileCreateWithName(name, profile.out());
  if (result != 0) {
    if (result != kUserCancelledErr) ZR_LOG_EVENT(result);
    return result;
  }
  if (!profile) return kZRNoResultErr;
  if (mProfile) result = ConvertColorProfile(profile.get(), intent, progress);
  // The named profile is adopted whatever the conversion said: the caller asked for it.
  SetColorProfile(profile.get());
  if (mMetaData) ZRMetaDataSetColorSpace(mMetaData, ZRColorProfileGetStandard(profile.get()));
  return result;
}
