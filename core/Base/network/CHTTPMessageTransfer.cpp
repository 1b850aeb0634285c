// Reading and writing HTTP-framed messages. Everything read is checked against the bounds
// of CHTTPMessage.h before memory is spent on it.
#include "CHTTPMessage.h"

#include "CBaseServerPeerStream.h"
#include "CHTTPBodyBudget.h"
#include "ZRErrors.h"
#include "ZRLog.h"
#include "ZRUtils.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Parameter values are escaped with these on top of the characters never allowed in URLs,
// so that no value can end its pair, its query or the start line.
const CFStringRef kParamValueEscapes = CFSTR(":/?#[]@!$&'()*+,;=%-._~");

int32_t Refuse(int32_t code) {
  ZR_LOG_EVENT(code);
  return code;
}

// Reads one line that ends in CR LF and hands it out without them. As in CBaseStream's
// ReadLine, a lone LF or a CR followed by anything else stays in the line. A line longer
// than `limit` bytes is refused (1039) as soon as it grows past it.
int32_t ReadFramedLine(CBaseStream* stream, size_t limit, std::string& line) {
  line.clear();
  for (;;) {
    char character = 0;
    const int32_t result = stream->ReadChar(character);
    if (result != 0) return result;
    if (character == '\n' && !line.empty() && line.back() == '\r') {
      line.pop_back();
      return 0;
    }
    line.push_back(character);
    if (line.size() > limit + 1) return Refuse(kZRBlockTooLongErr);  // + 1: the CR of CR LF
  }
}

// The blank-separated parts of a line; runs of blanks separate as one.
std::vector<std::string> SplitAtBlanks(const std::string& line) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start < line.size()) {
    const size_t blank = line.find(' ', start);
    const size_t end = blank == std::string::npos ? line.size() : blank;
    if (end > start) parts.push_back(line.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// Every piece between separators, empty ones included.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> pieces;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(separator, start);
    if (at == std::string::npos) {
      pieces.push_back(text.substr(start));
      return pieces;
    }
    pieces.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

// +1, or null when the bytes are not UTF-8.
CFStringRef CreateString(const std::string& text) {
  return CFStringCreateWithBytes(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(text.data()),
                                 static_cast<CFIndex>(text.size()), kCFStringEncodingUTF8, false);
}

std::string LowerAscii(std::string text) {
  for (char& character : text)
    if (character >= 'A' && character <= 'Z') character = static_cast<char>(character - 'A' + 'a');
  return text;
}

// A Content-Length value: decimal digits only (no sign, no blank), at most the bound.
int32_t ParseContentLength(const std::string& text, int32_t& length) {
  if (text.empty()) return Refuse(kZRMalformedData1Err);
  int64_t value = 0;
  for (const char digit : text) {
    if (digit < '0' || digit > '9') return Refuse(kZRMalformedData1Err);
    value = value * 10 + (digit - '0');
    if (value > kHTTPMaxContentLength) return Refuse(kZRBlockTooLongErr);
  }
  length = static_cast<int32_t>(value);
  return 0;
}

void AppendUTF8(std::string& out, CFStringRef string) {
  if (!string) return;
  char* text = ZRUtilsGetUTF8StringCopy(string);
  if (!text) return;
  out += text;
  std::free(text);
}

// The value's "%@" text (a string as it is, numbers in decimal), percent-escaped.
void AppendEscapedValue(std::string& out, CFTypeRef value) {
  CFStringRef text = CFGetTypeID(value) == CFStringGetTypeID()
                         ? static_cast<CFStringRef>(CFRetain(value))
                         : CFStringCreateWithFormat(kCFAllocatorDefault, nullptr, CFSTR("%@"), value);
  CFStringRef escaped = CFURLCreateStringByAddingPercentEscapes(kCFAllocatorDefault, text, nullptr, kParamValueEscapes,
                                                                kCFStringEncodingUTF8);
  AppendUTF8(out, escaped);
  if (escaped) CFRelease(escaped);
  if (text) CFRelease(text);
}

// "?name=value&name=value", one pair per element of an array value; nothing without
// parameters.
void AppendQuery(std::string& out, CFDictionaryRef params) {
  const CFIndex count = CFDictionaryGetCount(params);
  std::vector<const void*> names(count), values(count);
  CFDictionaryGetKeysAndValues(params, names.data(), values.data());
  char separator = '?';
  auto appendPair = [&](CFStringRef name, CFTypeRef value) {
    out += separator;
    separator = '&';
    AppendUTF8(out, name);
    out += '=';
    AppendEscapedValue(out, value);
  };
  for (CFIndex i = 0; i < count; ++i) {
    CFStringRef name = static_cast<CFStringRef>(names[i]);
    CFTypeRef value = values[i];
    if (CFGetTypeID(value) == CFArrayGetTypeID()) {
      CFArrayRef array = static_cast<CFArrayRef>(value);
      for (CFIndex j = 0; j < CFArrayGetCount(array); ++j) appendPair(name, CFArrayGetValueAtIndex(array, j));
    } else {
      appendPair(name, value);
    }
  }
}

// The reason phrase of a status line. A client that shows it (or a person reading the
// exchange) must not read "OK" on a refusal; a code without a phrase of its own gets its
// class's.
const char* ReasonPhrase(int32_t status) {
  switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 408: return "Request Timeout";
    case 413: return "Payload Too Large";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: break;
  }
  if (status >= 200 && status < 300) return "OK";
  if (status >= 400 && status < 500) return "Bad Request";
  if (status >= 500 && status < 600) return "Internal Server Error";
  return "Unknown";
}

}  // namespace

// ---- Reading ----------------------------------------------------------------------------

int32_t CHTTPMessage::Read(CBaseStream* stream) {
  if (!stream) return Refuse(-1);
  SetStream(stream);
  ResetReadState();
  int32_t result = ReadStartLine(stream);
  if (result == 0) result = ReadHeaders(stream);
  if (result != 0 || mContentLength == 0) return result;
  // The length is bounded, and the copy grows with the bytes that really arrive; all
  // connections' bodies together stay within the process-wide budget.
  if (!CHTTPBodyBudget::Shared().Reserve(static_cast<size_t>(mContentLength))) return Refuse(kZRBlockTooLongErr);
  mBudgetHeld = static_cast<size_t>(mContentLength);
  CFDataRef body = nullptr;
  result = stream->ReadDataCopy(static_cast<size_t>(mContentLength), body);
  if (result != 0) {
    ReleaseBodyBudget();
    return result;
  }
  mContent = body;
  return 0;
}

void CHTTPMessage::ReleaseBodyBudget() {
  if (mBudgetHeld == 0) return;
  CHTTPBodyBudget::Shared().Release(mBudgetHeld);
  mBudgetHeld = 0;
}

void CHTTPMessage::SetBodyBudget(size_t bytes, int32_t waitMilliseconds) {
  CHTTPBodyBudget::Shared().Configure(bytes, waitMilliseconds);
}

size_t CHTTPMessage::GetBodyBudget() { return CHTTPBodyBudget::Shared().Budget(); }

size_t CHTTPMessage::GetBodyBytesHeld() { return CHTTPBodyBudget::Shared().Held(); }

int32_t CHTTPMessage::ReadStartLine(CBaseStream* stream) {
  std::string line;
  const int32_t result = ReadFramedLine(stream, kHTTPMaxStartLineLength, line);
  if (result != 0) return result;
  const std::vector<std::string> parts = SplitAtBlanks(line);
  if (parts.size() < 2) return Refuse(-1);  // empty, or no second part
  if (mType == kHTTPMessageResponse) {
    mStatusCode = static_cast<int32_t>(std::strtol(parts[1].c_str(), nullptr, 10));
    return 0;
  }
  CFStringRef method = CreateString(parts[0]);
  if (!method) return Refuse(kZRMalformedData1Err);
  SetMethod(method);
  CFRelease(method);
  // The target without its leading "/", then the URI and, when there is exactly one "?",
  // the query.
  const std::vector<std::string> pieces = Split(parts[1].substr(1), '?');
  CFStringRef uri = CreateString(pieces[0]);
  if (!uri) return Refuse(kZRMalformedData1Err);
  SetUri(uri);
  CFRelease(uri);
  if (pieces.size() == 2) return ReadQuery(pieces[1].data(), pieces[1].size());
  return 0;
}

int32_t CHTTPMessage::ReadQuery(const char* query, size_t length) {
  int32_t count = 0;
  for (const std::string& pair : Split(std::string(query, length), '&')) {
    const std::vector<std::string> parts = Split(pair, '=');
    if (parts.size() != 2) continue;
    if (++count > kHTTPMaxParamCount) return Refuse(kZRBlockTooLongErr);
    // Names are taken as they stand; values are percent-decoded. A pair that is not UTF-8
    // or holds a broken escape is dropped.
    CFStringRef name = CreateString(parts[0]);
    CFStringRef escaped = CreateString(parts[1]);
    CFStringRef value = escaped ? CFURLCreateStringByReplacingPercentEscapes(kCFAllocatorDefault, escaped, CFSTR("")) : nullptr;
    if (name && value) AddReadParam(name, value);
    if (name) CFRelease(name);
    if (escaped) CFRelease(escaped);
    if (value) CFRelease(value);
  }
  return 0;
}

bool CHTTPMessage::KeepReadHeader(const std::string& line) {
  const size_t colon = line.find(':');
  if (colon == std::string::npos || colon == 0) return true;
  const std::string name = LowerAscii(line.substr(0, colon));
  const size_t first = line.find_first_not_of(" \t", colon + 1);
  const size_t last = line.find_last_not_of(" \t");
  const std::string value = first == std::string::npos ? std::string() : line.substr(first, last + 1 - first);
  CFStringRef key = CreateString(name);
  CFStringRef text = CreateString(value);
  // A name or value that is not UTF-8 is kept as an empty value, so that its presence
  // still counts for whoever asks.
  const bool isNew = !key || !CFDictionaryContainsKey(mReadHeaders, key);
  if (key && isNew) CFDictionarySetValue(mReadHeaders, key, text ? text : CFSTR(""));
  if (key) CFRelease(key);
  if (text) CFRelease(text);
  return isNew;
}

CFStringRef CHTTPMessage::GetReadHeader(CFStringRef name) const {
  if (!name) return nullptr;
  char buffer[256];
  if (!CFStringGetCString(name, buffer, sizeof(buffer), kCFStringEncodingUTF8)) return nullptr;
  CFStringRef key = CreateString(LowerAscii(buffer));
  if (!key) return nullptr;
  auto value = static_cast<CFStringRef>(CFDictionaryGetValue(mReadHeaders, key));
  CFRelease(key);
  return value;
}

int32_t CHTTPMessage::ReadHeaders(CBaseStream* stream) {
  std::string line;
  for (int32_t count = 0;; ++count) {
    int32_t result = ReadFramedLine(stream, kHTTPMaxHeaderLineLength, line);
    if (result != 0) return result;
    if (line.empty()) return 0;
    if (count >= kHTTPMaxHeaderCount) return Refuse(kZRBlockTooLongErr);
    const bool first = KeepReadHeader(line);
    // Names are case-insensitive: "Host:" and "host:" are the same header twice.
    if (!first && mType == kHTTPMessageRequest && LowerAscii(line.substr(0, line.find(':'))) == "host") {
      mBadRequest = true;
      return Refuse(kZRMalformedData1Err);
    }
    const std::vector<std::string> parts = SplitAtBlanks(line);
    if (parts.size() < 2) continue;  // a header without a value
    // Names are matched exactly, colon included; other headers are ignored.
    const std::string& name = parts[0];
    if (name == "Content-Length:") {
      result = ParseContentLength(parts[1], mContentLength);
      if (result != 0) return result;
    } else if (name == "Host:" || name == "Content-Type:") {
      // Only the first blank-separated part of the value counts, so a content type
      // "text/xml; charset=UTF8" reads as "text/xml;".
      CFStringRef value = CreateString(parts[1]);
      if (name == "Host:")
        SetHost(value);
      else
        SetContentType(value);
      if (value) CFRelease(value);
    } else if (name == "Transfer-encoding:") {
      mChunked = parts[1] == "chunked";
    }
  }
}

// ---- Writing ----------------------------------------------------------------------------

int32_t CHTTPMessage::Write(CBaseStream* stream) {
  if (!stream) return Refuse(-1);
  // Once a server's answer goes out its client waits for nothing. Marking the connection
  // idle only when the handler returned let a client that had already read its answer
  // count as busy, or as more recent than one answered after it, so a full server closed
  // the wrong socket.
  if (mType == kHTTPMessageResponse)
    if (auto* peerStream = dynamic_cast<CBaseServerPeerStream*>(stream)) peerStream->MarkIdle();
  // Every written message has a body: without one, the content dictionary (or an empty
  // one) goes as XML.
  if (!mContent) {
    if (mContentInfo) {
      SetContent(static_cast<CFDictionaryRef>(mContentInfo));
    } else {
      CFDictionaryRef empty = CFDictionaryCreate(kCFAllocatorDefault, nullptr, nullptr, 0, &kCFTypeDictionaryKeyCallBacks,
                                                 &kCFTypeDictionaryValueCallBacks);
      SetContent(empty);
      CFRelease(empty);
    }
    if (!mContent) return kZRInvalidDataErr;  // logged by SetContent
  }

  // The whole message is composed first and written in one write.
  std::string out;
  if (mType == kHTTPMessageRequest) {
    AppendUTF8(out, mMethod);
    out += " /";
    AppendUTF8(out, mUri);
    AppendQuery(out, mParams);
    out += " HTTP/1.1\r\n";
  } else {
    out += "HTTP/1.1 " + std::to_string(mStatusCode) + " " + ReasonPhrase(mStatusCode) + "\r\n";
  }
  const CFIndex headerCount = CFDictionaryGetCount(mHeaders);
  std::vector<const void*> names(headerCount), values(headerCount);
  CFDictionaryGetKeysAndValues(mHeaders, names.data(), values.data());
  for (CFIndex i = 0; i < headerCount; ++i) {
    AppendUTF8(out, static_cast<CFStringRef>(names[i]));
    out += ": ";
    AppendUTF8(out, static_cast<CFStringRef>(values[i]));
    out += "\r\n";
  }
  out += "\r\n";
  out.append(reinterpret_cast<const char*>(CFDataGetBytePtr(mContent)), static_cast<size_t>(CFDataGetLength(mContent)));
  size_t count = out.size();
  return stream->WriteChunk(out.data(), count);
}
