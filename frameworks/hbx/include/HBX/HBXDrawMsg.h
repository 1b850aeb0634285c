// HBXDrawMsg: a drawing event of a document's previewer (drawing started or finished, with
// the rectangle and the mip level it concerns), and HBXDrawMsgInterface, the receiver that
// modules register with the document. Messages may come from the drawing threads.
#pragma once

#include <HBX/HBXExport.h>

#include <ZRCore/ZRGeometry.h>

#include <stdint.h>

class HBX_EXPORT HBXDrawMsg {
 public:
  virtual ~HBXDrawMsg() = default;
  // -1 when made, 0 drawing started, 1 drawing finished.
  virtual int32_t msgType() const = 0;
  virtual ZRRect invalidRect() const = 0;
  virtual int32_t displayModeFacet() const = 0;
  virtual int32_t mipLevel() const = 0;
};

// Reference counted: a document keeps a reference to each receiver registered with it.
class HBX_EXPORT HBXDrawMsgInterface {
 public:
  virtual ~HBXDrawMsgInterface() = default;
  virtual int32_t AddRef() = 0;
  virtual int32_t Release() = 0;
  virtual void drawMsg(const HBXDrawMsg& message) = 0;
};
