/*
 * Records which host runs the plug-in and answers questions about its abilities from that record.
 * One of the two Init functions has to succeed first: InitAutomation derives the signature from
 * the host's name, while InitFilter takes it from the filter record. Until then the signature is 0
 * and every yes-or-no query gives false.
 */
#include <PSCommon/PlatformSpecific.h>

#include <PSCommon/PSActionHelpers.h>

#include "MavrelUnicode.h"

#include <cstring>
#include <string>

namespace {

constexpr uint32_t C(const char (&code)[5]) { return PSFourCC(code); }

// The host globals: unlocked, only the host's calling thread touches them.
char gHostName[128] = {};
uint32_t gHostVersion = 0;
uint32_t gHostSignature = 0;

// Names must match exactly, including case. Any unlisted name is taken for Photoshop.
uint32_t SignatureOf(const std::string& name) {
  static const struct {
    const char* name;
    uint32_t signature;
  } kHosts[] = {{"HBX", C("HBX ")},      {"HBXLayers", C("HBXL")}, {"Aperture", C("APET")},
                {"Lightroom", C("LTRM")}, {"PSEmulator", C("mvUn")}};
  for (const auto& host : kHosts)
    if (name == host.name) return host.signature;
  return C("8BIM");
}

}  // namespace

SPPluginRef PlatformSpecific::sPlugInRef = nullptr;

int PlatformSpecific::InitAutomation() {
  std::string name;
  int status = GetHostName(name);
  if (status != 0) return status;
  // The host's text is bounded: at most 127 bytes, never half a character.
  const size_t size = MavrelUnicode::FittingPrefix(name.data(), name.size(), sizeof gHostName - 1);
  std::memcpy(gHostName, name.data(), size);
  gHostName[size] = '\0';
  unsigned version = 0;
  status = GetHostVersion(version);
  if (status != 0) return status;
  gHostVersion = version;
  gHostSignature = SignatureOf(gHostName);
  return 0;
}

int PlatformSpecific::InitFilter(FilterRecord* record) {
  if (!record || !record->propertyProcs || !record->propertyProcs->getPropertyProc) return -1;
  intptr_t simple = 0;
  const int status = record->propertyProcs->getPropertyProc(C("8BIM"), C("vers"), 0, &simple, nullptr);
  if (status != 0) return status;
  const uint32_t v = static_cast<uint32_t>(simple);
  // Packs the version as major × 256 + minor × 16 + fix: 0x000C0100 gives 0xC00 from the upper
  // half and 0x10 from the minor byte, together 0xC10 or 3088.
  gHostVersion = ((v >> 4) & 0xFF0u) | (v & 0xFFu) | ((v >> 8) & 0xFFFF00u);
  // The host name is not set on this path, so HostName keeps its earlier value, empty at first.
  gHostSignature = record->hostSig;
  return 0;
}

bool PlatformSpecific::GetHostIsPhotoshop() { return gHostSignature == C("8BIM") || gHostSignature == C("mvUn"); }
bool PlatformSpecific::GetHasLayerSupport() { return gHostSignature == C("HBXL") || gHostSignature == C("8BIM"); }
bool PlatformSpecific::GetHostIsAperture() { return gHostSignature == C("APET"); }
bool PlatformSpecific::GetHostIsLightroom() { return gHostSignature == C("LTRM"); }
bool PlatformSpecific::GetHostIsHBXLayers() { return gHostSignature == C("HBXL"); }

bool PlatformSpecific::GetUseCocoaMenus() {
  if (gHostSignature == C("HBX ") || gHostSignature == C("HBXL") || gHostSignature == C("LTRM")) return true;
  // 12 × 256 is 3072, so this means version 12.0 or later; 767 below likewise means 3.0 or later.
  if (gHostSignature == C("8BIM")) return gHostVersion > 3071;
  if (gHostSignature == C("APET")) return gHostVersion > 767;
  return false;
}

const char* PlatformSpecific::HostName() { return gHostName; }
uint32_t PlatformSpecific::HostVersion() { return gHostVersion; }
uint32_t PlatformSpecific::HostSignature() { return gHostSignature; }
