// The rich text control over the rich edit window class: character and paragraph format
// objects, the line list that streams rich or plain text, conversion formats by file
// extension, the built-in context menu, find and replace, and printing.
#pragma once

#include <functional>
#include <memory>

#include "../platform/richedit/RichEdit.h"
#include "../platform/rtl/StringList.h"
#include "../platform/vcl/Controls.h"
#include "../platform/vcl/Conversion.h"
#include "../platform/vcl/Dialogs.h"
#include "../platform/vcl/Forms.h"
#include "../platform/vcl/Memo.h"
#include "../platform/vcl/Menus.h"

namespace tarvex {

class TRyxCustomRichEdit;
class IRichEditOle;
class TRichEditOleCallback;

// --- Process-wide state ----------------------------------------------------------------------
using TRichEditVersion = int;   ///< 1 to 3
extern TRichEditVersion RichEditVersion;
extern HMODULE RichEditModule;  ///< no library is loaded: the window classes are ours
extern UINT CFEmbeddedObject, CFLinkSource, CFRtf, CFRtfNoObjs;
extern bool RichEditPainting;
/// Start-up of the rich text unit (once; later calls do nothing): the window classes and
/// clipboard formats are registered, the conversion list made, RichEditVersion is 3.
void InitRichEdit();
/// Answers as an older library from now on: the control and its window class follow.
void SetRichEditVersion(TRichEditVersion Version);

enum TRichStreamFormat : uint8_t { sfDefault, sfRichText, sfPlainText };
enum TRichStreamMode : uint8_t { smSelection, smPlainRtf, smNoObjects, smUnicode };
using TRichStreamModes = TSet<TRichStreamMode, uint8_t>;
enum TRichSearchType : uint8_t { stWholeWord, stMatchCase, stBackward, stSetSelection };
using TRichSearchTypes = TSet<TRichSearchType, uint8_t>;
enum TRichSelection : uint8_t { stText, stObject, stMultiChar, stMultiObject };
using TRichSelectionType = TSet<TRichSelection, uint8_t>;
enum TRichLangOption : uint8_t { rlAutoKeyboard, rlAutoFont, rlImeCancelComplete, rlImeAlwaysSendNotify };
using TRichLangOptions = TSet<TRichLangOption, uint8_t>;
enum TUndoName : uint8_t { unUnknown, unTyping, unDelete, unDragDrop, unCut, unPaste };

// --- Character and paragraph formats ---------------------------------------------------------
enum TRxAttributeType : uint8_t { atDefaultText, atSelected, atWord };
enum TRxConsistentAttribute : uint8_t {
    caBold, caColor, caFace, caItalic, caSize, caStrikeOut, caUnderline, caProtected, caOffset, caHidden, caLink,
    caBackColor, caDisabled, caWeight, caSubscript, caRevAuthor
};
using TRxConsistentAttributes = TSet<TRxConsistentAttribute, uint16_t>;
enum TUnderlineType : uint8_t { utNone, utSolid, utWord, utDouble, utDotted, utWave };
enum TRxNumbering : uint8_t { nsNone, nsBullet, nsArabicNumbers, nsLoCaseLetter, nsUpCaseLetter, nsLoCaseRoman, nsUpCaseRoman };
enum TRxNumberingStyle : uint8_t { nsParenthesis, nsPeriod, nsEnclosed, nsSimple };
enum TParaAlignment : uint8_t { paLeftJustify, paRightJustify, paCenter, paJustify };
enum TLineSpacingRule : uint8_t { lsSingle, lsOneAndHalf, lsDouble, lsSpecifiedOrMore, lsSpecified, lsMultiple };
enum TParaTableStyle : uint8_t { tsNone, tsTableRow, tsTableCellEnd, tsTableCell };
using THeadingStyle = int;   ///< 0 to 9

class TRyxTextAttributes : public TPersistent {
public:
    /// Its ssNone would meet the scroll style's ssNone, so the subscript styles live here.
    enum TSubscriptStyle : uint8_t { ssNone, ssSubscript, ssSuperscript };

    TRyxTextAttributes(TRyxCustomRichEdit* AOwner, TRxAttributeType AttributeType);
    void Assign(TPersistent* Source) override;
    /// The character format of a font (size, colour, face, style, character set, weight).
    void AssignFont(TFont* Font);

    BYTE GetCharset();
    void SetCharset(BYTE Value);
    TColor GetColor();
    void SetColor(TColor Value);
    TColor GetBackColor();
    void SetBackColor(TColor Value);
    WideString GetName();
    void SetName(const WideString& Value);
    int GetSize();
    void SetSize(int Value);
    int GetHeight();
    void SetHeight(int Value);
    int GetOffset();
    void SetOffset(int Value);
    TFontStyles GetStyle();
    void SetStyle(TFontStyles Value);
    TFontPitch GetPitch();
    void SetPitch(TFontPitch Value);
    bool GetProtected();
    void SetProtected(bool Value);
    bool GetLink();
    void SetLink(bool Value);
    bool GetHidden();
    void SetHidden(bool Value);
    bool GetDisabled();
    void SetDisabled(bool Value);
    BYTE GetRevAuthorIndex();
    void SetRevAuthorIndex(BYTE Value);
    TSubscriptStyle GetSubscriptStyle();
    void SetSubscriptStyle(TSubscriptStyle Value);
    TUnderlineType GetUnderlineType();
    void SetUnderlineType(TUnderlineType Value);
    TRxConsistentAttributes GetConsistentAttributes();

protected:
    void AssignTo(TPersistent* Dest) override;

private:
    void InitFormat(CHARFORMAT2A& Format) const;
    void GetAttributes(CHARFORMAT2A& Format) const;
    void SetAttributes(CHARFORMAT2A& Format);
    WPARAM Scf() const;
    void SetEffect(DWORD Mask, DWORD Effect, bool On, int MinVersion);
    TRyxCustomRichEdit* RichEdit;
    TRxAttributeType FType;
};
using TSubscriptStyle = TRyxTextAttributes::TSubscriptStyle;
constexpr TSubscriptStyle ssSubscript = TRyxTextAttributes::ssSubscript;
constexpr TSubscriptStyle ssSuperscript = TRyxTextAttributes::ssSuperscript;

class TRyxParaAttributes : public TPersistent {
public:
    explicit TRyxParaAttributes(TRyxCustomRichEdit* AOwner);
    void Assign(TPersistent* Source) override;

    TParaAlignment GetAlignment();
    void SetAlignment(TParaAlignment Value);
    int GetFirstIndent();
    void SetFirstIndent(int Value);
    int GetLeftIndent();
    void SetLeftIndent(int Value);
    int GetRightIndent();
    void SetRightIndent(int Value);
    TRxNumbering GetNumbering();
    void SetNumbering(TRxNumbering Value);
    TRxNumberingStyle GetNumberingStyle();
    void SetNumberingStyle(TRxNumberingStyle Value);
    int GetNumberingTab();
    void SetNumberingTab(int Value);
    int GetSpaceBefore();
    void SetSpaceBefore(int Value);
    int GetSpaceAfter();
    void SetSpaceAfter(int Value);
    int GetLineSpacing();
    void SetLineSpacing(int Value);
    TLineSpacingRule GetLineSpacingRule();
    void SetLineSpacingRule(TLineSpacingRule Value);
    THeadingStyle GetHeadingStyle();
    void SetHeadingStyle(THeadingStyle Value);
    /// Tabs 0 to 31; others answer 0 and are not set.
    int GetTab(int Index);
    void SetTab(int Index, int Value);
    int GetTabCount();
    void SetTabCount(int Value);
    TParaTableStyle GetTableStyle();
    void SetTableStyle(TParaTableStyle Value);

private:
    void InitPara(PARAFORMAT2& Paragraph) const;
    void GetAttributes(PARAFORMAT2& Paragraph) const;
    void SetAttributes(PARAFORMAT2& Paragraph);
    void SetOne(DWORD Mask, const std::function<void(PARAFORMAT2&)>& Fill, int MinVersion, bool ReadFirst = false);
    TRyxCustomRichEdit* RichEdit;
};

// --- Lines, streams and conversions ------------------------------------------------------------

struct TRichConversionFormat {
    TConversionClass ConversionClass;
    WideString Extension;   ///< lower case, no dot
    bool PlainText;
    std::unique_ptr<TRichConversionFormat> Next;
};
/// The head of the conversion-format list: "txt" (plain) before "rtf" (rich) at start-up.
TRichConversionFormat* ConversionFormatList();

class TRichEditStrings : public TStrings {
public:
    explicit TRichEditStrings(TRyxCustomRichEdit* AOwner) : RichEdit(AOwner) {}
    ~TRichEditStrings() override;

    WideString Get(Integer Index) const override;
    Integer GetCount() const override;
    void Put(Integer Index, const WideString& S) override;
    void Clear() override;
    void Delete(Integer Index) override;
    void Insert(Integer Index, const WideString& S) override;
    void AddStrings(const TStrings* Strings) override;
    void LoadFromStream(TStream* Stream) override;
    void SaveToStream(TStream* Stream) const override;
    /// The format follows the file's extension through the conversion list.
    void LoadFromFile(const WideString& FileName);
    void SaveToFile(const WideString& FileName);
    void EnableChange(bool Value);

    TRichStreamFormat GetFormat() const { return FFormat; }
    void SetFormat(TRichStreamFormat Value) { FFormat = Value; }
    TRichStreamModes GetMode() const { return FMode; }
    void SetMode(TRichStreamModes Value) { FMode = Value; }

protected:
    void SetTextStr(const WideString& Value) override;
    void SetUpdateState(bool Updating) override;

private:
    DWORD TextType(bool Saving) const;
    HWND Wnd() const;
    TRyxCustomRichEdit* RichEdit;
    TRichStreamFormat FFormat = sfDefault;
    TRichStreamModes FMode;
    std::unique_ptr<TConversion> FConverter;
};

/// The built-in context menu: undo, clipboard, select all, super- and subscript, load and
/// save a file, insert an object.
class TPopupRichMenu : public TPopupMenu {
public:
    explicit TPopupRichMenu(TComponent* AOwner);
    ~TPopupRichMenu() override;
    void SetRichEdit(TRyxCustomRichEdit* Value) { FRichEdit = Value; }
    /// Enables each item for the control's state.
    void Init();
    TMenuItem* ItemByTag(int Tag) const;
    TOpenDialog* GetOpenDialog() const { return FOpenDialog.get(); }
    TSaveDialog* GetSaveDialog() const { return FSaveDialog.get(); }

private:
    void MenuClick(TObject* Sender);
    TRyxCustomRichEdit* FRichEdit = nullptr;
    std::unique_ptr<TOpenDialog> FOpenDialog;
    std::unique_ptr<TSaveDialog> FSaveDialog;
};

// --- The control ------------------------------------------------------------------------------

using TRichEditResizeEvent = std::function<void(TObject* Sender, TRect& Rect)>;
using TRichEditProtectChange = std::function<void(TObject* Sender, int StartPos, int EndPos, bool& AllowChange)>;
using TRichEditProtectChangeEx =
    std::function<void(TObject* Sender, const TMessage& Message, int StartPos, int EndPos, bool& AllowChange)>;
using TRichEditSaveClipboard = std::function<void(TObject* Sender, int NumObjects, int NumChars, bool& SaveClipboard)>;
using TRichEditURLClickEvent = std::function<void(TObject* Sender, const WideString& URLText, TMouseButton Button)>;
using TRichEditFindErrorEvent = std::function<void(TObject* Sender, const WideString& FindText)>;
using TRichEditFindCloseEvent = std::function<void(TObject* Sender, TFindDialog* Dialog)>;


/// A rich text editor: character and paragraph formats, pictures and objects in the text, RTF
/// read and written through its Lines and streams, find and replace. A rich text cell of a grid
/// edits with one; a program may also place one on a form.
class TRyxCustomRichEdit : public TCustomMemo {
public:
    explicit TRyxCustomRichEdit(TComponent* AOwner);
    ~TRyxCustomRichEdit() override;

    // --- Where the rich edit window differs from the edit window under a memo -------------------
    /// The limit goes as characters (0: the largest text), word wrap and scroll bars change
    /// the window's styles instead of making the window again.
    void SetMaxLength(int Value) override;
    void SetWordWrap(bool Value);
    void SetScrollBars(TScrollStyle Value);
    WideString GetSelText();
    void Undo();
    bool GetCanUndo();

    // --- Selection and text -----------------------------------------------------------------
    CHARRANGE GetSelection();
    void SetSelection(int StartPos, int EndPos, bool ScrollCaret);
    virtual int GetSelStart();
    virtual int GetSelLength();
    virtual void SetSelStart(int Value);
    virtual void SetSelLength(int Value);
    virtual WideString GetSelTextW() { return GetSelText(); }
    virtual int GetSelTextBuf(WideChar* Buffer, int BufSize);
    WideString GetTextRange(int StartPos, int EndPos);
    int LineFromChar(int CharIndex);
    int GetLineIndex(int LineNo);
    int GetLineLength(int CharIndex);
    virtual TPoint GetCaretPos();
    TPoint GetCharPos(int CharIndex);
    WideString WordAtCursor();
    TRichSelectionType GetSelectionType();
    bool GetCanPaste();
    bool GetCanRedo();
    TUndoName GetUndoName();
    TUndoName GetRedoName();
    void Redo();
    void ClearUndo();
    void StopGroupTyping();
    virtual void Clear();
    int GetUndoLimit() const { return FUndoLimit; }
    void SetUndoLimit(int Value);
    void SetHideSelection(bool Value);
    bool GetAutoURLDetect();
    void SetAutoURLDetect(bool Value);
    bool GetWordSelection();
    void SetWordSelection(bool Value);
    TRichLangOptions GetLangOptions();
    void SetLangOptions(TRichLangOptions Value);
    bool GetPlainText() const { return FPlainText; }
    virtual void SetPlainText(bool Value);
    bool GetHideScrollBars() const { return FHideScrollBars; }
    void SetHideScrollBars(bool Value);
    bool GetSelectionBar() const { return FSelectionBar; }
    void SetSelectionBar(bool Value);
    bool GetAllowObjects() const { return FAllowObjects; }
    void SetAllowObjects(bool Value);
    bool GetAllowInPlace() const { return FAllowInPlace; }
    void SetAllowInPlace(bool Value) { FAllowInPlace = Value; }
    bool GetAutoVerbMenu() const { return FAutoVerbMenu; }
    void SetAutoVerbMenu(bool Value) { FAutoVerbMenu = Value; }
    const WideString& GetTitle() const { return FTitle; }
    void SetTitle(const WideString& Value);
    TRect GetPageRect() const { return FPageRect; }
    void SetPageRect(const TRect& Value) { FPageRect = Value; }

    TRyxTextAttributes* GetSelAttributes() const { return FSelAttributes.get(); }
    void SetSelAttributes(TRyxTextAttributes* Value) { FSelAttributes->Assign(Value); }
    TRyxTextAttributes* GetDefAttributes() const { return FDefAttributes.get(); }
    void SetDefAttributes(TRyxTextAttributes* Value) { FDefAttributes->Assign(Value); }
    TRyxTextAttributes* GetWordAttributes() const { return FWordAttributes.get(); }
    void SetWordAttributes(TRyxTextAttributes* Value) { FWordAttributes->Assign(Value); }
    TRyxParaAttributes* GetParagraph() const { return FParagraph.get(); }
    void SetRichEditStrings(TStrings* Value) { FRichEditStrings->Assign(Value); }
    TRichStreamFormat GetStreamFormat() const { return FRichEditStrings->GetFormat(); }
    void SetStreamFormat(TRichStreamFormat Value) { FRichEditStrings->SetFormat(Value); }
    TRichStreamModes GetStreamMode() const { return FRichEditStrings->GetMode(); }
    void SetStreamMode(TRichStreamModes Value) { FRichEditStrings->SetMode(Value); }
    TConversionClass GetDefaultConverter() const { return FDefaultConverter; }
    void SetDefaultConverter(TConversionClass Value) { FDefaultConverter = Value; }
    int GetScreenLogPixels() const { return FScreenLogPixels; }
    TPopupRichMenu* GetBuiltInMenu() const { return FPopupMenu.get(); }
    bool GetLinesUpdating() const { return FLinesUpdating; }
    void SetLinesUpdating(bool Value) { FLinesUpdating = Value; }

    // --- Find and replace -----------------------------------------------------------------------
    int FindText(const WideString& SearchStr, int StartPos, int Length, TRichSearchTypes Options);
    TFindDialog* FindDialog(const WideString& SearchStr);
    TReplaceDialog* ReplaceDialog(const WideString& SearchStr, const WideString& ReplaceStr);
    bool CanFindNext();
    bool FindNext();
    /// The dialogs' events (also callable directly).
    void FindDialogFind(TObject* Sender);
    void FindDialogClose(TObject* Sender);
    void ReplaceDialogReplace(TObject* Sender);

    // --- Objects in the text (grid/RichEditObjects.cpp) -----------------------------------------
    bool InsertObjectDialog();
    bool PasteSpecialDialog();
    bool ObjectPropertiesDialog();
    void CloseObjects();
    /// The context menu: the assigned one, with the selected object's verbs when AutoVerbMenu.
    TComponent* GetPopupMenuForContext();
    void PopupVerbClick(TObject* Sender);
    /// An object in the text takes the UI (or gives it back): the form's active OLE control
    /// follows, and the keys come back to the text afterwards.
    void SetUIActive(bool Active);
    void ObjectPropsClick(TObject* Sender);
    /// The window's object interface; null without a window or when objects are not allowed.
    IRichEditOle* GetRichEditOle() const { return FRichEditOle; }

    /// Prints the text on the chosen printer of the printer object, Caption the document's
    /// title; the printer's failures propagate.
    virtual void Print(const WideString& Caption);
    static void RegisterConversionFormat(const WideString& AExtension, bool APlainText, TConversionClass AConversionClass);

    TNotifyEvent OnSelectionChange;
    TRichEditResizeEvent OnResizeRequest;
    TRichEditProtectChange OnProtectChange;
    TRichEditProtectChangeEx OnProtectChangeEx;
    TRichEditSaveClipboard OnSaveClipboard;
    TRichEditURLClickEvent OnURLClick;
    TRichEditFindErrorEvent OnTextNotFound;
    TRichEditFindCloseEvent OnCloseFindDialog;

protected:
    void CreateParams(TCreateParams& Params) override;
    void CreateWindowHandle(const TCreateParams& Params) override;
    void CreateWnd() override;
    void DestroyWnd() override;
    void Dispatch(TMessage& Message) override;
    /// The right button's release shows the context menus itself.
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void WMContextMenu(TMessage& Message) override { Message.Result = 1; }
    virtual void DoSetMaxLength(int Value);
    virtual void TextNotFound(TFindDialog* Dialog);
    virtual void RequestSize(const TRect& Rect);
    virtual void CloseFindDialog(TFindDialog* Dialog);
    virtual void SelectionChange();
    virtual bool ProtectChange(const TMessage& Message, int StartPos, int EndPos);
    virtual bool SaveClipboard(int NumObj, int NumChars);
    virtual void URLClick(const WideString& URLText, TMouseButton Button);
    void UpdateTextModes(bool PlainText);
    void UpdateHostNames();
    bool FindEditText(TFindDialog* Dialog, bool AdjustPos, bool Events);
    void AdjustFindDialogPosition(TFindDialog* Dialog);
    void SetupFindDialog(TFindDialog* Dialog, const WideString& SearchStr, const WideString& ReplaceStr);
    LRESULT Send(UINT Msg, WPARAM wParam = 0, LPARAM lParam = 0);
    /// Applies the memo styles to the window without making it again.
    void UpdateStyles();

    bool FHideScrollBars = true;
    bool FSelectionBar = true;
    bool FAutoURLDetect = true;
    bool FWordSelection = true;
    bool FPlainText = false;
    std::unique_ptr<TRyxTextAttributes> FSelAttributes, FDefAttributes, FWordAttributes;
    std::unique_ptr<TRyxParaAttributes> FParagraph;
    TParaAlignment FOldParaAlignment = paLeftJustify;
    int FScreenLogPixels = 96;
    int FUndoLimit = 100;
    TRichEditStrings* FRichEditStrings;   ///< the memo's line list
    std::unique_ptr<TMemoryStream> FMemStream;
    TRichLangOptions FLangOptions{rlAutoFont};
    bool FLinesUpdating = false;
    TRect FPageRect;
    CHARRANGE FClickRange{-1, -1};
    TMouseButton FClickBtn = mbLeft;
    std::unique_ptr<TFindDialog> FFindDialog;
    std::unique_ptr<TReplaceDialog> FReplaceDialog;
    TFindDialog* FLastFind = nullptr;
    bool FAllowObjects = true;
    IRichEditOle* FRichEditOle = nullptr;
    std::unique_ptr<TRichEditOleCallback> FCallback;
    std::unique_ptr<TPopupMenu> FPopupVerbMenu;
    WideString FTitle;
    bool FAutoVerbMenu = true;
    std::unique_ptr<TPopupRichMenu> FPopupMenu;
    bool FAllowInPlace = true;
    TConversionClass FDefaultConverter;

};

/// The published rich text editor: the properties and events of TRyxCustomRichEdit.
class TRyxRichEdit : public TRyxCustomRichEdit {
public:
    using TRyxCustomRichEdit::TRyxCustomRichEdit;
};

}  // namespace tarvex
