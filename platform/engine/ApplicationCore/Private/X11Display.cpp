/*
 * Wraps the few Xlib calls the window needs, with stand-alone versions for builds without X11.
 */
#include "X11Display.h"

#if QUAREL_HAS_X11
#include <X11/Xlib.h>

void X11InitThreads()
{
	XInitThreads();
}

bool X11HasWindowManager(_XDisplay* Display)
{
	// True means "only if it exists": an atom nobody has interned gives None, so the property
	// cannot be set.
	const Atom Check = XInternAtom(Display, "_NET_SUPPORTING_WM_CHECK", True);
	if (Check == None) return false;
	Atom Type = None;
	int Format = 0;
	unsigned long Count = 0;
	unsigned long After = 0;
	unsigned char* Data = nullptr;
	const int Result =
		XGetWindowProperty(Display, DefaultRootWindow(Display), Check, 0, 1, False, AnyPropertyType, &Type, &Format, &Count, &After, &Data);
	if (Data) XFree(Data);
	return Result == Success && Count > 0;
}
#else
void X11InitThreads()
{
}

bool X11HasWindowManager(_XDisplay*)
{
	return true;
}
#endif
