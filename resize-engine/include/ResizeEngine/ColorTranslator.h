// Colour translators: image copiers that convert the pixels of a view in one colour format
// into a view in another. Each translator class converts the pair of formats it carries
// in mSourceFormat and mDestinationFormat, whichever pair it was asked for.
//
// Two kinds: shared translators (direct conversions, no state; one instance per process,
// NonStatic() false, never deleted by their users) and per-request ones (indexed and
// dithering conversions with palettes and error state; NonStatic() true, deleted by their
// user).
#pragma once

#include <ResizeEngine/ColorFormats.h>
#include <ResizeEngine/ImageColorTable.h>
#include <ResizeEngine/ImageCopier.h>

class RESIZEENGINE_EXPORT ColorTranslator : public ImageCopier {
 public:
  ColorTranslator(EImageColorFormat source, EImageColorFormat destination)
      : mSourceFormat(source), mDestinationFormat(destination) {}

  // Validates both views against the translator's own pair (a contract violation
  // otherwise), narrows them to their common width and height, each keeping its own
  // component count, and runs CopyLoop.
  uint32_t operator()(const ImageView& source, const ImageView& destination) override;
  // Hands a dithering translator the error bands of the current partition (views into the
  // dither master's stores, valid until its next partition). The base ignores them.
  virtual void SetDitherEdges(const ImageView& topBottom, const ImageView& leftRight, const ImageView& error) {}
  // Hands an indexed translator its palettes (borrowed; they must outlive the translator's
  // use). The base ignores them and returns 0.
  virtual uint32_t SetColorTables(ImageColorTable* source, ImageColorTable* destination) { return 0; }

  EImageColorFormat SourceFormat() const { return mSourceFormat; }
  EImageColorFormat DestinationFormat() const { return mDestinationFormat; }

 protected:
  EImageColorFormat mSourceFormat;
  EImageColorFormat mDestinationFormat;
};

// Does nothing; carries (ColorNone_8, ColorNone_8). Not handed out by the factory.
class RESIZEENGINE_EXPORT NullColorTranslator final : public ColorTranslator {
 public:
  NullColorTranslator() : ColorTranslator(ColorNone_8, ColorNone_8) {}
  uint32_t CopyLoop(const ImageView&, const ImageView&) override { return 0; }
};

class RESIZEENGINE_EXPORT ColorTranslatorFactory {
 public:
  // The translator for a pair the engine converts: a shared instance, or a new per-request
  // translator (NonStatic() true; the caller deletes it). Null only when a per-request
  // translator cannot be allocated. A pair the engine does not convert is a contract
  // violation.
  static ColorTranslator* Create(EImageColorFormat source, EImageColorFormat destination);
  // Whether Create serves the pair.
  static bool Supports(EImageColorFormat source, EImageColorFormat destination);
};
