// A headless form with a grid and a print component bound to it, the built-in printers
// writing into a folder of the test's own, and helpers to look at what a page draws.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "cells/CellInfo.h"
#include "grid/RyxGrid.h"
#include "platform/backend/Headless.h"
#include "platform/metafile/MetafileEn.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/Strings.h"
#include "platform/user/MessageBox.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Printers.h"
#include "print/RyxPrint.h"

namespace tarvex::test {

// Each test gets its own form, grid and print component, built in SetUp and torn down in TearDown.
// A typical test fills the grid through Sheet, draws a page through Record, then reads the
// metafile back with Texts, Lines or TextLog, or rasterises it with Picture.
class PrintTest : public ::testing::Test {
protected:
    void SetUp() override {
        MessageBoxResponder().Clear();
        // The process id and test name keep test programs running at the same time out of each
        // other's folder; leftovers under the same name are removed before the folder is created.
        Folder = std::filesystem::temp_directory_path() /
                 ("tarvex-print-" + std::to_string(getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(Folder);
        std::filesystem::create_directories(Folder);
        SetPrinterSource(prBuiltIn);
        SetPrintFolder(Folder.string());
        SetPrinterObject(nullptr);
        Form = new TForm(nullptr);
        Form->SetBounds(0, 0, 800, 600);
        Grid = new TRyxGrid(Form);
        Grid->SetParent(Form);
        Print = new TRyxPrint(Form);
        Print->SetRyxGrid(Grid);
        Form->Show();
        headless::Pump();
    }
    void TearDown() override {
        // The form owns the grid and the print component, so this frees all three, and Grid and
        // Print must not be used afterwards.
        delete Form;
        headless::Pump();
        SetPrinterObject(nullptr);
        std::filesystem::remove_all(Folder);
        MessageBoxResponder().Clear();
    }
    // Undoes SetUp's choice of the built-in printers for the current test; the next SetUp selects
    // them again.
    void NoPrinter() {
        SetPrinterSource(prNone);
        SetPrinterObject(nullptr);
    }
    // Rows x Cols cells of the given sizes (screen pixels), "r,c" texts when Texts.
    void Sheet(Integer Rows, Integer Cols, Integer ColWidth = 64, Integer RowHeight = 20, bool Texts = false) {
        Grid->SetRows(Rows);
        Grid->SetCols(Cols);
        for (Integer c = 0; c < Cols; ++c) Grid->SetColWidth(c, ColWidth);
        for (Integer r = 0; r < Rows; ++r) Grid->SetRowHeight(r, RowHeight);
        // Indices start at 0 but the texts at 1, so Cells(0, 0) reads "1,1" and Cells(2, 4) reads
        // "3,5".
        if (Texts)
            for (Integer r = 0; r < Rows; ++r)
                for (Integer c = 0; c < Cols; ++c)
                    Grid->Cells(r, c)->SetText(IntToStr(r + 1) + u"," + IntToStr(c + 1));
        // Runs last, once the sizes and texts are in place.
        Print->Init();
    }
    // The page drawn on a metafile as the preview does, at Scale, into a Rect of the sheet.
    std::unique_ptr<TMetafileEn> Record(Integer Page, double Scale = 1.0, TRect Rect = {57, 57, 737, 1066}) {
        auto m = std::make_unique<TMetafileEn>();
        // Only the sheet grows with Scale, the fraction being cut off: 1.5 gives 1191 x 1684. Rect
        // is passed on as it is, so a caller who wants it scaled must do that first.
        m->SetWidth(Integer(794 * Scale));
        m->SetHeight(Integer(1123 * Scale));
        {
            // The inner block destroys the canvas before the metafile is returned; a VCL metafile
            // canvas hands over its recording on destruction.
            TMetafileCanvasEn c(m.get(), nullptr);
            Print->ScaleX = Print->ScaleY = Scale;
            Print->DrawPage(Page, &c, Rect);
            // Print outlives this call, so the scale goes back to 1.0 for whatever the test does
            // next.
            Print->ScaleX = Print->ScaleY = 1.0;
        }
        return m;
    }
    // The texts the page's recording writes, in order.
    static std::vector<WideString> Texts(TMetafileEn* M);
    // A line of the recording with the pen it was drawn with.
    struct TLogLine {
        Integer X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
        Integer Width = 0;
        uint32_t Style = 0;  // the pen's style word (PS_GEOMETRIC | caps | dash style)
        TColor Color = 0;
    };
    // A text of the recording with its reference point.
    struct TLogText {
        Integer X = 0, Y = 0;
        WideString Text;
    };
    static std::vector<TLogLine> Lines(TMetafileEn* M);
    static std::vector<TLogText> TextLog(TMetafileEn* M);
    // The page played into a bitmap of its size.
    static std::unique_ptr<TBitmap> Picture(TMetafileEn* M);

    std::filesystem::path Folder;
    TForm* Form = nullptr;
    TRyxGrid* Grid = nullptr;
    TRyxPrint* Print = nullptr;
};

inline std::vector<WideString> PrintTest::Texts(TMetafileEn* M) {
    std::vector<WideString> out;
    HENHMETAFILE h = M->GetHandle();
    // The first call, without a buffer, only returns the size in bytes; the second copies the
    // records.
    std::vector<uint8_t> b(GetEnhMetaFileBits(h, 0, nullptr));
    GetEnhMetaFileBits(h, UINT(b.size()), b.data());
    auto u32 = [&](size_t At) {
        uint32_t v;
        std::memcpy(&v, b.data() + At, 4);
        return v;
    };
    // Every record starts with its type and its size in bytes, 4 bytes each. The size at offset 4
    // is the header's own, so the walk begins at the record after it.
    for (size_t at = u32(4); at + 8 <= b.size(); at += u32(at + 4)) {
        if (u32(at) != 84) continue;  // EMR_EXTTEXTOUTW
        const uint32_t n = u32(at + 44), off = u32(at + 48);
        WideString s(n, u'\0');
        // The offset counts from the start of the record and n counts UTF-16 units, so "1,1" has n
        // = 3 and copies 6 bytes.
        std::memcpy(s.data(), b.data() + at + off, n * 2);
        out.push_back(s);
    }
    return out;
}

// Replays just the pen and position records to rebuild each line. Coordinates are those stored in
// the records, with no mapping or transform applied, and lines recorded in other ways, such as
// polylines, are not listed.
inline std::vector<PrintTest::TLogLine> PrintTest::Lines(TMetafileEn* M) {
    std::vector<TLogLine> out;
    HENHMETAFILE h = M->GetHandle();
    std::vector<uint8_t> b(GetEnhMetaFileBits(h, 0, nullptr));
    GetEnhMetaFileBits(h, UINT(b.size()), b.data());
    auto u32 = [&](size_t At) {
        uint32_t v;
        std::memcpy(&v, b.data() + At, 4);
        return v;
    };
    auto i32 = [&](size_t At) { return Integer(int32_t(u32(At))); };
    // Pens by their handle index in the metafile; creating one under an index already used
    // replaces the entry.
    std::map<uint32_t, TLogLine> pens;
    TLogLine pen;
    Integer x = 0, y = 0;
    for (size_t at = u32(4); at + 8 <= b.size(); at += u32(at + 4)) {
        switch (u32(at)) {
            case 38:  // EMR_CREATEPEN
                pens[u32(at + 8)] = TLogLine{0, 0, 0, 0, i32(at + 16), u32(at + 12), TColor(u32(at + 24))};
                break;
            case 95:  // EMR_EXTCREATEPEN
                // Four bitmap fields precede the pen here, so style, width and colour lie 16 bytes
                // further on than in EMR_CREATEPEN.
                pens[u32(at + 8)] = TLogLine{0, 0, 0, 0, i32(at + 32), u32(at + 28), TColor(u32(at + 40))};
                break;
            case 37:  // EMR_SELECTOBJECT
                // This record selects brushes and fonts too; an index not noted as a pen leaves
                // the current pen as it was.
                if (auto it = pens.find(u32(at + 8)); it != pens.end()) pen = it->second;
                break;
            case 27:  // EMR_MOVETOEX
                x = i32(at + 8);
                y = i32(at + 12);
                break;
            case 54: {  // EMR_LINETO
                TLogLine l = pen;
                l.X1 = x;
                l.Y1 = y;
                // The end point becomes the new position, so a move to 10,10 and lines to 50,10
                // and 50,40 give two joined segments, the second starting at 50,10.
                l.X2 = x = i32(at + 8);
                l.Y2 = y = i32(at + 12);
                out.push_back(l);
                break;
            }
            default: break;
        }
    }
    return out;
}

inline std::vector<PrintTest::TLogText> PrintTest::TextLog(TMetafileEn* M) {
    std::vector<TLogText> out;
    HENHMETAFILE h = M->GetHandle();
    std::vector<uint8_t> b(GetEnhMetaFileBits(h, 0, nullptr));
    GetEnhMetaFileBits(h, UINT(b.size()), b.data());
    auto u32 = [&](size_t At) {
        uint32_t v;
        std::memcpy(&v, b.data() + At, 4);
        return v;
    };
    for (size_t at = u32(4); at + 8 <= b.size(); at += u32(at + 4)) {
        if (u32(at) != 84) continue;  // EMR_EXTTEXTOUTW
        const uint32_t n = u32(at + 44), off = u32(at + 48);
        WideString s(n, u'\0');
        std::memcpy(s.data(), b.data() + at + off, n * 2);
        // The point is signed, and where the text lies around it depends on the text alignment in
        // force.
        out.push_back({Integer(int32_t(u32(at + 36))), Integer(int32_t(u32(at + 40))), s});
    }
    return out;
}

inline std::unique_ptr<TBitmap> PrintTest::Picture(TMetafileEn* M) {
    auto b = std::make_unique<TBitmap>();
    b->SetSize(M->GetWidth(), M->GetHeight());
    // Playback paints only what was recorded, so the bitmap needs a white ground first.
    b->GetCanvas()->GetBrush()->SetColor(clWhite);
    b->GetCanvas()->FillRect({0, 0, M->GetWidth(), M->GetHeight()});
    b->GetCanvas()->StretchDraw({0, 0, M->GetWidth(), M->GetHeight()}, M);
    return b;
}

}  // namespace tarvex::test
