// What the host builds for one call of a filter or selection plug-in: the document
// description with its channel and layer descriptions, the ports, the composite the merged
// ports read, and the parameter record. It lives for the run of the plug-in (prepare to
// finish); its ports are refused once it is gone.
#pragma once

#include "CPSPort.h"

#include <PSEmulator/PSEmuDocument.h>
#include <PSHostAPI/PIFilter.h>
#include <PSHostAPI/PISelection.h>

#include <deque>
#include <string>
#include <vector>

struct CPSCallContext {
  int32_t documentID = 0;
  ReadImageDocumentDesc documentInfo{};
  std::deque<ReadChannelDesc> readChannels;   // deques keep the addresses handed out
  std::deque<WriteChannelDesc> writeChannels;
  std::deque<ReadLayerDesc> layers;
  std::deque<std::u16string> names;
  std::deque<std::string> utf8Names;
  std::vector<CPSPort*> ports;  // owned by the host's port set; removed with the context
  // The composite the merged ports read, made when a plug-in first reads one of them: most
  // calls never do, and composing a large document costs as much as a pass over it.
  std::vector<PSEmuPlane> mergedColour;
  PSEmuPlane mergedTransparency;
  bool mergedMade = false;
  PSEmuPlane newSelection;  // 8-bit
  bool newSelectionWritten = false;
  bool wrote = false;  // a port wrote into the document
  std::vector<uint8_t> icc;

  FilterRecord filter{};
  FilterBigDocumentStruct bigDocument{};
  PISelectionParams selection{};
  PIDescriptorParameters descriptorParameters{};
};
