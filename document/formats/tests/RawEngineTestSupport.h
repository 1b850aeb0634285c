// The raw engine's set-up shared by the format tests: the standard profiles made in the
// test's private folders, and the camera files the engine is given. The engine takes its
// files once per process, so every test of this program names the same ones: the engine
// knows one camera, "Zeta Lab 1" (sensor 640 x 480, scale 1.6).
#pragma once

#include "FormatsTestSupport.h"

#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRProduct.h>

#include <fstream>
#include <string>

namespace fmttest {

inline void SetUpProfiles() {
  static const int32_t result = ZRColorProfileInitialize(ZRProductGetProduct(kZRProductKestinPhotoTessary));
  ASSERT_EQ(0, result);
}

inline void NameCameraFiles() {
  SetUpProfiles();
  static const std::string folder = zrtest::MakeTempFolder("raw-engine");
  const std::string cameras = folder + "/cameras.xml";
  const std::string spec = folder + "/camera_spec.jsn";
  std::ofstream(cameras, std::ios::binary) << "<?xml version=\"1.0\"?>\n<cameras>\n  <camera name=\"Zeta Lab 1\"/>\n</cameras>\n";
  std::ofstream(spec, std::ios::binary)
      << "{\"cameras\": [{\"make\": \"Zeta\", \"model\": \"Lab 1\", \"sensorWidth\": 640, \"sensorHeight\": 480, "
         "\"scale\": 1.6}]}";
  Owned<CFURLRef> camerasUrl(CreateFileURL(cameras));
  Owned<CFURLRef> specUrl(CreateFileURL(spec));
  ZRImageFormatSetRawConfigFiles(camerasUrl, specUrl);
}

}  // namespace fmttest
