// tarvex: the demo and command-line tool.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/backend/Backend.h"
#include "platform/rtl/Strings.h"
#include "platform/user/Paint.h"
#include "platform/user/SysColors.h"
#include "platform/vcl/Forms.h"

using namespace tarvex;

namespace {

// A small control that paints lines, hatches, Chinese text and a picture made in code;
// arrow keys and clicks move a marker, and the last key is shown.
class TDemoPanel : public TCustomControl {
public:
    explicit TDemoPanel(TComponent* AOwner) : TCustomControl(AOwner) {
        SetTabStop(true);
        FControlStyle.Include(csOpaque);
        MakePicture();
    }
    ~TDemoPanel() override {
        if (FPicture) DeleteObject(FPicture);
    }

protected:
    void CreateParams(TCreateParams& Params) override {
        TCustomControl::CreateParams(Params);
        Params.ExStyle |= WS_EX_CLIENTEDGE;
    }

    void Paint() override {
        HDC dc = GetCanvasHandle();
        TRect r = GetClientRect();
        HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
        FillRect(dc, &r, white);
        DeleteObject(white);

        // A grid of thin lines, like a ledger.
        HPEN grid = CreatePen(PS_SOLID, 1, RGB(192, 192, 192));
        HGDIOBJ oldPen = SelectObject(dc, grid);
        for (int x = 10; x < r.Right; x += 60) {
            MoveToEx(dc, x, 10, nullptr);
            LineTo(dc, x, 130);
        }
        for (int y = 10; y <= 130; y += 20) {
            MoveToEx(dc, 10, y, nullptr);
            LineTo(dc, r.Right - 10, y);
        }
        SelectObject(dc, oldPen);
        DeleteObject(grid);

        // Hatched boxes, one per style.
        for (int i = 0; i < 6; ++i) {
            HBRUSH h = CreateHatchBrush(i, RGB(0, 0, 160));
            TRect box = Bounds(10 + i * 50, 145, 42, 42);
            HGDIOBJ ob = SelectObject(dc, h);
            Rectangle(dc, box.Left, box.Top, box.Right, box.Bottom);
            SelectObject(dc, ob);
            DeleteObject(h);
        }

        // Chinese text in 宋体 9.
        LOGFONTW lf{};
        lf.lfHeight = -12;
        lf.lfWeight = 400;
        lf.lfCharSet = 134;
        std::memcpy(lf.lfFaceName, u"宋体", 3 * sizeof(char16_t));
        HFONT font = CreateFontIndirectW(&lf);
        HGDIOBJ oldFont = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(0, 0, 0));
        const WideString lines[] = {W("宋体9号 中文 Latin 123"), W("金额合计：￥1,234.56"), FLastKey};
        for (int i = 0; i < 3; ++i) TextOutW(dc, 16, 14 + i * 20, lines[i].c_str(), static_cast<int>(lines[i].size()));
        SelectObject(dc, oldFont);
        DeleteObject(font);

        // The picture.
        HDC mem = CreateCompatibleDC(dc);
        HGDIOBJ oldBmp = SelectObject(mem, FPicture);
        BitBlt(dc, r.Right - 80, 145, 64, 48, mem, 0, 0, SRCCOPY);
        SelectObject(mem, oldBmp);
        DeleteDC(mem);

        // The marker.
        HBRUSH red = CreateSolidBrush(RGB(220, 0, 0));
        HGDIOBJ ob = SelectObject(dc, red);
        HGDIOBJ op = SelectObject(dc, GetStockObject(NULL_PEN));
        Ellipse(dc, FMarker.X - 6, FMarker.Y - 6, FMarker.X + 7, FMarker.Y + 7);
        SelectObject(dc, op);
        SelectObject(dc, ob);
        DeleteObject(red);
    }

    void KeyDown(WORD& Key, TShiftState Shift) override {
        TCustomControl::KeyDown(Key, Shift);
        int dx = Key == VK_LEFT ? -10 : Key == VK_RIGHT ? 10 : 0;
        int dy = Key == VK_UP ? -10 : Key == VK_DOWN ? 10 : 0;
        if (dx || dy) MoveMarker({FMarker.X + dx, FMarker.Y + dy});
        FLastKey = W("最后按键：") + KeyName(Key);
        Invalidate();
    }

    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override {
        TCustomControl::MouseDown(Button, Shift, X, Y);
        SetFocus();
        MoveMarker({X, Y});
    }

private:
    static WideString KeyName(WORD Key) {
        switch (Key) {
            case VK_LEFT: return W("左");
            case VK_RIGHT: return W("右");
            case VK_UP: return W("上");
            case VK_DOWN: return W("下");
        }
        if ((Key >= 'A' && Key <= 'Z') || (Key >= '0' && Key <= '9')) return WideString(1, static_cast<WideChar>(Key));
        return u"#" + Utf8ToWide(std::to_string(Key));
    }

    void MoveMarker(TPoint P) {
        TRect r = GetClientRect();
        FMarker = {std::clamp(P.X, 0, std::max(0, r.Right - 1)), std::clamp(P.Y, 0, std::max(0, r.Bottom - 1))};
        Invalidate();
    }

    // A 64 x 48 colour gradient with a sun, made pixel by pixel.
    void MakePicture() {
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bi.bmiHeader.biWidth = 64;
        bi.bmiHeader.biHeight = -48;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        FPicture = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (!FPicture || !bits) return;
        auto* px = static_cast<uint32_t*>(bits);
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) {
                int dx = x - 44, dy = y - 14;
                bool sun = dx * dx + dy * dy < 64;
                uint32_t r = sun ? 255 : 40 + x * 2, g = sun ? 200 : 90 + y * 3, b = sun ? 0 : 220 - y * 2;
                if (y > 34) { r = 30; g = 140 + (x % 8 < 4 ? 10 : 0); b = 40; }
                px[y * 64 + x] = (r << 16) | (g << 8) | b;
            }
        GdiFlush();
    }

    HBITMAP FPicture = nullptr;
    TPoint FMarker{160, 80};
    WideString FLastKey = W("最后按键：（无）");
};

class TDemoForm : public TForm {
public:
    explicit TDemoForm(TComponent* AOwner) : TForm(AOwner) {
        SetText(W("Tarvex 演示"));
        SetBorderStyle(bsSingle);
        SetPosition(poScreenCenter);
        SetBounds(0, 0, 400, 280);
        Panel = new TDemoPanel(this);
        Panel->SetParent(this);
        Panel->SetAlign(alClient);
        SetActiveControl(Panel);
    }
    TDemoPanel* Panel;
};

int RunDemo() {
    Application()->Initialize(true);
    auto* form = Application()->CreateForm<TDemoForm>();
    if (Application()->GetScreenBackend()) {
        Application()->Run();
        DoneApplication();
        return 0;
    }
    form->Show();
    Application()->ProcessMessages();
    std::filesystem::path dir = std::filesystem::current_path() / "out";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::string file = (dir / "demo-form.png").string();
    bool ok = SaveWindowToPng(form->GetHandle(), file);
    DoneApplication();
    if (!ok) {
        std::fprintf(stderr, "tarvex: could not write %s\n", file.c_str());
        return 1;
    }
    std::printf("No screen: the demo form was written to %s\n", file.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const char* cmd = argc > 1 ? argv[1] : "demo";
    if (std::strcmp(cmd, "demo") != 0) {
        std::fprintf(stderr, "usage: tarvex demo\n");
        return 2;
    }
    return RunDemo();
}
