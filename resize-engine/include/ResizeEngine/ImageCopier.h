// The root of every view-to-view operation of the engine (plain copies, colour
// translators, filters, scale copiers) and its calling protocol.
#pragma once

#include <ResizeEngine/GRectangle.h>
#include <ResizeEngine/ImageView.h>

class RESIZEENGINE_EXPORT ImageCopier {
 public:
  ImageCopier() = default;
  virtual ~ImageCopier() = default;

  ImageCopier(const ImageCopier&) = delete;
  ImageCopier& operator=(const ImageCopier&) = delete;

  // The work itself, on views already narrowed to a common size.
  virtual uint32_t CopyLoop(const ImageView& source, const ImageView& destination) = 0;
  // Sets up working buffers for a source and destination area; the root needs none.
  virtual uint32_t Allocate(const GRectangle& in, const GRectangle& out) { return 0; }
  virtual void Deallocate() {}
  // Narrows both views to their common top-left width and height and common leading
  // components, then runs CopyLoop; its status.
  virtual uint32_t operator()(const ImageView& source, const ImageView& destination);
  // True when the object was made for one user, who deletes it; false for shared instances.
  virtual bool NonStatic() const { return false; }
  // True for copiers that keep working buffers and need Allocate before use.
  virtual bool DoAllocate() const { return false; }

  // The view narrowed to its top-left width x height area showing its first n components;
  // unchanged when it already has that size and count.
  static ImageView ConstrainView(const ImageView& view, uint32_t width, uint32_t height, unsigned short n);

  unsigned short mComponentIndex = 0xFFFF;  // component selector of the scale copiers; unset here
};

class RESIZEENGINE_EXPORT ImageCopierFactory {
 public:
  // The shared plain copier for widths 0, 1, 2 and 4.
  static ImageCopier* Create(unsigned short elementBytes);
};

// Writes one value into every sample of a view.
class RESIZEENGINE_EXPORT ImageFiller {
 public:
  virtual ~ImageFiller() = default;
  virtual void operator()(unsigned int value, const ImageView& destination) const = 0;
};

class RESIZEENGINE_EXPORT ImageFillerFactory {
 public:
  // The shared filler for widths 0, 1, 2 and 4; width 3 and above 4 are contract violations.
  static const ImageFiller* Create(unsigned short elementBytes);
};
