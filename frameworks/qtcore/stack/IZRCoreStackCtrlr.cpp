#include <ZRQtCore/IZRCoreStackCtrlr.h>

IZRCoreStackCtrlr::~IZRCoreStackCtrlr() = default;
