// IZrPresetBrowser: the preset browser as modules reach it through the host
// (HBXHost::presetBrowser): who listens to it, which photo its preset thumbnails are drawn
// on, its column mode, its current preset, its quick-view state and the module's menu
// context. MavrelPresetBrowser implements it. Main thread.
//
// The photo and settings objects handed over here (ZRNDPresetWrapper, the preview
// parameters) are lent for the call: the browser passes them to its thumbnail controller
// at once and keeps none of them.
#pragma once

#include <ZRWidgets/ZRWidgetsExport.h>

#include <ZRQtBase/ZRQtPath.h>

#include <functional>
#include <string>

#include <stdint.h>

class IZRPresetBrowserMenuContext;
class IZrPresetBrowserListener;
class MavrelBrowserPreviewParams;
class ZRNDPresetWrapper;

// The orientation of the preview photo (EXIF values 1 to 8).
typedef int32_t ZRMetaDataOrientation;

class ZRWIDGETS_EXPORT IZrPresetBrowser {
 public:
  // Answers, for a preset and the settings its thumbnail was last drawn with, whether the
  // thumbnail must be drawn again.
  typedef std::function<bool(ZRNDPresetWrapper* preset, ZRNDPresetWrapper* previous)> RenderPredicate;
  // Answers whether the browser takes a new preview now.
  typedef std::function<bool()> AcceptPreviewPredicate;

  virtual ~IZrPresetBrowser();

  // Listeners (lent; registered once each) hear picked presets and preset changes.
  virtual void addListener(IZrPresetBrowserListener* listener) = 0;
  virtual void removeListener(IZrPresetBrowserListener* listener) = 0;

  // The photo the preset thumbnails are drawn on: its path and settings (null for none).
  // An empty path shows no photo. `redraw` draws every thumbnail again; `clearCache`
  // forgets the thumbnails drawn so far.
  virtual void setPreviewPhoto(const ZRQtPath& path, ZRNDPresetWrapper* settings, bool redraw, bool clearCache) = 0;
  // The same with the photo's prepared preview (null: none).
  virtual void setPreviewParams(MavrelBrowserPreviewParams* params, bool redraw, bool clearCache) = 0;
  virtual void setPreviewOrientation(ZRMetaDataOrientation orientation) = 0;
  // The photo's current settings; the predicate decides per preset whether to redraw.
  virtual void setPhotoSettings(ZRNDPresetWrapper* settings, RenderPredicate predicate) = 0;
  virtual void setAcceptPreviewPredicate(AcceptPreviewPredicate predicate) = 0;
  // Forgets the preview until the next one arrives.
  virtual void resetPreview() = 0;
  virtual ZRQtPath previewPhotoPath() const = 0;

  // One, two or three columns of thumbnails.
  virtual void setColumnMode(int32_t mode, bool emitSignal = true) = 0;
  virtual int32_t getColumnMode() const = 0;
  // The identifier of the preset the user picked last; empty when none.
  virtual std::string currentPresetId() const = 0;

  // The quick-view browser: whether it may be offered, its state (1 when it can be shown)
  // and whether it runs.
  virtual void setIsQvbAvailable(bool available) = 0;
  virtual int32_t qvbState() const = 0;
  virtual void setQvbActive(bool active) = 0;
  virtual bool isQvbActive() const = 0;

  // The module's menu context (retained while registered); null when none.
  virtual IZRPresetBrowserMenuContext* menuContext() const = 0;
  virtual void registerMenuContext(IZRPresetBrowserMenuContext* context) = 0;
  // Drops the context when it is the registered one.
  virtual void unregisterMenuContext(IZRPresetBrowserMenuContext* context) = 0;
};
