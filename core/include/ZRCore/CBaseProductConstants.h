// The exported constants of the product registry: product keys, module button names,
// preset extensions, folder names and module identifiers. Each is a platform string made
// once at load time and kept for the life of the process (lent; never release one).
#pragma once

#include "ZRCoreExport.h"

#include <CoreFoundation/CFString.h>

// Product keys (each is also the product's name) and the current product version.
ZRCORE_EXPORT extern const CFStringRef kZRProductKestinPhotoTessary;  // "Corvane Lumex"
ZRCORE_EXPORT extern const CFStringRef kZRProductKestinLayers;        // "Corvane Layers"
ZRCORE_EXPORT extern const CFStringRef kZRProductDevelop;             // "Corvane Develop"
ZRCORE_EXPORT extern const CFStringRef kZRProductKestinEffects;       // "Corvane Effects"
ZRCORE_EXPORT extern const CFStringRef kZRProductKestinPortrait;      // "Corvane Portrait"
ZRCORE_EXPORT extern const CFStringRef kZRProductKestinMask;          // "Kestin Mask"
ZRCORE_EXPORT extern const CFStringRef kZRProductKestinBW;            // "Corvane B&W"
ZRCORE_EXPORT extern const CFStringRef kZRProductKestinResize;        // "Corvane Resize"
ZRCORE_EXPORT extern const CFStringRef kZRProductCentrix;             // "Centrix"
ZRCORE_EXPORT extern const CFStringRef kZRProductBrowse;              // "Corvane Browse"
ZRCORE_EXPORT extern const CFStringRef kZRProductKestinWatermark;     // "Kestin Watermark"
ZRCORE_EXPORT extern const CFStringRef kZRProductFilterTest;          // "Filter Test"
ZRCORE_EXPORT extern const CFStringRef kZRProductVersionNumber;       // "2017"

// Module button names.
ZRCORE_EXPORT extern const CFStringRef kZRModuleButtonNameLayers;
ZRCORE_EXPORT extern const CFStringRef kZRModuleButtonNameDevelop;
ZRCORE_EXPORT extern const CFStringRef kZRModuleButtonNameEffects;
ZRCORE_EXPORT extern const CFStringRef kZRModuleButtonNamePortrait;
ZRCORE_EXPORT extern const CFStringRef kZRModuleButtonNameMask;
ZRCORE_EXPORT extern const CFStringRef kZRModuleButtonNameBW;
ZRCORE_EXPORT extern const CFStringRef kZRModuleButtonNameResize;
ZRCORE_EXPORT extern const CFStringRef kZRModuleButtonNameBrowse;

// Preset file extensions.
ZRCORE_EXPORT extern const CFStringRef kZRPresetExtBrowse;
ZRCORE_EXPORT extern const CFStringRef kZRPresetExtDevelop;
ZRCORE_EXPORT extern const CFStringRef kZRPresetExtKestinEffects;
ZRCORE_EXPORT extern const CFStringRef kZRPresetExtKestinPortrait;
ZRCORE_EXPORT extern const CFStringRef kZRPresetExtKestinBW;
ZRCORE_EXPORT extern const CFStringRef kZRPresetExtKestinResize;
ZRCORE_EXPORT extern const CFStringRef kZRPresetExtCentrix;
ZRCORE_EXPORT extern const CFStringRef kZRPresetExtEnhance;
ZRCORE_EXPORT extern const CFStringRef kZRPresetExtKestinWatermark;
ZRCORE_EXPORT extern const CFStringRef kZRPresetExtColorFillLayer;

// Folder names.
ZRCORE_EXPORT extern const CFStringRef kZRProductBackgrounds;
ZRCORE_EXPORT extern const CFStringRef kZRProductBorders;
ZRCORE_EXPORT extern const CFStringRef kZRProductFilmGrains;
ZRCORE_EXPORT extern const CFStringRef kZRProductTextures;
ZRCORE_EXPORT extern const CFStringRef kZRProductPresets;
ZRCORE_EXPORT extern const CFStringRef kZRProductPresetsDE;
ZRCORE_EXPORT extern const CFStringRef kZRProductFactoryPresets;
ZRCORE_EXPORT extern const CFStringRef kZRProductFactoryPresetsDE;
ZRCORE_EXPORT extern const CFStringRef kZRProductSmall;
ZRCORE_EXPORT extern const CFStringRef kZRProductLarge;
ZRCORE_EXPORT extern const CFStringRef kZRProductContent;
ZRCORE_EXPORT extern const CFStringRef kZRProductGlobal;
ZRCORE_EXPORT extern const CFStringRef kZRProductUser;
ZRCORE_EXPORT extern const CFStringRef kZRProductTonerPresets;
ZRCORE_EXPORT extern const CFStringRef kZRProductTutorial;
ZRCORE_EXPORT extern const CFStringRef kZRProductDuotonePresets;
ZRCORE_EXPORT extern const CFStringRef kZRProductPhotoFilterPresets;
ZRCORE_EXPORT extern const CFStringRef kZRProductLensBlurPresets;
ZRCORE_EXPORT extern const CFStringRef kZRProductColorFillLayerPresets;
ZRCORE_EXPORT extern const CFStringRef kZRProductFavorites;
ZRCORE_EXPORT extern const CFStringRef kZRProductFavoritesDE;
ZRCORE_EXPORT extern const CFStringRef kZRProductLensPresets;
ZRCORE_EXPORT extern const CFStringRef kZRProductMavrelExtras;
ZRCORE_EXPORT extern const CFStringRef kZRProductUserExtras;
ZRCORE_EXPORT extern const CFStringRef kZRProductCommon;
ZRCORE_EXPORT extern const CFStringRef kZRProductRawPresets;
// The application group that the suite's sandboxed processes share. On Linux its folder
// lies in the user's data folder under this name.
ZRCORE_EXPORT extern const CFStringRef kZRProductGroupContainer;

// Module identifiers of the module framework.
ZRCORE_EXPORT extern const CFStringRef kZRHBXPluginIDKestinLayers;
ZRCORE_EXPORT extern const CFStringRef kZRHBXPluginIDProcess;
ZRCORE_EXPORT extern const CFStringRef kZRHBXPluginIDDevelop;
ZRCORE_EXPORT extern const CFStringRef kZRHBXPluginIDKestinEffects;
ZRCORE_EXPORT extern const CFStringRef kZRHBXPluginIDKestinMask;
ZRCORE_EXPORT extern const CFStringRef kZRHBXPluginIDKestinPortrait;
ZRCORE_EXPORT extern const CFStringRef kZRHBXPluginIDKestinBW;
ZRCORE_EXPORT extern const CFStringRef kZRHBXPluginIDKestinResize;
ZRCORE_EXPORT extern const CFStringRef kZRHBXPluginIDCentrix;
ZRCORE_EXPORT extern const CFStringRef kZRHBXPluginIDBrowse;
ZRCORE_EXPORT extern const CFStringRef kZRHBXPluginIDKestinWatermark;
ZRCORE_EXPORT extern const CFStringRef kZRHBXPluginIDExport;
ZRCORE_EXPORT extern const CFStringRef kZRHBXPluginIDEmpty;
ZRCORE_EXPORT extern const CFStringRef kZRHBXPluginIDBrowseLight;
ZRCORE_EXPORT extern const CFStringRef kZRHBXPluginIDFilterTest;
