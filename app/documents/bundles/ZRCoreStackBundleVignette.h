// ZRCoreStackBundleVignette ("bundle_vignette", develop and effects): a vignette laid out
// on the whole developed photo (PCFullImageBundle).
#pragma once

#include "PCFullImageBundle.h"

class ZRCoreStackBundleVignette : public PCFullImageBundle {};
