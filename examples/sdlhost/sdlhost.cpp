// Tarvex inside an SDL program that reads SDL's events itself, as every SDL program does: the
// program has a window of its own (it counts the keys typed into it and shows the count as a
// bar) and shows a Tarvex form with a grid of amounts beside it. Its loop waits on SDL's queue
// for as long as Tarvex lets it (Application()->GetWaitTimeout()), hands every event it reads
// to Tarvex first (HandleSdlEvent) and keeps the rest; Tarvex, told so once
// (ShareSdlEvents), leaves the program's events in the queue when it reads it.
//   sdlhost               on a screen: both windows until one of them is closed
//   sdlhost PICTURE.png   a person's typing played through SDL's queue (into the grid and into
//                         the program's window), then the form drawn into PICTURE.png. Without
//                         a screen it runs on SDL's dummy display:
//                         SDL_VIDEODRIVER=dummy TARVEX_BACKEND=sdl sdlhost PICTURE.png
#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <string>

#include <tarvex/cells/CellInfo.h>
#include <tarvex/grid/RyxGrid.h>
#include <tarvex/platform/backend/HostEvents.h>
#include <tarvex/platform/rtl/Exceptions.h>
#include <tarvex/platform/rtl/FloatText.h>
#include <tarvex/platform/rtl/NumberText.h>
#include <tarvex/platform/rtl/Strings.h>
#include <tarvex/platform/user/Paint.h>
#include <tarvex/platform/vcl/Forms.h>

using namespace tarvex;

namespace {

constexpr Integer Amounts = 4;

// The program's own window: a bar as long as the keys typed into it.
struct TKeyCounter {
    SDL_Window* Window = nullptr;
    int Keys = 0;
    void Draw() const {
        SDL_Surface* s = SDL_GetWindowSurface(Window);
        if (!s) return;
        SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 255, 255, 255));
        const SDL_Rect bar{10, 40, 20 * Keys, 40};
        SDL_FillRect(s, &bar, SDL_MapRGB(s->format, 40, 110, 200));
        SDL_UpdateWindowSurface(Window);
    }
};

// The SDL window with this title: where a person types once they click into it.
Uint32 WindowTitled(const char* Title) {
    for (Uint32 id = 1; id < 256; ++id)
        if (SDL_Window* w = SDL_GetWindowFromID(id); w && std::strcmp(SDL_GetWindowTitle(w), Title) == 0) return id;
    return 0;
}

// A person's input as the window system reports it through SDL.
void PushText(Uint32 WindowId, const char* Text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = WindowId;
    std::snprintf(e.text.text, sizeof e.text.text, "%s", Text);
    SDL_PushEvent(&e);
}
void PushKey(Uint32 WindowId, SDL_Keycode Key, SDL_Scancode Code) {
    for (const Uint32 type : {Uint32(SDL_KEYDOWN), Uint32(SDL_KEYUP)}) {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = WindowId;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = Key;
        e.key.keysym.scancode = Code;
        SDL_PushEvent(&e);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::string picture = argc > 1 ? argv[1] : "";
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "sdlhost: SDL has no display (%s)\n", SDL_GetError());
        return 1;
    }
    TKeyCounter counter;
    counter.Window = SDL_CreateWindow("Keys counted", 40, 40, 260, 120, SDL_WINDOW_SHOWN);
    const Uint32 counterId = SDL_GetWindowID(counter.Window);
    counter.Draw();
    Application()->Initialize(true);
    int status = 0;
    try {
        if (!Application()->GetScreenBackend())
            throw Exception(u"Tarvex's windows are not on SDL's display: set TARVEX_BACKEND=sdl");
        // From here on Tarvex leaves this program's events in SDL's queue.
        ShareSdlEvents();
        auto* form = Application()->CreateForm<TForm>();
        form->SetText(u"Amounts");
        form->SetBounds(320, 40, 300, 220);
        auto* grid = new TRyxGrid(form);
        grid->SetParent(form);
        grid->SetAlign(alClient);
        grid->SetRows(Amounts + 2);
        grid->SetCols(1);
        grid->SetColWidth(0, 160);
        grid->Cells(0, 0)->SetText(u"Amount");
        grid->Cells(Amounts + 1, 0)->SetText(u"=SUM(A2:A" + IntToStr(Amounts + 1) + u")");
        form->SetActiveControl(grid);
        form->Show();
        grid->SetFocusCell(1, 0);

        bool running = true;
        int turns = 0;   // of the loop below
        // One turn of the program's loop: waits at most Wait ms (-1: until an event comes),
        // gives every event read to Tarvex first, then gives Tarvex its turn.
        auto turn = [&](int Wait) {
            SDL_Event e;
            if (SDL_WaitEventTimeout(&e, Wait)) {
                do {
                    if (HandleSdlEvent(e)) continue;   // one of Tarvex's
                    if (e.type == SDL_QUIT) running = false;
                    if (e.type == SDL_WINDOWEVENT && e.window.windowID == counterId &&
                        e.window.event == SDL_WINDOWEVENT_CLOSE)
                        running = false;
                    if (e.type == SDL_KEYDOWN && e.key.windowID == counterId) {
                        ++counter.Keys;
                        counter.Draw();
                    }
                } while (SDL_PollEvent(&e));
            }
            Application()->ProcessMessages();
            ++turns;
        };

        if (picture.empty()) {
            while (running && !Application()->GetTerminated()) turn(Application()->GetWaitTimeout());
        } else {
            // The person types two amounts into the grid and two keys into the counter.
            const Uint32 formId = WindowTitled("Amounts");
            PushText(formId, "12.5");
            PushKey(formId, SDLK_RETURN, SDL_SCANCODE_RETURN);
            PushKey(counterId, SDLK_a, SDL_SCANCODE_A);
            PushText(formId, "25");
            PushKey(formId, SDLK_RETURN, SDL_SCANCODE_RETURN);
            PushKey(counterId, SDLK_b, SDL_SCANCODE_B);
            for (int i = 0; i < 100 && (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) || Application()->GetWaitTimeout() == 0);
                 ++i)
                turn(0);
            // Then nothing happens for half a second: the loop sleeps in SDL until Tarvex has
            // something to do (a timer of its, none here) or an event comes.
            turns = 0;
            const Uint64 idleUntil = SDL_GetTicks64() + 500;
            for (Uint64 now = SDL_GetTicks64(); now < idleUntil; now = SDL_GetTicks64()) {
                const int left = int(idleUntil - now), wait = Application()->GetWaitTimeout();
                turn(wait < 0 || wait > left ? left : wait);
            }
            const int woke = turns - 1;   // the last wait ends with the half second
            const double total = grid->Cells(Amounts + 1, 0)->GetFormulaValue().AsDouble();
            std::printf("grid: %s and %s typed, total %s; the program's window counted %d keys\n",
                        WideToUtf8(grid->GetCellText(1, 0)).c_str(), WideToUtf8(grid->GetCellText(2, 0)).c_str(),
                        WideToUtf8(FloatToStr(total)).c_str(), counter.Keys);
            std::printf("idle for half a second: the loop woke %d times\n", woke);
            if (!SaveWindowToPng(form->GetHandle(), picture)) {
                std::fprintf(stderr, "sdlhost: could not write %s\n", picture.c_str());
                status = 1;
            }
        }
    } catch (const Exception& e) {
        std::fprintf(stderr, "sdlhost: %s\n", e.what());
        status = 1;
    }
    DoneApplication();
    SDL_DestroyWindow(counter.Window);
    SDL_Quit();
    return status;
}
