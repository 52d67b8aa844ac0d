// Making and freeing a grid: what it owns and in which order it is made, the defaults a
// grid made in code starts with, the window parameters, the reset of the current cell,
// the start-up the first grid does for the process, and what the grid asks of the objects
// placed on it once they are there (grid/GridObjectsLink.h).
#include <mutex>

#include "../cells/CellData.h"
#include "../cells/CellInfo.h"
#include "../cells/FatExpression.h"
#include "../cells/FormulaText.h"
#include "../cells/NameList.h"
#include "../cells/ObjList.h"
#include "../columns/InnerPanel.h"
#include "../columns/RyxColumn.h"
#include "../controls/RyxDialogs.h"
#include "../controls/RyxScroll.h"
#include "../gif/GIFTypes.h"
#include "CellButtons.h"
#include "CellDropDowns.h"
#include "CellPainter.h"
#include "FormulaEngine.h"
#include "GridBinding.h"
#include "GridExchangePart.h"
#include "GridFormulaSteps.h"
#include "GridObjectHost.h"
#include "GridObjectsLink.h"
#include "GridOperationsPart.h"
#include "GridPaintSteps.h"
#include "GridRecordSteps.h"
#include "GridRichCells.h"
#include "GridSheetFile.h"
#include "GridStructureSteps.h"
#include "PrintLink.h"
#include "GridShape.h"
#include "GridSizing.h"
#include "RyxGrid.h"
#include "../platform/metafile/MetafileEn.h"
#include "../platform/rtl/Files.h"
#include "../platform/rtl/FormatSettings.h"
#include "../platform/rtl/OwnedList.h"
#include "../platform/user/Clipboard.h"
#include "../platform/user/Cursors.h"
#include "../platform/user/SysColors.h"
#include "../platform/user/WindowStyles.h"
#include "../platform/vcl/ImgList.h"
#include "../platform/vcl/ModuleBitmaps.h"
#include "../platform/vcl/Pictures.h"
#include "../platform/vcl/Timer.h"
#include "../richtext/RichEditPool.h"

namespace tarvex {

// Brings a grid to a usable state before it has a window, and takes it apart again. The
// constructor runs the process-wide start-up, makes the helper objects and hooks their change
// events to the grid, then fills in the starting rows, columns and cell slots. Layout is done
// again in CreateWnd, once there is a window. The destructor unhooks the events and frees the
// cells while the lists they are entered in still exist. In between, Notification drops pointers
// to components that go away.
Integer GridFileVersion = 14;
// The three platform flags read false until the process makes its first grid; StartGridUnit then
// sets them to true without asking the system.
bool Win32PlatformIsUnicode = false;
bool Win32PlatformIsXP = false;
bool Win32PlatformIs2003 = false;
// Both formats are shared by all grids and stay 0, which is no valid clipboard format, until a
// constructor registers them.
UINT TCustomRyxGrid::ClipFormat = 0;
UINT TCustomRyxGrid::CF_CSV = 0;

namespace {

// The grid unit's start-up, once per process: the platform flags, and dates in the host's
// default format read "yyyy-mm-dd".
void StartGridUnit() {
    static std::once_flag once;
    // If two threads make the first grids at once, the second waits here until the start-up is
    // complete.
    std::call_once(once, [] {
        // The units before the grid's start first: the GIF codec's picture formats, the
        // dialogs' registered messages. The module's bitmaps are there from the start.
        RegisterModuleBitmaps();
        StartGIFUnit();
        StartMetafileUnit();
        // The returned numbers need not be kept: the system gives the same number to whoever
        // registers the same string later.
        RegisterWindowMessage(FINDMSGSTRING);
        RegisterWindowMessage(HELPMSGSTRING);
        Win32PlatformIsUnicode = true;
        Win32PlatformIsXP = true;
        Win32PlatformIs2003 = true;
        // These are settings of the whole process, not of one grid. A host that assigns its own
        // values after the first grid is made keeps them, since this block does not run again.
        ShortDateFormat = u"yyyy-mm-dd";
        DateSeparator = u'-';
    });
}

// The library's "CROSS" cursor resource: a thin black cross with a white rim.
void RegisterCrossResource() {
    static std::once_flag once;
    std::call_once(once, [] {
        constexpr int n = 32, hot = 15;
        std::vector<uint32_t> px(n * n, 0);
        auto put = [&](int x, int y, uint32_t c) {
            // Points outside the 32 by 32 square are ignored, and a pixel that is already black is
            // never overwritten. The pixel at (15,3) has index 3 * 32 + 15 = 111.
            if (x >= 0 && x < n && y >= 0 && y < n && px[static_cast<size_t>(y * n + x)] != 0xFF000000u)
                px[static_cast<size_t>(y * n + x)] = c;
        };
        // The arms run from 0 to 30, not 31, so that the hot spot at 15 has 15 pixels on each
        // side. The last row and column stay empty.
        for (int i = 0; i < 31; ++i) {
            put(i, hot, 0xFF000000u);
            put(hot, i, 0xFF000000u);
        }
        // The rim has to come after the black arms. Its lines run straight across them, for
        // example at (15,14), and put leaves those black pixels alone.
        for (int i = 0; i < 31; ++i) {
            put(i, hot - 1, 0xFFFFFFFFu);
            put(i, hot + 1, 0xFFFFFFFFu);
            put(hot - 1, i, 0xFFFFFFFFu);
            put(hot + 1, i, 0xFFFFFFFFu);
        }
        HCURSOR c = CreateCursorFromPixels(hot, hot, n, n, px.data(), IDC_CROSS);
        RegisterCursorResource(u"CROSS", c);
        DestroyCursor(c);
    });
}

// The grid's cross cursor in the screen's table. It is loaded once and belongs to the
// screen from then on, so no grid ever destroys it; a screen made anew gets it again.
HCURSOR InstallCrossCursor() {
    static HCURSOR installed = nullptr;
    static TScreen* installedIn = nullptr;
    RegisterCrossResource();
    TScreen* screen = Screen();
    // The cursor is loaded on the first call, for a different screen object, or when the crCross
    // entry no longer holds the handle installed here. Otherwise the next grid gets the same
    // handle, so a host's own cursor under crCross lasts only until another grid is made.
    if (!installed || installedIn != screen || screen->GetCursors(crCross) != installed) {
        installed = LoadCursor(nullptr, std::u16string_view(u"CROSS"));
        installedIn = screen;
        screen->SetCursors(crCross, installed);
    }
    return installed;
}

}  // namespace

/// \details Give it a parent to show it.
TCustomRyxGrid::TCustomRyxGrid(TComponent* AOwner) : TCustomControl(AOwner) {
    // This has to come first, because the sort bitmaps further down are loaded by name and need
    // the module's bitmaps registered.
    StartGridUnit();
    // The grid is the timer's owner and frees it with its other components, so the destructor does
    // not delete it. It stays off until something starts it.
    FSpinTimer = new TTimer(this);
    FSpinTimer->SetInterval(100);
    FSpinTimer->SetEnabled(false);
    FSpinTimer->OnTimer = [this](TObject* Sender) { OnSpinTimer(Sender); };
    FCellButtons = std::make_unique<TCellButtons>(*this);
    FCellButtons->SetButtonWidth(GetSystemMetrics(SM_CXVSCROLL));

    FFormulas = NewFormulaEngine(this);

    FLeftPanel = new TInnerPanel(this, ptRowTitles);
    FLeftPanel->SetParent(this);
    FLeftPanel->SetWidth(0);
    FTopPanel = new TInnerPanel(this, ptColumnTitles);
    FTopPanel->SetParent(this);
    FTopPanel->SetWidth(0);

    FDrawBmp = std::make_unique<TBitmap>();
    FCellDataGet = std::make_unique<TCellData>();
    FCellData = std::make_unique<TCellData>();
    FTempCellData = std::make_unique<TCellData>();
    FColumnNameList = std::make_unique<TNameList>(100, HashKey, nullptr);
    GetFont()->SetName(u"Tahoma");

    FBackFocusBmp = std::make_unique<TBitmap>();
    FBackBmp = std::make_unique<TBitmap>();
    FBackGround = std::make_unique<TPicture>();
    // The handler captures the bare grid pointer, so the destructor must take it off before the
    // picture is released.
    FBackGround->OnChange = [this](TObject* Sender) { BackGroundChange(Sender); };
    FScroll16Bitmap = std::make_unique<TPicture>();
    FScroll16Bitmap->OnChange = [this](TObject* Sender) { Scroll16BitmapChange(Sender); };
    FScroll18Bitmap = std::make_unique<TPicture>();
    FScroll18Bitmap->OnChange = [this](TObject* Sender) { Scroll18BitmapChange(Sender); };
    FTitleBack = std::make_unique<TBitmap>();

    FPagesList = std::make_unique<TOwnedList<TRect>>();
    FSortDownBmp = std::make_unique<TBitmap>();
    FSortDownBmp->LoadFromResourceName(nullptr, u"SortDown");
    FSortUpBmp = std::make_unique<TBitmap>();
    FSortUpBmp->LoadFromResourceName(nullptr, u"SortUp");
    FColumnTitleFont = std::make_unique<TFont>();
    FColumnTitleFont->OnChange = [this](TObject* Sender) { ColumnTitleFontChange(Sender); };
    FColumnTitles = std::make_unique<TRyxStrings>();
    FColumnTitles->OnChange = [this](TObject* Sender) { TitleChange(Sender); };

    FCellList = std::make_unique<TCellList>();
    FColumns = std::make_unique<TOwnedList<TRyxColumn>>();
    FImageChangeLink = std::make_unique<TChangeLink>();
    FImageChangeLink->OnChange = [this](TObject* Sender) { ImageListChange(Sender); };

    FFindDialog = new TRyxFindDialog(this);
    FWScroll = new TWScroll(this);
    FFindDialog->OnFind = [this](TObject* Sender) { OperationsPart().DoFind(Sender); };

    FFatExp = new TFatExpression(this);
    // A cell shows what a spreadsheet would, or fails as one does: never a guess.
    FFatExp->SetSheetRules(true);
    FFatExp->OnEvaluate = [this](TObject* Sender, const WideString& Eval, const TVariantArray& Args,
                                 Integer ArgCount, Variant& Value, bool& Done) {
        DoEvaluate(Sender, Eval, Args, ArgCount, Value, Done);
    };
    FFatExp->OnUnknownName = [this](TObject*, const WideString& Name) {
        TFormulaSteps(*this).UnknownFormulaName(Name);
    };

    FMergeCells = std::make_unique<TMergeList>();
    FAutoHeightRows = std::make_unique<TObjList>();
    FNameList = std::make_unique<TNameList>(100, HashKey, nullptr);

    // The selection tint blends with the colour shown, so a system colour is resolved.
    const COLORREF focus = ColorToRGB(FFocusColor);
    // A COLORREF keeps red in its lowest byte: 0x00C08040 gives red 0x40, green 0x80 and blue
    // 0xC0.
    FRValue = static_cast<Byte>(focus & 0xFF);
    FGValue = static_cast<Byte>((focus >> 8) & 0xFF);
    FBValue = static_cast<Byte>((focus >> 16) & 0xFF);

    FDrawRichList = std::make_unique<TRichEditList>([this] { return TRichCells(*this).MakePooledRichEdit(); });
    FTempRichList = std::make_unique<TRichEditList>([this] { return TRichCells(*this).MakePooledRichEdit(); });

    // This replaces the whole inherited set, so a style of the base class survives only if it is
    // listed here. With csOpaque the grid promises to fill its entire area itself.
    FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csOpaque, csDoubleClicks, csReplicatable};
    SetDoubleBuffered(true);
    SetTabStop(true);

    FCursorHandle = InstallCrossCursor();

    SetShowHint(true);
    SetColor(clWhite);

    FSavePen = std::make_unique<TPen>();
    FSaveBrush = std::make_unique<TBrush>();

    FRowHeights.resize(static_cast<size_t>(FRows));
    for (Integer i = 0; i < FRows; ++i) TStructureSteps(*this).FreshRow(FRowHeights[static_cast<size_t>(i)], i);
    for (Integer i = 0; i < FCols; ++i) {
        TRyxColumn* c = TStructureSteps(*this).NewColumn(i, FDefaultColWidth);
        // TotalWidth is the column's right edge counted from the first column: at a width of 64,
        // column 2 ends at 3 * 64 = 192. The product holds only because all columns start equally
        // wide.
        c->TotalWidth = (i + 1) * FDefaultColWidth;
        FColumns->Add(c);
    }

    // The position is kept and the size made to fit the starting sheet. Five columns of 64 with no
    // margins, spaces or shadow give a width of 324.
    SetBounds(FLeft, FTop,
              FCols * FDefaultColWidth + 4 + FLeftMargin + FRightMargin + GetShadowWidth() + FLeftSpace + FRightSpace,
              FRows * FDefaultRowHeight + 20 + FTopMargin + FBottomMargin + GetShadowWidth() + FTopSpace + FBottomSpace);
    FGridWidth = GetGridWidth();
    FGridHeight = GetGridHeight();
    // Each position gets a slot, found by count as rows times columns. A slot may stay null, and
    // ClearItem skips such slots.
    FCellList->SetCount(FRows * FCols);
    UpdateTitlePanelSize();

    // Registering again for each grid is harmless: the same name yields the same number, in other
    // processes too.
    ClipFormat = RegisterClipboardFormat(u"RyxGridFormat");
    CF_CSV = RegisterClipboardFormat(u"CSV");
}

TCustomRyxGrid::~TCustomRyxGrid() {
    // Set before anything is released, so code called during the teardown can tell that the grid
    // is going.
    FDestroying = true;
    FDrawBmp.reset();
    FCellDataGet.reset();
    FCellData.reset();
    FTempCellData.reset();
    // Unhooked first, so that releasing a picture cannot call back into a grid that is already
    // half gone.
    if (FBackGround) FBackGround->OnChange = nullptr;
    if (FScroll16Bitmap) FScroll16Bitmap->OnChange = nullptr;
    if (FScroll18Bitmap) FScroll18Bitmap->OnChange = nullptr;
    FBackGround.reset();
    FScroll16Bitmap.reset();
    FScroll18Bitmap.reset();
    FTitleBack.reset();
    FBackBmp.reset();
    FBackFocusBmp.reset();

    ClearPagesList();
    FPagesList.reset();
    FSortDownBmp.reset();
    FSortUpBmp.reset();

    FColumnTitleFont->OnChange = nullptr;
    FColumnTitleFont.reset();
    // The cross cursor stays: the screen's table holds it for every grid.
    FCursorHandle = nullptr;
    FImageChangeLink.reset();

    // Emptied while the lists still answer: a child that leaves meanwhile is looked up, and
    // ClearItem finds them empty.
    if (FObjects) FObjects->ClearObjects();

    // The cells must go while the cell list, merged areas and formulas still exist, since
    // ClearItem empties all three. It also calls ClearOleObject and ClearChart, so FObjects is
    // released only after it.
    TShape::ClearItem(*this);
    FObjects.reset();

    ClearRichList(*FDrawRichList);
    ClearRichList(*FTempRichList);
    FDrawRichList.reset();
    FTempRichList.reset();

    FRowHeights.clear();
    FCellList.reset();
    FSavePen.reset();
    FSaveBrush.reset();

    FSheetFile.reset();

    FMergeCells.reset();
    FAutoHeightRows.reset();
    FColumnTitles->OnChange = nullptr;
    FColumnTitles.reset();
    // The columns go before both name tables, so a name withdrawn meanwhile would still find its
    // table.
    TShape::ClearColumnObj(*this);
    FColumns.reset();
    FNameList.reset();
    FColumnNameList.reset();

    FPrintRowHeights.clear();
    FPrintColWidths.clear();
    FCustomRows.clear();

    // ClearItem has already emptied the engine; it is released after the cells and columns its
    // formulas refer to.
    FFormulas.reset();
}

void TCustomRyxGrid::TStructureSteps::FreshRow(TRowInfo& R, Integer Index) const {
    // The whole record is reset first, so nothing of a row's earlier state survives.
    R = TRowInfo{};
    R.Height = R.CloneHeight = G.FDefaultRowHeight;
    R.PhyHeight = R.PhyCloneHeight = G.PixelToPhyHeight(G.FDefaultRowHeight);
    R.Visible = true;
    // This is the row's bottom edge, right only while all rows above have the default height: row
    // 2 at height 20 ends at 60. A caller with other heights has to compute the totals again.
    R.TotalHeight = (Index + 1) * G.FDefaultRowHeight;
}

// The column is not yet in FColumns and has no TotalWidth; the caller must add it, which hands
// over ownership, and set the total where it needs one.
TRyxColumn* TCustomRyxGrid::TStructureSteps::NewColumn(Integer Index, Integer Width) {
    auto* c = new TRyxColumn(&G);
    c->FIndex = Index;
    // Written straight to the fields, so making a column sets off no layout work or width event.
    c->FWidth = c->CloneWidth = Width;
    c->FPhyWidth = c->FPhyCloneWidth = G.PixelToPhyWidth(Width);
    c->FVisible = true;
    return c;
}

void TCustomRyxGrid::Init() {
    // An index of -1 means none: no current cell, no focus.
    FRow = FSaveIndex = FCol = FFocusIndex = -1;
    FMouse.FPtInRect = false;
    FMouse.FPtIndex = FMouse.FMovingCol = FMouse.FMovingRow = -1;
    OldMaxMoveSelRowCol = RowCol(-1, -1);
    OldMinMoveSelRowCol = OldMaxMoveSelRowCol;
    FMouse.FDownPoint = Point(-1, -1);
    FMouse.OldPoint = FMouse.FDownPoint;
    FMouse.MoveDownRowCol = OldMaxMoveSelRowCol;
    State = gsNormal;
    // SetCols has closed the editor before it calls Init, but InternalSetCols does not do so
    // itself, so the test is needed here.
    if (GetEditorMode()) HideEditor();
}

void TCustomRyxGrid::CreateParams(TCreateParams& Params) {
    TCustomControl::CreateParams(Params);
    // Both scroll bar styles are removed first and then added back as FScrollBars says, so
    // ssVertical ends with WS_VSCROLL alone whatever the base class had set.
    Params.Style = (Params.Style | WS_TABSTOP) & ~(WS_VSCROLL | WS_HSCROLL);
    // A plain assignment, which also drops redraw-on-resize styles from the base class. CS_DBLCLKS
    // must stay, or the window gets no double-click messages.
    Params.WindowClass.style = CS_DBLCLKS;
    if (FScrollBars == ssVertical || FScrollBars == ssBoth) Params.Style |= WS_VSCROLL;
    if (FScrollBars == ssHorizontal || FScrollBars == ssBoth) Params.Style |= WS_HSCROLL;
    if (FBorderStyle == bsSingle) {
        if (GetCtl3D()) {
            // The sunken edge takes the place of the thin border; with both styles the grid would
            // have two frames.
            Params.Style &= ~WS_BORDER;
            Params.ExStyle |= WS_EX_CLIENTEDGE;
        } else {
            Params.Style |= WS_BORDER;
        }
    }
}

void TCustomRyxGrid::CreateWnd() {
    TCustomControl::CreateWnd();
    // Sizes set before there was a window were stored; the layout they need comes now.
    TSizing::SetWidthHeight(*this);
    CalViewRegion();
}

void TCustomRyxGrid::Notification(TComponent* AComponent, TOperation Operation) {
    TCustomControl::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    // These are mere pointers to components that may be freed right after this call, so they must
    // not be kept.
    if (AComponent == FImages) FImages = nullptr;
    if (AComponent == FPrintControl) FPrintControl = nullptr;
    if (auto* control = dynamic_cast<TControl*>(AComponent)) {
        // Focus is taken away while the control is still known as a placed object; only then is it
        // forgotten.
        ObjectHost().TakeFocusFrom(control);
        if (FObjects) FObjects->ForgetPlacedObject(control, true);
    }
    TRecordSteps(*this).ForgetDataComponent(AComponent);
}

void TCustomRyxGrid::UpdateControlPos() {
    // FObjects may be null, and the layout code calls this on every change, so a grid without it
    // simply does nothing.
    if (FObjects) FObjects->UpdateControlPos();
}

bool TCustomRyxGrid::TObjectHost::DeactivateObjectsInPlace() {
    // False also when there is no FObjects at all.
    return G.FObjects && G.FObjects->DeactivateObjectsInPlace();
}

void TCustomRyxGrid::TPaintSteps::DrawPlacedObjects(TCanvas* Canvas, const TPlacedObjectsDrawing& How) {
    if (G.FObjects) G.FObjects->Draw(Canvas, How);
}

bool TCustomRyxGrid::IsActiveControl() {
    // Inside a form its active control decides, even if another window has the system focus at the
    // moment.
    if (TCustomForm* form = GetParentForm(this)) return form->GetActiveControl() == this;
    if (!HandleAllocated()) return false;
    // Without a form the search climbs from the focused window, so a focused child of the grid
    // counts as well. The qualified GetParent is the window function, not the control's own
    // method.
    for (HWND h = GetFocus(); h; h = tarvex::GetParent(h))
        if (h == FHandle) return true;
    return false;
}

TCustomForm* TCustomRyxGrid::GetTopParentForm(TControl* Control) {
    if (!Control) return nullptr;
    while (Control->GetParent()) Control = Control->GetParent();
    // Null when the topmost parent is not a form, for instance a panel that has no parent.
    return dynamic_cast<TCustomForm*>(Control);
}

/// \details A form being loaded skips the window's own test; false without a form.
bool TCustomRyxGrid::CanFocusControl(TControl* Control) {
    TCustomForm* form = GetParentForm(Control);
    if (!form || Control == form) return false;
    auto* win = dynamic_cast<TWinControl*>(Control);
    // While the form is loading, even a control without a window gets past this line; otherwise it
    // fails here.
    if (!form->GetComponentState().Contains(csLoading) && (!win || !win->CanFocus())) return false;
    // Only the form and the control itself are looked at; parents in between are not checked here.
    return form->GetVisible() && form->GetEnabled() && Control->GetVisible() && Control->GetEnabled();
}


}  // namespace tarvex
