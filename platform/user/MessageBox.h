// Message boxes. On a screen, a small modal window of our own, the sign its MB_ICON flag asks
// for drawn left of the text; without one (the headless display, tests) a responder answers
// at once with the next queued answer and records what would have been shown.
#pragma once

#include <string_view>
#include <vector>

#include "UserTypes.h"

namespace tarvex {

constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_OKCANCEL = 0x00000001;
constexpr UINT MB_ABORTRETRYIGNORE = 0x00000002;
constexpr UINT MB_YESNOCANCEL = 0x00000003;
constexpr UINT MB_YESNO = 0x00000004;
constexpr UINT MB_RETRYCANCEL = 0x00000005;
constexpr UINT MB_ICONHAND = 0x00000010;
constexpr UINT MB_ICONERROR = 0x00000010;
constexpr UINT MB_ICONSTOP = 0x00000010;
constexpr UINT MB_ICONQUESTION = 0x00000020;
constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
constexpr UINT MB_ICONWARNING = 0x00000030;
constexpr UINT MB_ICONASTERISK = 0x00000040;
constexpr UINT MB_ICONINFORMATION = 0x00000040;
constexpr UINT MB_DEFBUTTON1 = 0x00000000;
constexpr UINT MB_DEFBUTTON2 = 0x00000100;
constexpr UINT MB_DEFBUTTON3 = 0x00000200;
constexpr UINT MB_APPLMODAL = 0x00000000;
constexpr UINT MB_SYSTEMMODAL = 0x00001000;
constexpr UINT MB_TASKMODAL = 0x00002000;
constexpr UINT MB_SETFOREGROUND = 0x00010000;
constexpr UINT MB_TOPMOST = 0x00040000;
constexpr UINT MB_RIGHT = 0x00080000;
constexpr UINT MB_RTLREADING = 0x00100000;
constexpr UINT MB_TYPEMASK = 0x0000000F;
constexpr UINT MB_ICONMASK = 0x000000F0;
constexpr UINT MB_DEFMASK = 0x00000F00;

int MessageBox(HWND Owner, std::u16string_view Text, std::u16string_view Caption, UINT Type);
inline int MessageBoxW(HWND Owner, std::u16string_view Text, std::u16string_view Caption, UINT Type) {
    return MessageBox(Owner, Text, Caption, Type);
}
// Text and caption in code page 936.
int MessageBoxA(HWND Owner, std::string_view Text, std::string_view Caption, UINT Type);

struct TMessageBoxRecord {
    HWND Owner = nullptr;
    WideString Text;
    WideString Caption;
    UINT Flags = 0;
    int Answer = 0;
};

// The answers of boxes shown without a screen. With nothing queued a box answers its
// default button (IDOK for MB_OK).
class TMessageBoxResponder {
public:
    void Queue(int Answer) { FAnswers.push_back(Answer); }
    const std::vector<TMessageBoxRecord>& Shown() const { return FShown; }
    void Clear() {
        FAnswers.clear();
        FShown.clear();
    }
    int Answer(TMessageBoxRecord Record);
    // True: answer even on a screen (scripted runs of the real program).
    bool AnswerOnScreen = false;

private:
    std::vector<int> FAnswers;
    std::vector<TMessageBoxRecord> FShown;
};

TMessageBoxResponder& MessageBoxResponder();
// The buttons of a box type in order, and the one answered by default.
std::vector<int> MessageBoxButtons(UINT Type);
int MessageBoxDefault(UINT Type);

}  // namespace tarvex
