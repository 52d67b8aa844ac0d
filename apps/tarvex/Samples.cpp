#include "apps/tarvex/Samples.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

#include <unistd.h>

#include "apps/tarvex/SignalCleanup.h"
#include "cells/CellInfo.h"
#include "cells/CellReference.h"
#include "cells/RyxConsts.h"
#include "columns/RyxColumn.h"
#include "controls/RyxHint.h"
#include "embedded/PlacedObjects.h"
#include "embedded/RyxChart.h"
#include "exchange/ViewBlobForm.h"
#include "gif/GIFImage.h"
#include "grid/GridRichCells.h"
#include "platform/db/SampleDatabase.h"
#include "platform/gdi/ImageCodecs.h"
#include "platform/gdi/Printers.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/Restore.h"
#include "platform/rtl/Strings.h"
#include "platform/user/Clock.h"
#include "platform/user/Display.h"
#include "platform/user/Paint.h"
#include "platform/user/Synch.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/ModuleBitmaps.h"
#include "platform/vcl/Pictures.h"
#include "platform/vcl/Threads.h"
#include "platform/vcl/WindowPlacement.h"
#include "print/RyxPreview.h"
#include "print/RyxPrint.h"
#include "richtext/RichEditPool.h"

namespace tarvex::samples {

namespace {

constexpr TColor Rgb(int R, int G, int B) { return TColor(R | (G << 8) | (B << 16)); }

const TColor InkBlue = Rgb(20, 50, 120);
const TColor HeaderFill = Rgb(222, 233, 247);
const TColor TotalFill = Rgb(253, 246, 227);
const TColor TitleRed = Rgb(170, 20, 20);

void SetBold(TCellInfo* Cell, int Size = 0, TColor Color = clBlack) {
    TFont* f = Cell->GetFont();
    f->SetStyle(TFontStyles{fsBold});
    if (Size) f->SetSize(Size);
    f->SetColor(Color);
}

// Cell text, alignment and, for numbers, the value type in one call.
TCellInfo* Put(TCustomRyxGrid* G, Integer R, Integer C, const WideString& Text,
               TAlignment Align = taLeftJustify) {
    TCellInfo* cell = G->Cells(R, C);
    cell->SetText(Text);
    cell->SetAlignment(Align);
    cell->SetVerAlignment(vtaCenter);
    return cell;
}

// A frame around the block, on its outer sides only. A frame shows only where its side
// has a line, so the line is switched on with it.
void FrameBlock(TCustomRyxGrid* G, Integer R1, Integer C1, Integer R2, Integer C2, Integer Width,
                TPenStyle Style, TColor Color) {
    for (Integer c = C1; c <= C2; ++c) {
        TCellInfo* top = G->Cells(R1, c);
        top->SetTopLine(true);
        top->SetTopFrame(true);
        top->SetTopFrameWidth(Width);
        top->SetTopFrameStyle(Style);
        top->SetTopFrameColor(Color);
        TCellInfo* bottom = G->Cells(R2, c);
        bottom->SetBottomLine(true);
        bottom->SetBottomFrame(true);
        bottom->SetBottomFrameWidth(Width);
        bottom->SetBottomFrameStyle(Style);
        bottom->SetBottomFrameColor(Color);
    }
    for (Integer r = R1; r <= R2; ++r) {
        TCellInfo* left = G->Cells(r, C1);
        left->SetLeftLine(true);
        left->SetLeftFrame(true);
        left->SetLeftFrameWidth(Width);
        left->SetLeftFrameStyle(Style);
        left->SetLeftFrameColor(Color);
        TCellInfo* right = G->Cells(r, C2);
        right->SetRightLine(true);
        right->SetRightFrame(true);
        right->SetRightFrameWidth(Width);
        right->SetRightFrameStyle(Style);
        right->SetRightFrameColor(Color);
    }
}

// A line under the cells, as on the signature lines of a paper form.
void Underline(TCustomRyxGrid* G, Integer R, Integer C1, Integer C2, TPenStyle Style) {
    for (Integer c = C1; c <= C2; ++c) {
        TCellInfo* cell = G->Cells(R, c);
        cell->SetBottomLine(true);
        cell->SetBottomFrame(true);
        cell->SetBottomFrameWidth(1);
        cell->SetBottomFrameStyle(Style);
        cell->SetBottomFrameColor(InkBlue);
    }
}

void NoLines(TCustomRyxGrid* G, Integer R1, Integer R2) {
    for (Integer r = R1; r <= R2; ++r)
        for (Integer c = 0; c < G->GetCols(); ++c) {
            TCellInfo* cell = G->Cells(r, c);
            cell->SetLeftLine(false);
            cell->SetRightLine(false);
            cell->SetTopLine(false);
            cell->SetBottomLine(false);
        }
}

// The company mark, animated: a blue disc with a white bar and a red corner that goes round
// the disc, drawn pixel by pixel for each of its frames and made into a GIF by the codec.
void MakeLogo(TPicture* Picture) {
    constexpr int W = 40, H = 36, Frames = invoice::LogoFrames;
    TGIFImage gif;
    gif.SetColorReduction(rmQuantize);
    for (int k = 0; k < Frames; ++k) {
        TBitmap bmp;
        bmp.SetPixelFormat(pf24bit);
        bmp.SetSize(W, H);
        // The red quarter: bottom right, bottom left, top left, top right.
        const int sx = k == 0 || k == 3 ? 1 : -1, sy = k < 2 ? 1 : -1;
        for (int y = 0; y < H; ++y) {
            auto* row = static_cast<uint8_t*>(bmp.ScanLine(y));
            for (int x = 0; x < W; ++x) {
                const int dx = x - W / 2, dy = y - H / 2;
                uint8_t r = 255, g = 255, b = 255;
                if (dx * dx + dy * dy <= 17 * 17) {
                    r = 30, g = uint8_t(80 + y * 2), b = uint8_t(170 + y);
                    const bool bar = (y >= 9 && y <= 13 && x >= 10 && x <= 29) || (x >= 18 && x <= 21 && y >= 9 && y <= 28);
                    if (bar) r = g = b = 255;
                    if (dx * sx > 8 && dy * sy > 8) r = 220, g = 40, b = 40;
                }
                row[x * 3] = b;
                row[x * 3 + 1] = g;
                row[x * 3 + 2] = r;
            }
        }
        TGIFSubImage* frame = gif.GetImages()->GetImage(gif.Add(&bmp));
        if (k == 0) frame->GetExtensions()->Add(std::make_unique<TGIFAppExtNSLoop>(frame));   // for ever
        auto timing = std::make_unique<TGIFGraphicControlExtension>(frame);
        timing->SetDelay(invoice::LogoDelay);
        frame->GetExtensions()->Add(std::move(timing));
    }
    // One colour table for all frames.
    gif.OptimizeColorMap();
    Picture->SetGraphic(&gif);
}

struct TItem {
    const char16_t* Name;
    const char16_t* Spec;
    int Quantity;
    double Price;
    bool Paid;
    const char16_t* Note;
};

const TItem Items[invoice::ItemCount] = {
    {u"激光打印机", u"LJ-2200", 2, 1899.00, true, u""},
    {u"办公椅", u"人体工学", 6, 688.50, true, u"含安装"},
    {u"A4 复印纸", u"80g 5包/箱", 20, 125.00, false, u""},
    {u"投影仪", u"4K 3000流明", 1, 6499.00, false, u"分期"},
    {u"硒鼓", u"原装", 8, 359.90, true, u""},
};

// The seller's round red seal, as a picture file in the temporary folder.
WideString SealFile() {
    constexpr int Side = 84;
    constexpr TColor SealRed = 0x2020D0;
    TBitmap bmp;
    bmp.SetPixelFormat(pf24bit);
    bmp.SetSize(Side, Side);
    TCanvas* c = bmp.GetCanvas();
    c->GetBrush()->SetColor(clWhite);
    c->FillRect({0, 0, Side, Side});
    c->GetPen()->SetColor(SealRed);
    c->GetPen()->SetWidth(4);
    c->GetBrush()->SetStyle(bsClear);
    c->Ellipse(3, 3, Side - 3, Side - 3);
    c->GetBrush()->SetStyle(bsSolid);
    c->GetBrush()->SetColor(SealRed);
    c->GetPen()->SetWidth(1);
    const int m = Side / 2;
    c->Polygon({{m, 22}, {m + 5, 36}, {m + 19, 36}, {m + 8, 45}, {m + 12, 59}, {m, 50}, {m - 12, 59}, {m - 8, 45},
                {m - 19, 36}, {m - 5, 36}});
    c->GetBrush()->SetStyle(bsClear);
    c->GetFont()->SetName(u"宋体");
    c->GetFont()->SetSize(7);
    c->GetFont()->SetColor(SealRed);
    const WideString name = u"发票专用章";
    c->TextOut(m - c->TextWidth(name) / 2, 62, name);
    TDib dib;
    bmp.GetDib(dib);
    const std::vector<uint8_t> bytes = EncodeBmp(dib);
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("tarvex-seal-" + std::to_string(getpid()) + ".bmp");
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return Utf8ToWide(path.string());
}

// The chart of the item amounts, and the seal beside the signatures; placed once the sheet's
// layout is complete, as objects the grid file keeps.
void AddInvoiceObjects(TCustomRyxGrid* G) {
    using namespace invoice;
    TRyxChart* chart = G->InsertChart(u"AmountChart", ChartRow, ChartCol, false);
    chart->SetWidth(G->GetColWidth(1) + G->GetColWidth(2) + G->GetColWidth(3) + G->GetColWidth(4) - 8);
    chart->SetHeight(G->GetRowHeight(ChartRow) - 10);
    chart->SetView3D(false);
    chart->SetLegendVisible(false);
    chart->GetTitle()->SetText(u"各项金额（元）");
    TRyxSeries* bars = chart->AddSeries(stVertBar);
    const TColor colours[ItemCount] = {0xC07030, 0x3090E0, 0x40A040, 0x3050D0, 0x909090};
    for (Integer i = 0; i < ItemCount; ++i) bars->Add(InvoiceItemAmount(i), Items[i].Name, colours[i]);
    bars->SetMarkVisible(false);
    const TRect at = G->AnchorRect(ChartRow, ChartCol);
    G->SetChartPos(chart, at.Left + 4, at.Top + 5);

    const WideString seal = SealFile();
    TRyxOleContainer* ole = G->InsertOleObject(SignRow, SealCol, u"Seal", false);
    ole->CreateObjectFromFile(seal, false);
    DeleteFile(seal);
    ole->SetBorderStyle(bsNone);
    ole->SetSizeMode(smStretch);
    // Over the stamp's place, reaching up into the row above as a seal does.
    const TRect sign = G->AnchorRect(SignRow, SealCol);
    ole->SetBounds(sign.Right - 100, sign.Bottom - 88, 84, 84);
    // The picture's extent is its place's: it shows whole in any size mode the file comes back with.
    ole->GetOleObjectInterface()->SetExtent(DVASPECT_CONTENT, {PixelsToHimetric(84, OleScreenPixelsPerInchX()),
                                                               PixelsToHimetric(84, OleScreenPixelsPerInchY())});
    ole->UpdateObject();
}

// The amount due as the invoice's remark says it: the total of the sheet.
WideString DueText(const TCustomRyxGrid* G) {
    const TCellInfo* total = G->PeekCell(invoice::TotalRow, invoice::AmountCol);
    return u"￥" + Format(u"%.2f", {total ? total->GetFormulaValue().AsDouble() : 0.0});
}

}  // namespace

double InvoiceItemAmount(Integer Item) { return Items[Item].Quantity * Items[Item].Price; }

double InvoiceTotal() {
    double sum = 0;
    for (Integer i = 0; i < invoice::ItemCount; ++i) sum += InvoiceItemAmount(i);
    return sum;
}

void BuildInvoice(TCustomRyxGrid* G) {
    using namespace invoice;
    G->BeginUpdate();
    G->SetGridType(gtInvoice);
    G->SetOptions(G->GetOptions() + TRyxGridOptions{agoShadow});
    G->SetShadowColor(Rgb(90, 90, 90));
    G->SetLeftMargin(24);
    G->SetRightMargin(24);
    G->SetTopMargin(20);
    G->SetBottomMargin(20);
    G->GetFont()->SetName(u"宋体");
    G->GetFont()->SetSize(10);
    G->SetRows(Rows);
    G->SetCols(Cols);
    G->SetCurrencySymbol(u"￥");
    G->SetCurrencyCellWidth(14);
    G->SetCurrencyDigits(2);

    const Integer widths[Cols] = {64, 120, 96, 50, 84, 150, 44, 84};
    for (Integer c = 0; c < Cols; ++c) G->SetColWidth(c, widths[c]);
    for (Integer r = 0; r < Rows; ++r) G->SetRowHeight(r, 26);
    G->SetRowHeight(TitleRow, 48);
    G->SetRowHeight(1, 24);
    G->SetRowHeight(2, 24);
    G->SetRowHeight(HeaderRow, 42);
    G->SetRowHeight(LedgerRow + 1, 12);
    G->SetRowHeight(RemarksRow, 92);
    G->SetRowHeight(ChartRow, 170);

    // Heading: the mark, the title over the rest of the row, buyer and dates under it.
    NoLines(G, 0, 2);
    NoLines(G, LedgerRow + 1, Rows - 1);
    TPicture logo;
    MakeLogo(&logo);
    TCellInfo* mark = G->Cells(LogoRow, LogoCol);
    mark->SetGraphic(&logo);
    mark->SetGraphicHorAlignment(taCenter);
    mark->SetGraphicVerAlignment(vtaCenter);
    G->MergeCells(TitleRow, 1, TitleRow, Cols - 1);
    TCellInfo* title = Put(G, TitleRow, 1, u"销 售 发 票", taCenter);
    SetBold(title, 20, TitleRed);
    G->MergeCells(1, 1, 1, 3);
    G->MergeCells(1, 5, 1, 7);
    G->MergeCells(2, 1, 2, 3);
    G->MergeCells(2, 5, 2, 7);
    Put(G, 1, 0, u"购货单位", taRightJustify);
    Put(G, 1, 1, u"华东贸易有限公司");
    Put(G, 1, 4, u"开票日期", taRightJustify);
    Put(G, 1, 5, u"2024-05-18");
    Put(G, 2, 0, u"发票号码", taRightJustify);
    Put(G, 2, 1, u"No. 00012345");
    Put(G, 2, 4, u"币种", taRightJustify);
    Put(G, 2, 5, u"人民币");
    Underline(G, 1, 1, 3, psSolid);
    Underline(G, 1, 5, 7, psSolid);
    Underline(G, 2, 1, 3, psSolid);
    Underline(G, 2, 5, 7, psSolid);

    // Column headings; the first one is split by a diagonal into the two headings it joins.
    TCellInfo* corner = G->Cells(HeaderRow, DiagonalCol);
    corner->SetLeftText(u"序号");
    corner->SetRightText(u"项目");
    corner->SetBiasDirection(bdDown);
    corner->SetBiasColor(InkBlue);
    // The corner texts keep clear of the heavy frame round the table.
    corner->SetTextLMargin(6);
    corner->SetTextTMargin(4);
    corner->SetTextRMargin(6);
    corner->SetTextBMargin(4);
    const char16_t* heads[Cols] = {u"", u"品名", u"规格", u"数量", u"单价", u"金  额", u"已付", u"备注"};
    for (Integer c = 0; c < Cols; ++c) {
        TCellInfo* cell = c == DiagonalCol ? corner : Put(G, HeaderRow, c, heads[c], taCenter);
        cell->SetBackColor(HeaderFill);
        SetBold(cell, 0, InkBlue);
    }

    // Item rows.
    for (Integer i = 0; i < ItemCount; ++i) {
        const Integer r = FirstItemRow + i;
        const TItem& it = Items[i];
        Put(G, r, 0, IntToStr(i + 1), taCenter);
        Put(G, r, 1, it.Name);
        Put(G, r, 2, it.Spec);
        Put(G, r, QtyCol, IntToStr(it.Quantity), taRightJustify)->SetValueType(vtInteger);
        TCellInfo* price = Put(G, r, PriceCol, Format(u"%.2f", {it.Price}), taRightJustify);
        price->SetValueType(vtFloat);
        price->SetThousandSeparators(true);
        price->SetDigits(2);
        // The amount is the quantity times the price, and follows either when it is edited.
        TCellInfo* amount = Put(G, r, AmountCol, u"=" + G->GetCellLabel(r, QtyCol) + u"*" + G->GetCellLabel(r, PriceCol),
                                taRightJustify);
        amount->SetValueType(vtCurrency);
        amount->SetShowCurrencyLine(true);
        TCellInfo* paid = Put(G, r, PaidCol, u"", taCenter);
        paid->SetCellType(ctCheckBox);
        paid->SetChecked(it.Paid);
        Put(G, r, 7, it.Note);
    }

    // The total, and the total again in Chinese numerals: spelled out, and in a ledger.
    G->MergeCells(TotalRow, 0, TotalRow, AmountCol - 1);
    G->MergeCells(TotalRow, AmountCol + 1, TotalRow, Cols - 1);
    SetBold(Put(G, TotalRow, 0, u"合    计", taCenter));
    const WideString first = G->GetCellLabel(FirstItemRow, AmountCol);
    const WideString last = G->GetCellLabel(FirstItemRow + ItemCount - 1, AmountCol);
    TCellInfo* total = Put(G, TotalRow, AmountCol, u"=SUM(" + first + u":" + last + u")", taRightJustify);
    total->SetValueType(vtCurrency);
    total->SetShowCurrencyLine(true);
    SetBold(total);
    for (Integer c = 0; c < Cols; ++c) G->Cells(TotalRow, c)->SetBackColor(TotalFill);

    const WideString totalRef = u"=" + G->GetCellLabel(TotalRow, AmountCol);
    G->MergeCells(WordsRow, 0, WordsRow, 1);
    G->MergeCells(WordsRow, 2, WordsRow, Cols - 1);
    Put(G, WordsRow, 0, u"金额（大写）", taCenter);
    Put(G, WordsRow, 2, totalRef)->SetValueType(vtChineseLongCurr);
    G->MergeCells(LedgerRow, 0, LedgerRow, AmountCol - 1);
    G->MergeCells(LedgerRow, AmountCol + 1, LedgerRow, Cols - 1);
    Put(G, LedgerRow, 0, u"大写金额（分栏）", taCenter);
    TCellInfo* ledger = Put(G, LedgerRow, AmountCol, totalRef, taRightJustify);
    ledger->SetValueType(vtChineseCurrency);
    // Chinese digits are wider than Arabic ones: a smaller size keeps each in its column.
    ledger->GetFont()->SetSize(8);
    Put(G, LedgerRow, AmountCol + 1, u"（壹至玖按位填写）", taCenter)->GetFont()->SetColor(clGray);

    // Frames: a heavy border round the table, a double-weight rule under the headings, a
    // dashed rule over the total and a dash-dot rule over the amounts in words.
    FrameBlock(G, HeaderRow, 0, LedgerRow, Cols - 1, 3, psSolid, InkBlue);
    for (Integer c = 0; c < Cols; ++c) {
        TCellInfo* h = G->Cells(HeaderRow, c);
        h->SetBottomFrame(true);
        h->SetBottomFrameWidth(2);
        h->SetBottomFrameColor(InkBlue);
        TCellInfo* t = G->Cells(TotalRow, c);
        t->SetTopFrame(true);
        t->SetTopFrameStyle(psDash);
        t->SetTopFrameColor(InkBlue);
        TCellInfo* w = G->Cells(WordsRow, c);
        w->SetTopFrame(true);
        w->SetTopFrameStyle(psDashDot);
        w->SetTopFrameColor(InkBlue);
    }

    // Remarks in rich text: a bold heading, the amount due in red, the details as bullets.
    G->MergeCells(RemarksRow, 1, RemarksRow, Cols - 1);
    Put(G, RemarksRow, 0, u"备注", taRightJustify)->SetVerAlignment(vtaTop);
    TCellInfo* remarks = G->Cells(RemarksRow, 1);
    remarks->SetCellType(ctRichEdit);
    remarks->SetTextTMargin(4);
    remarks->SetTextLMargin(6);
    {
        const WideString amount = u"￥" + Format(u"%.2f", {InvoiceTotal()});
        const WideString heading = u"付款说明";
        const WideString due = u"请于 2024-06-17 前付清 ";
        TRichEditLoan e(TCustomRyxGrid::TRichCells(*G).GetTempRichList(), 3);
        e->GetDefAttributes()->AssignFont(G->GetFont());
        e->SetText(heading + u"\r" + due + amount + u" 元。\r开户银行：中国工商银行上海分行\r账号：1001 2345 6789 0000");
        e->SetSelection(0, Integer(heading.size()), false);
        e->GetSelAttributes()->SetStyle(TFontStyles{fsBold});
        e->GetSelAttributes()->SetColor(InkBlue);
        const Integer at = Integer(heading.size() + 1 + due.size());
        e->SetSelection(at, at + Integer(amount.size()), false);
        e->GetSelAttributes()->SetStyle(TFontStyles{fsBold});
        e->GetSelAttributes()->SetColor(TitleRed);
        e->SetSelection(Integer(heading.size() + 1), -1, false);
        e->GetParagraph()->SetNumbering(nsBullet);
        remarks->AssignRich(e.Get());
    }
    FrameBlock(G, RemarksRow, 1, RemarksRow, Cols - 1, 1, psSolid, InkBlue);

    // Signatures under the table.
    const Integer sign = SignRow;
    Put(G, sign, 0, u"开票人", taRightJustify);
    Put(G, sign, 1, u"李明", taCenter);
    Put(G, sign, 2, u"复核", taRightJustify);
    Put(G, sign, 3, u"王芳", taCenter);
    G->MergeCells(sign, 5, sign, 7);
    Put(G, sign, 4, u"收款单位", taRightJustify);
    Put(G, sign, 5, u"（盖章）", taCenter);
    Underline(G, sign, 1, 1, psDot);
    Underline(G, sign, 3, 3, psDot);
    Underline(G, sign, 5, 7, psDot);

    G->EndUpdate();
    AddInvoiceObjects(G);
    G->SetFocusCell(FirstItemRow, 1);
}

void BuildWorksheet(TCustomRyxGrid* G) {
    using namespace worksheet;
    G->BeginUpdate();
    G->SetGridType(gtExcel);
    G->GetFont()->SetName(u"宋体");
    G->GetFont()->SetSize(10);
    G->SetRows(Rows);
    G->SetCols(Cols);
    const Integer widths[Cols] = {64, 110, 72, 86, 64, 196, 90, 90, 90, 64};
    for (Integer c = 0; c < Cols; ++c) G->SetColWidth(c, widths[c]);
    for (Integer r = 0; r < Rows; ++r) G->SetRowHeight(r, 22);
    G->SetRowHeight(0, 26);

    const char16_t* heads[Cols] = {u"城市", u"销售额", u"数量", u"日期", u"增长",
                                   u"签约日期", u"一季度", u"二季度", u"三季度", u"大区"};
    for (Integer c = 0; c < Cols; ++c) {
        TCellInfo* h = Put(G, 0, c, heads[c], taCenter);
        h->SetBackColor(HeaderFill);
        SetBold(h, 0, InkBlue);
    }
    const char16_t* places[] = {u"北京", u"上海", u"广州", u"深圳", u"天津", u"重庆", u"杭州",
                                u"南京", u"武汉", u"成都", u"西安", u"沈阳", u"长沙", u"郑州",
                                u"济南", u"青岛", u"厦门", u"福州", u"昆明", u"南宁", u"合肥",
                                u"南昌", u"太原", u"石家庄", u"哈尔滨", u"长春", u"兰州", u"贵阳",
                                u"海口"};
    const char16_t* regions[] = {u"华北", u"华东", u"华南", u"华南", u"华北", u"西南", u"华东",
                                 u"华东", u"华中", u"西南", u"西北", u"东北", u"华中", u"华中",
                                 u"华东", u"华东", u"华东", u"华东", u"西南", u"华南", u"华东",
                                 u"华中", u"华北", u"华北", u"东北", u"东北", u"西北", u"西南",
                                 u"华南"};
    static_assert(std::size(places) == Rows - 1 && std::size(regions) == Rows - 1);
    for (Integer r = 1; r < Rows; ++r) {
        const Integer i = r - 1;
        TCellInfo* name = Put(G, r, 0, places[i], taCenter);
        name->SetBackColor(Rgb(242, 242, 242));
        // Figures that vary from row to row without looking random.
        const double sales = 182345.6 + i * 73519.27 + (i % 4) * 10021.5;
        TCellInfo* s = Put(G, r, AmountCol, Format(u"%.2f", {sales}), taRightJustify);
        s->SetValueType(vtFloat);
        s->SetThousandSeparators(true);
        TCellInfo* q = Put(G, r, QuantityCol, IntToStr(1200 + i * 937), taRightJustify);
        q->SetValueType(vtInteger);
        q->SetThousandSeparators(true);
        Put(G, r, DateCol, Format(u"2024-%.2d-%.2d", {1 + i % 12, 1 + (i * 7) % 28}), taCenter);
        TCellInfo* p = Put(G, r, ShareCol, Format(u"%.3f", {((i * 37) % 50 - 12) / 200.0}), taRightJustify);
        p->SetValueType(vtPercent);
        p->SetDigits(3);
        if (((i * 37) % 50 - 12) < 0) p->GetFont()->SetColor(clRed);
        TCellInfo* d = Put(G, r, 5, Format(u"2023-%.2d-%.2d", {1 + (i * 5) % 12, 1 + (i * 3) % 28}), taCenter);
        d->SetValueType(vtChineseDate);
        for (Integer q4 = 0; q4 < 3; ++q4) {
            TCellInfo* v = Put(G, r, 6 + q4, Format(u"%.1f", {sales / 4 * (0.8 + 0.15 * ((i + q4) % 3))}), taRightJustify);
            v->SetValueType(vtFloat);
            v->SetDigits(1);
            v->SetThousandSeparators(true);
        }
        Put(G, r, RegionCol, regions[i], taCenter);
    }
    for (Integer c : {AmountCol, QuantityCol, Integer(6), Integer(7), Integer(8)}) G->Columns(c)->SetFormulaType(ftSum);
    G->SetFixRowCount(FixRows);
    G->SetFixColCount(FixCols);
    // The titles sort, filter and move their columns; the rows below the heading are sorted
    // by the sales figures (the sort mark shows on their title).
    TRyxGridOptions options = G->GetOptions();
    options.Include(agoSorting);
    options.Include(agoShowFilter);
    options.Include(agoColMoving);
    G->SetOptions(options);
    G->SetSortBeginRow(FixRows);
    G->Sort(AmountCol, true);
    G->EndUpdate();
    G->SelectCells(Selection.Row1, Selection.Col1, Selection.Row2, Selection.Col2);
}

void BuildLedger(TCustomRyxGrid* G) {
    using namespace ledger;
    G->BeginUpdate();
    G->SetGridType(gtExcel);
    G->GetFont()->SetName(u"宋体");
    G->GetFont()->SetSize(10);
    G->SetRows(6);
    G->SetCols(Cols);
    G->SetDefaultRowHeight(22);
    const Integer widths[Cols] = {76, 150, 86, 64, 220, 60};
    const char16_t* heads[Cols] = {u"编号", u"品名", u"单价", u"数量", u"备注", u"照片"};
    const char16_t* fields[Cols] = {u"Code", u"Name", u"Price", u"Quantity", u"Notes", u"Photo"};
    // The prices are money: two decimals, in groups of three, without ledger boxes.
    G->Columns(PriceCol)->SetValueType(vtCurrency);
    G->Columns(PriceCol)->SetDigits(2);
    G->Columns(PriceCol)->SetThousandSeparators(true);
    G->Columns(PriceCol)->SetShowCurrencyLine(false);
    for (Integer c = 0; c < Cols; ++c) {
        G->SetColWidth(c, widths[c]);
        G->Columns(c)->SetFieldName(fields[c]);
        TCellInfo* h = Put(G, 0, c, heads[c], taCenter);
        h->SetValueType(vtString);   // a title, whatever its column holds
        h->SetBackColor(HeaderFill);
        SetBold(h, 0, InkBlue);
    }
    G->Columns(PriceCol)->SetAlignment(taRightJustify);
    G->Columns(QuantityCol)->SetAlignment(taRightJustify);
    G->SetRowHeight(0, 26);
    G->SetTitleRows(1);
    G->SetFooterRows(1);
    // The total reaches past any number of records: binding clamps it to the last record row.
    const Integer footer = G->GetRows() - 1;
    TCellInfo* label = Put(G, footer, CodeCol, u"合计", taCenter);
    SetBold(label, 0, InkBlue);
    TCellInfo* total = Put(G, footer, QuantityCol,
                           u"=SUM(" + CellLabel(1, QuantityCol) + u":" + CellLabel(99999, QuantityCol) + u")",
                           taRightJustify);
    total->SetValueType(vtInteger);
    SetBold(total);
    for (Integer c = 0; c < Cols; ++c) G->Cells(footer, c)->SetBackColor(TotalFill);
    G->SetAutoShowBlobField(true);
    G->EndUpdate();
}

namespace {

// The sample's content comes from its kept file; the focus and the selection are the
// demo's, not the file's.
void LoadSample(TCustomRyxGrid* G, TSampleForm::TSample Sample) {
    const WideString file = Utf8ToWide(SampleFile(Sample));
    if (!FileExists(file)) throw EFOpenError(u"Sample file " + file + u" is missing: run \"tarvex samples\"");
    G->LoadFromFile(file);
    if (Sample == TSampleForm::smInvoice) {
        G->SetFocusCell(invoice::FirstItemRow, 1);
    } else if (Sample == TSampleForm::smLedger) {
        // Focused once its records are there.
    } else {
        const TCellArea& s = worksheet::Selection;
        G->SelectCells(s.Row1, s.Col1, s.Row2, s.Col2);
    }
}

}  // namespace

std::string SampleFile(TSampleForm::TSample Sample, const std::string& Folder) {
    const std::filesystem::path dir = Folder.empty() ? std::filesystem::path(TARVEX_SAMPLES_DIR) : std::filesystem::path(Folder);
    const char* name = Sample == TSampleForm::smInvoice     ? "invoice.tvd"
                       : Sample == TSampleForm::smWorksheet ? "worksheet.tvd"
                                                            : "ledger.tvd";
    return (dir / name).string();
}

std::string LedgerDatabaseFile(const std::string& Folder) {
    const std::filesystem::path dir = Folder.empty() ? std::filesystem::path(TARVEX_SAMPLES_DIR) : std::filesystem::path(Folder);
    return (dir / "ledger.db").string();
}

void SaveSamples(const std::string& Folder) {
    std::error_code ec;
    if (!Folder.empty()) std::filesystem::create_directories(Folder, ec);
    for (auto kind : {TSampleForm::smInvoice, TSampleForm::smWorksheet, TSampleForm::smLedger}) {
        std::unique_ptr<TSampleForm> form(new TSampleForm(nullptr, kind, true));
        form->Grid->SaveToFile(Utf8ToWide(SampleFile(kind, Folder)), true);
    }
    // Made anew, so that the file holds the sample tables and nothing left from before.
    const std::string db = LedgerDatabaseFile(Folder);
    std::filesystem::remove(db, ec);
    CreateSampleDatabase(Utf8ToWide(db), ledger::Products);
}

TSampleForm::TSampleForm(TComponent* AOwner, TSample Sample, bool FromCode) : TForm(AOwner) {
    SetPosition(poScreenCenter);
    // The frame's size is known once the window exists; the client sizes below need it.
    HandleNeeded();
    Grid = new TRyxGrid(this);
    Grid->SetParent(this);
    Grid->SetAlign(alClient);
    if (Sample == smInvoice) {
        SetText(u"Tarvex 演示：销售发票");
        // The invoice is wider than it is tall: its print keeps a landscape page in the file,
        // so that whoever previews or prints it gets the whole form on one sheet.
        Report = new TRyxPrint(this);
        Report->SetRyxGrid(Grid);
        Report->SetDocumentName(u"invoice");
        Report->SetOrientation(poLandscape);
        if (FromCode) BuildInvoice(Grid);
        else LoadSample(Grid, Sample);
        FDueShown = DueText(Grid);
        Grid->OnAfterEdit = [this](TObject*, Integer, Integer) { FollowInvoiceFigures(); };
        Grid->OnChange = [this](TObject*, Integer, Integer) { FollowInvoiceFigures(); };
        // Room for the whole sheet, its shadow and the grid's border; the window shows
        // all of it, so it needs no scroll bars.
        Grid->SetScrollBars(ssNone);
        HoldClient(Grid->GetGridWidth() + 4 + 2 * Grid->GetLeftSpace(), Grid->GetGridHeight() + 4 + 2 * Grid->GetTopSpace());
    } else if (Sample == smWorksheet) {
        SetText(u"Tarvex 演示：工作表");
        if (FromCode) BuildWorksheet(Grid);
        else LoadSample(Grid, Sample);
        // The filter leaves the heading alone; grid files do not keep where it starts.
        Grid->SetFilterBeginRow(Grid->GetSortBeginRow());
        AddGroupButtons();
        // Skinned scroll bars from the module's own strips, and the buttons' hints as balloons.
        if (auto s16 = LoadModuleBitmap(u"scroll16"), s18 = LoadModuleBitmap(u"scroll18"); s16 && s18) {
            Grid->GetScroll16Bitmap()->SetBitmap(s16.get());
            Grid->GetScroll18Bitmap()->SetBitmap(s18.get());
        }
        (new TRyxHint(this))->SetHintStyle(hsCariHint);
        HoldClient(760, 400 + GroupStripHeight);
        FScrollOnShow = true;
        // A right click offers the format dialog for the focused cell or its column.
        auto* menu = new TPopupMenu(this);
        auto add = [menu](const WideString& Caption, std::function<void()> Action) {
            auto item = std::make_unique<TMenuItem>(menu);
            item->SetCaption(Caption);
            item->OnClick = [Action](TObject*) { Action(); };
            menu->GetItems()->Add(std::move(item));
        };
        TRyxGrid* g = Grid;
        add(SCellStyleCaption() + u"...", [g] { g->CellSetting(g->GetRealRow(), g->GetRealCol()); });
        add(SColumnStyleCaption() + u"...", [g] { g->ColumnSetting(g->GetRealCol()); });
        // As the grid's own menu it opens from the keyboard too (the menu key, Shift+F10).
        Grid->SetPopupMenu(menu);
    } else {
        SetText(u"Tarvex 演示：商品台账");
        if (FromCode) {
            BuildLedger(Grid);
        } else {
            LoadSample(Grid, Sample);
            BindLedger();
        }
        // Every record and the total in view.
        HoldClient(720, 540);
    }
    SetActiveControl(Grid);
}

TSampleForm::~TSampleForm() {
    if (Grid) Grid->SetDataSource(nullptr);
    Query.reset();
    Source.reset();
    Database.reset();
    std::error_code ec;
    if (!FDatabaseCopy.empty()) {
        std::filesystem::remove(FDatabaseCopy, ec);
        ForgetOnSignal(FDatabaseCopy);
    }
}

// The records come from a copy of the kept database; the focus goes to the first record's
// photo, which the BLOB viewer shows.
void TSampleForm::BindLedger() {
    const std::string kept = LedgerDatabaseFile();
    if (!std::filesystem::exists(kept)) throw EFOpenError(u"Sample file " + Utf8ToWide(kept) + u" is missing: run \"tarvex samples\"");
    static int copies = 0;
    FDatabaseCopy = (std::filesystem::temp_directory_path() /
                     ("tarvex-ledger-" + std::to_string(getpid()) + "-" + std::to_string(++copies) + ".db"))
                        .string();
    RemoveOnSignal(FDatabaseCopy);
    std::filesystem::copy_file(kept, FDatabaseCopy, std::filesystem::copy_options::overwrite_existing);
    Database = std::make_unique<TSQLiteDatabase>(nullptr);
    Database->SetFileName(Utf8ToWide(FDatabaseCopy));
    Query = std::make_unique<TSQLiteQuery>(nullptr);
    Query->SetDatabase(Database.get());
    Query->GetSQL()->SetText(u"SELECT * FROM Products ORDER BY ID");
    Source = std::make_unique<TDataSource>(nullptr);
    Source->SetDataSet(Query.get());
    Grid->SetDataSource(Source.get());
    Query->Open();
    Grid->SetFocusCell(ledger::FirstRecordRow, ledger::PhotoCol);
}

void TSampleForm::AddGroupButtons() {
    auto* strip = new TBevel(this);
    strip->SetParent(this);
    strip->SetShape(bsBottomLine);
    strip->SetHeight(GroupStripHeight);
    strip->SetAlign(alTop);
    // Alt and the letter press a button from the keyboard, the grid keeping the keyboard.
    const char16_t* captions[] = {u"按本列分组(&G)", u"全部展开(&E)", u"全部折叠(&C)", u"取消分组(&U)"};
    const char16_t* hints[] = {u"按光标所在列的值\r\n把各行分组", u"展开全部分组", u"折叠全部分组", u"回到不分组的表"};
    int left = 6;
    for (int i = 0; i < 4; ++i) {
        auto* b = new TButton(this);
        b->SetParent(this);
        b->SetCaption(captions[i]);
        const int width = i == gcGroup ? 96 : 80;
        b->SetBounds(left, 5, width, 24);
        left += width + 6;
        // The grid keeps the keyboard: a click runs the command and gives the focus back.
        b->SetTabStop(false);
        b->SetHint(hints[i]);
        b->SetShowHint(true);
        b->OnClick = [this, i](TObject*) { RunGroupCommand(TGroupCommand(i)); };
        GroupButtons.push_back(b);
    }
    PreviewButton = new TButton(this);
    PreviewButton->SetParent(this);
    PreviewButton->SetCaption(u"打印预览(&P)");
    PreviewButton->SetBounds(left + 12, 5, 80, 24);
    PreviewButton->SetTabStop(false);
    PreviewButton->OnClick = [this](TObject*) {
        // Made on first use: a grid with a print bound keeps its settings in its file.
        if (!Report) {
            Report = new TRyxPrint(this);
            Report->SetRyxGrid(Grid);
            Report->SetDocumentName(u"worksheet");
            Report->SetTitleRows(worksheet::FixRows);
            Report->GetPageHeader()->SetMiddleText(u"[PAGE#]/[TOTALPAGES]");
            Report->SetModalPreview(false);
        }
        Report->ShowReport();
    };
}

void TSampleForm::RunGroupCommand(TGroupCommand Command) {
    switch (Command) {
        case gcGroup: {
            const Integer col = Grid->GetCol();
            const bool filter = Grid->GetGrouped() ? FFilterBeforeGroup : Grid->HasOption(agoShowFilter);
            if (col >= 0 && Grid->Group(IntToStr(col), -1, true)) {
                FFilterBeforeGroup = filter;
                ShowTotalsLikeTheirColumns();
            }
            break;
        }
        case gcExpandAll: Grid->ExpandAllNode(); break;
        case gcCloseAll: Grid->CloseAllNode(); break;
        case gcCancel:
            if (!Grid->GetGrouped()) break;
            Grid->CancelGroup();
            if (FFilterBeforeGroup) Grid->SetOptions(Grid->GetOptions() + TRyxGridOptions{agoShowFilter});
            break;
    }
    // Rows came, went or closed up: the view starts again at the first row under the titles.
    Grid->SetTopRow(Grid->GetFixRowCount());
    if (Grid->CanFocus()) Grid->SetFocus();
}

void TSampleForm::FollowInvoiceFigures() {
    using namespace invoice;
    if (FFollowing) return;
    TRestore<bool> following(FFollowing, true);
    // The amount due in the remark, where it still says the one it said; the rest of the
    // remark, whatever was typed into it, and the amount's look stay.
    const WideString due = DueText(Grid);
    TCellInfo* remarks = Grid->PeekCell(RemarksRow, 1);
    if (due != FDueShown && remarks && remarks->HasRichText()) {
        TRichEditLoan e(TCustomRyxGrid::TRichCells(*Grid).GetTempRichList(), 3);
        remarks->SaveRichTextToRichEdit(e.Get());
        const size_t at = e->GetTextRange(0, -1).find(FDueShown);
        if (at != WideString::npos && !FDueShown.empty()) {
            // Typed in after the old amount's first character, the new one takes its look;
            // the rest of the old one goes after.
            const int from = int(at) + 1, digits = int(due.size()) - 1;
            e->SetSelection(from, from, false);
            e->SetSelText(due.substr(1));
            e->SetSelection(from + digits, from + digits + int(FDueShown.size()) - 1, false);
            e->SetSelText(WideString());
            remarks->LoadRichTextFromRichEdit(e.Get());
        }
    }
    FDueShown = due;
    // The chart's bars: one an item, in the order of the rows.
    TRyxChart* chart = Grid->GetChart(u"AmountChart");
    if (!chart || chart->SeriesCount() < 1) return;
    TRyxChartValueList* bars = chart->Series(0)->GetYValueList();
    bool changed = false;
    for (Integer i = 0; i < ItemCount && i < bars->Count(); ++i) {
        const TCellInfo* amount = Grid->PeekCell(FirstItemRow + i, AmountCol);
        const double value = amount ? amount->GetFormulaValue().AsDouble() : 0;
        if (bars->Value(i) == value) continue;
        bars->SetValue(i, value);
        changed = true;
    }
    if (changed && chart->GetChart()) chart->GetChart()->Invalidate();
}

// Grouping writes the footers' sums as bare numbers; the demo shows them as their columns
// show their figures, in bold.
void TSampleForm::ShowTotalsLikeTheirColumns() {
    Grid->BeginUpdate();
    for (Integer r = Grid->GetFixRowCount(); r < Grid->GetRows(); ++r) {
        Integer state = 0, level = 0;
        if (Grid->RowType(r, state, level) < 2) continue;
        for (Integer c = 0; c < Grid->GetCols(); ++c) {
            if (Grid->Columns(c)->GetFormulaType() == ftNone) continue;
            // The row above is a figure of the group, or the footer of the last group.
            const TCellInfo* figure = Grid->PeekCell(r - 1, c);
            TCellInfo* total = Grid->Cells(r, c);
            if (!figure || total->GetText().empty()) continue;
            total->SetValueType(figure->GetValueType());
            total->SetDigits(figure->GetDigits());
            total->SetThousandSeparators(figure->GetThousandSeparators());
            total->SetAlignment(taRightJustify);
            total->GetFont()->SetStyle(TFontStyles{fsBold});
        }
    }
    Grid->EndUpdate();
}

void TSampleForm::HoldClient(int Width, int Height) {
    FClientHeld = {0, 0};   // the sizes below are the demo's own
    SetClientWidth(Width);
    SetClientHeight(Height);
    FClientHeld = {Width, Height};
    FFrameHeld = GetWindowFrameExtents(GetHandle());
}

void TSampleForm::Resize() {
    TForm::Resize();
    if (FClientHeld.X <= 0 || !HandleAllocated()) return;
    const TRect frame = GetWindowFrameExtents(GetHandle());
    // What a frame come since took from the client: the window keeps its outer bounds.
    const TPoint taken{frame.Left + frame.Right - FFrameHeld.Left - FFrameHeld.Right,
                       frame.Top + frame.Bottom - FFrameHeld.Top - FFrameHeld.Bottom};
    FFrameHeld = frame;
    const TPoint client{GetClientWidth(), GetClientHeight()};
    if (client == FClientHeld) return;
    if (taken == TPoint{0, 0} || client != TPoint{FClientHeld.X - taken.X, FClientHeld.Y - taken.Y}) {
        // Sized by the person or the window manager (a frame may have come unnoticed
        // meanwhile): that size wins, now and when a frame comes later.
        FClientHeld = {0, 0};
        return;
    }
    HoldClient(FClientHeld.X, FClientHeld.Y);
    // The window was placed before a window manager framed it: the frame may take it past
    // the work area, and it moves back in, as when it was placed.
    const TRect bounds = GetBoundsRect(), kept = KeepInWorkArea(bounds, Screen()->GetWorkAreaRect());
    if (kept != bounds) SetBoundsRect(kept);
}

// The grid scrolls only once it is shown: before that it has no scroll range.
void TSampleForm::DoShow() {
    TForm::DoShow();
    if (!FScrollOnShow) return;
    FScrollOnShow = false;
    Grid->SetTopRow(worksheet::TopRow);
}

TDemoWindows OpenDemoWindows() {
    TDemoWindows w;
    w.Invoice = new TSampleForm(Application(), TSampleForm::smInvoice);
    Application()->SetMainForm(w.Invoice);
    w.Worksheet = new TSampleForm(Application(), TSampleForm::smWorksheet);
    w.Ledger = new TSampleForm(Application(), TSampleForm::smLedger);
    TSampleForm* const invoice = w.Invoice;
    TSampleForm* const sheet = w.Worksheet;
    TSampleForm* const ledger = w.Ledger;
    invoice->SetPosition(poDesigned);
    sheet->SetPosition(poDesigned);
    ledger->SetPosition(poDesigned);
    const TRect work = Screen()->GetWorkAreaRect();
    constexpr int Margin = 20, Gap = 12;
    // The BLOB viewer, open since the ledger focused its first photo, stands at the work
    // area's bottom-right corner: the others keep clear of it where they can.
    const TRect viewer = frmViewBlob ? frmViewBlob->GetBoundsRect() : TRect{};
    const bool beside = work.Left + Margin + invoice->GetWidth() + Gap + sheet->GetWidth() <= work.Right;
    if (beside) {
        // Side by side where the screen has room, else where they cover the least of the others.
        invoice->SetBoundsRect(KeepInWorkArea(
            Bounds(work.Left + Margin, work.Top + Margin, invoice->GetWidth(), invoice->GetHeight()), work));
        std::vector<TRect> placed{invoice->GetBoundsRect()};
        if (frmViewBlob) placed.push_back(viewer);
        TRect at = PlaceBesideOthers(sheet->GetWidth(), sheet->GetHeight(), placed, work, Gap);
        sheet->SetBoundsRect(at);
        placed.push_back(at);
        at = PlaceBesideOthers(ledger->GetWidth(), ledger->GetHeight(), placed, work, Gap);
        if (frmViewBlob) at = PlaceClearOf(at, viewer, work);
        ledger->SetBoundsRect(at);
    } else {
        // Too narrow for the invoice and the worksheet side by side: the invoice, shown over the
        // others, stands at the right, and the ledger and the worksheet at the left, the ledger
        // at the top and the worksheet at the foot (over the ledger's last rows where the
        // screen is short). The invoice covers their right parts, not their captions, the
        // worksheet's buttons or the ledger's first columns.
        invoice->SetBoundsRect(KeepInWorkArea(Bounds(work.Right - Margin - invoice->GetWidth(), work.Top + Margin,
                                                     invoice->GetWidth(), invoice->GetHeight()),
                                              work));
        TRect at = KeepInWorkArea(Bounds(work.Left + Margin, work.Top + Margin, ledger->GetWidth(), ledger->GetHeight()), work);
        if (frmViewBlob) at = PlaceClearOf(at, viewer, work);
        ledger->SetBoundsRect(at);
        sheet->SetBoundsRect(KeepInWorkArea(
            Bounds(work.Left + Margin, at.Bottom + Gap, sheet->GetWidth(), sheet->GetHeight()), work));
    }
    // The viewer shows over the windows shown after it opened: it goes and comes back once they
    // show, before the invoice, which is shown last so that it is the active one.
    const bool viewing = frmViewBlob && frmViewBlob->GetVisible();
    if (viewing) frmViewBlob->Hide();
    ledger->Show();
    sheet->Show();
    if (viewing) frmViewBlob->Show();
    invoice->Show();
    return w;
}

namespace {

// Runs the messages and the threads' calls until every thread waits on the clock again.
void Settle() {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        Application()->ProcessMessages();
        const bool ran = CheckSynchronize();
        if (!ran && ThreadsAtRest()) break;
        if (std::chrono::steady_clock::now() > giveUp) break;
        std::this_thread::yield();
    }
    Application()->ProcessMessages();
}

}  // namespace

bool RenderStepsToPng(TCustomForm* Form, const std::vector<std::string>& Utf8FileNames, unsigned StepMs) {
    Form->Show();
    for (size_t i = 0; i < Utf8FileNames.size(); ++i) {
        if (i > 0) AdvanceClock(StepMs);
        Settle();
        std::error_code ec;
        const std::filesystem::path dir = std::filesystem::path(Utf8FileNames[i]).parent_path();
        if (!dir.empty()) std::filesystem::create_directories(dir, ec);
        if (!SaveWindowToPng(Form->GetHandle(), Utf8FileNames[i])) return false;
    }
    return true;
}

std::vector<std::string> PrintSamples(const std::string& Folder) {
    std::error_code ec;
    std::filesystem::create_directories(Folder, ec);
    SetPrinterSource(prBuiltIn);
    SetPrintFolder(Folder);
    std::vector<std::string> written;
    auto print = [&](TCustomRyxGrid* Grid, TForm* Owner, const WideString& Name) {
        auto* p = new TRyxPrint(Owner);
        p->SetRyxGrid(Grid);
        p->SetShowProgress(false);
        p->SetDocumentName(Name);
        p->GetPageHeader()->SetMiddleText(u"[PAGE#]/[TOTALPAGES]");
        return p;
    };
    std::unique_ptr<TSampleForm> invoice(new TSampleForm(Application(), TSampleForm::smInvoice));
    // Each file is printed under its own name, replacing the one of an earlier run.
    auto printTo = [&](TRyxPrint* Report, const char* File) {
        const std::string path = (std::filesystem::path(Folder) / File).string();
        Printer()->SetOutputFile(Utf8ToWide(path));
        Report->PrintReport();
        written.push_back(path);
    };
    TRyxPrint* sheet = print(invoice->Grid, invoice.get(), u"invoice");
    sheet->SetOrientation(poLandscape);  // the form is wider than it is tall
    sheet->GetPageHeader()->SetMiddleText(u"");
    printTo(sheet, "invoice.pdf");

    // A report of 200 lines: the title row repeats on every page, the totals close it.
    std::unique_ptr<TForm> form(new TForm(Application()));
    form->SetBounds(0, 0, 800, 600);
    auto* grid = new TRyxGrid(form.get());
    grid->SetParent(form.get());
    constexpr Integer lines = 200, totalRow = lines + 1;
    enum { colNo, colItem, colQuantity, colPrice, colAmount, colCount };
    grid->BeginUpdate();
    grid->SetRows(lines + 2);
    grid->SetCols(colCount);
    // Numbers to the right, each column with as many decimals on every line, so that their
    // digits line up; the columns' settings reach every cell below.
    for (Integer c : {colNo, colQuantity, colPrice, colAmount}) grid->Columns(c)->SetAlignment(taRightJustify);
    const char16_t* titles[colCount] = {u"No.", u"Item", u"Quantity", u"Unit price", u"Amount"};
    const Integer widths[colCount] = {60, 220, 90, 100, 120};
    for (Integer c = 0; c < colCount; ++c) {
        grid->SetColWidth(c, widths[c]);
        TCellInfo* title = grid->Cells(0, c);
        title->SetText(titles[c]);
        title->SetAlignment(taCenter);
        title->SetBackColor(TColor(0x7A4A1F));   // dark blue (0x00BBGGRR) under white bold text
        title->GetFont()->SetColor(clWhite);
        title->GetFont()->SetStyle(TFontStyles{fsBold});
    }
    grid->SetRowHeight(0, 28);
    for (Integer r = 1; r <= lines; ++r) {
        grid->Cells(r, colNo)->SetText(IntToStr(r));
        grid->Cells(r, colItem)->SetText(u"Item " + IntToStr(r));
        TCellInfo* quantity = grid->Cells(r, colQuantity);
        quantity->SetText(IntToStr(r % 7 + 1));
        quantity->SetValueType(vtInteger);
        TCellInfo* price = grid->Cells(r, colPrice);
        price->SetText(IntToStr(25 + (r % 5) * 120) + u".50");
        price->SetValueType(vtFloat);
        price->SetDigits(2);
        price->SetThousandSeparators(true);
        TCellInfo* amount = grid->Cells(r, colAmount);
        amount->SetText(u"=C" + IntToStr(r + 1) + u"*D" + IntToStr(r + 1));
        amount->SetValueType(vtFloat);
        amount->SetDigits(2);
        amount->SetThousandSeparators(true);
        if (r % 2 == 0)   // banded lines guide the eye across the page
            for (Integer c = 0; c < colCount; ++c) grid->Cells(r, c)->SetBackColor(TColor(0xF7EFE8));
    }
    // The totals under a double rule.
    grid->Cells(totalRow, colItem)->SetText(u"Total");
    grid->Cells(totalRow, colQuantity)->SetText(u"=SUM(C2:C" + IntToStr(lines + 1) + u")");
    grid->Cells(totalRow, colQuantity)->SetValueType(vtInteger);
    grid->Cells(totalRow, colAmount)->SetText(u"=SUM(E2:E" + IntToStr(lines + 1) + u")");
    grid->Cells(totalRow, colAmount)->SetValueType(vtFloat);
    grid->Cells(totalRow, colAmount)->SetDigits(2);
    grid->Cells(totalRow, colAmount)->SetThousandSeparators(true);
    for (Integer c = 0; c < colCount; ++c) {
        TCellInfo* cell = grid->Cells(totalRow, c);
        cell->GetFont()->SetStyle(TFontStyles{fsBold});
        cell->SetTopFrame(true);
        cell->SetTopFrameWidth(2);
        cell->SetBackColor(TColor(0xE8D8C8));
    }
    grid->EndUpdate();
    TRyxPrint* report = print(grid, form.get(), u"report");
    report->SetTitleRows(1);
    report->GetReportTitle()->SetText(u"Quarterly sales");
    printTo(report, "report.pdf");

    report->SetModalPreview(false);
    report->ShowReport();
    for (int i = 0; i < Screen()->GetFormCount(); ++i)
        if (auto* preview = dynamic_cast<TfrmRyxPreview*>(Screen()->GetForm(i))) {
            preview->SetBounds(0, 0, 1000, 760);
            for (int page = 1; page <= 2; ++page) {
                if (page > 1) preview->NextPage();
                Application()->ProcessMessages();
                const std::string file =
                    (std::filesystem::path(Folder) / ("report-preview-" + std::to_string(page) + ".png")).string();
                if (SaveWindowToPng(preview->GetHandle(), file)) written.push_back(file);
            }
            break;
        }
    return written;
}

bool RenderToPng(TCustomForm* Form, const std::string& Utf8FileName) {
    Form->Show();
    Application()->ProcessMessages();
    std::error_code ec;
    const std::filesystem::path dir = std::filesystem::path(Utf8FileName).parent_path();
    if (!dir.empty()) std::filesystem::create_directories(dir, ec);
    return SaveWindowToPng(Form->GetHandle(), Utf8FileName);
}

}  // namespace tarvex::samples
