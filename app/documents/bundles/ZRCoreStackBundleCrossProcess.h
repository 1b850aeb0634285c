// ZRCoreStackBundleCrossProcess ("bundle_cross_process", effects): the cross-process look
// with its curves.
#pragma once

#include "PCCurveLookBundle.h"

class ZRCoreStackBundleCrossProcess : public PCCurveLookBundle {
 protected:
  ZRCoreFilter* curvesFilter() const override;
};
