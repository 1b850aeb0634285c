// The process-wide copier and filler instances and their factories. The instances are made
// on first use (thread-safe) and live until the process ends; none carries state, so all
// threads share them.
#include "CopierTemplates.h"

#include <ResizeEngine/EngineAssert.h>

const Copier* CopierFactory::Create(unsigned short elementBytes) {
  static const NullCopier nullCopier;
  static const CopierTemplate<uint8_t> byteCopier;
  static const CopierTemplate<uint16_t> wordCopier;
  static const CopierTemplate<uint32_t> dwordCopier;
  switch (elementBytes) {
    case 0: return &nullCopier;
    case 1: return &byteCopier;
    case 2: return &wordCopier;
    default: ENGINE_ASSERT(elementBytes == 4); return &dwordCopier;
  }
}

const Filler* FillerFactory::Create(unsigned short elementBytes) {
  static const NullFiller nullFiller;
  static const FillerTemplate<uint8_t> byteFiller;
  static const FillerTemplate<uint16_t> wordFiller;
  static const FillerTemplate<uint32_t> dwordFiller;
  switch (elementBytes) {
    case 0: return &nullFiller;
    case 1: return &byteFiller;
    case 2: return &wordFiller;
    case 3: return &nullFiller;
    default: ENGINE_ASSERT(elementBytes == 4); return &dwordFiller;
  }
}

ImageCopier* ImageCopierFactory::Create(unsigned short elementBytes) {
  static NullImageCopier nullImageCopier;
  static ImageCopierTemplate<uint8_t> byteImageCopier;
  static ImageCopierTemplate<uint16_t> wordImageCopier;
  static ImageCopierTemplate<uint32_t> dwordImageCopier;
  switch (elementBytes) {
    case 0: return &nullImageCopier;
    case 1: return &byteImageCopier;
    case 2: return &wordImageCopier;
    default: ENGINE_ASSERT(elementBytes == 4); return &dwordImageCopier;
  }
}

const ImageFiller* ImageFillerFactory::Create(unsigned short elementBytes) {
  static const NullImageFiller nullImageFiller;
  static const ImageFillerTemplate<uint8_t> byteImageFiller;
  static const ImageFillerTemplate<uint16_t> wordImageFiller;
  static const ImageFillerTemplate<uint32_t> dwordImageFiller;
  switch (elementBytes) {
    case 0: return &nullImageFiller;
    case 1: return &byteImageFiller;
    case 2: return &wordImageFiller;
    case 3: ENGINE_ASSERT(elementBytes != 3); return nullptr;
    default: ENGINE_ASSERT(elementBytes == 4); return &dwordImageFiller;
  }
}

const DirectionalImageCopier* DirectionalImageCopierFactory::Create(unsigned short elementBytes) {
  static const NullDirectionalImagerCopier nullDirectionalCopier;
  static const DirectionalImageCopierTemplate<uint8_t> byteDirectionalCopier;
  static const DirectionalImageCopierTemplate<uint16_t> wordDirectionalCopier;
  static const DirectionalImageCopierTemplate<uint32_t> dwordDirectionalCopier;
  switch (elementBytes) {
    case 0: return &nullDirectionalCopier;
    case 1: return &byteDirectionalCopier;
    case 2: return &wordDirectionalCopier;
    default: ENGINE_ASSERT(elementBytes == 4); return &dwordDirectionalCopier;
  }
}
