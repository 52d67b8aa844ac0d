// The message table: every user-visible text of the library by name. Texts are
// delivered as UTF-16; "%s"/"%d" are filled by the caller with Format, ";" separates
// the items of list-valued entries, "&" marks an accelerator, and a trailing blank
// belongs to the text. Font entries carry a face name or a point size as text.
#pragma once

#include "../platform/rtl/Types.h"
// The rich text control's menu captions, which its own library defines.
#include "../richtext/RichTextConsts.h"

namespace tarvex {

// Shared: message-box caption and buttons
WideString SErrorCaption();
WideString SOK();
WideString SCancel();

// Cells and formulas
WideString SDuplicateCellName();
WideString SCircularReference();

// Grid control
WideString SDeleteRecordQuestion();
WideString SWidthLabel();
WideString SHeightLabel();
WideString SPixelLabel();
WideString SMillimeterLabel();
WideString SInchLabel();

// Columns: filter menu, top-10 and custom filter dialogs, sorting and grouping
WideString SFilterAll();
WideString SFilterTop10();
WideString SFilterCustom();
WideString SFilterEmpty();
WideString SFilterNoEmpty();
WideString STop10FilterFontName();
WideString STop10FilterFontSize();
WideString STop10FilterDlgCaption();
WideString STop10FilterShowCaption();
WideString STop10FilterRanges();
WideString STop10FilterOptions();
WideString SCustomFilterFontName();
WideString SCustomFilterFontSize();
WideString SCustomFilterDlgCaption();
WideString SCustomFilterShowCaption();
WideString SCustomFilterCondition();
WideString SCustomFilterNumber();
WideString SCustomFilterAnd();
WideString SCustomFilterOr();
WideString SDuplicateColumnName();
WideString SNeedIdentMergeCell();

// Grid files and database binding
WideString SInvalidDataType();
// A box that takes a whole number refused a text: %s the text; and a number outside the box's
// range: %d, %d its bounds.
WideString SInvalidWholeNumber();
// A paste a cell refused: %s the cell (C5), %s the text.
WideString SInvalidDataAt();
// Find met no cell holding the text: %s the text.
WideString SFindNotFound();
WideString SNumberOutOfRange();
WideString SLinkDataError();
WideString SDataSetUnidirectional();
WideString SFieldValueRequired();   // %s: the title of the column left empty

// Embedded OLE objects
WideString SDuplicateOleName();

// Printing: preview, print dialog, progress
WideString SPreviewFormCaption();
WideString SPreviewFormFontName();
WideString SPreviewFormFontSize();
WideString SPageWidth();
WideString SPageHeight();
WideString SPageNo();
WideString SZoomHint();
WideString SPrintHint();
WideString SZoomFlagHint();
WideString SZoomCaption();
WideString SPageSetupHint();
WideString SPrintZoomHint();
WideString SFirstPageHint();
WideString SNextPageHint();
WideString SPriorPageHint();
WideString SLastPageHint();
WideString SExitHint();
WideString SPrintCaption();
WideString SPrintFormFontName();
WideString SPrintFormFontSize();
WideString SPrinter();
WideString SName();
WideString SPrinterProperty();
WideString SPages();
WideString SAllPage();
WideString SCurrentPage();
WideString SNumbers();
WideString SNumbersExample();
WideString SPrint();
WideString SPrintAllPages();
WideString SPrintOddPages();
WideString SPrintEvenPages();
WideString SCopies();
WideString SNumberOfCopies();
WideString SCollate();
WideString SPrepareReport();
WideString SPreparFormFontName();
WideString SPreparFormFontSize();
WideString SPrintingReport();
WideString SPrintableAreaSmall();
WideString SNoPrinter();

// Cell designer, property inspector, string-list and picture editors
WideString SDesignFormCaption();
WideString SDesignFormFontName();
WideString SDesignFormFontSize();
WideString SInsertCountDlgFontName();
WideString SInsertCountDlgFontSize();
WideString SInsertCountDlgCaption1();
WideString SInsertCountDlgCaption2();
WideString SInsertCountDlgCaption3();
WideString SInsertCountDlgCaption4();
WideString SInsertCountDlgLabelCaption1();
WideString SInsertCountDlgLabelCaption2();
WideString SClearContentTip();
WideString SFileNew();
WideString SFileMenu();
WideString SOpenMenu();
WideString SImportMenu();
WideString SSaveMenu();
WideString SSaveASMenu();
WideString SExportMenu();
WideString SPrintSetting();
WideString SPrintMenu();
WideString SPreviewMenu();
WideString SApplyMenu();
WideString SExitMenu();
WideString SEditMenu();
WideString SCopyMenu();
WideString SCutMenu();
WideString SDeleteOleMenu();
WideString SPasteMenu();
WideString SMergeMenu();
WideString SUndoMergeMenu();
WideString SInsertRowMenu();
WideString SInsertOneRowMenu();
WideString SInsertRowsMenu();
WideString SAppendRowMenu();
WideString SAppendOneRowMenu();
WideString SAppendRowsMenu();
WideString SInsertColMenu();
WideString SInsertOneColMenu();
WideString SInsertColsMenu();
WideString SAppendColMenu();
WideString SAppendOneColMenu();
WideString SAppendColsMenu();
WideString SDeleteRowMenu();
WideString SDeleteColMenu();
WideString SAllFrameMenu();
WideString SOutFrameMenu();
WideString SNoFrameMenu();
WideString SViewMenu();
WideString SViewInspectorMenu();
WideString SInsertMenu();
WideString SInsertGraphicMenu();
WideString SInsertOleMenu();
WideString SNeedSelectACell();
WideString SNeedSelectAColumn();
WideString SFileAlreadyExist();
WideString SSaveWarning();
WideString SApplyWarning();
WideString SInspectorCaption();
WideString SInspectorFormFontName();
WideString SInspectorFormFontSize();
WideString SStringsEditor();
WideString SStringsFormFontName();
WideString SStringsFormFontSize();
WideString SSingleLine();
WideString SMultipleLines();
WideString SStringsLoad();
WideString SStringSave();
WideString SPicEditor();
WideString SPicFormFontName();
WideString SPicFormFontSize();
WideString SPicLoad();
WideString SPicSave();
WideString SPicClear();
WideString SLoadPictureTitle();
WideString SSavePictureTitle();
WideString SShowInspectorHint();
WideString SExportHint();
WideString SImportHint();
WideString SFileNewHint();
WideString SOpenHint();
WideString SSaveHint();
WideString SOkHint();
WideString SCancelHint();
WideString SInsertRowHint();
WideString SAppendRowHint();
WideString SDeleteRowHint();
WideString SInsertColHint();
WideString SAppendColHint();
WideString SDeleteColHint();
WideString SMergeHint();
WideString SAllFrameHint();
WideString SOuterFrameHint();
WideString SNoFrameHint();
WideString SCopyHint();
WideString SPasteHint();
WideString SBrushColorHint();
WideString SFontColorHint();
WideString SRowHeightLabel();
WideString SColWidthLabel();
WideString SShowPageLineHint();
WideString SPageLineMenu();
WideString SHelpMenu();
WideString SAboutMenu();
WideString SKeysMenu();
WideString SDesignerKeys();
WideString SGoToInspectorMenu();
WideString SCellStyleMenu();
WideString SColumnStyleMenu();
WideString SGetGridSizeFromPrinterMenu();
WideString STableRCFontName();
WideString STableRCFontSize();
WideString STableRCCaption();
WideString STableRCRowsLabel();
WideString STableRCColsLabel();
WideString SHelp();
WideString SPreviewHint();
WideString SGridTypeMustBeInvoice();
WideString SCannotCreateFile();   // %s: the file name

// Cell and column format dialog
WideString SEntityStyleFormFontName();
WideString SEntityStyleFormFontSize();
WideString SCellStyleCaption();
WideString SColumnStyleCaption();
WideString SNumberTabSheet();
WideString SClassTypeLabel();
WideString SClass_Normal();
WideString SClass_Currency();
WideString SClass_Integer();
WideString SClass_PosInteger();
WideString SClass_NegInteger();
WideString SClass_Float();
WideString SClass_PosFloat();
WideString SClass_NegFloat();
WideString SClassExampleLabel();
WideString SUseThousandSept();
WideString SDigitsLabel();
WideString STrimZero();
WideString SAlignTabSheet();
WideString STextAlignLabel();
WideString SHorzAlign();
WideString SLeftAlign();
WideString SRightAlign();
WideString SCenterAlign();
WideString SVertAlign();
WideString STopAlign();
WideString SBottomAlign();
WideString STextControlLabel();
WideString SLeftMargin();
WideString SRightMargin();
WideString STopMargin();
WideString SBottomMargin();
WideString SWordWrap();
WideString SVerticalText();
WideString SScaleFont();
WideString SGraphAlignLabel();
WideString SGraphControlLabel();
WideString SFontTabSheet();
WideString SFontName();
WideString SFontStyle();
WideString SFontSize();
WideString SFontNormalStyle();
WideString SFontItalicStyle();
WideString SFontBoldStyle();
WideString SFontBoldItalicStyle();
WideString SFontEffect();
WideString SFontUnderLine();
WideString SFontStrikeOut();
WideString SFontColor();
WideString SFontExample();
WideString SFontCharset();
WideString SFrameTabSheet();
WideString SLineLabel();
WideString SFrameLabel();
WideString SFrameStyle();
WideString SFrameWidth();
WideString SFrameColor();
WideString SPatternTabSheet();
WideString SCellBackColorLabel();
WideString SCellBackStyle();
WideString SCellTypeTabSheet();
WideString SCellTypeLabel();
WideString SCellType_Normal();
WideString SCellType_Combo();
WideString SCellType_Botton();
WideString SCellType_CheckBox();
WideString SCellType_Date();
WideString SCellType_RichEdit();
WideString SCellType_RadioButton();
WideString SCellType_SpinButton();
WideString SCellType_HyperLink();
WideString SCellType_Example();
WideString SSpinButton_Increment();
WideString SProtectTabSheet();
WideString SLockCell();
WideString SReadOnlyCell();
WideString SDirectInput();
WideString SCustomColorHint();
WideString SPrintable();

// Kept in the table though nothing reads them
WideString SInvalidFileName();
WideString SEmptyContainer();

}  // namespace tarvex
