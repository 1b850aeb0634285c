// The types of the neighbouring layers that the framework's interfaces name. HBX sits above
// the widget set, the core Qt framework and the preview imaging library; until those layers
// publish their own headers, the framework declares here only what its interfaces need: an
// incomplete class for every object passed by pointer or reference, and the 32-bit value
// types the interfaces carry. A layer that later defines one of these types must define it
// the same way (a class, or the same typedef), so that both declarations agree.
#pragma once

#include <cstdint>

// Qt
class QAbstractButton;
class QComboBox;
class QCursor;
class QMenu;
class QObject;
class QUndoCommand;
class QWidget;

// The document library's handles and value types: the native layered document
// (__ZRDoc), its raw-development data (CImageDocRawData) and layer blend modes
// (ZRBlendMode).
#include <ZRDocument/ZRDocTypes.h>

// The widget set (ZRWidgets).
class MavrelPaneControlsWidget;
class MavrelPanes;
class MavrelPreviewWidget;
class MavrelSmallBigSliderWidget;
class MavrelSortComboBox;
class MavrelToolButton;
class MavrelToolOptionsBar;
class MavrelViewModeWidget;
class MavrelBrowserPreviewParams;
class IZrFilterBrowser;
class IZrPresetBrowser;

// The core Qt framework (ZRQtCore).
class IZRNDProgressProvider;
class ZRCoreStackCtrlr;
class ZRCoreView;
class ZRCoreViewController;
class ZRNDPresetWrapper;
class ZRQtPath;

// The preview imaging library (ZRImaging).
class ZRMessageParams;
struct __ZRPreviewShaderAttachment;
// Display-mode facets: bit values 1, 2, 4, 8 and 16; -1 names every facet.
typedef int32_t ZRPreviewDisplayModeFacet;
// Four-character codes, first character in the most significant byte.
typedef uint32_t ZRPreviewDisplayMode;  // 'dSin', 'dSBH', 'dSpH', 'dSBV', 'dSpV'
typedef uint32_t ZRPreviewContentMode;  // 'cmSN', 'cmSG', 'cmSO', 'cmCM'
typedef uint32_t ZRPreviewZoomStop;     // 'zFit', 'zFil', 'zAct', 'z100', 'z50p', 'z25p', 'zOth'
typedef int32_t ZRPreviewShaderAttachPoint;
typedef int32_t ZRDatasourceFlag;
