// Packers that turn the planes of a panel view into per-component data buffers and back,
// recording the segments they wrote so that the file writer can store their sizes.
#pragma once

#include <ResizeEngine/DataBuffer.h>
#include <ResizeEngine/ImageView.h>

class RESIZEENGINE_EXPORT ImagePacker {
 public:
  static constexpr unsigned short kMaxComponents = 24;
  static constexpr unsigned short kMaxSegments = 32;

  virtual ~ImagePacker() = default;
  virtual void SetMaximumSize(unsigned int maxWidth, unsigned int maxHeight) = 0;
  virtual uint32_t Allocate() = 0;
  virtual void Deallocate() = 0;
  // One coded stream per component of source into destinations[c] (borrowed).
  virtual uint32_t Pack(const ImageView& source, DataBuffer** destinations) = 0;
  // Decodes sources[c] (borrowed) into component c of destination.
  virtual uint32_t Unpack(DataBuffer** sources, const ImageView& destination) = 0;
  // After a Pack: the segment count of each packed component into counts (one entry per
  // component); 0.
  virtual uint32_t GetNumSegments(unsigned short* counts);
  // After a Pack: the byte size of each segment of component c into sizes[c]; 0.
  virtual uint32_t GetSegmentSizes(unsigned int** sizes);

 protected:
  unsigned short mNumSegments[kMaxComponents] = {};
  uint32_t mSegmentSizes[kMaxComponents][kMaxSegments] = {};
  unsigned short mNumComponents = 0;
};

// The index plane and generic planes of an indexed-colour panel: each 8-bit component
// becomes one zlib stream whose content is the component's values in the seven passes of
// the Adam7 interlace, so that a stream cut short still gives a complete, coarser picture.
// Unpack fills what a short stream did not deliver by replicating the pixels it did. The
// packer takes its working memory per call; one packer serves one panel at a time.
class RESIZEENGINE_EXPORT ColorIndexPacker : public ImagePacker {
 public:
  void SetMaximumSize(unsigned int, unsigned int) override {}
  uint32_t Allocate() override { return 0; }
  void Deallocate() override {}
  // The view's width and height must be multiples of 8 and its components 8-bit (contract
  // violations otherwise). 0, ErrorAllocation, or the zlib packer's status.
  uint32_t Pack(const ImageView& source, DataBuffer** destinations) override;
  // Zeroes the view, then fills each component from its stream; a stream that gives no
  // bytes ends the unpacking with 0 (this and later components stay 0). A stream holding
  // more than the view's pixels gives ErrorBufferFull; damaged data ErrorData.
  uint32_t Unpack(DataBuffer** sources, const ImageView& destination) override;
};
