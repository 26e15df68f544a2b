#pragma once

// What the window needs of Xlib itself, apart from the rest: Xlib's macros
// (None, Status, Bool, ...) would clash with the engine's names.

struct _XDisplay;

// Xlib's connections usable from more than one thread; before any is opened.
void X11InitThreads();
// An EWMH window manager runs on the display (it can make a window full screen).
bool X11HasWindowManager(_XDisplay* Display);
