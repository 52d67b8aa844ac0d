// Reads one file as a program using the library would, for tools/corpus-check.sh, and prints
// what it read as lines of tab-separated fields (UTF-8; "\\", "\t", "\n" and "\r" escaped):
//   corpus_read sheet FILE   the grid's import of the first sheet: "ok ROWS COLS", "warning
//                            TEXT" when the import says something, then "cell ROW COL TEXT"
//                            for each cell with text (a check box's state as TRUE or FALSE,
//                            and "checkbox ROW COL" after it), and for each formula cell
//                            "result ROW COL KIND VALUE", what the workbook stored as its
//                            result (KIND number, bool, error, text or empty; a number to full
//                            precision); or "refused REASON"
//   corpus_read gif FILE     the picture: "ok FRAMES WIDTH HEIGHT", "frame LEFT TOP WIDTH HEIGHT",
//                            "pixels RRGGBB..." of the first frame in the colours it is drawn
//                            with ("------" for an index outside its colour table), "draw ok"
//                            or "draw failed REASON"; or "refused"
//   corpus_read rtf FILE     the rich text control's text after loading the file: "text TEXT"
//   corpus_read metafile FILE  the metafile picture: "ok WIDTH HEIGHT" (its pixels), then "ink
//                            LEFT TOP RIGHT BOTTOM": the box around what it draws stretched
//                            over a white bitmap of its proportions (at most 400 pixels a
//                            side), in fractions of the picture ("ink none" for nothing); or
//                            "refused REASON"
// A crash, a hang or a blow-up shows as the process's end; the caller bounds time and memory.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "cells/CellInfo.h"
#include "gif/GIFImage.h"
#include "grid/RyxGrid.h"
#include "platform/backend/Headless.h"
#include "platform/metafile/MetafileEn.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"
#include "platform/sheet/SheetModel.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Pictures.h"
#include "richtext/RyxRichEdit.h"

using namespace tarvex;

namespace {

std::string Escaped(const std::string& S) {
    std::string out;
    out.reserve(S.size());
    for (char c : S) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default: out += c;
        }
    }
    return out;
}

std::string Escaped(const WideString& S) { return Escaped(WideToUtf8(S)); }

// The stored results of the first sheet's formulas, which a reader that does not compute
// compares; the grid's import takes the sheet from A1, so its cells are the grid's.
void PrintResults(const WideString& File) {
    std::unique_ptr<TSheetBook> book;
    try {
        book = ReadWorkbookFile(WideToUtf8(File));
    } catch (const Exception&) {
        return;
    }
    const TSheetData* sheet = nullptr;
    for (const auto& s : book->Sheets)
        if (!sheet && s->Type == stWorksheet) sheet = s.get();
    if (!sheet) return;
    for (size_t r = 0; r < sheet->RowCount(); ++r) {
        const auto& row = sheet->Row(int32_t(r));
        for (size_t c = 0; c < row.size(); ++c) {
            const TSheetCell& cell = row[c];
            if (cell.Kind != skFormula) continue;
            std::string kind = "empty", value;
            switch (cell.ResultKind) {
                case skNumber: {
                    char buf[40];
                    std::snprintf(buf, sizeof buf, "%.17g", cell.Number);
                    kind = "number", value = buf;
                    break;
                }
                case skBoolean: kind = "bool", value = cell.Number != 0 ? "TRUE" : "FALSE"; break;
                case skError: kind = "error", value = book->Text(cell.Result); break;
                case skString: kind = "text", value = book->Text(cell.Result); break;
                default: break;
            }
            std::printf("result\t%d\t%d\t%s\t%s\n", int(r), int(c), kind.c_str(), Escaped(value).c_str());
        }
    }
}

int ReadSheet(TForm* Form, const WideString& File) {
    auto* grid = new TRyxGrid(Form);
    grid->SetParent(Form);
    headless::Pump();
    if (!grid->ImportFromExcel(File, nullptr)) {
        std::printf("refused\t%s\n", Escaped(grid->GetLastExchangeError()).c_str());
        return 0;
    }
    std::printf("ok\t%d\t%d\n", int(grid->GetRows()), int(grid->GetCols()));
    if (!grid->GetLastExchangeError().empty())
        std::printf("warning\t%s\n", Escaped(grid->GetLastExchangeError()).c_str());
    for (Integer r = 0; r < grid->GetRows(); ++r)
        for (Integer c = 0; c < grid->GetCols(); ++c) {
            // A check box shows its state, not a text: TRUE or FALSE of the workbook.
            const TCellInfo* cell = grid->PeekCell(r, c);
            const bool box = cell && cell->GetCellType() == ctCheckBox;
            const WideString text = box ? WideString(cell->GetChecked() ? u"TRUE" : u"FALSE") : grid->GetCellText(r, c);
            if (!text.empty()) std::printf("cell\t%d\t%d\t%s\n", int(r), int(c), Escaped(text).c_str());
            if (box) std::printf("checkbox\t%d\t%d\n", int(r), int(c));
            // What a person sees: a formula's value, a number through its format.
            if (!box && !text.empty())
                std::printf("shown\t%d\t%d\t%s\n", int(r), int(c), Escaped(grid->CellDisplayText(r, c)).c_str());
        }
    PrintResults(File);
    return 0;
}

int ReadMetafile(const WideString& File) {
    StartMetafileUnit();
    TMetafileEn picture;
    try {
        TFileStream s(File, fmOpenRead);
        picture.LoadFromStream(&s);
    } catch (const Exception& e) {
        std::printf("refused\t%s\n", Escaped(std::string(e.what())).c_str());
        return 0;
    }
    const int w = picture.GetWidth(), h = picture.GetHeight();
    std::printf("ok\t%d\t%d\n", w, h);
    const double scale = 400.0 / std::max({w, h, 1});
    const int bw = std::clamp(int(std::lround(w * scale)), 1, 400);
    const int bh = std::clamp(int(std::lround(h * scale)), 1, 400);
    TBitmap b;
    b.SetSize(bw, bh);
    TCanvas* c = b.GetCanvas();
    c->GetBrush()->SetColor(clWhite);
    c->FillRect(TRect{0, 0, bw, bh});
    c->StretchDraw(TRect{0, 0, bw, bh}, &picture);
    int l = bw, t = bh, r = -1, bottom = -1;
    for (int y = 0; y < bh; ++y)
        for (int x = 0; x < bw; ++x)
            if ((c->GetPixel(x, y) & 0xFFFFFF) != 0xFFFFFF) {
                l = std::min(l, x);
                r = std::max(r, x + 1);
                t = std::min(t, y);
                bottom = std::max(bottom, y + 1);
            }
    if (r < 0) std::printf("ink\tnone\n");
    else
        std::printf("ink\t%.4f\t%.4f\t%.4f\t%.4f\n", double(l) / bw, double(t) / bh, double(r) / bw,
                    double(bottom) / bh);
    return 0;
}

// Frames beyond this many pixels are not printed: the check compares sizes only then.
constexpr int64_t kMaxPrintedPixels = int64_t(1) << 22;

int ReadGif(const WideString& File) {
    StartGIFUnit();
    TPicture picture;
    try {
        picture.LoadFromFile(File);
    } catch (const Exception& e) {
        std::printf("refused\t%s\n", Escaped(std::string(e.what())).c_str());
        return 0;
    }
    auto* gif = dynamic_cast<TGIFImage*>(picture.GetGraphic());
    if (!gif) {
        std::printf("refused\tnot loaded as a GIF picture\n");
        return 0;
    }
    int frames = 0;
    TGIFSubImage* first = nullptr;
    for (int i = 0; i < gif->GetImages()->Count(); ++i) {
        TGIFSubImage* f = gif->GetImages()->GetImage(i);
        if (f->GetEmpty()) continue;
        if (!first) first = f;
        ++frames;
    }
    std::printf("ok\t%d\t%d\t%d\n", frames, gif->GetWidth(), gif->GetHeight());
    if (first) {
        std::printf("frame\t%d\t%d\t%d\t%d\n", first->GetLeft(), first->GetTop(), first->GetWidth(), first->GetHeight());
        const int64_t n = int64_t(first->GetWidth()) * first->GetHeight();
        if (n <= kMaxPrintedPixels && first->GetDataSize() == n) {
            const TGIFColorMap* map = first->GetDrawColorMap();
            const int count = map ? map->GetCount() : 0;
            const uint8_t* data = first->GetData();
            std::string line = "pixels\t";
            line.reserve(size_t(n) * 6 + 8);
            char hex[8];
            for (int64_t i = 0; i < n; ++i) {
                const int index = data[i];
                if (index >= count) {
                    line += "------";
                    continue;
                }
                const TGIFColor& c = map->Entry(index);
                std::snprintf(hex, sizeof hex, "%02x%02x%02x", c.Red, c.Green, c.Blue);
                line += hex;
            }
            std::printf("%s\n", line.c_str());
        }
    }
    // A user's program draws what it loaded.
    try {
        TBitmap canvas;
        canvas.SetSize(32, 32);
        canvas.GetCanvas()->StretchDraw(TRect{0, 0, 32, 32}, gif);
        std::printf("draw\tok\n");
    } catch (const Exception& e) {
        std::printf("draw\tfailed\t%s\n", Escaped(std::string(e.what())).c_str());
    }
    return 0;
}

// The text the control shows: a link keeps its instruction as hidden text before what it
// shows (so that a document written again keeps the link), and hidden text is not shown.
WideString ShownText(HWND Edit) {
    GETTEXTLENGTHEX length{GTL_DEFAULT, 1200};
    std::u16string text(size_t(SendMessage(Edit, EM_GETTEXTLENGTHEX, WPARAM(&length), 0)) + 1, u'\0');
    GETTEXTEX get{DWORD(text.size() * 2), GT_NOHIDDENTEXT, 1200, nullptr, nullptr};
    text.resize(size_t(SendMessage(Edit, EM_GETTEXTEX, WPARAM(&get), LPARAM(text.data()))));
    return text;
}

int ReadRtf(TForm* Form, const WideString& File) {
    InitRichEdit();
    auto* edit = new TRyxRichEdit(Form);
    edit->SetParent(Form);
    edit->SetBounds(10, 10, 400, 300);
    // A document, not a field: no length limit.
    edit->SetMaxLength(0);
    headless::Pump();
    try {
        edit->GetLines()->LoadFromFile(File);
    } catch (const Exception& e) {
        std::printf("refused\t%s\n", Escaped(std::string(e.what())).c_str());
        return 0;
    }
    std::printf("text\t%s\n", Escaped(ShownText(edit->GetHandle())).c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: corpus_read sheet|gif|rtf|metafile FILE\n");
        return 2;
    }
    const std::string kind = argv[1];
    const WideString file = Utf8ToWide(argv[2]);
    if (kind == "gif") return ReadGif(file);
    if (kind == "metafile") return ReadMetafile(file);
    std::unique_ptr<TForm> form(new TForm(nullptr));
    form->SetBounds(0, 0, 800, 600);
    form->Show();
    headless::Pump();
    int status = 2;
    if (kind == "sheet") status = ReadSheet(form.get(), file);
    else if (kind == "rtf") status = ReadRtf(form.get(), file);
    else std::fprintf(stderr, "corpus_read: unknown kind %s\n", kind.c_str());
    form.reset();
    headless::Pump();
    std::fflush(stdout);
    return status;
}
