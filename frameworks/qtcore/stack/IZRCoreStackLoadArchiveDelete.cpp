/*
 * Gives the default answer for loading an archive: any node may be added.
 */
#include <ZRQtStack/IZRCoreStackLoadArchiveDelete.h>

IZRCoreStackLoadArchiveDelete::IZRCoreStackLoadArchiveDelete() = default;
IZRCoreStackLoadArchiveDelete::~IZRCoreStackLoadArchiveDelete() = default;
bool IZRCoreStackLoadArchiveDelete::shouldAddNode(ZRCoreStackNode*, ZRCoreStackNode*) { return true; }
