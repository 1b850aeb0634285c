// The plug-in's client against a request server over loopback: it connects (with
// "LOCALHOST" written in capitals), asks "server_info" and sends "run_plugin" with its run
// record, which the server reads back whole.
#include <ProxyProtocol/CRemotePluginAPI.h>
#include <ProxyProtocol/CRunInfo.h>
#include <ProxyProtocol/ProxyDictionary.h>

#include <ZRCore/ZRHttpMessage.h>
#include <ZRCore/ZRServer.h>

#include <gtest/gtest.h>

#include <mutex>
#include <string>

namespace {

// What the server side saw; guarded by mutex (written on the connection's thread).
struct Seen {
  std::mutex mutex;
  std::string commands;
  std::string pluginID;
  // -1 is a value the test does not expect, so it shows that no "run_plugin" record was loaded. A
  // loaded record gives 0 when the key is missing and 1 when the client's default arrived.
  int32_t saveDoc = -1;
};
Seen gSeen;

std::string text(CFStringRef s) {
  char buffer[256];
  // Null, and text that does not fit the 256 bytes, both read as an empty string, so a failed
  // conversion shows up as a mismatch in the expectations.
  return s != nullptr && CFStringGetCString(s, buffer, sizeof(buffer), kCFStringEncodingUTF8) ? buffer : "";
}

int32_t handle(__ZRServerConnection*, __ZRHttpMessage* request, void*) {
  __ZRHttpMessage* response = ZRHttpMessageCreateResponse();
  const std::string cmd = text(ZRHttpMessageGetParamCmd(request));
  {
    std::lock_guard<std::mutex> lock(gSeen.mutex);
    // The commands are joined in order of arrival, so one string comparison at the end checks the
    // order as well as the absence of extra or repeated commands.
    gSeen.commands += cmd + ";";
    if (cmd == "run_plugin") {
      CFDictionaryRef content = ZRHttpMessageGetContent(request);
      auto* record = new CRunInfo();
      record->Load(content);
      // The ID is copied into a std::string here because the record is released below, while the
      // test reads the result much later.
      gSeen.pluginID = text(record->GetHBXPluginID());
      gSeen.saveDoc = record->mSaveDoc;
      record->Release();
    }
  }
  if (cmd == "server_info") {
    ZRHttpMessageSetContentInt(response, CFSTR("in_use"), 0);
    ZRHttpMessageSetContentInt(response, CFSTR("ready_to_run"), 1);
    ZRHttpMessageSetContentInt(response, CFSTR("supports_non_RGB"), 1);
  }
  // Each command gets a response. For "run_plugin" and "proxy_finished" it carries no content, and
  // the client still takes that as success.
  ZRHttpMessageSendResponse(request, response);
  ZRHttpMessageRelease(response);
  return 0;
}

int32_t create(__ZRServerConnection* connection, __ZRHttpMessage*, void*) {
  // Static storage keeps the table valid after this function returns, since only its address is
  // handed to the connection.
  static const ZRServerConnectionCallbacks kCallbacks = {nullptr, &handle, nullptr};
  ZRServerConnectionSetCallbacks(connection, &kCallbacks, nullptr);
  return 0;
}

TEST(ProxyLoopbackTest, ClientConnectsAsksAndRuns) {
  __ZRServer* server = ZRServerCreate();
  ASSERT_EQ(0, ZRServerInitialize(server));
  ZRServerSetConnectionCreateCB(server, &create, nullptr);
  // Port 0 lets the system choose a free port, so runs do not collide; the client asks the server
  // for the chosen number below.
  ASSERT_EQ(0, ZRServerStartListening(server, kZRServerListenLoopback, 0));

  auto* client = new CRemotePluginAPI();
  ASSERT_EQ(0, client->ConnectToServer(CFSTR("LOCALHOST"), ZRServerGetListeningPort(server)));
  // Each flag starts as the opposite of the expected answer, so a value that GetServerInfo leaves
  // untouched fails the test.
  bool inUse = true, ready = false, nonRGB = false;
  ASSERT_EQ(0, client->GetServerInfo(inUse, ready, nonRGB));
  EXPECT_FALSE(inUse);
  EXPECT_TRUE(ready);
  EXPECT_TRUE(nonRGB);

  auto* record = new CRunInfo();
  record->SetHBXPluginID(CFSTR("com.mavrelsoftware.hbx.kestinresizeplugin"));
  record->mProductType = 8;
  ASSERT_EQ(0, client->RunPlugin(record));
  EXPECT_EQ(0, client->ProxyFinished());
  record->Release();
  client->Disconnect();
  client->Release();
  ZRServerShutdown(server);
  ZRServerSetConnectionCreateCB(server, nullptr, nullptr);
  ZRServerRelease(server);

  std::lock_guard<std::mutex> lock(gSeen.mutex);
  EXPECT_EQ("server_info;run_plugin;proxy_finished;", gSeen.commands);
  EXPECT_EQ("com.mavrelsoftware.hbx.kestinresizeplugin", gSeen.pluginID);
  // The test never sets mSaveDoc: 1 is the default of a new record, and it has travelled through
  // the dictionary and back.
  EXPECT_EQ(1, gSeen.saveDoc);
}

TEST(ProxyLoopbackTest, NoServerFailsWithoutHanging) {
  auto* client = new CRemotePluginAPI();
  // A port nobody listens on (the server above has gone; port 1 needs privileges).
  EXPECT_NE(0, client->ConnectToServer(CFSTR("127.0.0.1"), 1));
  bool inUse = true, ready = false, nonRGB = false;
  EXPECT_NE(0, client->GetServerInfo(inUse, ready, nonRGB));
  // inUse went in as true, so the failing call must itself have written false.
  EXPECT_FALSE(inUse);
  client->Release();
}

}  // namespace
