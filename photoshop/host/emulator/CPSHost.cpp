/*
 * Keeps the process-wide host state: open documents with their history, registered plug-ins and
 * the recording. Documents are found by ID, and the current one is stored as an ID too, so
 * removing a document leaves no pointer behind in that field. An event edits a document's content
 * and then calls Changed, which turns the result into a history state. Only the recording is
 * locked here.
 */
#include "CPSHost.h"

#include <QtCore/QString>

#include <ZRCore/ZRUtils.h>

#include <algorithm>

CPSHost& CPSHost::Shared() {
  // Never destroyed: plug-ins may still call into the host while the process exits.
  static CPSHost* host = new CPSHost;
  return *host;
}

// IDs start at 1, so the 0 of a host without documents finds nothing and gives null.
PSEmuDocument* CPSHost::Current() { return Document(mCurrentDocumentID); }

PSEmuDocument* CPSHost::Document(int32_t documentID) {
  for (auto& document : mDocuments)
    if (document->documentID == documentID) return document.get();
  return nullptr;
}

// The returned pointer survives later additions, since the vector holds owners and not the
// documents themselves. It ends with RemoveDocument or Reset.
PSEmuDocument* CPSHost::AddDocument(PSEmuContent content, std::u16string title, std::u16string stateName) {
  auto document = std::make_unique<PSEmuDocument>();
  document->documentID = mNextDocumentID++;
  document->title = std::move(title);
  document->content = std::move(content);
  document->history.push_back(PSEmuHistoryState{std::move(stateName), document->content});
  document->currentState = 0;
  mCurrentDocumentID = document->documentID;
  mDocuments.push_back(std::move(document));
  return mDocuments.back().get();
}

void CPSHost::RemoveDocument(int32_t documentID) {
  mDocuments.erase(std::remove_if(mDocuments.begin(), mDocuments.end(),
                                  [&](const auto& document) { return document->documentID == documentID; }),
                   mDocuments.end());
  // The newest remaining document takes over: with 1, 2 and 3 open, removing the current 3 makes 2
  // current. Removing another one leaves the current one alone.
  if (mCurrentDocumentID == documentID) mCurrentDocumentID = mDocuments.empty() ? 0 : mDocuments.back()->documentID;
}

void CPSHost::Changed(PSEmuDocument& document, const std::u16string& name) {
  document.dirty = true;
  if (mSuspendDepth > 0) return;
  // With five states and the third current (index 2), two are dropped and the new one becomes
  // index 3.
  document.history.resize(static_cast<size_t>(document.currentState) + 1);
  document.history.push_back(PSEmuHistoryState{name, document.content});
  // The floor of 1 keeps the new state even when the limit is 0 or less. The index is set after
  // this loop because each erase shifts it.
  while (static_cast<int32_t>(document.history.size()) > std::max(mMaxHistoryStates, 1))
    document.history.erase(document.history.begin());
  document.currentState = static_cast<int32_t>(document.history.size()) - 1;
}

CPSPlugin* CPSHost::PluginForEvent(uint32_t event) {
  for (auto& plugin : mPlugins)
    if (plugin->event == event) return plugin.get();
  return nullptr;
}

uint64_t CPSHost::MaxDocumentBytes() const {
  if (mMaxDocumentBytes != 0) return mMaxDocumentBytes;
  return ZRUtilsGetPhysicalMemoryBytes() / 2;
}

void* CPSHost::FormatForExtension(const std::string& extension) {
  // Only the request is lowered, so extensions must be registered in lower case. The first plug-in
  // that matches wins.
  const std::string wanted = QString::fromStdString(extension).toLower().toStdString();
  for (auto& plugin : mPlugins)
    if (plugin->kind == CPSPluginKind::Format)
      for (const std::string& known : plugin->extensions)
        if (known == wanted) return plugin->entry;
  return nullptr;
}

CPSPlugin* CPSHost::PluginForRef(SPPluginRef reference) {
  // A reference is a plug-in's address, compared but never dereferenced, so an outdated one simply
  // gives null.
  for (auto& plugin : mPlugins)
    if (reinterpret_cast<SPPluginRef>(plugin.get()) == reference) return plugin.get();
  return nullptr;
}

void CPSHost::Record(std::string line) {
  std::lock_guard<std::mutex> lock(mRecordMutex);
  mRecording.push_back(std::move(line));
}

// Returns a copy made under the lock, so the caller can read it while others record.
std::vector<std::string> CPSHost::Recording() const {
  std::lock_guard<std::mutex> lock(mRecordMutex);
  return mRecording;
}

void CPSHost::ClearRecording() {
  std::lock_guard<std::mutex> lock(mRecordMutex);
  mRecording.clear();
}

// Every pointer and handle lent before is invalid afterwards. mNextDocumentID keeps counting, so
// new documents do not take the IDs of forgotten ones.
void CPSHost::Reset() {
  mDocuments.clear();
  mCurrentDocumentID = 0;
  mPlugins.clear();
  mActions.clear();
  mCalls.clear();
  mPlayDepth = 0;
  mSuspendDepth = 0;
  mMaxHistoryStates = 50;
  mMaxDocumentBytes = 0;
  mNonLinearHistory = false;
  mDescriptors.Clear();
  mReferences.Clear();
  mZStrings.Clear();
  mHandles.Clear();
  mBuffers.Clear();
  mPorts.Clear();
  ClearRecording();
}

PSEmuDocument* CPSHost::CallDocument() {
  // If the innermost run's document has been removed, this gives null and does not fall back to
  // the current one.
  if (!mCalls.empty()) return Document(mCalls.back()->documentID);
  return Current();
}

std::u16string PSEmuUtf16(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<int>(text.size())).toStdU16String();
}

std::string PSEmuUtf8(const std::u16string& text) {
  return QString::fromUtf16(text.data(), static_cast<int>(text.size())).toStdString();
}
