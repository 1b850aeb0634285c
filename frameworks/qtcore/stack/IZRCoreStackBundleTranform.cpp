/*
 * Defines the destructor out of line, with default behaviour.
 */
#include <ZRQtStack/ZRCoreStackGeometry.h>

IZRCoreStackBundleTranform::~IZRCoreStackBundleTranform() = default;
