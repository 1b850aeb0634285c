// The base of the filters that run after scaling (sharpening, film grain): a copier
// between two views of the same size. operator() narrows both views to their common
// top-left width, height and component count and calls Filter. Filters are made for one
// user (NonStatic() true), who deletes them.
#pragma once

#include "ScaleSettingsHolder.h"

class FilterCopier : public ImageCopier, public ScaleSettingsHolder {
 public:
  FilterCopier() { mComponentIndex = 0xFFFF; }

  // Not used: the work goes through Filter. Calling it is a programming error.
  uint32_t CopyLoop(const ImageView& source, const ImageView& destination) final;
  // Both views need a store of the same component size.
  uint32_t operator()(const ImageView& source, const ImageView& destination) override;
  bool NonStatic() const override { return true; }

  virtual uint32_t Filter(const ImageView& source, const ImageView& destination) = 0;

  // Two views limited to their common top-left width, height and component count.
  struct CommonArea {
    ImageView source, destination;
    uint32_t width = 0, height = 0;
    unsigned short count = 0;
  };
  static CommonArea Common(const ImageView& source, const ImageView& destination);
};
