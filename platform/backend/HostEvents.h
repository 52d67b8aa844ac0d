// Tarvex's windows on the screen inside a program that reads SDL's event queue itself.
#pragma once

union SDL_Event;

namespace tarvex {

/// Says that the program reads SDL's event queue itself (`SDL_PollEvent`, `SDL_WaitEvent`,
/// `SDL_WaitEventTimeout`) while Tarvex's windows show on the screen: from now on Tarvex takes
/// from that queue only the events of its own windows and leaves the program's there, and the
/// program hands Tarvex every event it reads, through HandleSdlEvent(). Call it once, after
/// `Application()->Initialize(true)` and before the program's loop reads its first event. It
/// does nothing when Tarvex's windows are not on the screen (the headless display, or a build
/// without the screen).
void ShareSdlEvents();

/// Hands Tarvex an event the program read from SDL's queue; call it first for every event
/// read, on the thread that called `Application()->Initialize`. Tarvex's events are queued as
/// its input, and the program's next `Application()->ProcessMessages()` delivers them.
/// \return true when the event is Tarvex's: input or a window event of one of its windows, its
///         own wake-up (sent when it has something to do, from any thread), or an X event
///         SDL passes on (`SDL_SYSWMEVENT`, which Tarvex asks SDL for on X) about one of its
///         windows. The program passes over it. False: the event is the program's (its
///         windows', their X events included, `SDL_QUIT`, the rest), and always when Tarvex's
///         windows are not on the screen.
bool HandleSdlEvent(const SDL_Event& Event);

}  // namespace tarvex
