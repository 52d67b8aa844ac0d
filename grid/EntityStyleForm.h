// The cell and column format dialog: seven pages (number, alignment, font, frame, pattern,
// input format, protection) that show one cell's or one column's attributes and on OK
// write them into that cell or column, or into every cell or column of the selection.
// The frame page's side samples are TLine controls over pictures of a cell.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "../cells/CellTypes.h"
#include "../platform/vcl/Forms.h"

namespace tarvex {

class TBitmap;
class TButton;
class TCellInfo;
class TCheckBox;
class TComboBox;
class TCustomControl;
class TCustomRyxGrid;
class TEdit;
class TGroupBox;
class TLabel;
class TListBox;
class TNotebook;
class TPageControl;
class TPanel;
class TRadioButton;
class TRyxColorDialog;
class TRyxColumn;
class TSpeedButton;
class TStrings;
class TTabSheet;
class TUpDown;

// A picture drawn by a function: the dialog's samples of cells, currency lines and rich text.
class TSamplePicture : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;
    std::function<void(TCanvas* Canvas, const TRect& Rect)> OnPaintPicture;

protected:
    void Paint() override;
};

enum TLineShape : uint8_t { lsLeftLine, lsTopLine };

// One side of a cell on the frame page: up to three parallel one-pixel lines in its pen
// colour and style on its background. Its thickness is its size across the line.
class TLine : public TGraphicControl {
public:
    explicit TLine(TComponent* AOwner);
    TColor GetColor() const { return FColor; }
    void SetColor(TColor Value);
    TPenStyle GetStyle() const { return FStyle; }
    void SetStyle(TPenStyle Value);
    TLineShape GetLineShape() const { return FLineShape; }
    void SetLineShape(TLineShape Value);
    TColor GetBrushColor() const { return FBrushColor; }
    void SetBrushColor(TColor Value);
    // The colour the control takes from its parent (not the pen's).
    TColor GetControlColor() const { return TControl::GetColor(); }

protected:
    void Paint() override;

    TColor FColor = clBlack;
    TPenStyle FStyle = psSolid;
    TLineShape FLineShape = lsLeftLine;
    TColor FBrushColor = clBtnFace;
};

// The 42 colour names of the colour lists, and the colour a name stands for: the first
// name equal ignoring case, else the text read as a number (decimal, or hexadecimal after
// '$'); EConvertError when it is neither.
const std::vector<WideString>& ColorNames();
TColor ColorFromName(const WideString& Name);
// The point sizes of a family: the 16 standard sizes for outline fonts, else the sizes of
// its raster styles in ascending order.
void ListFontSizes(const WideString& Family, TStrings* Items);
// The scripts a family offers, each item carrying its character set number.
void ListFontCharsets(const WideString& Family, TStrings* Items);
// A number sample of the number page: integer or floating-point, with thousand separators,
// `Digits` decimals and trailing zeros trimmed as asked.
WideString FormatExampleValue(bool Float, double Value, int Digits, bool Thousands, bool Trim);
// The cell (Column nil) or column format dialog on Grid, shown modally (the grid's
// CellSetting and ColumnSetting).
void FormatDialog(TCustomRyxGrid* Grid, Integer ARow, Integer ACol, TRyxColumn* Column);

class TfrmEntityStyle : public TForm {
public:
    explicit TfrmEntityStyle(TComponent* AOwner);
    ~TfrmEntityStyle() override;

    // Cell mode for one cell of the grid (row or column -1: nothing is loaded).
    void SetCell(Integer ARow, Integer ACol, TCustomRyxGrid* AGrid);
    // Column mode; the frame page is switched off.
    void SetColumn(TRyxColumn* AColumn, TCustomRyxGrid* AGrid);

    void FormCreate(TObject* Sender);
    void FormDestroy(TObject* Sender);
    void FormShow(TObject* Sender);
    void btnOKClick(TObject* Sender);
    void lstClassClick(TObject* Sender);
    void chkThousandSeptClick(TObject* Sender);
    void chkWordWrapClick(TObject* Sender);
    void chkVerticalTextClick(TObject* Sender);
    void chkScaleFontClick(TObject* Sender);
    void lstCellTypeClick(TObject* Sender);
    void lblInputLinkClick(TObject* Sender);
    void btnCustomClick(TObject* Sender);
    void btnCustomMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    // Font page.
    void lstFontNameClick(TObject* Sender);
    void lstFontStyleClick(TObject* Sender);
    void lstFontSizeClick(TObject* Sender);
    void edtFontNameChange(TObject* Sender);
    void edtFontStyleChange(TObject* Sender);
    void edtFontSizeChange(TObject* Sender);
    void cbbFontCharsetChange(TObject* Sender);
    void chkStrikeOutClick(TObject* Sender);
    void chkUnderlineClick(TObject* Sender);
    void cbbFontColorChange(TObject* Sender);
    void lstFontNameDrawItem(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State);
    void cbbFontColorDrawItem(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State);
    void cbbFrameStyleDrawItem(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State);
    void cbbBrushStyleDrawItem(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State);
    // Frame page.
    void imgLineMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void imgFrameMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void LeftLine1MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void InvertFrameVisible(TLine* Line, bool Horizontal);
    void SetFrameVisible(TLine* Line, bool Horizontal);
    void SetCellFrame(TCellInfo* Cell);
    void SetFrameToCell(TCellInfo* Cell);

    void GetClassExample();
    bool SetColorBtnDown(TColor Color, TControl* Except);
    void SetLastColorBtnDown();
    void SetCustomColor(TColor Color);
    void SetDataToCell(TCellInfo* Cell);
    void SetDataToColumn(TRyxColumn* Column);

    // The colour of a pattern button: its swatch's.
    TColor ButtonColor(TSpeedButton* Button) const;
    Integer GetRow() const { return FRow; }
    Integer GetCol() const { return FCol; }
    TRyxColumn* GetColumn() const { return FColumn; }

    TPageControl* PageControl1;
    TTabSheet *CellValueTypeSheet, *AlignSheet, *FontSheet, *FrameSheet, *PatternSheet, *CellTypeSheet,
        *ProtectSheet;
    TButton *btnOK, *btnCancel;
    // Number page.
    TLabel* lblClassType;
    TListBox* lstClass;
    TGroupBox* gbxClassExample;
    TLabel* lblClassExample;
    TSamplePicture* imgCurrency;
    TNotebook* nbkClass;
    TCheckBox* chkThousandSept;
    TLabel* lblDigits;
    TEdit* edtDigits;
    TUpDown* udDigits;
    TCheckBox *chkFloatThousand, *chkTrimZero;
    // Alignment page.
    TLabel *lblTextAlignType, *lblTextHorzAlign, *lblTextVertAlign, *lblTextControl;
    TComboBox *cbbTextHorzAlign, *cbbTextVertAlign;
    TLabel *lblTextLMargin, *lblTextRMargin, *lblTextTMargin, *lblTextBMargin;
    TEdit *edtTextLMargin, *edtTextRMargin, *edtTextTMargin, *edtTextBMargin;
    TUpDown *udTextLMargin, *udTextRMargin, *udTextTMargin, *udTextBMargin;
    TCheckBox *chkWordWrap, *chkVerticalText, *chkScaleFont;
    TLabel *lblGraphAlignType, *lblGraphHorzAlign, *lblGraphVertAlign, *lblGraphControl;
    TComboBox *cbbGraphHorzAlign, *cbbGraphVertAlign;
    TLabel *lblGraphLMargin, *lblGraphRMargin, *lblGraphTMargin, *lblGraphBMargin;
    TEdit *edtGraphLMargin, *edtGraphRMargin, *edtGraphTMargin, *edtGraphBMargin;
    TUpDown *udGraphLMargin, *udGraphRMargin, *udGraphTMargin, *udGraphBMargin;
    // Font page.
    TLabel *lblFontName, *lblFontStyle, *lblFontSize, *lblFontColor, *lblFontCharset;
    TEdit *edtFontName, *edtFontStyle, *edtFontSize;
    TListBox *lstFontName, *lstFontStyle, *lstFontSize;
    TGroupBox *gbxFontEffect, *gbxFontExample;
    TCheckBox *chkStrikeOut, *chkUnderline;
    TComboBox *cbbFontColor, *cbbFontCharset;
    TPanel* pnlFontExample;
    // Frame page.
    TLabel *lblLine, *lblFrame, *lblFrameStyle, *lblFrameWidth, *lblFrameColor;
    TSamplePicture *imgLine, *imgFrame;
    TSpeedButton *btnAllLine, *btnTopLine, *btnBottomLine, *btnLeftLine, *btnRightLine, *btnLineNone;
    TSpeedButton *btnAllFrame, *btnTopFrame, *btnBottomFrame, *btnLeftFrame, *btnRightFrame, *btnFrameNone;
    TComboBox *cbbFrameStyle, *cbbFrameColor;
    TEdit* edtFrameWidth;
    TUpDown* udFrameWidth;
    TLine *TopLine1, *LeftLine1, *RightLine1, *BottomLine1, *TopFrame1, *LeftFrame1, *BottomFrame1, *RightFrame1;
    TLine *TopFrame, *LeftFrame, *BottomFrame, *RightFrame, *TopLine, *LeftLine, *BottomLine, *RightLine;
    // Pattern page.
    TLabel *lblCellPattern, *lblBackColor, *lblBrushStyle;
    std::vector<TSpeedButton*> ColorButtons;
    TSpeedButton* btnCustom;
    TComboBox* cbbBrushStyle;
    // Input format page.
    TLabel* lblCellType;
    TListBox* lstCellType;
    TGroupBox* CellTypeExample;
    TEdit* edtInputNormal;
    TComboBox* cbbInputCombo;
    TSamplePicture* btnInputButton;
    TCheckBox* chkInputCheckBox;
    TEdit* dtInputDate;
    TSamplePicture* imgRTF;
    TRadioButton* rdbInputRadio;
    TEdit* btnInputSpin;
    TUpDown* InputSpin;
    TLabel* lblInputLink;
    TLabel* lblStep;
    TEdit* edtStep;
    // Protection page.
    TCheckBox *chkFixCell, *chkReadOnly, *chkDirectInput, *chkPrintable;

    std::unique_ptr<TBitmap> FTrueTypeBMP;
    TRyxColorDialog* ColorDialog;

protected:
    void Dispatch(TMessage& Message) override;
    // Ctrl+Tab and Ctrl+Shift+Tab turn the pages wherever the focus is in the dialog.
    void CMDialogKey(TMessage& Message) override;
    // Moves the four frame samples back onto their placeholders once the window is up.
    void WMShowed();
    void DoShow() override;

private:
    void BuildNumberPage();
    void BuildAlignPage();
    void BuildFontPage();
    void BuildFramePage();
    void BuildPatternPage();
    void BuildCellTypePage();
    void BuildProtectPage();
    void LoadFont(TFont* Font);
    // The font of the font page; throws EConvertError before anything is written.
    struct TFontValues;
    TFontValues ReadFont();
    void WriteFont(TFont* Font, const TFontValues& Values);
    void ExcludeTextControls(TCheckBox* Clicked);
    // Adds or removes a style of the sample's font.
    void SetSampleStyle(TFontStyle Style, bool On);
    void PaintCustomGlyph(TColor Color);
    void SelectListText(TListBox* List, const WideString& Text);
    std::vector<TSpeedButton*> SpeedButtons() const;
    void WriteCell(TCellInfo* Cell, const TFontValues& Font);
    void WriteColumn(TRyxColumn* Column, const TFontValues& Font);
    template <class T>
    void WriteShared(T* Target);
    template <class T>
    void WriteRest(T* Target);

    Integer FRow = -1, FCol = -1;
    TRyxColumn* FColumn = nullptr;
    TCustomRyxGrid* FRyxGrid = nullptr;
    bool FUpdating = false;
    std::unique_ptr<TFont> FSampleFont;
};

}  // namespace tarvex
