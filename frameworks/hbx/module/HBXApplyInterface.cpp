/*
 * Defaults for a module that overrides none of these: no widget, no preset, loading answers -1.
 */
#include <HBX/HBXApplyInterface.h>

QWidget* HBXApplyInterface::createWidget(QWidget*) { return nullptr; }
CFDataRef HBXApplyInterface::createDynamicPreset() { return nullptr; }
int32_t HBXApplyInterface::loadDynamicPreset(CFDataRef) { return -1; }
int32_t HBXApplyInterface::custom() { return 0; }
