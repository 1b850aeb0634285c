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
// The members run on the thread the host called the plug-in on, during that call.
#pragma once

#include <PSHostAPI/PIActions.h>

#include <list>
#include <string>

// ---- text keys ----
// Appends the host Unicode string under `key` as UTF-8 to `text`.
int GetUTF8String(PIActionDescriptor descriptor, unsigned key, std::string& text);
// Puts the UTF-8 `text` under `key` as a host Unicode string.
int PutUTF8String(PIActionDescriptor descriptor, unsigned key, const char* text);

// ---- layer queries ----
int GetTargetLayerID(int& layerID);
int GetLayerCount(int& count);
int GetLayerID(int index, int& layerID);
int GetLayerID(const char* name, int& layerID);
int GetLayerIDs(std::list<int>& layerIDs);
int GetLayerIndex(int layerID, int& index);
int GetLayerName(std::string& name, int layerID);
int GetLayerVisible(unsigned char& visible, int layerID);
int GetLayerIsBackground(unsigned char& isBackground, int layerID);
int GetLayerTransparencyProtected(unsigned char& isProtected, int layerID);
int GetLayerOpacity(double& opacity, int layerID);
int GetLayerIsGroup(unsigned char& isGroup, int layerID);
int IsSmartObject(bool& isSmartObject);

// ---- layer edits ----
int SetTargetLayerID(int layerID, bool show);
int SetLayerName(const char* name, int layerID);
int SetLayerVisible(unsigned char visible, int layerID);
int SetLayerOpacity(double opacity, int layerID);
int MoveLayer(int dx, int dy);
int MoveLayerPosition(int layerID, unsigned long index);
int SelectSingleLayer(int layerID);
int SelectLayer(int layerID, bool add);
int NewLayer(const char* name);
int DuplicateLayer(const char* name);
int DeleteCurrentLayer();
int DeleteLayer(int layerID);
// `name` must not be null.
int GroupLayers(const char* name);
int MergeLayers();
int MergeVisibleLayer();
int StampVisible();
int BringToFront(int layerID);
int FlattenImage();
int LayerFromBackground();
int BackgroundFromLayer();
int RasterizeLayer();

// ---- video frames, scripts and host queries ----
int GetIsVideoLayer(unsigned char& isVideo);
// A time as whole seconds (added to what `seconds` holds), the frame within that second and
// the frame rate; keys the host leaves out keep the caller's values.
int GetAnimationFrame(const char* timeKey, int& seconds, int& frame, double& frameRate);
int GetWorkInFrame(int& seconds, int& frame, double& frameRate);
int GetWorkOutFrame(int& seconds, int& frame, double& frameRate);
int GetCurrentFrame(int& seconds, int& frame, double& frameRate);
int SetCurrentFrame(int seconds, int frame);
int GoToNextFrame();
int SetMoveInFrame();
int SetMoveOutFrame();
// Runs the script file at `path` in the host: the play's result.
int RunJavaScript(const char* path);
// Appends the host's name or system information as UTF-8.
int GetHostName(std::string& name);
int GetHostSystemInfo(std::string& info);
bool isHostPhotoshopElements();
// major × 256 + minor × 16 + fix (0 on failure).
int GetHostVersion(unsigned& version);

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
int GetChannelCount(int& count);
// The target channel's name (at most 255 bytes), assigned only on success.
int GetTargetChannel(std::string& name);
// Appends the name of the channel at `index` as UTF-8.
int GetChannelName(int index, std::string& name);
int SelectChannel(int index);
// "RGB" selects the composite RGB channel; any other text the channel of that name.
int SelectChannel(const char* name);
int DeleteChannel(int index);
int NewChannel(const char* name);
// Selects the composite channel of the document's mode (the channel at index 0 when the mode
// has none), made visible.
int SelectImageChannels();
int GetDocumentMode(unsigned& mode);
int SelectAll();
int SelectNone();
int CopyImage();
int PasteImage();

// ---- transparency, fill and masks ----
int SelectLayerTransparency();
int InvertSelected();
int FillWithBlack();
int Deselect();
int AddLayerMask(bool revealAll);
int SelectLayerMask();
// hasMask: the target layer has a user mask; enabled: it is switched on. A layer without
// one gives 0 with both false.
int GetLayerMaskStatus(unsigned char& hasMask, unsigned char& enabled);
int DeleteLayerMask();
int DeleteVectorMask();
int CopyLayerMaskBelow();
int CopyLayerMaskFrom(int layerID);
int CopyVectorMaskBelow();
int CreateClippingMask();
// Replaces the layer by a black layer under its name whose coverage is the inverse of the
// layer's transparency. A negative id (the target layer) is turned into the target's own id
// first, so that the new layer, which becomes the target, is never the one deleted.
int InvertLayerTransparency(int layerID);

// ---- documents ----
// The temporary channel that carries a selection from one document to another.
inline constexpr const char* kTempChannelName = "__Mavrel_Temp__";
int GetDocumentCount(int& count);
int GetDocumentID(int index, int& id);
int GetCurrentDocumentID(int& id);
int SetCurrentDocumentID(int id);
// Appends the target document's title as UTF-8.
int GetDocumentName(std::string& name);
// The target document's file format (at most 255 bytes), assigned only on success.
int GetDocumentFormat(std::string& format);
int GetDocumentHasSelection(unsigned char& has);
int GetIsDirty(unsigned char& dirty);
// `mode` is the colour mode's class code and `fill` the fill's code, both passed unchanged.
int NewDocument(int width, int height, int depth, unsigned mode, unsigned fill);
int SetImageDepth(int depth);
int CloseDocument();
// Duplicates the target document, which stays current, and carries its selection over.
int DuplicateDocument();
int DuplicateDocumentSansSelection();

// ---- file aliases, opening and saving ----
// On this platform an alias is a host handle holding the item's path; the item need not
// exist, its folder must. *alias (+1, dispose of it through the host's Handle suite) is
// written only on success: 0, -1 for a path without "/", -43 when the folder is missing,
// -120 when it is no folder, -148 for a name that is not UTF-8.
int CreateAliasFromPath(const char* path, char*** alias);
// The path of an existing item the alias (borrowed) names: 0, or -43 when it is missing.
int GetPathFromAlias(char** alias, std::string& path);
int GetDocumentPath(std::string& path);
// Opens the file; -1 when no new document appeared.
int OpenDocument(const char* path);
// Saves the target document in place, as the host decides.
int SaveDocument();
// Saves the target document to `path` in `format` (a host file-format class; 0 keeps the
// document's, "BMP" saved as "BMPF"). `option`: the JPEG quality, or bit 0 LZW for TIFF.
// `flags`: bit 1 keep layers, bit 0 embed the profile; all bits set sends neither. A TIFF
// saved under a four-character extension keeps it: a file of the same base name the save
// would replace is backed up first and put back afterwards; a backup that cannot be made
// stops the save, and a move that fails is reported, never hidden.
int SaveDocument(const char* path, unsigned format, unsigned option, unsigned flags);

// ---- history and snapshots ----
int GetNonLinearHistoryEnabled(unsigned char& enabled);
int SetNonLinearHistoryEnabled(unsigned char enabled);
int GetMaxHistory(int& count);
int SetMaxHistory(int count);
// Selects the history state `offset` states from the current one.
int SelectHistory(int offset);
// Deletes the current history state, then makes the layer the target again, shown.
int DeleteLastHistory(int layerID);
// Deletes the state before the current one, with non-linear history on for the call.
int DeletePreviousHistory();
int ClearHistory();
// A snapshot named "__pt_<n>__" from a process-wide counter; the name goes to `name`.
int CreateSnapshot(std::string& name);
int CreateSnapshot(const char* name);
int SelectSnapshot(const char* name);
int DeleteSnapshot(const char* name);

// ---- document size, resizing and colour profiles ----
int GetImageDepth(int& depth);
int GetCurrentDocumentProperty(unsigned key, unsigned& unit, double& value);
// Width and height in pixels (points converted at the resolution, rounded half up) and the
// resolution in pixels per inch; -1 for units other than those.
int GetDocumentSize(int& width, int& height, double& resolution);
// Resizes the whole document (bicubic, styles scaled), keeping its selection.
int ResizeDocument(int width, int height, double resolution);
// Assigns the named profile (null: the document is left unmanaged). A cancel counts as done.
int AssignICCProfile(const char* profile);
// Converts to the named profile (relative colorimetric, black point compensation, dither).
int ConvertToICCProfile(const char* profile);
// Appends the host's working profile name for image mode 1, 3 or 4; -1 for other modes.
int GetWorkingProfile(std::string& name, int mode);

// ---- filters, flips, area selection, transform and canvas ----
// Whether the target document has a selection; the first clears its output before asking.
int DoesTargetLayerHavingSelection(unsigned char& hasSelection);
int IsAnySelection(unsigned char& hasSelection);
int DoGaussianBlur(float radius);
int GaussianBlur(float radius);
int DoRadialBlur(int amount);
int DoMotionBlur(int angle, float distance);
int DoBoxBlur(float radius);
// Deletes the current content: the delete event with no descriptor at all.
int PlayEventDelete();
int FlipHorizontal();
int FlipVertical();
int SelectArea(Rect area);
// Moves the target layer by the offset and scales it about its centre; a percentage of 0
// leaves that dimension to the host.
int Transform(float offsetX, float offsetY, float widthPercent, float heightPercent);
// The canvas resized around the centre.
int ResizeCanvas(int width, int height);
