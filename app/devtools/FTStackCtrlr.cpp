/*
 * Prepares the stack model that holds the filter chain: one main group and, when there is raw
 * state, a decode bundle at its head. configureModel looks for both before making them, so running
 * it again adds no duplicates. The two image hooks at the end do no work: one refuses, the other
 * reports success.
 */
#include "FTStackCtrlr.h"

#include "FTModel.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRDocument/ZRDocRawData.h>
#include <ZRQtStack/ZRCoreFilterRAWDecodeStage2.h>
#include <ZRQtPixels/ZRCoreImage.h>
#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackGroup.h>

const QString FTModel::kFTGroupName = QStringLiteral("P2");
const QString FTModel::kRawDecodeClassID = QStringLiteral("ZRCoreFilterRAWDecodeStage2");

namespace {

// Returns the code unchanged so that it can wrap a return value; a cancel is not logged because it
// is no failure.
int32_t logged(int32_t code) {
  if (code != kZRNoErr && code != kUserCancelledErr) ZR_LOG_EVENT(code);
  return code;
}

}  // namespace

FTStackCtrlr::~FTStackCtrlr() = default;

ZRCoreStackGroup* FTStackCtrlr::mainGroup() const { return groupWithClassID(FTModel::kFTGroupName); }

int32_t FTStackCtrlr::configureModel() {
  ZRCoreStackGroup* group = mainGroup();
  if (!group) {
    auto* made = new ZRCoreStackGroup();
    made->setClassID(FTModel::kFTGroupName);
    const int32_t inserted = insertGroupAtIndex(made, -1);
    made->Release();
    if (inserted != kZRNoErr) return logged(inserted);
    group = mainGroup();
  }
  if (!rawState() || group->bundleWithClassID(FTModel::kRawDecodeClassID)) return kZRNoErr;

  auto* bundle = new ZRCoreStackBundle();
  // Keeps the decode stage in place when a reset removes the deletable bundles.
  bundle->setNonDeletable(true);
  bundle->setClassID(FTModel::kRawDecodeClassID);
  int32_t result = bundle->insertFilterWithClassNameAtIndex(FTModel::kRawDecodeClassID, nullptr, -1);
  if (result == kZRNoErr) {
    ZRLumexData* lumex = nullptr;  // the raw engine's handle must be there; it is not kept
    result = ZRDocRawDataGetLumexData(sourceRawData(), &lumex);
  }
  auto* raw = result == kZRNoErr ? bundle->filterAtIndex<ZRCoreFilterRAWDecodeStage2>(0) : nullptr;
  // A filter of an unexpected type would give a null pointer, which the calls on raw below would
  // dereference.
  if (result == kZRNoErr && !raw) result = kZRNotSupportedErr;
  ZRCoreImage* source = nullptr;
  if (result == kZRNoErr) result = baseImageForMag(QStringLiteral("source_image"), 1.0f, source);
  // The stage gets its image and raw data before it joins the group, so a failure in any earlier
  // step leaves the group without a half-configured bundle.
  if (result == kZRNoErr) {
    raw->setInputImage(1, source);
    raw->setRawDataRef(sourceRawData());
    // Ahead of every filter of the chain.
    result = group->insertNodeAtIndex(bundle, 0);
  }
  // Gives up the creating reference on success and failure alike.
  bundle->Release();
  return logged(result);
}

int32_t FTStackCtrlr::createNamedImage(const QString& name, const ZRCoreStackCreateImageParams& params,
                                       ZRCoreImage*& image) {
  (void)name;
  (void)params;
  // Cleared so that a caller does not go on with an old pointer after the error.
  image = nullptr;
  return kZRInvalidDataErr;
}

int32_t FTStackCtrlr::applyImageToBaseImage(__ZRImage* image, bool reconfigure) {
  (void)image;
  (void)reconfigure;
  return kZRNoErr;
}
