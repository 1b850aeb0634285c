// Palette selectors: they gather the colours of one or more views in a tree, prune the
// colours that fixed palette entries already cover, merge the least-used branches until
// the colours fit the palette's dynamic slots, and write the averages into those slots.
// Gray and one-component formats use a quad tree over 8-bit levels; colour formats an oct
// tree over RGB. A selector has no lock: one user at a time.
#pragma once

#include <ResizeEngine/ColorFormats.h>
#include <ResizeEngine/ImageColorTable.h>

class RESIZEENGINE_EXPORT ColorSelector {
 public:
  explicit ColorSelector(EImageColorFormat format) : mSourceFormat(format) {}
  virtual ~ColorSelector() = default;
  ColorSelector(const ColorSelector&) = delete;
  ColorSelector& operator=(const ColorSelector&) = delete;

  // Feeds every pixel of the view into the tree.
  virtual uint32_t EvalLoop(const ImageView& view) = 0;
  // The number of colours the tree may hold; set before the first Evaluate and again after
  // Reset. A limit of 0 is refused by Evaluate.
  virtual void SetMaxNumColors(unsigned short count) { mMaxNumColors = count; }
  // The palette that index views refer to (borrowed); only the index selector keeps it.
  virtual void SetColorTables(ImageColorTable* table) {}
  // True for the tree selectors: their user deletes them.
  virtual bool NonStatic() const { return false; }
  // Empties the tree for reuse and clears the limit.
  virtual uint32_t Reset() = 0;
  // Adds the view's colours (the view must fit the selector's format). 0, ErrorAllocation
  // when a tree node cannot be made (evaluation stops there), or ErrorBadArgument for a
  // colour limit of 0.
  virtual uint32_t Evaluate(const ImageView& view);
  // Builds the palette into the table's dynamic entries; a table without dynamic entries is
  // left as it is. 0.
  virtual uint32_t operator()(ImageColorTable& table) = 0;

  EImageColorFormat SourceFormat() const { return mSourceFormat; }

 protected:
  unsigned short mMaxNumColors = 0;
  EImageColorFormat mSourceFormat;
};

class RESIZEENGINE_EXPORT ColorSelectorFactory {
 public:
  // A new selector for views of the format (the caller deletes it), or null for a format
  // without a selector or when it cannot be allocated.
  static ColorSelector* Create(EImageColorFormat format);
};
