// Host helpers of the plug-in: each performs one command or query on the host's open
// document by building an action reference and descriptor and playing an event (silently)
// or getting a property through the host's action suites.
//
// Status: 0 on success; otherwise the result of the first host call that failed (the rest
// are not made, nothing done before is undone), or -1 for a failure without a host code (a
// suite the host does not lend, memory). Every reference and descriptor made, and every
// descriptor the host hands back, is freed before a member returns.
//
// Layer identifiers: any negative value means the target layer, 0 and 1 the background
// layer; other values are the host's layer ids ("LyrI"). Host layer indexes count from 1
// above the background, which is index 0. Opacity is a fraction 0..1. Names are handed to
// the host as zero-terminated 8-bit text as they are, and read back as UTF-8.
//
// The members run on the thread the host called the plug-in on, during that call. The bundle
// exports the members marked PSCOMMON_EXPORT; the two unmarked ones serve the others only.
#pragma once

#include <PSCommon/PSCommonExport.h>
#include <PSHostAPI/PIActions.h>

#include <list>
#include <string>

// ---- text keys ----
// Appends the host Unicode string under `key` as UTF-8 to `text`.
PSCOMMON_EXPORT int GetUTF8String(PIActionDescriptor descriptor, unsigned key, std::string& text);
// Puts the UTF-8 `text` under `key` as a host Unicode string.
PSCOMMON_EXPORT int PutUTF8String(PIActionDescriptor descriptor, unsigned key, const char* text);

// ---- layer queries ----
PSCOMMON_EXPORT int GetTargetLayerID(int& layerID);
PSCOMMON_EXPORT int GetLayerCount(int& count);
PSCOMMON_EXPORT int GetLayerID(int index, int& layerID);
PSCOMMON_EXPORT int GetLayerID(const char* name, int& layerID);
PSCOMMON_EXPORT int GetLayerIDs(std::list<int>& layerIDs);
PSCOMMON_EXPORT int GetLayerIndex(int layerID, int& index);
PSCOMMON_EXPORT int GetLayerName(std::string& name, int layerID);
PSCOMMON_EXPORT int GetLayerVisible(unsigned char& visible, int layerID);
PSCOMMON_EXPORT int GetLayerIsBackground(unsigned char& isBackground, int layerID);
PSCOMMON_EXPORT int GetLayerTransparencyProtected(unsigned char& isProtected, int layerID);
PSCOMMON_EXPORT int GetLayerOpacity(double& opacity, int layerID);
PSCOMMON_EXPORT int GetLayerIsGroup(unsigned char& isGroup, int layerID);
PSCOMMON_EXPORT int IsSmartObject(bool& isSmartObject);

// ---- layer edits ----
PSCOMMON_EXPORT int SetTargetLayerID(int layerID, bool show);
PSCOMMON_EXPORT int SetLayerName(const char* name, int layerID);
PSCOMMON_EXPORT int SetLayerVisible(unsigned char visible, int layerID);
PSCOMMON_EXPORT int SetLayerOpacity(double opacity, int layerID);
PSCOMMON_EXPORT int MoveLayer(int dx, int dy);
PSCOMMON_EXPORT int MoveLayerPosition(int layerID, unsigned long index);
PSCOMMON_EXPORT int SelectSingleLayer(int layerID);
PSCOMMON_EXPORT int SelectLayer(int layerID, bool add);
PSCOMMON_EXPORT int NewLayer(const char* name);
PSCOMMON_EXPORT int DuplicateLayer(const char* name);
PSCOMMON_EXPORT int DeleteCurrentLayer();
PSCOMMON_EXPORT int DeleteLayer(int layerID);
// `name` must not be null.
PSCOMMON_EXPORT int GroupLayers(const char* name);
PSCOMMON_EXPORT int MergeLayers();
PSCOMMON_EXPORT int MergeVisibleLayer();
PSCOMMON_EXPORT int StampVisible();
PSCOMMON_EXPORT int BringToFront(int layerID);
PSCOMMON_EXPORT int FlattenImage();
PSCOMMON_EXPORT int LayerFromBackground();
PSCOMMON_EXPORT int BackgroundFromLayer();
PSCOMMON_EXPORT int RasterizeLayer();

// ---- video frames, scripts and host queries ----
PSCOMMON_EXPORT int GetIsVideoLayer(unsigned char& isVideo);
// A time as whole seconds (added to what `seconds` holds), the frame within that second and
// the frame rate; keys the host leaves out keep the caller's values.
int GetAnimationFrame(const char* timeKey, int& seconds, int& frame, double& frameRate);
PSCOMMON_EXPORT int GetWorkInFrame(int& seconds, int& frame, double& frameRate);
PSCOMMON_EXPORT int GetWorkOutFrame(int& seconds, int& frame, double& frameRate);
PSCOMMON_EXPORT int GetCurrentFrame(int& seconds, int& frame, double& frameRate);
PSCOMMON_EXPORT int SetCurrentFrame(int seconds, int frame);
PSCOMMON_EXPORT int GoToNextFrame();
PSCOMMON_EXPORT int SetMoveInFrame();
PSCOMMON_EXPORT int SetMoveOutFrame();
// Runs the script file at `path` in the host: the play's result.
PSCOMMON_EXPORT int RunJavaScript(const char* path);
// Appends the host's name or system information as UTF-8.
PSCOMMON_EXPORT int GetHostName(std::string& name);
PSCOMMON_EXPORT int GetHostSystemInfo(std::string& info);
PSCOMMON_EXPORT bool isHostPhotoshopElements();
// major × 256 + minor × 16 + fix (0 on failure).
PSCOMMON_EXPORT int GetHostVersion(unsigned& version);

// ---- channels, mode, selection and clipboard ----
// Document mode flags: 1 << the host's image mode; 0 for a mode or depth not listed.
enum : unsigned {
  kDocumentModeGray8 = 1u << 1,
  kDocumentModeRGB8 = 1u << 3,
  kDocumentModeCMYK8 = 1u << 4,
  kDocumentModeDuotone8 = 1u << 8,
  kDocumentModeLab8 = 1u << 9,
  kDocumentModeGray16 = 1u << 10,
  kDocumentModeRGB16 = 1u << 11,
  kDocumentModeLab16 = 1u << 12,
  kDocumentModeCMYK16 = 1u << 13,
  kDocumentModeDuotone16 = 1u << 15,
  kDocumentModeRGB32 = 1u << 16,
  kDocumentModeGray32 = 1u << 17,
};
PSCOMMON_EXPORT int GetChannelCount(int& count);
// The target channel's name (at most 255 bytes), assigned only on success.
PSCOMMON_EXPORT int GetTargetChannel(std::string& name);
// Appends the name of the channel at `index` as UTF-8.
PSCOMMON_EXPORT int GetChannelName(int index, std::string& name);
PSCOMMON_EXPORT int SelectChannel(int index);
// "RGB" selects the composite RGB channel; any other text the channel of that name.
PSCOMMON_EXPORT int SelectChannel(const char* name);
PSCOMMON_EXPORT int DeleteChannel(int index);
PSCOMMON_EXPORT int NewChannel(const char* name);
// Selects the composite channel of the document's mode (the channel at index 0 when the mode
// has none), made visible.
PSCOMMON_EXPORT int SelectImageChannels();
PSCOMMON_EXPORT int GetDocumentMode(unsigned& mode);
PSCOMMON_EXPORT int SelectAll();
PSCOMMON_EXPORT int SelectNone();
PSCOMMON_EXPORT int CopyImage();
PSCOMMON_EXPORT int PasteImage();

// ---- transparency, fill and masks ----
PSCOMMON_EXPORT int SelectLayerTransparency();
PSCOMMON_EXPORT int InvertSelected();
PSCOMMON_EXPORT int FillWithBlack();
PSCOMMON_EXPORT int Deselect();
PSCOMMON_EXPORT int AddLayerMask(bool revealAll);
PSCOMMON_EXPORT int SelectLayerMask();
// hasMask: the target layer has a user mask; enabled: it is switched on. A layer without
// one gives 0 with both false.
PSCOMMON_EXPORT int GetLayerMaskStatus(unsigned char& hasMask, unsigned char& enabled);
PSCOMMON_EXPORT int DeleteLayerMask();
PSCOMMON_EXPORT int DeleteVectorMask();
PSCOMMON_EXPORT int CopyLayerMaskBelow();
PSCOMMON_EXPORT int CopyLayerMaskFrom(int layerID);
PSCOMMON_EXPORT int CopyVectorMaskBelow();
PSCOMMON_EXPORT int CreateClippingMask();
// Replaces the layer by a black layer under its name whose coverage is the inverse of the
// layer's transparency. A negative id (the target layer) is turned into the target's own id
// first, so that the new layer, which becomes the target, is never the one deleted.
PSCOMMON_EXPORT int InvertLayerTransparency(int layerID);

// ---- documents ----
// The temporary channel that carries a selection from one document to another.
inline constexpr const char* kTempChannelName = "__Mavrel_Temp__";
PSCOMMON_EXPORT int GetDocumentCount(int& count);
PSCOMMON_EXPORT int GetDocumentID(int index, int& id);
PSCOMMON_EXPORT int GetCurrentDocumentID(int& id);
PSCOMMON_EXPORT int SetCurrentDocumentID(int id);
// Appends the target document's title as UTF-8.
PSCOMMON_EXPORT int GetDocumentName(std::string& name);
// The target document's file format (at most 255 bytes), assigned only on success.
PSCOMMON_EXPORT int GetDocumentFormat(std::string& format);
PSCOMMON_EXPORT int GetDocumentHasSelection(unsigned char& has);
PSCOMMON_EXPORT int GetIsDirty(unsigned char& dirty);
// `mode` is the colour mode's class code and `fill` the fill's code, both passed unchanged.
PSCOMMON_EXPORT int NewDocument(int width, int height, int depth, unsigned mode, unsigned fill);
PSCOMMON_EXPORT int SetImageDepth(int depth);
PSCOMMON_EXPORT int CloseDocument();
// Duplicates the target document, which stays current, and carries its selection over.
PSCOMMON_EXPORT int DuplicateDocument();
PSCOMMON_EXPORT int DuplicateDocumentSansSelection();

// ---- file aliases, opening and saving ----
// On this platform an alias is a host handle holding the item's path; the item need not
// exist, its folder must. *alias (+1, dispose of it through the host's Handle suite) is
// written only on success: 0, -1 for a path without "/", -43 when the folder is missing,
// -120 when it is no folder, -148 for a name that is not UTF-8.
PSCOMMON_EXPORT int CreateAliasFromPath(const char* path, char*** alias);
// The path of an existing item the alias (borrowed) names: 0, or -43 when it is missing.
PSCOMMON_EXPORT int GetPathFromAlias(char** alias, std::string& path);
PSCOMMON_EXPORT int GetDocumentPath(std::string& path);
// Opens the file; -1 when no new document appeared.
PSCOMMON_EXPORT int OpenDocument(const char* path);
// Saves the target document in place, as the host decides.
PSCOMMON_EXPORT int SaveDocument();
// Saves the target document to `path` in `format` (a host file-format class; 0 keeps the
// document's, "BMP" saved as "BMPF"). `option`: the JPEG quality, or bit 0 LZW for TIFF.
// `flags`: bit 1 keep layers, bit 0 embed the profile; all bits set sends neither. A TIFF
// saved under a four-character extension keeps it: a file of the same base name the save
// would replace is backed up first and put back afterwards; a backup that cannot be made
// stops the save, and a move that fails is reported, never hidden.
PSCOMMON_EXPORT int SaveDocument(const char* path, unsigned format, unsigned option, unsigned flags);

// ---- history and snapshots ----
PSCOMMON_EXPORT int GetNonLinearHistoryEnabled(unsigned char& enabled);
PSCOMMON_EXPORT int SetNonLinearHistoryEnabled(unsigned char enabled);
PSCOMMON_EXPORT int GetMaxHistory(int& count);
PSCOMMON_EXPORT int SetMaxHistory(int count);
// Selects the history state `offset` states from the current one.
PSCOMMON_EXPORT int SelectHistory(int offset);
// Deletes the current history state, then makes the layer the target again, shown.
PSCOMMON_EXPORT int DeleteLastHistory(int layerID);
// Deletes the state before the current one, with non-linear history on for the call.
PSCOMMON_EXPORT int DeletePreviousHistory();
PSCOMMON_EXPORT int ClearHistory();
// A snapshot named "__pt_<n>__" from a process-wide counter; the name goes to `name`.
PSCOMMON_EXPORT int CreateSnapshot(std::string& name);
PSCOMMON_EXPORT int CreateSnapshot(const char* name);
PSCOMMON_EXPORT int SelectSnapshot(const char* name);
PSCOMMON_EXPORT int DeleteSnapshot(const char* name);

// ---- document size, resizing and colour profiles ----
PSCOMMON_EXPORT int GetImageDepth(int& depth);
int GetCurrentDocumentProperty(unsigned key, unsigned& unit, double& value);
// Width and height in pixels (points converted at the resolution, rounded half up) and the
// resolution in pixels per inch; -1 for units other than those.
PSCOMMON_EXPORT int GetDocumentSize(int& width, int& height, double& resolution);
// Resizes the whole document (bicubic, styles scaled), keeping its selection.
PSCOMMON_EXPORT int ResizeDocument(int width, int height, double resolution);
// Assigns the named profile (null: the document is left unmanaged). A cancel counts as done.
PSCOMMON_EXPORT int AssignICCProfile(const char* profile);
// Converts to the named profile (relative colorimetric, black point compensation, dither).
PSCOMMON_EXPORT int ConvertToICCProfile(const char* profile);
// Appends the host's working profile name for image mode 1, 3 or 4; -1 for other modes.
PSCOMMON_EXPORT int GetWorkingProfile(std::string& name, int mode);

// ---- filters, flips, area selection, transform and canvas ----
// Whether the target document has a selection; the first clears its output before asking.
PSCOMMON_EXPORT int DoesTargetLayerHavingSelection(unsigned char& hasSelection);
PSCOMMON_EXPORT int IsAnySelection(unsigned char& hasSelection);
PSCOMMON_EXPORT int DoGaussianBlur(float radius);
PSCOMMON_EXPORT int GaussianBlur(float radius);
PSCOMMON_EXPORT int DoRadialBlur(int amount);
PSCOMMON_EXPORT int DoMotionBlur(int angle, float distance);
PSCOMMON_EXPORT int DoBoxBlur(float radius);
// Deletes the current content: the delete event with no descriptor at all.
PSCOMMON_EXPORT int PlayEventDelete();
PSCOMMON_EXPORT int FlipHorizontal();
PSCOMMON_EXPORT int FlipVertical();
PSCOMMON_EXPORT int SelectArea(Rect area);
// Moves the target layer by the offset and scales it about its centre; a percentage of 0
// leaves that dimension to the host.
PSCOMMON_EXPORT int Transform(float offsetX, float offsetY, float widthPercent, float heightPercent);
// The canvas resized around the centre.
PSCOMMON_EXPORT int ResizeCanvas(int width, int height);
