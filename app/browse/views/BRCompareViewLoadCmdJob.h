// BRCompareViewLoadCmdJob: one stack build of the compare view: the decoded document of a
// compared photo, its settings archive (or its lens data), the size it is built for, and
// the completion to call with the finished stack. Runs on the compare load thread
// (BRCompareViewLoadCmd). Reference counted; holds one reference to each object it keeps.
#pragma once

#include <ZRQtExplore/ZRExploreKey.h>

#include <ZRCore/CBaseCore.h>
#include <ZRCore/ZRGeometry.h>
#include <ZRCore/ZRImageTypes.h>
#include <ZRDocument/ZRDocTypes.h>

#include <CoreFoundation/CFData.h>

#include <functional>
#include <stdint.h>

class CImageFormatLensData;
class PCStackCtrlr;

class BRCompareViewLoadCmdJob : public CBaseCore {
 public:
  typedef std::function<void(BRCompareViewLoadCmdJob*)> Completion;

  BRCompareViewLoadCmdJob() = default;

  void setDoc(__ZRDoc* doc);
  __ZRDoc* doc() const { return mDoc; }
  void setSettings(CFDataRef settings);
  CFDataRef settings() const { return mSettings; }
  void setImage(__ZRImage* image);
  void setLensCorrectionData(CImageFormatLensData* data);
  void setStackCtrlr(PCStackCtrlr* stack);
  PCStackCtrlr* stackCtrlr() const { return mStackCtrlr; }

  bool actualPixels = false;
  ZRSize size{0, 0};
  Completion completion;
  ZRExploreKey key;

  // Builds the stack: 0 and stackCtrlr(), or the failing step's code (no stack then).
  int32_t run();

 protected:
  ~BRCompareViewLoadCmdJob() override;

 private:
  __ZRDoc* mDoc = nullptr;                        // retained
  CFDataRef mSettings = nullptr;                  // retained
  __ZRImage* mImage = nullptr;                    // retained
  CImageFormatLensData* mLens = nullptr;          // retained
  PCStackCtrlr* mStackCtrlr = nullptr;            // one reference
};
