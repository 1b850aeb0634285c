// Messages between the preview's overlays and the tools that own them, and the two input
// records they carry.
//
// A message is a four-character code with a flag, a list of typed parameters
// (ZRVariant), the receiving handler's user value and a result. Input reaches a tool as
// ' mdn' (button down), 'mdrg' (drag), ' mup' (button up), 'mmve' (move), ' kdn' (key
// down) and ' kup' (key up), whose first parameter holds a ZRMouse or a ZRPreviewKeyEvent
// (an object parameter); the view asks an overlay to draw with 'mdrw'. A tool reading a
// value from its overlay sets the flag and presets the result before sending.
//
// Handlers check what they read: ParamAs answers 1005 for a missing parameter or one of
// another kind, and changes nothing.
//
// Threads: a message belongs to one thread at a time (the main thread for input).
#pragma once

#include "ZRImagingTypes.h"

#include <ZRCore/CBaseCore.h>
#include <ZRCore/ZRVariant.h>

#include <vector>

// Input codes, the draw code and the zoom overlay's option.
typedef uint32_t ZRMessageCode;
enum : ZRMessageCode {
  kZRMessageMouseDown = ZRFourCharCode(" mdn"),
  kZRMessageMouseDrag = ZRFourCharCode("mdrg"),
  kZRMessageMouseUp = ZRFourCharCode(" mup"),
  kZRMessageMouseMove = ZRFourCharCode("mmve"),
  kZRMessageKeyDown = ZRFourCharCode(" kdn"),
  kZRMessageKeyUp = ZRFourCharCode(" kup"),
  kZRMessageDraw = ZRFourCharCode("mdrw"),
};

// The code a new message holds.
constexpr uint32_t kZRMessageCodeNone = 0xffffffffu;

// One pointer event: the point in the preview widget's own (local) pixels, the pen
// pressure 0 .. 1 (1 for a mouse), whether it came from a tablet, and the Qt keyboard
// modifiers held with it.
class ZRIMAGING_EXPORT ZRMouse : public CBaseCore {
 public:
  ZRMouse() = default;
  ZRMouse(ZRPoint point, float pressure, bool tablet, uint32_t modifiers = 0)
      : point(point), pressure(pressure), tablet(tablet), modifiers(modifiers) {}
  ~ZRMouse() override;  // out of line: the class's tables live in this library alone
  ZRPoint point{0, 0};
  float pressure = 1.0f;
  bool tablet = false;
  uint32_t modifiers = 0;
};

// One key event: the Qt key code, the Qt keyboard modifiers and whether it repeats.
class ZRIMAGING_EXPORT ZRPreviewKeyEvent : public CBaseCore {
 public:
  ZRPreviewKeyEvent() = default;
  ZRPreviewKeyEvent(int32_t key, uint32_t modifiers, bool autoRepeat)
      : key(key), modifiers(modifiers), autoRepeat(autoRepeat) {}
  ~ZRPreviewKeyEvent() override;
  int32_t key = 0;
  uint32_t modifiers = 0;
  bool autoRepeat = false;
};

class ZRIMAGING_EXPORT ZRMessageParams : public CBaseCore {
 public:
  // Variant kinds as ZRVariant numbers them, for ParamAs.
  enum Kind : int32_t {
    kInt32 = 5,
    kFloat = 7,
    kBool = 9,
    kPoint = 10,
    kPointF = 11,
    kSizeF = 13,
    kOrientation = 16,
    kScene = 17,
    kObject = 22,
  };

  ZRMessageParams() = default;
  explicit ZRMessageParams(uint32_t code) : mCode(code) {}
  ~ZRMessageParams() override;

  uint32_t GetCode() const { return mCode; }
  void SetCode(uint32_t code) { mCode = code; }
  // Set on a message that reads a value through its result.
  bool GetFlag() const { return mFlag; }
  void SetFlag(bool flag) { mFlag = flag; }

  int32_t GetParamCount() const { return static_cast<int32_t>(mParams.size()); }
  // Lent; null outside the list.
  ZRVariant* GetParam(int32_t index);
  void AddParam(const ZRVariant& value) { mParams.push_back(value); }
  void ClearParams() { mParams.clear(); }
  // The parameter at index when it holds `kind`: 0 and *out lent, else 1005 with *out
  // null (a missing parameter, another kind, a null out).
  int32_t ParamAs(int32_t index, Kind kind, ZRVariant** out);
  // The object of an object parameter cast to T (null when it is absent or another
  // class); 1005 as ParamAs, and for an object of another class.
  template <class T>
  int32_t ParamObject(int32_t index, T** out) {
    if (!out) return kZRBadArgumentErr;
    *out = nullptr;
    ZRVariant* value = nullptr;
    if (ParamAs(index, kObject, &value) != 0) return kZRBadArgumentErr;
    *out = dynamic_cast<T*>(value->objectPtrValue());
    return *out ? 0 : kZRBadArgumentErr;
  }

  // The user value given with the handler that receives the message (borrowed).
  void* GetHandlerData() const { return mHandlerData; }
  void SetHandlerData(void* data) { mHandlerData = data; }

  ZRVariant& Result() { return mResult; }
  void SetResult(const ZRVariant& result) { mResult = result; }

 private:
  uint32_t mCode = kZRMessageCodeNone;
  bool mFlag = false;
  std::vector<ZRVariant> mParams;
  void* mHandlerData = nullptr;
  ZRVariant mResult;
};

// +1: a message with the code; null without memory.
ZRIMAGING_EXPORT ZRMessageParams* ZRMessageParamsCreate(uint32_t code);
ZRIMAGING_EXPORT void ZRMessageParamsRelease(ZRMessageParams* params);
