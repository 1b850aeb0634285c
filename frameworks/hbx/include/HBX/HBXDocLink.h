// HBXDocLink: how a tool's undo commands reach the document they were made for. The tool
// hands its commands the link of its document; when the tool leaves that document (another
// document is set, or the tool goes with its document) the link is cut, and a command that
// outlived its document refuses to act instead of writing into whatever is there now.
//
// Shared between the tool and its commands; read and cut on the main thread.
#pragma once

#include <HBX/HBXExport.h>

#include <memory>

class HBXDoc;

class HBX_EXPORT HBXDocLink {
 public:
  explicit HBXDocLink(HBXDoc* doc) : mDoc(doc) {}

  static std::shared_ptr<HBXDocLink> make(HBXDoc* doc) { return std::make_shared<HBXDocLink>(doc); }

  // The document, or null once the link is cut.
  HBXDoc* doc() const { return mDoc; }
  void cut() { mDoc = nullptr; }

 private:
  HBXDoc* mDoc;  // lent
};
