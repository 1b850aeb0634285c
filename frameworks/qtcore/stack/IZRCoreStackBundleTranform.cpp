#include <ZRQtCore/ZRCoreStackGeometry.h>

IZRCoreStackBundleTranform::~IZRCoreStackBundleTranform() = default;
