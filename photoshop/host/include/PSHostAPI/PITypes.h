// Basic types of the plug-in interface our host offers: integers, rectangles, handles,
// four-character codes and the opaque descriptor types. Only our own host (PSEmulator)
// loads plug-ins built against these declarations, so the layouts are ours; names and
// behaviour are what plug-in code relies on.
#pragma once

#include <stddef.h>
#include <stdint.h>

typedef int16_t OSErr;
typedef int32_t SPErr;
typedef int32_t ASErr;
typedef uint8_t Boolean;
typedef uint8_t SPBoolean;
typedef uint8_t ASBoolean;
typedef uint16_t ASUnicode;
typedef uint32_t ASUInt32;
typedef int32_t Fixed;  // 16.16 fixed point
typedef uint32_t ResType;
typedef uint32_t PIType;
typedef char* Ptr;
// A handle is a pointer to the pointer of a movable block. Handles are made and disposed of
// only through the host's handle procedures; the host checks every handle it is given.
typedef char** Handle;

// Four-character codes: the 32-bit value of the four characters, the first one in the most
// significant byte ("Mk  " is M, k, blank, blank).
typedef uint32_t DescriptorKeyID;
typedef uint32_t DescriptorTypeID;
typedef uint32_t DescriptorClassID;
typedef uint32_t DescriptorUnitID;
typedef uint32_t DescriptorEnumID;
typedef uint32_t DescriptorEnumTypeID;
typedef uint32_t DescriptorFormID;
typedef uint32_t DescriptorEventID;

constexpr uint32_t PSFourCC(const char (&code)[5]) {
  return (static_cast<uint32_t>(static_cast<uint8_t>(code[0])) << 24) |
         (static_cast<uint32_t>(static_cast<uint8_t>(code[1])) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(code[2])) << 8) |
         static_cast<uint32_t>(static_cast<uint8_t>(code[3]));
}

// Rectangles: 32-bit (VRect) and 16-bit (Rect), both top, left, bottom, right; the right and
// bottom edges are exclusive.
struct VRect {
  int32_t top;
  int32_t left;
  int32_t bottom;
  int32_t right;
};
struct Rect {
  int16_t top;
  int16_t left;
  int16_t bottom;
  int16_t right;
};
struct VPoint {
  int32_t v;
  int32_t h;
};
struct Point {
  int16_t v;
  int16_t h;
};

// Opaque objects of the action suites. Every pointer of these types comes from the host,
// which refuses (with paramErr) one it did not hand out or that was already freed.
typedef struct _ADsc* PIActionDescriptor;
typedef struct _ARef* PIActionReference;
typedef struct _ALst* PIActionList;
typedef struct ASZByteRun* ASZString;
typedef Handle PIDescriptorHandle;

// Opaque plug-in reference and channel ports.
typedef struct SPPlugin* SPPluginRef;
typedef struct _PIChannelPortDesc* PIChannelPort;
typedef PIChannelPort ChannelReadPort;
typedef PIChannelPort ChannelWritePort;
typedef struct _BufferID* BufferID;

// Dialog options of a play: 0 do not display, 1 display, 2 silent (never blocks).
typedef int32_t PIDialogPlayOptions;
enum : int32_t { plugInDialogDontDisplay = 0, plugInDialogDisplay = 1, plugInDialogSilent = 2 };
typedef int32_t PIDialogRecordOptions;
enum : int32_t { plugInDialogOptional = 0, plugInDialogRequired = 1, plugInDialogNone = 2 };
