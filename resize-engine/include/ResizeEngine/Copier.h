// Row copiers and fillers: stateless function objects over raw memory, one per element
// width (0 bytes: does nothing; 1, 2 or 4 bytes). The factories hand out process-wide
// instances that every thread shares; their users never delete them.
#pragma once

#include <ResizeEngine/ResizeEngineExport.h>

#include <stdint.h>

class RESIZEENGINE_EXPORT Copier {
 public:
  virtual ~Copier() = default;
  // Copies count elements, stepping sourceIncrement and destinationIncrement bytes.
  virtual void operator()(const void* source, unsigned int sourceIncrement, void* destination,
                          unsigned int destinationIncrement, unsigned int count) const = 0;
};

class RESIZEENGINE_EXPORT Filler {
 public:
  virtual ~Filler() = default;
  // Writes value, cut to the element width, count times, stepping increment bytes.
  virtual void operator()(unsigned int value, void* destination, unsigned int increment,
                          unsigned int count) const = 0;
};

class RESIZEENGINE_EXPORT CopierFactory {
 public:
  // Widths 0, 1, 2 and 4; any other width is a contract violation.
  static const Copier* Create(unsigned short elementBytes);
};

class RESIZEENGINE_EXPORT FillerFactory {
 public:
  // Widths 0 to 4; width 3 gives the filler that does nothing; above 4 is a contract violation.
  static const Filler* Create(unsigned short elementBytes);
};
