// ZRCoreStackBundleBorders ("bundle_borders", effects): the border the filter of its one
// item lays around the whole photo.
#pragma once

#include "PCFullImageBundle.h"

#include <QString>

class ZRCoreStackBundleBorders : public PCFullImageBundle {
 public:
  ZRCoreFilter* borderFilter() const;
  QString categoryName() const;
  QString borderName() const;
  bool isUserBorder() const;
};
