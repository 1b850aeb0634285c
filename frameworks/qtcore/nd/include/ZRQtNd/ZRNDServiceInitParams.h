// ZRNDServiceInitParams: what the application gives the settings and preset service when
// it starts it (ZRNDService::startService).
//
// - dataStoreFolder: the folder of the service's database (created 0700 when missing).
// - systemPresetsFolder: the factory presets shipped with the program (preset files,
//   read at start, never written); may be empty.
// - userPresetsFolder: the user's "Presets" folder; the service keeps its user presets in
//   its database and hands the folder out to callers (userPresetsFolder()).
// - catalogueGuid: the guid of the catalogue whose photo guids key the settings.
// - writeSidecars: whether settings sidecars are written (WriteNonDestructiveSidecars).
// - presetProcessor: renders for applySync; the service takes it over (may be null and
//   be installed later).
// - sidecarPathResolver: the application's resolver (retained by the service); without
//   one no sidecar is read or written.
// - sidecarDecision: asked, outside the service's lock, when a photo's sidecar changed
//   on disk since the service last wrote or read it: true with the two answers set, or
//   false to leave the photo alone this time. Without one the sidecar wins.
#pragma once

#include <ZRQtNd/IZRNDServicePresetProcessor.h>
#include <ZRQtNd/IZRNDSidecarPathResolver.h>
#include <ZRQtBase/ZRQtPath.h>

#include <QString>

#include <functional>

struct ZRNDServiceInitParams {
  typedef std::function<bool(const ZRQtPath& photo, bool& useLocalSettings, bool& updateFromSidecar)>
      SidecarDecision;

  ZRQtPath dataStoreFolder;
  ZRQtPath systemPresetsFolder;
  ZRQtPath userPresetsFolder;
  QString catalogueGuid;
  bool writeSidecars = false;
  IZRNDServicePresetProcessor* presetProcessor = nullptr;
  IZRNDSidecarPathResolver* sidecarPathResolver = nullptr;
  SidecarDecision sidecarDecision;
};
