// The tools take their services from what their tool manager was handed: made on a context
// of stand-ins, every tool the application defines is made and let go without reaching a
// service of the process behind the stand-ins.
#include "AppTestSupport.h"
#include "FakeAppServices.h"
#include "KLToolFactory.h"
#include "KLToolManager.h"
#include "KLToolServices.h"

#include <HBX/HBXToolCtrlrBase.h>
#include <ZRQtBase/ZRServiceDoor.h>

#include <gtest/gtest.h>

namespace {

TEST(tool_manager_handed_services, EveryToolIsMadeOnTheHandedServicesAlone) {
  apptest::App();
  apptest::FakeAppServices fakes;
  const HBXPreviewerToolName ids[] = {
      kHBXPreviewerToolPan,          kHBXPreviewerToolZoom,          kHBXPreviewerToolPanZoom,
      kHBXPreviewerToolPan2,         kHBXPreviewerToolCentering,     kHBXPreviewerToolCentering2,
      kHBXPreviewerToolEyeDropper2,  kHBXPreviewerToolCrop,          kHBXPreviewerToolCrop2,
      kHBXPreviewerToolTransform,    kHBXPreviewerToolTrim,          kHBXPreviewerToolRetouchBrush,
      kHBXPreviewerToolCloneStamp,   kHBXPreviewerToolKestinEraser,  kHBXPreviewerToolRedEye,
      kHBXPreviewerToolBlemishBrush2, kHBXPreviewerToolCloneStamp2,  kHBXPreviewerToolKestinEraser2,
      kHBXPreviewerToolMaskBrush,    kHBXPreviewerToolMaskBrush2,    kHBXPreviewerToolMaskBug,
      kHBXPreviewerToolMaskBug2,     kHBXPreviewerToolQuickMask,     kHBXPreviewerToolPolygonalMask,
      kHBXPreviewerToolRefineBrush,  kHBXPreviewerToolRefineBrush2,  kHBXPreviewerToolBlurBrush,
      kHBXPreviewerToolChiselBrush,
  };
  ZRServiceDoor::Watch watch;
  auto* manager = new KLToolManager(kHBXPreviewerOld, KLToolServices(fakes.context()));
  for (HBXPreviewerToolName id : ids) {
    SCOPED_TRACE(toolNameToString(id).toStdString());
    EXPECT_NE(nullptr, manager->GetTool(id)) << "the manager made the tool";
  }
  manager->Dispose();
  manager->Release();
  EXPECT_EQ(QStringList(), watch.reached()) << "services of the process reached behind the tools' services";
}

}  // namespace
