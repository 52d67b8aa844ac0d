/*
 * Supplies the wording behind the message table: Simplified Chinese apart from two English
 * messages and the Latin font names. Each function builds a new WideString from a literal and
 * returns it by value, so the functions share no state, need no set-up and can be called in any
 * order. The header shows only the names, so a text can be reworded here without touching its
 * callers. The callers depend on more than the words, though: the number, type and order of the
 * placeholders, the order of the items in a list, and the accelerator letters have to survive a
 * rewording.
 */
#include "RyxConsts.h"

namespace tarvex {

// Shared: message-box caption and buttons
WideString SErrorCaption() { return u"提示"; }
WideString SOK() { return u"确定"; }
WideString SCancel() { return u"取消"; }

// Cells and formulas
WideString SDuplicateCellName() { return u"名为 %s 的单元格已经存在"; }
// Unlike the duplicate-name message above, this one has no placeholder, so it cannot tell the user
// which cell closes the circle.
WideString SCircularReference() { return u"循环引用"; }

// Grid control
WideString SDeleteRecordQuestion() { return u"确定要删除这行数据？"; }
// This label and the next end in an ASCII colon and a blank, which leaves a gap before a value
// appended to them. The row-height and column-width labels of the designer use the full-width
// colon without a blank, so the two styles are not interchangeable.
WideString SWidthLabel() { return u"宽度: "; }
WideString SHeightLabel() { return u"高度: "; }
WideString SPixelLabel() { return u"像素"; }
WideString SMillimeterLabel() { return u"毫米"; }
WideString SInchLabel() { return u"英寸"; }

// Columns: filter menu, top-10 and custom filter dialogs, sorting and grouping
WideString SFilterAll() { return u"(全部)"; }
// The parentheses set these menu entries apart from a column value that happens to be the same
// word. The 10 is part of the literal, not a placeholder.
WideString SFilterTop10() { return u"(前 10 个...)"; }
WideString SFilterCustom() { return u"(自定义...)"; }
WideString SFilterEmpty() { return u"(空白)"; }
WideString SFilterNoEmpty() { return u"(非空白)"; }
WideString STop10FilterFontName() { return u"宋体"; }
// The size is text, not a number, so a caller has to convert it before setting a font's size; a
// replacement must stay a plain number without a unit.
WideString STop10FilterFontSize() { return u"9"; }
WideString STop10FilterDlgCaption() { return u"自动筛选前 10 个"; }
WideString STop10FilterShowCaption() { return u"显示"; }
// Two items, largest then smallest. They carry no key, only their position, so a translation must
// keep both the count and the order.
WideString STop10FilterRanges() { return u"最大;最小"; }
// Again two items, told apart by position alone: a number of entries, then a percentage.
WideString STop10FilterOptions() { return u"项;百分比"; }
WideString SCustomFilterFontName() { return u"宋体"; }
WideString SCustomFilterFontSize() { return u"9"; }
WideString SCustomFilterDlgCaption() { return u"自定义自动筛选方式"; }
WideString SCustomFilterShowCaption() { return u"显示行:"; }
// Twelve items, counted from 0: 0 to 5 are equal, not equal, greater, greater or equal, less, less
// or equal; 6 to 11 are begins with, ends with and contains, each followed by its negation. So
// item 7 is "does not begin with" and item 11 "does not contain". An item added in the middle
// would shift the meaning of every later index.
WideString SCustomFilterCondition() { return u"等于;不等于;大于;大于或等于;小于;小于或等于;始于;并非起始于;止于;并非结束于;包含;不包含"; }
WideString SCustomFilterNumber() { return u"按数值匹配"; }
// The accelerator is a Latin letter in parentheses because a Chinese character cannot serve as an
// Alt key. This entry and the next are alternatives and need different letters, here A and O.
WideString SCustomFilterAnd() { return u"与(&A)"; }
WideString SCustomFilterOr() { return u"或(&O)"; }
WideString SDuplicateColumnName() { return u"名为 %s 的列已经存在"; }
WideString SNeedIdentMergeCell() { return u"此操作需要合并单元格具有相同大小。"; }

// Grid files and database binding
WideString SInvalidDataType() { return u"无效的数据格式"; }
// The curly quotes are characters of the message and need no escape; straight quotes in their
// place would end the literal.
WideString SInvalidWholeNumber() { return u"“%s”不是有效的整数。"; }
// Both placeholders take text, so swapping them would go unnoticed by any type check. With C5 and
// abc the message ends: 单元格 C5 不能接受“abc”。
WideString SInvalidDataAt() { return u"无效的数据格式：单元格 %s 不能接受“%s”。"; }
WideString SFindNotFound() { return u"找不到“%s”。"; }
// The lower bound comes first: 1 and 100 give 数值必须在 1 到 100 之间。
WideString SNumberOutOfRange() { return u"数值必须在 %d 到 %d 之间。"; }
WideString SLinkDataError() { return u"连接数据库时不可以加载数据。"; }
// Refers to a data set that can only be read forwards, where an operation that has to step back is
// impossible.
WideString SDataSetUnidirectional() { return u"不可以在单向数据集上操作"; }
WideString SFieldValueRequired() { return u"“%s”不能为空"; }

// Embedded OLE objects
WideString SDuplicateOleName() { return u"名为 %s 的组件已经存在"; }

// Printing: preview, print dialog, progress
WideString SPreviewFormCaption() { return u"打印预览"; }
WideString SPreviewFormFontName() { return u"宋体"; }
WideString SPreviewFormFontSize() { return u"9"; }
WideString SPageWidth() { return u"页宽"; }
// The text says "whole page", not "page height", so it stands for showing the full sheet, beside
// the page-width entry above.
WideString SPageHeight() { return u"全页"; }
// Takes two integers; 3 and 12 give "页 3/12 " with the closing blank.
WideString SPageNo() { return u"页 %d/%d "; }
WideString SZoomHint() { return u"缩放预览"; }
// The same word is returned by SPrintCaption and SPrint. They are separate entries so that a hint,
// a window caption and a button or label can be reworded one at a time.
WideString SPrintHint() { return u"打印"; }
// Despite the name, the text is the word for a magnifying glass.
WideString SZoomFlagHint() { return u"放大镜"; }
WideString SZoomCaption() { return u"缩放"; }
WideString SPageSetupHint() { return u"页面设置"; }
WideString SPrintZoomHint() { return u"打印缩放比例"; }
WideString SFirstPageHint() { return u"第一页"; }
WideString SNextPageHint() { return u"下一页"; }
WideString SPriorPageHint() { return u"上一页"; }
WideString SLastPageHint() { return u"最后一页"; }
WideString SExitHint() { return u"退出"; }
WideString SPrintCaption() { return u"打印"; }
WideString SPrintFormFontName() { return u"宋体"; }
WideString SPrintFormFontSize() { return u"9"; }
WideString SPrinter() { return u"打印机"; }
WideString SName() { return u"名称"; }
WideString SPrinterProperty() { return u"属性"; }
WideString SPages() { return u"页范围"; }
WideString SAllPage() { return u"全部"; }
WideString SCurrentPage() { return u"当前页"; }
WideString SNumbers() { return u"范围："; }
// The example shows both forms, single pages and a range, joined by ASCII commas and a hyphen:
// 1,3,5-12 names ten pages, namely 1, 3 and the eight from 5 to 12.
WideString SNumbersExample() { return u"输入页号或页范围, 逗号分隔.例如:1,3,5-12"; }
WideString SPrint() { return u"打印"; }
WideString SPrintAllPages() { return u"全部页"; }
WideString SPrintOddPages() { return u"奇数页"; }
WideString SPrintEvenPages() { return u"偶数页"; }
WideString SCopies() { return u"打印份数"; }
WideString SNumberOfCopies() { return u"打印份数："; }
WideString SCollate() { return u"整理"; }
WideString SPrepareReport() { return u"正在准备报表"; }
WideString SPreparFormFontName() { return u"宋体"; }
WideString SPreparFormFontSize() { return u"9"; }
// Ends in a colon, unlike SPrepareReport, so that something can follow it on the same line.
WideString SPrintingReport() { return u"正在打印报表："; }
WideString SPrintableAreaSmall() { return u"可打印区域太小"; }
WideString SNoPrinter() { return u"目前没有安装打印机"; }

// Cell designer, property inspector, string-list and picture editors
WideString SDesignFormCaption() { return u"表格设计器"; }
WideString SDesignFormFontName() { return u"宋体"; }
WideString SDesignFormFontSize() { return u"9"; }
WideString SInsertCountDlgFontName() { return u"宋体"; }
WideString SInsertCountDlgFontSize() { return u"9"; }
// The four captions run insert rows, append rows, insert columns, append columns. Only two prompts
// follow them, because inserting and appending ask for the same count: the first prompt is for
// rows, the second for columns.
WideString SInsertCountDlgCaption1() { return u"插入多行"; }
WideString SInsertCountDlgCaption2() { return u"添加多行"; }
WideString SInsertCountDlgCaption3() { return u"插入多列"; }
WideString SInsertCountDlgCaption4() { return u"添加多列"; }
WideString SInsertCountDlgLabelCaption1() { return u"输入行数："; }
WideString SInsertCountDlgLabelCaption2() { return u"输入列数："; }
// Worded as a question after a warning that the grid's contents will be cleared, so it needs a
// dialog that offers a way to decline.
WideString SClearContentTip() { return u"该设置将会清空表格的内容，还要继续吗？"; }
// From here to SExitMenu the accelerator letters are N, F, O, I, S, B, E, T, P, R, A and X, with
// no repeat. In a Windows menu a letter shared by two items no longer runs either at once but only
// moves between them, so check the group before changing one.
WideString SFileNew() { return u"新建(&N)"; }
WideString SFileMenu() { return u"文件(&F)"; }
WideString SOpenMenu() { return u"打开(&O)..."; }
WideString SImportMenu() { return u"导入(&I)..."; }
WideString SSaveMenu() { return u"保存(&S)..."; }
WideString SSaveASMenu() { return u"另存为(&B)..."; }
WideString SExportMenu() { return u"导出(&E)..."; }
WideString SPrintSetting() { return u"页面设置(&T)..."; }
WideString SPrintMenu() { return u"打印(&P)"; }
WideString SPreviewMenu() { return u"打印预览(&R)..."; }
WideString SApplyMenu() { return u"应用修改(&A)"; }
WideString SExitMenu() { return u"退出(&X)"; }
// The edit commands down to SNoFrameMenu also keep their letters distinct. Several letters recur
// from the file group, such as X for both Exit and Cut, which is harmless only while the two
// groups sit in different menus.
WideString SEditMenu() { return u"编辑(&E)"; }
WideString SCopyMenu() { return u"复制(&C)"; }
WideString SCutMenu() { return u"剪切(&X)"; }
WideString SDeleteOleMenu() { return u"删除 Ole 对象(&B)"; }
WideString SPasteMenu() { return u"粘贴(&P)"; }
WideString SMergeMenu() { return u"合并(&M)"; }
WideString SUndoMergeMenu() { return u"取消合并(&U)"; }
WideString SInsertRowMenu() { return u"插入行(&R)"; }
// The entries for one or several rows or columns carry no accelerator, here and in the groups
// below.
WideString SInsertOneRowMenu() { return u"插入一行"; }
WideString SInsertRowsMenu() { return u"插入多行"; }
WideString SAppendRowMenu() { return u"添加行"; }
WideString SAppendOneRowMenu() { return u"添加一行"; }
WideString SAppendRowsMenu() { return u"添加多行"; }
WideString SInsertColMenu() { return u"插入列(&L)"; }
WideString SInsertOneColMenu() { return u"插入一列"; }
WideString SInsertColsMenu() { return u"插入多列"; }
WideString SAppendColMenu() { return u"添加列"; }
WideString SAppendOneColMenu() { return u"添加一列"; }
WideString SAppendColsMenu() { return u"添加多列"; }
WideString SDeleteRowMenu() { return u"删除行(&D)"; }
WideString SDeleteColMenu() { return u"删除列(&O)"; }
WideString SAllFrameMenu() { return u"所有框线(&A)"; }
WideString SOutFrameMenu() { return u"外部框线(&T)"; }
WideString SNoFrameMenu() { return u"无框线(&N)"; }
WideString SViewMenu() { return u"查看(&V)"; }
WideString SViewInspectorMenu() { return u"属性编辑器(&O)"; }
WideString SInsertMenu() { return u"插入(&I)"; }
WideString SInsertGraphicMenu() { return u"插入图像(&P)..."; }
WideString SInsertOleMenu() { return u"插入Ole对象(&O)..."; }
WideString SNeedSelectACell() { return u"必须选择一个或多个单元格"; }
WideString SNeedSelectAColumn() { return u"必须选择一个列"; }
// The single placeholder is the file name, and the text asks whether to overwrite, so a yes means
// the existing file is lost.
WideString SFileAlreadyExist() { return u"文件 “%s”已经存在，是否要覆盖它？"; }
WideString SSaveWarning() { return u"是否保存所做的修改？"; }
WideString SApplyWarning() { return u"是否应用所做的修改？"; }
WideString SInspectorCaption() { return u"属性编辑器"; }
WideString SInspectorFormFontName() { return u"Tahoma"; }
WideString SInspectorFormFontSize() { return u"8"; }
WideString SStringsEditor() { return u"字符串列表编辑器"; }
WideString SStringsFormFontName() { return u"Tahoma"; }
WideString SStringsFormFontSize() { return u"8"; }
// Chinese does not mark the plural, so this and the next entry are equal; a language that tells
// "line" from "lines" needs both.
WideString SSingleLine() { return u"行"; }
WideString SMultipleLines() { return u"行"; }
WideString SStringsLoad() { return u"打开..."; }
WideString SStringSave() { return u"保存..."; }
WideString SPicEditor() { return u"图像编辑器"; }
WideString SPicFormFontName() { return u"宋体"; }
WideString SPicFormFontSize() { return u"9"; }
WideString SPicLoad() { return u"打开..."; }
WideString SPicSave() { return u"保存..."; }
WideString SPicClear() { return u"清除"; }
WideString SLoadPictureTitle() { return u"打开图像"; }
WideString SSavePictureTitle() { return u"保存图像为"; }
WideString SShowInspectorHint() { return u"显示属性编辑器"; }
WideString SExportHint() { return u"导出到Excel"; }
WideString SImportHint() { return u"从Excel导入"; }
WideString SFileNewHint() { return u"新建"; }
WideString SOpenHint() { return u"从文件打开"; }
WideString SSaveHint() { return u"保存到文件"; }
// This hint says "apply the changes" and the next one "exit", so neither matches the plain OK and
// Cancel captions at the top of the table.
WideString SOkHint() { return u"应用修改"; }
WideString SCancelHint() { return u"退出"; }
WideString SInsertRowHint() { return u"插入行"; }
// Says that the row goes at the end, which is what separates it from the insert hint above; the
// column pair below is worded in the same way.
WideString SAppendRowHint() { return u"在尾部添加行"; }
WideString SDeleteRowHint() { return u"删除行"; }
WideString SInsertColHint() { return u"插入列"; }
WideString SAppendColHint() { return u"在尾部添加列"; }
WideString SDeleteColHint() { return u"删除列"; }
WideString SMergeHint() { return u"合并单元格"; }
WideString SAllFrameHint() { return u"所有框线"; }
WideString SOuterFrameHint() { return u"外部框线"; }
WideString SNoFrameHint() { return u"无框线"; }
WideString SCopyHint() { return u"复制"; }
WideString SPasteHint() { return u"粘贴"; }
WideString SBrushColorHint() { return u"填充颜色"; }
WideString SFontColorHint() { return u"字体颜色"; }
WideString SRowHeightLabel() { return u"行高："; }
WideString SColWidthLabel() { return u"列宽："; }
WideString SShowPageLineHint() { return u"显示分页线"; }
WideString SPageLineMenu() { return u"分页线"; }
WideString SHelpMenu() { return u"帮助(&H)"; }
WideString SAboutMenu() { return u"关于(&A)..."; }
WideString SKeysMenu() { return u"键盘操作(&K)..."; }
WideString SGoToInspectorMenu() { return u"转到属性编辑器(&G)"; }
WideString SDesignerKeys() {
    // The eight adjacent literals join into one string that shows six lines. Only \r\n breaks a
    // line: the fifth and seventh literals have none and run on into the next one. The keys are
    // spelled out as plain text, so a changed shortcut has to be changed here by hand as well.
    return u"表格：方向键移动，Shift+方向键选择区域，直接输入编辑单元格，Enter 确认，Esc 取消；\r\n"
           u"Shift+F10 或菜单键打开单元格菜单；Alt+带下划线的字母或 F10 打开菜单。\r\n"
           u"F4：键盘在表格与属性编辑器之间切换（属性编辑器隐藏时先显示它）。\r\n"
           u"F11：显示或隐藏属性编辑器，键盘留在表格中。\r\n"
           u"属性编辑器中：↑↓ 选择属性，输入后 Enter 确认，Alt+↓ 打开取值列表（↑↓ 选择，Enter 选定，"
           u"Esc 关闭），Ctrl+Tab 切换 Cell、Column、Grid、Report 页。\r\n"
           u"Ctrl+O 打开，Ctrl+S 保存，Ctrl+I 导入，Ctrl+E 导出，Ctrl+C 复制，Ctrl+X 剪切，Ctrl+V 粘贴，"
           u"Ctrl+M 合并，Ctrl+G 插入图片。";
}
// The three dots mark a command that opens a dialog; the dialog's own caption, SCellStyleCaption,
// goes without them.
WideString SCellStyleMenu() { return u"单元格格式..."; }
WideString SColumnStyleMenu() { return u"列格式..."; }
WideString SGetGridSizeFromPrinterMenu() { return u"获取打印机纸张"; }
WideString STableRCFontName() { return u"宋体"; }
WideString STableRCFontSize() { return u"9"; }
WideString STableRCCaption() { return u"表格行列设置"; }
WideString STableRCRowsLabel() { return u"行数(&R)："; }
WideString STableRCColsLabel() { return u"列数(&C)："; }
WideString SHelp() { return u"帮助"; }
WideString SPreviewHint() { return u"打印预览"; }
// GridType and gtInvoice are identifiers from the code, so they must stay as they are even if the
// sentence around them is translated.
WideString SGridTypeMustBeInvoice() { return u"The GridType property must be gtInvoice."; }
WideString SCannotCreateFile() { return u"Cannot create file %s"; }

// Cell and column format dialog
WideString SEntityStyleFormFontName() { return u"宋体"; }
WideString SEntityStyleFormFontSize() { return u"9"; }
WideString SCellStyleCaption() { return u"单元格格式"; }
WideString SColumnStyleCaption() { return u"表格列格式"; }
WideString SNumberTabSheet() { return u"数字"; }
WideString SClassTypeLabel() { return u"分类(&C):"; }
// The eight number classes follow: general, currency, then integer and floating point, each of
// these with a positive and a negative variant.
WideString SClass_Normal() { return u"常规"; }
WideString SClass_Currency() { return u"货币"; }
WideString SClass_Integer() { return u"整数"; }
WideString SClass_PosInteger() { return u"正整数"; }
WideString SClass_NegInteger() { return u"负整数"; }
WideString SClass_Float() { return u"浮点数"; }
WideString SClass_PosFloat() { return u"正浮点数"; }
WideString SClass_NegFloat() { return u"负浮点数"; }
WideString SClassExampleLabel() { return u"示例"; }
WideString SUseThousandSept() { return u"使用千位分隔符(,)"; }
WideString SDigitsLabel() { return u"小数位数:"; }
WideString STrimZero() { return u"自动去掉小数点后面的0"; }
WideString SAlignTabSheet() { return u"对齐"; }
WideString STextAlignLabel() { return u"文本对齐方式"; }
WideString SHorzAlign() { return u"水平对齐:"; }
WideString SLeftAlign() { return u"靠左"; }
WideString SRightAlign() { return u"靠右"; }
WideString SCenterAlign() { return u"居中"; }
WideString SVertAlign() { return u"垂直对齐:"; }
WideString STopAlign() { return u"靠上"; }
WideString SBottomAlign() { return u"靠下"; }
WideString STextControlLabel() { return u"文本控制"; }
WideString SLeftMargin() { return u"左边距:"; }
WideString SRightMargin() { return u"右边距:"; }
WideString STopMargin() { return u"上边距:"; }
WideString SBottomMargin() { return u"下边距:"; }
WideString SWordWrap() { return u"自动换行"; }
WideString SVerticalText() { return u"垂直输出"; }
// The text promises only shrinking the font to fit, never enlarging it, which is narrower than the
// name suggests.
WideString SScaleFont() { return u"缩小字体填充"; }
WideString SGraphAlignLabel() { return u"图像对齐方式"; }
WideString SGraphControlLabel() { return u"图像控制"; }
WideString SFontTabSheet() { return u"字体"; }
WideString SFontName() { return u"字体:"; }
WideString SFontStyle() { return u"字形:"; }
WideString SFontSize() { return u"字号:"; }
WideString SFontNormalStyle() { return u"常规"; }
WideString SFontItalicStyle() { return u"倾斜"; }
WideString SFontBoldStyle() { return u"加粗"; }
// Joins the words of the two entries above with a blank, bold first and then italic; keep it in
// step when either word changes.
WideString SFontBoldItalicStyle() { return u"加粗 倾斜"; }
WideString SFontEffect() { return u"效果"; }
WideString SFontUnderLine() { return u"下划线"; }
WideString SFontStrikeOut() { return u"删除线"; }
WideString SFontColor() { return u"颜色:"; }
WideString SFontExample() { return u"示例"; }
WideString SFontCharset() { return u"字符集:"; }
WideString SFrameTabSheet() { return u"边框"; }
WideString SLineLabel() { return u"边线"; }
WideString SFrameLabel() { return u"边框"; }
WideString SFrameStyle() { return u"样式:"; }
WideString SFrameWidth() { return u"宽度:"; }
WideString SFrameColor() { return u"颜色:"; }
WideString SPatternTabSheet() { return u"图案"; }
WideString SCellBackColorLabel() { return u"单元格底纹"; }
WideString SCellBackStyle() { return u"图案:"; }
// The page title reads "input format", while the items below it name kinds of cell editor, from
// combo box to spin button.
WideString SCellTypeTabSheet() { return u"输入格式"; }
WideString SCellTypeLabel() { return u"类型:"; }
WideString SCellType_Normal() { return u"常规"; }
WideString SCellType_Combo() { return u"下拉组合框"; }
WideString SCellType_Botton() { return u"按钮"; }
WideString SCellType_CheckBox() { return u"复选框"; }
WideString SCellType_Date() { return u"日期"; }
WideString SCellType_RichEdit() { return u"RTF编辑框"; }
WideString SCellType_RadioButton() { return u"单选按钮"; }
WideString SCellType_SpinButton() { return u"增减按钮"; }
WideString SCellType_HyperLink() { return u"超级链接"; }
WideString SCellType_Example() { return u"示例"; }
WideString SSpinButton_Increment() { return u"步长:"; }
WideString SProtectTabSheet() { return u"保护"; }
WideString SLockCell() { return u"锁定单元格"; }
WideString SReadOnlyCell() { return u"只读"; }
// The words in parentheses limit the option to cells of the combo-box kind.
WideString SDirectInput() { return u"可直接输入(仅针对组合框类单元格)"; }
WideString SCustomColorHint() { return u"自定义"; }
WideString SPrintable() { return u"可打印"; }

// Kept in the table though nothing reads them
WideString SInvalidFileName() { return u"无效的文件名 - %s"; }
WideString SEmptyContainer() { return u"不能在空的OLE对象上执行该操作"; }

}  // namespace tarvex
