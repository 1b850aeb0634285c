/*
 * Turns the numbered messages of the panes into changes to the settings model, the engine settings
 * of the data source and the host document. HandleMessage filters a message, dispatch picks the
 * handler for its group, and the handler changes state and then mostly calls refresh(), which has
 * the dialog redraw from the model. Slider messages are the exception: they store their value and
 * set mPreviewDirty, and the rebuild waits for DM_SCROLL_LOOP_STOP. The mLast values remember what
 * was last sent, so that a repeated value does not rebuild the preview. SetAction has to run
 * first, because the model, the document and the data source are all reached through the action.
 */
#include "ScaleDialogController.h"

#include "GWFlattenDialog.h"
#include "GWPreviewWarning.h"
#include "TileWarningDialog.h"

#include "DialogMessage.h"
#include "KRPlugin.h"
#include "ScaleDialog.h"

#include <ResizePipeline/VTAction.h>
#include <ResizePipeline/VTCustomDataSource.h>

#include <ResizeEngine/MavrelErrors.h>
#include <ResizeEngine/VTException.h>
#include <ResizeSettings/ScaleDialogModel.h>
#include <ResizeSettings/VTPrefsEx.h>
#include <ResizeSettings/VTStrings.h>

#include <HBX/HBXCropToolCtrlr.h>
#include <HBX/HBXDoc.h>
#include <HBX/HBXHost.h>
#include <HBX/HBXToolManager.h>

#include <ZRImaging/ZRPreviewView.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRWidgets/MavrelMessageBox.h>

#include <ZRCore/CBaseProductConstants.h>

#include <QColorDialog>

#include <algorithm>
#include <cmath>

namespace {

constexpr HBXPreviewerToolName kCropToolName = ZRFourCharCode("PTcr");

// The clamp is done in long and the result narrowed afterwards, so a large value lands on a limit
// instead of wrapping. Clamped(250, 0, 200) gives 200.
int32_t Clamped(long value, int32_t low, int32_t high) {
  return static_cast<int32_t>(std::clamp<long>(value, low, high));
}

// A module-numbered length unit (0 pixels, 1 inches, 2 cm, 3 mm, 4 percent); false for any
// other number.


bool TileUnit(long value, TileUnits& unit) {
  // unit is written only when the answer is true. Callers declare it without a value and must not
  // read it after a false.
  if (value < TU_PIXELS || value > TU_CM) return false;
  unit = static_cast<TileUnits>(value);
  return true;
}

// The zoom popup sends a plain number that is cast to the enum; this list keeps a number that is
// no stop from reaching zoomToStop.
bool KnownZoomStop(long value) {
  switch (static_cast<ZRPreviewZoomStop>(value)) {
    case kZRPreviewZoomFit:
    case kZRPreviewZoomFill:
    case kZRPreviewZoomActual:
    case kZRPreviewZoom100:
    case kZRPreviewZoom50:
    case kZRPreviewZoom25:
    case kZRPreviewZoomOther:
      return true;
    default:
      return false;
  }
}

// Messages whose real argument is a number the user typed.
bool TakesReal(int message) {
  // HandleMessage drops these messages when the number is NaN or infinite. A new message whose
  // handler reads realArg belongs in this list, or such a number reaches the model.
  switch (message) {
    case DM_WIDTH_TEXT_CHANGED: case DM_WIDTH_TEXT_CHANGING: case DM_HEIGHT_TEXT_CHANGED:
    case DM_HEIGHT_TEXT_CHANGING: case DM_RES_TEXT_CHANGED: case DM_RES_TEXT_CHANGING:
    case DM_PIXEL_WIDTH_TEXT_CHANGED: case DM_PIXEL_WIDTH_TEXT_CHANGING: case DM_PIXEL_HEIGHT_TEXT_CHANGED:
    case DM_PIXEL_HEIGHT_TEXT_CHANGING: case DM_TILE_WIDTH_TEXT_CHANGED: case DM_TILE_HEIGHT_TEXT_CHANGED:
    case DM_TILE_OVERLAP_TEXT_CHANGED: case DM_GALLERYWRAP_THICKNESS_TEXT_CHANGED:
      return true;
    default:
      return false;
  }
}

// Whether a message number has a handler (the no-op messages aside).
bool HasHandler(int message) {
  // The range test relies on these two being the lowest and highest message numbers handled.
  // HandleMessage logs a number as unknown when the answer is false, so a message added beyond
  // either end needs the bound moved.
  if (message < DM_WIDTH_TEXT_CHANGED || message > DM_FIND_MORE_ONLINE_BUTTON_PRESSED) return false;
  switch (message) {
    case DM_SHOW_ME_BUTTON_PRESSED: case DM_DIALOG_SIZE_CHANGED: case DM_PREVIEW_RESIZE_START:
    case DM_PREVIEW_RESIZE_STOP: case DM_PREVIEW_SIZE_CHANGED: case DM_VT_FOR_APERTURE_MENU_ITEM_SELECTED:
    case 90: case 91: case DM_TILE_WIDTH_TEXT_CHANGING: case DM_TILE_HEIGHT_TEXT_CHANGING:
      return false;
    default:
      return true;
  }
}



}  // namespace

ScaleDialogController::ScaleDialogController(KRPlugin* plugin) : mPlugin(plugin) {}

// Gives back the reference that SetAction took.
ScaleDialogController::~ScaleDialogController() {
  if (mAction) mAction->Release();
}

// The action is set before source() is asked, since source() goes through it. The two switches
// start from the stored settings, so the first grain or sharpening message rebuilds the preview
// only if it really changes the switch.
int ScaleDialogController::Init(VTAction* action, ScaleDialog* dialog) {
  mDialog = dialog;
  SetAction(action);
  if (VTCustomDataSource* data = source()) {
    const VTEngineSettings settings = data->engineSettings();
    mLastGrainOn = settings.grainEnabled;
    mLastSharpenOn = settings.sharpenEnabled;
  }
  return 0;
}

// AddRef comes before Release so that setting the same action again cannot drop its last reference
// in between. The model and document pointers are taken from the action and change with it; a null
// action clears both, and HandleMessage then answers 0 to edits.
void ScaleDialogController::SetAction(VTAction* action) {
  if (action) action->AddRef();
  if (mAction) mAction->Release();
  mAction = action;
  mModel = action ? action->GetModel() : nullptr;
  mDoc = action ? action->GetDocument() : nullptr;
}

// Falls back on the plugin's host while there is no action or the action has none. The result can
// still be null, which window() and cropTool() allow for.
HBXHost* ScaleDialogController::host() const {
  if (mAction && mAction->GetHost()) return mAction->GetHost();
  return KRPlugin::GetHost();
}

QWidget* ScaleDialogController::window() const {
  HBXHost* h = host();
  return h ? h->hostWindow() : nullptr;
}

// Null when there is no host or tool manager, or when the tool found under the code is not a crop
// tool controller.
HBXCropToolCtrlr* ScaleDialogController::cropTool() const {
  HBXHost* h = host();
  HBXToolManager* tools = h ? h->toolManager() : nullptr;
  return tools ? dynamic_cast<HBXCropToolCtrlr*>(tools->GetTool(kCropToolName)) : nullptr;
}

// Null without an action or a filter, so callers test the result before using it.
VTCustomDataSource* ScaleDialogController::source() const {
  return mAction && mAction->GetFilter() ? mAction->GetFilter()->Source() : nullptr;
}

// Handlers call this before refresh(), so the tile tracker is already empty when the preview is
// rebuilt.
void ScaleDialogController::clearTiles() {
  if (mAction && mAction->GetCompositeMgr()) mAction->GetCompositeMgr()->TileTracker().Clear();
}

void ScaleDialogController::invalidateWings() {
  if (VTCustomDataSource* data = source()) data->checkInvalidateGalleryWings();
}

// The three flags are handed on in this order as rebuildPreview, refreshView and rewriteSizes.
void ScaleDialogController::refresh(bool rebuild, bool view, bool sizes) {
  if (mDialog) mDialog->RefreshFromModel(rebuild, view, sizes);
}

// Without a plugin, gallery wrap counts as available.
bool ScaleDialogController::galleryWrapAvailable() const { return mPlugin == nullptr || mPlugin->galleryWrapEnabled(); }

// Only ever sets the dirty flag; DM_SCROLL_LOOP_STOP clears it. A drag from 40 to 45 and back to
// 40 therefore still ends in a rebuild. last keeps the number as sent, not the clamped one, so the
// comparison is between messages.
void ScaleDialogController::noteSlider(int32_t& last, long value) {
  if (value != last) mPreviewDirty = true;
  last = static_cast<int32_t>(value);
}

// ---- Delivery ----------------------------------------------------------------------------------

long ScaleDialogController::HandleMessage(int message, long intArg, double realArg) {
  // Handled ahead of the gate test: a closed gate would otherwise swallow the message that opens
  // it again.
  if (message == DM_ENABLE_MESSAGES) {
    mGate = intArg != 0;
    return 0;
  }
  switch (message) {
    // These are accepted in silence. They are sorted out before HasHandler so that they leave no
    // entry in the log.
    case kDMPreviewRedraw: case kDMPreviewKeyDown: case kDMPreviewKeyUp:
    case DM_SCALING_POPUP_CHANGED: case DM_BATCH_PREFS_BUTTON: case DM_CUSTOM_SIZE_DIALOG_BEGIN:
    case DM_CUSTOM_SIZE_DIALOG_END: case DM_TILING_CHOOSE_FOLDER: case DM_ON_ABOUT:
      return 0;
    default:
      break;
  }
  // Tested before the gate, so an unknown number is logged even while the gate is closed.
  if (!HasHandler(message)) {
    MavrelErrors::LogEntry("ScaleDialogController::SendMessage> Received an UNKNOWN (=%d) message!!\n", message);
    return 0;
  }
  // dispatch and the handlers below it use mModel without a test and take realArg as finite; these
  // checks are what they depend on.
  if (!mGate) return 0;
  if (TakesReal(message) && !std::isfinite(realArg)) return 0;
  if (mModel == nullptr) return 0;
  try {
    return dispatch(message, intArg, realArg);
  } catch (const VTException& e) {
    // A failure thrown as a VTException becomes the result of the message. Exceptions of other
    // types pass on to the caller.
    return e.code();
  }
}

// A message that HasHandler accepts but no case here lists falls to the default and answers 0
// without a log entry, so a new message has to be added to its group as well as to the handler.
long ScaleDialogController::dispatch(int message, long intArg, double realArg) {
  switch (message) {
    case DM_WIDTH_TEXT_CHANGED: case DM_WIDTH_TEXT_CHANGING: case DM_HEIGHT_TEXT_CHANGED:
    case DM_HEIGHT_TEXT_CHANGING: case DM_RES_TEXT_CHANGED: case DM_RES_TEXT_CHANGING:
    case DM_DOC_UNITS_POPUP_CHANGED: case DM_DOC_RES_UNITS_POPUP_CHANGED: case DM_DOC_RES_PRESETS_POPUP_CHANGED:
    case DM_DOCUMENT_SIZE_POPUP_CHANGED: case DM_RESET_BUTTON_PRESSED: case DM_CONSTRAIN_PROPORTIONS_CHANGED:
    case DM_PIXEL_WIDTH_TEXT_CHANGED: case DM_PIXEL_WIDTH_TEXT_CHANGING: case DM_PIXEL_HEIGHT_TEXT_CHANGED:
    case DM_PIXEL_HEIGHT_TEXT_CHANGING: case DM_PIXEL_UNITS_POPUP_CHANGED: case DM_EXCHANGE_WIDTH_HEIGHT:
    case DM_LOCK_CROP_CHANGED:
      return documentSize(message, intArg, realArg);
    case DM_ZOOM_OUT_BUTTON_PRESSED: case DM_ZOOM_IN_BUTTON_PRESSED: case DM_PAN_BUTTON_PRESSED:
    case DM_ZOOM_BUTTON_PRESSED: case DM_CROP_BUTTON_PRESSED: case DM_NAVIGATOR_BUTTON_PRESSED:
    case DM_LOUPE_BUTTON_PRESSED: case DM_LOUPE_ZOOM_SLIDER_CHANGED: case DM_PAN_BUTTON_DOUBLE_CLICK:
    case DM_FIT_BUTTON_PRESSED: case DM_ZOOM_BUTTON_DOUBLE_CLICK: case DM_ACTUAL_SIZE_BUTTON_PRESSED:
    case DM_TWO_TO_ONE_BUTTON_PRESSED: case DM_FOUR_TO_ONE_BUTTON_PRESSED: case DM_ZOOM_POPUP_CHANGED:
    case DM_TIMER: case DM_SCROLL_LOOP_START: case DM_SCROLL_LOOP_STOP:
      return previewAndTools(message, intArg);
    case DM_GRAIN_ENABLED_CHANGED: case DM_GRAIN_STRENGTH_SLIDER_CHANGED: case DM_BIAS_Y_SLIDER_CHANGED:
    case DM_THRESHOLD_SLIDER_CHANGED: case DM_SMOOTHNESS_SLIDER_CHANGED: case DM_AGORITHM_POPUP_CHANGED:
    case DM_IMAGETYPE_POPUP_CHANGED: case DM_TEXTURE_IMAGETYPE_POPUP_CHANGED: case DM_SHARPENING_ENABLED_CHANGED:
    case DM_SHARPENING_RADIUS_SLIDER_CHANGED: case DM_SHARPENING_AMOUNT_SLIDER_CHANGED:
    case DM_SHARPENING_THRESHOLD_SLIDER_CHANGED: case DM_SHARPENING_PROTECT_SHADOWS_SLIDER_CHANGED:
    case DM_SHARPENING_METHOD_POPUP_CHANGED: case DM_ALGORITHM_VARS_RESET_BUTTON_PRESSED:
    case DM_GRAIN_RESET_BUTTON_PRESSED: case DM_SHARPENING_RESET_BUTTON_PRESSED:
      return engineSettings(message, intArg);
    case DM_TILING_ENABLED_CHANGED: case DM_TILE_RESET_BUTTON_PRESSED: case DM_TILE_WIDTH_TEXT_CHANGED:
    case DM_TILE_HEIGHT_TEXT_CHANGED: case DM_TILE_OVERLAP_TEXT_CHANGED: case DM_TILE_UNITS_POPUP_CHANGED:
    case DM_TILE_OVERLAP_UNITS_POPUP_CHANGED: case DM_TILING_RESET_BUTTON_PRESSED:
    case DM_TILING_FILE_TYPE_SELECTED: case DM_TILING_FOLDER_PATH_SET:
      return tiling(message, intArg, realArg);
    case DM_GALLERYWRAP_ENABLED_CHANGED: case DM_GALLERYWRAP_THICKNESS_TEXT_CHANGED:
    case DM_GALLERYWRAP_THICKNESS_POPUP_CHANGED: case DM_GALLERYWRAP_METHOD_POPUP_CHANGED:
    case DM_GALLERYWRAP_RESET_BUTTON_PRESSED: case DM_GALLERYWRAP_OVERLAY_COLOR_BUTTON_PRESSED:
    case DM_GALLERYWRAP_OVERLAY_OPACITY_SLIDER_CHANGED: case DM_GALLERYWRAP_APPLY_TO_NEW_LAYER_CHECKBOX_CHANGED:
      // With gallery wrap unavailable the whole group is answered with 0 and changes nothing.
      return galleryWrapAvailable() ? galleryWrap(message, intArg, realArg) : 0;
    case DM_OK_BUTTON: case DM_CANCEL_BUTTON: case DM_BATCH_POPUP_CHANGED: case DM_HELP_BUTTON_PRESSED:
    case DM_PREFS_BUTTON_PRESSED: case DM_LOGO_BUTTON_PRESSED: case DM_FIND_MORE_ONLINE_BUTTON_PRESSED:
    case DM_RESET_ALL: case DM_BATCH_BUTTON:
      return buttons(message);
    default:
      // The help topics and the other dialog buttons: their handlers do nothing here.
      return 0;
  }
}

// ---- Preview and tools -------------------------------------------------------------------------

long ScaleDialogController::previewAndTools(int message, long intArg) {
  // Cases that break share the plain refresh() at the end. Those that return have either done
  // their own refresh or need none.
  ScaleDialogModel& m = *mModel;
  auto zoom = [this](ZRPreviewZoomStop stop) {
    if (mDoc) mDoc->zoomToStop(stop);
  };
  switch (message) {
    case DM_PAN_BUTTON_PRESSED: m.m_previewTool = 2; break;
    case DM_ZOOM_BUTTON_PRESSED: m.m_previewTool = 3; break;
    case DM_CROP_BUTTON_PRESSED:
      m.m_previewTool = 1;
      // The crop tool and gallery wrap exclude each other. Choosing crop switches the wrap off
      // here, and enableGalleryWrap moves the preview from tool 1 to tool 2 when the wrap goes on.
      enableGalleryWrap(false);
      break;
    case DM_NAVIGATOR_BUTTON_PRESSED: m.m_navigatorMode = 4; break;
    case DM_LOUPE_BUTTON_PRESSED: m.m_navigatorMode = 5; break;
    case DM_LOUPE_ZOOM_SLIDER_CHANGED: m.m_loupeZoom = static_cast<int32_t>(intArg); break;
    case DM_PAN_BUTTON_DOUBLE_CLICK: case DM_FIT_BUTTON_PRESSED: zoom(kZRPreviewZoomFit); break;
    case DM_ZOOM_BUTTON_DOUBLE_CLICK: case DM_ACTUAL_SIZE_BUTTON_PRESSED: zoom(kZRPreviewZoomActual); break;
    case DM_TWO_TO_ONE_BUTTON_PRESSED: zoom(kZRPreviewZoom50); break;
    case DM_FOUR_TO_ONE_BUTTON_PRESSED: zoom(kZRPreviewZoom25); break;
    case DM_ZOOM_POPUP_CHANGED:
      if (!KnownZoomStop(intArg)) return 0;
      zoom(static_cast<ZRPreviewZoomStop>(intArg));
      break;
    case DM_TIMER:
      if (mDialog) mDialog->onTimer();
      return 0;
    case DM_SCROLL_LOOP_START:
      return 0;
    case DM_SCROLL_LOOP_STOP:
      // This is the one redraw for a whole slider drag. If a slider marked the preview dirty, the
      // tiles are dropped and everything is rebuilt; otherwise a plain refresh is enough.
      if (mPreviewDirty) {
        clearTiles();
        refresh(true, true, true);
      } else {
        refresh();
      }
      mPreviewDirty = false;
      return 0;
    default:
      break;
  }
  refresh();
  return 0;
}

// ---- Texture, film grain and sharpening ---------------------------------------------------------

long ScaleDialogController::engineSettings(int message, long intArg) {
  VTCustomDataSource* data = source();
  if (data == nullptr) return 0;
  // s is a copy, so a change to it has no effect until store() writes the whole set back. store()
  // also has the source check its gallery wings, which is why the cases use it rather than
  // setEngineSettings alone.
  VTEngineSettings s = data->engineSettings();
  auto store = [&] {
    data->setEngineSettings(s);
    invalidateWings();
  };
  switch (message) {
    case DM_GRAIN_ENABLED_CHANGED: {
      const bool on = intArg != 0;
      if (on != s.grainEnabled) clearTiles();
      s.grainEnabled = on;
      store();
      refresh(on != mLastGrainOn, true, true);
      mLastGrainOn = on;
      return 0;
    }
    case DM_GRAIN_STRENGTH_SLIDER_CHANGED: {
      // Two comparisons with different purposes: the stored strength decides whether the tiles go,
      // the last one sent decides whether the preview is rebuilt. With 20 stored and last sent, a
      // 30 does both; a second 30 does neither, but is still stored and followed by a refresh.
      if (intArg != s.grainStrength) clearTiles();
      s.grainStrength = Clamped(intArg, 0, 100);
      store();
      refresh(intArg != mLastGrainStrength, true, true);
      mLastGrainStrength = static_cast<int32_t>(intArg);
      return 0;
    }
    // From here to the image type, the value is stored at once but nothing is redrawn; noteSlider
    // leaves that to DM_SCROLL_LOOP_STOP.
    case DM_BIAS_Y_SLIDER_CHANGED: s.biasY = Clamped(intArg, 1, 6); store(); noteSlider(mLastBiasY, intArg); return 0;
    case DM_THRESHOLD_SLIDER_CHANGED:
      s.textureThreshold = Clamped(intArg, 10, 100);
      store();
      noteSlider(mLastThreshold, intArg);
      return 0;
    case DM_SMOOTHNESS_SLIDER_CHANGED:
      s.smoothness = Clamped(intArg, 0, 100);
      store();
      noteSlider(mLastSmoothness, intArg);
      return 0;
    case DM_AGORITHM_POPUP_CHANGED: s.algorithm = Clamped(intArg, 0, 1); store(); noteSlider(mLastAlgorithm, intArg); return 0;
    case DM_IMAGETYPE_POPUP_CHANGED:
      s.imageType = Clamped(intArg, 0, 5);
      store();
      noteSlider(mLastImageType, intArg);
      return 0;
    case DM_TEXTURE_IMAGETYPE_POPUP_CHANGED: {
      // Each row is a bias and a texture threshold, picked by the popup's index: entry 1 sets
      // biasY to 2 and textureThreshold to 10. The values bypass Clamped, so a new row has to stay
      // within the slider ranges, 1 to 6 and 10 to 100. An index outside the table stores nothing
      // and only refreshes.
      static constexpr int32_t kPairs[5][2] = {{3, 25}, {2, 10}, {3, 20}, {4, 50}, {4, 100}};
      if (intArg >= 0 && intArg <= 4) {
        s.biasY = kPairs[intArg][0];
        store();
        s.textureThreshold = kPairs[intArg][1];
        store();
      }
      refresh(true, true, true);
      return 0;
    }
    case DM_SHARPENING_ENABLED_CHANGED: {
      clearTiles();
      const bool on = intArg != 0;
      s.sharpenEnabled = on;
      store();
      refresh(on != mLastSharpenOn, true, true);
      mLastSharpenOn = on;
      return 0;
    }
    case DM_SHARPENING_RADIUS_SLIDER_CHANGED:
      // Moving any of the four sharpening sliders also switches sharpening on, so the value takes
      // effect without a separate tick of the enable box.
      s.sharpenEnabled = true;
      s.sharpenRadius = Clamped(intArg, 1, 4);
      store();
      noteSlider(mLastSharpenRadius, intArg);
      return 0;
    case DM_SHARPENING_AMOUNT_SLIDER_CHANGED:
      s.sharpenEnabled = true;
      s.sharpenAmount = Clamped(intArg, 0, 200);
      store();
      noteSlider(mLastSharpenAmount, intArg);
      return 0;
    case DM_SHARPENING_THRESHOLD_SLIDER_CHANGED:
      s.sharpenEnabled = true;
      s.sharpenThreshold = Clamped(intArg, 0, 100);
      store();
      noteSlider(mLastSharpenThreshold, intArg);
      return 0;
    case DM_SHARPENING_PROTECT_SHADOWS_SLIDER_CHANGED:
      s.sharpenEnabled = true;
      s.sharpenProtectShadows = Clamped(intArg, 0, 100);
      store();
      noteSlider(mLastSharpenShadows, intArg);
      return 0;
    case DM_SHARPENING_METHOD_POPUP_CHANGED:
      // Choosing a method switches sharpening on as well. The tiles must therefore also go when
      // the same method is chosen while sharpening was off, because the picture changes from
      // unsharpened to sharpened.
      if (intArg != s.sharpenMethod || !s.sharpenEnabled) clearTiles();
      s.sharpenMethod = Clamped(intArg, 0, 2);
      store();
      s.sharpenEnabled = true;
      store();
      refresh(intArg != mLastSharpenMethod, true, true);
      mLastSharpenMethod = static_cast<int32_t>(intArg);
      return 0;
    case DM_ALGORITHM_VARS_RESET_BUTTON_PRESSED:
      clearTiles();
      // The source resets its own settings. s was copied before this and holds the old values, so
      // store() must not be called after it.
      data->resetAlgorithmVars();
      refresh(true, true, true);
      return 0;
    case DM_GRAIN_RESET_BUTTON_PRESSED: {
      // A reset of the grain values must not change whether grain is on. The switch is remembered
      // here and put back into a fresh copy of the settings.
      const bool on = s.grainEnabled;
      data->resetGrain();
      VTEngineSettings reset = data->engineSettings();
      reset.grainEnabled = on;
      data->setEngineSettings(reset);
      invalidateWings();
      clearTiles();
      refresh(true, true, true);
      return 0;
    }
    case DM_SHARPENING_RESET_BUTTON_PRESSED: {
      clearTiles();
      const bool on = s.sharpenEnabled;
      data->resetSharpening();
      // Read again after the reset; writing s back would undo it. Only the on/off switch is
      // carried over.
      VTEngineSettings reset = data->engineSettings();
      reset.sharpenEnabled = on;
      data->setEngineSettings(reset);
      invalidateWings();
      clearTiles();
      refresh(true, true, true);
      return 0;
    }
    default:
      return 0;
  }
}

// ---- Tiling ------------------------------------------------------------------------------------

long ScaleDialogController::tiling(int message, long intArg, double realArg) {
  ScaleDialogModel& m = *mModel;
  switch (message) {
    case DM_TILING_ENABLED_CHANGED: {
      VTCustomDataSource* data = source();
      const bool wrapOn = data ? data->galleryWrapOn() : false;
      // Each pair is the new state followed by the old one, so the call has to come before
      // EnableTile overwrites m_tilingEnabled. The wrap does not change here and is passed twice.
      GWPreviewWarning::WarnDisablingPreview(wrapOn, wrapOn, intArg != 0, m.m_tilingEnabled);
      m.EnableTile(intArg != 0);
      // Applies the wrap's present state again. enableGalleryWrap leaves the crop tool alone while
      // tiling is on, so this is where the tool is brought back in line once tiling goes off.
      enableGalleryWrap(data ? data->galleryWrapOn() : false);
      refresh(true, true, true);
      return 0;
    }
    case DM_TILE_RESET_BUTTON_PRESSED:
      m.resetTiling();
      refresh(true, true, true);
      return 0;
    case DM_TILE_WIDTH_TEXT_CHANGED:
    case DM_TILE_HEIGHT_TEXT_CHANGED: {
      const bool width = message == DM_TILE_WIDTH_TEXT_CHANGED;
      int32_t status;
      if (m.m_tileUseCount) {
        // Adding a half and then truncating rounds to the nearest whole count: 2.6 becomes 3.1 and
        // then 3. The range is tested before the cast because converting a float that does not fit
        // an int is undefined.
        const float count = static_cast<float>(realArg) + 0.5f;
        if (!(count >= 0.0f && count < 1.0e6f)) return 0;
        status = width ? m.TileCols(static_cast<int>(count)) : m.TileRows(static_cast<int>(count));
      } else {
        status = width ? m.TileWidth(realArg, m.m_tileSizeUnits) : m.TileHeight(realArg, m.m_tileSizeUnits);
      }
      // Only this status brings up a message; any other goes back to the sender as the result.
      if (status == ScaleDialogModel::kTilingTooSmall) reportError(status);
      checkOverlapLimit();
      refresh();
      return status;
    }
    case DM_TILE_OVERLAP_TEXT_CHANGED: {
      const int32_t status = m.TileOverlap(realArg, m.m_tileOverlapUnits);
      checkOverlapLimit();
      refresh();
      return status;
    }
    case DM_TILE_UNITS_POPUP_CHANGED: {
      if (intArg < 0 || intArg > 4) return 0;
      // Entry 4 makes the size fields count columns and rows, and leaves m_tileSizeUnits as it
      // was. Entries 0 to 3 switch counting off, and a number that TileUnit accepts becomes the
      // unit.
      m.TileUseCount(intArg >= 4);
      TileUnits unit;
      if (intArg < 4 && TileUnit(intArg, unit)) m.m_tileSizeUnits = unit;
      refresh();
      return 0;
    }
    case DM_TILE_OVERLAP_UNITS_POPUP_CHANGED: {
      TileUnits unit;
      if (!TileUnit(intArg, unit)) return 0;
      m.m_tileOverlapUnits = unit;
      refresh();
      return 0;
    }
    case DM_TILING_RESET_BUTTON_PRESSED: {
      // This reset keeps tiling on or off as it was, whereas DM_TILE_RESET_BUTTON_PRESSED takes
      // whatever resetTiling leaves.
      const bool on = m.m_tilingEnabled;
      m.resetTiling();
      m.EnableTile(on);
      clearTiles();
      refresh();
      return 0;
    }
    case DM_TILING_FILE_TYPE_SELECTED:
      // 0 TIFF, 1 JPEG, and the three further writers of the tile output.
      if (intArg < 0 || intArg > 4) return 0;
      m.m_tileFileType = static_cast<int32_t>(intArg);
      refresh();
      return 0;
    case DM_TILING_FOLDER_PATH_SET: {
      // intArg carries the address of a null-terminated string, and zero means no folder was
      // given. The sender must keep the string alive until the call returns; its text is copied
      // here.
      if (intArg == 0) return 0;
      m.m_tileFolder = std::string(reinterpret_cast<const char*>(intArg));
      refresh();
      return 0;
    }
    default:
      return 0;
  }
}

// ---- Gallery wrap ------------------------------------------------------------------------------

long ScaleDialogController::galleryWrap(int message, long intArg, double realArg) {
  ScaleDialogModel& m = *mModel;
  VTCustomDataSource* data = source();
  // The largest thickness allowed, in whole pixels: a target of 3000.7 by 2000.9 gives 2000.
  auto smallerSide = [&m] { return static_cast<double>(static_cast<int64_t>(std::min(m.WidthD(DU_PIXELS), m.HeightD(DU_PIXELS)))); };
  switch (message) {
    case DM_GALLERYWRAP_ENABLED_CHANGED: {
      const bool on = intArg != 0;
      if (on) {
        // A thickness that does not fit does not stop the wrap from going on. The user is told,
        // the thickness is set to the nearest limit, the smaller side or 1 pixel, and the wrap is
        // enabled with that.
        const int status = ErrorInEnablingGalleryWrap(true);
        if (status != 0) {
          reportError(status);
          if (status == ScaleDialogModel::kThicknessTooLarge) m.GalleryWrapThickness(smallerSide(), TU_PIXELS);
          else if (status == ScaleDialogModel::kThicknessTooSmall) m.GalleryWrapThickness(1.0, TU_PIXELS);
        }
      }
      VTCustomDataSource* data = source();
      // Asked before enableGalleryWrap, while the source still reports the old state.
      GWPreviewWarning::WarnDisablingPreview(on, data ? data->galleryWrapOn() : false, m.m_tilingEnabled,
                                             m.m_tilingEnabled);
      enableGalleryWrap(on);
      refresh(true, true, true);
      return 0;
    }
    case DM_GALLERYWRAP_THICKNESS_TEXT_CHANGED: {
      const int32_t status = m.GalleryWrapThickness(realArg, m.m_galleryWrapUnits);
      // seen stands for what was asked, with the limit in place of a number the model found too
      // small or too large. It is used only to decide whether the preview needs a rebuild.
      double seen = realArg;
      if (status == ScaleDialogModel::kThicknessTooSmall) seen = 1.0;
      else if (status == ScaleDialogModel::kThicknessTooLarge) seen = smallerSide();
      clearTiles();
      enableGalleryWrap(true);
      // The refresh sets the preview's magnification again, so the zoom stop is noted before it
      // and restored afterwards. The reset case below does the same.
      const ZRPreviewZoomStop stop = mDoc ? mDoc->zoomStopFromMag(mDoc->screenMag()) : kZRPreviewZoomFit;
      // Limited before the cast, as a double beyond the range of int32_t has no defined
      // conversion.
      const int32_t seenWhole = static_cast<int32_t>(std::clamp(seen, -1.0e9, 1.0e9));
      refresh(seenWhole != mLastThickness, true, true);
      mLastThickness = seenWhole;
      if (mDoc) mDoc->zoomToStop(stop);
      if (status != 0) reportError(status);
      return 0;
    }
    case DM_GALLERYWRAP_THICKNESS_POPUP_CHANGED: {
      TileUnits unit;
      if (!TileUnit(intArg, unit)) return 0;
      m.m_galleryWrapUnits = unit;
      refresh();
      return 0;
    }
    case DM_GALLERYWRAP_METHOD_POPUP_CHANGED:
      // Choosing a method also turns the wrap on, as do the other gallery wrap controls except the
      // units popup and the reset.
      if (intArg < 0 || intArg > 3 || data == nullptr) return 0;
      data->setGalleryWrapMethod(static_cast<int32_t>(intArg));
      clearTiles();
      enableGalleryWrap(true);
      refresh(true, true, true);
      return 0;
    case DM_GALLERYWRAP_RESET_BUTTON_PRESSED: {
      const bool on = data ? data->galleryWrapOn() : false;
      m.ResetGalleryWrap();
      // Calls the model directly rather than enableGalleryWrap: the wrap ends up as it was before
      // the reset, so the crop tool and the preview tool need no change.
      m.EnableGalleryWrap(on);
      const ZRPreviewZoomStop stop = mDoc ? mDoc->zoomStopFromMag(mDoc->screenMag()) : kZRPreviewZoomFit;
      clearTiles();
      refresh(true, true, true);
      if (mDoc) mDoc->zoomToStop(stop);
      return 0;
    }
    case DM_GALLERYWRAP_OVERLAY_COLOR_BUTTON_PRESSED:
      return overlayColour();
    case DM_GALLERYWRAP_OVERLAY_OPACITY_SLIDER_CHANGED:
      clearTiles();
      enableGalleryWrap(true);
      // The slider's percentage becomes a fraction, 35 giving 0.35. No refresh follows; the dirty
      // flag leaves the redraw to DM_SCROLL_LOOP_STOP.
      if (data) data->SetGalleryWrapOverlayColorA(static_cast<float>(Clamped(intArg, 0, 100)) / 100.0f);
      mPreviewDirty = true;
      return 0;
    case DM_GALLERYWRAP_APPLY_TO_NEW_LAYER_CHECKBOX_CHANGED:
      m.m_galleryWrapToNewLayer = intArg != 0;
      enableGalleryWrap(true);
      refresh();
      return 0;
    default:
      return 0;
  }
}

long ScaleDialogController::overlayColour() {
  VTCustomDataSource* data = source();
  if (data == nullptr) return 0;
  // The source keeps each component from 0 to 1. The cast cuts off the fraction, so 0.5 opens the
  // chooser at 127. Opacity is left out, as it has its own slider.
  const QColor current(static_cast<int>(data->overlay(0) * 255), static_cast<int>(data->overlay(1) * 255),
                       static_cast<int>(data->overlay(2) * 255), 255);
  QColorDialog chooser(current, window());
  // Cancelling leaves the colour, the tiles and the wrap switch as they were.
  if (chooser.exec() != QDialog::Accepted) return 0;
  const QColor chosen = chooser.currentColor();
  data->SetGalleryWrapOverlayColorR(static_cast<float>(chosen.red()) / 255.0f);
  data->SetGalleryWrapOverlayColorG(static_cast<float>(chosen.green()) / 255.0f);
  data->SetGalleryWrapOverlayColorB(static_cast<float>(chosen.blue()) / 255.0f);
  clearTiles();
  enableGalleryWrap(true);
  refresh(true, true, true);
  return 0;
}

// ---- Buttons -----------------------------------------------------------------------------------

long ScaleDialogController::buttons(int message) {
  // The answer is 1 for Cancel, and for OK only once both warnings have been passed; a declined
  // warning gives 0.
  switch (message) {
    case DM_OK_BUTTON:
      if (mDialog) mDialog->UpdateModel();
      // Saved before the warnings are shown, so the settings are kept as last used even if the
      // user then declines.
      mModel->SaveLastUsedPreset();
      if (!warnAboutTiling()) return 0;
      return warnGalleryWrapFlatten() ? 1 : 0;
    case DM_CANCEL_BUTTON:
      return 1;
    case DM_BATCH_POPUP_CHANGED:
      return 0;
    case DM_RESET_ALL:
      mModel->resetAll();
      return resetSize(0, 1.0);
    case DM_BATCH_BUTTON:
      return mDialog ? (mDialog->DoBatchDialog() ? 1 : 0) : 0;
    default:
      // Help, preferences, logo and the online pages have nothing to show in this module.
      return 0;
  }
}

// ---- Supporting operations ---------------------------------------------------------------------

void ScaleDialogController::updateZoomPopup() {
  // Fit and Fill are left alone, since replacing them with a stop worked out from the
  // magnification would lose the mode. Other zooms move to the stop that matches the present
  // magnification.
  if (mDoc == nullptr) return;
  const ZRPreviewZoomStop stop = mDoc->currentZoomStop();
  if (stop == kZRPreviewZoomFit || stop == kZRPreviewZoomFill) return;
  mDoc->zoomToStop(mDoc->zoomStopFromMag(mDoc->screenMag()));
}

void ScaleDialogController::checkOverlapLimit() {
  const double overlap = mModel->TileOverlap(TU_PERCENT);
  // Rounds the percentage up with a small tolerance. 50 gives 50.99999, cut to 50, and passes;
  // 50.2 gives 51.19999, cut to 51, and is set back to 50 with a message.
  if (static_cast<int64_t>(overlap + 0.99999) >= 51) {
    mModel->TileOverlap(50.0, TU_PERCENT);
    reportError(ScaleDialogModel::kOverlapTooLarge);
  }
}

// Sets the thickness to the value it already has, because the setter is what checks it against the
// present size. 0 means it fits, or that gallery wrap is unavailable.
int ScaleDialogController::ErrorInEnablingGalleryWrap(bool) {
  if (!galleryWrapAvailable()) return 0;
  return mModel->GalleryWrapThickness(mModel->GalleryWrapThickness(TU_INCHES), TU_INCHES);
}

// Switches the wrap off without a message when its thickness no longer fits the target size.
void ScaleDialogController::checkGalleryWrapCanBeUsed() {
  VTCustomDataSource* data = source();
  if (data && data->galleryWrapOn() && ErrorInEnablingGalleryWrap(false) != 0) enableGalleryWrap(false);
}

void ScaleDialogController::enableGalleryWrap(bool on) {
  VTCustomDataSource* data = source();
  // Read before the model is changed, so that the end of the method can tell whether the wrap
  // really switched.
  const bool before = data ? data->galleryWrapOn() : false;
  mModel->EnableGalleryWrap(on);
  // While tiling is on, only the switch itself is changed; the crop tool, the preview tool and the
  // preview's centre stay as they are.
  if (mModel->m_tilingEnabled) return;
  if (HBXCropToolCtrlr* tool = cropTool()) tool->SetEnabled(!on);
  if (on && mModel->m_previewTool == 1) mModel->m_previewTool = 2;
  // Without a source the requested state counts as the outcome, and the earlier state as off.
  const bool after = data ? data->galleryWrapOn() : on;
  if (after != before && mDoc) mDoc->centerPreviewImage();
}

// True means carry on. The dialog is skipped when tiling is off or the preference says not to
// warn; an unset preference counts as false, so the warning appears by default.
bool ScaleDialogController::warnAboutTiling() {
  if (!mModel->m_tilingEnabled) return true;
  bool dontWarn = false;
  VTPrefsEx().getBool(CFSTR("TileDontWarnPref"), &dontWarn, false);
  if (dontWarn) return true;
  TileWarningDialog warning(window());
  return warning.DoModal() == 0;
}

// True means carry on. The question is asked only when the wrap is on, is not going to a new
// layer, and the preference does not silence it.
bool ScaleDialogController::warnGalleryWrapFlatten() {
  VTCustomDataSource* data = source();
  if (!galleryWrapAvailable() || data == nullptr || !data->galleryWrapOn()) return true;
  if (mModel->m_galleryWrapToNewLayer) return true;
  bool dontWarn = false;
  VTPrefsEx().getBool(CFSTR("GWFlattenDontWarnPref"), &dontWarn, false);
  if (dontWarn) return true;
  GWFlattenDialog question(window());
  if (question.DoModal() != 0) return false;
  // Reached only after the user agreed. Declining returns above, so a tick in the box is not
  // remembered then.
  VTPrefsEx().putBool(CFSTR("GWFlattenDontWarnPref"), question.dontWarnAgain());
  return true;
}

// Expects pixels per inch: 300 becomes about 118.11 per centimetre. For any other unit the value
// comes back unchanged.
float ScaleDialogController::ConvertResolutionToResUnit(float value, ResUnits unit) {
  return unit == RU_PIXELS_PER_CM ? value / 2.54f : value;
}

// Horizontal values are converted against the image's columns and vertical ones against its rows.
// ConvertValueToPixels goes the other way and needs the same flag, unit and resolution to match.
float ScaleDialogController::ConvertValueFromPixels(float value, DimUnits unit, float resolution, bool horizontal) const {
  const float reference = static_cast<float>(horizontal ? mModel->NumCols() : mModel->NumRows());
  return VTModel::Convert(value, DU_PIXELS, unit, resolution, reference);
}

float ScaleDialogController::ConvertValueToPixels(float value, DimUnits unit, float resolution, bool horizontal) const {
  const float reference = static_cast<float>(horizontal ? mModel->NumCols() : mModel->NumRows());
  return VTModel::Convert(value, unit, DU_PIXELS, resolution, reference);
}

DimUnits ScaleDialogController::covertCropDimensionUnitToDimUnit(HBXCropDimensionUnits unit) {
  // Answered in the module's unit numbering (5: a ratio without a unit).
  switch (unit) {
    case kHBXCropDimensionUnitsNone: return static_cast<DimUnits>(5);
    case kHBXCropDimensionUnitsInches: return static_cast<DimUnits>(1);
    case kHBXCropDimensionUnitsCentimeters: return static_cast<DimUnits>(2);
    case kHBXCropDimensionUnitsMillimeters: return static_cast<DimUnits>(3);
    case kHBXCropDimensionUnitsPercent: return static_cast<DimUnits>(4);
    default: return static_cast<DimUnits>(0);
  }
}

// The number doubles as the index of the message text, so the model's status codes can be passed
// in directly.
void ScaleDialogController::reportError(int number) {
  MavrelMessageBox::critical(window(), ZRQtStringUtils::createQStringFromCFStringRef(kZRProductKestinResize), VTStrings::instance().GetString(number),
                             QMessageBox::Ok, QMessageBox::NoButton);
}
