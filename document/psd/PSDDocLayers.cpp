// The layer and mask information of PSD and PSB files, read and written, with the
// program's "mvSp" blocks of smart-layer pixels.
#include "PSDDoc.h"

#include "PSDImage.h"
#include "PSDStrings.h"
#include "PSDSupport.h"
#include "PSDTagBlock.h"

#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRImageFormatOptions.h>
#include <ZRDocument/ZRLayer.h>
#include <ZRDocument/ZRMask.h>

#include <ZRCore/CBaseRunOnThreads.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRProgress.h>
#include <ZRCore/ZRStream.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <thread>

namespace {

constexpr uint32_t kTagLayer32 = psd::FourCC("Lr32");
// At most this many threads read the layers of one file.
constexpr size_t kMaxLayerReaders = 4;
// At most this many threads compress the channels of one file.
constexpr size_t kMaxChannelWriters = 12;

}  // namespace

int32_t PSDDoc::ReadLayerAndMaskInfo(__ZRStream* stream) {
  uint64_t sectionLength = 0;
  int32_t result = PSDSupport::ReadPSDValue(stream, mVersion, sectionLength);
  if (result != 0 || sectionLength == 0) return result;
  if ((result = PSDSupport::RequireBytes(stream, sectionLength)) != 0) return result;
  int64_t sectionStart = 0;
  if ((result = ZRStreamGetPos2(stream, sectionStart)) != 0) return result;
  const int64_t sectionEnd = sectionStart + static_cast<int64_t>(sectionLength);

  uint64_t layerInfoLength = 0;
  if ((result = PSDSupport::ReadPSDValue(stream, mVersion, layerInfoLength)) != 0) return result;
  int64_t position = 0;
  if ((result = ZRStreamGetPos2(stream, position)) != 0) return result;
  if (layerInfoLength > static_cast<uint64_t>(sectionEnd - position)) return PSDSupport::Invalid();
  if (layerInfoLength > 0) {
    if ((result = ReadLayerInfo(stream, layerInfoLength)) != 0) return result;
    if ((result = ZRStreamSetPos2(stream, position + static_cast<int64_t>(layerInfoLength))) != 0) return result;
    position += static_cast<int64_t>(layerInfoLength);
  }
  // The global layer mask information: its content is passed over.
  if (sectionEnd - position >= 4) {
    uint32_t globalLength = 0;
    if ((result = ZRStreamReadUInt32(stream, globalLength)) != 0) return result;
    position += 4;
    if (int64_t{globalLength} > sectionEnd - position) return PSDSupport::Invalid();
    position += globalLength;
    if ((result = ZRStreamSetPos2(stream, position)) != 0) return result;
  }
  if (sectionEnd - position >= 12) {
    result = PSDSupport::ReadTagBlocks(stream, mVersion, &PSDDoc::HandleDocTag, this,
                                       static_cast<uint64_t>(sectionEnd - position));
    if (result != 0) return result;
  }
  return ZRStreamSetPos2(stream, sectionEnd);
}

int32_t PSDDoc::HandleDocTag(__ZRStream* stream, uint32_t key, uint64_t length, void* context) {
  auto* self = static_cast<PSDDoc*>(context);
  if (key == psd::kTagLayer16 || key == kTagLayer32) return self->ReadLayerInfo(stream, length);
  if (key == psd::kTagSmartPixels && !self->mCompositeOnly) return self->ReadSmartPixels(stream, length);
  return 0;
}

int32_t PSDDoc::ReadLayerInfo(__ZRStream* stream, uint64_t length) {
  if (mSkipLayers || mCompositeOnly || length < 2) return 0;
  // Only one layer information is read, whichever block holds it.
  if (!mLayers.empty()) return 0;
  int64_t start = 0;
  int32_t result = ZRStreamGetPos2(stream, start);
  if (result != 0) return result;
  const int64_t end = start + static_cast<int64_t>(length);
  int16_t count = 0;
  if ((result = ZRStreamReadInt16(stream, count)) != 0) return result;
  // A negative count says the first alpha channel is the merged image's transparency.
  int32_t layers = count;
  if (layers < 0) {
    layers = -layers;
    mLayerCountNegative = true;
  }
  if (static_cast<uint64_t>(layers) * psd::kMinLayerRecordBytes > length - 2) return PSDSupport::Invalid();
  const bool normalize = mOptions && ZRImageFormatOptionsGetNormalizePSDLayerMasks(mOptions);
  try {
    mLayers.reserve(static_cast<size_t>(layers));
  } catch (const std::bad_alloc&) {
    return kZRNoMemoryErr;
  }
  int32_t totalChannels = 0;
  for (int32_t i = 0; i < layers; ++i) {
    auto* record = new (std::nothrow) PSDLayerRec(mVersion);
    if (!record) return kZRNoMemoryErr;
    record->mColorMode = mColorMode;
    record->mDepth = mDepth;
    record->mPromote = mPromote;
    record->mNormalizeMask = normalize;
    int64_t position = 0;
    result = ZRStreamGetPos2(stream, position);
    if (result == 0) result = record->Read(stream, static_cast<uint64_t>(end - position));
    if (result == 0) AddLayer(record);
    record->Release();
    if (result != 0) return result;
    totalChannels += static_cast<int32_t>(record->mChannels.size());
    if ((result = AddDocumentLayer(record, i)) != 0) return result;
  }
  // The channel data of all records must lie inside the layer information.
  int64_t position = 0;
  if ((result = ZRStreamGetPos2(stream, position)) != 0) return result;
  uint64_t data = 0;
  for (const PSDLayerRec* record : mLayers) data += record->GetChannelDataLength();
  if (data > static_cast<uint64_t>(end - position)) return PSDSupport::Invalid();

  ZRProgressDoProgressBeginStage(mProgress, psd::kStageLayers, PSDStrings::Layers(), totalChannels);
  if (ZRDocGetStatus(mDoc) != 2) {
    ZRDocRemoveAllLayers(mDoc);
    for (PSDLayerRec* record : mLayers) record->mLayer = nullptr;
  } else if ((result = ReadLayerPixels(stream, position)) != 0) {
    return result;
  } else if (std::any_of(mLayers.begin(), mLayers.end(), [](const PSDLayerRec* r) { return r->mChannelNotRead; })) {
    // A layer channel that could not be decoded leaves the layers incomplete: the file is
    // a partial read, shown by its composite as other content the layers cannot hold.
    ZRDocSetStatus(mDoc, 1);
    ZRDocRemoveAllLayers(mDoc);
    for (PSDLayerRec* record : mLayers) record->mLayer = nullptr;
  }
  if ((result = ZRStreamSetPos2(stream, end)) != 0) return result;
  return ZRProgressDoProgressEndStage(mProgress);
}

int32_t PSDDoc::ReadLayerPixels(__ZRStream* stream, int64_t dataStart) {
  // Each record's data starts where the ones before it end.
  std::vector<int64_t> starts;
  try {
    starts.reserve(mLayers.size());
  } catch (const std::bad_alloc&) {
    return kZRNoMemoryErr;
  }
  int64_t position = dataStart;
  for (const PSDLayerRec* record : mLayers) {
    starts.push_back(position);
    position += static_cast<int64_t>(record->GetChannelDataLength());
  }
  // Layers are independent images: they are read side by side, each by one thread (the
  // calling one and workers of the process's pool), sharing the stream through `lock` (it
  // guards the stream's position and reads). The calling thread alone reports progress;
  // the first failure stops every reader.
  std::mutex lock;
  const PSDSharedStream shared(stream, &lock);
  std::atomic<int32_t> failure{0};
  std::atomic<int32_t> channelsDone{0};
  const auto fail = [&](int32_t result) {
    int32_t none = 0;
    failure.compare_exchange_strong(none, result);
  };
  const std::thread::id caller = std::this_thread::get_id();
  const size_t readers = std::min<size_t>(kMaxLayerReaders, std::max(1u, std::thread::hardware_concurrency()));
  const bool mips = !(mOptions && ZRImageFormatOptionsGetSkipMips(mOptions));
  CBaseRunOnThreads(mLayers.size(), readers, [&](size_t i) {
    if (failure.load() != 0) return;
    PSDLayerRec* record = mLayers[i];
    int32_t channels = 0;
    int32_t result = record->ReadPixels(shared, starts[i], mRect, channels);
    if (result == 0 && record->mLayer && mips) result = ZRLayerCreateMips(record->mLayer);
    if (result != 0) fail(result);
    channelsDone.fetch_add(channels);
    if (result != 0 || std::this_thread::get_id() != caller) return;
    const int32_t update = ZRProgressDoProgressUpdateStage(mProgress, channelsDone.load());
    if (update != 0) fail(update);
  });
  if (failure.load() != 0) return failure.load();
  return ZRProgressDoProgressUpdateStage(mProgress, channelsDone.load());
}

int32_t PSDDoc::AddDocumentLayer(PSDLayerRec* record, int32_t fileIndex) {
  // The mask is checked before anything is made for the layer: one farther from the canvas
  // than the format's largest side can never meet a pixel of the document, and would still
  // cost its whole size, and its mip levels, once built.
  if (record->mMaskChannels > 0 && !ZRRectEmpty(record->mMaskBounds)) {
    const ZRRect& m = record->mMaskBounds;
    const int64_t reach = mVersion == psd::kVersionPSB ? psd::kMaxPSBDimension : psd::kMaxPSDDimension;
    if (int64_t{m.x} + m.width < mRect.x - reach || m.x > int64_t{mRect.x} + mRect.width + reach ||
        int64_t{m.y} + m.height < mRect.y - reach || m.y > int64_t{mRect.y} + mRect.height + reach)
      return PSDSupport::Invalid();
  }
  if (!record->IsValidLayer()) {
    ZRDocSetStatus(mDoc, 1);
    return 0;
  }
  const bool addTransparency = mOptions && ZRImageFormatOptionsGetAddTransparency(mOptions);
  const bool added = addTransparency && record->mTransparencyChannels == 0;
  const int32_t transparencies = record->mTransparencyChannels + (added ? 1 : 0);
  __ZRLayer* layer = ZRDocAddLayerParams(mDoc, record->GetName() ? record->GetName() : CFSTR(""), record->mBounds,
                                         fileIndex == mTargetLayerIndex, transparencies, 0, 0);
  if (!layer) return kZRAllocationErr;
  int32_t result = 0;
  if (added && !ZRRectEmpty(record->mBounds)) {
    // The colour planes are read over it: the bottom layer starts opaque, the others clear.
    result = ZRLayerCreateImage(layer);
    if (result == 0) result = ZRImageFill(ZRLayerGetImage(layer), fileIndex == 0 ? 255 : 0);
    if (result != 0) return result;
  }
  if (!PSDLayerRec::IsSupportedBlend(record->mBlendKey)) ZRDocSetStatus(mDoc, 1);
  ZRLayerSetBlend(layer, static_cast<ZRBlendMode>(record->mBlendKey));
  ZRLayerSetVisible(layer, record->GetVisible() ? 1 : 0);
  ZRLayerSetOpacity(layer, record->mOpacity);
  if (record->mMaskChannels > 0 && !ZRRectEmpty(record->mMaskBounds)) {
    __ZRMask* mask = ZRMaskCreate(record->mMaskBounds, mWorkingDepth);
    if (!mask) return kZRAllocationErr;
    ZRMaskSetMaskType(mask, 1);
    ZRMaskSetEnabled(mask, record->mMaskEnabled);
    ZRMaskSetInverted(mask, record->mMaskInverted);
    ZRMaskSetPositionRelativeToLayer(mask, record->mMaskRelative);
    ZRMaskSetDefaultColor(mask, record->mMaskDefaultColor);
    ZRLayerAddMask(layer, mask);
    ZRMaskRelease(mask);
  }
  record->mLayer = layer;
  return 0;
}

int32_t PSDDoc::ReadSmartPixels(__ZRStream* stream, uint64_t length) {
  int64_t start = 0;
  int32_t result = ZRStreamGetPos2(stream, start);
  CFStringRef uniqueID = nullptr;
  if (result == 0) result = PSDSupport::ReadUnicodeStringCopy(stream, true, uniqueID);
  if (result != 0) return result;
  PSDLayerRec* record = GetLayerWithUniqueID(uniqueID);
  CFRelease(uniqueID);
  // Pixels of a layer that was not made (unsupported, or all layers dropped) are passed over.
  if (!record || !record->mLayer) return 0;
  int64_t position = 0;
  if ((result = ZRStreamGetPos2(stream, position)) != 0) return result;
  if (position - start > static_cast<int64_t>(length)) return PSDSupport::Invalid();
  return record->ReadSmartItemsPixels(stream, mProgress, length - static_cast<uint64_t>(position - start));
}

int32_t PSDDoc::WriteLayerAndMaskInfo(__ZRStream* stream) {
  int64_t sectionPosition = 0;
  int32_t result = ZRStreamGetPos2(stream, sectionPosition);
  if (result == 0) result = PSDSupport::WritePSDValue(stream, mVersion, 0);
  if (result != 0) return result;
  const bool layers = !mLayers.empty() && mOptions && !ZRImageFormatOptionsGetCompositeOnly(mOptions);
  if (layers) {
    if (mDepth != 16) {
      int64_t infoPosition = 0;
      result = ZRStreamGetPos2(stream, infoPosition);
      if (result == 0) result = PSDSupport::WritePSDValue(stream, mVersion, 0);
      if (result == 0) result = WriteLayerInfo(stream);
      int64_t end = 0;
      if (result == 0) result = ZRStreamGetPos2(stream, end);
      if (result == 0)
        result = PSDSupport::UpdatePSDValue(stream, mVersion, infoPosition,
                                            static_cast<uint64_t>(end - infoPosition) - PSDSupport::GetPSDValueLength(mVersion));
      if (result == 0) result = ZRStreamWriteUInt32(stream, 0);  // global layer mask
    } else {
      // 16-bit layers go into an "Lr16" block after an empty layer information.
      result = PSDSupport::WritePSDValue(stream, mVersion, 0);
      if (result == 0) result = ZRStreamWriteUInt32(stream, 0);
      int64_t blockPosition = 0;
      if (result == 0) result = PSDSupport::BeginTagBlockLayer(stream, mVersion, psd::kTagLayer16, blockPosition);
      if (result == 0) result = WriteLayerInfo(stream);
      if (result == 0) result = PSDSupport::EndTagBlockLayer(stream, mVersion, blockPosition);
    }
    for (PSDLayerRec* record : mLayers) {
      if (result != 0 || !record->HasSmartPixels()) continue;
      PSDTagBlock block(stream, psd::kTagSmartPixels);
      result = block.Begin(true);
      if (result == 0) result = PSDSupport::WriteUnicodeString(stream, record->GetUniqueID());
      if (result == 0) result = record->WriteSmartItemsPixels(stream, mProgress);
      if (result == 0) result = block.End();
    }
  }
  int64_t end = 0;
  if (result == 0) result = ZRStreamGetPos2(stream, end);
  if (result == 0)
    result = PSDSupport::UpdatePSDValue(stream, mVersion, sectionPosition,
                                        static_cast<uint64_t>(end - sectionPosition) - PSDSupport::GetPSDValueLength(mVersion));
  return result;
}

int32_t PSDDoc::WriteLayerInfo(__ZRStream* stream) {
  int64_t start = 0;
  int32_t result = ZRStreamGetPos2(stream, start);
  const auto count = static_cast<int16_t>(mLayers.size());
  if (result == 0) result = ZRStreamWriteInt16(stream, GetHasTransparency() ? static_cast<int16_t>(-count) : count);
  int32_t total = 0;
  for (PSDLayerRec* record : mLayers) {
    if (result == 0) result = record->Write(stream);
    total += static_cast<int32_t>(record->mChannels.size());
  }
  if (result == 0) result = ZRProgressDoProgressBeginStage(mProgress, psd::kStageLayers, PSDStrings::Layers(), total);
  int32_t counter = 0;
  const bool apart = std::all_of(mLayers.begin(), mLayers.end(), [](const PSDLayerRec* r) { return r->EncodesChannelsApart(); });
  if (result == 0 && apart) result = WriteLayerPixelsApart(stream, counter);
  for (PSDLayerRec* record : mLayers)
    if (result == 0 && !apart) result = record->WritePixels(stream, mProgress, counter);
  int64_t end = 0;
  if (result == 0) result = ZRStreamGetPos2(stream, end);
  if (result == 0 && ((end - start) & 1)) result = ZRStreamWritePad(stream, 1);
  for (PSDLayerRec* record : mLayers)
    if (result == 0) result = record->UpdateChannelDataLengths(stream);
  if (result == 0) result = ZRProgressDoProgressEndStage(mProgress);
  return result;
}

int32_t PSDDoc::WriteLayerPixelsApart(__ZRStream* stream, int32_t& counter) {
  struct Channel {
    PSDLayerRec* record;
    size_t index;
    __ZRImage* image;  // null: no pixels, the compression word alone
    int32_t plane;
    int64_t start = 0;
    uint32_t adler = 1;
  };
  struct Piece {
    size_t channel;
    int32_t firstRow, rows;
    bool first, last;
    bool encoded = false;
    PSDPixelStorage::ZipPiece data;
  };
  std::vector<Channel> channels;
  std::vector<Piece> pieces;
  try {
    for (PSDLayerRec* record : mLayers)
      for (size_t c = 0; c < record->mChannels.size(); ++c) {
        Channel channel{record, c, nullptr, 0};
        if (!record->ChannelSource(c, channel.image, channel.plane)) channel.image = nullptr;
        channels.push_back(channel);
        const size_t index = channels.size() - 1;
        if (!channel.image) {
          pieces.push_back(Piece{index, 0, 0, true, true, false, {}});
          continue;
        }
        const int32_t height = ZRImageGetHeight(channel.image);
        const size_t rowBytes = static_cast<size_t>(ZRImageGetWidth(channel.image)) * (record->mPromote ? 1u : 2u);
        const int32_t step = PSDPixelStorage::ZipPieceRows(rowBytes, height);
        for (int32_t y = 0; y < height; y += step)
          pieces.push_back(Piece{index, y, std::min(step, height - y), y == 0, y + step >= height, false, {}});
      }
  } catch (const std::bad_alloc&) {
    ZR_LOG_EVENT(kZRNoMemoryErr);
    return kZRNoMemoryErr;
  }
  // Pieces are taken in file order. A compressor starts piece i only when fewer than
  // `window` pieces before it still wait to be written, so that the memory a write takes
  // stays a few pieces a thread, whatever the channels' sizes; whoever finishes the piece the
  // file is waiting for writes it and every finished one after it. Compressors and piece
  // buffers are handed back once used and taken again, instead of new memory for each.
  // `lock` guards the stream, the channels, the pieces' `encoded` and `data`, `written`,
  // `failure` and the two pools.
  const size_t threads = std::min<size_t>(kMaxChannelWriters, std::max(1u, std::thread::hardware_concurrency()));
  const size_t window = 4 * threads;
  std::mutex lock;
  std::condition_variable turn;
  size_t written = 0;
  int32_t channelsWritten = 0;
  int32_t failure = 0;
  std::vector<std::unique_ptr<PSDPixelStorage>> compressors[2];  // by promote
  std::vector<std::vector<uint8_t>> buffers;
  // The piece the file waits for, into the stream: the channel's compression word and zlib
  // header before its first piece, its checksum and length after its last.
  const auto put = [&](Piece& piece) -> int32_t {
    Channel& channel = channels[piece.channel];
    int32_t result = 0;
    if (piece.first) {
      channel.adler = 1;
      if ((result = ZRStreamGetPos2(stream, channel.start)) == 0)
        result = ZRStreamWriteInt16(stream, channel.record->mCompression);
      if (result == 0 && channel.image) result = PSDPixelStorage::WriteZipHeader(stream);
    }
    if (result == 0 && channel.image) {
      result = ZRStreamWrite(stream, piece.data.bytes.data(), piece.data.size);
      channel.adler = PSDPixelStorage::CombineAdler(channel.adler, piece.data);
    }
    if (result == 0 && piece.last) {
      if (channel.image) result = PSDPixelStorage::WriteZipChecksum(stream, channel.adler);
      int64_t end = 0;
      if (result == 0) result = ZRStreamGetPos2(stream, end);
      if (result == 0) channel.record->mChannels[channel.index].mDataLength = static_cast<uint64_t>(end - channel.start);
      ++channelsWritten;
    }
    return result;
  };
  const std::thread::id caller = std::this_thread::get_id();
  CBaseRunOnThreads(pieces.size(), threads, [&](size_t i) {
    Piece& piece = pieces[i];
    const Channel& channel = channels[piece.channel];
    const bool promote = channel.record->mPromote;
    std::unique_ptr<PSDPixelStorage> compressor;
    PSDPixelStorage::ZipPiece data;
    {
      std::unique_lock<std::mutex> hold(lock);
      turn.wait(hold, [&] { return failure != 0 || i < written + window; });
      if (failure != 0) return;
      if (!compressors[promote].empty()) {
        compressor = std::move(compressors[promote].back());
        compressors[promote].pop_back();
      }
      if (!buffers.empty()) {
        data.bytes = std::move(buffers.back());
        buffers.pop_back();
      }
    }
    int32_t result = 0;
    if (!compressor) compressor.reset(new (std::nothrow) PSDPixelStorage(promote));
    if (!compressor) result = kZRNoMemoryErr;
    const bool prediction = channel.record->mCompression == psd::kCompressionZipPrediction;
    if (result == 0 && channel.image)
      result = compressor->EncodeZipPiece(channel.image, channel.plane, piece.firstRow, piece.rows, prediction, piece.last, data);
    int32_t done = 0;
    {
      std::lock_guard<std::mutex> hold(lock);
      try {
        if (compressor) compressors[promote].push_back(std::move(compressor));
      } catch (const std::bad_alloc&) {
      }
      if (failure == 0 && result != 0) failure = result;
      piece.data = std::move(data);
      piece.encoded = true;
      while (failure == 0 && written < pieces.size() && pieces[written].encoded) {
        Piece& next = pieces[written];
        result = put(next);
        try {
          buffers.push_back(std::move(next.data.bytes));
        } catch (const std::bad_alloc&) {
        }
        next.data = PSDPixelStorage::ZipPiece();
        if (result != 0) failure = result;
        ++written;
      }
      done = channelsWritten;
    }
    turn.notify_all();
    // Progress is reported from the calling thread only, as the readers do.
    if (std::this_thread::get_id() != caller) return;
    const int32_t update = ZRProgressDoProgressUpdateStage(mProgress, counter + done);
    if (update != 0) {
      {
        std::lock_guard<std::mutex> hold(lock);
        if (failure == 0) failure = update;
      }
      turn.notify_all();
    }
  });
  if (failure != 0) return failure;
  counter += channelsWritten;
  return ZRProgressDoProgressUpdateStage(mProgress, counter);
}
