// The end of what XMacrosOff.h began: the X headers' macros of those names, where a program
// defined them, are back. Without include guard: every such header includes it.
#pragma pop_macro("Bool")
#pragma pop_macro("Button1")
#pragma pop_macro("Button2")
#pragma pop_macro("FontChange")
#pragma pop_macro("KeyPress")
