// ZRCoreStackBundleChildDetails ("bundle_details", develop): sharpening and noise
// reduction of the raw develop item, switched by "RAWDecodeEnableDetails".
#pragma once

#include "ZRCoreStackBundleChild.h"

class ZRCoreStackBundleChildDetails : public ZRCoreStackBundleChild {
 public:
  ZRCoreStackBundleChildDetails();
};
