/*
 * Holds one shared codec in a function-local static, so installing works even during another
 * file's static initialisation.
 */
#include "MetaDataImageCodec.h"

#include "InstalledProcs.h"

namespace {

InstalledProcs<MetaDataImageCodec>& Codec() {
  static InstalledProcs<MetaDataImageCodec> codec;
  return codec;
}

}  // namespace

void MetaDataSetImageCodec(const MetaDataImageCodec* codec) { Codec().Set(codec); }

MetaDataImageCodec MetaDataGetImageCodec() { return Codec().Get(); }
