// PCFullImageBundle: the shared part of Photo Filter, Textures, Borders and Vignette,
// whose gradients, textures, borders and vignettes are laid out on the whole developed
// photo at full size whatever region or scale is rendered: before each render the
// stack's filtered rectangle at 100 % becomes the reference rectangle of item 0's
// filter.
#pragma once

#include <ZRQtStack/ZRCoreStackBundle.h>

class PCFullImageBundle : public ZRCoreStackBundle {
 public:
  int32_t prepareToCreateImage() override;
};
