/*
 * Offers each personality's tools to the host in labelled columns. The constructors list the
 * columns as a member function that supplies the group and a label; activate walks that list in
 * order and records each group in mAdded, and deactivate takes back what was recorded. The develop
 * controller also reports the use of some tools to the host.
 */
#include "DPToolController.h"

#include "PCController.h"

#include <HBX/HBXHost.h>
#include <ZRToolbox/ZRAnalyticsKeys.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <QCoreApplication>

// A column without a group ends the activation with an error. The groups before it stay with the
// host and in mAdded, so deactivate can still remove them.
int32_t PCPersonalityToolController::activate() {
  for (const Column& column : mColumns) {
    ToolGroup* group = (this->*column.group)();
    if (!group) {
      ZR_LOG_EVENT(kZRNoResultErr);
      return kZRNoResultErr;
    }
    if (HBXHost* h = host()) h->addTools(group, labelText(column.label));
    mAdded.append(group);
  }
  return kZRNoErr;
}

int32_t PCPersonalityToolController::deactivate() {
  for (ToolGroup* group : mAdded)
    if (HBXHost* h = host()) h->removeTools(group);
  // Emptied so that the next activation starts a fresh record and no group is removed twice.
  mAdded.clear();
  cleanup(true);
  return kZRNoErr;
}

// QT_TRANSLATE_NOOP only marks a label for translation and leaves the string as it is; activate
// passes it through labelText.
DPToolController::DPToolController(const PCServices& services)
    : PCPersonalityToolController(services, {{&PCToolController::cropTools, QT_TRANSLATE_NOOP("DPToolController", "CROP")},
                                   {&PCToolController::localAdjustmentTools,
                                    QT_TRANSLATE_NOOP("DPToolController", "LOCAL")},
                                   {&PCToolController::fixTools, QT_TRANSLATE_NOOP("DPToolController", "FIX")},
                                   {&PCToolController::viewTools, QT_TRANSLATE_NOOP("DPToolController", "VIEW")}}) {}

void DPToolController::logToolAnalytics(int tool) {
  CFStringRef key = nullptr;
  switch (tool) {
    case kToolPanAndZoom: key = kZRAnalyticsEnhancePanTool; break;
    case kToolCentering: key = kZRAnalyticsEnhanceVignetteCenterTool; break;
    case kToolRetouchBrush: key = kZRAnalyticsEnhanceRetouchBrushTool; break;
    case kToolKestinEraser: key = kZRAnalyticsEnhanceKestinEraserTool; break;
    case kToolRedEye: key = kZRAnalyticsEnhanceRedEyeTool; break;
    case kToolCrop: key = kZRAnalyticsEnhanceCropTool; break;
    case kToolGrayDropper: key = kZRAnalyticsEnhanceGrayDropperTool; break;
    // A tool not listed above is not reported, so trackFeature is not reached with the null key.
    default: return;
  }
  if (HBXHost* h = host()) h->trackFeature(key);
}

// Two mask columns stand between LOCAL and FIX; the other four use the same group functions as the
// develop list.
KEToolController::KEToolController(const PCServices& services)
    : PCPersonalityToolController(
          services, {{&PCToolController::cropTools, QT_TRANSLATE_NOOP("KEToolController", "CROP")},
           {&PCToolController::localAdjustmentTools, QT_TRANSLATE_NOOP("KEToolController", "LOCAL")},
           {&PCToolController::maskTools, QT_TRANSLATE_NOOP("KEToolController", "MASK")},
           {&PCToolController::refineMaskTools, QT_TRANSLATE_NOOP("KEToolController", "REFINE\nMASK")},
           {&PCToolController::fixTools, QT_TRANSLATE_NOOP("KEToolController", "FIX")},
           {&PCToolController::viewTools, QT_TRANSLATE_NOOP("KEToolController", "VIEW")}}) {}
