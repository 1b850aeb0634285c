// ZRCoreStackBundleVintage ("bundle_vintage", effects): the vintage look with its curves.
#pragma once

#include "PCCurveLookBundle.h"

class ZRCoreStackBundleVintage : public PCCurveLookBundle {
 protected:
  ZRCoreFilter* curvesFilter() const override;
};
