// The engine behind one rich edit window: its document, selection, undo, view and the
// handling of every message. Only the files of platform/richedit include this.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "../gdi/TextLayout.h"
#include "RichDocument.h"
#include "RichEdit.h"
#include "RichEditOle.h"

namespace tarvex {

// The error code rich edit messages answer for an argument they refuse.
constexpr LRESULT E_INVALIDARG_RESULT = LRESULT(int32_t(0x80070057));
// The buffer size offered to stream callbacks.
int RichEditStreamChunk();

class TRichEditor : public IRichEditOle {
public:
    TRichEditor(HWND Wnd, int Level);
    ~TRichEditor() override;
    LRESULT Message(UINT Msg, WPARAM wParam, LPARAM lParam);

    // --- Objects (RichEditOle.cpp) ---------------------------------------------------------
    HRESULT GetClientSite(IOleClientSite*& Site) override;
    LONG GetObjectCount() override;
    LONG GetLinkCount() override;
    HRESULT GetObject(LONG Index, REOBJECT& Object, DWORD Flags) override;
    HRESULT InsertObject(REOBJECT& Object) override;
    HRESULT SetHostNames(const AnsiString& ContainerApp, const AnsiString& ContainerDoc) override;
    HRESULT SetDvaspect(LONG Index, DWORD Aspect) override;
    HRESULT InPlaceDeactivate() override;
    HRESULT ImportDataObject(IDataObject* Data, UINT Format, HGLOBAL MetaPict) override;

private:
    struct TUndoStep {
        enum TKind : uint8_t { ukText, ukFormat, ukPara };
        TKind Kind = ukText;
        int Name = UID_UNKNOWN;
        int Start = 0, Length = 0;     // the range as it is now (text and format steps)
        TRichFragment Old;             // what the range held before
        int FirstPara = 0;             // paragraph steps
        std::vector<int> OldParas;
        bool Open = false;             // typing or deleting may still grow it
    };

    // --- Dispatch (RichEditWindow.cpp) --------------------------------------------------------
    LRESULT Dispatch(UINT Msg, WPARAM wParam, LPARAM lParam);
    void AfterMessage();
    DWORD Style() const;
    bool HasStyle(DWORD S) const { return (Style() & S) != 0; }
    void SetStyleBit(DWORD Bit, bool On);
    HWND Parent() const;
    UINT_PTR Id() const;
    LRESULT Notify(UINT Code, NMHDR* Header);
    void Command(WORD Code);
    DWORD Options() const;
    LRESULT SetOptions(WPARAM Op, LPARAM Value);

    // --- Text, formats, undo, streams (RichEditText.cpp) --------------------------------------------
    // The one way text changes: checks, undo, layout and notifications. Answers false when
    // the change was refused (read-only user input, protected text, length limit).
    bool Edit(int From, int To, const TRichFragment& Piece, int UndoName, bool User, UINT Msg, WPARAM wParam,
              LPARAM lParam, bool CanUndo = true);
    bool Protected(int From, int To, UINT Msg, WPARAM wParam, LPARAM lParam);
    void Changed(const TParaChange& Change);
    void ContentReplaced();
    // The format typed text takes (null: the default format, which it then follows).
    const TRichCharFormat* InsertionFormat() const;
    TRichFragment PlainPiece(std::u16string_view Text, const TRichCharFormat* Format) const;
    void TypeChars(std::u16string_view Chars);
    void DeleteChars(bool Forward, bool Word);
    void PushUndo(TUndoStep Step);
    void ClearUndo();
    void CloseTyping();
    bool Undo();
    bool Redo();
    bool Revert(std::vector<TUndoStep>& From, std::vector<TUndoStep>& To);
    LRESULT GetCharFormat(WPARAM Which, void* Record);
    LRESULT SetCharFormat(WPARAM Which, const void* Record);
    LRESULT GetParaFormat(PARAFORMAT2* Record);
    LRESULT SetParaFormat(const PARAFORMAT2* Record);
    void ParaRange(int& P0, int& P1) const;
    LRESULT StreamIn(WPARAM Format, EDITSTREAM* Stream);
    LRESULT StreamOut(WPARAM Format, EDITSTREAM* Stream);
    std::string TextBytes(int From, int To, bool Unicode, int CodePage) const;
    // Text in a code page (0: the system's ANSI one), at most MaxBytes of whole characters; a
    // character without a form there becomes DefaultChar ('?' when none), noted in UsedDefault.
    static std::string InCodePage(std::u16string_view Text, int CodePage, size_t MaxBytes = std::string::npos,
                                  const char* DefaultChar = nullptr, BOOL* UsedDefault = nullptr);
    void SetText(std::u16string_view Text);
    void LoadContent(const TRichFragment& Piece, const TRichParaFormat& LastPara, const TRichCharFormat* LastChar);
    std::u16string RangeText(int From, int To, bool CrLf) const;
    // The text of a range without its hidden runs: what the control shows of it.
    std::u16string ShownRangeText(int From, int To, bool CrLf) const;
    LRESULT FindText(WPARAM Flags, CHARRANGE Range, std::u16string_view What, CHARRANGE* Found);
    LRESULT FindWordBreak(int Code, int Pos);
    int WordStart(int Pos) const;
    int WordEnd(int Pos) const;
    bool IsDelimiter(int Pos) const;
    std::vector<int> Boundaries(int Para) const;
    bool WordBoundary(int Pos) const;

    // --- View, input, printing (RichEditView.cpp) ------------------------------------------------
    TParagraphLayout& Layout();
    TTextParagraphRef BuildParagraph(int P);
    TTextStyle StyleOf(const TRichCharFormat& F) const;
    void RebuildAll();
    void Relabel(int From);
    TRect FormatRect() const;
    int LineWidth() const;
    bool WordWrap() const;
    void Paint(HDC Given);
    // The system caret follows the selection while the window has the focus.
    void UpdateCaret();
    void InvalidateView();
    void UpdateScrollBars();
    void ScrollTo(int X, int Y);
    void ScrollCaret();
    void VScroll(WORD Code);
    void HScroll(WORD Code);
    // Lines counted over the whole text: the line of a position and where a line starts.
    int LineOf(int Pos);
    int LineStart(int Line);
    int LineLength(int Line);
    int LineCount();
    TPoint PosOf(int Pos, int* Height = nullptr);   // client coordinates of the caret before Pos
    int PosAt(TPoint Client);                        // nearest caret position
    int CharAt(TPoint Client, bool& Inside);         // the character under a point
    bool LinkRange(int Pos, CHARRANGE& Range);
    std::vector<CHARRANGE> UrlRanges(int Para) const;
    LRESULT FormatRange(WPARAM Render, FORMATRANGE* Range);
    void SetSelection(int Anchor, int Active, bool Scroll);
    int MoveChar(int Pos, bool Forward) const;
    int LineMove(int Pos, int Lines);
    void KeyDown(WPARAM Key, LPARAM Flags);
    void Char(WPARAM Ch);
    bool MouseLink(UINT Msg, WPARAM wParam, LPARAM lParam);
    void MouseDown(UINT Msg, WPARAM wParam, LPARAM lParam);
    void MouseMove(WPARAM wParam, LPARAM lParam);
    // What the person selected becomes the desktop's selection; a middle click pastes it
    // where it was clicked.
    void AnnounceSelection();
    void PasteSelectionAt(LPARAM lParam);
    void Copy();
    // The clipboard's rich text or text, else (with objects allowed) an object or a picture
    // of what it holds.
    bool Paste(UINT Format, int UndoName);
    bool CanPaste(UINT Format) const;
    // Rich text read from RTF (its text alone in plain-text mode); none for bytes that are no
    // RTF.
    std::optional<TRichFragment> RtfPiece(std::string_view Bytes) const;
    // Text up to its first NUL, in the format typing would take.
    TRichFragment TextPiece(std::u16string Text) const;
    void ToggleEffect(DWORD Mask, DWORD Effect);
    void SetAlignment(WORD Alignment);
    void SetLineSpacing(BYTE Rule);

    HWND FWnd;
    int FLevel;
    TRichDocument FDoc;
    int FAnchor = 0, FActive = 0;     // the selection: where it started and where it ends now
    std::optional<TRichCharFormat> FPendingFormat;   // set on an empty selection, used by typing
    std::vector<TUndoStep> FUndo, FRedo;
    int FUndoLimit = 100;
    bool FInUndo = false;
    DWORD FEventMask = 0;
    COLORREF FBackColor = 0;
    bool FSysBackColor = true;
    bool FWordSelection = true;
    DWORD FExtraOptions = 0;          // option bits without a style of their own
    int FLimit = 32767;
    bool FModified = false;
    DWORD FTextMode;
    DWORD FLangOptions = IMF_AUTOFONT;
    bool FAutoUrl = false;
    bool FForceHidden = false;
    int FTargetWidth = 0;             // EM_SETTARGETDEVICE: 0 the window, 1 no wrapping, else twips
    HFONT FFont = nullptr;
    bool FOvertype = false;
    char16_t FHighSurrogate = 0;

    std::unique_ptr<TParagraphLayout> FLayout;
    int FLaidWidth = -1;
    bool FLaidWrap = true;
    std::optional<TRect> FRect;       // EM_SETRECT
    int FScrollX = 0, FScrollY = 0;
    int FCaretX = -1;                 // wanted column for up and down
    std::unique_ptr<TParagraphLayout> FPrint;   // EM_FORMATRANGE's layout, kept until freed
    int FPrintVersion = -1;
    int FVersion = 0;                 // counts content changes

    bool FMouseSelecting = false;
    int FWordAnchorFrom = -1, FWordAnchorTo = -1;
    CHARRANGE FClickLink{-1, -1};

    int FDepth = 0;                   // nesting of messages
    CHARRANGE FNotifiedSel{0, 0};
    int FNotifiedHeight = -1;
    bool FScrollDirty = true;
    int FCaretHeight = 0;
    bool FCaretHidden = true;

    // --- Objects (RichEditOle.cpp) ---------------------------------------------------------
    // The place in the text of object Index (as GetObject takes it); -1 when there is none.
    int ObjectPlace(LONG Index, LONG Cp) const;
    // The live object behind the object at Pos, made from its rich text on first use.
    HRESULT Live(int Pos, std::shared_ptr<TRichLiveObject>& Out);
    // The object of Live as it stands in the text: its picture rendered, its data saved.
    HRESULT ObjectOf(const std::shared_ptr<TRichLiveObject>& Live, SIZEL Extent, const std::string& ClassName,
                     TRichObjectRef& Out);
    // Puts Object in place of From..To and selects it.
    void PutObject(int From, int To, const TRichObjectRef& Object, bool CanUndo);
    // The site of the objects in the text. An object is activated in place while it is the
    // selection; from then on the site speaks for that object until it leaves.
    class TSite : public IOleClientSite, public IOleInPlaceSite {
    public:
        explicit TSite(TRichEditor* Editor) : FEditor(Editor) {}
        HRESULT SaveObject() override;
        HRESULT ShowObject() override { return S_OK; }
        HRESULT OnShowWindow(BOOL) override { return S_OK; }
        IOleInPlaceSite* QueryInPlaceSite() override { return this; }
        HRESULT GetWindow(HWND& Wnd) override;
        HRESULT CanInPlaceActivate() override;
        HRESULT OnInPlaceActivate() override;
        HRESULT OnUIActivate() override;
        HRESULT GetWindowContext(IOleInPlaceFrame*& Frame, IOleInPlaceUIWindow*& Doc, RECT& Pos, RECT& Clip,
                                 OLEINPLACEFRAMEINFO& FrameInfo) override;
        HRESULT OnUIDeactivate(BOOL Undoable) override;
        HRESULT OnInPlaceDeactivate() override;
        HRESULT DeactivateAndUndo() override;
        HRESULT OnPosRectChange(const RECT&) override { return S_OK; }

    private:
        TRichEditor* FEditor;
    };
    // The object at Pos performs Verb over its place in the text.
    HRESULT ObjectVerb(int Pos, LONG Verb);
    // Where the object at Pos shows, in client pixels.
    TRect ObjectRect(int Pos);
    // The window of the object active in place goes where its character is now, cut to the
    // client area.
    void PlaceActiveObject();
    // The place of a live object in the text, -1 when it is not there.
    int PlaceOf(const TRichLiveObject* Live) const;
    TSite FSite{this};
    std::shared_ptr<TRichLiveObject> FActiveObject;   // active in place
    IRichEditOleCallback* FCallback = nullptr;
    AnsiString FHostApp, FHostDoc;
};

}  // namespace tarvex
