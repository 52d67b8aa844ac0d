// The rich edit window classes "RichEdit20W" and "RICHEDIT": messages, notification codes,
// format records and stream records with the classic numbers and layouts, because callers
// fill these records byte by byte and compare the codes.
#pragma once

#include <cstddef>

#include "../gdi/Gdi.h"
#include "../user/CommonDialogs.h"
#include "../user/EditWindow.h"
#include "../user/User.h"

namespace tarvex {

// --- Classes ------------------------------------------------------------------------------
constexpr const char16_t* RICHEDIT_CLASS = u"RichEdit20W";
constexpr const char16_t* RICHEDIT_CLASS10 = u"RICHEDIT";

// Registers both classes (once; later calls do nothing). "RICHEDIT" answers as the old
// library (level 1); "RichEdit20W" as level 2 or 3, whichever was set last (3 by default).
void RegisterRichEditClasses();
void SetRichEditLevel(int Level);
int GetRichEditLevel();
// The buffer size the control offers its stream callbacks (4096 by default); tests use
// small ones to split data anywhere.
void SetRichEditStreamChunk(int Bytes);

// --- Styles of the rich edit classes ---------------------------------------------------------
constexpr DWORD ES_SAVESEL = 0x8000;
// ES_SUNKEN, ES_DISABLENOSCROLL and ES_NOOLEDRAGDROP sit in the low style word, whose bits belong
// to the window class. 0x0008 and 0x2000 mean ES_UPPERCASE and ES_NUMBER on a plain edit control,
// so these styles must be read only for the rich edit classes.
constexpr DWORD ES_SUNKEN = 0x4000;
constexpr DWORD ES_DISABLENOSCROLL = 0x2000;
constexpr DWORD ES_NOOLEDRAGDROP = 0x0008;
constexpr DWORD ES_SELECTIONBAR = 0x01000000;

// --- Rich edit messages ---------------------------------------------------------------------
constexpr UINT EM_SCROLLCARET10 = WM_USER + 49;   // the old library's caret scroll
// The numbers count up from WM_USER (0x0400), so EM_CANPASTE is 0x0432. Other controls use the
// same range for their own messages, so a number has this meaning only when sent to a rich edit
// window.
constexpr UINT EM_CANPASTE = WM_USER + 50;
constexpr UINT EM_DISPLAYBAND = WM_USER + 51;
// The EX messages carry a CHARRANGE with 32-bit positions, whereas the result of EM_GETSEL packs
// two 16-bit halves and cannot express a position above 65535.
constexpr UINT EM_EXGETSEL = WM_USER + 52;
constexpr UINT EM_EXLIMITTEXT = WM_USER + 53;
constexpr UINT EM_EXLINEFROMCHAR = WM_USER + 54;
constexpr UINT EM_EXSETSEL = WM_USER + 55;
constexpr UINT EM_FINDTEXT = WM_USER + 56;
constexpr UINT EM_FORMATRANGE = WM_USER + 57;
constexpr UINT EM_GETCHARFORMAT = WM_USER + 58;
constexpr UINT EM_GETEVENTMASK = WM_USER + 59;
constexpr UINT EM_GETOLEINTERFACE = WM_USER + 60;
constexpr UINT EM_GETPARAFORMAT = WM_USER + 61;
constexpr UINT EM_GETSELTEXT = WM_USER + 62;
constexpr UINT EM_HIDESELECTION = WM_USER + 63;
constexpr UINT EM_PASTESPECIAL = WM_USER + 64;
constexpr UINT EM_REQUESTRESIZE = WM_USER + 65;
constexpr UINT EM_SELECTIONTYPE = WM_USER + 66;
constexpr UINT EM_SETBKGNDCOLOR = WM_USER + 67;
constexpr UINT EM_SETCHARFORMAT = WM_USER + 68;
constexpr UINT EM_SETEVENTMASK = WM_USER + 69;
constexpr UINT EM_SETOLECALLBACK = WM_USER + 70;
constexpr UINT EM_SETPARAFORMAT = WM_USER + 71;
constexpr UINT EM_SETTARGETDEVICE = WM_USER + 72;
constexpr UINT EM_STREAMIN = WM_USER + 73;
constexpr UINT EM_STREAMOUT = WM_USER + 74;
constexpr UINT EM_GETTEXTRANGE = WM_USER + 75;
constexpr UINT EM_FINDWORDBREAK = WM_USER + 76;
constexpr UINT EM_SETOPTIONS = WM_USER + 77;
constexpr UINT EM_GETOPTIONS = WM_USER + 78;
constexpr UINT EM_FINDTEXTEX = WM_USER + 79;
constexpr UINT EM_SETUNDOLIMIT = WM_USER + 82;
constexpr UINT EM_REDO = WM_USER + 84;
constexpr UINT EM_CANREDO = WM_USER + 85;
constexpr UINT EM_GETUNDONAME = WM_USER + 86;
constexpr UINT EM_GETREDONAME = WM_USER + 87;
constexpr UINT EM_STOPGROUPTYPING = WM_USER + 88;
constexpr UINT EM_SETTEXTMODE = WM_USER + 89;
constexpr UINT EM_GETTEXTMODE = WM_USER + 90;
constexpr UINT EM_AUTOURLDETECT = WM_USER + 91;
constexpr UINT EM_GETAUTOURLDETECT = WM_USER + 92;
constexpr UINT EM_GETTEXTEX = WM_USER + 94;
constexpr UINT EM_GETTEXTLENGTHEX = WM_USER + 95;
constexpr UINT EM_SETLANGOPTIONS = WM_USER + 120;
constexpr UINT EM_GETLANGOPTIONS = WM_USER + 121;
// The W forms take UTF-16 search text in FINDTEXTW and FINDTEXTEXW. They need numbers of their own
// because the find records have no size field that would tell the two widths apart.
constexpr UINT EM_FINDTEXTW = WM_USER + 123;
constexpr UINT EM_FINDTEXTEXW = WM_USER + 124;
constexpr UINT EM_GETSCROLLPOS = WM_USER + 221;
constexpr UINT EM_SETSCROLLPOS = WM_USER + 222;

// Notifications (WM_NOTIFY codes; EN_CHANGE and the focus codes come as WM_COMMAND).
constexpr UINT EN_MSGFILTER = 0x0700;
constexpr UINT EN_REQUESTRESIZE = 0x0701;
constexpr UINT EN_SELCHANGE = 0x0702;
constexpr UINT EN_DROPFILES = 0x0703;
constexpr UINT EN_PROTECTED = 0x0704;
constexpr UINT EN_CORRECTTEXT = 0x0705;
constexpr UINT EN_STOPNOUNDO = 0x0706;
constexpr UINT EN_IMECHANGE = 0x0707;
constexpr UINT EN_SAVECLIPBOARD = 0x0708;
constexpr UINT EN_OLEOPFAILED = 0x0709;
constexpr UINT EN_OBJECTPOSITIONS = 0x070A;
constexpr UINT EN_LINK = 0x070B;

// Event mask
constexpr DWORD ENM_NONE = 0x00000000;
// The mask bits are not the notification codes: EN_SELCHANGE is 0x0702 while its bit is
// 0x00080000. A caller ORs the bits together and hands them over with EM_SETEVENTMASK.
constexpr DWORD ENM_CHANGE = 0x00000001;
constexpr DWORD ENM_UPDATE = 0x00000002;
constexpr DWORD ENM_SCROLL = 0x00000004;
constexpr DWORD ENM_KEYEVENTS = 0x00010000;
constexpr DWORD ENM_MOUSEEVENTS = 0x00020000;
constexpr DWORD ENM_REQUESTRESIZE = 0x00040000;
constexpr DWORD ENM_SELCHANGE = 0x00080000;
constexpr DWORD ENM_DROPFILES = 0x00100000;
constexpr DWORD ENM_PROTECTED = 0x00200000;
constexpr DWORD ENM_LINK = 0x04000000;

// Options
constexpr DWORD ECOOP_SET = 1, ECOOP_OR = 2, ECOOP_AND = 3, ECOOP_XOR = 4;
// Apart from this one, the ECO_ options have the values of the matching ES_ styles, as ECO_SAVESEL
// and ES_SAVESEL (0x8000) show. Bit 1 as a style is ES_CENTER, so options and style bits cannot be
// copied across without masking this one out.
constexpr DWORD ECO_AUTOWORDSELECTION = 0x00000001;
constexpr DWORD ECO_AUTOVSCROLL = 0x00000040;
constexpr DWORD ECO_AUTOHSCROLL = 0x00000080;
constexpr DWORD ECO_NOHIDESEL = 0x00000100;
constexpr DWORD ECO_READONLY = 0x00000800;
constexpr DWORD ECO_WANTRETURN = 0x00001000;
constexpr DWORD ECO_SAVESEL = 0x00008000;
constexpr DWORD ECO_SELECTIONBAR = 0x01000000;

// Text modes, language options, undo names
constexpr DWORD TM_PLAINTEXT = 1, TM_RICHTEXT = 2, TM_SINGLELEVELUNDO = 4, TM_MULTILEVELUNDO = 8,
                TM_SINGLECODEPAGE = 16, TM_MULTICODEPAGE = 32;
constexpr DWORD IMF_AUTOKEYBOARD = 1, IMF_AUTOFONT = 2, IMF_IMECANCELCOMPLETE = 4, IMF_IMEALWAYSSENDNOTIFY = 8;
constexpr int UID_UNKNOWN = 0, UID_TYPING = 1, UID_DELETE = 2, UID_DRAGDROP = 3, UID_CUT = 4, UID_PASTE = 5;

// Selection types, character ranges and word breaks
constexpr WORD SEL_EMPTY = 0, SEL_TEXT = 1, SEL_OBJECT = 2, SEL_MULTICHAR = 4, SEL_MULTIOBJECT = 8;
constexpr int WB_LEFT = 0, WB_RIGHT = 1, WB_ISDELIMITER = 2, WB_CLASSIFY = 3, WB_MOVEWORDLEFT = 4,
              WB_MOVEWORDRIGHT = 5, WB_LEFTBREAK = 6, WB_RIGHTBREAK = 7;
// EM_FINDTEXT takes the find dialog's FR_DOWN, FR_WHOLEWORD and FR_MATCHCASE.

// Streams
constexpr DWORD SF_TEXT = 0x0001, SF_RTF = 0x0002, SF_RTFNOOBJS = 0x0003, SF_TEXTIZED = 0x0004,
                SF_UNICODE = 0x0010, SFF_PLAINRTF = 0x4000, SFF_SELECTION = 0x8000;

// Character formats
constexpr WPARAM SCF_DEFAULT = 0, SCF_SELECTION = 1, SCF_WORD = 2, SCF_ALL = 4;
// A CFM_ bit in dwMask says that the matching field or effect of the record counts. When a format
// is set, whatever has no bit in the mask stays as it was. CFM_SIZE takes the top bit, so masks
// must stay unsigned.
constexpr DWORD CFM_BOLD = 0x00000001, CFM_ITALIC = 0x00000002, CFM_UNDERLINE = 0x00000004,
                CFM_STRIKEOUT = 0x00000008, CFM_PROTECTED = 0x00000010, CFM_LINK = 0x00000020,
                CFM_SMALLCAPS = 0x00000040, CFM_ALLCAPS = 0x00000080, CFM_HIDDEN = 0x00000100,
                CFM_OUTLINE = 0x00000200, CFM_SHADOW = 0x00000400, CFM_EMBOSS = 0x00000800,
                CFM_IMPRINT = 0x00001000, CFM_DISABLED = 0x00002000, CFM_REVISED = 0x00004000,
                CFM_REVAUTHOR = 0x00008000, CFM_SUBSCRIPT = 0x00010000, CFM_SUPERSCRIPT = 0x00020000,
                CFM_ANIMATION = 0x00040000, CFM_STYLE = 0x00080000, CFM_KERNING = 0x00100000,
                CFM_SPACING = 0x00200000, CFM_WEIGHT = 0x00400000, CFM_UNDERLINETYPE = 0x00800000,
                CFM_LCID = 0x02000000, CFM_BACKCOLOR = 0x04000000, CFM_CHARSET = 0x08000000,
                CFM_OFFSET = 0x10000000, CFM_FACE = 0x20000000, CFM_COLOR = 0x40000000,
                CFM_SIZE = 0x80000000;
// Comes to 0x4000003F. CFM_COLOR belongs here because its bit also governs an effect,
// CFE_AUTOCOLOR.
constexpr DWORD CFM_EFFECTS = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_COLOR | CFM_STRIKEOUT |
                              CFM_PROTECTED | CFM_LINK;
// Comes to 0xF800003F, which covers what the shorter CHARFORMAT records can hold.
constexpr DWORD CFM_ALL = CFM_EFFECTS | CFM_SIZE | CFM_FACE | CFM_OFFSET | CFM_CHARSET;
constexpr DWORD CFM_EFFECTS2 = CFM_EFFECTS | CFM_DISABLED | CFM_SMALLCAPS | CFM_ALLCAPS | CFM_HIDDEN |
                               CFM_OUTLINE | CFM_SHADOW | CFM_EMBOSS | CFM_IMPRINT | CFM_REVISED |
                               CFM_SUBSCRIPT | CFM_SUPERSCRIPT | CFM_BACKCOLOR;
// Comes to 0xFEFFFFFF, every bit but 0x01000000, which has no name here. CFM_BACKCOLOR is already
// part of CFM_EFFECTS2, so naming it again changes nothing.
constexpr DWORD CFM_ALL2 = CFM_ALL | CFM_EFFECTS2 | CFM_BACKCOLOR | CFM_LCID | CFM_UNDERLINETYPE |
                           CFM_WEIGHT | CFM_REVAUTHOR | CFM_SPACING | CFM_KERNING | CFM_STYLE | CFM_ANIMATION;
// Each CFE_ bit stands at the position of its CFM_ bit, so mask and effects combine bit by bit.
// CFM_BOLD in the mask with CFE_BOLD in the effects turns bold on; the same mask with effects 0
// turns it off. The two AUTO effects share the bits of CFM_BACKCOLOR and CFM_COLOR and mean that
// the system color replaces the stored one.
constexpr DWORD CFE_BOLD = 0x00000001, CFE_ITALIC = 0x00000002, CFE_UNDERLINE = 0x00000004,
                CFE_STRIKEOUT = 0x00000008, CFE_PROTECTED = 0x00000010, CFE_LINK = 0x00000020,
                CFE_SMALLCAPS = 0x00000040, CFE_ALLCAPS = 0x00000080, CFE_HIDDEN = 0x00000100,
                CFE_OUTLINE = 0x00000200, CFE_SHADOW = 0x00000400, CFE_EMBOSS = 0x00000800,
                CFE_IMPRINT = 0x00001000, CFE_DISABLED = 0x00002000, CFE_REVISED = 0x00004000,
                CFE_SUBSCRIPT = 0x00010000, CFE_SUPERSCRIPT = 0x00020000,
                CFE_AUTOBACKCOLOR = 0x04000000, CFE_AUTOCOLOR = 0x40000000;
// Underline types as this system stores them.
constexpr BYTE CFU_UNDERLINENONE = 0, CFU_UNDERLINE = 1, CFU_UNDERLINEWORD = 2, CFU_UNDERLINEDOUBLE = 3,
               CFU_UNDERLINEDOTTED = 4, CFU_UNDERLINEWAVE = 5;

// Paragraph formats
constexpr DWORD PFM_STARTINDENT = 0x00000001, PFM_RIGHTINDENT = 0x00000002, PFM_OFFSET = 0x00000004,
                PFM_ALIGNMENT = 0x00000008, PFM_TABSTOPS = 0x00000010, PFM_NUMBERING = 0x00000020,
                PFM_OFFSETINDENT = 0x80000000, PFM_SPACEBEFORE = 0x00000040, PFM_SPACEAFTER = 0x00000080,
                PFM_LINESPACING = 0x00000100, PFM_STYLE = 0x00000400, PFM_BORDER = 0x00000800,
                PFM_SHADING = 0x00001000, PFM_NUMBERINGSTYLE = 0x00002000, PFM_NUMBERINGTAB = 0x00004000,
                PFM_NUMBERINGSTART = 0x00008000, PFM_TABLE = 0x40000000, PFM_TABLEROW = 0xC0000000;
constexpr DWORD PFM_ALL = PFM_STARTINDENT | PFM_RIGHTINDENT | PFM_OFFSET | PFM_ALIGNMENT | PFM_TABSTOPS |
                          PFM_NUMBERING | PFM_OFFSETINDENT;
// Comes to 0xC040FDFF. The outline level is a literal because its constant is declared only below.
// PFM_TABLEROW is PFM_TABLE plus the bit of PFM_OFFSETINDENT, so a test for it must compare both
// bits; a plain nonzero test would also accept a mask that only asks for a relative indent.
constexpr DWORD PFM_ALL2 = PFM_ALL | PFM_SPACEBEFORE | PFM_SPACEAFTER | PFM_LINESPACING | PFM_STYLE |
                           PFM_BORDER | PFM_SHADING | PFM_NUMBERINGSTYLE | PFM_NUMBERINGTAB |
                           PFM_NUMBERINGSTART | 0x00400000 /* outline level */ | PFM_TABLEROW;
constexpr DWORD PFM_OUTLINELEVEL = 0x00400000;
constexpr WORD PFN_BULLET = 1, PFN_ARABIC = 2, PFN_LCLETTER = 3, PFN_UCLETTER = 4, PFN_LCROMAN = 5,
               PFN_UCROMAN = 6;
// The styles step by 0x0100. They go into wNumberingStyle, apart from the PFN_ kind in wNumbering:
// PFN_ARABIC gives "1)" with PFNS_PAREN, "(1)" with PFNS_PARENS and "1." with PFNS_PERIOD.
constexpr WORD PFNS_PAREN = 0x0000, PFNS_PARENS = 0x0100, PFNS_PERIOD = 0x0200, PFNS_PLAIN = 0x0300,
               PFNS_NONUMBER = 0x0400;
constexpr WORD PFA_LEFT = 1, PFA_RIGHT = 2, PFA_CENTER = 3, PFA_JUSTIFY = 4;
// Table marks in the paragraph effects word.
constexpr WORD PFE_TABLECELL = 0x4000, PFE_TABLECELLEND = 0x8000, PFE_TABLEROW = 0xC000;
// Fixes the length of rgxTabs and with it the record size: 28 bytes of other fields plus 32 times
// 4 makes the 156 asserted below.
constexpr int MAX_TAB_STOPS = 32;

#pragma pack(push, 4)
// The range is half open: cpMin 3 and cpMax 5 hold two characters, and equal ends are a bare
// insertion point. By convention 0 and -1 mean the whole text.
struct CHARRANGE {
    LONG cpMin;
    LONG cpMax;
};

struct CHARFORMATA {
    // The caller sets this before the call. The four character records have different sizes (60,
    // 92, 84 and 116), so the size alone tells both the text width and whether the longer fields
    // are there.
    UINT cbSize;
    DWORD dwMask;
    DWORD dwEffects;
    // In twips, 20 to the point, so 10 point text is 200.
    LONG yHeight;
    LONG yOffset;
    COLORREF crTextColor;
    BYTE bCharSet;
    BYTE bPitchAndFamily;
    char szFaceName[LF_FACESIZE];
};
struct CHARFORMATW {
    UINT cbSize;
    DWORD dwMask;
    DWORD dwEffects;
    LONG yHeight;
    LONG yOffset;
    COLORREF crTextColor;
    BYTE bCharSet;
    BYTE bPitchAndFamily;
    WCHAR szFaceName[LF_FACESIZE];
};
// Deriving keeps the short record as an unchanged prefix, so code can read the common fields
// through a CHARFORMATA pointer. The new fields add 24 bytes to its padded 60, giving 84.
struct CHARFORMAT2A : CHARFORMATA {
    WORD wWeight;
    SHORT sSpacing;
    COLORREF crBackColor;
    DWORD lcid;
    DWORD dwReserved;
    SHORT sStyle;
    WORD wKerning;
    BYTE bUnderlineType;
    BYTE bAnimation;
    BYTE bRevAuthor;
    BYTE bReserved1;
};
struct CHARFORMAT2W : CHARFORMATW {
    WORD wWeight;
    SHORT sSpacing;
    COLORREF crBackColor;
    DWORD lcid;
    DWORD dwReserved;
    SHORT sStyle;
    WORD wKerning;
    BYTE bUnderlineType;
    BYTE bAnimation;
    BYTE bRevAuthor;
    // The same last byte is bReserved1 in CHARFORMAT2A, so code shared by both widths cannot use
    // one name for it.
    BYTE bUnderlineColor;
};

struct PARAFORMAT {
    UINT cbSize;
    DWORD dwMask;
    WORD wNumbering;
    WORD wEffects;   // wReserved in the old library
    LONG dxStartIndent;
    LONG dxRightIndent;
    // Indent of the later lines relative to the first: a start indent of 720 with an offset of 360
    // puts them at 1080 twips, and a negative offset makes the first line hang further in.
    LONG dxOffset;
    WORD wAlignment;
    // How many entries of rgxTabs are valid. It comes from the caller, so it has to be kept within
    // 0 to MAX_TAB_STOPS before it is used as a loop bound.
    SHORT cTabCount;
    LONG rgxTabs[MAX_TAB_STOPS];
};
struct PARAFORMAT2 : PARAFORMAT {
    LONG dySpaceBefore;
    LONG dySpaceAfter;
    // The unit depends on bLineSpacingRule: twips for rules 3 and 4, twentieths of a line for rule
    // 5, where 30 means one and a half lines.
    LONG dyLineSpacing;
    SHORT sStyle;
    BYTE bLineSpacingRule;
    BYTE bOutlineLevel;
    WORD wShadingWeight;
    WORD wShadingStyle;
    WORD wNumberingStart;
    WORD wNumberingStyle;
    WORD wNumberingTab;
    WORD wBorderSpace;
    WORD wBorderWidth;
    WORD wBorders;
};
#pragma pack(pop)

// Callers put these sizes into cbSize, so a changed field or packing must stop the build here
// instead of making records unrecognizable at run time.
static_assert(sizeof(CHARFORMATA) == 60);
static_assert(sizeof(CHARFORMATW) == 92);
static_assert(sizeof(CHARFORMAT2A) == 84);
static_assert(sizeof(CHARFORMAT2W) == 116);
static_assert(sizeof(PARAFORMAT) == 156);
static_assert(sizeof(PARAFORMAT2) == 188);

struct TEXTRANGEA {
    CHARRANGE chrg;
    // The caller's buffer. The record has no size for it, so it must hold cpMax - cpMin characters
    // and a terminating zero.
    char* lpstrText;
};
struct TEXTRANGEW {
    CHARRANGE chrg;
    WCHAR* lpstrText;
};
struct FINDTEXTA {
    CHARRANGE chrg;
    const char* lpstrText;
};
struct FINDTEXTW {
    CHARRANGE chrg;
    const WCHAR* lpstrText;
};
struct FINDTEXTEXA {
    CHARRANGE chrg;
    const char* lpstrText;
    // Filled in by the search with the range of the match; chrg stays the range to search.
    CHARRANGE chrgText;
};
struct FINDTEXTEXW {
    CHARRANGE chrg;
    const WCHAR* lpstrText;
    CHARRANGE chrgText;
};

// Describes one page of output. EM_FORMATRANGE answers the position after the last character that
// fitted, and a printing loop puts that into chrg.cpMin for the next page. An 8.5 inch page width
// is 12240 twips.
struct FORMATRANGE {
    HDC hdc;
    HDC hdcTarget;
    RECT rc;        // twips
    RECT rcPage;    // twips
    CHARRANGE chrg;
};

using EDITSTREAMCALLBACK = DWORD (*)(DWORD_PTR Cookie, BYTE* Buffer, LONG Count, LONG* Done);
// The control calls pfnCallback repeatedly with dwCookie passed through. When reading in, zero
// bytes done ends the stream; a nonzero return stops the transfer and is left in dwError, which
// the caller should clear first and check afterwards.
struct EDITSTREAM {
    DWORD_PTR dwCookie;
    DWORD dwError;
    EDITSTREAMCALLBACK pfnCallback;
};

struct GETTEXTEX {
    // Counted in bytes even for UTF-16: 100 characters need 202.
    DWORD cb;                  // bytes of the buffer, its terminating zero included
    DWORD flags;
    UINT codepage;             // 1200 for UTF-16
    const char* lpDefaultChar;
    BOOL* lpUsedDefChar;
};
constexpr DWORD GT_DEFAULT = 0, GT_USECRLF = 1, GT_SELECTION = 2, GT_RAWTEXT = 4, GT_NOHIDDENTEXT = 8;

struct GETTEXTLENGTHEX {
    DWORD flags;
    UINT codepage;
};
// A length asked for to size a GETTEXTEX buffer needs matching flags: with GT_USECRLF each
// paragraph end grows by a character, so GTL_USECRLF must be given too. GTL_PRECISE excludes
// GTL_CLOSE, and GTL_NUMCHARS excludes GTL_NUMBYTES.
constexpr DWORD GTL_DEFAULT = 0, GTL_USECRLF = 1, GTL_PRECISE = 2, GTL_CLOSE = 4, GTL_NUMCHARS = 8,
                GTL_NUMBYTES = 16;

struct REPASTESPECIAL {
    DWORD dwAspect;
    DWORD_PTR dwParam;
};

// Notification records (all begin with NMHDR).
struct REQRESIZE {
    // Must stay first: WM_NOTIFY passes a pointer to the header, and the receiver casts it to the
    // whole record once it knows the code.
    NMHDR nmhdr;
    RECT rc;
};
struct SELCHANGE {
    NMHDR nmhdr;
    CHARRANGE chrg;
    WORD seltyp;
};
// Carries the message that would change protected text, so the parent can judge it; a nonzero
// answer to EN_PROTECTED refuses the change.
struct ENPROTECTED {
    NMHDR nmhdr;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    CHARRANGE chrg;
};
struct ENSAVECLIPBOARD {
    NMHDR nmhdr;
    LONG cObjectCount;
    LONG cch;
};
struct ENLINK {
    NMHDR nmhdr;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    CHARRANGE chrg;
};

// Clipboard format names the control reads and writes.
constexpr const char16_t* CF_RTF_NAME = u"Rich Text Format";
constexpr const char16_t* CF_RTFNOOBJS_NAME = u"Rich Text Format Without Objects";

}  // namespace tarvex
