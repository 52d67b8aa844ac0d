// The rich text control over the rich edit window class: character and paragraph format
// objects, the line list that streams rich or plain text, conversion formats by file
// extension, the built-in context menu, find and replace, and printing.
// richtext/ holds the control and what it needs of its own (its object links, its pool of
// hidden controls that measure and draw rich cells, its captions) over the class library and
// platform/richedit, the window class and RTF reader it wraps; the grid uses it and it uses
// nothing of the grid. The folder is not named richedit so that the control and the window
// class it wraps, and their libraries, are never taken for each other.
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
/// The level of rich edit the controls behave as: 1 to 3 (3 unless set with
/// SetRichEditVersion()); features of a higher level do nothing below it.
using TRichEditVersion = int;
/// The level every rich edit behaves as (see TRichEditVersion).
extern TRichEditVersion RichEditVersion;
/// \cond INTERNAL
extern HMODULE RichEditModule;  // no library is loaded: the window classes are ours
extern UINT CFEmbeddedObject, CFLinkSource, CFRtf, CFRtfNoObjs;
extern bool RichEditPainting;
/// \endcond
/// Starts the rich text unit: the window classes and clipboard formats are registered, the
/// conversion list made, RichEditVersion set to 3. Once; later calls do nothing; the first
/// rich edit made calls it.
void InitRichEdit();
/// Makes every rich edit behave as an older level from now on, kept within 1 to 3; controls
/// and their window class follow.
void SetRichEditVersion(TRichEditVersion Version);

/// The format the text is read and written in through the rich edit's Lines and streams.
enum TRichStreamFormat : uint8_t {
    sfDefault,    ///< rich text, unless the control is in plain-text mode
    sfRichText,   ///< RTF
    sfPlainText   ///< plain text
};
/// How the text is read and written (a set: TRichStreamModes).
enum TRichStreamMode : uint8_t {
    smSelection,  ///< only the selection (read: replaces the selection)
    smPlainRtf,   ///< RTF without the language-specific parts
    smNoObjects,  ///< RTF written without embedded objects
    smUnicode     ///< plain text as UTF-16 (level 2 and up)
};
/// A set of TRichStreamMode.
using TRichStreamModes = TSet<TRichStreamMode, uint8_t>;
/// How TRyxCustomRichEdit::FindText() searches (a set: TRichSearchTypes).
enum TRichSearchType : uint8_t {
    stWholeWord,    ///< whole words only
    stMatchCase,    ///< upper and lower case differ
    stBackward,     ///< towards the start (level 2 and up)
    stSetSelection  ///< a match is selected and scrolled into view
};
/// A set of TRichSearchType.
using TRichSearchTypes = TSet<TRichSearchType, uint8_t>;
/// What the selection holds (a set: TRichSelectionType).
enum TRichSelection : uint8_t {
    stText,        ///< text
    stObject,      ///< an embedded object
    stMultiChar,   ///< more than one character
    stMultiObject  ///< more than one object
};
/// A set of TRichSelection; empty for an empty selection.
using TRichSelectionType = TSet<TRichSelection, uint8_t>;
/// Language and input-method behaviour (level 2 and up).
enum TRichLangOption : uint8_t {
    rlAutoKeyboard,        ///< the keyboard layout follows the text's language
    rlAutoFont,            ///< the font follows the keyboard's language (the default)
    rlImeCancelComplete,   ///< cancelling the input method keeps its text
    rlImeAlwaysSendNotify  ///< the input method's notifications are sent while it composes
};
/// A set of TRichLangOption.
using TRichLangOptions = TSet<TRichLangOption, uint8_t>;
/// What the next undo or redo reverses (level 2 and up).
enum TUndoName : uint8_t {
    unUnknown,   ///< nothing, or not known
    unTyping,    ///< typing
    unDelete,    ///< a deletion
    unDragDrop,  ///< a drag and drop
    unCut,       ///< a cut
    unPaste      ///< a paste
};

// --- Character and paragraph formats ---------------------------------------------------------
/// Which text a TRyxTextAttributes reads and changes.
enum TRxAttributeType : uint8_t {
    atDefaultText,  ///< the text typed where nothing else applies
    atSelected,     ///< the selection
    atWord          ///< the word at the caret
};
/// An attribute that is the same over the whole selection (a set: TRxConsistentAttributes).
enum TRxConsistentAttribute : uint8_t {
    caBold,        ///< bold
    caColor,       ///< colour
    caFace,        ///< font name
    caItalic,      ///< italic
    caSize,        ///< size
    caStrikeOut,   ///< strikeout
    caUnderline,   ///< underline
    caProtected,   ///< protection
    caOffset,      ///< offset above the base line
    caHidden,      ///< hidden
    caLink,        ///< link
    caBackColor,   ///< background colour
    caDisabled,    ///< disabled
    caWeight,      ///< weight
    caSubscript,   ///< subscript or superscript
    caRevAuthor    ///< revision author
};
/// A set of TRxConsistentAttribute.
using TRxConsistentAttributes = TSet<TRxConsistentAttribute, uint16_t>;
/// How text is underlined.
enum TUnderlineType : uint8_t {
    utNone,    ///< not underlined
    utSolid,   ///< a single line
    utWord,    ///< words only, not the spaces
    utDouble,  ///< a double line
    utDotted,  ///< a dotted line
    utWave     ///< a wavy line
};
/// How the paragraphs are numbered.
enum TRxNumbering : uint8_t {
    nsNone,           ///< no numbering
    nsBullet,         ///< bullets
    nsArabicNumbers,  ///< 1, 2, 3
    nsLoCaseLetter,   ///< a, b, c
    nsUpCaseLetter,   ///< A, B, C
    nsLoCaseRoman,    ///< i, ii, iii
    nsUpCaseRoman     ///< I, II, III
};
/// How a paragraph's number is written.
enum TRxNumberingStyle : uint8_t {
    nsParenthesis,  ///< followed by a parenthesis: 1)
    nsPeriod,       ///< followed by a period: 1.
    nsEnclosed,     ///< enclosed in parentheses: (1)
    nsSimple        ///< the number alone
};
/// How a paragraph's lines are aligned.
enum TParaAlignment : uint8_t {
    paLeftJustify,   ///< on the left
    paRightJustify,  ///< on the right
    paCenter,        ///< centred
    paJustify        ///< on both sides
};
/// How a paragraph's line spacing is measured.
enum TLineSpacingRule : uint8_t {
    lsSingle,           ///< single spacing
    lsOneAndHalf,       ///< one and a half lines
    lsDouble,           ///< double spacing
    lsSpecifiedOrMore,  ///< LineSpacing points, or more for a taller line
    lsSpecified,        ///< exactly LineSpacing points
    lsMultiple          ///< LineSpacing lines
};
/// A paragraph's place in a table.
enum TParaTableStyle : uint8_t {
    tsNone,          ///< not in a table
    tsTableRow,      ///< a table row's delimiter
    tsTableCellEnd,  ///< the end of a table cell
    tsTableCell      ///< inside a table cell
};
/// A paragraph's heading level: 0 for none, 1 to 9.
using THeadingStyle = int;

/// The character format of a rich edit's selection, default text or word at the caret
/// (TRyxCustomRichEdit::GetSelAttributes(), GetDefAttributes(), GetWordAttributes()). Each
/// call reads or changes the control's text at once; an attribute of a higher level than
/// RichEditVersion answers its empty value and is not set.
class TRyxTextAttributes : public TPersistent {
public:
    /// Raised or lowered text. Its ssNone would meet the scroll style's ssNone, so the
    /// subscript styles live here.
    enum TSubscriptStyle : uint8_t {
        ssNone,        ///< on the base line
        ssSubscript,   ///< lowered and smaller
        ssSuperscript  ///< raised and smaller
    };

    /// Made by the rich edit for the text AttributeType names.
    TRyxTextAttributes(TRyxCustomRichEdit* AOwner, TRxAttributeType AttributeType);
    /// Copies another TRyxTextAttributes, or the format of a TFont.
    void Assign(TPersistent* Source) override;
    /// The character format of a font (size, colour, face, style, character set, weight).
    void AssignFont(TFont* Font);

    /// The character set (GB2312_CHARSET, ...).
    BYTE GetCharset();
    /// Sets the character set (see GetCharset()).
    void SetCharset(BYTE Value);
    /// The text colour.
    TColor GetColor();
    /// Sets the text colour; clWindowText or clDefault for the automatic colour.
    void SetColor(TColor Value);
    /// The background colour behind the text; clWindow for the automatic one (and below level 2).
    TColor GetBackColor();
    /// Sets the background colour behind the text, clWindow or clDefault for the automatic one
    /// (level 2 and up).
    void SetBackColor(TColor Value);
    /// The font's name.
    WideString GetName();
    /// Sets the font's name.
    void SetName(const WideString& Value);
    /// The font size in points.
    int GetSize();
    /// Sets the font size in points.
    void SetSize(int Value);
    /// The font size in screen pixels (GetSize() at the screen's pixels per inch).
    int GetHeight();
    /// Sets the font size in screen pixels.
    void SetHeight(int Value);
    /// The offset above the base line, in points (negative: below).
    int GetOffset();
    /// Sets the offset above the base line, in points.
    void SetOffset(int Value);
    /// Bold, italic, underline and strikeout.
    TFontStyles GetStyle();
    /// Sets bold, italic, underline and strikeout.
    void SetStyle(TFontStyles Value);
    /// The font's pitch.
    TFontPitch GetPitch();
    /// Sets the font's pitch.
    void SetPitch(TFontPitch Value);
    /// The text is protected: changing it asks OnProtectChange first.
    bool GetProtected();
    /// Protects the text (see GetProtected()).
    void SetProtected(bool Value);
    /// The text is a link: clicking it fires OnURLClick (level 2 and up).
    bool GetLink();
    /// Makes the text a link (level 2 and up).
    void SetLink(bool Value);
    /// The text is hidden (level 2 and up).
    bool GetHidden();
    /// Hides the text (level 2 and up).
    void SetHidden(bool Value);
    /// The text is shown disabled (level 2 and up).
    bool GetDisabled();
    /// Shows the text disabled (level 2 and up).
    void SetDisabled(bool Value);
    /// The index of the revision's author, 0 for none.
    BYTE GetRevAuthorIndex();
    /// Sets the index of the revision's author (level 2 and up).
    void SetRevAuthorIndex(BYTE Value);
    /// Whether the text is raised or lowered.
    TSubscriptStyle GetSubscriptStyle();
    /// Raises or lowers the text (see TSubscriptStyle).
    void SetSubscriptStyle(TSubscriptStyle Value);
    /// How the text is underlined.
    TUnderlineType GetUnderlineType();
    /// Sets how the text is underlined; utNone removes the underline.
    void SetUnderlineType(TUnderlineType Value);
    /// The attributes that are the same over the whole selection; empty for the default text
    /// or without a window.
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
/// The subscript styles by their short names.
using TSubscriptStyle = TRyxTextAttributes::TSubscriptStyle;
constexpr TSubscriptStyle ssSubscript = TRyxTextAttributes::ssSubscript;      ///< lowered and smaller
constexpr TSubscriptStyle ssSuperscript = TRyxTextAttributes::ssSuperscript;  ///< raised and smaller

/// The paragraph format of a rich edit's selected paragraphs (TRyxCustomRichEdit::GetParagraph()).
/// Lengths are in points; an attribute of a higher level than RichEditVersion answers its
/// empty value and is not set.
class TRyxParaAttributes : public TPersistent {
public:
    /// Made by the rich edit.
    explicit TRyxParaAttributes(TRyxCustomRichEdit* AOwner);
    /// Copies another TRyxParaAttributes.
    void Assign(TPersistent* Source) override;

    /// How the lines are aligned.
    TParaAlignment GetAlignment();
    /// Sets how the lines are aligned.
    void SetAlignment(TParaAlignment Value);
    /// The indent of the first line from the left margin, in points.
    int GetFirstIndent();
    /// Sets the indent of the first line, in points.
    void SetFirstIndent(int Value);
    /// The indent of the other lines relative to the first, in points.
    int GetLeftIndent();
    /// Sets the indent of the other lines relative to the first, in points.
    void SetLeftIndent(int Value);
    /// The indent from the right margin, in points.
    int GetRightIndent();
    /// Sets the indent from the right margin, in points.
    void SetRightIndent(int Value);
    /// How the paragraphs are numbered.
    TRxNumbering GetNumbering();
    /// Sets how the paragraphs are numbered: nsNone removes bullets and numbers and the left
    /// indent, any other gives a left indent of at least 10 points; below level 2 every
    /// numbering is bullets.
    void SetNumbering(TRxNumbering Value);
    /// How the numbers are written (level 2 and up).
    TRxNumberingStyle GetNumberingStyle();
    /// Sets how the numbers are written (level 2 and up).
    void SetNumberingStyle(TRxNumberingStyle Value);
    /// The room between a number and the text, in points (level 2 and up).
    int GetNumberingTab();
    /// Sets the room between a number and the text, in points (level 2 and up).
    void SetNumberingTab(int Value);
    /// The space above the paragraph, in points (level 2 and up).
    int GetSpaceBefore();
    /// Sets the space above the paragraph, in points (level 2 and up).
    void SetSpaceBefore(int Value);
    /// The space below the paragraph, in points (level 2 and up).
    int GetSpaceAfter();
    /// Sets the space below the paragraph, in points (level 2 and up).
    void SetSpaceAfter(int Value);
    /// The line spacing, as GetLineSpacingRule() measures it: points, or lines for lsMultiple.
    int GetLineSpacing();
    /// Sets the line spacing (see GetLineSpacing(); level 2 and up).
    void SetLineSpacing(int Value);
    /// How the line spacing is measured.
    TLineSpacingRule GetLineSpacingRule();
    /// Sets how the line spacing is measured (level 2 and up).
    void SetLineSpacingRule(TLineSpacingRule Value);
    /// The heading level, 0 for none (level 3).
    THeadingStyle GetHeadingStyle();
    /// Sets the heading level, 0 to 9 (level 3).
    void SetHeadingStyle(THeadingStyle Value);
    /// The position of tab stop Index (0 to 31), in points; other indexes answer 0.
    int GetTab(int Index);
    /// Sets the position of tab stop Index (0 to 31) in points, counting it in GetTabCount();
    /// other indexes are not set.
    void SetTab(int Index, int Value);
    /// The number of tab stops.
    int GetTabCount();
    /// Sets the number of tab stops, kept within 0 to 32.
    void SetTabCount(int Value);
    /// The paragraph's place in a table (level 2 and up).
    TParaTableStyle GetTableStyle();
    /// Sets the paragraph's place in a table (level 2 and up).
    void SetTableStyle(TParaTableStyle Value);

private:
    void InitPara(PARAFORMAT2& Paragraph) const;
    void GetAttributes(PARAFORMAT2& Paragraph) const;
    void SetAttributes(PARAFORMAT2& Paragraph);
    void SetOne(DWORD Mask, const std::function<void(PARAFORMAT2&)>& Fill, int MinVersion, bool ReadFirst = false);
    TRyxCustomRichEdit* RichEdit;
};

// --- Lines, streams and conversions ------------------------------------------------------------

/// An entry of the conversion list that LoadFromFile and SaveToFile consult by a file's
/// extension (TRyxCustomRichEdit::RegisterConversionFormat()).
struct TRichConversionFormat {
    TConversionClass ConversionClass;   ///< makes the converter the file is read and written with
    WideString Extension;   ///< lower case, no dot
    bool PlainText;         ///< the file is plain text (else RTF)
    std::unique_ptr<TRichConversionFormat> Next;   ///< the next entry; null at the end
};
/// The head of the conversion-format list: "txt" (plain) before "rtf" (rich) at start-up.
TRichConversionFormat* ConversionFormatList();

/// The lines of a rich edit (its GetLines()): each line of its text, and the whole text read
/// and written as RTF or plain text through streams and files.
class TRichEditStrings : public TStrings {
public:
    /// Made by the rich edit.
    explicit TRichEditStrings(TRyxCustomRichEdit* AOwner) : RichEdit(AOwner) {}
    /// Frees the converter it made.
    ~TRichEditStrings() override;

    /// The text of line Index, 0-based.
    WideString Get(Integer Index) const override;
    /// The number of lines (a last empty line not counted).
    Integer GetCount() const override;
    /// Replaces the text of line Index.
    void Put(Integer Index, const WideString& S) override;
    /// Empties the text (TRyxCustomRichEdit::Clear()).
    void Clear() override;
    /// Deletes line Index.
    void Delete(Integer Index) override;
    /// Inserts a line before line Index (GetCount(): at the end).
    /// \throws EOutOfResources when the text cannot take it.
    void Insert(Integer Index, const WideString& S) override;
    /// Adds the lines of Strings at the end.
    void AddStrings(const TStrings* Strings) override;
    /// Replaces the text (or with smSelection the selection) by the stream's, in the format
    /// GetFormat() says; data that does not read so is read as the other format.
    /// \throws EOutOfResources when it reads as neither.
    void LoadFromStream(TStream* Stream) override;
    /// Writes the text (or with smSelection the selection) in the format GetFormat() says.
    /// \throws EOutOfResources when it cannot be written.
    void SaveToStream(TStream* Stream) const override;
    /// Reads a file, its format chosen by its extension through the conversion list ("rtf",
    /// "txt"; other extensions: GetFormat()). \throws EFOpenError when the file cannot be
    /// opened, or as LoadFromStream().
    void LoadFromFile(const WideString& FileName);
    /// Writes a file, its format chosen by its extension as LoadFromFile(); the file is
    /// replaced. \throws EFCreateError when the file cannot be made, or as SaveToStream().
    void SaveToFile(const WideString& FileName);
    /// \cond INTERNAL
    void EnableChange(bool Value);
    /// \endcond

    /// The format streams are read and written in (sfDefault).
    TRichStreamFormat GetFormat() const { return FFormat; }
    /// Sets the format streams are read and written in.
    void SetFormat(TRichStreamFormat Value) { FFormat = Value; }
    /// How streams are read and written (none set).
    TRichStreamModes GetMode() const { return FMode; }
    /// Sets how streams are read and written.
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
    /// Makes the menu and its items.
    explicit TPopupRichMenu(TComponent* AOwner);
    /// Frees the menu, its items and dialogs.
    ~TPopupRichMenu() override;
    /// The rich edit the items act on; null: they do nothing.
    void SetRichEdit(TRyxCustomRichEdit* Value) { FRichEdit = Value; }
    /// Enables each item for the control's state.
    void Init();
    /// The item of Tag: 0 undo, 1 cut, 2 copy, 3 paste, 4 delete, 5 select all, 6 superscript,
    /// 7 subscript, 8 open a file, 9 save a file, 10 insert an object; null for other tags.
    TMenuItem* ItemByTag(int Tag) const;
    /// The dialog the "open" item shows, to set its filter or folder.
    TOpenDialog* GetOpenDialog() const { return FOpenDialog.get(); }
    /// The dialog the "save" item shows, to set its filter or folder.
    TSaveDialog* GetSaveDialog() const { return FSaveDialog.get(); }

private:
    void MenuClick(TObject* Sender);
    TRyxCustomRichEdit* FRichEdit = nullptr;
    std::unique_ptr<TOpenDialog> FOpenDialog;
    std::unique_ptr<TSaveDialog> FSaveDialog;
};

// --- The control ------------------------------------------------------------------------------

/// The text asks for another size: Rect is the size it needs.
using TRichEditResizeEvent = std::function<void(TObject* Sender, TRect& Rect)>;
/// Protected text from StartPos to EndPos is about to change: set AllowChange to let it.
using TRichEditProtectChange = std::function<void(TObject* Sender, int StartPos, int EndPos, bool& AllowChange)>;
/// As TRichEditProtectChange, with the message that would change the text.
using TRichEditProtectChangeEx =
    std::function<void(TObject* Sender, const TMessage& Message, int StartPos, int EndPos, bool& AllowChange)>;
/// The control is going away with text of its own on the clipboard: set SaveClipboard to
/// false to leave it out.
using TRichEditSaveClipboard = std::function<void(TObject* Sender, int NumObjects, int NumChars, bool& SaveClipboard)>;
/// A link was clicked with Button: URLText is its text.
using TRichEditURLClickEvent = std::function<void(TObject* Sender, const WideString& URLText, TMouseButton Button)>;
/// The find or replace dialog found no more FindText.
using TRichEditFindErrorEvent = std::function<void(TObject* Sender, const WideString& FindText)>;
/// The find or replace dialog closed.
using TRichEditFindCloseEvent = std::function<void(TObject* Sender, TFindDialog* Dialog)>;


/// A rich text editor: character and paragraph formats, pictures and objects in the text, RTF
/// read and written through its Lines and streams, find and replace. A rich text cell of a grid
/// edits with one; a program may also place one on a form.
class TRyxCustomRichEdit : public TCustomMemo {
public:
    /// Makes the control owned by AOwner, with its format objects, lines and built-in menu.
    explicit TRyxCustomRichEdit(TComponent* AOwner);
    /// Closes the objects in the text and frees the window; the text is not kept.
    ~TRyxCustomRichEdit() override;

    // --- Where the rich edit window differs from the edit window under a memo -------------------
    /// Sets the most characters the text takes; 0 for the largest text.
    void SetMaxLength(int Value) override;
    /// Wraps the lines at the control's width (or not); the text stays.
    void SetWordWrap(bool Value);
    /// Sets which scroll bars the control shows; the text stays.
    void SetScrollBars(TScrollStyle Value);
    /// The selected text, plain.
    WideString GetSelText();
    /// Undoes the last change.
    void Undo();
    /// There is a change to undo.
    bool GetCanUndo();

    // --- Selection and text -----------------------------------------------------------------
    /// The selection as character positions: cpMin its start, cpMax its end (0-based).
    CHARRANGE GetSelection();
    /// Selects the characters from StartPos to EndPos (0-based; EndPos -1: to the end);
    /// ScrollCaret scrolls the selection into view.
    void SetSelection(int StartPos, int EndPos, bool ScrollCaret);
    /// The position of the selection's start, 0-based.
    virtual int GetSelStart();
    /// The number of characters selected.
    virtual int GetSelLength();
    /// Puts the caret at a position, 0-based, selecting nothing.
    virtual void SetSelStart(int Value);
    /// Selects Value characters from the selection's start, and scrolls it into view.
    virtual void SetSelLength(int Value);
    /// The selected text, plain: GetSelText().
    virtual WideString GetSelTextW() { return GetSelText(); }
    /// Copies the selected text into Buffer, at most BufSize characters, without a terminator.
    /// \return the number of characters copied.
    virtual int GetSelTextBuf(WideChar* Buffer, int BufSize);
    /// The plain text from StartPos to EndPos (0-based; EndPos -1: to the end); empty when the
    /// end lies before the start or there is no window.
    WideString GetTextRange(int StartPos, int EndPos);
    /// The line (0-based) that holds the character at CharIndex.
    int LineFromChar(int CharIndex);
    /// The position of the first character of line LineNo (0-based; -1: the caret's line); -1
    /// for a line past the end.
    int GetLineIndex(int LineNo);
    /// The length of the line that holds the character at CharIndex.
    int GetLineLength(int CharIndex);
    /// The caret as a column (X) and line (Y), 0-based.
    virtual TPoint GetCaretPos();
    /// The client coordinates, in pixels, of the character at CharIndex.
    TPoint GetCharPos(int CharIndex);
    /// The word at the caret, without surrounding spaces; empty without a window.
    WideString WordAtCursor();
    /// What the selection holds; empty for an empty selection or without a window.
    TRichSelectionType GetSelectionType();
    /// The clipboard holds something the control can paste.
    bool GetCanPaste();
    /// There is a change to redo (level 2 and up).
    bool GetCanRedo();
    /// What the next undo reverses (unUnknown below level 2).
    TUndoName GetUndoName();
    /// What the next redo repeats (unUnknown below level 2).
    TUndoName GetRedoName();
    /// Redoes the last change undone (level 2 and up).
    void Redo();
    /// Forgets the changes that could be undone.
    void ClearUndo();
    /// Ends the typing that one undo reverses, so that what is typed next is undone apart
    /// (level 2 and up).
    void StopGroupTyping();
    /// Empties the text, closing the objects in it; the text counts as unmodified.
    virtual void Clear();
    /// How many changes can be undone (100).
    int GetUndoLimit() const { return FUndoLimit; }
    /// Sets how many changes can be undone (level 2 and up; the window may allow fewer).
    void SetUndoLimit(int Value);
    /// Hides the selection while the control has no focus (or not).
    void SetHideSelection(bool Value);
    /// Typed addresses become links (true; level 2 and up).
    bool GetAutoURLDetect();
    /// Sets whether typed addresses become links (level 2 and up).
    void SetAutoURLDetect(bool Value);
    /// Selecting with the mouse takes whole words (true).
    bool GetWordSelection();
    /// Sets whether selecting with the mouse takes whole words.
    void SetWordSelection(bool Value);
    /// The language and input-method options (rlAutoFont).
    TRichLangOptions GetLangOptions();
    /// Sets the language and input-method options (level 2 and up).
    void SetLangOptions(TRichLangOptions Value);
    /// The control holds plain text only (false).
    bool GetPlainText() const { return FPlainText; }
    /// Holds plain text only (true) or rich text; the text is kept, its formats lost going plain
    /// (level 2 and up).
    virtual void SetPlainText(bool Value);
    /// Scroll bars show only when the text needs them (true).
    bool GetHideScrollBars() const { return FHideScrollBars; }
    /// Sets whether scroll bars show only when needed; the window is made again.
    void SetHideScrollBars(bool Value);
    /// A margin on the left selects whole lines when clicked (true).
    bool GetSelectionBar() const { return FSelectionBar; }
    /// Sets whether the left margin selects lines; the window is made again.
    void SetSelectionBar(bool Value);
    /// Objects (pictures, documents) may be placed in the text (true).
    bool GetAllowObjects() const { return FAllowObjects; }
    /// Sets whether objects may be placed in the text; the window is made again.
    void SetAllowObjects(bool Value);
    /// An object in the text may be edited in place (true).
    bool GetAllowInPlace() const { return FAllowInPlace; }
    /// Sets whether an object may be edited in place.
    void SetAllowInPlace(bool Value) { FAllowInPlace = Value; }
    /// The context menu offers the selected object's verbs (true).
    bool GetAutoVerbMenu() const { return FAutoVerbMenu; }
    /// Sets whether the context menu offers the selected object's verbs.
    void SetAutoVerbMenu(bool Value) { FAutoVerbMenu = Value; }
    /// The document's title, shown to objects edited from the text; empty: the application's.
    const WideString& GetTitle() const { return FTitle; }
    /// Sets the document's title (see GetTitle()).
    void SetTitle(const WideString& Value);
    /// The area Print() fills on each page, in printer pixels; empty (the default) for the
    /// whole printable page.
    TRect GetPageRect() const { return FPageRect; }
    /// Sets the area Print() fills on each page (see GetPageRect()).
    void SetPageRect(const TRect& Value) { FPageRect = Value; }

    /// The character format of the selection (or of what is typed next at the caret).
    TRyxTextAttributes* GetSelAttributes() const { return FSelAttributes.get(); }
    /// Gives the selection the format of Value.
    void SetSelAttributes(TRyxTextAttributes* Value) { FSelAttributes->Assign(Value); }
    /// The character format of the text where nothing else applies (the control's font).
    TRyxTextAttributes* GetDefAttributes() const { return FDefAttributes.get(); }
    /// Gives the default text the format of Value.
    void SetDefAttributes(TRyxTextAttributes* Value) { FDefAttributes->Assign(Value); }
    /// The character format of the word at the caret.
    TRyxTextAttributes* GetWordAttributes() const { return FWordAttributes.get(); }
    /// Gives the word at the caret the format of Value.
    void SetWordAttributes(TRyxTextAttributes* Value) { FWordAttributes->Assign(Value); }
    /// The paragraph format of the selected paragraphs.
    TRyxParaAttributes* GetParagraph() const { return FParagraph.get(); }
    /// Replaces the text by the lines of Value.
    void SetRichEditStrings(TStrings* Value) { FRichEditStrings->Assign(Value); }
    /// The format the lines are read and written in (see TRichEditStrings::GetFormat()).
    TRichStreamFormat GetStreamFormat() const { return FRichEditStrings->GetFormat(); }
    /// Sets the format the lines are read and written in.
    void SetStreamFormat(TRichStreamFormat Value) { FRichEditStrings->SetFormat(Value); }
    /// How the lines are read and written (see TRichEditStrings::GetMode()).
    TRichStreamModes GetStreamMode() const { return FRichEditStrings->GetMode(); }
    /// Sets how the lines are read and written.
    void SetStreamMode(TRichStreamModes Value) { FRichEditStrings->SetMode(Value); }
    /// The converter the lines use when no file extension chose one.
    TConversionClass GetDefaultConverter() const { return FDefaultConverter; }
    /// Sets the converter the lines use by default.
    void SetDefaultConverter(TConversionClass Value) { FDefaultConverter = Value; }
    /// The screen's pixels per inch, for TRyxTextAttributes::GetHeight().
    int GetScreenLogPixels() const { return FScreenLogPixels; }
    /// The built-in context menu, shown on a right click when no menu is assigned.
    TPopupRichMenu* GetBuiltInMenu() const { return FPopupMenu.get(); }
    /// \cond INTERNAL
    // The lines are being changed one by one: the selection is left where it is.
    bool GetLinesUpdating() const { return FLinesUpdating; }
    void SetLinesUpdating(bool Value) { FLinesUpdating = Value; }
    /// \endcond

    // --- Find and replace -----------------------------------------------------------------------
    /// Searches for SearchStr among the Length characters from StartPos (0-based).
    /// \return the position of the match, -1 when there is none.
    int FindText(const WideString& SearchStr, int StartPos, int Length, TRichSearchTypes Options);
    /// Shows the find dialog, SearchStr filled in when not empty; it finds from the selection
    /// on. \return the dialog, the control's own.
    TFindDialog* FindDialog(const WideString& SearchStr);
    /// Shows the replace dialog, SearchStr and ReplaceStr filled in when not empty.
    /// \return the dialog, the control's own.
    TReplaceDialog* ReplaceDialog(const WideString& SearchStr, const WideString& ReplaceStr);
    /// A search was made with a find or replace dialog: FindNext() can repeat it.
    bool CanFindNext();
    /// Repeats the last dialog's search from the selection. \return false when nothing more
    /// is found (OnTextNotFound fires) or no search was made.
    bool FindNext();
    /// Finds the next match of the find or replace dialog Sender from the selection; the
    /// dialogs' own event, also callable directly.
    void FindDialogFind(TObject* Sender);
    /// The find or replace dialog Sender closed: OnCloseFindDialog.
    void FindDialogClose(TObject* Sender);
    /// Replaces the next match, or every match with frReplaceAll, of the replace dialog Sender.
    void ReplaceDialogReplace(TObject* Sender);

    // --- Objects in the text (richtext/RichEditObjects.cpp) -------------------------------------
    /// Lets the user insert a new object, or one from a file, at the selection.
    /// \return false when cancelled or objects are not allowed.
    bool InsertObjectDialog();
    /// Lets the user choose how to paste what the clipboard holds.
    /// \return false when cancelled, nothing can be pasted, or objects are not allowed.
    bool PasteSpecialDialog();
    /// Shows the properties of the selected object.
    /// \return false when cancelled or no single object is selected.
    bool ObjectPropertiesDialog();
    /// Closes the objects in the text without saving their changes.
    void CloseObjects();
    /// \cond INTERNAL
    // The context menu: the assigned one, with the selected object's verbs when AutoVerbMenu.
    TComponent* GetPopupMenuForContext();
    void PopupVerbClick(TObject* Sender);
    // An object in the text takes the UI (or gives it back): the form's active OLE control
    // follows, and the keys come back to the text afterwards.
    void SetUIActive(bool Active);
    void ObjectPropsClick(TObject* Sender);
    /// \endcond
    /// The window's object interface; null without a window or when objects are not allowed.
    IRichEditOle* GetRichEditOle() const { return FRichEditOle; }

    /// Prints the text on the printer object's chosen printer (Printer()), Caption the
    /// document's title, filling GetPageRect() of each page.
    /// \throws EPrinter as TPrinter::BeginDoc() and TPrinter::EndDoc() do; a failure leaves no
    /// document.
    virtual void Print(const WideString& Caption);
    /// Adds a file format to the conversion list LoadFromFile and SaveToFile consult, in front
    /// of those before (so it wins for its extension).
    /// \param AExtension the extension, without the dot
    /// \param APlainText whether the format is plain text (else RTF)
    /// \param AConversionClass makes the converter the file is read and written with
    static void RegisterConversionFormat(const WideString& AExtension, bool APlainText, TConversionClass AConversionClass);

    /// The selection changed.
    TNotifyEvent OnSelectionChange;
    /// The text asks for another size (see TRichEditResizeEvent).
    TRichEditResizeEvent OnResizeRequest;
    /// Protected text is about to change (see TRichEditProtectChange); without a handler it
    /// stays.
    TRichEditProtectChange OnProtectChange;
    /// As OnProtectChange, with the message; called in its place when set.
    TRichEditProtectChangeEx OnProtectChangeEx;
    /// The control's text on the clipboard is about to go (see TRichEditSaveClipboard).
    TRichEditSaveClipboard OnSaveClipboard;
    /// A link was clicked.
    TRichEditURLClickEvent OnURLClick;
    /// A dialog's search found nothing more.
    TRichEditFindErrorEvent OnTextNotFound;
    /// The find or replace dialog closed.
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
    /// Makes the control owned by AOwner.
    using TRyxCustomRichEdit::TRyxCustomRichEdit;
};

}  // namespace tarvex
