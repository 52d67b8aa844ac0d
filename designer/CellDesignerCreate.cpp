// The designer window's construction: its menus, bars and strips, then the grid, the print
// object, the dialogs, the format strip's controls, the texts of the message table and the
// property window with its four tables; the start-up once the window is shown.
#include <algorithm>
#include <filesystem>
#include <initializer_list>

#include "../cells/RyxConsts.h"
#include "../controls/RyxDialogs.h"
#include "../controls/RyxFlatCombo.h"
#include "../controls/RyxFlatEdit.h"
#include "CellDesigner.h"
#include "CompositeRows.h"
#include "DropDownButton.h"
#include "PropertyTables.h"
#include "PropertyWindow.h"
#include "ValuePictures.h"
#include "../platform/rtl/Format.h"
#include "../platform/rtl/NumberText.h"
#include "../platform/vcl/CoolBar.h"
#include "../platform/vcl/ImgList.h"
#include "../platform/vcl/Menus.h"
#include "../platform/vcl/ProgressBar.h"
#include "../platform/vcl/StdCtrls.h"
#include "../platform/vcl/ToolBar.h"
#include "../platform/vcl/WindowPlacement.h"
#include "../print/RyxPrint.h"

namespace tarvex {

namespace {

// The tool images: the command bar's buttons in their order, then the format strip's.
constexpr int BoldImage = 24, ItalicImage = 25, FontColorImage = 26, UnderLineImage = 27, LeftImage = 28,
              CenterImage = 29, RightImage = 30;

// The tool images, cut from one strip of 16 x 16 pictures.
void LoadToolImages(TImageList* Images) {
    // Cuts the strip from left to right in whole 16-pixel steps, so a picture's index is its x
    // position divided by 16. A remainder narrower than 16 is dropped: a strip 40 wide gives the
    // pictures at x = 0 and x = 16, then 32 + 16 = 48 exceeds 40 and the loop ends.
    TBitmap strip;
    LoadDesignerBitmap(&strip, u"DesignerTools");
    for (int x = 0; x + 16 <= strip.GetWidth(); x += 16) {
        TBitmap one;
        one.SetSize(16, 16);
        one.GetCanvas()->CopyRect(Rect(0, 0, 16, 16), strip.GetCanvas(), Rect(x, 0, x + 16, 16));
        Images->Add(&one);
    }
}

// Items join their parent in the order of the calls, so the sequence in CreateMenus is the
// sequence on screen. The caption stays empty here and is set from the message table in
// FormCreate; an item added without a row there shows no text. A Key of 0 means no shortcut.
TMenuItem* NewItem(TComponent* Owner, TMenuItem* Parent, TNotifyEvent OnClick = {}, TShortCut Key = 0) {
    TMenuItem* m = new TMenuItem(Owner);
    m->OnClick = std::move(OnClick);
    if (Key) m->SetShortCut(Key);
    Parent->Add(m);
    return m;
}

TMenuItem* NewLine(TComponent* Owner, TMenuItem* Parent) {
    TMenuItem* m = NewItem(Owner, Parent);
    // A caption of a single hyphen is the VCL convention for a separator line. The item is
    // returned so that a caller can keep it, as CreateMenus does with menLineOK to hide it later.
    m->SetCaption(u"-");
    return m;
}

}  // namespace

void InstallCellDesigner() {
    // Registration stores a factory and builds nothing itself; a form comes into being when the
    // factory is run, and its caller receives it as a unique_ptr.
    RegisterCellDesigner([] { return std::make_unique<TfrmDesign>(Application()); });
}

TfrmDesign::TfrmDesign(TComponent* AOwner) : TForm(AOwner) {
    {
        // The error_code overload reports a failure instead of throwing, so a working folder that
        // cannot be read does not stop the form from being built; FStartFolder then keeps the
        // value it had.
        std::error_code ec;
        const std::filesystem::path here = std::filesystem::current_path(ec);
        if (!ec) FStartFolder = Utf8ToWide(here.string());
    }
    SetBounds(0, 0, 780, 540);
    SetPosition(poScreenCenter);
    // With key preview the form's OnKeyDown sees a key before the focused control does, so
    // FormKeyDown also gets keys typed in the grid or the edit boxes.
    SetKeyPreview(true);
    OnKeyDown = [this](TObject* s, WORD& k, TShiftState sh) { FormKeyDown(s, k, sh); };
    OnShow = [this](TObject* s) { FormShow(s); };
    // The order from here on matters. The menus and bars take their pictures from ImageList1, the
    // drop-down buttons take the popup menus made by CreateMenus, the format strip sits on
    // ToolBar1 from CreateToolBars, and FormCreate uses the results of all of them through plain
    // pointers.
    ImageList1 = new TImageList(this);
    LoadToolImages(ImageList1);
    CreateMenus();
    CreateToolBars();
    CreateFormatStrip();
    FormCreate(this);
}

// The clean-up runs in the destructor body, while the members and the handlers that lead back to
// this object are still usable; the base class destructor follows only afterwards.
TfrmDesign::~TfrmDesign() { FormDestroy(this); }

void TfrmDesign::CreateMenus() {
    MainMenu1 = new TMainMenu(this);
    MainMenu1->SetImages(ImageList1);
    TMenuItem* root = MainMenu1->GetItems();
    // Turns a pointer to one of the form's methods into an event handler. Both this and M are
    // captured by value, so the handlers stay valid after CreateMenus returns and this local
    // lambda is gone.
    auto on = [this](void (TfrmDesign::*M)(TObject*)) { return [this, M](TObject* s) { (this->*M)(s); }; };

    menFile = NewItem(this, root);
    menFileNew = NewItem(this, menFile, on(&TfrmDesign::menFileNewClick));
    menOpen = NewItem(this, menFile, on(&TfrmDesign::btnOpenClick), ShortCut('O', TShiftState{ssCtrl}));
    menSave = NewItem(this, menFile, on(&TfrmDesign::btnSaveClick), ShortCut('S', TShiftState{ssCtrl}));
    menSaveAS = NewItem(this, menFile, on(&TfrmDesign::menSaveASClick));
    NewLine(this, menFile);
    menImport = NewItem(this, menFile, on(&TfrmDesign::btnImportClick), ShortCut('I', TShiftState{ssCtrl}));
    menExport = NewItem(this, menFile, on(&TfrmDesign::btnExportClick), ShortCut('E', TShiftState{ssCtrl}));
    NewLine(this, menFile);
    menPrintSetting = NewItem(this, menFile, on(&TfrmDesign::menPrintSettingClick));
    menGetSizeFromPrinter = NewItem(this, menFile, on(&TfrmDesign::menGetSizeFromPrinterClick));
    menPreview = NewItem(this, menFile, on(&TfrmDesign::btnPrintClick));
    menPrint = NewItem(this, menFile, on(&TfrmDesign::menPrintClick));
    // Unlike the other separators of the File menu this one is kept in a member, because
    // SetInternalDesign shows and hides it together with menOK; otherwise a stray line would
    // remain above the last command.
    menLineOK = NewLine(this, menFile);
    menOK = NewItem(this, menFile, on(&TfrmDesign::btnOKClick));
    menCancel = NewItem(this, menFile, on(&TfrmDesign::btnCancelClick));

    menEdit = NewItem(this, root);
    menCut = NewItem(this, menEdit, on(&TfrmDesign::menCutClick), ShortCut('X', TShiftState{ssCtrl}));
    menCopy = NewItem(this, menEdit, on(&TfrmDesign::btnCopyClick), ShortCut('C', TShiftState{ssCtrl}));
    menPaste = NewItem(this, menEdit, on(&TfrmDesign::btnPasteClick), ShortCut('V', TShiftState{ssCtrl}));
    menDeleteOle = NewItem(this, menEdit, on(&TfrmDesign::menDeleteOleClick));
    NewLine(this, menEdit);
    menMerge = NewItem(this, menEdit, on(&TfrmDesign::btnMergeClick), ShortCut('M', TShiftState{ssCtrl}));
    menUnMerge = NewItem(this, menEdit, on(&TfrmDesign::menUnMergeClick));
    NewLine(this, menEdit);
    // The four insert and append items have no click handler of their own: they only open a
    // submenu with the one-line command and the command for several lines.
    menInsertRow = NewItem(this, menEdit);
    menInsertARow = NewItem(this, menInsertRow, on(&TfrmDesign::btnInsertRowClick));
    menInsertMoreRow = NewItem(this, menInsertRow, on(&TfrmDesign::menInsertRowsClick));
    menAppendRow = NewItem(this, menEdit);
    menAddARow = NewItem(this, menAppendRow, on(&TfrmDesign::btnAppendRowClick));
    menAddMoreRow = NewItem(this, menAppendRow, on(&TfrmDesign::menAddRowsClick));
    menInsertCol = NewItem(this, menEdit);
    menInsertACol = NewItem(this, menInsertCol, on(&TfrmDesign::btnInsertColClick));
    menInsertMoreCol = NewItem(this, menInsertCol, on(&TfrmDesign::menInsertColsClick));
    menAppendCol = NewItem(this, menEdit);
    menAddACol = NewItem(this, menAppendCol, on(&TfrmDesign::btnAppendColClick));
    menAddMoreCol = NewItem(this, menAppendCol, on(&TfrmDesign::menAddColsClick));
    menDeleteRow = NewItem(this, menEdit, on(&TfrmDesign::btnDelRowClick));
    menDeleteCol = NewItem(this, menEdit, on(&TfrmDesign::btnDelColClick));
    NewLine(this, menEdit);
    menAllFrame = NewItem(this, menEdit, on(&TfrmDesign::btnAllFrameClick));
    menOutFrame = NewItem(this, menEdit, on(&TfrmDesign::btnFrameClick));
    menNonFrame = NewItem(this, menEdit, on(&TfrmDesign::btnNoFrameClick));
    NewLine(this, menEdit);
    menCellStyle = NewItem(this, menEdit, on(&TfrmDesign::menCellStyleClick));
    menColumnStyle = NewItem(this, menEdit, on(&TfrmDesign::menColumnStyleClick));

    menView = NewItem(this, root);
    menInspector = NewItem(this, menView, on(&TfrmDesign::menInspectorClick), ShortCut(VK_F11, {}));
    menGoToInspector = NewItem(this, menView, on(&TfrmDesign::menGoToInspectorClick), ShortCut(VK_F4, {}));
    menPageLine = NewItem(this, menView, on(&TfrmDesign::menPageLineClick));

    menInsert = NewItem(this, root);
    menInsertGraphic = NewItem(this, menInsert, on(&TfrmDesign::menInsertGraphicClick), ShortCut('G', TShiftState{ssCtrl}));
    menInsertOle = NewItem(this, menInsert, on(&TfrmDesign::menInsertOleClick));

    menHelp = NewItem(this, root);
    menKeys = NewItem(this, menHelp, on(&TfrmDesign::menKeysClick));
    menAbout = NewItem(this, menHelp, on(&TfrmDesign::menAboutClick));
    MainMenu1->AttachTo(this);

    // The drop-down menus of the insert and append buttons repeat the Edit menu's commands.
    auto dropDown = [&](TPopupMenu*& Menu, TMenuItem*& One, TMenuItem*& More, void (TfrmDesign::*OneClick)(TObject*),
                        void (TfrmDesign::*MoreClick)(TObject*)) {
        // The menu and item pointers are passed by reference, so this fills the form's own
        // members. The items get the same handlers as their twins in the Edit menu, so a change to
        // such a command takes effect in both places.
        Menu = new TPopupMenu(this);
        One = NewItem(this, Menu->GetItems(), on(OneClick));
        More = NewItem(this, Menu->GetItems(), on(MoreClick));
    };
    dropDown(ppmInsertRow, menInsertOneRow, menInsertRows, &TfrmDesign::btnInsertRowClick,
             &TfrmDesign::menInsertRowsClick);
    dropDown(ppmAppendRow, menAddOneRow, menAddRows, &TfrmDesign::btnAppendRowClick, &TfrmDesign::menAddRowsClick);
    dropDown(ppmInsertCol, menInsertOneCol, menInsertCols, &TfrmDesign::btnInsertColClick,
             &TfrmDesign::menInsertColsClick);
    dropDown(ppmAppendCol, menAddOneCol, menAddCols, &TfrmDesign::btnAppendColClick, &TfrmDesign::menAddColsClick);
    // The grid's context menu starts without items. It has to exist before FormCreate, which hands
    // it to the grid.
    GridPopupMenu = new TPopupMenu(this);
}

void TfrmDesign::CreateToolBars() {
    // The cool bar carries two tool bars: ToolBar2 for the command buttons and ToolBar1 for the
    // panels that CreateFormatStrip adds.
    CoolBar1 = new TCoolBar(this);
    CoolBar1->SetParent(this);
    CoolBar1->SetAlign(alTop);
    ToolBar2 = new TToolBar(this);
    ToolBar2->SetFlat(true);
    ToolBar2->SetImages(ImageList1);
    ToolBar2->SetParent(CoolBar1);
    ToolBar1 = new TToolBar(this);
    ToolBar1->SetFlat(true);
    ToolBar1->SetImages(ImageList1);
    ToolBar1->SetParent(CoolBar1);

    // A button's picture is its place among the buttons; separators take no number. The 24 buttons
    // below use pictures 0 (btnFileNew) to 23 (btnCancel), and the format strip goes on at
    // BoldImage = 24. A button put in between shifts the pictures of those after it, so the
    // picture strip and the constants at the top must change with it.
    int image = 0;
    // The counter is captured by reference and advances once per call, so the order of the calls
    // decides both place and picture. The click handler copies this and Click, not the references,
    // because it outlives this function.
    auto button = [&](TToolButton*& B, void (TfrmDesign::*Click)(TObject*), TToolButtonStyle Style = tbsButton) {
        B = new TToolButton(this);
        B->SetStyle(Style);
        B->SetImageIndex(image++);
        B->SetParent(ToolBar2);
        if (Click) B->OnClick = [this, Click](TObject* s) { (this->*Click)(s); };
    };
    // Returns the new separator so that one of them can be kept in btnLineOK; the other calls
    // ignore the result.
    auto separator = [&]() {
        TToolButton* s = new TToolButton(this);
        s->SetStyle(tbsSeparator);
        s->SetWidth(8);
        s->SetParent(ToolBar2);
        return s;
    };
    button(btnFileNew, &TfrmDesign::menFileNewClick);
    button(btnOpen, &TfrmDesign::btnOpenClick);
    button(btnSave, &TfrmDesign::btnSaveClick);
    separator();
    button(btnImport, &TfrmDesign::btnImportClick);
    button(btnExport, &TfrmDesign::btnExportClick);
    separator();
    button(btnPrint, &TfrmDesign::btnPrintClick);
    button(btnPageLine, &TfrmDesign::btnPageLineClick, tbsCheck);
    btnPageLine->SetAllowAllUp(true);
    button(btnShowPro, &TfrmDesign::btnShowProClick);
    separator();
    button(btnCopy, &TfrmDesign::btnCopyClick);
    button(btnPaste, &TfrmDesign::btnPasteClick);
    separator();
    button(btnInsertRow, &TfrmDesign::btnInsertRowClick, tbsDropDown);
    // The face of a drop-down button runs the command for a single row, and its arrow opens the
    // menu that also offers several. The menu pointer is read here, so CreateMenus must already
    // have run.
    btnInsertRow->SetDropdownMenu(ppmInsertRow);
    button(btnAppendRow, &TfrmDesign::btnAppendRowClick, tbsDropDown);
    btnAppendRow->SetDropdownMenu(ppmAppendRow);
    button(btnDelRow, &TfrmDesign::btnDelRowClick);
    button(btnInsertCol, &TfrmDesign::btnInsertColClick, tbsDropDown);
    btnInsertCol->SetDropdownMenu(ppmInsertCol);
    button(btnAppendCol, &TfrmDesign::btnAppendColClick, tbsDropDown);
    btnAppendCol->SetDropdownMenu(ppmAppendCol);
    button(btnDelCol, &TfrmDesign::btnDelColClick);
    separator();
    button(btnMerge, &TfrmDesign::btnMergeClick);
    button(btnAllFrame, &TfrmDesign::btnAllFrameClick);
    button(btnFrame, &TfrmDesign::btnFrameClick);
    button(btnNoFrame, &TfrmDesign::btnNoFrameClick);
    separator();
    button(btnCellStyle, &TfrmDesign::menCellStyleClick);
    button(btnColumnStyle, &TfrmDesign::menColumnStyleClick);
    // Kept in a member so that SetInternalDesign can hide it along with btnOK. btnCancel is not
    // part of that pair and stays visible.
    btnLineOK = separator();
    button(btnOK, &TfrmDesign::btnOKClick);
    button(btnCancel, &TfrmDesign::btnCancelClick);
    // The bar works in percent, from 0 to 100, and stays hidden until some longer operation needs
    // it. It has no picture and therefore does not pass through the button helper.
    ProgressBar = new TProgressBar(this);
    ProgressBar->SetMin(0);
    ProgressBar->SetMax(100);
    ProgressBar->SetBounds(0, 4, 120, 16);
    ProgressBar->SetVisible(false);
    ProgressBar->SetParent(ToolBar2);
    CoolBar1->AddBand(ToolBar2, true);
    CoolBar1->AddBand(ToolBar1, true);
}

void TfrmDesign::CreateFormatStrip() {
    // Panel3 holds the font box, the size box, the style and alignment buttons and the two colour
    // buttons, Panel2 the row height and column width. The 430 of Panel3 is fixed and has to hold
    // the font colour button, which FormCreate puts at 394; the 180 of Panel2 is provisional, as
    // FormCreate fits it to the labels.
    Panel3 = new TPanel(this);
    Panel3->SetBevelOuter(bvNone);
    Panel3->SetBounds(0, 0, 430, 22);
    Panel3->SetParent(ToolBar1);
    Panel2 = new TPanel(this);
    Panel2->SetBevelOuter(bvNone);
    Panel2->SetBounds(0, 0, 180, 22);
    Panel2->SetParent(ToolBar1);
    lblRowHeight = new TLabel(this);
    lblRowHeight->SetBounds(4, 6, 40, 12);
    lblRowHeight->SetParent(Panel2);
    lblColWidth = new TLabel(this);
    lblColWidth->SetBounds(103, 6, 40, 12);
    lblColWidth->SetParent(Panel2);

    // Bold, italic and underline toggle alone; the three alignments exclude each other.
    int left = 187;
    // Places the buttons side by side, 23 pixels each, starting at 187, just right of the size box
    // that FormCreate puts at 139 with a width of 45. The toggles land at 187, 210 and 233; after
    // the gap of 6 the alignments land at 262, 285 and 308 and end at 331, left of the background
    // colour button at 358.
    auto speed = [&](TSpeedButton*& B, int Image, int Group, bool AllUp, int Tag,
                     void (TfrmDesign::*Click)(TObject*)) {
        B = new TSpeedButton(this);
        // A picture missing from the list leaves the button without a glyph but still working.
        if (TBitmap* glyph = ImageList1->GetBitmap(Image)) B->SetGlyph(glyph);
        B->SetBounds(left, 0, 23, 22);
        left += 23;
        B->SetFlat(true);
        // A group number other than 0 makes a speed button stay down after a click. The toggles
        // have groups 4, 1 and 2 to themselves and may come up again; the alignments share group 3
        // without AllUp, so one of them stays down once chosen.
        B->SetGroupIndex(Group);
        B->SetAllowAllUp(AllUp);
        B->SetTag(Tag);
        B->SetParent(Panel3);
        B->OnClick = [this, Click](TObject* s) { (this->*Click)(s); };
    };
    speed(btnBold, BoldImage, 4, true, 0, &TfrmDesign::btnBoldClick);
    speed(btnItalic, ItalicImage, 1, true, 0, &TfrmDesign::btnItalicClick);
    speed(btnUnderLine, UnderLineImage, 2, true, 0, &TfrmDesign::btnUnderLineClick);
    left += 6;
    // The three alignment buttons share one click handler. Each carries its own alignment value in
    // its tag, so that the handler can tell them apart.
    speed(btnLeftJustify, LeftImage, 3, false, taLeftJustify, &TfrmDesign::btnLeftJustifyClick);
    speed(btnCenter, CenterImage, 3, false, taCenter, &TfrmDesign::btnLeftJustifyClick);
    speed(btnRightJustify, RightImage, 3, false, taRightJustify, &TfrmDesign::btnLeftJustifyClick);
}

// Called by the constructor once menus and bars exist. The grid comes first among the controls
// made here, because the print object, the font boxes and the property tables all read from it.
void TfrmDesign::FormCreate(TObject*) {
    FFileName.clear();
    Clicking = FModified = Modifing = FmanualClose = false;
    TFont* font = GetFont();
    font->SetName(SDesignFormFontName());
    // Falls back to 8 points when the size text from the message table is not a number.
    font->SetSize(StrToIntDef(SDesignFormFontSize(), 8));
    // The charset follows the name the font object reports after the assignment: the Chinese face
    // named here gets the GB2312 charset, any other face the default one.
    font->SetCharset(font->GetName() == u"宋体" ? GB2312_CHARSET : DEFAULT_CHARSET);

    RyxGrid1 = new TRyxGrid(this);
    RyxGrid1->SetParent(this);
    RyxGrid1->SetPopupMenu(GridPopupMenu);
    // The grid takes the client area that the cool bar, aligned to the top, leaves free.
    RyxGrid1->SetAlign(alClient);
    RyxGrid1->OnAfterEnterCell = [this](TObject* s, Integer r, Integer c) { RyxGrid1AfterSelectCell(s, r, c); };
    RyxGrid1->OnKeyDown = [this](TObject* s, WORD& k, TShiftState sh) { RyxGrid1KeyDown(s, k, sh); };
    RyxGrid1->OnUpdateData = [this](TObject* s, Integer r, Integer c) { RyxGrid1UpdateData(s, r, c); };
    RyxGrid1->OnRichEditSelectionChange = [this](TObject* s) { RichEditSelectionChange(s); };
    // One handler serves the seven layout events below. It receives the sender and an index but
    // not which event fired, so it can only do what suits sorting, moving, resizing and hiding
    // alike.
    TChangeEvent change = [this](TObject* s, Integer i) { OnChangeEvent(s, i); };
    for (TChangeEvent* e : {&RyxGrid1->OnSorted, &RyxGrid1->OnColVisibleChanged, &RyxGrid1->OnColWidthChanged,
                            &RyxGrid1->OnColMoved, &RyxGrid1->OnRowVisibleChanged, &RyxGrid1->OnRowHeightChanged,
                            &RyxGrid1->OnRowMoved})
        *e = change;
    // Filtering passes no row or column index, so it cannot share the handler above.
    RyxGrid1->OnFiltered = [this](TObject* s) { OnFilteredEvent(s); };

    FRyxPrint = new TRyxPrint(this);
    FRyxPrint->SetRyxGrid(RyxGrid1);

    FontDialog = new TRyxFontDialog(this);
    ExportDialog = new TRyxSaveDialog(this);
    ImportDialog = new TRyxOpenDialog(this);
    SaveGrid = new TRyxSaveDialog(this);
    OpenGrid = new TRyxOpenDialog(this);
    // A name that is not there is refused in the dialog, which says why.
    OpenGrid->SetOptions(OpenGrid->GetOptions().Include(ofPathMustExist).Include(ofFileMustExist));

    // Makes one of the two size boxes. The exit handlers have names ending in Change, yet they run
    // when the focus leaves the box and not at each keystroke, so a half-typed number is not
    // handed on. The left positions are provisional until the labels have their captions.
    auto sizeBox = [this](TRyxFlatEdit*& E, int Left, void (TfrmDesign::*KeyPress)(TObject*, WideChar&),
                          void (TfrmDesign::*Exit)(TObject*)) {
        E = new TRyxFlatEdit(this);
        E->SetParent(Panel2);
        E->SetBounds(Left, 4, 50, E->GetHeight());
        E->OnKeyPress = [this, KeyPress](TObject* s, WideChar& k) { (this->*KeyPress)(s, k); };
        E->OnExit = [this, Exit](TObject* s) { (this->*Exit)(s); };
    };
    sizeBox(edtRowHeight, 48, &TfrmDesign::edtRowHeightKeyPress, &TfrmDesign::edtRowHeightChange);
    sizeBox(edtColWidth, 123, &TfrmDesign::edtColWidthKeyPress, &TfrmDesign::edtColWidthChange);

    edtFont = new TRyxFlatFontComboBox(this);
    edtFont->SetParent(Panel3);
    edtFont->SetBounds(3, 2, 133, edtFont->GetHeight());
    // IndexOf gives -1 when the grid's font is not in the list, which leaves the box without a
    // selection. The change handler is attached on the next line, after this start value, so
    // setting it does not run edtFontChange.
    edtFont->SetItemIndex(edtFont->GetItems()->IndexOf(RyxGrid1->GetFont()->GetName()));
    edtFont->OnChange = [this](TObject* s) { edtFontChange(s); };

    cbbFontSize = new TRyxFlatComboBox(this);
    cbbFontSize->SetParent(Panel3);
    cbbFontSize->OnKeyPress = [this](TObject* s, WideChar& k) { cbbFontSizeKeyPress(s, k); };
    cbbFontSize->SetBounds(139, 2, 45, cbbFontSize->GetHeight());
    for (const char16_t* size : {u"6", u"8", u"9", u"10", u"11", u"12", u"14", u"16", u"18", u"20", u"22", u"24",
                                 u"26", u"28", u"36", u"48", u"72"})
        cbbFontSize->GetItems()->Add(size);
    cbbFontSize->SetText(u"");
    cbbFontSize->OnChange = [this](TObject* s) { cbbFontSizeChange(s); };
    // The size comes straight from the grid's font as text, without a lookup in the list above.
    cbbFontSize->SetText(IntToStr(RyxGrid1->GetFont()->GetSize()));

    btnBackColor = new TColorButton(this);
    btnBackColor->SetParent(Panel3);
    btnBackColor->SetLeft(358);
    btnBackColor->SetTop(0);
    btnBackColor->SetDefaultColor(clWhite);
    btnBackColor->SetSelected(clWhite);
    btnBackColor->OnSetColor = [this](TObject* s) { SetBackColorChange(s); };
    btnBackColor->OnInitData = [this](TObject* s) { OnInitData(s); };

    btnFontColor = new TColorButton(this);
    btnFontColor->OnInitData = [this](TObject* s) { OnInitData(s); };
    // The picture is drawn onto a bitmap of its own, 16 x 16, before it goes to the button. If the
    // list has no picture 26 the button is simply given no graphic.
    if (ImageList1->GetBitmap(FontColorImage)) {
        TBitmap glyph;
        glyph.SetSize(16, 16);
        ImageList1->Draw(glyph.GetCanvas(), 0, 0, FontColorImage);
        btnFontColor->SetGraphic(&glyph);
    }
    btnFontColor->SetParent(Panel3);
    btnFontColor->SetLeft(394);
    btnFontColor->SetTop(0);
    btnFontColor->OnSetColor = [this](TObject* s) { SetFontColorChange(s); };

    SetCaption(SDesignFormCaption());
    // The pointers are used without a check, so each control named here must have been created by
    // now; that is why the hints are set after the colour buttons are made. btnPrint, btnPageLine
    // and the two style buttons get theirs separately further down.
    for (auto [b, hint] : std::initializer_list<std::pair<TControl*, WideString>>{
             {btnShowPro, SShowInspectorHint()}, {btnExport, SExportHint()},        {btnImport, SImportHint()},
             {btnOpen, SOpenHint()},             {btnSave, SSaveHint()},            {btnFileNew, SFileNewHint()},
             {btnOK, SOkHint()},                 {btnCancel, SCancelHint()},        {btnInsertRow, SInsertRowHint()},
             {btnAppendRow, SAppendRowHint()},   {btnDelRow, SDeleteRowHint()},     {btnInsertCol, SInsertColHint()},
             {btnAppendCol, SAppendColHint()},   {btnDelCol, SDeleteColHint()},     {btnMerge, SMergeHint()},
             {btnAllFrame, SAllFrameHint()},     {btnFrame, SOuterFrameHint()},     {btnNoFrame, SNoFrameHint()},
             {btnCopy, SCopyHint()},             {btnPaste, SPasteHint()},          {btnBackColor, SBrushColorHint()},
             {btnFontColor, SFontColorHint()}})
        b->SetHint(hint);
    // The buttons' hints show as the mouse rests on them: the bars' buttons follow their bar.
    for (TControl* c : std::initializer_list<TControl*>{ToolBar1, ToolBar2, btnBackColor, btnFontColor})
        c->SetShowHint(true);

    // The size strip follows the width of its localised labels.
    lblRowHeight->SetCaption(SRowHeightLabel());
    btnPrint->SetHint(SPreviewHint());
    btnPageLine->SetHint(SShowPageLineHint());
    // Each position builds on the width of the control before it, so the captions must be set
    // before the widths are read. With both labels 40 wide and boxes of 50: the row box goes to 4
    // + 40 + 3 = 47, the column label to 47 + 50 + 10 = 107, the column box to 107 + 40 + 3 = 150,
    // and the panel becomes 200 wide.
    edtRowHeight->SetLeft(lblRowHeight->GetLeft() + lblRowHeight->GetWidth() + 3);
    lblColWidth->SetCaption(SColWidthLabel());
    lblColWidth->SetLeft(edtRowHeight->GetLeft() + edtRowHeight->GetWidth() + 10);
    edtColWidth->SetLeft(lblColWidth->GetLeft() + lblColWidth->GetWidth() + 3);
    Panel2->SetClientWidth(edtColWidth->GetLeft() + edtColWidth->GetWidth());

    SaveGrid->SetTitle(WideToAnsi(SSaveHint()));
    OpenGrid->SetTitle(WideToAnsi(SOpenHint()));
    ImportDialog->SetTitle(WideToAnsi(SImportHint()));
    ExportDialog->SetTitle(WideToAnsi(SExportHint()));
    // A filter is a row of pairs, description and pattern, parted by a bar, with a semicolon
    // between patterns of one pair. Opening also offers all files, while saving does not; import
    // accepts both workbook extensions, export writes only the newer one.
    SaveGrid->SetFilter("Tarvex Data (*.tvd)|*.tvd");
    OpenGrid->SetFilter("Tarvex Data (*.tvd)|*.tvd|All files (*.*)|*.*");
    ImportDialog->SetFilter("Microsoft Excel WorkBook|*.xlsx;*.xls");
    ExportDialog->SetFilter("Microsoft Excel WorkBook|*.xlsx");

    // The items of the insert and append submenus and their twins in the buttons' drop-down menus
    // take the same text, so both places read alike. As with the hints, the pointers are used
    // unchecked. The separators are not in the list, since NewLine already gave them their
    // caption.
    for (auto [m, caption] : std::initializer_list<std::pair<TMenuItem*, WideString>>{
             {menFileNew, SFileNew()},
             {menFile, SFileMenu()},
             {menOpen, SOpenMenu()},
             {menSave, SSaveMenu()},
             {menSaveAS, SSaveASMenu()},
             {menImport, SImportMenu()},
             {menExport, SExportMenu()},
             {menPrintSetting, SPrintSetting()},
             {menPrint, SPrintMenu()},
             {menPreview, SPreviewMenu()},
             {menOK, SApplyMenu()},
             {menCancel, SExitMenu()},
             {menEdit, SEditMenu()},
             {menCopy, SCopyMenu()},
             {menCut, SCutMenu()},
             {menDeleteOle, SDeleteOleMenu()},
             {menPaste, SPasteMenu()},
             {menMerge, SMergeMenu()},
             {menUnMerge, SUndoMergeMenu()},
             {menInsertRow, SInsertRowMenu()},
             {menAppendRow, SAppendRowMenu()},
             {menInsertCol, SInsertColMenu()},
             {menAppendCol, SAppendColMenu()},
             {menDeleteRow, SDeleteRowMenu()},
             {menDeleteCol, SDeleteColMenu()},
             {menAllFrame, SAllFrameMenu()},
             {menOutFrame, SOutFrameMenu()},
             {menNonFrame, SNoFrameMenu()},
             {menView, SViewMenu()},
             {menInspector, SViewInspectorMenu()},
             {menInsert, SInsertMenu()},
             {menInsertGraphic, SInsertGraphicMenu()},
             {menInsertOle, SInsertOleMenu()},
             {menInsertARow, SInsertOneRowMenu()},
             {menInsertOneRow, SInsertOneRowMenu()},
             {menInsertMoreRow, SInsertRowsMenu()},
             {menInsertRows, SInsertRowsMenu()},
             {menInsertACol, SInsertOneColMenu()},
             {menInsertOneCol, SInsertOneColMenu()},
             {menInsertMoreCol, SInsertColsMenu()},
             {menInsertCols, SInsertColsMenu()},
             {menAddARow, SAppendOneRowMenu()},
             {menAddOneRow, SAppendOneRowMenu()},
             {menAddMoreRow, SAppendRowsMenu()},
             {menAddRows, SAppendRowsMenu()},
             {menAddACol, SAppendOneColMenu()},
             {menAddOneCol, SAppendOneColMenu()},
             {menAddMoreCol, SAppendColsMenu()},
             {menAddCols, SAppendColsMenu()},
             {menPageLine, SPageLineMenu()},
             {menHelp, SHelpMenu()},
             {menAbout, SAboutMenu()},
             {menKeys, SKeysMenu()},
             {menGoToInspector, SGoToInspectorMenu()},
             {menCellStyle, SCellStyleMenu()},
             {menColumnStyle, SColumnStyleMenu()},
             {menGetSizeFromPrinter, SGetGridSizeFromPrinterMenu()}})
        m->SetCaption(caption);
    btnCellStyle->SetHint(SCellStyleMenu());
    btnColumnStyle->SetHint(SColumnStyleMenu());

    // The enumeration lists come filled with their names; the paper list is the printer's.
    TextChanging = false;
    GetSettings();

    // The property window must exist before BuildInspectorTables, which asks it for its four
    // inspectors. It gets the designer as its owner and the designer's window handle.
    frmInspForm = new TfrmInspForm(this, GetHandle());
    frmInspForm->SetWidth(235);
    frmInspForm->SetHeight(370);
    frmInspForm->PageControl1->OnChange = [this](TObject* s) { OnTabChange(s); };
    // Whichever way the property window gets hidden, this event clears the tick of its menu item.
    frmInspForm->OnHide = [this](TObject* s) { InspectorFormHide(s); };
    frmInspForm->SetCaption(SInspectorCaption());
    BuildInspectorTables();

    InitPopupMenu();
}

void TfrmDesign::BuildInspectorTables() {
    struct TTab {
        TInspector* Inspector;
        TDesignTab Tab;
        TModifyEvent Modify;
    };
    // Ties each inspector to the tab whose rows it shows and to the handler that gets the index of
    // a changed property. The array is local; OnModify receives a copy of the handler, which holds
    // only this and so outlives the array.
    const TTab tabs[] = {
        {frmInspForm->GetCellInspector(), tabCell, [this](int i) { OnModify(i); }},
        {frmInspForm->GetColumnInspector(), tabColumn, [this](int i) { OnColumnModify(i); }},
        {frmInspForm->GetGridInspector(), tabGrid, [this](int i) { OnGridModify(i); }},
        {frmInspForm->GetReportInspector(), tabReport, [this](int i) { OnReportModify(i); }},
    };
    for (const TTab& t : tabs) {
        TInspector* insp = t.Inspector;
        // The handlers for set clicks, item sizes, item drawing and the object list are the same
        // for the four tables; only OnModify differs by tab.
        insp->OnClickSetsPropEvent = [this](TObject* s, int i, const WideString& c, TSetsState& st) {
            OnClickSetsPropEvent(s, i, c, st);
        };
        insp->OnEnumItemHeightWidth = [this](TObject* s, const WideString& n, int& h, int& w) {
            OnGetItemHeight(s, n, h, w);
        };
        insp->OnDrawEnumItem = [this](TObject* s, TCanvas* c, const WideString& n, TProp* p, int i, bool f, TRect r,
                                      int& w) { OnDrawItem(s, c, n, p, i, f, r, w); };
        // Clearing and refilling happen between BeginUpdate and EndUpdate, so the table is not
        // refreshed for each row. A new exit from this stretch would have to call EndUpdate too.
        insp->BeginUpdate();
        insp->HideProperties = false;
        insp->ClearProperties();
        insp->OnModify = t.Modify;
        insp->OnGetObjects = [this](TStrings* l) { OnGetObj(l); };
        insp->SetSplitterPos(110);
        // The row descriptions name their editors as text. The lookup passed here turns such a
        // name into a handler bound to this form, so the table code needs no knowledge of the
        // designer's methods.
        AddPropertyRows(insp, t.Tab, Lists, RyxGrid1->GetColor(),
                        [this](std::u16string_view Name) { return EditorByName(Name); });
        // The first row can be selected only after the rows have been added.
        insp->SetItemIndex(0);
        insp->EndUpdate();
        insp->Grow();
    }
}

// Called from the destructor. The bounds 0 to -1 used at the end describe an array without
// elements.
void TfrmDesign::FormDestroy(TObject*) {
    // The form frees its grid only after this object is gone: an editor still open is closed
    // now, while its commit can still reach the designer.
    RyxGrid1->HideEditor();
    // The lists go with the form; the page-size values are emptied as the form's last act.
    Lists.PageSizeValues = VarArrayCreate(0, -1);
}

TNotifyEvent TfrmDesign::EditorByName(std::u16string_view Name) {
    using TEditor = void (TfrmDesign::*)(TObject*);
    // The table is static and shared, because a pointer to a method does not contain the object;
    // this is bound only in the handler returned below. A new editor needs a row here, as C++
    // cannot find a method by its name at run time.
    static const std::pair<std::u16string_view, TEditor> editors[] = {
        {u"SelFont", &TfrmDesign::SelFont},
        {u"SelGraphic", &TfrmDesign::SelGraphic},
        {u"SelItems", &TfrmDesign::SelItems},
        {u"SelMask", &TfrmDesign::SelMask},
        {u"SelCellFieldName", &TfrmDesign::SelCellFieldName},
        {u"SelColumnTitleFont", &TfrmDesign::SelColumnTitleFont},
        {u"SelColumnItems", &TfrmDesign::SelColumnItems},
        {u"SelColumnGraphic", &TfrmDesign::SelColumnGraphic},
        {u"SelColumnMask", &TfrmDesign::SelColumnMask},
        {u"SelFieldName", &TfrmDesign::SelFieldName},
        {u"SelGridFont", &TfrmDesign::SelGridFont},
        {u"SelBackGroundGraphic", &TfrmDesign::SelBackGroundGraphic},
        {u"SelScroll16Bitmap", &TfrmDesign::SelScroll16Bitmap},
        {u"SelScroll18Bitmap", &TfrmDesign::SelScroll18Bitmap},
        {u"SelReportTitleFont", &TfrmDesign::SelReportTitleFont},
        {u"SelPageHeaderFont", &TfrmDesign::SelPageHeaderFont},
        {u"SelPageHeaderDetailFont", &TfrmDesign::SelPageHeaderDetailFont},
        {u"SelPageFooterFont", &TfrmDesign::SelPageFooterFont},
        {u"SelFooterFont", &TfrmDesign::SelFooterFont},
        {u"SelSummaryFont", &TfrmDesign::SelSummaryFont},
    };
    // Compares the names exactly, including case, and takes the first match.
    for (const auto& [name, editor] : editors)
        if (name == Name) return [this, editor](TObject* s) { (this->*editor)(s); };
    // An unknown name gives an empty handler and raises no error, so a misspelt name in the row
    // descriptions shows up only as a property without its editor.
    return nullptr;
}

// Shows or hides the apply command with its separator, in the File menu and on the tool bar
// together. The cancel command is left alone in both.
void TfrmDesign::SetInternalDesign(bool Value) {
    FInternalDesign = Value;
    menOK->SetVisible(Value);
    menLineOK->SetVisible(Value);
    btnOK->SetVisible(Value);
    btnLineOK->SetVisible(Value);
}

TCustomRyxGrid* TfrmDesign::GetDesignGrid() { return RyxGrid1; }

TModalResult TfrmDesign::ShowDesigner() {
    // The result is saved first because the windows are torn down before returning. The property
    // window goes before the designer, whose handle it was created with. Only the window handles
    // are destroyed here; the form object itself remains with whoever holds it.
    const TModalResult result = ShowModal();
    frmInspForm->DestroyHandle();
    DestroyHandle();
    return result;
}

// --- Start-up ---------------------------------------------------------------------------------

void TfrmDesign::FormShow(TObject*) {
    FocusGrid();
    UpdateGridProperty();
    // Cleared after the property tables are filled, so that anything the filling marks as a change
    // does not count as an edit by the user.
    FModified = false;
    Invalidate();
    Application()->ProcessMessages();
    // Posted and not called directly, so that CMLogin runs from the message loop once the showing
    // has finished. It is posted after ProcessMessages, which would otherwise handle it at once,
    // still inside this event.
    PostMessage(GetHandle(), CM_DESIGNERLOGIN, 0, 0);
}

void TfrmDesign::CMLogin(TMessage&) {
    // Lets pending messages through first, so that the positions read below belong to a window
    // that has settled.
    Application()->ProcessMessages();
    // Beside the designer, level with the top of the design, where the screen has room; else
    // where it covers the least of the design: a click on a cell must never land in it
    // unseen (a layout kept from before takes over as it shows).
    const TRect work = Screen()->GetWorkAreaRect(), outer = GetBoundsRect();
    // The grid's client rectangle starts at 0,0 and has to be moved to screen coordinates, in
    // which the other rectangles are given. With the grid's corner at 300,200 on screen, a client
    // area of 700 x 400 becomes 300,200 to 1000,600.
    TRect design = RyxGrid1->GetClientRect();
    const TPoint at = RyxGrid1->ClientToScreen(TPoint{0, 0});
    OffsetRect(&design, at.X, at.Y);
    // The wished place has its left edge at the designer's right edge and its top at the top of
    // the grid. For a designer ending at 1000, a grid top of 200 and a window of 235 x 370, that
    // is 1000,200 to 1235,570.
    const TRect wanted = Bounds(outer.Right, design.Top, frmInspForm->GetWidth(), frmInspForm->GetHeight());
    TRect place = PlaceClearOf(wanted, outer, work);
    // The first attempt keeps clear of the whole designer. IntersectRect is true only for a real
    // overlap, so a second attempt is made just when the result covers part of the grid; it then
    // avoids the grid alone and may lie over the menus and bars.
    if (TRect over; IntersectRect(&over, &place, &design)) place = PlaceClearOf(wanted, design, work);
    frmInspForm->SetBoundsRect(place);
    frmInspForm->Show();
    // Showing the property window can take the activation, so the designer is brought to the front
    // again and the user's typing goes to it.
    SetForegroundWindow(GetHandle());
    // Hiding the window clears this tick through InspectorFormHide, but there is no matching
    // handler for showing it, so the tick is set by hand.
    menInspector->SetChecked(true);
    frmInspForm->Refresh();
    Application()->ProcessMessages();
    // The print object settles its printer settings before the report table is refreshed, so the
    // table is filled after that step and not from the state before it.
    FRyxPrint->SettingPrinter();
    UpdateReportProperty();
    RyxGrid1->SetRow(0);
    RyxGrid1->SetCol(0);
}

// Takes the designer's two private messages and returns without passing them on; the rest goes to
// the form's own dispatch, without which the window would stop reacting.
void TfrmDesign::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
        case CM_DESIGNERLOGIN: CMLogin(Message); return;
        case CM_DESIGNERPAGELINE: CMPageLine(Message); return;
        default: TForm::Dispatch(Message);
    }
}

void TfrmDesign::DoClose(TCloseAction& Action) {
    // FormClose gets the action by reference and runs first, so a decision it makes there, such as
    // refusing to close, is what the base class receives.
    FormClose(this, Action);
    TForm::DoClose(Action);
}

// --- The property window ------------------------------------------------------------------------

void TfrmDesign::UpdateObject() {
    TComboBox* box = frmInspForm->cbbObject;
    box->GetItems()->Clear();
    const Integer row = RyxGrid1->GetRealRow(), col = RyxGrid1->GetRealCol();
    // A negative index means there is no current cell. The list has already been cleared, so no
    // entry for an earlier cell is left behind.
    if (row < 0 || col < 0) return;
    TTabSheet* page = frmInspForm->PageControl1->GetActivePage();
    if (page == frmInspForm->TabCell)
        box->GetItems()->Add(Format(u"Cells(%d,%d)", {row, col}));
    else if (page == frmInspForm->TabColumn)
        box->GetItems()->Add(Format(u"Columns(%d)", {col}));
    if (box->GetItems()->GetCount() > 0) box->SetItemIndex(0);
}

void TfrmDesign::OnTabChange(TObject*) { UpdateObject(); }

void TfrmDesign::InspectorFormHide(TObject*) { menInspector->SetChecked(false); }

// Gives the same single entry to whichever of the four tables asks; the text does not depend on
// the tab or on the current cell.
void TfrmDesign::OnGetObj(TStrings* List) {
    List->Clear();
    List->Add(u"Cell");
}

void TfrmDesign::OnGetItemHeight(TObject*, const WideString& PropName, int& ItemHeight, int& ItemWidth) {
    // Size and drawing are both chosen by the property's name, so a property that gets pictures
    // needs support in this function and in the one OnDrawItem calls. Only the drawing needs
    // Lists.
    GetValuePictureItemSize(PropName, ItemHeight, ItemWidth);
}

void TfrmDesign::OnDrawItem(TObject*, TCanvas* Canvas, const WideString& PropName, TProp*, int Index, bool Focused,
                            TRect Rect, int& DrawWidth) {
    DrawValuePicture(Lists, Canvas, PropName, Index, Focused, Rect, DrawWidth);
}

}  // namespace tarvex
