// Colour services: the colour-space suite 1 and the colourServices callback of the filter
// record. Colours are four components: 0,R,G,B / C,M,Y,K / 0,0,0,grey / 0,L,a,b for 8-bit
// (Color8) and the same positions with 0..32768 samples for 16-bit (Color16).
#pragma once

#include "PITypes.h"

#define kPSColorSpaceSuite "Photoshop ColorSpace Suite for Plug-ins"
#define kPSColorSpaceSuiteVersion1 1

typedef uint8_t Color8[4];
typedef uint16_t Color16[4];

enum : int16_t {
  plugIncolorServicesRGBSpace = 0,
  plugIncolorServicesHSBSpace = 1,
  plugIncolorServicesCMYKSpace = 2,
  plugIncolorServicesLabSpace = 3,
  plugIncolorServicesGraySpace = 4,
  plugIncolorServicesHSLSpace = 5,
  plugIncolorServicesXYZSpace = 6,
  plugIncolorServicesChosenSpace = -1,
};
typedef int16_t ColorSpace;

struct PSColorSpaceSuite1 {
  // Converts `count` colours in place from one space to another.
  SPErr (*Convert8)(ColorSpace inputCSpace, ColorSpace outputCSpace, Color8* colorArray, int16_t count);
  SPErr (*Convert16)(ColorSpace inputCSpace, ColorSpace outputCSpace, Color16* colorArray, int16_t count);
  // Converts `count` colours of `inputCSpace` to monitor RGB (components 1..3 of outputRGB).
  SPErr (*Convert2MonitorRGB)(ColorSpace inputCSpace, Color8* inputData, Color8* outputRGB, int32_t count);
};

// The record of the colourServices callback (56 bytes).
struct ColorServicesInfo {
  int32_t infoSize;
  int16_t selector;  // plugIncolorServicesConvertColor
  int16_t sourceSpace;
  int16_t resultSpace;
  Boolean resultGamutInfoValid;
  Boolean resultInGamut;
  void* reservedSourceSpaceInfo;
  void* reservedResultSpaceInfo;
  int16_t colorComponents[4];  // 8-bit values (0..255) or L 0..100, a and b -128..127
  void* reserved;
  union {
    void* pickerPrompt;
    Point* globalSamplePoint;
    int32_t specialColorID;
  } selectorParameter;
};
static_assert(sizeof(ColorServicesInfo) == 56, "the colour services record is 56 bytes");

enum : int16_t {
  plugIncolorServicesChooseColor = 0,
  plugIncolorServicesConvertColor = 1,
  plugIncolorServicesSamplePoint = 2,
  plugIncolorServicesGetSpecialColor = 3,
};

typedef OSErr (*ColorServicesProc)(ColorServicesInfo* info);
