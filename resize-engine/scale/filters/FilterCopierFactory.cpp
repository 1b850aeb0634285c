/*
 * Turns a filter kind and a sample width into a new filter object: the kind picks the filter
 * template, the byte count its sample type.
 */
#include "FilterCopierFactory.h"

#include "NoiseFilterTemplate.h"
#include "SharpenFilterTemplate.h"

#include <new>

namespace {

// An unsupported width and a failed allocation both give null, so callers cannot tell them apart.
template <template <typename> class Filter>
ImageCopier* Make(unsigned short elementBytes) {
  switch (elementBytes) {
    case 1: return new (std::nothrow) Filter<unsigned char>();
    case 2: return new (std::nothrow) Filter<unsigned short>();
    case 4: return new (std::nothrow) Filter<int>();
    default: return nullptr;
  }
}

}  // namespace

ImageCopier* FilterCopierFactory::Create(EFilterCopierType kind, unsigned short elementBytes) {
  switch (kind) {
    case SharpenFilterType: return Make<SharpenFilterTemplate>(elementBytes);
    case FilmGrainFilterType: return Make<NoiseFilterTemplate>(elementBytes);
    default: return nullptr;
  }
}
