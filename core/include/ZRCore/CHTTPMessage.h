// CHTTPMessage (handle __ZRHttpMessage): one request or response of the local request
// protocol, framed as HTTP/1.1: a start line, headers, query parameters and a body that is
// an XML property list, a packed pair of raw bytes and a property list, or HTML. Only this
// framing is supported; it is not a general HTTP implementation.
//
// What a peer sends is bounded before anything is allocated for it: the start line (which
// carries the query) is at most kHTTPMaxStartLineLength bytes, a header line at most
// kHTTPMaxHeaderLineLength, a message at most kHTTPMaxHeaderCount header lines and
// kHTTPMaxParamCount query parameters, and the
// body at most kHTTPMaxContentLength bytes (tile pixels travel in packed bodies). A
// Content-Length that is not a plain decimal number is refused.
//
// Strings, data and dictionaries passed in are borrowed (and retained or copied when kept);
// getters lend what the message owns. A message belongs to one thread at a time.
#pragma once

#include "CBaseCore.h"
#include "CBaseStream.h"
#include "ZRCoreExport.h"

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFData.h>
#include <CoreFoundation/CFDictionary.h>
#include <CoreFoundation/CFNumber.h>
#include <CoreFoundation/CFString.h>

#include <stddef.h>
#include <stdint.h>
#include <string>

class CBaseMsg;
class CBaseResponse;

typedef int32_t HTTPMessageType;
enum : HTTPMessageType {
  kHTTPMessageRequest = 0,
  kHTTPMessageResponse = 1,
};

// Room for a request line whose query forwards a long command line.
constexpr size_t kHTTPMaxStartLineLength = 1024 * 1024;
constexpr size_t kHTTPMaxHeaderLineLength = 16 * 1024;
constexpr int32_t kHTTPMaxHeaderCount = 100;
// The most query parameters (name=value pairs) one request may carry: room for a command
// line of thousands of paths forwarded as repeated "arg" parameters.
constexpr int32_t kHTTPMaxParamCount = 16384;
// The largest body read: room for packed tiles of 512 x 512 pixels at 32-bit float RGBA
// (4 MiB each) many times over, yet far from what a damaged length could ask for.
constexpr int32_t kHTTPMaxContentLength = 256 * 1024 * 1024;
// The bodies read by all messages of the process together hold at most this many bytes (two
// of the largest): a read whose body does not fit waits for others to be let go, at most the
// budget's wait, and is then refused (1039) before its bytes are read.
constexpr size_t kHTTPDefaultBodyBudget = size_t(2) * kHTTPMaxContentLength;
constexpr int32_t kHTTPDefaultBodyBudgetWaitMilliseconds = 10000;

class ZRCORE_EXPORT CHTTPMessage : public CBaseCore {
 public:
  // A response (type 1), status 200, method "GET".
  CHTTPMessage();
  explicit CHTTPMessage(HTTPMessageType type);
  // A request (type 0) with the method, the URI and the parameter "cmd" set to `command`
  // (none when null).
  CHTTPMessage(CFStringRef method, CFStringRef uri, CFStringRef command);

  HTTPMessageType GetType() const { return mType; }

  // ---- Start line and headers ----
  // The request path without its leading "/" and without the query; also split at "/"
  // into the URI components.
  void SetUri(CFStringRef uri);
  CFStringRef GetUri() const { return mUri; }
  CFArrayRef GetUriComponents() const { return mUriComponents; }
  // From the URI components: the second as verb, the first as object (both lent); -1 when
  // there are fewer than two, 0 otherwise.
  int32_t GetVerbAndObject(CFStringRef& verb, CFStringRef& object) const;
  void SetHost(CFStringRef host);
  CFStringRef GetHost() const { return mHost; }
  void SetMethod(CFStringRef method);
  CFStringRef GetMethod() const { return mMethod; }
  void SetContentType(CFStringRef type);
  CFStringRef GetContentType() const { return mContentType; }
  void SetStatusCode(int32_t code) { mStatusCode = code; }
  int32_t GetStatusCode() const { return mStatusCode; }
  // The stream the message was read from (retained); responses are sent on it.
  void SetStream(CBaseStream* stream);
  CBaseStream* GetStream() const { return mStream; }
  // What the last Read found in "Content-Length:" and "Transfer-encoding:". The chunked
  // flag changes nothing in reading.
  int32_t GetContentLength() const { return mContentLength; }
  bool IsChunked() const { return mChunked; }
  // The property-list parser's description of a body that did not parse; null otherwise.
  CFStringRef GetParseError() const { return mParseError; }

  // Headers to write, in the order they were first set; a null text removes the header.
  void SetHeader(CFStringRef name, CFStringRef text);
  void SetHeader(CFStringRef name, int32_t value);  // written with "%d"
  CFDictionaryRef GetHeaders() const { return mHeaders; }
  // A header of the last Read, whatever its name's letter case: the text after the colon
  // without surrounding blanks (empty for a header without a value), lent; null when the
  // message carried none of that name. Of a repeated header the first counts.
  CFStringRef GetReadHeader(CFStringRef name) const;

  // ---- Query parameters ----
  // Values are strings, numbers, or arrays of strings (a name repeated in a query read).
  // A null value removes the parameter.
  void SetParamCmd(CFStringRef command);
  CFStringRef GetParamCmd() const;  // the "cmd" text, lent; null when missing or no string
  void SetParam(CFStringRef name, CFStringRef value);
  void SetParam(CFStringRef name, int32_t value);   // a number
  void SetParam(CFStringRef name, uint32_t value);  // the text "%u"
  void SetParamDouble(CFStringRef name, double value);  // a number
  void SetParams(CFStringRef name, CFArrayRef values);  // one pair per element when written
  // A string is stored as it is; any other value as its "%@" text.
  void SetParamObj(CFStringRef name, CFTypeRef value);
  // The stored value, lent; null when missing.
  CFTypeRef GetParam(CFStringRef name) const;
  // The stored value when it is a string, lent; null when missing or of another kind (a
  // repeated parameter holds an array: read it with GetParamAsArrayCopy).
  CFStringRef GetParamString(CFStringRef name) const;
  // +1: a 32-bit number of the value's integer reading; null when missing.
  CFNumberRef GetParamNumberCopy(CFStringRef name) const;
  int32_t GetParamInt(CFStringRef name) const;     // 0 when missing
  double GetParamDouble(CFStringRef name) const;   // 0 when missing
  // +1: the array value itself, a one-element array for a single value, an empty array
  // when missing.
  CFArrayRef GetParamAsArrayCopy(CFStringRef name) const;
  CFDictionaryRef GetParams() const { return mParams; }

  // ---- Body ----
  // Stores the body (retained) and its type; with data, the headers "Content-Type" and
  // "Content-Length" are set to match, without data they are removed.
  void SetContent(CFStringRef type, CFDataRef data);
  // The dictionary's XML property list, type "text/xml; charset=UTF8". A null dictionary,
  // or one that is no property list (logged), leaves no body.
  void SetContent(CFDictionaryRef dictionary);
  // The packed body of the raw bytes and the dictionary, type "packed/packed"; no body
  // when the dictionary is no property list (logged).
  void SetPackedContent(CFDataRef raw, CFDictionaryRef dictionary);
  // The answer record's dictionary as XML, as SetContent(dictionary).
  void SetContent(CBaseResponse& response);
  // A broadcast message (borrowed): packed with its raw bytes when it has any, else its
  // fields as XML. Null leaves no body.
  void SetContent(CBaseMsg* message);
  // The text's UTF-8 bytes, type "text/html".
  void SetContentHTML(CFStringRef text);
  // Entries of the content dictionary, created when missing. Write turns that dictionary
  // into the body when no body was set; a body that was set wins over it.
  void SetContentInt(CFStringRef key, int32_t value);
  void SetContentString(CFStringRef key, CFStringRef value);  // null removes the entry
  void SetContentValue(CFStringRef key, CFTypeRef value);     // null removes the entry
  void SetContentParam(CFStringRef key, CFTypeRef value) { SetContentValue(key, value); }
  // The content dictionary (lent, owned by the message), created empty when missing.
  CFMutableDictionaryRef CreateContentInfo();
  // The body bytes, lent; null without a body.
  CFDataRef GetRawContent() const { return mContent; }
  // The body as a dictionary, parsed once and cached (lent): null without a body, for a
  // body that is no dictionary property list, or for a packed body whose lengths do not
  // fit. A packed body gives a mutable dictionary with the raw bytes under "raw" and the
  // whole body under "--content--".
  CFDictionaryRef GetResponse();
  // The body as an answer record over GetResponse() (lent, owned by the message; not
  // editable); null when GetResponse() is null.
  CBaseResponse* GetBaseResponse();

  // ---- Transfer ----
  // Reads one message of this message's type from the stream (retained as the message's
  // stream). 0; -1 for a null stream, an empty start line or one without a second part;
  // 1039 for a line, header count, parameter count or Content-Length over its bound; 1027
  // for a
  // Content-Length that is no decimal number or a start line that is not UTF-8, and for a
  // request with more than one Host header (which IsBadRequest then tells); otherwise
  // the stream's error (ENOTCONN when a peer closed before the message was complete, -1
  // when a memory stream ended).
  int32_t Read(CBaseStream* stream);
  // Whether the last Read refused a request that HTTP/1.1 answers with 400 (Bad Request)
  // rather than dropping it: one that names its host more than once, which a proxy and a
  // server could read as two different requests.
  bool IsBadRequest() const { return mBadRequest; }
  // Answers such a request with status 400 on the stream it was read from; 0 or the
  // error of SendResponse.
  int32_t AnswerBadRequest();
  // The process-wide bound on the bytes of bodies held by read messages (see
  // kHTTPDefaultBodyBudget), and the bytes held now. A message holds its body's bytes from
  // its Read until it is destroyed, read again or given another body.
  static void SetBodyBudget(size_t bytes, int32_t waitMilliseconds);
  static size_t GetBodyBudget();
  static size_t GetBodyBytesHeld();
  // Writes the message in one write. A message without a body first gets its content
  // dictionary (an empty one when none) as XML. 0; -1 for a null stream; 1006 when the
  // content dictionary is no property list; otherwise the stream's error.
  int32_t Write(CBaseStream* stream);
  // Writes the response to the stream this message was read from (-1 when none).
  int32_t SendResponse(CHTTPMessage& response);
  // Writes a new response whose body is the record's dictionary to the stream this message
  // was read from (-1 when none).
  int32_t SendResponse(CBaseResponse& response);

 protected:
  ~CHTTPMessage() override;

 private:
  void SetParamValue(CFStringRef name, CFTypeRef value);
  // Adds a parameter read from a query: a name seen again collects its values in an array,
  // appended to in place (every array in mParams while a query is read was made here), so
  // that reading a query costs time in proportion to its length.
  void AddReadParam(CFStringRef name, CFStringRef value);
  // Forgets everything a previous Read filled in.
  void ResetReadState();
  void ForgetParsedContent();
  // Gives the bytes this message reserved for its read body back to the budget.
  void ReleaseBodyBudget();
  // Reading, one step each (CHTTPMessageTransfer.cpp).
  int32_t ReadStartLine(CBaseStream* stream);
  int32_t ReadHeaders(CBaseStream* stream);
  // Into mReadHeaders; false when a header of that name was already read (the first is
  // kept).
  bool KeepReadHeader(const std::string& line);
  int32_t ReadQuery(const char* query, size_t length);

  HTTPMessageType mType;
  CFStringRef mHost = nullptr;           // retained
  CFStringRef mUri = nullptr;            // retained
  CFStringRef mMethod = nullptr;         // retained; "GET" unless set
  CFDataRef mContent = nullptr;          // retained body
  CFStringRef mContentType = nullptr;    // retained
  bool mChunked = false;
  bool mBadRequest = false;              // the last Read refused the request as a bad one
  int32_t mContentLength = 0;
  int32_t mStatusCode = 200;
  CBaseStream* mStream = nullptr;        // retained
  CFArrayRef mUriComponents = nullptr;   // retained
  CFStringRef mParseError = nullptr;     // retained
  CFMutableDictionaryRef mHeaders;       // owned: name -> text
  CFMutableDictionaryRef mReadHeaders;   // owned: lower-case name -> text, of the last Read
  CFMutableDictionaryRef mParams;        // owned: name -> string, number or array
  CFMutableDictionaryRef mContentInfo = nullptr;  // owned: built by the content setters
  CFDictionaryRef mResponse = nullptr;   // owned: the parsed body
  bool mResponseParsed = false;          // GetResponse has looked at the current body
  size_t mBudgetHeld = 0;                // bytes of the process-wide body budget held
  CBaseResponse* mBaseResponse = nullptr;  // owned: GetBaseResponse's record over mResponse
};

typedef class CHTTPMessage __ZRHttpMessage;
