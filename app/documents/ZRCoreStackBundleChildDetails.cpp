/*
 * Sets up the details bundle through its base class alone: one filter class, one switch key and
 * the six sharpening and noise-reduction keys it covers.
 */
#include "ZRCoreStackBundleChildDetails.h"

ZRCoreStackBundleChildDetails::ZRCoreStackBundleChildDetails()
    : ZRCoreStackBundleChild(QStringLiteral("ZRCoreFilterRAWDecodeStage2"), QStringLiteral("RAWDecodeEnableDetails"),
                             QStringList{"RAWDecodeSharpnessKey", "RAWDecodeMaskingKey", "RAWDecodeDenoiseLuminanceKey",
                                         "RAWDecodeDenoiseChromaKey", "RAWDecodeDenoiseLumaRadiusKey",
                                         "RAWDecodeDenoiseChromaRadiusKey"}) {}
