// HTTP-framed messages: exact framing of requests and responses, parameter escaping, XML
// and packed bodies, refusal of malformed or oversized input, messages over real sockets,
// and one exchange with an independent HTTP client (curl) when it is installed.
#include "CHTTPMessage.h"
#include "CHTTPPackedContent.h"
#include "ZRErrors.h"
#include "ZRHttpMessage.h"
#include "ZRSocket.h"
#include "ZRStream.h"
#include "ZRTestSupport.h"
#include "ZRUtils.h"

#include <ZRCore/ZRHeld.h>
#include <CoreFoundation/CoreFoundation.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using zrtest::Utf8;

// A null value reads as "", so a caller that must tell absent data from empty data compares the
// pointer instead. The length is passed explicitly because the bytes may contain zeros, which
// would end a C string early.
std::string DataString(CFDataRef data) {
  if (!data) return "";
  return std::string(reinterpret_cast<const char*>(CFDataGetBytePtr(data)), CFDataGetLength(data));
}

// Holds one reference (+1) to a CoreFoundation value.
using CFRef = zrtest::Owned<>;

// A message held (+1): the core's holder.
using MessageRef = ZRHeld<__ZRHttpMessage, ZRHttpMessageRelease>;

// The bytes a message writes.
std::string Written(__ZRHttpMessage* message) {
  // A stream created over null data collects what is written to it in memory. Its bytes are copied
  // into the string before the release, since the data belongs to the stream. The checks here are
  // EXPECTs, so a failed write is reported and the caller still gets whatever was written up to
  // then.
  __ZRStream* stream = ZRStreamCreateForData(nullptr);
  EXPECT_EQ(0, ZRStreamOpen(stream));
  EXPECT_EQ(0, ZRHttpMessageWrite(message, stream));
  const std::string bytes = DataString(ZRStreamGetData(stream));
  ZRStreamRelease(stream);
  return bytes;
}

// Reads `bytes` into `message`; returns Read's result.
int32_t ReadFrom(__ZRHttpMessage* message, const std::string& bytes) {
  // The local reference to the data goes away before the stream is opened, so the stream has to
  // keep the bytes alive by itself. The result of the read is returned unchecked because many
  // callers expect a failure code.
  CFDataRef data = CFDataCreate(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(bytes.data()), bytes.size());
  __ZRStream* stream = ZRStreamCreateForData(data);
  CFRelease(data);
  EXPECT_EQ(0, ZRStreamOpen(stream));
  const int32_t result = ZRHttpMessageRead(message, stream);
  ZRStreamRelease(stream);
  return result;
}

// Expected bodies are built with the serializer itself rather than spelled out, so the tests that
// use this pin the framing and the lengths, not the layout of the XML.
std::string XmlOf(CFDictionaryRef dictionary) {
  CFRef xml(ZRUtilsCreateXMLData(kCFAllocatorDefault, dictionary));
  return DataString(static_cast<CFDataRef>(xml.get()));
}

// The caller owns the result (+1) and hands it to a CFRef.
CFDictionaryRef EmptyDictionary() {
  return CFDictionaryCreate(kCFAllocatorDefault, nullptr, nullptr, 0, &kCFTypeDictionaryKeyCallBacks,
                            &kCFTypeDictionaryValueCallBacks);
}

// Most significant byte first: 3 becomes 00 00 00 03. The cast to char keeps the low eight bits of
// each shifted value, and the braces build a string of exactly four characters, zeros included.
std::string BigEndian32(uint32_t value) {
  return std::string{static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
                     static_cast<char>(value)};
}

// ---- Framing ----------------------------------------------------------------------------

TEST(HttpMessageTest, PingRequestIsFramedExactly) {
  // No content is set on the request, yet it is written with a body: the XML list of an empty
  // dictionary. The expected length is therefore taken from that list and is not 0.
  MessageRef request(ZRHttpMessageCreateRequest(CFSTR("layers"), CFSTR("ping")));
  CFRef empty(EmptyDictionary());
  const std::string body = XmlOf(static_cast<CFDictionaryRef>(empty.get()));
  ASSERT_FALSE(body.empty());
  // The whole output is compared, so an added header, a changed order or a stray byte after the
  // body fails here as well.
  EXPECT_EQ("GET /layers?cmd=ping HTTP/1.1\r\n"
            "Content-Type: text/xml; charset=UTF8\r\n"
            "Content-Length: " + std::to_string(body.size()) + "\r\n"
            "\r\n" + body,
            Written(request.get()));
}

// Every status in the table makes a round trip: it is written, its line is checked, and the
// written bytes are read into a second message that must report the same number. 418 has no phrase
// of its own here and takes the one of 400; 599 takes the one of 500 in the same way.
TEST(HttpMessageTest, ResponsesCarryTheirStatusWithItsReasonAndTheirContent) {
  // A refusal never reads "OK" on its status line; a code without a phrase of its own
  // gets its class's.
  const struct {
    int32_t status;
    const char* line;
  } lines[] = {
      {200, "HTTP/1.1 200 OK\r\n"},
      {400, "HTTP/1.1 400 Bad Request\r\n"},
      {403, "HTTP/1.1 403 Forbidden\r\n"},
      {404, "HTTP/1.1 404 Not Found\r\n"},
      {500, "HTTP/1.1 500 Internal Server Error\r\n"},
      {503, "HTTP/1.1 503 Service Unavailable\r\n"},
      {418, "HTTP/1.1 418 Bad Request\r\n"},
      {599, "HTTP/1.1 599 Internal Server Error\r\n"},
  };
  for (const auto& c : lines) {
    MessageRef answer(ZRHttpMessageCreateResponse());
    ZRHttpMessageSetResponseCode(answer.get(), c.status);
    const std::string written = Written(answer.get());
    // A position of 0 means the output starts with the line. A match further in, or none at all,
    // gives another number and fails.
    EXPECT_EQ(0u, written.find(c.line)) << written;
    MessageRef back(ZRHttpMessageCreateResponse());
    ASSERT_EQ(0, ReadFrom(back.get(), written));
    EXPECT_EQ(c.status, back->GetStatusCode());
  }

  // The second half follows the content instead of the status: a negative number and a string go
  // into the dictionary, through the XML body and out again with their types kept.
  MessageRef response(ZRHttpMessageCreateResponse());
  ZRHttpMessageSetResponseCode(response.get(), 404);
  ZRHttpMessageSetContentInt(response.get(), CFSTR("result"), -6969);
  ZRHttpMessageSetContentString(response.get(), CFSTR("connection-id"), CFSTR("connection-id-0"));
  const std::string bytes = Written(response.get());
  EXPECT_EQ(0u, bytes.find("HTTP/1.1 404 Not Found\r\n")) << bytes;

  MessageRef read(ZRHttpMessageCreateResponse());
  ASSERT_EQ(0, ReadFrom(read.get(), bytes));
  EXPECT_EQ(404, read->GetStatusCode());
  // The type read back ends with its semicolon; what follows the space after it in the header is
  // not part of it.
  EXPECT_EQ("text/xml;", Utf8(read->GetContentType()));
  CFDictionaryRef content = ZRHttpMessageGetContent(read.get());
  ASSERT_NE(nullptr, content);
  EXPECT_EQ(-6969, ZRUtilsCFDictionaryGetValueInt(content, CFSTR("result")));
  EXPECT_EQ("connection-id-0", Utf8(ZRUtilsCFDictionaryGetValueCFStringRef(content, CFSTR("connection-id"))));
  // Parsed once, then the same dictionary.
  EXPECT_EQ(content, ZRHttpMessageGetContent(read.get()));
}

// In these cases everything but ASCII letters and digits is escaped, including "-", ".", "_" and
// "~", which URI syntax would allow as they are. Escaping works on UTF-8 bytes, so one accented
// letter gives two escapes, and a space becomes %20 rather than "+".
TEST(HttpMessageTest, ParameterValuesAreEscapedAndReadBackUnchanged) {
  struct Case {
    const char* value;
    const char* escaped;
  } cases[] = {
      {"a b&c", "a%20b%26c"},
      {"x/y?z=1#f", "x%2Fy%3Fz%3D1%23f"},
      {"100%", "100%25"},
      {"-._~", "%2D%2E%5F%7E"},
      {"[@!$'()*+,;:]", "%5B%40%21%24%27%28%29%2A%2B%2C%3B%3A%5D"},
      {"\xC3\xBC", "%C3%BC"},
      {"plain", "plain"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    CFRef value(CFStringCreateWithCString(kCFAllocatorDefault, c.value, kCFStringEncodingUTF8));
    MessageRef request(ZRHttpMessageCreateRequest(CFSTR("layers"), CFSTR("instance")));
    ZRHttpMessageAddParamString(request.get(), CFSTR("arg"), static_cast<CFStringRef>(value.get()));
    const std::string bytes = Written(request.get());
    // The expected text runs on through " HTTP/1.1", so it also proves that nothing follows the
    // value. For the empty value the line must hold "arg=" directly before that space.
    EXPECT_EQ(0u, bytes.find(std::string("GET /layers?cmd=instance&arg=") + c.escaped + " HTTP/1.1\r\n")) << bytes;

    // A message that is to be read into starts out bare. ZRHttpMessageCreateRequest would already
    // give it a uri and a cmd, and the checks below could then pass on those instead of on what
    // was parsed.
    MessageRef read(new CHTTPMessage(kHTTPMessageRequest));
    ASSERT_EQ(0, ReadFrom(read.get(), bytes));
    EXPECT_EQ("layers", Utf8(ZRHttpMessageGetUri(read.get())));
    EXPECT_EQ("instance", Utf8(ZRHttpMessageGetParamCmd(read.get())));
    EXPECT_EQ(c.value, Utf8(ZRHttpMessageGetParamString(read.get(), CFSTR("arg"))));
  }
}

// One value of each kind goes into a single query, which is written in the order of the calls with
// cmd first. The same bytes are then read back through the typed getters.
TEST(HttpMessageTest, NumbersAndArraysAsParameters) {
  MessageRef request(ZRHttpMessageCreateRequest(CFSTR("plugin_proxy"), CFSTR("get_image_tile")));
  ZRHttpMessageAddParamInt(request.get(), CFSTR("n"), -42);
  // 4000000000 is above 2147483647, the largest signed 32-bit value, so it comes out right only if
  // the unsigned type is kept up to the printing.
  request->SetParam(CFSTR("u"), uint32_t{4000000000u});
  request->SetParamDouble(CFSTR("d"), 0.5);
  const void* ids[] = {CFSTR("1"), CFSTR("2 3")};
  CFRef array(CFArrayCreate(kCFAllocatorDefault, ids, 2, &kCFTypeArrayCallBacks));
  // An array becomes one pair for each element under the same name: "1" and "2 3" give
  // id=1&id=2%203.
  ZRHttpMessageAddParams(request.get(), CFSTR("id"), static_cast<CFArrayRef>(array.get()));
  request->SetParamObj(CFSTR("obj"), kCFBooleanTrue);
  const std::string bytes = Written(request.get());
  // "-", "." and "_" are escaped too.
  EXPECT_EQ(0u, bytes.find("GET /plugin_proxy?cmd=get%5Fimage%5Ftile&n=%2D42&u=4000000000&d=0%2E5&id=1&id=2%203"
                           "&obj=true HTTP/1.1\r\n"))
      << bytes;

  MessageRef read(new CHTTPMessage(kHTTPMessageRequest));
  ASSERT_EQ(0, ReadFrom(read.get(), bytes));
  EXPECT_EQ(-42, ZRHttpMessageGetParamInt(read.get(), CFSTR("n")));
  EXPECT_EQ(0.5, ZRHttpMessageGetParamDouble(read.get(), CFSTR("d")));
  // The getters ending in Copy hand over a reference, hence the CFRef around their results. For a
  // missing name this one gives null, so the check further down has nothing to release.
  CFRef number(ZRHttpMessageGetParamNumberCopy(read.get(), CFSTR("n")));
  ASSERT_NE(nullptr, number.get());
  EXPECT_EQ(-42, ZRUtilsGetIntValue(static_cast<CFNumberRef>(number.get())));
  EXPECT_EQ(nullptr, ZRHttpMessageGetParamNumberCopy(read.get(), CFSTR("missing")));
  // The plain number getters answer 0 for a missing name, just as they would for a real 0. A
  // caller that must know the difference can use the number copy, which gives null.
  EXPECT_EQ(0, ZRHttpMessageGetParamInt(read.get(), CFSTR("missing")));
  EXPECT_EQ(0.0, ZRHttpMessageGetParamDouble(read.get(), CFSTR("missing")));
  // A repeated name reads as an array; the string getter does not pass it off as a string.
  EXPECT_EQ(nullptr, ZRHttpMessageGetParamString(read.get(), CFSTR("id")));
  CFRef values(ZRHttpMessageGetParamAsArrayCopy(read.get(), CFSTR("id")));
  CFArrayRef list = static_cast<CFArrayRef>(values.get());
  ASSERT_EQ(2, CFArrayGetCount(list));
  EXPECT_EQ("1", Utf8(static_cast<CFStringRef>(CFArrayGetValueAtIndex(list, 0))));
  EXPECT_EQ("2 3", Utf8(static_cast<CFStringRef>(CFArrayGetValueAtIndex(list, 1))));
  // The array getter has one shape for every case: a single value comes back as an array of one,
  // and a missing name as an empty array rather than null. Callers can loop without a check.
  CFRef single(ZRHttpMessageGetParamAsArrayCopy(read.get(), CFSTR("n")));
  EXPECT_EQ(1, CFArrayGetCount(static_cast<CFArrayRef>(single.get())));
  CFRef none(ZRHttpMessageGetParamAsArrayCopy(read.get(), CFSTR("missing")));
  EXPECT_EQ(0, CFArrayGetCount(static_cast<CFArrayRef>(none.get())));
}

TEST(HttpMessageTest, QueryPairsNeedExactlyOneEqualsSign) {
  MessageRef read(new CHTTPMessage(kHTTPMessageRequest));
  // Three pairs here are dropped: "flag" has no equals sign, "a=b=c" has two, and "%zz" is not a
  // valid escape. A dropped pair does not fail the read, and the good pairs around it, such as
  // api-version after the bad escape, are still found.
  ASSERT_EQ(0, ReadFrom(read.get(), "GET /server?cmd=connect&flag&a=b=c&id=1&id=2&bad=%zz&api-version=0 HTTP/1.1\r\n\r\n"));
  EXPECT_EQ("server", Utf8(ZRHttpMessageGetUri(read.get())));
  EXPECT_EQ("connect", Utf8(ZRHttpMessageGetParamCmd(read.get())));
  EXPECT_EQ(nullptr, ZRHttpMessageGetParamRaw(read.get(), CFSTR("flag")));
  EXPECT_EQ(nullptr, ZRHttpMessageGetParamRaw(read.get(), CFSTR("a")));
  EXPECT_EQ(nullptr, ZRHttpMessageGetParamRaw(read.get(), CFSTR("bad")));
  EXPECT_EQ("0", Utf8(ZRHttpMessageGetParamString(read.get(), CFSTR("api-version"))));
  CFRef ids(ZRHttpMessageGetParamAsArrayCopy(read.get(), CFSTR("id")));
  EXPECT_EQ(2, CFArrayGetCount(static_cast<CFArrayRef>(ids.get())));
  // Without a body (no Content-Length) the message has none.
  EXPECT_EQ(nullptr, ZRHttpMessageGetRawContent(read.get()));
  EXPECT_EQ(nullptr, ZRHttpMessageGetContent(read.get()));
}

TEST(HttpMessageTest, UriComponentsGiveVerbAndObject) {
  MessageRef read(new CHTTPMessage(kHTTPMessageRequest));
  // The path is split as object first and verb second: "/doc/open" gives the object "doc" and the
  // verb "open". The test releases neither string; they stay the message's own.
  ASSERT_EQ(0, ReadFrom(read.get(), "POST /doc/open HTTP/1.1\r\n\r\n"));
  EXPECT_EQ("POST", Utf8(read->GetMethod()));
  CFStringRef verb = nullptr;
  CFStringRef object = nullptr;
  ASSERT_EQ(0, read->GetVerbAndObject(verb, object));
  EXPECT_EQ("open", Utf8(verb));
  EXPECT_EQ("doc", Utf8(object));
  // A uri of one component cannot be split into two, so the call answers -1.
  read->SetUri(CFSTR("layers"));
  EXPECT_EQ(-1, read->GetVerbAndObject(verb, object));
}

TEST(HttpMessageTest, HeadersThatMatterAreReadAndOthersIgnored) {
  MessageRef read(new CHTTPMessage(kHTTPMessageRequest));
  // The header without a value, "Lonely:", sits in the middle on purpose: the headers after it
  // must still be read.
  ASSERT_EQ(0, ReadFrom(read.get(),
                        "GET /x HTTP/1.1\r\n"
                        "Host: 127.0.0.1:4000\r\n"
                        "Accept: */*\r\n"
                        "Lonely:\r\n"
                        "Transfer-encoding: chunked\r\n"
                        "Content-Type: text/html; charset=UTF8\r\n"
                        "Content-Length: 4\r\n"
                        "\r\n"
                        "<p/>"));
  EXPECT_EQ("127.0.0.1:4000", Utf8(read->GetHost()));
  EXPECT_TRUE(read->IsChunked());
  EXPECT_EQ("text/html;", Utf8(read->GetContentType()));
  // The body is measured by Content-Length here, and its four bytes come through unchanged
  // although the chunked flag is set as well.
  EXPECT_EQ(4, read->GetContentLength());
  EXPECT_EQ("<p/>", DataString(ZRHttpMessageGetRawContent(read.get())));
  // An HTML body is no property list.
  EXPECT_EQ(nullptr, ZRHttpMessageGetContent(read.get()));
  // The read itself succeeded, since it does not judge the body. The parse error is what tells a
  // body that could not be parsed from a message without one, because the content is null in both
  // cases.
  EXPECT_NE(nullptr, read->GetParseError());
}

TEST(HttpMessageTest, ReadHeadersAreFoundWhateverTheirCase) {
  MessageRef read(new CHTTPMessage(kHTTPMessageRequest));
  ASSERT_EQ(0, ReadFrom(read.get(),
                        "GET /x HTTP/1.1\r\n"
                        "origin:   http://evil.example  \r\n"
                        "Sec-Fetch-Site: cross-site\r\n"
                        "Referer:\r\n"
                        "Origin: http://second\r\n"
                        "\r\n"));
  // Two headers of this name were sent and the first one counts. The spaces on both sides of its
  // value are gone, and the name matches although it was sent in lower case.
  EXPECT_EQ("http://evil.example", Utf8(ZRHttpMessageGetHeader(read.get(), CFSTR("Origin"))));
  EXPECT_EQ("cross-site", Utf8(ZRHttpMessageGetHeader(read.get(), CFSTR("sec-fetch-site"))));
  // Present without a value still counts as present.
  ASSERT_NE(nullptr, ZRHttpMessageGetHeader(read.get(), CFSTR("REFERER")));
  EXPECT_EQ("", Utf8(ZRHttpMessageGetHeader(read.get(), CFSTR("Referer"))));
  // A header that was not sent gives null, unlike the empty Referer above, which gives an empty
  // string.
  EXPECT_EQ(nullptr, ZRHttpMessageGetHeader(read.get(), CFSTR("Host")));
  // A second read forgets the first one's headers.
  ASSERT_EQ(0, ReadFrom(read.get(), "GET /y HTTP/1.1\r\nHost: localhost:1\r\n\r\n"));
  EXPECT_EQ(nullptr, ZRHttpMessageGetHeader(read.get(), CFSTR("Origin")));
  EXPECT_EQ("localhost:1", Utf8(ZRHttpMessageGetHeader(read.get(), CFSTR("host"))));
}

TEST(HttpMessageTest, ContentLengthZeroMeansNoBody) {
  MessageRef read(ZRHttpMessageCreateResponse());
  // The bytes after the blank line must not be taken for a body. The raw content is then null, not
  // empty data.
  ASSERT_EQ(0, ReadFrom(read.get(), "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\nleftover"));
  EXPECT_EQ(nullptr, ZRHttpMessageGetRawContent(read.get()));
}

TEST(HttpMessageTest, HtmlContentIsUtf8Text) {
  MessageRef response(ZRHttpMessageCreateResponse());
  // The length counts bytes, not characters: "<b>" is 3, the letter takes 2 in UTF-8 and "</b>" is
  // 4, which makes 9 for a text of 8 characters.
  response->SetContentHTML(CFSTR("<b>\u00fc</b>"));
  const std::string bytes = Written(response.get());
  EXPECT_NE(std::string::npos, bytes.find("Content-Type: text/html\r\nContent-Length: 9\r\n\r\n<b>\xC3\xBC</b>")) << bytes;
}

// ---- Packed bodies ----------------------------------------------------------------------

TEST(HttpMessageTest, PackedBodyCarriesRawBytesBesideTheList) {
  // A zero byte and a byte above 0x7F, so any step that treats the body as a C string or as UTF-8
  // text would damage it.
  const UInt8 pixels[3] = {0x00, 0xFF, 0x7F};
  CFRef raw(CFDataCreate(kCFAllocatorDefault, pixels, 3));
  CFMutableDictionaryRef dictionary = ZRUtilsCFDictionaryCreateMutable2();
  // The CFRef owns the dictionary; the plain pointer beside it stays for the calls that need the
  // mutable type.
  CFRef owner(dictionary);
  CFDictionarySetValue(dictionary, CFSTR("raw"), raw.get());
  CFDictionarySetValue(dictionary, CFSTR("msg_name"), CFSTR("tile"));

  MessageRef request(ZRHttpMessageCreateRequest(CFSTR("server"), CFSTR("message")));
  ZRHttpMessageSetContent(request.get(), dictionary);
  // No type is set by the test: a dictionary with data under "raw" is what makes the message
  // choose the packed form, where the other requests here are written as text/xml.
  EXPECT_EQ("packed/packed", Utf8(request->GetContentType()));
  // raw length, raw bytes, list length, the list of the other entries.
  CFMutableDictionaryRef rest = CFDictionaryCreateMutableCopy(kCFAllocatorDefault, 0, dictionary);
  CFRef restOwner(rest);
  // The expected list is built from a copy, so the dictionary given to the request keeps its raw
  // entry.
  CFDictionaryRemoveValue(rest, CFSTR("raw"));
  const std::string list = XmlOf(rest);
  // For these three bytes the body is 00 00 00 03, the bytes themselves, the four-byte length of
  // the list, then the list. The string of raw bytes needs its explicit length because it starts
  // with a zero.
  const std::string expectedBody = BigEndian32(3) + std::string("\x00\xFF\x7F", 3) + BigEndian32(list.size()) + list;
  EXPECT_EQ(expectedBody, DataString(ZRHttpMessageGetRawContent(request.get())));

  MessageRef read(new CHTTPMessage(kHTTPMessageRequest));
  ASSERT_EQ(0, ReadFrom(read.get(), Written(request.get())));
  EXPECT_EQ("packed/packed", Utf8(read->GetContentType()));
  CFDictionaryRef content = ZRHttpMessageGetContent(read.get());
  ASSERT_NE(nullptr, content);
  EXPECT_EQ(std::string("\x00\xFF\x7F", 3), DataString(static_cast<CFDataRef>(CFDictionaryGetValue(content, CFSTR("raw")))));
  EXPECT_EQ("tile", Utf8(ZRUtilsCFDictionaryGetValueCFStringRef(content, CFSTR("msg_name"))));
  // A packed body that was read also carries its own complete bytes under "--content--", both
  // lengths included, beside the unpacked entries.
  EXPECT_EQ(expectedBody, DataString(static_cast<CFDataRef>(CFDictionaryGetValue(content, CFSTR("--content--")))));
}

TEST(HttpMessageTest, PackedBodiesWhoseLengthsDoNotFitGiveNoContent) {
  // Lengths near the top of 32 bits test the arithmetic of the bounds check. 0xFFFFFFFF plus the 4
  // bytes of the length field wraps to 3 in 32 bits, which would seem to fit a body of 7 bytes,
  // and 0xFFFFFFF0 taken as a signed number is -16.
  CFRef empty(EmptyDictionary());
  const std::string list = XmlOf(static_cast<CFDictionaryRef>(empty.get()));
  const std::string arrayList =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><array/></plist>";
  struct Case {
    const char* name;
    std::string body;
  } cases[] = {
      {"shorter than a length", std::string("\x00\x00", 2)},
      {"raw length past the end", BigEndian32(100) + "abc"},
      {"raw length near 4 GiB", BigEndian32(0xFFFFFFFFu) + "abc"},
      {"no list length", BigEndian32(1) + "a" + "\x00\x00"},
      {"list length past the end", BigEndian32(1) + "a" + BigEndian32(list.size() + 1) + list},
      {"list length near 4 GiB", BigEndian32(0) + BigEndian32(0xFFFFFFF0u) + list},
      {"list not a dictionary", BigEndian32(0) + BigEndian32(arrayList.size()) + arrayList},
      {"list not a property list", BigEndian32(0) + BigEndian32(5) + "hello"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MessageRef message(ZRHttpMessageCreateResponse());
    CFRef body(CFDataCreate(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(c.body.data()), c.body.size()));
    // The type and the bytes are set directly, without framing, so a null result comes from the
    // unpacking and not from a failed read.
    message->SetContent(CFSTR("packed/packed"), static_cast<CFDataRef>(body.get()));
    EXPECT_EQ(nullptr, ZRHttpMessageGetContent(message.get()));
  }
  // The well-formed neighbour of those cases parses, so the refusals are about the lengths.
  const std::string good = BigEndian32(1) + "a" + BigEndian32(list.size()) + list;
  CFRef body(CFDataCreate(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(good.data()), good.size()));
  CFRef parsed(HTTPCreateDictionaryFromPackedContent(static_cast<CFDataRef>(body.get()), nullptr));
  EXPECT_NE(nullptr, parsed.get());
}

// ---- Malformed input --------------------------------------------------------------------

// "GET /x?id=0&id=1&..." with `count` pairs of one name.
std::string RepeatedParams(int32_t count) {
  std::string line = "GET /x?";
  // Each value is its own index, so a count of 3 gives id=0&id=1&id=2. That lets a reader of the
  // parameters check their order as well as their number.
  for (int32_t i = 0; i < count; ++i) line += (i ? "&id=" : "id=") + std::to_string(i);
  return line + " HTTP/1.1\r\n\r\n";
}

TEST(HttpMessageTest, MalformedOrOversizedInputIsRefused) {
  // The name, the colon and the space add 8 characters to the value, so this line is 8 over the
  // bound.
  const std::string longHeader = "X-Long: " + std::string(kHTTPMaxHeaderLineLength, 'a');
  std::string manyHeaders;
  // The loop includes the bound itself, which makes one header more than allowed.
  for (int i = 0; i <= kHTTPMaxHeaderCount; ++i) manyHeaders += "X-H: " + std::to_string(i) + "\r\n";
  // The expected codes fall into three groups: -1 where the input ends too soon or the start line
  // lacks its parts, kZRMalformedData1Err for text that cannot be understood, and
  // kZRBlockTooLongErr for a bound that is passed. A length with too many digits for 64 bits
  // belongs to the last group, while "12x" belongs to the second.
  struct Case {
    const char* name;
    std::string bytes;
    int32_t result;
  } cases[] = {
      {"empty stream", "", -1},
      {"empty start line", "\r\n\r\n", -1},
      {"start line without a second part", "GET\r\n\r\n", -1},
      {"start line not UTF-8", "G\xFF\xFE /x HTTP/1.1\r\n\r\n", kZRMalformedData1Err},
      {"start line over its bound", "GET /" + std::string(kHTTPMaxStartLineLength, 'a') + " HTTP/1.1\r\n\r\n",
       kZRBlockTooLongErr},
      {"header line over its bound", "GET /x HTTP/1.1\r\n" + longHeader + "\r\n\r\n", kZRBlockTooLongErr},
      {"too many headers", "GET /x HTTP/1.1\r\n" + manyHeaders + "\r\n", kZRBlockTooLongErr},
      {"too many parameters", RepeatedParams(kHTTPMaxParamCount + 1), kZRBlockTooLongErr},
      {"negative length", "GET /x HTTP/1.1\r\nContent-Length: -5\r\n\r\n", kZRMalformedData1Err},
      {"length not a number", "GET /x HTTP/1.1\r\nContent-Length: abc\r\n\r\n", kZRMalformedData1Err},
      {"length with trailing junk", "GET /x HTTP/1.1\r\nContent-Length: 12x\r\n\r\n", kZRMalformedData1Err},
      {"length one over the bound",
       "GET /x HTTP/1.1\r\nContent-Length: " + std::to_string(int64_t{kHTTPMaxContentLength} + 1) + "\r\n\r\n",
       kZRBlockTooLongErr},
      {"length beyond 64 bits", "GET /x HTTP/1.1\r\nContent-Length: 99999999999999999999999\r\n\r\n",
       kZRBlockTooLongErr},
      {"missing blank line", "GET /x HTTP/1.1\r\nHost: a\r\n", -1},
      {"lone LF does not end a line", "GET /x HTTP/1.1\n\n", -1},
      {"truncated body", "GET /x HTTP/1.1\r\nContent-Length: 10\r\n\r\nabc", -1},
      // The largest length allowed, with almost nothing behind it: refused when the bytes
      // run out, without reserving the announced size first.
      {"bound length, tiny body",
       "GET /x HTTP/1.1\r\nContent-Length: " + std::to_string(kHTTPMaxContentLength) + "\r\n\r\nabc", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MessageRef read(new CHTTPMessage(kHTTPMessageRequest));
    EXPECT_EQ(c.result, ReadFrom(read.get(), c.bytes));
    // A refused message keeps no partial body: after the truncated case the "abc" that did arrive
    // is not offered as content.
    EXPECT_EQ(nullptr, ZRHttpMessageGetRawContent(read.get()));
  }
  MessageRef read(new CHTTPMessage(kHTTPMessageRequest));
  // A null stream is answered with -1 in both directions.
  EXPECT_EQ(-1, ZRHttpMessageRead(read.get(), nullptr));
  EXPECT_EQ(-1, ZRHttpMessageWrite(read.get(), nullptr));
  // Nothing to answer on: the message was not read from a stream.
  MessageRef response(ZRHttpMessageCreateResponse());
  EXPECT_EQ(-1, ZRHttpMessageSendResponse(response.get(), response.get()));
}

TEST(HttpMessageTest, LinesAtTheirBoundsAreAccepted) {
  // The 8 taken off is the length of "X-Long: ". The bound covers the name and the value together
  // but not the line end, and the assertion below holds the test to that sum.
  const std::string header = "X-Long: " + std::string(kHTTPMaxHeaderLineLength - 8, 'a');
  ASSERT_EQ(kHTTPMaxHeaderLineLength, header.size());
  std::string headers;
  // Starting at 1 gives one short header fewer than the bound, which leaves room for the long one:
  // together they make exactly the number allowed.
  for (int i = 1; i < kHTTPMaxHeaderCount; ++i) headers += "X-H: 1\r\n";
  MessageRef read(new CHTTPMessage(kHTTPMessageRequest));
  EXPECT_EQ(0, ReadFrom(read.get(), "GET /x HTTP/1.1\r\n" + header + "\r\n" + headers + "\r\n"));

  // As many repeats of one name as allowed: every value, in order.
  MessageRef many(new CHTTPMessage(kHTTPMessageRequest));
  ASSERT_EQ(0, ReadFrom(many.get(), RepeatedParams(kHTTPMaxParamCount)));
  CFRef ids(ZRHttpMessageGetParamAsArrayCopy(many.get(), CFSTR("id")));
  CFArrayRef list = static_cast<CFArrayRef>(ids.get());
  ASSERT_EQ(kHTTPMaxParamCount, CFArrayGetCount(list));
  // An ASSERT, so the first value out of place ends the test instead of reporting each one after
  // it.
  for (CFIndex i = 0; i < CFArrayGetCount(list); ++i)
    ASSERT_EQ(std::to_string(i), Utf8(static_cast<CFStringRef>(CFArrayGetValueAtIndex(list, i))));
}

// ---- Over sockets -----------------------------------------------------------------------

// A listener on 127.0.0.1 at a port the system chose.
class HttpOverSocketTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mListener = ZRSocketCreate();
    // Port 0 lets the system pick a free one, so tests running at the same time do not collide.
    // The number can be asked for only after the listen has succeeded, hence the order.
    ASSERT_EQ(0, ZRSocketListen(mListener, 0, 4));
    mPort = ZRSocketGetPort(mListener);
  }
  void TearDown() override { ZRSocketRelease(mListener); }

  // A stream over a new connection to the listener (+1).
  __ZRStream* ConnectStream() {
    // The address and the timeouts are set before the stream is opened, as the opening is what
    // connects. The stream keeps its own hold on the socket, so the local reference is given up at
    // once and the caller has only the stream to release.
    __ZRSocket* socket = ZRSocketCreate();
    EXPECT_EQ(0, ZRSocketSetAddressLoopback(socket, mPort));
    EXPECT_EQ(0, ZRSocketSetTimeouts(socket, 10, 10));
    __ZRStream* stream = ZRStreamCreateForSocket(socket);
    ZRSocketRelease(socket);
    EXPECT_EQ(0, ZRStreamOpen(stream));
    return stream;
  }
  // A stream over the next accepted connection (+1), or null.
  __ZRStream* AcceptStream() {
    __ZRSocket* accepted = nullptr;
    // Null lets the caller decide what a failed accept means. The server thread of the curl test
    // relies on it to leave when the listener is closed under it.
    if (ZRSocketAccept(mListener, &accepted) != 0) return nullptr;
    ZRSocketSetTimeouts(accepted, 10, 10);  // a broken test fails instead of hanging
    // Unlike the client's stream, this one is not opened here: an accepted socket is connected
    // already.
    __ZRStream* stream = ZRStreamCreateForSocket(accepted);
    ZRSocketRelease(accepted);
    return stream;
  }

  // Created in SetUp and released in TearDown; the streams made from it belong to the test that
  // asked for them.
  __ZRSocket* mListener = nullptr;
  uint16_t mPort = 0;
};

TEST_F(HttpOverSocketTest, RequestAndResponseCrossALoopbackConnection) {
  // One thread can play both sides because the system completes a connection to a listening socket
  // before it is accepted. The connection waits in the queue until AcceptStream takes it.
  __ZRStream* client = ConnectStream();
  __ZRStream* server = AcceptStream();
  ASSERT_NE(nullptr, server);

  MessageRef request(ZRHttpMessageCreateRequest(CFSTR("server"), CFSTR("connect")));
  ZRHttpMessageAddParamInt(request.get(), CFSTR("api-version"), 0);
  // The small message fits in the socket's buffers, so the write returns although nobody is
  // reading yet.
  ASSERT_EQ(0, ZRHttpMessageWrite(request.get(), client));

  MessageRef received(new CHTTPMessage(kHTTPMessageRequest));
  ASSERT_EQ(0, ZRHttpMessageRead(received.get(), server));
  EXPECT_EQ("connect", Utf8(ZRHttpMessageGetParamCmd(received.get())));
  EXPECT_EQ(0, ZRHttpMessageGetParamInt(received.get(), CFSTR("api-version")));
  MessageRef answer(ZRHttpMessageCreateResponse());
  ZRHttpMessageSetContentInt(answer.get(), CFSTR("result"), 0);
  ZRHttpMessageSetContentString(answer.get(), CFSTR("connection-id"), CFSTR("connection-id-0"));
  // No stream is passed: the answer goes out on the one the request was read from, which the
  // received message remembers.
  ASSERT_EQ(0, ZRHttpMessageSendResponse(received.get(), answer.get()));

  MessageRef reply(ZRHttpMessageCreateResponse());
  ASSERT_EQ(0, ZRHttpMessageRead(reply.get(), client));
  CFDictionaryRef content = ZRHttpMessageGetContent(reply.get());
  ASSERT_NE(nullptr, content);
  EXPECT_EQ("connection-id-0", Utf8(ZRUtilsCFDictionaryGetValueCFStringRef(content, CFSTR("connection-id"))));

  // The client goes away (the reply still holds its stream): the next read on the server
  // ends with ENOTCONN.
  ZRStreamClose(client);
  ZRStreamRelease(client);
  MessageRef none(new CHTTPMessage(kHTTPMessageRequest));
  // The connection ended before a first byte of a new message. That has a code of its own, so a
  // server can tell a client that left from a message it could not read, such as the empty
  // in-memory stream, which gives -1.
  EXPECT_EQ(ENOTCONN, ZRHttpMessageRead(none.get(), server));
  ZRStreamRelease(server);
}

TEST_F(HttpOverSocketTest, BackToBackMessagesInOneWriteAreReadOneAfterTheOther) {
  __ZRStream* client = ConnectStream();
  __ZRStream* server = AcceptStream();
  ASSERT_NE(nullptr, server);
  // The header reads pull the first body and the whole second message into the socket's
  // buffer; nothing of it may be lost.
  const UInt8 pixels[5] = {1, 2, 3, 4, 5};
  CFRef raw(CFDataCreate(kCFAllocatorDefault, pixels, 5));
  CFMutableDictionaryRef dictionary = ZRUtilsCFDictionaryCreateMutable2();
  CFRef owner(dictionary);
  CFDictionarySetValue(dictionary, CFSTR("raw"), raw.get());
  MessageRef first(ZRHttpMessageCreateRequest(CFSTR("server"), CFSTR("message")));
  ZRHttpMessageSetContent(first.get(), dictionary);
  MessageRef second(ZRHttpMessageCreateRequest(CFSTR("layers"), CFSTR("ping")));
  // Both messages go out in a single write, so bytes of the second one can already be there while
  // the first is being read.
  const std::string both = Written(first.get()) + Written(second.get());
  ASSERT_EQ(0, ZRStreamWrite(client, both.data(), both.size()));

  MessageRef readFirst(new CHTTPMessage(kHTTPMessageRequest));
  ASSERT_EQ(0, ZRHttpMessageRead(readFirst.get(), server));
  CFDictionaryRef content = ZRHttpMessageGetContent(readFirst.get());
  ASSERT_NE(nullptr, content);
  EXPECT_EQ(std::string("\x01\x02\x03\x04\x05", 5), DataString(static_cast<CFDataRef>(CFDictionaryGetValue(content, CFSTR("raw")))));
  MessageRef readSecond(new CHTTPMessage(kHTTPMessageRequest));
  ASSERT_EQ(0, ZRHttpMessageRead(readSecond.get(), server));
  EXPECT_EQ("layers", Utf8(ZRHttpMessageGetUri(readSecond.get())));
  EXPECT_EQ("ping", Utf8(ZRHttpMessageGetParamCmd(readSecond.get())));
  // Even the ping has a body to parse, the empty list. It is found only if the first read stopped
  // exactly at the end of its own body; one byte more or less would shift everything after it.
  EXPECT_NE(nullptr, ZRHttpMessageGetContent(readSecond.get()));

  ZRStreamRelease(server);
  ZRStreamRelease(client);
}

// An independent HTTP client talks to a tiny server made of these classes.
TEST_F(HttpOverSocketTest, CurlExchangesAMessageWithUs) {
  // The shell answers 0 when it finds the program. Without it the test is skipped, not failed.
  if (std::system("command -v curl >/dev/null 2>&1") != 0) GTEST_SKIP() << "curl is not installed";

  // The server thread fills these by reference, and the test reads them only after the join. They
  // are plain strings because the messages they come from are gone when the thread ends.
  std::string uri, cmd, arg, host, sentValue;
  // No read has happened yet. If the accept fails this value stays, and the final check on 0 fails
  // with curl's output beside it.
  int32_t readResult = -2;
  std::thread server([&] {
    __ZRStream* stream = AcceptStream();
    if (!stream) return;
    MessageRef request(new CHTTPMessage(kHTTPMessageRequest));
    readResult = ZRHttpMessageRead(request.get(), stream);
    if (readResult == 0) {
      uri = Utf8(ZRHttpMessageGetUri(request.get()));
      cmd = Utf8(ZRHttpMessageGetParamCmd(request.get()));
      arg = Utf8(ZRHttpMessageGetParamString(request.get(), CFSTR("arg")));
      host = Utf8(request->GetHost());
      CFDictionaryRef content = ZRHttpMessageGetContent(request.get());
      sentValue = Utf8(content ? ZRUtilsCFDictionaryGetValueCFStringRef(content, CFSTR("sent")) : nullptr);
      // No status is set on this response, so the 200 that curl reports at the end is the default
      // one.
      MessageRef response(ZRHttpMessageCreateResponse());
      ZRHttpMessageSetContentString(response.get(), CFSTR("reply"), CFSTR("pong"));
      ZRHttpMessageSendResponse(request.get(), response.get());
    }
    ZRStreamRelease(stream);
  });

  // The body contains no single quote, since the shell command below wraps it in single quotes.
  const std::string body =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>sent</key>"
      "<string>hello</string></dict></plist>";
  const std::string port = std::to_string(mPort);
  // Sending data would make curl choose POST, so GET is asked for explicitly, and --data-binary
  // passes the bytes from the pipe unchanged. The -w option adds a newline and the status after
  // the reply, and the error output is joined in so that a failure message shows what curl said.
  const std::string command = "printf '%s' '" + body +
                              "' | curl -s -S --max-time 10 -X GET -H 'Content-Type: text/xml; charset=UTF8' "
                              "--data-binary @- -w '\\n%{http_code}' 'http://127.0.0.1:" +
                              port + "/layers?cmd=ping&arg=a%20b%26c' 2>&1";
  const std::string output = zrtest::CommandOutput(command);
  ZRSocketClose(mListener);  // ends the accept if curl never connected
  // The join comes before the first ASSERT: a failed ASSERT returns from the test, and destroying
  // a thread that is still joinable would end the whole process.
  server.join();

  ASSERT_EQ(0, readResult) << output;
  EXPECT_EQ("layers", uri);
  EXPECT_EQ("ping", cmd);
  EXPECT_EQ("a b&c", arg);
  EXPECT_EQ("127.0.0.1:" + port, host);
  EXPECT_EQ("hello", sentValue);
  EXPECT_NE(std::string::npos, output.find("<key>reply</key>")) << output;
  EXPECT_NE(std::string::npos, output.find("<string>pong</string>")) << output;
  // The last four characters are the newline and the status added by -w. Output shorter than that
  // is compared as a whole, because subtracting 4 from a smaller unsigned size would wrap and make
  // substr throw.
  EXPECT_EQ("\n200", output.substr(output.size() >= 4 ? output.size() - 4 : 0)) << output;
}

}  // namespace
