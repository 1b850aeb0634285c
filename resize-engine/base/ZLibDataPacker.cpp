/*
 * Compresses or expands the unread part of one DataBuffer into another with zlib, one chunk at a
 * time. Both directions run the same cycle: FeedChunk reads input, zlib fills the output chunk,
 * that chunk is written to the destination, and GiveBack rewinds the source over the bytes zlib
 * did not take. No input is therefore carried between rounds, and the source ends up just past the
 * last byte used. Once a stream is initialised, each way out has to end it, or zlib's working
 * memory is lost.
 */
#include <ResizeEngine/ZLibDataPacker.h>

#include <ResizeEngine/EngineErrors.h>
#include <ResizeEngine/MavrelErrors.h>

#include <zlib.h>

#include <cstdlib>
#include <memory>
#include <new>

namespace {

// zlib's working memory comes zeroed.
voidpf ZeroedAlloc(voidpf, uInt items, uInt size) { return std::calloc(items, size); }
void ZeroedFree(voidpf, voidpf address) { std::free(address); }

struct ChunkBuffers {
  std::unique_ptr<uint8_t[]> input;
  std::unique_ptr<uint8_t[]> output;
  // Asks for at least one byte, so an empty source still gets a valid pointer.
  bool Allocate(uint32_t inputSize) {
    input.reset(new (std::nothrow) uint8_t[inputSize > 0 ? inputSize : 1]);
    output.reset(new (std::nothrow) uint8_t[ZLibDataPacker::kChunkSize]);
    return input != nullptr && output != nullptr;
  }
};

// The braces zero next_in and avail_in, which inflateInit reads along with the allocator fields.
z_stream NewStream() {
  z_stream stream{};
  stream.zalloc = ZeroedAlloc;
  stream.zfree = ZeroedFree;
  stream.opaque = nullptr;
  return stream;
}

// Reads the next chunk of the source into input and hands it to zlib; 0 or the read's
// status.
uint32_t FeedChunk(DataBuffer& source, uint32_t& remaining, uint8_t* input, z_stream& stream) {
  uint32_t count = remaining < ZLibDataPacker::kChunkSize ? remaining : ZLibDataPacker::kChunkSize;
  const uint32_t result = source.Read(input, count);
  remaining -= count;
  stream.next_in = input;
  stream.avail_in = count;
  return result;
}

// Gives back input that zlib did not take, so that the next chunk reads it again.
void GiveBack(DataBuffer& source, uint32_t& remaining, z_stream& stream) {
  // If 4096 bytes were fed and 1000 are left, the position moves back by 1000 and remaining grows
  // by 1000. Limiting the step to mPosition keeps the unsigned position from wrapping below 0.
  uint32_t unused = stream.avail_in;
  if (unused > source.mPosition) {
    unused = source.mPosition;
  }
  source.mPosition -= unused;
  remaining += unused;
  stream.avail_in = 0;
}

}  // namespace

// Z_STREAM_END is no error but would land in the default case, so Pack and Unpack test for it
// first and map the result of the End call instead.
uint32_t ZLibDataPacker::ZLibToCoreError(int zlibResult) {
  switch (zlibResult) {
    case Z_OK:
      return ErrorNone;
    case Z_MEM_ERROR:
      return ErrorAllocation;
    case Z_BUF_ERROR:
      return ErrorBufferFull;
    default:
      return ErrorData;
  }
}

uint32_t ZLibDataPacker::Pack(DataBuffer& source, DataBuffer& destination) {
  uint32_t remaining = source.Remaining();
  // An empty source writes nothing, not even an empty zlib stream. Unpack accepts that: inflate
  // without input gives Z_BUF_ERROR, which counts as success when nothing remains.
  if (remaining == 0) {
    return ErrorNone;
  }
  ChunkBuffers chunks;
  if (!chunks.Allocate(remaining < kChunkSize ? remaining : kChunkSize)) {
    ENGINE_LOG_ERROR(ErrorAllocation);
    return ErrorAllocation;
  }
  z_stream stream = NewStream();
  int zresult = deflateInit(&stream, Z_DEFAULT_COMPRESSION);
  if (zresult != Z_OK) {
    const uint32_t error = ZLibToCoreError(zresult);
    ENGINE_LOG_ERROR(error);
    return error;
  }
  for (;;) {
    if (remaining > 0) {
      const uint32_t readResult = FeedChunk(source, remaining, chunks.input.get(), stream);
      if (readResult != ErrorNone) {
        deflateEnd(&stream);
        ENGINE_LOG_ERROR(readResult);
        return readResult;
      }
    }
    stream.next_out = chunks.output.get();
    stream.avail_out = kChunkSize;
    // FeedChunk has already lowered remaining, so the last chunk goes in with Z_FINISH. If the
    // output chunk fills first, later rounds feed the returned bytes, bring remaining back to 0
    // and finish again, as zlib requires.
    zresult = deflate(&stream, remaining > 0 ? Z_NO_FLUSH : Z_FINISH);
    if (zresult < 0) {
      break;
    }
    uint32_t produced = kChunkSize - stream.avail_out;
    if (produced > 0) {
      // Output is written as it is made, so after a later failure the destination keeps the
      // earlier chunks.
      const uint32_t writeResult = destination.Write(chunks.output.get(), produced);
      if (writeResult != ErrorNone) {
        deflateEnd(&stream);
        ENGINE_LOG_ERROR(writeResult);
        return writeResult;
      }
    }
    GiveBack(source, remaining, stream);
    if (zresult != Z_OK) {  // Z_STREAM_END
      const uint32_t error = ZLibToCoreError(deflateEnd(&stream));
      if (error != ErrorNone) {
        ENGINE_LOG_ERROR(error);
      }
      return error;
    }
  }
  deflateEnd(&stream);
  const uint32_t error = ZLibToCoreError(zresult);
  ENGINE_LOG_ERROR(error);
  return error;
}

uint32_t ZLibDataPacker::Unpack(DataBuffer& source, DataBuffer& destination) {
  uint32_t remaining = source.Remaining();
  ChunkBuffers chunks;
  if (!chunks.Allocate(remaining < kChunkSize ? remaining : kChunkSize)) {
    ENGINE_LOG_ERROR(ErrorAllocation);
    return ErrorAllocation;
  }
  z_stream stream = NewStream();
  int zresult = inflateInit(&stream);
  if (zresult != Z_OK) {
    const uint32_t error = ZLibToCoreError(zresult);
    ENGINE_LOG_ERROR(error);
    return error;
  }
  do {
    if (remaining > 0) {
      const uint32_t readResult = FeedChunk(source, remaining, chunks.input.get(), stream);
      if (readResult != ErrorNone) {
        inflateEnd(&stream);
        ENGINE_LOG_ERROR(readResult);
        return readResult;
      }
    }
    stream.next_out = chunks.output.get();
    stream.avail_out = kChunkSize;
    zresult = inflate(&stream, Z_SYNC_FLUSH);
    uint32_t produced = kChunkSize - stream.avail_out;
    if (produced > 0) {
      const uint32_t writeResult = destination.Write(chunks.output.get(), produced);
      if (writeResult != ErrorNone) {
        inflateEnd(&stream);
        ENGINE_LOG_ERROR(writeResult);
        return writeResult;
      }
    }
    GiveBack(source, remaining, stream);
  } while (zresult == Z_OK);

  // Z_BUF_ERROR means that no progress was possible. With no input left, the result is ErrorNone
  // and the bytes expanded so far stay in the destination; with input left, it is reported as
  // ErrorBufferFull below.
  if (zresult == Z_STREAM_END || (zresult == Z_BUF_ERROR && remaining == 0)) {
    // The end of the stream, or of the data that has arrived so far.
    const uint32_t error = ZLibToCoreError(inflateEnd(&stream));
    if (error != ErrorNone) {
      ENGINE_LOG_ERROR(error);
    }
    return error;
  }
  inflateEnd(&stream);
  const uint32_t error = zresult == Z_BUF_ERROR ? ErrorBufferFull : ZLibToCoreError(zresult);
  ENGINE_LOG_ERROR(error);
  return error;
}
