// The ZOZED zoom copier (ZozedScaler): each 2x step is the ZOZED kernel at its highest
// sharpness. 8- and 16-bit samples only.
#pragma once

#include "ZOZED.h"
#include "Zoom2XCopierTemplate.h"

template <typename T>
class ZozedTemplate final : public Zoom2XCopierTemplate<T> {
 public:
  ZozedTemplate() = default;
  ~ZozedTemplate() override;

  // Sizes the kernel's maps for the largest step's source (half the destination) and the
  // scratch store. 0 or the first failure (logged).
  uint32_t Allocate(const GRectangle& source, const GRectangle& destination) override;
  void Deallocate() override;
  uint32_t Zoom2X(const ImageView& source, const ImageView& destination) override;

 private:
  ZOZED<T> mZoom{8};
};

extern template class ZozedTemplate<unsigned char>;
extern template class ZozedTemplate<unsigned short>;
