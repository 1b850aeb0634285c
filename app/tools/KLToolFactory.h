// KLToolFactory: which tool controller class each tool id makes. Each tool class adds its
// row where it is defined (add), so a document's tool manager makes only tools that exist;
// an id without a row makes no tool. A tool is handed the services of the document's tool
// manager that makes it (KLToolServices) and takes those it uses.
#pragma once

#include <HBX/HBXTypes.h>

#include <QHash>
#include <QString>

#include <functional>

class HBXToolCtrlrBase;
struct KLToolServices;

class KLToolFactory {
 public:
  // Makes a new controller (+1) for the id, handed the tools' `services`.
  typedef std::function<HBXToolCtrlrBase*(HBXPreviewerToolName id, const KLToolServices& services)> Maker;

  // Adds or replaces the row of the id; an empty maker removes it, which brings back the
  // application's own class for an id that has one.
  static void add(HBXPreviewerToolName id, const Maker& maker);
  // +1: a new controller, or null for an id without a row.
  static HBXToolCtrlrBase* create(HBXPreviewerToolName id, const KLToolServices& services);
};

// Fills the rows of the tool classes the application itself defines (KLBuiltInTools.cpp).
void KLAddBuiltInTools(QHash<HBXPreviewerToolName, KLToolFactory::Maker>& rows);

// The tool id's name as the tool table gives it ("kHBXPreviewerToolPan" …), or
// "UNKNOWN selector: 'abcd'" for an id outside the table.
QString toolNameToString(HBXPreviewerToolName id);
