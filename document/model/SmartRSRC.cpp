#include "SmartRSRC.h"

#include "DocRefs.h"
#include "InstalledProcs.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRStream.h>
#include <ZRCore/ZRUtils.h>

#include <new>

namespace {

// The thumbnail codec, installed by the image-format framework.
InstalledProcs<SmartRSRC::ThumbnailCodec>& Codec() {
  static InstalledProcs<SmartRSRC::ThumbnailCodec> codec;
  return codec;
}

// The bytes left between the stream's position and its end.
int32_t BytesLeft(__ZRStream* stream, int64_t& left) {
  int64_t position = 0;
  int64_t length = 0;
  int32_t result = ZRStreamGetPos2(stream, position);
  if (result == 0) result = ZRStreamGetLength2(stream, length);
  if (result != 0) return result;
  left = length > position ? length - position : 0;
  return 0;
}

// A count read from the stream that must fit the bytes left at `recordBytes` per record.
int32_t CheckCount(__ZRStream* stream, int32_t count, int64_t recordBytes) {
  int64_t left = 0;
  const int32_t result = BytesLeft(stream, left);
  if (result != 0) return result;
  if (count < 0 || count > left / recordBytes) {
    ZR_LOG_EVENT(kZRInvalidDataErr);
    return kZRInvalidDataErr;
  }
  return 0;
}

// A missing string is stored as an empty one: an unnamed layer is still a smart layer.
int32_t WriteString(__ZRStream* stream, CFStringRef string) {
  return ZRStreamWriteUnicodeStringWithLen(stream, string ? string : CFSTR(""));
}

}  // namespace

void SmartRSRC::SetThumbnailCodec(const ThumbnailCodec* codec) { Codec().Set(codec); }

int32_t SmartRSRC::EncodeThumbnail(__ZRImage* image, ZRImageFormatType type, CFDataRef* data) {
  const ThumbnailCodec codec = Codec().Get();
  if (!codec.encode) {
    ZR_LOG_EVENT(kZRObjectNotObtainedErr);
    return kZRObjectNotObtainedErr;
  }
  return codec.encode(image, type, data);
}

int32_t SmartRSRC::DecodeThumbnail(CFDataRef data, ZRImageFormatType type, __ZRImage** image) {
  const ThumbnailCodec codec = Codec().Get();
  if (!codec.decode) {
    ZR_LOG_EVENT(kZRObjectNotObtainedErr);
    return kZRObjectNotObtainedErr;
  }
  return codec.decode(data, type, image);
}

SmartRSRC::SmartRSRC() : mLayers(CFArrayCreateMutable(nullptr, 0, ZRUtilsGetArrayCallbacks())) {}

SmartRSRC::~SmartRSRC() { docref::Clear(mLayers); }

void SmartRSRC::AddLayer(SmartRSRCLayer* layer) { CFArrayAppendValue(mLayers, layer); }

SmartRSRCLayer* SmartRSRC::GetLayerAtIndex(CFIndex index) const {
  if (index < 0 || index >= CFArrayGetCount(mLayers)) return nullptr;
  return static_cast<SmartRSRCLayer*>(const_cast<void*>(CFArrayGetValueAtIndex(mLayers, index)));
}

int32_t SmartRSRC::Save(__ZRStream* stream) const {
  const CFIndex layerCount = CFArrayGetCount(mLayers);
  int32_t result = ZRStreamWriteInt32(stream, kCurrentVersion);
  if (result == 0) result = ZRStreamWriteInt32(stream, static_cast<int32_t>(layerCount));
  for (CFIndex i = 0; result == 0 && i < layerCount; ++i) {
    const SmartRSRCLayer* layer = GetLayerAtIndex(i);
    if ((result = WriteString(stream, layer->GetName())) != 0) break;
    if ((result = ZRStreamWriteInt32(stream, layer->GetPosition())) != 0) break;
    ZRCFRef<CFDataRef> thumbnail;
    if (layer->GetThumbnail()) {
      CFDataRef bytes = nullptr;
      result = EncodeThumbnail(layer->GetThumbnail(), kZRImageFormatPNG, &bytes);
      ZRCFRef<CFDataRef> encoded(bytes);
      if (result != 0) break;
      if (bytes && CFDataGetLength(bytes) > INT32_MAX) {
        ZR_LOG_EVENT(kZRBlockTooLongErr);
        result = kZRBlockTooLongErr;
        break;
      }
      const auto length = bytes ? static_cast<int32_t>(CFDataGetLength(bytes)) : 0;
      if ((result = ZRStreamWriteInt32(stream, length)) != 0) break;
      if (length > 0 && (result = ZRStreamWrite(stream, CFDataGetBytePtr(bytes), static_cast<size_t>(length))) != 0)
        break;
    } else if ((result = ZRStreamWriteInt32(stream, 0)) != 0) {
      break;
    }
    const CFIndex itemCount = layer->GetNumItems();
    if ((result = ZRStreamWriteInt32(stream, static_cast<int32_t>(itemCount))) != 0) break;
    for (CFIndex j = 0; result == 0 && j < itemCount; ++j) {
      const SmartRSRCItem* item = layer->GetItemAtIndex(j);
      if ((result = WriteString(stream, item->GetPluginID())) != 0) break;
      if ((result = ZRStreamWriteInt32(stream, item->GetPosition())) != 0) break;
      result = ZRStreamWriteInt32(stream, item->GetVisible() ? 1 : 0);
    }
  }
  return result;
}

int32_t SmartRSRC::Load(__ZRStream* stream) {
  int32_t version = 0;
  int32_t result = ZRStreamReadInt32(stream, version);
  if (result != 0) return result;
  mVersion = version;
  int32_t count = 0;
  if ((result = ZRStreamReadInt32(stream, count)) != 0) return result;
  if ((result = CheckCount(stream, count, kMinLayerRecordBytes)) != 0) return result;
  for (int32_t i = 0; i < count; ++i) {
    docref::ScopedCore<SmartRSRCLayer> layer(new (std::nothrow) SmartRSRCLayer());
    if (!layer || !layer->Constructed()) {
      ZR_LOG_EVENT(kZRAllocationErr);
      return kZRAllocationErr;
    }
    if ((result = LoadLayer(stream, layer.get())) != 0) return result;
    AddLayer(layer.get());
  }
  return 0;
}

int32_t SmartRSRC::LoadLayer(__ZRStream* stream, SmartRSRCLayer* layer) const {
  CFStringRef name = nullptr;
  int32_t result = ZRStreamReadUnicodeStringWithLenCopy(stream, name);
  ZRCFRef<CFStringRef> nameHolder(name);
  if (result != 0) return result;
  layer->SetName(name);
  int32_t position = 0;
  if ((result = ZRStreamReadInt32(stream, position)) != 0) return result;
  layer->SetPosition(position);
  int32_t length = 0;
  if ((result = ZRStreamReadInt32(stream, length)) != 0) return result;
  if ((result = CheckCount(stream, length, 1)) != 0) return result;
  if (length > 0) {
    CFDataRef bytes = nullptr;
    if ((result = ZRStreamReadDataCopy(stream, static_cast<size_t>(length), bytes)) != 0) return result;
    ZRCFRef<CFDataRef> bytesHolder(bytes);
    docref::ScopedImage thumbnail;
    // Resources of the first version kept JPEG thumbnails; later ones keep PNG.
    result = DecodeThumbnail(bytes, mVersion == 1 ? kZRImageFormatJPEG : kZRImageFormatPNG, thumbnail.out());
    if (result != 0) return result;
    layer->SetThumbnail(thumbnail.get());
  }
  int32_t itemCount = 0;
  if ((result = ZRStreamReadInt32(stream, itemCount)) != 0) return result;
  if ((result = CheckCount(stream, itemCount, kMinItemRecordBytes)) != 0) return result;
  for (int32_t j = 0; j < itemCount; ++j) {
    docref::ScopedCore<SmartRSRCItem> item(new (std::nothrow) SmartRSRCItem());
    if (!item) {
      ZR_LOG_EVENT(kZRAllocationErr);
      return kZRAllocationErr;
    }
    // An item that cannot be read means the stream is out of step: nothing after it can
    // be trusted, so the read ends here.
    if ((result = LoadItem(stream, item.get())) != 0) return result;
    layer->AddItem(item.get());
  }
  return 0;
}

int32_t SmartRSRC::LoadItem(__ZRStream* stream, SmartRSRCItem* item) {
  CFStringRef pluginID = nullptr;
  int32_t result = ZRStreamReadUnicodeStringWithLenCopy(stream, pluginID);
  ZRCFRef<CFStringRef> idHolder(pluginID);
  if (result != 0) return result;
  int32_t position = 0;
  if ((result = ZRStreamReadInt32(stream, position)) != 0) return result;
  item->SetPosition(position);
  int32_t visible = 0;
  if ((result = ZRStreamReadInt32(stream, visible)) != 0) return result;
  item->SetPluginID(pluginID);
  item->SetVisible(visible != 0);
  return 0;
}
