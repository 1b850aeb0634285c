// The six cursors of the resize preview (arrow, pan, zoom in, zoom out, zoom limit, crop)
// and the current one. Choosing one makes it the application's override cursor: the first
// choice installs one override, later choices change it, so however often a timer picks a
// cursor the override stack holds one entry of ours, which restore() takes off again.
// Main thread only.
#pragma once

#include <QCursor>

#include <array>
#include <memory>

class VTCursor {
 public:
  enum Kind { kArrow = 0, kPan, kZoomIn, kZoomOut, kZoomLimit, kCrop, kCount };

  VTCursor() = default;
  virtual ~VTCursor();
  VTCursor(const VTCursor&) = delete;
  VTCursor& operator=(const VTCursor&) = delete;

  // All six with the arrow shape; the arrow current.
  void init();
  void setArrowCursor() { choose(kArrow); }
  void setPanCursor() { choose(kPan); }
  void setZoomInCursor() { choose(kZoomIn); }
  void setZoomOutCursor() { choose(kZoomOut); }
  void setZoomLimitCursor() { choose(kZoomLimit); }
  void setCropCursor() { choose(kCrop); }
  // Installs the current one again.
  void set() { choose(mCurrent); }
  // Takes our override off the application, when there is one.
  void restore();

  Kind current() const { return mCurrent; }
  bool installed() const { return mInstalled; }

 private:
  void choose(Kind kind);

  std::array<std::unique_ptr<QCursor>, kCount> mCursors;
  Kind mCurrent = kArrow;
  bool mInstalled = false;
};
