/*
 * Gives the child bundle base its parent item class, switch key and the parameters it covers.
 */
#include "ZRCoreStackBundleChildDetails.h"
#include <ZRQtStack/ZRFilterParameterKeys.h>

// The base walks this list to archive, load, reset and compare, so a key added here takes part in
// all four.
ZRCoreStackBundleChildDetails::ZRCoreStackBundleChildDetails()
    : ZRCoreStackBundleChild(QStringLiteral("ZRCoreFilterRAWDecodeStage2"), QStringLiteral(ZRPARAM_RAWDecodeEnableDetails),
                             QStringList{ZRPARAM_RAWDecodeSharpnessKey, ZRPARAM_RAWDecodeMaskingKey, ZRPARAM_RAWDecodeDenoiseLuminanceKey,
                                         ZRPARAM_RAWDecodeDenoiseChromaKey, ZRPARAM_RAWDecodeDenoiseLumaRadiusKey,
                                         ZRPARAM_RAWDecodeDenoiseChromaRadiusKey}) {}
