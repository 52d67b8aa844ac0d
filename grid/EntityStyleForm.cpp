/*
 * Runs the modal dialog that edits the format of grid cells or columns. FormatDialog creates the
 * form, SetCell or SetColumn loads its controls from one target, and btnOKClick writes them back
 * to the selection, or to that target when nothing is selected. Between loading and writing the
 * controls themselves hold the values: a frame sample's size, style and colour are the frame
 * settings, and a pixel of a pattern button is its colour. Many list positions are cast straight
 * to enum values, so the order of items matters. The page builders must run before FormCreate,
 * which fills the controls they made.
 */
#include "EntityStyleForm.h"

#include <algorithm>
#include <cmath>

#include "../cells/CellInfo.h"
#include "../cells/RyxConsts.h"
#include "../columns/RyxColumn.h"
#include "../controls/RyxDialogs.h"
#include "RyxGrid.h"
#include "../platform/rtl/DateTime.h"
#include "../platform/rtl/Exceptions.h"
#include "../platform/rtl/FloatText.h"
#include "../platform/rtl/Format.h"
#include "../platform/rtl/FormatSettings.h"
#include "../platform/rtl/NumberText.h"
#include "../platform/rtl/RtlConsts.h"
#include "../platform/rtl/StringList.h"
#include "../platform/rtl/Strings.h"
#include "../platform/user/FontDialog.h"
#include "../platform/user/Paint.h"
#include "../platform/user/Shell.h"
#include "../platform/user/SysColors.h"
#include "../platform/user/User.h"
#include "../platform/vcl/Containers.h"
#include "../platform/vcl/DialogLayout.h"
#include "../platform/vcl/Edit.h"
#include "../platform/vcl/ListBox.h"
#include "../platform/vcl/ModuleBitmaps.h"
#include "../platform/vcl/StdCtrls.h"
#include "../platform/vcl/UpDown.h"

namespace tarvex {

// --- TLine ----------------------------------------------------------------------------------------------

TLine::TLine(TComponent* AOwner) : TGraphicControl(AOwner) {
    FWidth = 3;
    FHeight = 50;
}

void TLine::SetColor(TColor Value) {
    FColor = Value;
    Invalidate();
}

void TLine::SetStyle(TPenStyle Value) {
    FStyle = Value;
    Invalidate();
}

void TLine::SetLineShape(TLineShape Value) {
    FLineShape = Value;
    Invalidate();
}

void TLine::SetBrushColor(TColor Value) {
    FBrushColor = Value;
    Invalidate();
}

// A thickness of n shows n parallel one-pixel lines, at most three.
void TLine::Paint() {
    HDC dc = GetCanvasHandle();
    if (!dc) return;
    TCanvas c;
    // This canvas only borrows the control's device context. Painting is skipped when there is
    // none.
    c.SetHandle(dc);
    c.GetBrush()->SetColor(FBrushColor);
    c.GetBrush()->SetStyle(bsSolid);
    // The background goes down first, so whatever the lines leave open shows FBrushColor.
    c.FillRect(TRect{0, 0, FWidth, FHeight});
    // The pen stays one pixel wide because GDI draws dashed and dotted pens only at that width.
    // Thickness therefore comes from repeating the line.
    c.GetPen()->SetWidth(1);
    c.GetPen()->SetColor(FColor);
    c.GetPen()->SetStyle(FStyle);
    if (FLineShape == lsTopLine) {
        // A height of 2 draws rows 0 and 1, a height of 0 still draws one row, and a height of 5
        // stops at three. The vertical branch does the same with the width.
        for (int y = 0; y < std::min(3, std::max(1, FHeight)); ++y) {
            c.MoveTo(0, y);
            c.LineTo(FWidth, y);
        }
    } else {
        for (int x = 0; x < std::min(3, std::max(1, FWidth)); ++x) {
            c.MoveTo(x, 0);
            c.LineTo(x, FHeight);
        }
    }
    // The context isn't the canvas's own, so it is let go before the canvas is destroyed.
    c.SetHandle(nullptr);
}

// --- TSamplePicture -------------------------------------------------------------------------------------

void TSamplePicture::Paint() {
    HDC dc = GetCanvasHandle();
    // Without a handler the picture stays unpainted; nothing is drawn in its place.
    if (!dc || !OnPaintPicture) return;
    TCanvas c;
    c.SetHandle(dc);
    OnPaintPicture(&c, TRect{0, 0, FWidth, FHeight});
    c.SetHandle(nullptr);
}

// --- Colour names, font sizes and scripts ---------------------------------------------------------------

namespace {

// One entry of the colour table: the identifier as the combos list it, and the colour it stands
// for.
struct TNamedColor {
    const char16_t* Name;
    TColor Value;
};

// Plain values are written blue, green, red from the high byte down, so clMaroon is 0x000080.
// Values with 0xFF in the top byte carry a Windows system colour index in the low byte: clWindow
// ends in 05, which is COLOR_WINDOW. The order is also the order of the colour combos, and
// FormCreate counts on clBlack at index 1.
constexpr TNamedColor kColorNames[] = {
    {u"clWhite", 0xFFFFFF}, {u"clBlack", 0x000000}, {u"clMaroon", 0x000080}, {u"clGreen", 0x008000},
    {u"clOlive", 0x008080}, {u"clNavy", 0x800000}, {u"clPurple", 0x800080}, {u"clTeal", 0x808000},
    {u"clGray", 0x808080}, {u"clSilver", 0xC0C0C0}, {u"clRed", 0x0000FF}, {u"clLime", 0x00FF00},
    {u"clYellow", 0x00FFFF}, {u"clBlue", 0xFF0000}, {u"clFuchsia", 0xFF00FF}, {u"clAqua", 0xFFFF00},
    {u"clNone", 0x1FFFFFFF},
    {u"clScrollBar", TColor(0xFF000000)}, {u"clBackground", TColor(0xFF000001)},
    {u"clActiveCaption", TColor(0xFF000002)}, {u"clInactiveCaption", TColor(0xFF000003)},
    {u"clMenu", TColor(0xFF000004)}, {u"clWindow", TColor(0xFF000005)}, {u"clWindowFrame", TColor(0xFF000006)},
    {u"clMenuText", TColor(0xFF000007)}, {u"clWindowText", TColor(0xFF000008)},
    {u"clCaptionText", TColor(0xFF000009)}, {u"clActiveBorder", TColor(0xFF00000A)},
    {u"clInactiveBorder", TColor(0xFF00000B)}, {u"clAppWorkSpace", TColor(0xFF00000C)},
    {u"clHighlight", TColor(0xFF00000D)}, {u"clHighlightText", TColor(0xFF00000E)},
    {u"clBtnFace", TColor(0xFF00000F)}, {u"clBtnShadow", TColor(0xFF000010)}, {u"clGrayText", TColor(0xFF000011)},
    {u"clBtnText", TColor(0xFF000012)}, {u"clInactiveCaptionText", TColor(0xFF000013)},
    {u"clBtnHighlight", TColor(0xFF000014)}, {u"cl3DDkShadow", TColor(0xFF000015)},
    {u"cl3DLight", TColor(0xFF000016)}, {u"clInfoText", TColor(0xFF000017)}, {u"clInfoBk", TColor(0xFF000018)},
};

// Sizes offered for fonts that can be scaled, since the system reports no fixed list for them.
// AddSize adds them in this order, so they must stay ascending.
constexpr int kStandardSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

// The palette in reading order, eight to a row and five rows, each value with blue in the high
// byte. BuildPatternPage presses the last button at the start, which is white.
constexpr TColor kPatternColors[40] = {
    0x000000, 0x003399, 0x003333, 0x003300, 0x663300, 0x800000, 0x993333, 0x333333,
    0x000080, 0x0066FF, 0x008080, 0x008000, 0x808000, 0xFF0000, 0x996666, 0x808080,
    0x0000FF, 0x0099FF, 0x00CC99, 0x669933, 0xCCCC33, 0xFF6633, 0x800080, 0x969696,
    0xFF00FF, 0x00CCFF, 0x00FFFF, 0x00FF00, 0xFFFF00, 0xFFCC00, 0x663399, 0xC0C0C0,
    0xCC99FF, 0x99CCFF, 0x99FFFF, 0xCCFFCC, 0xFFFFCC, 0xFFCC99, 0xFF99CC, 0xFFFFFF,
};

// The position here is the item index in lstClass. FormCreate must add its captions in this order,
// and lstClassClick relies on the groups: 2 to 4 are whole numbers, 5 to 7 have decimals.
constexpr TValueType kClassTypes[8] = {vtString, vtCurrency, vtInteger, vtWord, vtNegInt, vtFloat, vtPosFloat, vtNegFloat};

// The item index is cast to TPenStyle, so the names follow the order of that enum. DrawStyleItem
// also uses each name to load the bitmap resource that pictures the style.
constexpr const char16_t* kPenStyleNames[] = {u"psSolid", u"psDash", u"psDot", u"psDashDot", u"psDashDotDot",
                                              u"psClear", u"psInsideFrame"};
// The same double use as the pen names: the position becomes a TBrushStyle and the text names a
// bitmap.
constexpr const char16_t* kBrushStyleNames[] = {u"bsSolid", u"bsClear", u"bsHorizontal", u"bsVertical",
                                                u"bsFDiagonal", u"bsBDiagonal", u"bsCross", u"bsDiagCross"};

constexpr const char16_t* kSampleLink = u"http://www.example.com/";
// A message private to this form: FormShow posts it and Dispatch hands it to WMShowed.
constexpr UINT WM_SHOWED = WM_USER + 1;

int ClassOf(TValueType Type) {
    // The reverse of indexing kClassTypes. A type that isn't listed gives -1, which selects
    // nothing in the list and makes WriteShared leave the value type alone.
    for (int i = 0; i < 8; ++i)
        if (kClassTypes[i] == Type) return i;
    return -1;
}

// Carries the target list and the screen's resolution into the AddSize callback, which gets it
// back through LParam.
struct TSizeScan {
    TStrings* Items;
    int PixelsPerInch;
    bool Done = false;
};

// Called by Windows for the fonts of one family. A result of 1 asks for the next font and 0 ends
// the enumeration.
int AddSize(const LOGFONTW*, const TEXTMETRICW* Metrics, DWORD FontType, intptr_t LParam) {
    auto* scan = reinterpret_cast<TSizeScan*>(LParam);
    // A TrueType, device or vector font can take any size, so the standard list is added and the
    // scan ends at once.
    if (FontType & (TRUETYPE_FONTTYPE | DEVICE_FONTTYPE) || (Metrics->tmPitchAndFamily & TMPF_VECTOR)) {
        for (int s : kStandardSizes) scan->Items->Add(IntToStr(s));
        scan->Done = true;
        return 0;
    }
    // A bitmap font has its own fixed size: the height without internal leading, turned into
    // points. A height of 16 with 3 of leading at 96 pixels per inch gives 13 * 72 / 96 = 9.75,
    // listed as 10.
    const double exact = double(Metrics->tmHeight - Metrics->tmInternalLeading) * 72.0 / scan->PixelsPerInch;
    const int size = int(std::nearbyint(exact));
    const WideString text = IntToStr(size);
    // Two fonts may round to the same size; the second is passed over and the scan goes on.
    if (scan->Items->IndexOf(text) >= 0) return 1;
    // Finds the place that keeps the list ascending: with 8 and 12 present, 10 goes in at index 1.
    int at = 0;
    while (at < scan->Items->GetCount() && StrToIntDef(scan->Items->Get(at), 0) <= size) ++at;
    scan->Items->Insert(at, text);
    return 1;
}

// Carries the target list and the wanted family into AddCharset.
struct TCharsetScan {
    TStrings* Items;
    WideString Family;
};

int AddCharset(const LOGFONTW* LogFont, const TEXTMETRICW*, DWORD, intptr_t LParam) {
    auto* scan = reinterpret_cast<TCharsetScan*>(LParam);
    // The enumeration runs over the installed families, so those with another name are passed over
    // here, without regard to case.
    if (!SameText(WideString(LogFont->lfFaceName), scan->Family)) return 1;
    // EnumFontFamiliesExW passes a larger structure behind the LOGFONTW pointer, and the script's
    // name is read from there.
    const auto* e = reinterpret_cast<const ENUMLOGFONTEXW*>(LogFont);
    // The object slot holds the charset number itself, not a pointer. Readers cast it back, and
    // nothing may treat it as an object.
    scan->Items->AddObject(WideString(e->elfScript),
                           reinterpret_cast<TObject*>(static_cast<intptr_t>(LogFont->lfCharSet)));
    return 1;
}

// Trailing zeros after the decimal point go, and the point too when nothing remains.
void TrimZeros(WideString& S) {
    const size_t dot = S.find(u'.');
    // Text without a point is left whole, so the zeros of "1200" stay. "12.50" becomes "12.5" and
    // "12.00" becomes "12".
    if (dot == WideString::npos) return;
    while (S.size() > dot + 1 && S.back() == u'0') S.pop_back();
    if (S.size() == dot + 1) S.pop_back();
}

TLabel* AddLabel(TComponent* Owner, TWinControl* Parent, int Left, int Top, const WideString& Caption) {
    TLabel* l = Place<TLabel>(Owner, Parent, Left, Top, 60, 12);
    l->SetCaption(Caption);
    return l;
}

TCheckBox* AddCheck(TComponent* Owner, TWinControl* Parent, int Left, int Top, int Width, const WideString& Caption) {
    TCheckBox* c = Place<TCheckBox>(Owner, Parent, Left, Top, Width, 17);
    c->SetCaption(Caption);
    return c;
}

// An edit with an up-down beside it, between Min and Max.
TUpDown* AddSpin(TComponent* Owner, TWinControl* Parent, int Left, int Top, int Width, TEdit*& Edit, int Min, int Max) {
    // The box gets the whole width: the up-down, made its buddy, takes its own share of it.
    Edit = Place<TEdit>(Owner, Parent, Left, Top, Width, 20);
    // The up-down is first placed over the last 16 pixels of the box; making the edit its buddy
    // below settles the final layout.
    TUpDown* u = Place<TUpDown>(Owner, Parent, Left + Width - 16, Top, 16, 20);
    u->SetMin(Min);
    u->SetMax(Max);
    u->SetAssociate(Edit);
    // Position and text both start at 0 whatever Min is, so a caller whose range starts higher
    // must set its own first value.
    u->SetPosition(0);
    Edit->SetText(u"0");
    return u;
}

TComboBox* AddList(TComponent* Owner, TWinControl* Parent, int Left, int Top, int Width,
                   std::initializer_list<WideString> Items) {
    TComboBox* c = Place<TComboBox>(Owner, Parent, Left, Top, Width, 20);
    // With this style the user can pick an item but not type one, so the item index tells the
    // whole choice.
    c->SetStyle(csDropDownList);
    for (const WideString& s : Items) c->GetItems()->Add(s);
    return c;
}

// A 150 x 90 drawing of a cell: a grey outline with corner ticks the sides attach to.
void PaintCellPicture(TCanvas* C, const TRect& R) {
    C->GetBrush()->SetColor(clWhite);
    C->FillRect(R);
    C->GetPen()->SetColor(TColor(0xC0C0C0));
    C->GetPen()->SetStyle(psDot);
    // The outline lies 10 pixels inside the picture. The placeholders of BuildFramePage are laid
    // out by the same inset, so changing one means changing the other.
    C->Rectangle(TRect{R.Left + 10, R.Top + 10, R.Right - 10, R.Bottom - 10});
    C->GetPen()->SetStyle(psSolid);
    C->GetPen()->SetColor(TColor(0x808080));
    // Rectangle leaves out its right and bottom edge, so in a picture 150 wide the right line lies
    // at x = 139, which is R.Right - 11. LineTo leaves out its end point, so x - 5 to x + 6 draws
    // 11 pixels centred on the corner.
    for (int x : {R.Left + 10, R.Right - 11})
        for (int y : {R.Top + 10, R.Bottom - 11}) {
            C->MoveTo(x - 5, y);
            C->LineTo(x + 6, y);
            C->MoveTo(x, y - 5);
            C->LineTo(x, y + 6);
        }
    C->GetFont()->SetColor(TColor(0x808080));
    // A clear brush keeps the text from painting a filled box behind itself.
    C->GetBrush()->SetStyle(bsClear);
    C->TextOut(R.Left + (R.Width() - C->TextWidth(u"文本")) / 2, R.Top + (R.Height() - C->TextHeight(u"文本")) / 2, u"文本");
}

}  // namespace

const std::vector<WideString>& ColorNames() {
    // Built on the first call and kept; later calls return the same vector. Its order is that of
    // kColorNames.
    static const std::vector<WideString> names = [] {
        std::vector<WideString> v;
        for (const TNamedColor& c : kColorNames) v.emplace_back(c.Name);
        return v;
    }();
    return names;
}

TColor ColorFromName(const WideString& Name) {
    for (const TNamedColor& c : kColorNames)
        if (SameText(Name, WideString(c.Name))) return c.Value;
    // Text that isn't a listed name is read as a number. StrToInt throws EConvertError when it
    // isn't one either, so callers that can meet such text catch it.
    return StrToInt(Name);
}

void ListFontSizes(const WideString& Family, TStrings* Items) {
    // The old items go first. A family the system doesn't report leaves the list empty.
    Items->Clear();
    HDC dc = GetDC(nullptr);
    TSizeScan scan{Items, GetDeviceCaps(dc, LOGPIXELSY)};
    // AddSize divides by this value, so a zero or negative answer is replaced by 96.
    if (scan.PixelsPerInch <= 0) scan.PixelsPerInch = 96;
    EnumFontFamiliesW(dc, reinterpret_cast<const WCHAR*>(Family.c_str()), AddSize, reinterpret_cast<intptr_t>(&scan));
    ReleaseDC(nullptr, dc);
}

void ListFontCharsets(const WideString& Family, TStrings* Items) {
    Items->Clear();
    // The family stands first in Items during the scan and is deleted at the end, so the caller
    // gets only the scripts, each with its charset number in the object slot.
    Items->Add(Family);
    HDC dc = GetDC(nullptr);
    LOGFONTW filter{};
    // DEFAULT_CHARSET with an empty face name makes Windows report the fonts of every charset;
    // AddCharset picks out the family.
    filter.lfCharSet = DEFAULT_CHARSET;
    TCharsetScan scan{Items, Items->Get(0)};
    EnumFontFamiliesExW(dc, &filter, AddCharset, reinterpret_cast<intptr_t>(&scan), 0);
    ReleaseDC(nullptr, dc);
    Items->Delete(0);
}

WideString FormatExampleValue(bool Float, double Value, int Digits, bool Thousands, bool Trim) {
    // Written with the separators in force, as the cell will show it.
    WideString s = FloatToStrF(Value, Thousands ? ffNumber : ffFixed, 18, Float ? std::max(0, Digits) : 0);
    if (Float && Trim) TrimZeros(s);
    return s;
}

// --- The dialog -------------------------------------------------------------------------------------------

struct TfrmEntityStyle::TFontValues {
    // The font page after conversion, kept apart from any TFont so that reading can fail before
    // something is written.
    WideString Name;
    TFontStyles Style;
    TColor Color = clBlack;
    // Stays false when no script is chosen; WriteFont then leaves the target's charset as it is.
    bool HasCharset = false;
    TFontCharset Charset = DEFAULT_CHARSET;
    int Size = 9;
};

TfrmEntityStyle::TfrmEntityStyle(TComponent* AOwner) : TForm(AOwner), FSampleFont(std::make_unique<TFont>()) {
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(474);
    SetClientHeight(352);
    // The font first: every control takes it from the form.
    TFont* f = GetFont();
    f->SetName(SEntityStyleFormFontName());
    // A size text that isn't a number falls back to 9.
    f->SetSize(StrToIntDef(SEntityStyleFormFontSize(), 9));
    // A form font whose name contains this Chinese family name needs the simplified Chinese
    // charset; any other name gets the ANSI one.
    f->SetCharset(Pos(u"宋体", f->GetName()) > 0 ? GB2312_CHARSET : ANSI_CHARSET);

    PageControl1 = Place<TPageControl>(this, this, 8, 7, 456, 302);
    // The sheets become pages in the order they are made below, which puts the number page at
    // index 0, the page FormCreate opens.
    auto sheet = [this]() {
        auto* s = new TTabSheet(this);
        s->SetPageControl(PageControl1);
        return s;
    };
    CellValueTypeSheet = sheet();
    AlignSheet = sheet();
    FontSheet = sheet();
    FrameSheet = sheet();
    PatternSheet = sheet();
    CellTypeSheet = sheet();
    ProtectSheet = sheet();
    btnOK = Place<TButton>(this, this, 305, 323, 73, 20);
    btnOK->SetDefault(true);
    btnOK->OnClick = [this](TObject* S) { btnOKClick(S); };
    btnCancel = Place<TButton>(this, this, 388, 323, 73, 20);
    btnCancel->SetCancel(true);
    // Cancel needs no click handler: the modal result alone closes the dialog, and nothing has
    // been written by then. OK sets its result at the end of btnOKClick instead.
    btnCancel->SetModalResult(mrCancel);

    BuildNumberPage();
    BuildAlignPage();
    BuildFontPage();
    BuildFramePage();
    BuildPatternPage();
    BuildCellTypePage();
    BuildProtectPage();
    ColorDialog = new TRyxColorDialog(this);
    // Runs last because it captions and fills the controls made above, and copies the placeholders
    // of the frame page into samples.
    FormCreate(this);
}

TfrmEntityStyle::~TfrmEntityStyle() { FormDestroy(this); }

void TfrmEntityStyle::BuildNumberPage() {
    TTabSheet* p = CellValueTypeSheet;
    lblClassType = AddLabel(this, p, 8, 8, WideString());
    lstClass = Place<TListBox>(this, p, 8, 24, 120, 224);
    lstClass->OnClick = [this](TObject* S) { lstClassClick(S); };
    gbxClassExample = Place<TGroupBox>(this, p, 140, 8, 296, 56);
    lblClassExample = AddLabel(this, gbxClassExample, 12, 24, WideString());
    imgCurrency = Place<TSamplePicture>(this, gbxClassExample, 12, 18, 272, 30);
    imgCurrency->OnPaintPicture = [](TCanvas* C, const TRect& R) {
        // A currency-line cell: digit columns with the yuan column marked.
        C->GetBrush()->SetColor(clWhite);
        C->FillRect(R);
        // Eleven equal columns: a picture 272 wide gives 272 / 11 = 24 pixels each.
        const int w = R.Width() / 11;
        for (int i = 0; i <= 11; ++i) {
            C->GetPen()->SetColor(i == 9 ? clRed : (i % 3 == 0 ? clBlue : TColor(0xC0C0C0)));
            C->MoveTo(R.Left + i * w, R.Top);
            C->LineTo(R.Left + i * w, R.Bottom);
        }
        C->GetBrush()->SetStyle(bsClear);
        const WideString digits = u"1234520";
        // Digit i goes into column i + 4, so the 5 lands in column 8, just left of the red line,
        // and "20" in columns 9 and 10: the picture reads 12345.20.
        for (size_t i = 0; i < digits.size(); ++i)
            C->TextOut(R.Left + int(i + 4) * w + 2, R.Top + 8, WideString(1, digits[i]));
    };
    imgCurrency->Hide();
    // Page 0 holds the options of whole numbers and page 1 those of decimals. lstClassClick and
    // WriteShared go by these indexes, so the order of the two AddPage calls matters.
    nbkClass = Place<TNotebook>(this, p, 140, 72, 296, 100);
    TCustomControl* integer = nbkClass->AddPage(u"Integer");
    TCustomControl* fl = nbkClass->AddPage(u"Float");
    chkThousandSept = AddCheck(this, integer, 0, 0, 280, WideString());
    chkThousandSept->OnClick = [this](TObject* S) { chkThousandSeptClick(S); };
    lblDigits = AddLabel(this, fl, 0, 4, WideString());
    udDigits = AddSpin(this, fl, 64, 0, 60, edtDigits, 0, 100);
    chkFloatThousand = AddCheck(this, fl, 0, 28, 280, WideString());
    chkTrimZero = AddCheck(this, fl, 0, 52, 280, WideString());
    // The float options run lstClassClick again, which redraws the example from the present state
    // of the controls. The handler of edtDigits is set after AddSpin has written its first text.
    chkFloatThousand->OnClick = [this](TObject* S) { lstClassClick(S); };
    chkTrimZero->OnClick = [this](TObject* S) { lstClassClick(S); };
    edtDigits->OnChange = [this](TObject* S) { lstClassClick(S); };
    // Hidden until a class with options is chosen. Its visibility also tells WriteShared whether
    // the options count.
    nbkClass->Hide();
}

void TfrmEntityStyle::BuildAlignPage() {
    TTabSheet* p = AlignSheet;
    // One half of the page, as pointers to the form's own fields. The loop below can then create
    // the text and the graphic controls with the same code and still fill the named members.
    struct TSide {
        int X;
        TLabel **Head, **Horz, **Vert, **Control;
        TComboBox **HorzList, **VertList;
        TLabel **L, **R, **T, **B;
        TEdit **EL, **ER, **ET, **EB;
        TUpDown **UL, **UR, **UT, **UB;
    };
    // The members of both rows must stand in the order of TSide's fields; a swap would compile and
    // wire a label or margin to the wrong side.
    const TSide sides[2] = {
        {8, &lblTextAlignType, &lblTextHorzAlign, &lblTextVertAlign, &lblTextControl, &cbbTextHorzAlign,
         &cbbTextVertAlign, &lblTextLMargin, &lblTextRMargin, &lblTextTMargin, &lblTextBMargin, &edtTextLMargin,
         &edtTextRMargin, &edtTextTMargin, &edtTextBMargin, &udTextLMargin, &udTextRMargin, &udTextTMargin,
         &udTextBMargin},
        {228, &lblGraphAlignType, &lblGraphHorzAlign, &lblGraphVertAlign, &lblGraphControl, &cbbGraphHorzAlign,
         &cbbGraphVertAlign, &lblGraphLMargin, &lblGraphRMargin, &lblGraphTMargin, &lblGraphBMargin,
         &edtGraphLMargin, &edtGraphRMargin, &edtGraphTMargin, &edtGraphBMargin, &udGraphLMargin, &udGraphRMargin,
         &udGraphTMargin, &udGraphBMargin},
    };
    for (const TSide& s : sides) {
        *s.Head = AddLabel(this, p, s.X, 8, WideString());
        *s.Horz = AddLabel(this, p, s.X + 8, 32, WideString());
        *s.HorzList = AddList(this, p, s.X + 72, 28, 120, {});
        *s.Vert = AddLabel(this, p, s.X + 8, 58, WideString());
        *s.VertList = AddList(this, p, s.X + 72, 54, 120, {});
        *s.Control = AddLabel(this, p, s.X, 88, WideString());
        TLabel** labels[4] = {s.L, s.R, s.T, s.B};
        TEdit** edits[4] = {s.EL, s.ER, s.ET, s.EB};
        TUpDown** ups[4] = {s.UL, s.UR, s.UT, s.UB};
        for (int i = 0; i < 4; ++i) {
            // Left and right share the first row, top and bottom the second. For the bottom margin
            // of the text half, i = 3 gives x = 8 + 8 + 100 = 116 and y = 110 + 26 = 136.
            const int x = s.X + 8 + (i % 2) * 100, y = 110 + (i / 2) * 26;
            *labels[i] = AddLabel(this, p, x, y + 4, WideString());
            *ups[i] = AddSpin(this, p, x + 48, y, 48, *edits[i], -10000, 10000);
        }
    }
    chkWordWrap = AddCheck(this, p, 16, 170, 190, WideString());
    chkVerticalText = AddCheck(this, p, 16, 192, 190, WideString());
    chkScaleFont = AddCheck(this, p, 16, 214, 190, WideString());
    // The three boxes exclude each other: checking one clears the other two through
    // ExcludeTextControls.
    chkWordWrap->OnClick = [this](TObject* S) { chkWordWrapClick(S); };
    chkVerticalText->OnClick = [this](TObject* S) { chkVerticalTextClick(S); };
    chkScaleFont->OnClick = [this](TObject* S) { chkScaleFontClick(S); };
}

void TfrmEntityStyle::BuildFontPage() {
    TTabSheet* p = FontSheet;
    lblFontName = AddLabel(this, p, 8, 8, WideString());
    edtFontName = Place<TEdit>(this, p, 8, 24, 160, 20);
    lstFontName = Place<TListBox>(this, p, 8, 46, 160, 112);
    // Drawn by lstFontNameDrawItem, which puts the TrueType mark before the name.
    lstFontName->SetStyle(lbOwnerDrawFixed);
    lstFontName->SetItemHeight(12);
    lblFontStyle = AddLabel(this, p, 178, 8, WideString());
    edtFontStyle = Place<TEdit>(this, p, 178, 24, 110, 20);
    lstFontStyle = Place<TListBox>(this, p, 178, 46, 110, 112);
    lblFontSize = AddLabel(this, p, 298, 8, WideString());
    edtFontSize = Place<TEdit>(this, p, 298, 24, 70, 20);
    lstFontSize = Place<TListBox>(this, p, 298, 46, 70, 112);
    gbxFontEffect = Place<TGroupBox>(this, p, 8, 164, 160, 104);
    chkStrikeOut = AddCheck(this, gbxFontEffect, 10, 18, 140, WideString());
    chkUnderline = AddCheck(this, gbxFontEffect, 10, 38, 140, WideString());
    lblFontColor = AddLabel(this, gbxFontEffect, 10, 60, WideString());
    cbbFontColor = Place<TComboBox>(this, gbxFontEffect, 10, 75, 140, 22);
    cbbFontColor->SetStyle(csOwnerDrawFixed);
    gbxFontExample = Place<TGroupBox>(this, p, 178, 164, 262, 68);
    pnlFontExample = Place<TPanel>(this, gbxFontExample, 10, 18, 242, 42);
    pnlFontExample->SetBevelOuter(bvLowered);
    // Without this the panel would follow the form's font and lose the sample font assigned to it.
    pnlFontExample->SetParentFont(false);
    pnlFontExample->SetCaption(u"AaBbYyZz");
    lblFontCharset = AddLabel(this, p, 178, 244, WideString());
    cbbFontCharset = AddList(this, p, 238, 240, 202, {});

    // Lists and edits follow each other: a click on a list writes the edit, and a change of an
    // edit looks its text up in the list. The lists' handlers also bring FSampleFont and the
    // example panel up to date.
    lstFontName->OnClick = [this](TObject* S) { lstFontNameClick(S); };
    lstFontStyle->OnClick = [this](TObject* S) { lstFontStyleClick(S); };
    lstFontSize->OnClick = [this](TObject* S) { lstFontSizeClick(S); };
    edtFontName->OnChange = [this](TObject* S) { edtFontNameChange(S); };
    edtFontStyle->OnChange = [this](TObject* S) { edtFontStyleChange(S); };
    edtFontSize->OnChange = [this](TObject* S) { edtFontSizeChange(S); };
    cbbFontCharset->OnChange = [this](TObject* S) { cbbFontCharsetChange(S); };
    chkStrikeOut->OnClick = [this](TObject* S) { chkStrikeOutClick(S); };
    chkUnderline->OnClick = [this](TObject* S) { chkUnderlineClick(S); };
    cbbFontColor->OnChange = [this](TObject* S) { cbbFontColorChange(S); };
    lstFontName->OnDrawItem = [this](TWinControl* C, int I, TRect R, TOwnerDrawState S) { lstFontNameDrawItem(C, I, R, S); };
    cbbFontColor->OnDrawItem = [this](TWinControl* C, int I, TRect R, TOwnerDrawState S) { cbbFontColorDrawItem(C, I, R, S); };
}

void TfrmEntityStyle::BuildFramePage() {
    TTabSheet* p = FrameSheet;
    lblLine = AddLabel(this, p, 8, 4, WideString());
    imgLine = Place<TSamplePicture>(this, p, 57, 21, 150, 90);
    imgLine->OnPaintPicture = PaintCellPicture;
    imgLine->OnMouseDown = [this](TObject* S, TMouseButton B, TShiftState Sh, int X, int Y) { imgLineMouseDown(S, B, Sh, X, Y); };
    lblFrame = AddLabel(this, p, 8, 118, WideString());
    imgFrame = Place<TSamplePicture>(this, p, 57, 135, 150, 90);
    imgFrame->OnPaintPicture = PaintCellPicture;
    imgFrame->OnMouseDown = [this](TObject* S, TMouseButton B, TShiftState Sh, int X, int Y) { imgFrameMouseDown(S, B, Sh, X, Y); };

    // The buttons' glyphs: a small cell with the sides they switch drawn black.
    auto button = [this, p](int X, int Y, bool L, bool T, bool R, bool B, std::function<void()> Action) {
        // Makes one 28 by 28 button, drawing its glyph in code. The four flags choose which sides
        // are black, and Action is what a click does.
        TSpeedButton* b = Place<TSpeedButton>(this, p, X, Y, 28, 28);
        TBitmap* g = b->GetGlyph();
        g->SetSize(18, 18);
        TCanvas* c = g->GetCanvas();
        c->GetBrush()->SetColor(clWhite);
        c->FillRect(TRect{0, 0, 18, 18});
        c->GetBrush()->SetColor(TColor(0xA0A0A0));
        c->FrameRect(TRect{1, 1, 17, 17});
        c->FillRect(TRect{8, 4, 10, 14});   // a mark for the cell's content
        c->GetBrush()->SetColor(clBlack);
        if (L) c->FillRect(TRect{1, 1, 3, 17});
        if (T) c->FillRect(TRect{1, 1, 17, 3});
        if (R) c->FillRect(TRect{15, 1, 17, 17});
        if (B) c->FillRect(TRect{1, 15, 17, 17});
        // Action is copied into the handler because the parameter is gone when the click comes.
        b->OnClick = [Action](TObject*) { Action(); };
        return b;
    };
    // The line buttons only switch visibility, since lines have no width, style or colour on this
    // page.
    btnAllLine = button(24, 20, true, true, true, true, [this] { for (TLine* l : {TopLine, BottomLine, LeftLine, RightLine}) l->Show(); });
    btnTopLine = button(24, 52, false, true, false, false, [this] { TopLine->Show(); });
    btnBottomLine = button(24, 84, false, false, false, true, [this] { BottomLine->Show(); });
    btnLeftLine = button(210, 20, true, false, false, false, [this] { LeftLine->Show(); });
    btnRightLine = button(210, 52, false, false, true, false, [this] { RightLine->Show(); });
    btnLineNone = button(210, 84, false, false, false, false, [this] { for (TLine* l : {TopLine, BottomLine, LeftLine, RightLine}) l->Hide(); });
    // Frames go through SetFrameVisible, which gives them the chosen width, style and colour
    // before showing them. Its flag is true for the horizontal sides, whose thickness is a height.
    btnAllFrame = button(24, 134, true, true, true, true, [this] {
        SetFrameVisible(LeftFrame, false);
        SetFrameVisible(RightFrame, false);
        SetFrameVisible(TopFrame, true);
        SetFrameVisible(BottomFrame, true);
    });
    btnTopFrame = button(24, 166, false, true, false, false, [this] { SetFrameVisible(TopFrame, true); });
    btnBottomFrame = button(24, 198, false, false, false, true, [this] { SetFrameVisible(BottomFrame, true); });
    btnLeftFrame = button(210, 134, true, false, false, false, [this] { SetFrameVisible(LeftFrame, false); });
    btnRightFrame = button(210, 166, false, false, true, false, [this] { SetFrameVisible(RightFrame, false); });
    // Hiding keeps the samples' settings, and SetFrameToCell still writes them.
    btnFrameNone = button(210, 198, false, false, false, false, [this] { for (TLine* l : {TopFrame, BottomFrame, LeftFrame, RightFrame}) l->Hide(); });

    lblFrameStyle = AddLabel(this, p, 313, 118, WideString());
    cbbFrameStyle = Place<TComboBox>(this, p, 313, 135, 120, 22);
    cbbFrameStyle->SetStyle(csOwnerDrawFixed);
    cbbFrameStyle->SetItemHeight(20);
    // Added in enum order, so the item index can be cast to TPenStyle.
    for (const char16_t* n : kPenStyleNames) cbbFrameStyle->GetItems()->Add(n);
    cbbFrameStyle->OnDrawItem = [this](TWinControl* C, int I, TRect R, TOwnerDrawState S) { cbbFrameStyleDrawItem(C, I, R, S); };
    lblFrameWidth = AddLabel(this, p, 313, 166, WideString());
    udFrameWidth = AddSpin(this, p, 353, 162, 50, edtFrameWidth, 1, 3);
    // AddSpin starts at 0, which lies outside this range of 1 to 3, so position and text are both
    // set to 1.
    udFrameWidth->SetPosition(1);
    edtFrameWidth->SetText(u"1");
    lblFrameColor = AddLabel(this, p, 313, 195, WideString());
    cbbFrameColor = Place<TComboBox>(this, p, 353, 191, 90, 22);
    cbbFrameColor->SetStyle(csOwnerDrawFixed);
    cbbFrameColor->SetItemHeight(18);
    // Both colour combos share one painter, which works on the control it is given.
    cbbFrameColor->OnDrawItem = [this](TWinControl* C, int I, TRect R, TOwnerDrawState S) { cbbFontColorDrawItem(C, I, R, S); };

    // The placeholders fix where the samples lie; they stay hidden.
    auto holder = [this, p](int L, int T, int W, int H, TLineShape Shape) {
        TLine* l = Place<TLine>(this, p, L, T, W, H);
        l->SetLineShape(Shape);
        l->Hide();
        return l;
    };
    // The picture stands at 57, 21 with its outline 10 inside, so the top line starts at 67, 31
    // and is 150 - 20 = 130 long. The shape only tells horizontal from vertical, which is why the
    // right side uses lsLeftLine.
    TopLine1 = holder(67, 31, 130, 1, lsTopLine);
    LeftLine1 = holder(67, 32, 1, 69, lsLeftLine);
    RightLine1 = holder(197, 32, 1, 69, lsLeftLine);
    BottomLine1 = holder(67, 101, 130, 1, lsTopLine);
    TopFrame1 = holder(67, 145, 130, 1, lsTopLine);
    LeftFrame1 = holder(67, 146, 1, 69, lsLeftLine);
    BottomFrame1 = holder(67, 215, 130, 1, lsTopLine);
    RightFrame1 = holder(197, 146, 1, 69, lsLeftLine);
}

void TfrmEntityStyle::BuildPatternPage() {
    TTabSheet* p = PatternSheet;
    lblCellPattern = AddLabel(this, p, 8, 4, WideString());
    lblBackColor = AddLabel(this, p, 8, 22, WideString());
    for (int i = 0; i < 40; ++i) {
        // Eight buttons to a row, 18 pixels apart: button 39 lies at x = 8 + 7 * 18 = 134 and y =
        // 38 + 4 * 18 = 110.
        TSpeedButton* b = Place<TSpeedButton>(this, p, 8 + (i % 8) * 18, 38 + (i / 8) * 18, 18, 18);
        // Buttons of one group release each other, so at most one colour is pressed. The custom
        // button joins the same group.
        b->SetGroupIndex(1);
        TBitmap* g = b->GetGlyph();
        g->SetSize(14, 14);
        TCanvas* c = g->GetCanvas();
        c->GetBrush()->SetColor(clBtnFace);
        c->FillRect(TRect{0, 0, 14, 14});
        c->GetBrush()->SetColor(TColor(0x808080));
        c->FrameRect(TRect{1, 1, 13, 13});
        c->GetBrush()->SetColor(kPatternColors[i]);
        // This square is more than decoration: ButtonColor reads the pixel at 2, 2 as the button's
        // value, so the colour must cover that point.
        c->FillRect(TRect{2, 2, 12, 12});
        ColorButtons.push_back(b);
    }
    ColorButtons.back()->SetDown(true);
    btnCustom = Place<TSpeedButton>(this, p, 116, 128, 36, 18);
    btnCustom->SetGroupIndex(1);
    {
        TBitmap* g = btnCustom->GetGlyph();
        g->SetSize(32, 14);
        TCanvas* c = g->GetCanvas();
        c->GetBrush()->SetColor(clBtnFace);
        c->FillRect(TRect{0, 0, 32, 14});
        c->GetBrush()->SetColor(TColor(0x808080));
        // The custom button has its colour square at the same place as the others, with three dots
        // to the right of it.
        c->FrameRect(TRect{1, 1, 13, 13});
        for (int x : {18, 22, 26}) c->SetPixel(x, 10, clBlack);
    }
    // Gives the custom button a defined colour before one is chosen or loaded.
    PaintCustomGlyph(clWhite);
    // Both events are needed: the mouse press notes which button was down, and the click then
    // opens the colour dialog and may have to go back to it.
    btnCustom->OnMouseDown = [this](TObject* S, TMouseButton B, TShiftState Sh, int X, int Y) { btnCustomMouseDown(S, B, Sh, X, Y); };
    btnCustom->OnClick = [this](TObject* S) { btnCustomClick(S); };
    lblBrushStyle = AddLabel(this, p, 180, 38, WideString());
    cbbBrushStyle = Place<TComboBox>(this, p, 180, 56, 160, 22);
    cbbBrushStyle->SetStyle(csOwnerDrawFixed);
    cbbBrushStyle->SetItemHeight(20);
    for (const char16_t* n : kBrushStyleNames) cbbBrushStyle->GetItems()->Add(n);
    cbbBrushStyle->OnDrawItem = [this](TWinControl* C, int I, TRect R, TOwnerDrawState S) { cbbBrushStyleDrawItem(C, I, R, S); };
}

void TfrmEntityStyle::BuildCellTypePage() {
    TTabSheet* p = CellTypeSheet;
    lblCellType = AddLabel(this, p, 8, 8, WideString());
    lstCellType = Place<TListBox>(this, p, 8, 24, 140, 224);
    lstCellType->OnClick = [this](TObject* S) { lstCellTypeClick(S); };
    CellTypeExample = Place<TGroupBox>(this, p, 160, 8, 280, 80);
    TGroupBox* g = CellTypeExample;
    // The example controls lie over one another in the group box; lstCellTypeClick shows the ones
    // that belong to the chosen type.
    edtInputNormal = Place<TEdit>(this, g, 16, 32, 160, 20);
    cbbInputCombo = AddList(this, g, 16, 32, 160, {u"Item 1", u"Item 2"});
    cbbInputCombo->SetItemIndex(0);
    btnInputButton = Place<TSamplePicture>(this, g, 16, 30, 160, 24);
    btnInputButton->OnPaintPicture = [](TCanvas* C, const TRect& R) {
        C->GetBrush()->SetColor(clWhite);
        C->FillRect(R);
        TRect b{R.Right - 20, R.Top, R.Right, R.Bottom};
        C->GetBrush()->SetColor(clBtnFace);
        C->FillRect(b);
        DrawEdge(C->GetHandle(), &b, EDGE_RAISED, BF_RECT);
        C->GetBrush()->SetStyle(bsClear);
        C->TextOut(b.Left + 5, b.Top + 4, u"...");
    };
    chkInputCheckBox = AddCheck(this, g, 16, 34, 160, u"Check Box");
    dtInputDate = Place<TEdit>(this, g, 16, 32, 160, 20);
    dtInputDate->SetText(FormatDateTime(u"yyyy-mm-dd", Date()));
    imgRTF = Place<TSamplePicture>(this, g, 16, 26, 240, 40);
    imgRTF->OnPaintPicture = [](TCanvas* C, const TRect& R) {
        C->GetBrush()->SetColor(clWhite);
        C->FillRect(R);
        C->GetBrush()->SetStyle(bsClear);
        C->GetFont()->SetStyle(TFontStyles{fsBold});
        C->GetFont()->SetColor(clRed);
        C->TextOut(R.Left + 4, R.Top + 4, u"Rich");
        // Measured while the bold style is still set, so the second word starts where the bold one
        // and its space end.
        const int w = C->TextWidth(u"Rich ");
        C->GetFont()->SetStyle(TFontStyles{fsItalic});
        C->GetFont()->SetColor(clBlue);
        C->TextOut(R.Left + 4 + w, R.Top + 4, u"Text");
    };
    rdbInputRadio = Place<TRadioButton>(this, g, 16, 34, 160, 17);
    rdbInputRadio->SetCaption(u"Radio Button");
    btnInputSpin = Place<TEdit>(this, g, 16, 32, 100, 20);
    InputSpin = Place<TUpDown>(this, g, 116, 32, 16, 20);
    InputSpin->SetAssociate(btnInputSpin);
    lblInputLink = AddLabel(this, g, 16, 36, kSampleLink);
    lblInputLink->GetFont()->SetColor(clBlue);
    lblInputLink->GetFont()->SetStyle(TFontStyles{fsUnderline});
    lblInputLink->SetCursor(crHandPoint);
    lblInputLink->OnClick = [this](TObject* S) { lblInputLinkClick(S); };
    lblStep = AddLabel(this, p, 160, 104, WideString());
    edtStep = Place<TEdit>(this, p, 200, 100, 80, 20);
    // Hides whatever the group box holds, so an example control added above this loop starts
    // hidden too. The step controls lie outside the box and are hidden one by one.
    for (int i = 0; i < g->GetControlCount(); ++i) g->GetControl(i)->Hide();
    lblStep->Hide();
    edtStep->Hide();
}

void TfrmEntityStyle::BuildProtectPage() {
    TTabSheet* p = ProtectSheet;
    chkFixCell = AddCheck(this, p, 16, 16, 400, WideString());
    chkReadOnly = AddCheck(this, p, 16, 42, 400, WideString());
    chkDirectInput = AddCheck(this, p, 16, 68, 400, WideString());
    chkPrintable = AddCheck(this, p, 16, 94, 400, WideString());
    chkPrintable->SetChecked(true);
}

void TfrmEntityStyle::FormCreate(TObject*) {
    SetCaption(SCellStyleCaption());
    const std::pair<TTabSheet*, WideString> pages[] = {
        {CellValueTypeSheet, SNumberTabSheet()}, {AlignSheet, SAlignTabSheet()}, {FontSheet, SFontTabSheet()},
        {FrameSheet, SFrameTabSheet()}, {PatternSheet, SPatternTabSheet()}, {CellTypeSheet, SCellTypeTabSheet()},
        {ProtectSheet, SProtectTabSheet()}};
    for (const auto& [s, t] : pages) s->SetCaption(t);
    btnOK->SetCaption(SOK());
    btnCancel->SetCaption(SCancel());
    // Number page.
    lblClassType->SetCaption(SClassTypeLabel());
    lstClass->Clear();
    // The order must match kClassTypes, which turns the item index into a value type.
    for (const WideString& s : {SClass_Normal(), SClass_Currency(), SClass_Integer(), SClass_PosInteger(),
                                SClass_NegInteger(), SClass_Float(), SClass_PosFloat(), SClass_NegFloat()})
        lstClass->GetItems()->Add(s);
    gbxClassExample->SetCaption(SClassExampleLabel());
    chkThousandSept->SetCaption(SUseThousandSept());
    lblDigits->SetCaption(SDigitsLabel());
    chkFloatThousand->SetCaption(SUseThousandSept());
    chkTrimZero->SetCaption(STrimZero());
    // Alignment page.
    lblTextAlignType->SetCaption(STextAlignLabel());
    lblGraphAlignType->SetCaption(SGraphAlignLabel());
    lblTextControl->SetCaption(STextControlLabel());
    lblGraphControl->SetCaption(SGraphControlLabel());
    for (TLabel* l : {lblTextHorzAlign, lblGraphHorzAlign}) l->SetCaption(SHorzAlign());
    for (TLabel* l : {lblTextVertAlign, lblGraphVertAlign}) l->SetCaption(SVertAlign());
    for (TComboBox* c : {cbbTextHorzAlign, cbbGraphHorzAlign}) {
        c->GetItems()->Clear();
        // Left, right, centre is the order of TAlignment; WriteShared casts the index.
        for (const WideString& s : {SLeftAlign(), SRightAlign(), SCenterAlign()}) c->GetItems()->Add(s);
    }
    for (TComboBox* c : {cbbTextVertAlign, cbbGraphVertAlign}) {
        c->GetItems()->Clear();
        // Top, bottom, centre in the same way stands for TVerAlignment.
        for (const WideString& s : {STopAlign(), SBottomAlign(), SCenterAlign()}) c->GetItems()->Add(s);
    }
    for (TLabel* l : {lblTextLMargin, lblGraphLMargin}) l->SetCaption(SLeftMargin());
    for (TLabel* l : {lblTextRMargin, lblGraphRMargin}) l->SetCaption(SRightMargin());
    for (TLabel* l : {lblTextTMargin, lblGraphTMargin}) l->SetCaption(STopMargin());
    for (TLabel* l : {lblTextBMargin, lblGraphBMargin}) l->SetCaption(SBottomMargin());
    chkWordWrap->SetCaption(SWordWrap());
    chkVerticalText->SetCaption(SVerticalText());
    chkScaleFont->SetCaption(SScaleFont());
    // Font page.
    lblFontName->SetCaption(SFontName());
    lblFontStyle->SetCaption(SFontStyle());
    lblFontSize->SetCaption(SFontSize());
    lstFontStyle->Clear();
    // The index is 2 for bold plus 1 for italic, so normal is 0, italic 1, bold 2 and both
    // together 3. LoadFont, ReadFont and lstFontStyleClick count on this.
    for (const WideString& s : {SFontNormalStyle(), SFontItalicStyle(), SFontBoldStyle(), SFontBoldItalicStyle()})
        lstFontStyle->GetItems()->Add(s);
    gbxFontEffect->SetCaption(SFontEffect());
    chkStrikeOut->SetCaption(SFontStrikeOut());
    chkUnderline->SetCaption(SFontUnderLine());
    lblFontColor->SetCaption(SFontColor());
    gbxFontExample->SetCaption(SFontExample());
    lblFontCharset->SetCaption(SFontCharset());
    // Frame page.
    lblLine->SetCaption(SLineLabel());
    lblFrame->SetCaption(SFrameLabel());
    lblFrameStyle->SetCaption(SFrameStyle());
    lblFrameWidth->SetCaption(SFrameWidth());
    lblFrameColor->SetCaption(SFrameColor());
    // Pattern page.
    lblCellPattern->SetCaption(SCellBackColorLabel());
    lblBackColor->SetCaption(SFrameColor());
    btnCustom->SetHint(SCustomColorHint());
    lblBrushStyle->SetCaption(SCellBackStyle());
    // Input format page: the item index is the cell type; the memo type is not offered.
    lblCellType->SetCaption(SCellTypeLabel());
    lstCellType->Clear();
    for (const WideString& s : {SCellType_Normal(), SCellType_Combo(), SCellType_Botton(), SCellType_CheckBox(),
                                SCellType_Date(), SCellType_RichEdit(), SCellType_RadioButton(),
                                SCellType_SpinButton(), SCellType_HyperLink()})
        lstCellType->GetItems()->Add(s);
    CellTypeExample->SetCaption(SCellType_Example());
    lblStep->SetCaption(SSpinButton_Increment());
    // Protection page.
    chkFixCell->SetCaption(SLockCell());
    chkReadOnly->SetCaption(SReadOnlyCell());
    chkDirectInput->SetCaption(SDirectInput());
    chkPrintable->SetCaption(SPrintable());

    // No target yet: with these values btnOKClick writes nothing and just closes.
    FRow = FCol = -1;
    FColumn = nullptr;
    FTrueTypeBMP = LoadModuleBitmap(u"TRUETYPE");

    // Font families of the screen (the printer's come from the same font set), sorted. Names
    // only: measuring every family would open each font file for a list of names; every
    // family is an outline font.
    lstFontName->Clear();
    // The object slot carries the font type flag, not an object; lstFontNameDrawItem tests it to
    // decide on the TrueType mark.
    for (const std::u16string& n : SortedFontFamilyNames())
        lstFontName->GetItems()->AddObject(n, reinterpret_cast<TObject*>(static_cast<intptr_t>(TRUETYPE_FONTTYPE)));
    for (TComboBox* c : {cbbFontColor, cbbFrameColor}) {
        c->GetItems()->Clear();
        for (const WideString& n : ColorNames()) c->GetItems()->Add(n);
        // Index 1 is clBlack in kColorNames.
        c->SetItemIndex(1);
    }
    cbbFontColor->SetItemHeight(18);
    cbbFrameStyle->SetItemIndex(0);

    // The samples, above the pictures so they take the clicks on themselves.
    auto sample = [this](TLine* Holder) {
        TLine* l = new TLine(this);
        l->SetLineShape(Holder->GetLineShape());
        l->SetBounds(Holder->GetLeft(), Holder->GetTop(), Holder->GetWidth(), Holder->GetHeight());
        l->SetBrushColor(clWhite);
        l->SetParent(FrameSheet);
        // A click on a sample hides it. Once hidden it no longer takes clicks, so the next one at
        // that spot reaches the picture, which shows it again.
        l->OnMouseDown = [this](TObject* S, TMouseButton B, TShiftState Sh, int X, int Y) { LeftLine1MouseDown(S, B, Sh, X, Y); };
        return l;
    };
    TopFrame = sample(TopFrame1);
    BottomFrame = sample(BottomFrame1);
    LeftFrame = sample(LeftFrame1);
    RightFrame = sample(RightFrame1);
    TopLine = sample(TopLine1);
    BottomLine = sample(BottomLine1);
    LeftLine = sample(LeftLine1);
    RightLine = sample(RightLine1);
    // Frames start hidden while the lines stay shown; SetCell then sets both from the cell.
    for (TLine* f : {TopFrame, BottomFrame, LeftFrame, RightFrame}) f->Hide();

    PageControl1->SetActivePageIndex(0);
    cbbBrushStyle->SetItemIndex(0);
    lstCellType->SetItemIndex(0);
    lstClass->SetItemIndex(0);
    // Shown by hand to match item 0 of the type list, as setting the index runs no click handler.
    edtInputNormal->Show();
}

void TfrmEntityStyle::FormDestroy(TObject*) { FTrueTypeBMP.reset(); }

// --- Loading ----------------------------------------------------------------------------------------------

void TfrmEntityStyle::SetCell(Integer ARow, Integer ACol, TCustomRyxGrid* AGrid) {
    // Storing the row and column and clearing FColumn puts the dialog in cell mode, which
    // btnOKClick reads later.
    FRow = ARow;
    FCol = ACol;
    FColumn = nullptr;
    FRyxGrid = AGrid;
    SetCaption(SCellStyleCaption());
    // Without a cell or a grid the controls keep their first state, and btnOKClick finds no
    // target.
    if (ARow == -1 || ACol == -1 || !AGrid) return;
    std::unique_ptr<TCellInfo> temporary;
    TCellInfo* cell = AGrid->PeekCell(ARow, ACol);
    if (!cell) {
        // A place with no cell of its own is read through a temporary one, freed when this method
        // returns. The writing side asks the grid's Cells instead.
        temporary = std::make_unique<TCellInfo>(AGrid, ARow, ACol);
        cell = temporary.get();
    }
    // A value type without a class shows none, and so is not written back.
    lstClass->SetItemIndex(ClassOf(cell->GetValueType()));
    // Called by hand because the test below needs the options already shown or hidden for this
    // class.
    lstClassClick(this);
    if (nbkClass->GetVisible()) {
        // Both thousand boxes get the value, though only one page shows, so a switch between whole
        // and decimal classes keeps the setting.
        chkThousandSept->SetChecked(cell->GetThousandSeparators());
        chkFloatThousand->SetChecked(cell->GetThousandSeparators());
        udDigits->SetPosition(cell->GetDigits());
        chkTrimZero->SetChecked(cell->GetTrimZero());
    }
    // The enum values double as item indexes, here and in the three lists below.
    cbbTextHorzAlign->SetItemIndex(cell->GetAlignment());
    cbbGraphHorzAlign->SetItemIndex(cell->GetGraphicHorAlignment());
    cbbTextVertAlign->SetItemIndex(cell->GetVerAlignment());
    cbbGraphVertAlign->SetItemIndex(cell->GetGraphicVerAlignment());
    udTextLMargin->SetPosition(cell->GetTextLMargin());
    udTextRMargin->SetPosition(cell->GetTextRMargin());
    udTextTMargin->SetPosition(cell->GetTextTMargin());
    udTextBMargin->SetPosition(cell->GetTextBMargin());
    udGraphLMargin->SetPosition(cell->GetGraphicLMargin());
    udGraphRMargin->SetPosition(cell->GetGraphicRMargin());
    udGraphTMargin->SetPosition(cell->GetGraphicTMargin());
    udGraphBMargin->SetPosition(cell->GetGraphicBMargin());
    chkWordWrap->SetChecked(cell->GetWordWrap());
    chkVerticalText->SetChecked(cell->GetVerticalText());
    chkScaleFont->SetChecked(cell->GetShrinkToFit());
    LoadFont(cell->GetFont());
    LeftLine->SetVisible(cell->GetLeftLine());
    TopLine->SetVisible(cell->GetTopLine());
    RightLine->SetVisible(cell->GetRightLine());
    BottomLine->SetVisible(cell->GetBottomLine());
    LeftFrame->SetVisible(cell->GetLeftFrame());
    TopFrame->SetVisible(cell->GetTopFrame());
    RightFrame->SetVisible(cell->GetRightFrame());
    BottomFrame->SetVisible(cell->GetBottomFrame());
    // Visibility is already set; this adds width, style and colour, for hidden frames as well.
    SetCellFrame(cell);
    // If no button has the colour, the custom button is painted with it and pressed.
    if (!SetColorBtnDown(cell->GetBackColor(), nullptr)) SetCustomColor(cell->GetBackColor());
    cbbBrushStyle->SetItemIndex(cell->GetBrushStyle());
    // The memo type is not offered: it shows no type and is not written back.
    lstCellType->SetItemIndex(cell->GetCellType() <= ctHyperLink ? int(cell->GetCellType()) : -1);
    edtStep->SetText(FloatToStr(cell->GetIncrement()));
    lstCellTypeClick(this);
    chkFixCell->SetChecked(cell->GetFixCell());
    chkReadOnly->SetChecked(cell->GetReadOnly());
    chkDirectInput->SetChecked(cell->GetDirectInput());
    chkPrintable->SetChecked(cell->GetPrintable());
}

void TfrmEntityStyle::SetColumn(TRyxColumn* AColumn, TCustomRyxGrid* AGrid) {
    FColumn = AColumn;
    // Clearing the row and column matters: btnOKClick tests cell mode first and would otherwise
    // write to a cell loaded earlier.
    FRow = FCol = -1;
    FRyxGrid = AGrid;
    SetCaption(SColumnStyleCaption());
    if (!AColumn) return;
    TRyxColumn* c = AColumn;
    // From here the loading follows SetCell, except for the font and the frames.
    lstClass->SetItemIndex(ClassOf(c->GetValueType()));
    lstClassClick(this);
    if (nbkClass->GetVisible()) {
        chkThousandSept->SetChecked(c->GetThousandSeparators());
        chkFloatThousand->SetChecked(c->GetThousandSeparators());
        udDigits->SetPosition(c->GetDigits());
        chkTrimZero->SetChecked(c->GetTrimZero());
    }
    cbbTextHorzAlign->SetItemIndex(c->GetAlignment());
    cbbGraphHorzAlign->SetItemIndex(c->GetGraphicHorAlignment());
    cbbTextVertAlign->SetItemIndex(c->GetVerAlignment());
    cbbGraphVertAlign->SetItemIndex(c->GetGraphicVerAlignment());
    udTextLMargin->SetPosition(c->GetTextLMargin());
    udTextRMargin->SetPosition(c->GetTextRMargin());
    udTextTMargin->SetPosition(c->GetTextTMargin());
    udTextBMargin->SetPosition(c->GetTextBMargin());
    udGraphLMargin->SetPosition(c->GetGraphicLMargin());
    udGraphRMargin->SetPosition(c->GetGraphicRMargin());
    udGraphTMargin->SetPosition(c->GetGraphicTMargin());
    udGraphBMargin->SetPosition(c->GetGraphicBMargin());
    chkWordWrap->SetChecked(c->GetWordWrap());
    chkVerticalText->SetChecked(c->GetVerticalText());
    chkScaleFont->SetChecked(c->GetShrinkToFit());
    // Columns carry no font: the page shows the dialog's own.
    LoadFont(GetFont());
    // WriteColumn writes no lines or frames, so the page is switched off. The mouse handlers and
    // SetFrameVisible check the enabled state before they change a sample.
    for (int i = 0; i < FrameSheet->GetControlCount(); ++i) FrameSheet->GetControl(i)->SetEnabled(false);
    if (!SetColorBtnDown(c->GetBackColor(), nullptr)) SetCustomColor(c->GetBackColor());
    cbbBrushStyle->SetItemIndex(c->GetBrushStyle());
    lstCellType->SetItemIndex(c->GetCellType() <= ctHyperLink ? int(c->GetCellType()) : -1);
    edtStep->SetText(FloatToStr(c->GetIncrement()));
    lstCellTypeClick(this);
    chkFixCell->SetChecked(c->GetFixCell());
    chkReadOnly->SetChecked(c->GetReadOnly());
    chkDirectInput->SetChecked(c->GetDirectInput());
    chkPrintable->SetChecked(c->GetPrintable());
}

void TfrmEntityStyle::LoadFont(TFont* Font) {
    edtFontName->SetText(Font->GetName());
    // Selects the family in the list, which lstFontNameClick below needs to find its sizes and
    // scripts.
    SelectListText(lstFontName, Font->GetName());
    const TFontStyles s = Font->GetStyle();
    // Bold gives 2 and italic 1, so a bold italic font selects item 3.
    const int style = (s.Contains(fsBold) ? 2 : 0) + (s.Contains(fsItalic) ? 1 : 0);
    edtFontStyle->SetText(lstFontStyle->GetItems()->Get(style));
    lstFontStyle->SetItemIndex(style);
    chkUnderline->SetChecked(s.Contains(fsUnderline));
    chkStrikeOut->SetChecked(s.Contains(fsStrikeOut));
    const WideString color = ColorToString(Font->GetColor());
    int k = cbbFontColor->GetItems()->IndexOf(color);
    // A colour without a name in the list is added under its own text, so it can be selected and
    // read back by ReadFont.
    if (k < 0) k = cbbFontColor->GetItems()->Add(color);
    cbbFontColor->SetItemIndex(k);
    // The sample takes the whole font before the handler below replaces its name and charset from
    // the lists.
    FSampleFont->Assign(Font);
    lstFontNameClick(this);
    // Must follow lstFontNameClick, which refills the scripts and selects the first. When none has
    // the font's charset, that first one stays.
    for (int i = 0; i < cbbFontCharset->GetItems()->GetCount(); ++i)
        if (static_cast<int>(reinterpret_cast<intptr_t>(cbbFontCharset->GetItems()->GetObject(i))) == Font->GetCharset()) {
            cbbFontCharset->SetItemIndex(i);
            break;
        }
    // Set after the size list has been refilled, so that the change handler can find the size in
    // the new list.
    edtFontSize->SetText(IntToStr(Font->GetSize()));
    pnlFontExample->GetFont()->Assign(FSampleFont.get());
}

// --- Writing ----------------------------------------------------------------------------------------------

TfrmEntityStyle::TFontValues TfrmEntityStyle::ReadFont() {
    TFontValues v;
    v.Name = edtFontName->GetText();
    // Item 0, or no item at all, leaves the style plain.
    switch (lstFontStyle->GetItemIndex()) {
        case 1: v.Style = TFontStyles{fsItalic}; break;
        case 2: v.Style = TFontStyles{fsBold}; break;
        case 3: v.Style = TFontStyles{fsBold, fsItalic}; break;
    }
    if (chkUnderline->GetChecked()) v.Style.Include(fsUnderline);
    if (chkStrikeOut->GetChecked()) v.Style.Include(fsStrikeOut);
    v.Color = StringToColor(cbbFontColor->GetText());
    // The charset comes back out of the object slot where AddCharset put it.
    if (const int k = cbbFontCharset->GetItemIndex(); k >= 0) {
        v.HasCharset = true;
        v.Charset = TFontCharset(reinterpret_cast<intptr_t>(cbbFontCharset->GetItems()->GetObject(k)));
    }
    const WideString size = edtFontSize->GetText();
    // A size that isn't a whole number stops everything with an exception; the range check that
    // follows accepts both limits.
    if (!TryStrToInt(size, v.Size)) throw EConvertError(Format(SInvalidWholeNumber(), {size}));
    if (v.Size < FontDialogMinSize || v.Size > FontDialogMaxSize)
        throw EConvertError(Format(SNumberOutOfRange(), {FontDialogMinSize, FontDialogMaxSize}));
    return v;
}

void TfrmEntityStyle::WriteFont(TFont* Font, const TFontValues& V) {
    // An empty name box keeps the font's present name.
    if (!V.Name.empty()) Font->SetName(V.Name);
    Font->SetStyle(V.Style);
    Font->SetColor(V.Color);
    if (V.HasCharset) Font->SetCharset(V.Charset);
    Font->SetSize(V.Size);
}

// Every text is converted before anything is written, so a bad one leaves every cell and
// column as it was and the dialog open.
void TfrmEntityStyle::btnOKClick(TObject*) {
    // Cell mode needs a row, a column and a grid; column mode needs a column and a grid. With
    // neither, the dialog just closes with mrOk.
    const bool cellMode = FRow != -1 && FCol != -1 && FRyxGrid, columnMode = FColumn && FRyxGrid;
    // The font page is read before the update bracket opens, and only when there is a target, so a
    // bad size can't block an OK that writes nothing.
    const TFontValues font = cellMode || columnMode ? ReadFont() : TFontValues{};
    if (cellMode) {
        // The selection at the time of OK decides the range, not the cell the dialog was loaded
        // from.
        const TCellArea a = FRyxGrid->GetSelectionArea();
        // The bracket lives to the end of this block, so the writes below all fall inside it.
        TCustomRyxGrid::TUpdateBracket bracket(FRyxGrid);
        // A Row1 of -1 means no selection, and the cell given to SetCell is written alone.
        if (a.Row1 == -1) {
            WriteCell(FRyxGrid->Cells(FRow, FCol), font);
        } else {
            // Both ends are included: rows 2 to 4 and columns 1 to 2 make six cells, all given the
            // same values.
            for (Integer r = a.Row1; r <= a.Row2; ++r)
                for (Integer c = a.Col1; c <= a.Col2; ++c) WriteCell(FRyxGrid->Cells(r, c), font);
        }
    } else if (columnMode) {
        const TCellArea a = FRyxGrid->GetSelectionArea();
        TCustomRyxGrid::TUpdateBracket bracket(FRyxGrid);
        if (a.Row1 == -1) {
            WriteColumn(FColumn, font);
        } else {
            // Only the column bounds of the selection count; its rows play no part.
            for (Integer c = a.Col1; c <= a.Col2; ++c) WriteColumn(FRyxGrid->Columns(c), font);
        }
    }
    SetModalResult(mrOk);
}

// ReadFont runs as an argument, so a bad size throws before the cell is touched. SetDataToColumn
// works the same way.
void TfrmEntityStyle::SetDataToCell(TCellInfo* Cell) { WriteCell(Cell, ReadFont()); }

void TfrmEntityStyle::SetDataToColumn(TRyxColumn* Column) { WriteColumn(Column, ReadFont()); }

// The values of the number page, the alignment page and the text controls: the part that
// cells and columns share (steps before the font).
template <class T>
void TfrmEntityStyle::WriteShared(T* Target) {
    const int k = lstClass->GetItemIndex();
    // No selected class means the value type wasn't one of the eight, and it is left as it was.
    if (k >= 0 && k < 8) Target->SetValueType(kClassTypes[k]);
    // The hidden options of the text and currency classes aren't written, so the target keeps its
    // own digits and separators.
    if (nbkClass->GetVisible()) {
        if (nbkClass->GetPageIndex() == 1) {
            Target->SetThousandSeparators(chkFloatThousand->GetChecked());
            Target->SetDigits(udDigits->GetPosition());
            Target->SetTrimZero(chkTrimZero->GetChecked());
        } else {
            // Whole numbers have just this option; digits and zero trimming stay as the target had
            // them.
            Target->SetThousandSeparators(chkThousandSept->GetChecked());
        }
    }
    // With nothing selected the index is -1, which is raised to 0, the first alignment.
    Target->SetAlignment(TAlignment(std::max(0, cbbTextHorzAlign->GetItemIndex())));
    Target->SetGraphicHorAlignment(TAlignment(std::max(0, cbbGraphHorzAlign->GetItemIndex())));
    Target->SetVerAlignment(TVerAlignment(std::max(0, cbbTextVertAlign->GetItemIndex())));
    Target->SetGraphicVerAlignment(TVerAlignment(std::max(0, cbbGraphVertAlign->GetItemIndex())));
    Target->SetTextLMargin(Word(udTextLMargin->GetPosition()));
    Target->SetTextRMargin(Word(udTextRMargin->GetPosition()));
    Target->SetTextTMargin(Word(udTextTMargin->GetPosition()));
    Target->SetTextBMargin(Word(udTextBMargin->GetPosition()));
    Target->SetGraphicLMargin(Word(udGraphLMargin->GetPosition()));
    Target->SetGraphicRMargin(Word(udGraphRMargin->GetPosition()));
    Target->SetGraphicTMargin(Word(udGraphTMargin->GetPosition()));
    Target->SetGraphicBMargin(Word(udGraphBMargin->GetPosition()));
    Target->SetWordWrap(chkWordWrap->GetChecked());
    Target->SetVerticalText(chkVerticalText->GetChecked());
    Target->SetShrinkToFit(chkScaleFont->GetChecked());
}

// The pattern, input format and protection pages (the steps after the frames).
template <class T>
void TfrmEntityStyle::WriteRest(T* Target) {
    // The buttons form one group, so the first pressed one is the choice. If none is pressed the
    // background stays unchanged.
    for (TSpeedButton* b : SpeedButtons())
        if (b->GetDown()) {
            Target->SetBackColor(ButtonColor(b));
            break;
        }
    Target->SetBrushStyle(TBrushStyle(std::max(0, cbbBrushStyle->GetItemIndex())));
    // An index of -1 stands for a type the list doesn't offer, and the target keeps that type.
    if (const int t = lstCellType->GetItemIndex(); t >= 0) Target->SetCellType(TCellType(t));
    // Read with the separators in force, a thousand separator only between groups: a step
    // typed as "2.5" under a comma point is no step, rather than one of 25.
    double step = 0;
    // When the text isn't a readable number, the target's own increment is written back.
    Target->SetIncrement(ReadGroupedNumber(edtStep->GetText(), step) ? step : Target->GetIncrement());
    Target->SetFixCell(chkFixCell->GetChecked());
    Target->SetReadOnly(chkReadOnly->GetChecked());
    Target->SetDirectInput(chkDirectInput->GetChecked());
    Target->SetPrintable(chkPrintable->GetChecked());
}

void TfrmEntityStyle::WriteCell(TCellInfo* Cell, const TFontValues& Font) {
    // A null cell is passed over, so a range write goes on with the next one.
    if (!Cell) return;
    WriteShared(Cell);
    WriteFont(Cell->GetFont(), Font);
    Cell->SetLeftLine(LeftLine->GetVisible());
    Cell->SetTopLine(TopLine->GetVisible());
    Cell->SetRightLine(RightLine->GetVisible());
    Cell->SetBottomLine(BottomLine->GetVisible());
    Cell->SetLeftFrame(LeftFrame->GetVisible());
    Cell->SetTopFrame(TopFrame->GetVisible());
    Cell->SetRightFrame(RightFrame->GetVisible());
    Cell->SetBottomFrame(BottomFrame->GetVisible());
    // Width, style and colour are written for hidden frames too; only the flags above tell whether
    // a side shows.
    SetFrameToCell(Cell);
    WriteRest(Cell);
}

// Columns carry no font: the font page goes into the dialog's own font.
void TfrmEntityStyle::WriteColumn(TRyxColumn* Column, const TFontValues& Font) {
    if (!Column) return;
    WriteShared(Column);
    WriteFont(GetFont(), Font);
    WriteRest(Column);
}

// --- Number page ----------------------------------------------------------------------------------------

void TfrmEntityStyle::lstClassClick(TObject*) {
    const int k = lstClass->GetItemIndex();
    // With no class selected the page stays as it is.
    if (k < 0) return;
    // The first two classes have no options: text shows an empty example and currency shows its
    // picture.
    if (k <= 1) {
        nbkClass->Hide();
        imgCurrency->SetVisible(k == 1);
        lblClassExample->SetCaption(WideString());
        return;
    }
    // Classes 2 to 4 use the integer page and 5 to 7 the float page. The page is set before the
    // example is made from its controls.
    nbkClass->SetPageIndex(k <= 4 ? 0 : 1);
    nbkClass->Show();
    GetClassExample();
}

void TfrmEntityStyle::chkThousandSeptClick(TObject* Sender) { lstClassClick(Sender); }

void TfrmEntityStyle::GetClassExample() {
    // The picture and the text example share one place, so the picture goes first and comes back
    // only for currency.
    imgCurrency->Hide();
    const int k = lstClass->GetItemIndex();
    switch (k) {
        case 0: return;
        case 1:
            imgCurrency->Show();
            lblClassExample->SetCaption(WideString());
            return;
        case 2:
        case 3:
        case 4:
            // Class 4 is the negative one, so it shows -12345 where the others show 12345.
            lblClassExample->SetCaption(
                FormatExampleValue(false, k == 4 ? -12345 : 12345, 0, chkThousandSept->GetChecked(), false));
            return;
        case 5:
        case 6:
        case 7: {
            // Digits that can't be read count as 0 here, so half-typed text gives an example
            // without decimals.
            const int d = StrToIntDef(edtDigits->GetText(), 0);
            lblClassExample->SetCaption(FormatExampleValue(true, k == 7 ? -12345.2 : 12345.2, d,
                                                           chkFloatThousand->GetChecked(), chkTrimZero->GetChecked()));
            return;
        }
    }
}

// --- Alignment page ---------------------------------------------------------------------------------------

void TfrmEntityStyle::ExcludeTextControls(TCheckBox* Clicked) {
    // Clearing a box can raise its own click handler, which comes back here. Without the flag that
    // second call would clear the box the user has just checked.
    if (FUpdating) return;
    FUpdating = true;
    // The clicked box keeps its state, checked or not, so all three may be off. Clicking a box off
    // also goes through here.
    for (TCheckBox* c : {chkWordWrap, chkVerticalText, chkScaleFont})
        if (c != Clicked) c->SetChecked(false);
    FUpdating = false;
}

void TfrmEntityStyle::chkWordWrapClick(TObject*) { ExcludeTextControls(chkWordWrap); }
void TfrmEntityStyle::chkVerticalTextClick(TObject*) { ExcludeTextControls(chkVerticalText); }
void TfrmEntityStyle::chkScaleFontClick(TObject*) { ExcludeTextControls(chkScaleFont); }

// --- Font page --------------------------------------------------------------------------------------------

void TfrmEntityStyle::lstFontNameClick(TObject*) {
    const int k = lstFontName->GetItemIndex();
    if (k < 0) return;
    const WideString family = lstFontName->GetItems()->Get(k);
    // Written only when it differs, to raise no needless change event. A name typed in other
    // letter case takes the list's spelling here.
    if (edtFontName->GetText() != family) edtFontName->SetText(family);
    ListFontSizes(family, lstFontSize->GetItems());
    TStringList scripts;
    ListFontCharsets(family, &scripts);
    cbbFontCharset->SetItems(&scripts);
    // Selecting by code raises no change event, so the handler is called on the next line to put
    // the charset into the sample font. With no scripts it returns at once.
    cbbFontCharset->SetItemIndex(0);
    cbbFontCharsetChange(this);
    FSampleFont->SetName(family);
    pnlFontExample->GetFont()->Assign(FSampleFont.get());
}

void TfrmEntityStyle::lstFontStyleClick(TObject*) {
    const int k = lstFontStyle->GetItemIndex();
    if (k < 0) return;
    edtFontStyle->SetText(lstFontStyle->GetItems()->Get(k));
    TFontStyles s = FSampleFont->GetStyle();
    // Both are taken out first and put back by index, so underline and strikeout stay in the set.
    // Index 3 adds both.
    s.Exclude(fsBold);
    s.Exclude(fsItalic);
    if (k == 1 || k == 3) s.Include(fsItalic);
    if (k == 2 || k == 3) s.Include(fsBold);
    FSampleFont->SetStyle(s);
    pnlFontExample->GetFont()->Assign(FSampleFont.get());
}

void TfrmEntityStyle::lstFontSizeClick(TObject*) {
    const int k = lstFontSize->GetItemIndex();
    if (k < 0) return;
    edtFontSize->SetText(lstFontSize->GetItems()->Get(k));
    // An item that isn't a number would leave the sample's size unchanged.
    FSampleFont->SetSize(StrToIntDef(lstFontSize->GetItems()->Get(k), FSampleFont->GetSize()));
    pnlFontExample->GetFont()->Assign(FSampleFont.get());
}

void TfrmEntityStyle::SelectListText(TListBox* List, const WideString& Text) {
    int found = -1;
    // The first match wins, without regard to case, and the loop stops there.
    for (int i = 0; i < List->GetCount() && found < 0; ++i)
        if (SameText(List->GetItems()->Get(i), Text)) found = i;
    // Without a match the selection is cleared, so a half-typed text has no item selected.
    List->SetItemIndex(found);
    // A match is also scrolled to the top of the list, which shows the user where the typing has
    // led.
    if (found >= 0) List->SetTopIndex(found);
}

void TfrmEntityStyle::edtFontNameChange(TObject*) { SelectListText(lstFontName, edtFontName->GetText()); }
// ReadFont takes the style from the list's index, so text typed here counts only when it equals an
// item. Name and size are read from their edits instead.
void TfrmEntityStyle::edtFontStyleChange(TObject*) { SelectListText(lstFontStyle, edtFontStyle->GetText()); }
void TfrmEntityStyle::edtFontSizeChange(TObject*) { SelectListText(lstFontSize, edtFontSize->GetText()); }

void TfrmEntityStyle::cbbFontCharsetChange(TObject*) {
    const int k = cbbFontCharset->GetItemIndex();
    if (k < 0) return;
    // The object slot holds the charset number stored by AddCharset.
    FSampleFont->SetCharset(TFontCharset(reinterpret_cast<intptr_t>(cbbFontCharset->GetItems()->GetObject(k))));
    pnlFontExample->GetFont()->Assign(FSampleFont.get());
}

void TfrmEntityStyle::SetSampleStyle(TFontStyle Style, bool On) {
    // The style set is read, changed and set again as a whole, so the other styles of the sample
    // are kept.
    TFontStyles s = FSampleFont->GetStyle();
    if (On) s.Include(Style);
    else s.Exclude(Style);
    FSampleFont->SetStyle(s);
    pnlFontExample->GetFont()->Assign(FSampleFont.get());
}

void TfrmEntityStyle::chkStrikeOutClick(TObject*) { SetSampleStyle(fsStrikeOut, chkStrikeOut->GetChecked()); }
void TfrmEntityStyle::chkUnderlineClick(TObject*) { SetSampleStyle(fsUnderline, chkUnderline->GetChecked()); }

void TfrmEntityStyle::cbbFontColorChange(TObject*) {
    const WideString t = cbbFontColor->GetText();
    TColor c = clBlack;
    // The text may be a colour name or a number. If it is neither, the sample keeps its present
    // colour.
    if (t.empty() || !IdentToColor(t, c)) {
        Integer v = 0;
        if (t.empty() || !TryStrToInt(t, v)) return;
        c = v;
    }
    FSampleFont->SetColor(c);
    pnlFontExample->GetFont()->Assign(FSampleFont.get());
}

void TfrmEntityStyle::lstFontNameDrawItem(TWinControl*, int Index, TRect Rect, TOwnerDrawState) {
    TCanvas* c = lstFontName->GetCanvas();
    // The row is cleared before the index is checked, so a call without an item still leaves a
    // clean background.
    c->FillRect(Rect);
    if (Index < 0 || Index >= lstFontName->GetCount()) return;
    // The space kept for the mark: 15 pixels and a gap of 2. When the bitmap is drawn, its real
    // width replaces the 15.
    int left = Rect.Left + 15 + 2;
    const bool trueType = intptr_t(lstFontName->GetItems()->GetObject(Index)) & TRUETYPE_FONTTYPE;
    if (trueType && FTrueTypeBMP) {
        FTrueTypeBMP->SetTransparent(true);
        // Centred in height: in a row of 18, a bitmap 12 high starts 3 pixels down.
        c->Draw(Rect.Left + 1, Rect.Top + (Rect.Height() - FTrueTypeBMP->GetHeight()) / 2, FTrueTypeBMP.get());
        left = Rect.Left + FTrueTypeBMP->GetWidth() + 2;
    }
    const WideString& name = lstFontName->GetItems()->Get(Index);
    TRect t{left, Rect.Top, Rect.Right, Rect.Bottom};
    // DT_NOPREFIX draws an ampersand in a font name as it is, instead of underlining the next
    // letter.
    DrawTextW(c->GetHandle(), reinterpret_cast<const WCHAR*>(name.c_str()), int(name.size()), &t,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

void TfrmEntityStyle::cbbFontColorDrawItem(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State) {
    // The font colour and the frame colour combos both end up here, so the control passed in is
    // used and not a member.
    auto* combo = static_cast<TComboBox*>(Control);
    TCanvas* c = combo->GetCanvas();
    const bool selected = State.Contains(odSelected) || State.Contains(odFocused);
    c->GetBrush()->SetColor(selected ? clHighlight : clWhite);
    c->GetBrush()->SetStyle(bsSolid);
    c->FillRect(Rect);
    if (Index < 0 || Index >= combo->GetItems()->GetCount()) return;
    const WideString text = combo->GetItems()->Get(Index);
    // A square as high as the row less one pixel at each edge: a row of 18 gives 16 by 16.
    TRect swatch{Rect.Left + 1, Rect.Top + 1, Rect.Left + Rect.Height() - 1, Rect.Bottom - 1};
    TColor color = clWhite;
    try {
        // Text that is neither a name nor a number leaves the swatch white; an exception mustn't
        // leave a paint handler.
        color = ColorFromName(text);
    } catch (const EConvertError&) {
    }
    const COLORREF back = ColorToRGB(combo->GetColor());
    // One channel above 192 is enough for the combo to count as light, and the swatch then gets a
    // black border.
    const bool light = GetRValue(back) > 192 || GetGValue(back) > 192 || GetBValue(back) > 192;
    c->GetBrush()->SetColor(light ? clBlack : (selected ? clWhite : combo->GetColor()));
    c->FillRect(swatch);
    // The border was just filled as a full square; shrinking by one pixel and filling again leaves
    // it as a one-pixel edge.
    InflateRect(&swatch, -1, -1);
    c->GetBrush()->SetColor(color);
    c->FillRect(swatch);
    c->GetBrush()->SetStyle(bsClear);
    c->GetFont()->SetColor(selected ? clWhite : clBlack);
    // The swatch has already shrunk, so adding 1 gets back to its outer edge and 5 more is the gap
    // before the text.
    TRect t{swatch.Right + 1 + 5, Rect.Top, Rect.Right, Rect.Bottom};
    DrawTextW(c->GetHandle(), reinterpret_cast<const WCHAR*>(text.c_str()), int(text.size()), &t,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    // The clear brush was for the text; a solid one is left behind for the next use of this
    // canvas.
    c->GetBrush()->SetStyle(bsSolid);
}

namespace {

// A style list item: the picture of that style, inverted when selected, then its name.
void DrawStyleItem(TComboBox* Combo, int Index, TRect Rect, TOwnerDrawState State, int TransparentX) {
    TCanvas* c = Combo->GetCanvas();
    const bool selected = State.Contains(odSelected) || State.Contains(odFocused);
    c->GetBrush()->SetColor(selected ? clHighlight : clWindow);
    c->GetBrush()->SetStyle(bsSolid);
    c->FillRect(Rect);
    if (Index < 0 || Index >= Combo->GetItems()->GetCount()) return;
    const WideString text = Combo->GetItems()->Get(Index);
    int left = Rect.Left + 1;
    TBitmap bmp;
    try {
        // The item's text is the resource name. If the load fails the bitmap stays empty and the
        // item shows its text alone.
        bmp.LoadFromResourceName(nullptr, text);
    } catch (const Exception&) {
    }
    if (!bmp.GetEmpty()) {
        // Inverting turns black into white and back, so the picture stays visible on the
        // highlight. The mask keeps the three colour bytes and drops the top one.
        if (selected) {
            TCanvas* b = bmp.GetCanvas();
            for (int y = 0; y < bmp.GetHeight(); ++y)
                for (int x = 0; x < bmp.GetWidth(); ++x) b->SetPixel(x, y, TColor(~ColorToRGB(b->GetPixel(x, y)) & 0xFFFFFF));
        }
        // Taken after the inversion, so it is the background as it now looks. The pen pictures are
        // sampled at x = 0 and the brush pictures at x = 1.
        bmp.SetTransparentColor(bmp.GetCanvas()->GetPixel(TransparentX, 0));
        bmp.SetTransparent(true);
        c->Draw(left, Rect.Top + (Rect.Height() - bmp.GetHeight()) / 2, &bmp);
        left += bmp.GetWidth();
    }
    c->GetBrush()->SetStyle(bsClear);
    c->GetFont()->SetColor(selected ? clWhite : clBlack);
    TRect t{left + 5, Rect.Top, Rect.Right, Rect.Bottom};
    DrawTextW(c->GetHandle(), reinterpret_cast<const WCHAR*>(text.c_str()), int(text.size()), &t,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    c->GetBrush()->SetStyle(bsSolid);
}

}  // namespace

void TfrmEntityStyle::cbbFrameStyleDrawItem(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State) {
    // The last argument is the column of the pixel that gives the transparent colour.
    DrawStyleItem(static_cast<TComboBox*>(Control), Index, Rect, State, 0);
}

void TfrmEntityStyle::cbbBrushStyleDrawItem(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State) {
    DrawStyleItem(static_cast<TComboBox*>(Control), Index, Rect, State, 1);
}

// --- Frame page -------------------------------------------------------------------------------------------

namespace {

// The side a click on a cell picture picks: left, right, top, bottom, in this order.
TLine* PickSide(TControl* Picture, TLine* Left, TLine* Right, TLine* Top, TLine* Bottom, int X, int Y) {
    // The mouse position is relative to the picture but the samples are placed on the sheet, so
    // the picture's origin is subtracted. The top line at 67, 31 on a picture at 57, 21 becomes
    // 10, 10.
    const int px = Picture->GetLeft(), py = Picture->GetTop();
    const int Lx = Left->GetLeft() - px, Ly = Left->GetTop() - py;
    const int Rx = Right->GetLeft() - px, Ry = Right->GetTop() - py;
    const int Tx = Top->GetLeft() - px, Ty = Top->GetTop() - py;
    const int Bx = Bottom->GetLeft() - px, By = Bottom->GetTop() - py;
    // The left side takes the whole margin out to the edge and 10 pixels inward, over the line's
    // own height. With the line at x = 10, clicks from 0 to 20 pick it.
    if (Y >= Ly && Y <= Ly + Left->GetHeight() && X >= 0 && X <= Lx + 10) return Left;
    // Right and bottom accept 10 pixels to either side of their line. Where two strips overlap at
    // a corner, the earlier test wins: a click at 15, 15 picks left, not top.
    if (Y >= Ry && Y <= Ry + Right->GetHeight() && X >= Rx - 10 && X <= Rx + 10) return Right;
    if (X >= Tx && X <= Tx + Top->GetWidth() && Y >= 0 && Y <= Ty + 10) return Top;
    if (X >= Bx && X <= Bx + Bottom->GetWidth() && Y >= By - 10 && Y <= By + 10) return Bottom;
    // A click in the middle of the cell picks nothing.
    return nullptr;
}

}  // namespace

void TfrmEntityStyle::imgLineMouseDown(TObject*, TMouseButton, TShiftState, int X, int Y) {
    // In column mode the page is disabled and clicks change nothing.
    if (!imgLine->GetEnabled()) return;
    if (TLine* l = PickSide(imgLine, LeftLine, RightLine, TopLine, BottomLine, X, Y)) l->SetVisible(!l->GetVisible());
}

void TfrmEntityStyle::imgFrameMouseDown(TObject*, TMouseButton, TShiftState, int X, int Y) {
    if (!imgFrame->GetEnabled()) return;
    // Frames need more than a flip: InvertFrameVisible also gives a side that appears the chosen
    // settings.
    if (TLine* l = PickSide(imgFrame, LeftFrame, RightFrame, TopFrame, BottomFrame, X, Y))
        InvertFrameVisible(l, l == TopFrame || l == BottomFrame);
}

void TfrmEntityStyle::LeftLine1MouseDown(TObject* Sender, TMouseButton, TShiftState, int, int) {
    // Lines and frames share this handler, so the sender tells which one to hide.
    if (auto* l = dynamic_cast<TLine*>(Sender); l && l->GetEnabled()) l->Hide();
}

namespace {

TColor FrameColorOf(TComboBox* Combo) {
    try {
        // Text that can't be read as a colour gives black instead of an exception in a mouse
        // handler.
        return ColorFromName(Combo->GetText());
    } catch (const EConvertError&) {
        return clBlack;
    }
}

void ApplyFrameSettings(TLine* Line, bool Horizontal, int Width, int Style, TColor Color) {
    // A frame's thickness is the sample's height when it lies flat and its width when it stands
    // upright. TLine::Paint draws that many lines, and SetFrameToCell reads it back.
    if (Horizontal) Line->SetHeight(Width);
    else Line->SetWidth(Width);
    // No selected style counts as the first one, solid.
    Line->SetStyle(TPenStyle(std::max(0, Style)));
    Line->SetColor(Color);
}

}  // namespace

void TfrmEntityStyle::InvertFrameVisible(TLine* Line, bool Horizontal) {
    // The chosen settings are taken only on the way to being shown. Hiding leaves the sample's
    // settings as they were.
    if (!Line->GetVisible()) {
        ApplyFrameSettings(Line, Horizontal, udFrameWidth->GetPosition(), cbbFrameStyle->GetItemIndex(),
                           FrameColorOf(cbbFrameColor));
        Line->SetBrushColor(clWhite);
    }
    Line->SetVisible(!Line->GetVisible());
}

void TfrmEntityStyle::SetFrameVisible(TLine* Line, bool Horizontal) {
    // SetColumn disables the whole page at once, so its first control can answer for the rest.
    if (!FrameSheet->GetControl(0)->GetEnabled()) return;
    // Runs also for a side that is already shown, so clicking its button again restyles it with
    // the present width, style and colour.
    ApplyFrameSettings(Line, Horizontal, udFrameWidth->GetPosition(), cbbFrameStyle->GetItemIndex(),
                       FrameColorOf(cbbFrameColor));
    Line->SetBrushColor(Line->GetControlColor());
    Line->Show();
}

void TfrmEntityStyle::SetCellFrame(TCellInfo* Cell) {
    // Upright sides keep their thickness as width and flat ones as height; SetFrameToCell must
    // mirror this exactly.
    LeftFrame->SetWidth(Cell->GetLeftFrameWidth());
    RightFrame->SetWidth(Cell->GetRightFrameWidth());
    TopFrame->SetHeight(Cell->GetTopFrameWidth());
    BottomFrame->SetHeight(Cell->GetBottomFrameWidth());
    // Pairs each sample with its own side's values, so one loop can set the style and colour.
    const std::pair<TLine*, std::pair<TPenStyle, TColor>> sides[] = {
        {LeftFrame, {Cell->GetLeftFrameStyle(), Cell->GetLeftFrameColor()}},
        {TopFrame, {Cell->GetTopFrameStyle(), Cell->GetTopFrameColor()}},
        {RightFrame, {Cell->GetRightFrameStyle(), Cell->GetRightFrameColor()}},
        {BottomFrame, {Cell->GetBottomFrameStyle(), Cell->GetBottomFrameColor()}}};
    for (const auto& [l, v] : sides) {
        l->SetStyle(v.first);
        l->SetColor(v.second);
        l->SetBrushColor(clWhite);
    }
}

void TfrmEntityStyle::SetFrameToCell(TCellInfo* Cell) {
    // The reverse of SetCellFrame. The samples are the only place where the dialog keeps these
    // values, so whatever resizes or recolours a sample changes what is written.
    Cell->SetLeftFrameWidth(LeftFrame->GetWidth());
    Cell->SetRightFrameWidth(RightFrame->GetWidth());
    Cell->SetTopFrameWidth(TopFrame->GetHeight());
    Cell->SetBottomFrameWidth(BottomFrame->GetHeight());
    Cell->SetLeftFrameStyle(LeftFrame->GetStyle());
    Cell->SetLeftFrameColor(LeftFrame->GetColor());
    Cell->SetTopFrameStyle(TopFrame->GetStyle());
    Cell->SetTopFrameColor(TopFrame->GetColor());
    Cell->SetRightFrameStyle(RightFrame->GetStyle());
    Cell->SetRightFrameColor(RightFrame->GetColor());
    Cell->SetBottomFrameStyle(BottomFrame->GetStyle());
    Cell->SetBottomFrameColor(BottomFrame->GetColor());
}

// --- Pattern page -----------------------------------------------------------------------------------------

std::vector<TSpeedButton*> TfrmEntityStyle::SpeedButtons() const {
    std::vector<TSpeedButton*> v;
    // Collects the buttons from the sheet itself, so the custom button is included beside the
    // forty palette ones. Any other speed button put on this sheet would be taken for a colour
    // too.
    for (int i = 0; i < PatternSheet->GetControlCount(); ++i)
        if (auto* b = dynamic_cast<TSpeedButton*>(PatternSheet->GetControl(i))) v.push_back(b);
    return v;
}

TColor TfrmEntityStyle::ButtonColor(TSpeedButton* Button) const {
    // The point 2, 2 is the first pixel of the colour square, which the palette and the custom
    // glyph share.
    return Button->GetGlyph()->GetCanvas()->GetPixel(2, 2);
}

void TfrmEntityStyle::btnCustomMouseDown(TObject*, TMouseButton, TShiftState, int, int) {
    // The press comes before the group changes, so this is the last moment to see which button was
    // down. The tag keeps it for SetLastColorBtnDown.
    for (TSpeedButton* b : SpeedButtons()) b->SetTag(b->GetDown() ? 1 : 0);
}

void TfrmEntityStyle::btnCustomClick(TObject*) {
    // The dialog opens on the colour the custom button shows now.
    ColorDialog->SetColor(ButtonColor(btnCustom));
    if (ColorDialog->Execute()) {
        const TColor c = ColorDialog->GetColor();
        PaintCustomGlyph(c);
        // If the palette has the chosen colour, its button is pressed instead: picking pure red
        // ends on the palette's red. Otherwise the custom button, pressed by the click, stays
        // down.
        SetColorBtnDown(c, btnCustom);
    } else {
        // Cancelling gives the press back to the button that was down before the click.
        SetLastColorBtnDown();
    }
}

bool TfrmEntityStyle::SetColorBtnDown(TColor Color, TControl* Except) {
    for (TSpeedButton* b : SpeedButtons())
        if (b != Except && ButtonColor(b) == Color) {
            b->SetDown(true);
            return true;
        }
    return false;
}

void TfrmEntityStyle::SetLastColorBtnDown() {
    // The tags come from the last mouse press on the custom button. If that button was itself
    // down, it simply stays so.
    for (TSpeedButton* b : SpeedButtons())
        if (b->GetTag() == 1) {
            b->SetDown(true);
            return;
        }
}

void TfrmEntityStyle::PaintCustomGlyph(TColor Color) {
    // A system colour is painted, and so kept, as its RGB value at this moment.
    TCanvas* c = btnCustom->GetGlyph()->GetCanvas();
    c->GetBrush()->SetColor(TColor(ColorToRGB(Color)));
    c->GetBrush()->SetStyle(bsSolid);
    // Covers the same square as on the palette buttons, so ButtonColor reads the new colour.
    c->FillRect(TRect{2, 2, 12, 12});
    btnCustom->Invalidate();
}

void TfrmEntityStyle::SetCustomColor(TColor Color) {
    PaintCustomGlyph(Color);
    btnCustom->SetDown(true);
}

// --- Input format page ------------------------------------------------------------------------------------

void TfrmEntityStyle::lstCellTypeClick(TObject*) {
    const int k = lstCellType->GetItemIndex();
    // The increment has a meaning for the spin type alone, so its label and box appear only then.
    lblStep->SetVisible(k == ctSpinEdit);
    edtStep->SetVisible(k == ctSpinEdit);
    // Hiding everything first means the previous type needs no memory. An index of -1 matches no
    // case and leaves the box empty.
    for (int i = 0; i < CellTypeExample->GetControlCount(); ++i) CellTypeExample->GetControl(i)->Hide();
    switch (k) {
        case ctEdit: edtInputNormal->Show(); break;
        case ctCombo: cbbInputCombo->Show(); break;
        case ctButton: btnInputButton->Show(); break;
        case ctCheckBox: chkInputCheckBox->Show(); break;
        case ctDate: dtInputDate->Show(); break;
        case ctRichEdit: imgRTF->Show(); break;
        case ctRadioButton: rdbInputRadio->Show(); break;
        // The spin example is two controls, an edit and its up-down, and both must be shown.
        case ctSpinEdit:
            btnInputSpin->Show();
            InputSpin->Show();
            break;
        case ctHyperLink: lblInputLink->Show(); break;
    }
}

void TfrmEntityStyle::lblInputLinkClick(TObject*) { OpenUrl(lblInputLink->GetCaption()); }

// --- Showing ----------------------------------------------------------------------------------------------

void TfrmEntityStyle::FormShow(TObject*) { PostMessage(GetHandle(), WM_SHOWED, 0, 0); }

void TfrmEntityStyle::DoShow() {
    FormShow(this);
    TForm::DoShow();
}

void TfrmEntityStyle::WMShowed() {
    // Puts the frame samples back at their placeholders' positions but keeps their own width and
    // height, which hold the thickness loaded from the cell.
    for (auto [s, h] : {std::pair{TopFrame, TopFrame1}, std::pair{BottomFrame, BottomFrame1},
                        std::pair{LeftFrame, LeftFrame1}, std::pair{RightFrame, RightFrame1}})
        s->SetBounds(h->GetLeft(), h->GetTop(), s->GetWidth(), s->GetHeight());
}

// The pages are the dialog: the keys that turn them work from its buttons too, and from a
// window that holds no control, as a dialog of pages does.
void TfrmEntityStyle::CMDialogKey(TMessage& Message) {
    // The base form gets the key first, and a result other than zero means it has been used. What
    // remains is Ctrl+Tab without Alt.
    TForm::CMDialogKey(Message);
    if (Message.Result || Message.WParam != VK_TAB || !(GetKeyState(VK_CONTROL) & 0x8000) ||
        (GetKeyState(VK_MENU) & 0x8000))
        return;
    // Shift held down turns to the previous page, otherwise to the next.
    PageControl1->SelectNextPage(!(GetKeyState(VK_SHIFT) & 0x8000));
    // Marks the key as used, so nothing else acts on it.
    Message.Result = 1;
}

void TfrmEntityStyle::Dispatch(TMessage& Message) {
    // The form's own message ends here; everything else goes on to the base class.
    if (Message.Msg == WM_SHOWED) {
        WMShowed();
        return;
    }
    TForm::Dispatch(Message);
}

// --- The grid's way in ------------------------------------------------------------------------------------

void FormatDialog(TCustomRyxGrid* Grid, Integer ARow, Integer ACol, TRyxColumn* Column) {
    // The form has no owner, so the pointer frees it on return, also when an exception passes
    // through.
    auto dialog = std::make_unique<TfrmEntityStyle>(nullptr);
    // A given column wins over the row and column numbers, which are then ignored.
    if (Column) dialog->SetColumn(Column, Grid);
    else dialog->SetCell(ARow, ACol, Grid);
    // The modal result isn't looked at: btnOKClick has already written the values by the time this
    // returns, and after a cancel there is nothing to do.
    dialog->ShowModal();
}

}  // namespace tarvex
