#include <ZRQtCore/ZRCoreStackMaskBundleInvert.h>

const char* const ZRCoreStackMaskBundleInvert::kMaskBundleClassID = "mask_bundle_id_invert";

ZRCoreStackMaskBundleInvert::ZRCoreStackMaskBundleInvert() { setClassID(QString::fromLatin1(kMaskBundleClassID)); }
ZRCoreStackMaskBundleInvert::~ZRCoreStackMaskBundleInvert() = default;
