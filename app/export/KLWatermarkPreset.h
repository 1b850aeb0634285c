// KLWatermarkPreset: one watermark: the picture file (a bookmark), its size, its inset
// from the edges and its opacity (all percentages) and one of nine places. The settings
// are flat keys of the preset dictionary beside the common preset keys; the export step
// hands the dictionary to the watermark module as XML property-list data, and the preset
// store writes it as the preset file, so the keys are shared with both.
//
// KLWatermarkPresetFactory makes empty watermark presets for the preset store.
//
// Used by one thread at a time.
#pragma once

#include <ZRCore/ZRPreset.h>

#include <CoreFoundation/CFData.h>

class ZRBookmark;

// The value is also the id of the pane's position button: row * 3 + column.
enum WatermarkLocation : int {
  WatermarkLocationTopLeft = 0,
  WatermarkLocationTopCenter = 1,
  WatermarkLocationTopRight = 2,
  WatermarkLocationMiddleLeft = 3,
  WatermarkLocationCenter = 4,
  WatermarkLocationMiddleRight = 5,
  WatermarkLocationBottomLeft = 6,
  WatermarkLocationBottomCenter = 7,
  WatermarkLocationBottomRight = 8,
};

class KLWatermarkPreset : public ZRPreset {
 public:
  KLWatermarkPreset() = default;
  ~KLWatermarkPreset() override;

  // The common keys, the four settings (0 when absent) and the bookmark of "file_bookmark"
  // (an empty bookmark when the entry is missing or not one).
  void initWithPresetData(CFMutableDictionaryRef data) override;
  // The preset store hands back what it loaded through this.
  void deletePreset() override;

  // +1: the dictionary as XML property-list data.
  CFDataRef createXMLData();
  // A new preset from XML property-list data; null when the data is none or no dictionary.
  static KLWatermarkPreset* createFromXMLData(CFDataRef data);

  int size() const;
  void setSize(int size);
  int inset() const;
  void setInset(int inset);
  int opacity() const;
  void setOpacity(int opacity);
  int location() const;
  void setLocation(int location);

  // Lent; null when the preset has none.
  ZRBookmark* fileBookmark() const { return mBookmark; }
  // Holds a reference and stores the bookmark's information dictionary under
  // "file_bookmark"; null keeps an earlier entry.
  void setFileBookmark(ZRBookmark* bookmark);

 private:
  ZRBookmark* mBookmark = nullptr;  // one reference
};

class KLWatermarkPresetFactory : public ZRPresetFactory {
 public:
  ZRPreset* create() override;
};
