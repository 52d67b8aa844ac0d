// Included by a header after its own includes, with XMacrosOn.h at its end: the names of ours
// that the X headers define as macros (<X11/Xlib.h>: KeyPress, Bool, FontChange, Button1,
// Button2) are set aside meanwhile and given back after, so that a program may include the X
// headers before ours. Without include guard: every such header includes it.
#pragma push_macro("Bool")
#pragma push_macro("Button1")
#pragma push_macro("Button2")
#pragma push_macro("FontChange")
#pragma push_macro("KeyPress")
#undef Bool
#undef Button1
#undef Button2
#undef FontChange
#undef KeyPress
