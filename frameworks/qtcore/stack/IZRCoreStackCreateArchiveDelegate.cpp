/*
 * Gives the default answers for creating an archive: info and brush strokes are allowed for any
 * node, model settings are on, target info and mask pruning are off.
 */
#include <ZRQtStack/IZRCoreStackCreateArchiveDelegate.h>

IZRCoreStackCreateArchiveDelegate::IZRCoreStackCreateArchiveDelegate() = default;
IZRCoreStackCreateArchiveDelegate::~IZRCoreStackCreateArchiveDelegate() = default;
bool IZRCoreStackCreateArchiveDelegate::shouldCreateInfo(ZRCoreStackNode*) { return true; }
bool IZRCoreStackCreateArchiveDelegate::shouldAllowBrushStrokes(ZRCoreStackNode*) { return true; }
void IZRCoreStackCreateArchiveDelegate::didCreateInfo(ZRCoreStackNode*, CFMutableDictionaryRef) {}
bool IZRCoreStackCreateArchiveDelegate::saveTargetInfo() { return false; }
// Asks saveTargetInfo rather than returning a constant, so the two answers stay together.
bool IZRCoreStackCreateArchiveDelegate::saveEmpty() { return saveTargetInfo(); }
bool IZRCoreStackCreateArchiveDelegate::pruneMasks() { return false; }
bool IZRCoreStackCreateArchiveDelegate::modelSettings() { return true; }
