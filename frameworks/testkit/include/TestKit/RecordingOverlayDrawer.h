// RecordingOverlayDrawer: a preview overlay drawer that records every call instead of
// painting, so tests read what an overlay drew (and where) without a screen. Header-only:
// it needs nothing but the imaging library's drawer interface.
#pragma once

#include <ZRImaging/ZRPreviewOverlay.h>

#include <string>
#include <vector>

class RecordingOverlayDrawer : public ZRPreviewOverlayDrawer {
 public:
  // One call: its name and its numbers in argument order (a rectangle as x, y, width,
  // height; points as x, y pairs; a polygon's closed flag last as 0 or 1).
  struct Call {
    std::string name;
    std::vector<float> values;
  };

  void setColor(float red, float green, float blue, float alpha) override {
    mCalls.push_back({"setColor", {red, green, blue, alpha}});
  }
  void setLineWidth(float width) override { mCalls.push_back({"setLineWidth", {width}}); }
  void drawLine(ZRPointF from, ZRPointF to) override { mCalls.push_back({"drawLine", {from.x, from.y, to.x, to.y}}); }
  void strokeRect(ZRRectF r) override { mCalls.push_back({"strokeRect", {r.x, r.y, r.width, r.height}}); }
  void fillRect(ZRRectF r) override { mCalls.push_back({"fillRect", {r.x, r.y, r.width, r.height}}); }
  void strokeEllipse(ZRRectF r) override { mCalls.push_back({"strokeEllipse", {r.x, r.y, r.width, r.height}}); }
  void strokePolygon(const ZRPointF* points, int32_t count, bool closed) override {
    Call call{"strokePolygon", {}};
    for (int32_t i = 0; i < count; ++i) {
      call.values.push_back(points[i].x);
      call.values.push_back(points[i].y);
    }
    call.values.push_back(closed ? 1.0f : 0.0f);
    mCalls.push_back(call);
  }

  const std::vector<Call>& calls() const { return mCalls; }
  // The calls of one name, in order.
  std::vector<Call> callsNamed(const std::string& name) const {
    std::vector<Call> found;
    for (const Call& call : mCalls)
      if (call.name == name) found.push_back(call);
    return found;
  }
  void clear() { mCalls.clear(); }

 private:
  std::vector<Call> mCalls;
};
