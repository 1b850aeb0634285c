// The exported constants of the product registry: product keys, module button names,
// preset extensions, folder names and module identifiers. Each is a platform string made
// once at load time and kept for the life of the process (lent; never release one).
#pragma once

#include <CoreFoundation/CFString.h>

// Product keys (each is also the product's name) and the current product version.
extern const CFStringRef kZRProductKestinPhotoTessary;  // "Corvane Lumex"
extern const CFStringRef kZRProductKestinLayers;        // "Corvane Layers"
extern const CFStringRef kZRProductDevelop;             // "Corvane Develop"
extern const CFStringRef kZRProductKestinEffects;       // "Corvane Effects"
extern const CFStringRef kZRProductKestinPortrait;      // "Corvane Portrait"
extern const CFStringRef kZRProductKestinMask;          // "Kestin Mask"
extern const CFStringRef kZRProductKestinBW;            // "Corvane B&W"
extern const CFStringRef kZRProductKestinResize;        // "Corvane Resize"
extern const CFStringRef kZRProductCentrix;             // "Centrix"
extern const CFStringRef kZRProductBrowse;              // "Corvane Browse"
extern const CFStringRef kZRProductKestinWatermark;     // "Kestin Watermark"
extern const CFStringRef kZRProductFilterTest;          // "Filter Test"
extern const CFStringRef kZRProductVersionNumber;       // "2017"

// Module button names.
extern const CFStringRef kZRModuleButtonNameLayers;
extern const CFStringRef kZRModuleButtonNameDevelop;
extern const CFStringRef kZRModuleButtonNameEffects;
extern const CFStringRef kZRModuleButtonNamePortrait;
extern const CFStringRef kZRModuleButtonNameMask;
extern const CFStringRef kZRModuleButtonNameBW;
extern const CFStringRef kZRModuleButtonNameResize;
extern const CFStringRef kZRModuleButtonNameBrowse;

// Preset file extensions.
extern const CFStringRef kZRPresetExtBrowse;
extern const CFStringRef kZRPresetExtDevelop;
extern const CFStringRef kZRPresetExtKestinEffects;
extern const CFStringRef kZRPresetExtKestinPortrait;
extern const CFStringRef kZRPresetExtKestinBW;
extern const CFStringRef kZRPresetExtKestinResize;
extern const CFStringRef kZRPresetExtCentrix;
extern const CFStringRef kZRPresetExtEnhance;
extern const CFStringRef kZRPresetExtKestinWatermark;
extern const CFStringRef kZRPresetExtColorFillLayer;

// Folder names.
extern const CFStringRef kZRProductBackgrounds;
extern const CFStringRef kZRProductBorders;
extern const CFStringRef kZRProductFilmGrains;
extern const CFStringRef kZRProductTextures;
extern const CFStringRef kZRProductPresets;
extern const CFStringRef kZRProductPresetsDE;
extern const CFStringRef kZRProductFactoryPresets;
extern const CFStringRef kZRProductFactoryPresetsDE;
extern const CFStringRef kZRProductSmall;
extern const CFStringRef kZRProductLarge;
extern const CFStringRef kZRProductContent;
extern const CFStringRef kZRProductGlobal;
extern const CFStringRef kZRProductUser;
extern const CFStringRef kZRProductTonerPresets;
extern const CFStringRef kZRProductTutorial;
extern const CFStringRef kZRProductDuotonePresets;
extern const CFStringRef kZRProductPhotoFilterPresets;
extern const CFStringRef kZRProductLensBlurPresets;
extern const CFStringRef kZRProductColorFillLayerPresets;
extern const CFStringRef kZRProductFavorites;
extern const CFStringRef kZRProductFavoritesDE;
extern const CFStringRef kZRProductLensPresets;
extern const CFStringRef kZRProductMavrelExtras;
extern const CFStringRef kZRProductUserExtras;
extern const CFStringRef kZRProductCommon;
extern const CFStringRef kZRProductRawPresets;
// The application group that the suite's sandboxed processes share. On Linux its folder
// lies in the user's data folder under this name.
extern const CFStringRef kZRProductGroupContainer;

// Module identifiers of the module framework.
extern const CFStringRef kZRHBXPluginIDKestinLayers;
extern const CFStringRef kZRHBXPluginIDProcess;
extern const CFStringRef kZRHBXPluginIDDevelop;
extern const CFStringRef kZRHBXPluginIDKestinEffects;
extern const CFStringRef kZRHBXPluginIDKestinMask;
extern const CFStringRef kZRHBXPluginIDKestinPortrait;
extern const CFStringRef kZRHBXPluginIDKestinBW;
extern const CFStringRef kZRHBXPluginIDKestinResize;
extern const CFStringRef kZRHBXPluginIDCentrix;
extern const CFStringRef kZRHBXPluginIDBrowse;
extern const CFStringRef kZRHBXPluginIDKestinWatermark;
extern const CFStringRef kZRHBXPluginIDExport;
extern const CFStringRef kZRHBXPluginIDEmpty;
extern const CFStringRef kZRHBXPluginIDBrowseLight;
extern const CFStringRef kZRHBXPluginIDFilterTest;
