/*
 * Defines the destructor out of line, with default behaviour.
 */
#include <ZRQtStack/IZRCoreStackCtrlr.h>

IZRCoreStackCtrlr::~IZRCoreStackCtrlr() = default;
