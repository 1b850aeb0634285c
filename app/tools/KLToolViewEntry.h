// KLToolViewEntry: what the tool well knows of one tool button it holds: the button, the
// option bar its click shows, and the tool it stands for with the two rules the well
// applies before letting it run (smart layers, several layers). KLToolViewLayerInfo: the
// layers a tool would work on, taken afresh whenever the well decides. Main thread.
#pragma once

#include <HBX/HBXTypes.h>

#include <QString>

class KLDoc;
class MavrelToolButton;
class MavrelToolOptionsBar;

struct KLToolViewEntry {
  MavrelToolButton* button = nullptr;   // lent
  MavrelToolOptionsBar* bar = nullptr;  // lent
  HBXPreviewerToolName toolID = kHBXPreviewerToolUnknown;
  QString toolName;  // shown when the tool is refused; empty for some tools
  bool runsOnSmartLayers = true;
  bool runsOnSeveralLayers = false;
};

struct KLToolViewLayerInfo {
  int layerCount = 0;  // targeted layers
  int smartCount = 0;  // how many of them are smart
  KLDoc* document = nullptr;
  bool inLayersModule = false;
  bool inBrowse = false;  // the browse module or its light variant
};
