#include <ZRQtCore/ZRCoreStackMaskBundle.h>

ZRCoreStackMaskBundle::ZRCoreStackMaskBundle() : ZRCoreStackBundle(kZRCoreStackNodeTypeMaskBundle) {}
ZRCoreStackMaskBundle::~ZRCoreStackMaskBundle() = default;
