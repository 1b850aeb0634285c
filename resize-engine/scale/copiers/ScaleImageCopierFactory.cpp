/*
 * Picks the copier class for a kind and an element width. Zoom kinds first consult a table of
 * registered makers, which take precedence over the built-in classes; the other kinds go straight
 * to a switch. A null result means an unsupported combination or a failed allocation, and callers
 * cannot tell which.
 */
#include "ScaleImageCopierFactory.h"

#include "FilterScaleCopierTemplate.h"
#include "FractalZoomTemplate.h"
#include "IntegerFilterScaleCopierTemplate.h"
#include "NullImageCopier.h"
#include "ReductionCopierTemplate.h"
#include "ZozedTemplate.h"

#include <atomic>
#include <new>

namespace {

// The registered zoom makers by kind; read and written atomically, so a registration
// never tears against a Create on another thread.
std::atomic<ScaleImageCopierFactory::ZoomCopierMaker> sZoomMakers[kNumScaleCopierTypes];

// ReductionScaler is left out although it is 2x only, so no maker can be registered for it. It
// still picks up a registered FractalScaler maker, since it obtains its inner zoomer through
// Create.
bool IsZoomKind(EScaleCopierType type) {
  return type == FractalScaler || type == FractalScalerWithPenalty || type == ZozedScaler;
}

template <typename Copier>
ImageCopier* Make() {
  return new (std::nothrow) Copier();
}

}  // namespace

ImageCopier* ScaleImageCopierFactory::Create(EScaleCopierType type, unsigned short elementBytes) {
  // Tested before the kind, so a width of 0 yields the shared do-nothing copier even for an
  // unknown type.
  if (elementBytes == 0) {
    static NullImageCopier sNull;
    return &sNull;
  }
  if (elementBytes != 1 && elementBytes != 2 && elementBytes != 4) {
    return nullptr;
  }
  if (IsZoomKind(type)) {
    // IsZoomKind has already limited type to valid indexes of the table. The acquire pairs with
    // the release in RegisterZoomCopier, so whatever the registering thread wrote beforehand is
    // visible to the maker.
    const ZoomCopierMaker maker = sZoomMakers[type].load(std::memory_order_acquire);
    if (maker != nullptr) {
      // The maker's answer is final: a null from it does not fall back to the built-in class.
      return maker(type, elementBytes);
    }
    if (type == ZozedScaler) {
      if (elementBytes == 1) return Make<ZozedTemplate<unsigned char>>();
      if (elementBytes == 2) return Make<ZozedTemplate<unsigned short>>();
      // ZOZED has no built-in 4-byte form, so that width works only through a registered maker.
      return nullptr;
    }
    const signed char penalty = type == FractalScalerWithPenalty ? 1 : 0;
    if (elementBytes == 1) return new (std::nothrow) FractalZoomTemplate<unsigned char>(penalty);
    if (elementBytes == 2) return new (std::nothrow) FractalZoomTemplate<unsigned short>(penalty);
    return new (std::nothrow) FractalZoomTemplate<int>(penalty);
  }
  switch (type) {
    case BicubicScaler:
      if (elementBytes == 1) return Make<BicubicScaleCopierTemplate<unsigned char, float>>();
      if (elementBytes == 2) return Make<BicubicScaleCopierTemplate<unsigned short, double>>();
      return Make<BicubicScaleCopierTemplate<int, double>>();
    case FastBicubicScaler:
      if (elementBytes == 1) return Make<FastBicubicScaleCopierTemplate<unsigned char, float>>();
      if (elementBytes == 2) return Make<FastBicubicScaleCopierTemplate<unsigned short, double>>();
      return Make<FastBicubicScaleCopierTemplate<int, double>>();
    case IntegerBicubicScaler:
      if (elementBytes == 1) return Make<IntegerBicubicScaleCopierTemplate<unsigned char, short>>();
      if (elementBytes == 2) return Make<IntegerBicubicScaleCopierTemplate<unsigned short, int>>();
      return nullptr;
    case IntegerFastBicubicScaler:
      if (elementBytes == 1) return Make<IntegerFastBicubicScaleCopierTemplate<unsigned char, short>>();
      if (elementBytes == 2) return Make<IntegerFastBicubicScaleCopierTemplate<unsigned short, int>>();
      return nullptr;
    case ReductionScaler:
      if (elementBytes == 1) return Make<ReductionCopierTemplate<unsigned char>>();
      if (elementBytes == 2) return Make<ReductionCopierTemplate<unsigned short>>();
      return Make<ReductionCopierTemplate<int>>();
    default:
      return nullptr;
  }
}

bool ScaleImageCopierFactory::CanScale2xOnly(EScaleCopierType type) { return type >= 4 && type <= 7; }

bool ScaleImageCopierFactory::CanHandleChunkyData(EScaleCopierType) { return false; }

bool ScaleImageCopierFactory::RegisterZoomCopier(EScaleCopierType type, ZoomCopierMaker maker) {
  if (!IsZoomKind(type)) {
    return false;
  }
  // Storing null removes a registration, as Create then uses the built-in class again. Copiers
  // already made are unaffected.
  sZoomMakers[type].store(maker, std::memory_order_release);
  return true;
}
