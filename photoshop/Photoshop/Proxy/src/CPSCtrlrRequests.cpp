// The application's requests during a proxy run: the listener thread that reads them and
// the main-thread handlers that carry them out. Everything the application sends is
// checked before it touches the document or the host.
#include <PSProxy/CPSCtrlr.h>

#include <PSCommon/PSActionHelpers.h>

#include <ProxyProtocol/ProxyDictionary.h>
#include <ProxyProtocol/ProxyTiles.h>

#include <ZRCore/CBaseResponse.h>
#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRProcess.h>
#include <ZRCore/ZRTile.h>
#include <ZRDocument/ZRChannel.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRLayer.h>

#include <string>

namespace {

// EndRun returns kCancelled for a dialog result of 0, and HandlePluginFinished assumes it when the
// record cannot be read. kMalformed answers content that fails its checks, such as a tile whose
// sizes do not add up; kBadArgument answers, among others, a tile request outside a transaction.
constexpr int32_t kCancelled = -128;
constexpr int32_t kBadArgument = 1005;
constexpr int32_t kMalformed = 1006;

bool Is(CFStringRef text, const char* literal) {
  // Option 0 below compares exactly, case included. A null text equals nothing, so a request
  // without a URI simply fails to match.
  if (!text) return false;
  CFStringRef other = CFStringCreateWithCString(nullptr, literal, kCFStringEncodingUTF8);
  const bool equal = other && CFStringCompare(text, other, 0) == kCFCompareEqualTo;
  if (other) CFRelease(other);
  return equal;
}

// A number under the key, or false when the key is missing or holds no number.
bool GetNumber(CFDictionaryRef dict, CFStringRef key, int64_t& value) {
  auto number = static_cast<CFNumberRef>(CFDictionaryGetValue(dict, key));
  // The dictionary comes from the other process and may hold any type under the key, so the type
  // is tested before the value is used as a number. CFNumberGetValue also returns false when the
  // conversion loses something: 1.5 is refused, not rounded.
  if (!number || CFGetTypeID(number) != CFNumberGetTypeID()) return false;
  return CFNumberGetValue(number, kCFNumberSInt64Type, &value);
}

// UTF-8 of at most `limit` bytes, cut before a character that would not fit whole.
std::string CutUTF8(CFStringRef text, size_t limit) {
  if (!text) return std::string();
  const CFRange all = CFRangeMake(0, CFStringGetLength(text));
  CFIndex needed = 0;
  // The first pass only measures and the second fills a buffer of that size. With a loss byte of 0
  // the conversion stops at a character that has no UTF-8 form, such as a lone surrogate, and the
  // text ends there.
  CFStringGetBytes(text, all, kCFStringEncodingUTF8, 0, false, nullptr, 0, &needed);
  std::string out(static_cast<size_t>(needed), '\0');
  CFIndex used = 0;
  CFStringGetBytes(text, all, kCFStringEncodingUTF8, 0, false, reinterpret_cast<UInt8*>(out.data()), needed, &used);
  out.resize(static_cast<size_t>(used));
  if (out.size() <= limit) return out;
  // Bytes of the form 10xxxxxx continue a character, so the cut moves back until it stands on a
  // first byte. With limit 4, "abcé" is 61 62 63 C3 A9: byte 4 is A9, a continuation, so the cut
  // drops to 3 and "abc" is left.
  size_t cut = limit;
  while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
  out.resize(cut);
  return out;
}

}  // namespace

// ---- the listener ---------------------------------------------------------------------------------

int32_t CPSCtrlr::StartListener() {
  // Needs an open message stream and no earlier thread. A thread that has finished but was not
  // joined is still joinable, so a second start is refused until EndRun has joined the first.
  if (!mRemote->GetMsgStream() || mListener.joinable()) return kBadArgument;
  {
    // Cleared before the thread exists, because the loop gives up on its first request when it
    // finds the flag set.
    std::lock_guard<std::mutex> lock(mMutex);
    mRunOver = false;
  }
  try {
    mListener = std::thread([this] { ListenForRequests(); });
  } catch (const std::exception&) {
    return -108;
  }
  return 0;
}

// Runs on the listener thread and takes one request at a time: read it, hand it to the main thread
// through mRequest and mReply, sleep until it is handled, write the reply. The loop ends on a
// failed read or write, on a message that cannot be made, or once the run is over.
void CPSCtrlr::ListenForRequests() {
  CBaseStream* stream = mRemote->GetMsgStream();
  if (!stream) return;
  // The thread holds its own reference until its last line, so the stream object outlives whatever
  // EndRun does to the connection while a read is still going on.
  stream->AddRef();
  int32_t result = 0;
  for (;;) {
    // A message made as a request reads a request line.
    __ZRHttpMessage* request = ZRHttpMessageCreateRequest(CFSTR(""), CFSTR(""));
    __ZRHttpMessage* reply = ZRHttpMessageCreateResponse();
    if (!request || !reply) {
      if (request) ZRHttpMessageRelease(request);
      if (reply) ZRHttpMessageRelease(reply);
      result = -108;
      break;
    }
    result = ZRHttpMessageRead(request, stream);
    if (result != 0) {
      ZRHttpMessageRelease(request);
      ZRHttpMessageRelease(reply);
      break;
    }
    {
      std::unique_lock<std::mutex> lock(mMutex);
      // A request that arrives after EndRun has set the flag is dropped unanswered, since no
      // main-thread call would take it up any more.
      if (mRunOver) {
        lock.unlock();
        ZRHttpMessageRelease(request);
        ZRHttpMessageRelease(reply);
        break;
      }
      // Both pointers and the count are set under the mutex before the call is queued, so
      // HandleRequestProc cannot see a count without its request.
      mRequest = request;
      mReply = reply;
      ++mPending;
      AddRef();  // released by the queued call
      ZRProcessRunOnMainThread(&CPSCtrlr::HandleRequestProc, this, nullptr);
      // Waiting gives up the mutex, which HandleRequestProc needs to fetch the request. The test
      // on mRunOver lets EndRun wake this thread although the queued call has not run; without it
      // the join there would never return.
      mCondition.wait(lock, [this] { return mPending == 0 || mRunOver; });
      mRequest = nullptr;
      mReply = nullptr;
    }
    result = ZRHttpMessageWrite(reply, stream);
    ZRHttpMessageRelease(request);
    ZRHttpMessageRelease(reply);
    if (result != 0) break;
  }
  bool over = false;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    over = mRunOver;
    // The error is recorded only when the run was still going; a read that fails because EndRun
    // closed the connection is the normal end and leaves mListenerError alone.
    if (!over) mListenerError = result;
  }
  // The application vanished or closed the connection while the dialog is up.
  if (!over) {
    AddRef();
    ZRProcessRunOnMainThread(&CPSCtrlr::StopRequestProc, this, nullptr);
  }
  stream->Release();
}

// Main-thread half of the exchange with ListenForRequests. It may run late, after EndRun, and then
// finds mRunOver set, touches no request and only gives back the controller reference taken when
// it was queued.
void CPSCtrlr::HandleRequestProc(void* context, CFDictionaryRef) {
  auto* self = static_cast<CPSCtrlr*>(context);
  __ZRHttpMessage* request = nullptr;
  __ZRHttpMessage* reply = nullptr;
  {
    std::lock_guard<std::mutex> lock(self->mMutex);
    if (self->mPending > 0 && !self->mRunOver) {
      request = self->mRequest;
      reply = self->mReply;
      // Own references are needed because the listener releases both messages as soon as it wakes,
      // and EndRun can wake it while HandleRequest is still working on them.
      ZRHttpMessageRetain(request);
      ZRHttpMessageRetain(reply);
    }
  }
  if (request) {
    self->HandleRequest(request, reply);
    ZRHttpMessageRelease(request);
    ZRHttpMessageRelease(reply);
    {
      std::lock_guard<std::mutex> lock(self->mMutex);
      // EndRun may have reset the count to 0 while the request was being handled; decrementing
      // regardless would leave it at -1 and the listener's wait condition would not hold.
      if (self->mPending > 0) --self->mPending;
    }
    self->mCondition.notify_all();
  }
  // Last, since this may be the final reference and nothing may touch the object afterwards.
  self->Release();
}

// Queued by the listener when the connection fails in mid-run. It looks at mRunOver again because
// the run may have ended between queueing and now; otherwise it stops the dialog with 0, the value
// HandlePluginFinished also uses for a failed run.
void CPSCtrlr::StopRequestProc(void* context, CFDictionaryRef) {
  auto* self = static_cast<CPSCtrlr*>(context);
  bool over = false;
  {
    std::lock_guard<std::mutex> lock(self->mMutex);
    over = self->mRunOver;
  }
  if (!over && self->mWaitDialog) self->mWaitDialog->Stop(0);
  self->Release();
}

// Turns the dialog's value into the run's result and winds everything down: 0 becomes kCancelled,
// anything else counts as success. Execute also calls it with 0 when Startup fails. The order
// matters: the listener must be gone before the dialog pointer is cleared and before the document
// is resized or restored.
int32_t CPSCtrlr::EndRun(int32_t dialogResult) {
  int32_t result = dialogResult != 0 ? 0 : kCancelled;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    // Set before the wake-up and the disconnect, so that the listener takes the failing read for a
    // normal end and queues no StopRequestProc.
    mRunOver = true;
    mPending = 0;
  }
  mCondition.notify_all();
  // Closing the connections ends the listener's read.
  mRemote->Disconnect();
  // The listener has two places to block, the wait for a handler and the read on the stream. The
  // notification frees it from the first and the disconnect from the second; with either one
  // missing this join could hang.
  if (mListener.joinable()) mListener.join();
  mWaitDialog = nullptr;
  // The resize comes before the snapshot is dealt with, because its failure changes which way that
  // goes. With dialogResult 1 the result starts at 0; if DoResizeDoc then returns an error, the
  // branch below restores the snapshot and that error is returned.
  if (result == 0 && mResizeParams) {
    // Only a run that succeeded is replayed, and a failed replay is the run's result.
    result = DoResizeDoc(mResizeParams);
  }
  if (!mSnapshotName.empty()) {
    if (result != 0) {
      // Anything but success puts the document back as it was before the run; going to
      // the last state afterwards would undo that.
      const std::string name = mSnapshotName;
      SelectSnapshot(name.c_str());
      DeleteSnapshot();
    } else {
      // The document stays as the run left it; selecting the last state here would, inside
      // the suspended history, go back to the state before the run.
      DeleteSnapshot();
    }
  }
  return result;
}

// ---- dispatch ---------------------------------------------------------------------------------------

int32_t CPSCtrlr::HandleRequest(__ZRHttpMessage* request, __ZRHttpMessage* reply) {
  // The initial -1 stands for everything not recognised: a different URI, no command, or a command
  // missing from the chain below.
  int32_t result = -1;
  CFStringRef cmd = ZRHttpMessageGetParamCmd(request);
  if (Is(ZRHttpMessageGetUri(request), "plugin_proxy") && cmd) {
    if (Is(cmd, "proxy_finished")) result = HandlePluginFinished(request, reply);
    else if (Is(cmd, "get_image_tile")) result = HandleGetImageTile(request, reply);
    else if (Is(cmd, "set_image_tile")) result = HandleSetImageTile(request, reply);
    else if (Is(cmd, "get_image_info")) result = HandleGetImageInfo(request, reply);
    else if (Is(cmd, "set_selection_path")) result = HandleSetSelectionPath(request, reply);
    else if (Is(cmd, "begin_image_transaction")) result = HandleBeginImageTransaction(request, reply);
    else if (Is(cmd, "end_image_transaction")) result = HandleEndImageTransaction(request, reply);
    else if (Is(cmd, "get_color_profile")) result = HandleGetColorProfile(request, reply);
    else if (Is(cmd, "create_layer")) result = HandleCreateLayer(request, reply);
    else if (Is(cmd, "run_completed")) result = HandlePluginRunCompleted(request, reply);
    else if (Is(cmd, "resize_doc")) {
      // No resizing happens at this point. The current scripting parameters are put aside, and
      // DoResizeDoc runs in EndRun once the dialog has closed with success.
      SetResizeDocParams(mRunInfo ? mRunInfo->GetScriptingParams() : nullptr);
      result = 0;
    } else if (Is(cmd, "progress")) result = HandleProgress(request, reply);
  }
  // On failure the reply's content is set to a dictionary holding the code under "result". On
  // success whatever the handler put there stays, and an empty dictionary fills in if it put
  // nothing, as when get_image_info finds no document.
  if (result != 0) {
    CFMutableDictionaryRef content = proxydict::CreateMutable();
    if (content) {
      proxydict::SetInt(content, CFSTR("result"), result);
      ZRHttpMessageSetContent(reply, content);
      CFRelease(content);
    }
  } else if (!ZRHttpMessageGetContent(reply)) {
    CFMutableDictionaryRef empty = proxydict::CreateMutable();
    if (empty) {
      ZRHttpMessageSetContent(reply, empty);
      CFRelease(empty);
    }
  }
  return result;
}

// On 0 the caller owns the new record and must release it; on failure record is null and there is
// nothing to release. The size of the scripting data is checked before a record is built from the
// content.
int32_t CPSCtrlr::ReadRecord(__ZRHttpMessage* request, CRunInfo*& record) {
  record = nullptr;
  CFDictionaryRef content = ZRHttpMessageGetContent(request);
  if (!content) return kMalformed;
  CFDataRef params = proxydict::GetData(content, CFSTR("plugin_scripting_params"));
  if (params && CFDataGetLength(params) > kMaxPeerDataBytes) return kMalformed;
  record = new CRunInfo();
  record->Load(content);
  return 0;
}

// ---- handlers -----------------------------------------------------------------------------------------

int32_t CPSCtrlr::HandlePluginFinished(__ZRHttpMessage* request, __ZRHttpMessage*) {
  CRunInfo* record = nullptr;
  int32_t result = ReadRecord(request, record);
  // Unreadable results count as a failed run: the dialog still ends.
  int32_t pluginResult = kCancelled;
  if (result == 0) {
    if (mRunInfo) mRunInfo->SetScriptingParams(record->GetScriptingParams());
    pluginResult = record->mPluginResult;
    if (mRunInfo) mRunInfo->mPluginResult = pluginResult;
    record->Release();
  }
  // Set before the dialog is stopped, so code that resumes once the dialog ends already sees that
  // the application itself finished the run.
  mFinishedByApp = true;
  // The dialog speaks the opposite way round from the plug-in: plug-in result 0 stops it with 1,
  // which is success to EndRun, and any other result stops it with 0.
  if (mWaitDialog) mWaitDialog->Stop(pluginResult == 0 ? 1 : 0);
  return 0;
}

// Takes over the scripting parameters for product types 4 to 8 only (CreateProxyRunInfo sets 8)
// and answers with the received record's own info. It neither stops the dialog nor ends the run;
// HandlePluginFinished does the former.
int32_t CPSCtrlr::HandlePluginRunCompleted(__ZRHttpMessage* request, __ZRHttpMessage* reply) {
  CRunInfo* record = nullptr;
  const int32_t result = ReadRecord(request, record);
  if (result != 0) return result;
  // The snapshot stays until the run ends: a later failure still needs it.
  if (record->mProductType >= 4 && record->mProductType <= 8 && mRunInfo)
    mRunInfo->SetScriptingParams(record->GetScriptingParams());
  CFDictionaryRef info = record->GetInfoCopy();
  if (info) {
    ZRHttpMessageSetContent(reply, info);
    CFRelease(info);
  }
  record->Release();
  return 0;
}

// A missing document is not an error here: the handler returns 0 without content and HandleRequest
// answers with an empty dictionary.
int32_t CPSCtrlr::HandleGetImageInfo(__ZRHttpMessage*, __ZRHttpMessage* reply) {
  CFDictionaryRef info = mDoc ? ZRDocGetInfoCopy(mDoc) : nullptr;
  if (info) {
    ZRHttpMessageSetContent(reply, info);
    CFRelease(info);
  }
  return 0;
}

int32_t CPSCtrlr::HandleGetColorProfile(__ZRHttpMessage*, __ZRHttpMessage* reply) {
  __ZRColorProfile* profile = mDoc ? ZRDocGetColorProfile(mDoc) : nullptr;
  CFDictionaryRef info = profile ? ZRColorProfileGetInfoCopy(profile) : nullptr;
  if (info) {
    ZRHttpMessageSetContent(reply, info);
    CFRelease(info);
  }
  return 0;
}

int32_t CPSCtrlr::HandleProgress(__ZRHttpMessage* request, __ZRHttpMessage*) {
  // Stage 0 opens the progress display with the value as its maximum, stage 1 moves it to the
  // value, stage 2 closes it and ignores the value. Other stages are accepted and do nothing.
  const int32_t stage = ZRHttpMessageGetParamInt(request, CFSTR("progress_stage"));
  const int32_t value = ZRHttpMessageGetParamInt(request, CFSTR("progress_value"));
  if (!mWaitDialog) return 0;
  if (stage == 0) mWaitDialog->BeginProgress(value);
  else if (stage == 1) mWaitDialog->UpdateProgress(value);
  else if (stage == 2) mWaitDialog->EndProgress();
  return 0;
}

int32_t CPSCtrlr::HandleSetSelectionPath(__ZRHttpMessage* request, __ZRHttpMessage*) {
  CFDictionaryRef content = ZRHttpMessageGetContent(request);
  if (!content || !mDoc) return kBadArgument;
  CFDataRef path = proxydict::GetData(content, CFSTR("raw"));
  // The limit is tested before the bytes reach the document, so an oversized path leaves the
  // previous selection path in place.
  if (!path || CFDataGetLength(path) > kMaxPeerDataBytes) return kMalformed;
  ZRDocSetSelectionPath(mDoc, path);
  ZRDocSetSelectionPathTreatment(mDoc, proxydict::GetInt(content, CFSTR("selection_path_treatment")));
  return mFilter->ApplySelectionPath(mDoc);
}

// Opens the window in which tiles can be moved: type and layer are remembered, and CheckTile uses
// them to find the image for each tile. A request without content is accepted and opens nothing.
int32_t CPSCtrlr::HandleBeginImageTransaction(__ZRHttpMessage* request, __ZRHttpMessage*) {
  CFDictionaryRef content = ZRHttpMessageGetContent(request);
  if (!content) return 0;
  const int32_t transaction = proxydict::GetInt(content, CFSTR("transaction_type"));
  const int32_t type = proxydict::GetInt(content, CFSTR("type"));
  const int32_t layerID = proxydict::GetInt(content, CFSTR("layer_id"));
  if (transaction < kImageTransactionLoad || transaction > kImageTransactionSave || type < kProxyImageLayer ||
      type > kProxyImageLayerMask || !mDoc)
    return kMalformed;
  // Only the layer and layer mask types name a layer, so the ID is looked up for these two alone;
  // for a new selection or an alpha channel it is not checked.
  if ((type == kProxyImageLayer || type == kProxyImageLayerMask) && !ZRDocGetLayerWithID(mDoc, layerID)) return kMalformed;
  mTransactionType = transaction;
  mImageType = type;
  mLayerID = layerID;
  if (transaction != kImageTransactionSave) return 0;
  // The mask must exist before the channels are fetched below and before the first tile arrives,
  // since both address the mask's image.
  if (type == kProxyImageLayerMask) {
    const int32_t made = CreateLayerMaskIfNeeded(layerID);
    if (made != 0) return made;
  }
  auto described = static_cast<CFArrayRef>(CFDictionaryGetValue(content, CFSTR("channel")));
  CFArrayRef channels = ZRDocGetChannels(mDoc, type, layerID);
  if (!described || CFGetTypeID(described) != CFArrayGetTypeID() || !channels) return 0;
  // Sent and own channels are paired by position and the shorter list decides: 3 described against
  // 4 in the document marks the first 3. Entries that are no dictionary are skipped without
  // shifting the pairing of the later ones.
  for (CFIndex i = 0; i < CFArrayGetCount(described) && i < CFArrayGetCount(channels); ++i) {
    auto info = static_cast<CFDictionaryRef>(CFArrayGetValueAtIndex(described, i));
    if (!info || CFGetTypeID(info) != CFDictionaryGetTypeID()) continue;
    CImageChannel* sent = ZRChannelCreateWithInfo(info);
    if (!sent) continue;
    ZRChannelSetDirty(static_cast<CImageChannel*>(const_cast<void*>(CFArrayGetValueAtIndex(channels, i))),
                      ZRChannelGetDirty(sent));
    ZRChannelRelease(sent);
  }
  return 0;
}

// Closes what HandleBeginImageTransaction opened. The tiles of a save have so far changed only the
// document object's images; the filter calls here apply them, according to the image type.
int32_t CPSCtrlr::HandleEndImageTransaction(__ZRHttpMessage*, __ZRHttpMessage*) {
  int32_t result = 0;
  if (mTransactionType == kImageTransactionLoad) {
    __ZRLayer* layer = mImageType == kProxyImageLayer && mDoc ? ZRDocGetLayerWithID(mDoc, mLayerID) : nullptr;
    // Pixels of a layer the application has read and will not write are dropped early.
    if (layer && !ZRLayerGetTarget(layer)) ZRLayerSetImage(layer, nullptr);
  } else if (mTransactionType == kImageTransactionSave && mDoc) {
    switch (mImageType) {
      case kProxyImageLayer: result = mFilter->ApplyImage(mDoc, mLayerID, false); break;
      case kProxyImageNewSelection: result = mFilter->ApplyNewSelection(mDoc); break;
      case kProxyImageAlpha: result = mFilter->ApplyAlpha(mDoc); break;
      case kProxyImageLayerMask:
        result = mFilter->ApplyImage(mDoc, mLayerID, true);
        // A mask that could not be applied gets one more try with the layer mask selected in the
        // host. The second result is the one reported.
        if (result != 0) {
          SelectLayerMask();
          result = mFilter->ApplyImage(mDoc, mLayerID, true);
        }
        break;
      default: break;
    }
  }
  // Cleared on failure as well. CheckTile refuses tiles while mTransactionType is 0, so the next
  // tile needs a new begin request.
  mTransactionType = mImageType = mLayerID = 0;
  return result;
}

// Gives the layer a mask both in the document object and in the host, and returns 0 at once if it
// already has one. The host adds its mask to the target layer, so the target is moved there and
// then put back.
int32_t CPSCtrlr::CreateLayerMaskIfNeeded(int32_t layerID) {
  __ZRLayer* layer = mDoc ? ZRDocGetLayerWithID(mDoc, layerID) : nullptr;
  if (!layer) return -1;
  if (ZRLayerGetLayerMask(layer)) return 0;
  int before = 0;
  const bool remembered = GetTargetLayerID(before) == 0;
  int32_t result = SetTargetLayer(ZRLayerGetPSLayerID(layer));
  if (result == 0) result = ZRLayerCreateLayerMask(layer);
  if (result == 0) result = AddLayerMask(false);
  // Done after a failure too, and its own result is ignored so that it cannot hide the first
  // error. If the former target could not be read, there is nothing to go back to.
  if (remembered) SetTargetLayer(before);
  return result;
}

// Shared gate of the get and set handlers. On 0, image is the transaction's image, borrowed from
// the document, and rect is the requested area; the get handler passes withPixels false because
// its request carries no pixels.
int32_t CPSCtrlr::CheckTile(CFDictionaryRef tile, bool withPixels, __ZRImage*& image, ZRRect& rect) {
  image = mDoc && mTransactionType != 0 ? ZRDocGetImage(mDoc, mImageType, mLayerID) : nullptr;
  if (!image) return kBadArgument;
  if (!tile) return kMalformed;
  int64_t x, y, width, height, depth, rowBytes, colBytes;
  if (!GetNumber(tile, CFSTR("tile_x"), x) || !GetNumber(tile, CFSTR("tile_y"), y) ||
      !GetNumber(tile, CFSTR("tile_width"), width) || !GetNumber(tile, CFSTR("tile_height"), height) ||
      !GetNumber(tile, CFSTR("depth"), depth) || !GetNumber(tile, CFSTR("rowbytes"), rowBytes) ||
      !GetNumber(tile, CFSTR("colbytes"), colBytes))
    return kMalformed;
  const ZRRect bounds = ZRImageGetBounds(image);
  const int64_t planes = ZRImageGetNumPlanes(image);
  if (width < 1 || width > kProxyMaxTileSide || height < 1 || height > kProxyMaxTileSide) return kMalformed;
  if (x < bounds.x || y < bounds.y || x + width > int64_t{bounds.x} + bounds.width ||
      y + height > int64_t{bounds.y} + bounds.height)
    return kMalformed;
  // Pixels must be packed without padding. For 3 planes at depth 16, colbytes is 16 / 8 * 3 = 6, a
  // tile 10 wide has rowbytes 60, and with height 5 the raw data must be exactly 300 bytes.
  if (depth != ZRImageGetDepth(image) || colBytes != depth / 8 * planes || rowBytes != colBytes * width) return kMalformed;
  if (withPixels) {
    CFDataRef raw = proxydict::GetData(tile, CFSTR("raw"));
    if (!raw || CFDataGetLength(raw) != rowBytes * height) return kMalformed;
  }
  rect = ZRRect{static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(width), static_cast<int32_t>(height)};
  return 0;
}

int32_t CPSCtrlr::HandleGetImageTile(__ZRHttpMessage* request, __ZRHttpMessage* reply) {
  __ZRImage* image = nullptr;
  ZRRect rect{};
  int32_t result = CheckTile(ZRHttpMessageGetContent(request), false, image, rect);
  if (result != 0) return result;
  __ZRTile* tile =
      ZRTileCreateWithParams(rect.x, rect.y, rect.width, rect.height, ZRImageGetNumPlanes(image), ZRImageGetDepth(image), true);
  if (!tile) return -108;
  // The tile was made with the image's own planes and depth, so its layout agrees with the numbers
  // CheckTile has just compared with the request.
  result = ZRImageGetImageTile2(image, tile, 0, -1, 0);
  if (result == 0) {
    CFDictionaryRef info = ZRTileGetInfoCopy(tile);
    if (info) {
      ZRHttpMessageSetContent(reply, info);
      CFRelease(info);
    } else {
      result = -108;
    }
  }
  ZRTileRelease(tile);
  return result;
}

int32_t CPSCtrlr::HandleSetImageTile(__ZRHttpMessage* request, __ZRHttpMessage*) {
  __ZRImage* image = nullptr;
  ZRRect rect{};
  CFDictionaryRef content = ZRHttpMessageGetContent(request);
  // The check runs before a tile is built from the content, so ZRTileCreateWithInfo only gets
  // sizes that match both the image and the length of the raw data.
  int32_t result = CheckTile(content, true, image, rect);
  if (result != 0) return result;
  __ZRTile* tile = ZRTileCreateWithInfo(content);
  if (!tile) return kMalformed;
  result = ZRImageSetImageTile2(image, tile, 0, -1, 0);
  ZRTileRelease(tile);
  return result;
}

int32_t CPSCtrlr::HandleCreateLayer(__ZRHttpMessage* request, __ZRHttpMessage* reply) {
  if (!mDoc) return kBadArgument;
  CFStringRef name = ZRHttpMessageGetParamString(request, CFSTR("name"));
  // A request without a name gives an empty string here, and the host is still asked to duplicate
  // the layer.
  const std::string utf8 = CutUTF8(name, kMaxLayerNameBytes);
  // Taken before the duplication, because the new layer is looked up by the same position at the
  // end.
  const int32_t index = ZRDocGetIndexOfLayer(mDoc, ZRDocGetTargetLayer(mDoc));
  int32_t result = DuplicateLayer(utf8.c_str());
  int psLayerID = 0;
  // After the duplication the host's target layer is taken to be the copy, and its ID ties the new
  // document layer to it. Another host call in between that changes the target would tie it to the
  // wrong layer.
  if (result == 0) result = GetTargetLayerID(psLayerID);
  CFStringRef layerName = CFStringCreateWithCString(nullptr, utf8.c_str(), kCFStringEncodingUTF8);
  if (result == 0) result = mFilter->CreateLayer(mDoc, 3, layerName, psLayerID, 1, kFindLayerTarget, index);
  if (layerName) CFRelease(layerName);
  if (result != 0) return result;
  // A negative index means the target layer had no position in the document; the last layer is
  // then taken as the new one.
  __ZRLayer* made = ZRDocGetLayerAtIndex(mDoc, index < 0 ? ZRDocGetLayerCount(mDoc) - 1 : index);
  if (!made) return kBadArgument;
  ZRHttpMessageSetContentInt(reply, CFSTR("layer_id"), ZRLayerGetID(made));
  return 0;
}
