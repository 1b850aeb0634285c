// The engine's camera table: which cameras it develops (the cameras file) and what it
// knows of their sensors (the camera-spec file, and what decoded files taught it since).
//
// The cameras file is XML, one element per camera under the root:
//   <cameras><camera name="Make Model"/>...</cameras>
// The camera-spec file is JSON:
//   {"cameras": [{"make": "...", "model": "...", "sensorWidth": 6000, "sensorHeight": 4000,
//                 "scale": 1.5}, ...]}
// Names are matched without regard to case or repeated spaces, and a model that already
// begins with its make is not given the make twice.
//
// Thread-safe.
#pragma once

#include <ZRLumex/ZRLumex.h>

#include <map>
#include <set>
#include <shared_mutex>
#include <string>

class LumexCameras {
 public:
  // Reads both files' text; false when either is malformed (the table is then unchanged).
  bool Load(const std::string& camerasXml, const std::string& specJson);
  bool Supports(const std::string& make, const std::string& model) const;
  bool Lookup(const std::string& make, const std::string& model, ZRLumexCameraData& data) const;
  // Records what a decoded file showed of its camera, where the spec file and earlier files
  // did not tell it.
  void Learn(const std::string& make, const std::string& model, const ZRLumexCameraData& data);

  // The key a camera is known by.
  static std::string Key(const std::string& make, const std::string& model);
  // The names of a cameras file, or false when it is malformed.
  static bool ParseCameras(const std::string& xml, std::set<std::string>& names);

 private:
  mutable std::shared_mutex mLock;
  std::set<std::string> mSupported;                  // keys
  std::map<std::string, ZRLumexCameraData> mSpecs;   // by key
};
