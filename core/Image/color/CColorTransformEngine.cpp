/*
 * Turns a caller's intent into an engine intent and builds transforms while both profiles are
 * locked, reporting every failure as null.
 */
#include "CColorTransformEngine.h"

#include <functional>

namespace colortransform {

cmsUInt32Number EngineIntentOf(ZRColorProfileRenderIntent intent) {
  return intent == kZRColorProfileIntentPerceptual ? INTENT_PERCEPTUAL : INTENT_RELATIVE_COLORIMETRIC;
}

cmsHTRANSFORM CreateTransform(LCMSColorProfile* source, cmsUInt32Number inputFormat, LCMSColorProfile* destination,
                              cmsUInt32Number outputFormat, cmsUInt32Number engineIntent) {
  if (!source || !destination) return nullptr;
  // Address order, so that two conversions in opposite directions cannot deadlock.
  const bool sourceFirst = std::less<LCMSColorProfile*>()(source, destination);
  StMutexLocker first(sourceFirst ? source->GetLock() : destination->GetLock());
  StMutexLocker second(sourceFirst ? destination->GetLock() : source->GetLock());
  // Read only once both locks are held; a handle fetched earlier could be replaced before the
  // engine uses it.
  cmsHPROFILE from = source->GetNativeProfileRef();
  cmsHPROFILE to = destination->GetNativeProfileRef();
  if (!from || !to) return nullptr;
  // The flag spends memory on finer precalculated tables for accuracy. The caller owns the result;
  // Prepare turns null into 1002.
  return cmsCreateTransform(from, inputFormat, to, outputFormat, engineIntent, cmsFLAGS_HIGHRESPRECALC);
}

}  // namespace colortransform
