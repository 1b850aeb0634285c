// Resize parameters as the application returns them for a resize by `mag`: the scale
// model's preset of a width x height document, with the magnification and the unscaled
// area the proxy replays (an XML property list, +1).
#pragma once

#include <PSEngine/VTPSFilterRecordDataSource.h>
#include <PSEngine/VTUtils.h>
#include <ResizeSettings/ScaleDialogModel.h>

#include <CoreFoundation/CFPropertyList.h>

#include <gtest/gtest.h>

namespace resizepreset {

inline CFDataRef Create(int32_t width, int32_t height, double mag) {
  VTPSFilterRecordDataSource source;
  ScaleDialogModel model;
  EXPECT_EQ(model.Init(&source, width, height, 72.0, 3, 30000), 0);
  model.WidthD(mag * 100.0, DU_PERCENT);
  CFMutableDictionaryRef dict = CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
  EXPECT_EQ(model.SavePreset(dict), 0);
  VTUtils::CFDictionaryAddReal(dict, CFSTR("WidthMagPref"), mag);
  VTUtils::CFDictionaryAddReal(dict, CFSTR("HeightMagPref"), mag);
  VTUtils::CFDictionaryAddReal(dict, CFSTR("LeftUnscaledPref"), 0);
  VTUtils::CFDictionaryAddReal(dict, CFSTR("TopUnscaledPref"), 0);
  VTUtils::CFDictionaryAddReal(dict, CFSTR("WidthUnscaledPref"), width);
  VTUtils::CFDictionaryAddReal(dict, CFSTR("HeightUnscaledPref"), height);
  CFDataRef xml = CFPropertyListCreateData(nullptr, dict, kCFPropertyListXMLFormat_v1_0, 0, nullptr);
  CFRelease(dict);
  return xml;
}

}  // namespace resizepreset
