// KLMaskEditedChild: the mask-edited command that a mask tool's own undo command carries
// beside its images: the changed tiles of the mask before and after the edit, made through
// the tool's mask-edited command factory. It is made applied (the tool's edit is on the mask
// already); the owning command undoes and redoes it with itself and leaves the redraw to it.
#pragma once

#include <HBX/HBXDocLink.h>

#include <ZRCore/ZRGeometry.h>
#include <ZRCore/ZRImageTypes.h>

#include <memory>

class HBXMaskEditedCommand;
class HBXMaskEditedCommandFactory;

namespace KLMaskEditedChild {

// A new command (the caller owns it) over the 512-pixel tiles of `rect` inside both images
// (lent), or null without a factory, a target or either image, or when the tiles cannot be
// copied.
HBXMaskEditedCommand* make(HBXMaskEditedCommandFactory* factory, std::shared_ptr<HBXDocLink> link, int32_t layerID,
                           int32_t maskID, __ZRImage* before, __ZRImage* after, ZRRect rect);

}  // namespace KLMaskEditedChild
