// What the window tests need beside xdotool, as a person's desktop does it:
//   window_test_tool close <window id>          asks the window to close, as a window manager's close button does
//   window_test_tool compare <file.xwd> <file.png>
//                                               0 when the window's dump (xwd -id) holds the picture's pixels
//   window_test_tool png <file.xwd> <file.png>  writes the dump as PNG, to look at
//   window_test_tool differ <a.png> <b.png>     prints how many pixels of two pictures of one size differ
// A line on standard error says what failed.

#include <X11/Xlib.h>
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
struct FPicture
{
	uint32_t Width = 0;
	uint32_t Height = 0;
	// 8-bit R, G, B per pixel, rows top to bottom.
	std::vector<uint8_t> Rgb;
};

// Index counts 32-bit words, not bytes. The first byte is the highest on any host, so 00 00 01 02
// reads as 258. The caller must make sure the word lies within Bytes.
uint32_t ReadWord(const std::vector<uint8_t>& Bytes, size_t Index)
{
	const uint8_t* At = Bytes.data() + Index * 4;
	return (uint32_t(At[0]) << 24) | (uint32_t(At[1]) << 16) | (uint32_t(At[2]) << 8) | uint32_t(At[3]);
}

// Counts the zero bits below the mask's lowest set bit: 0x00FF0000 gives 16. Testing Mask first
// ends the loop for a zero mask, which gives 0.
int ShiftOf(uint32_t Mask)
{
	int Shift = 0;
	while (Mask && !(Mask & 1u))
	{
		Mask >>= 1;
		++Shift;
	}
	return Shift;
}

// A TrueColor ZPixmap dump of 24 or 32 bits a pixel, as xwd writes it of a window.
bool ReadXwd(const char* Path, FPicture& Out, std::string& Error)
{
	// A file that cannot be opened reads as no bytes and ends in the "too short" error below.
	std::ifstream File(Path, std::ios::binary);
	const std::vector<uint8_t> Bytes((std::istreambuf_iterator<char>(File)), std::istreambuf_iterator<char>());
	// 100 bytes are the 25 words of the fixed header, which covers every ReadWord below (the
	// highest index is 19).
	if (Bytes.size() < 100)
	{
		Error = "not an xwd dump (too short)";
		return false;
	}
	const uint32_t HeaderSize = ReadWord(Bytes, 0);
	const uint32_t Format = ReadWord(Bytes, 2);
	Out.Width = ReadWord(Bytes, 4);
	Out.Height = ReadWord(Bytes, 5);
	const uint32_t ByteOrder = ReadWord(Bytes, 7);
	const uint32_t BitsPerPixel = ReadWord(Bytes, 11);
	const uint32_t BytesPerLine = ReadWord(Bytes, 12);
	const uint32_t Masks[3] = {ReadWord(Bytes, 14), ReadWord(Bytes, 15), ReadWord(Bytes, 16)};
	const uint32_t Colours = ReadWord(Bytes, 19);
	// The pixels follow the header, whose size includes the window's name, and the colour map of
	// 12 bytes an entry. A header of 120 bytes with 256 colours puts them at 120 + 3072 = 3192.
	const size_t Start = size_t(HeaderSize) + size_t(Colours) * 12;
	if (Format != ZPixmap || (BitsPerPixel != 32 && BitsPerPixel != 24) || Start + size_t(BytesPerLine) * Out.Height > Bytes.size())
	{
		Error = "not a 24 or 32 bit ZPixmap xwd dump";
		return false;
	}
	const uint32_t PixelBytes = BitsPerPixel / 8;
	Out.Rgb.resize(size_t(Out.Width) * Out.Height * 3);
	for (uint32_t Y = 0; Y < Out.Height; ++Y)
	{
		for (uint32_t X = 0; X < Out.Width; ++X)
		{
			// Rows are BytesPerLine apart, not Width times PixelBytes, because a row may end in
			// padding.
			const uint8_t* At = Bytes.data() + Start + size_t(Y) * BytesPerLine + size_t(X) * PixelBytes;
			uint32_t Value = 0;
			for (uint32_t Byte = 0; Byte < PixelBytes; ++Byte)
			{
				// With the low byte first, byte 0 gets shift 0; with the high byte first, it gets
				// 24 for a 32-bit pixel and 16 for a 24-bit one.
				const uint32_t Shift = ByteOrder == LSBFirst ? Byte * 8 : (PixelBytes - 1 - Byte) * 8;
				Value |= uint32_t(At[Byte]) << Shift;
			}
			for (int Channel = 0; Channel < 3; ++Channel)
			{
				// A value of 0x00336699 with the mask 0x00FF0000 leaves 0x00330000, which shifted
				// by 16 is 0x33.
				Out.Rgb[(size_t(Y) * Out.Width + X) * 3 + Channel] = uint8_t((Value & Masks[Channel]) >> ShiftOf(Masks[Channel]));
			}
		}
	}
	return true;
}

// Uses libpng's simplified reader: the first call reads the header and so the size, the second
// decodes the pixels. On failure the text libpng left in Image becomes Error.
bool ReadPng(const char* Path, FPicture& Out, std::string& Error)
{
	png_image Image;
	std::memset(&Image, 0, sizeof(Image));
	Image.version = PNG_IMAGE_VERSION;
	if (!png_image_begin_read_from_file(&Image, Path))
	{
		Error = Image.message;
		return false;
	}
	// Must be set before PNG_IMAGE_SIZE, which works out the buffer's size from it. Asking for RGB
	// makes libpng convert other PNG layouts to the three bytes a pixel that ReadXwd also
	// produces.
	Image.format = PNG_FORMAT_RGB;
	Out.Width = Image.width;
	Out.Height = Image.height;
	Out.Rgb.resize(PNG_IMAGE_SIZE(Image));
	if (!png_image_finish_read(&Image, nullptr, Out.Rgb.data(), 0, nullptr))
	{
		Error = Image.message;
		return false;
	}
	return true;
}

// Returns once the request is sent and does not wait for the window to go, so 0 does not mean that
// it closed.
int Close(const char* WindowText)
{
	Display* Connection = XOpenDisplay(nullptr);
	if (!Connection)
	{
		std::fprintf(stderr, "window_test_tool: no display\n");
		return 2;
	}
	XEvent Event;
	std::memset(&Event, 0, sizeof(Event));
	Event.xclient.type = ClientMessage;
	// Base 0 accepts both decimal ids and hexadecimal ones with 0x.
	Event.xclient.window = static_cast<Window>(std::strtoul(WindowText, nullptr, 0));
	Event.xclient.message_type = XInternAtom(Connection, "WM_PROTOCOLS", False);
	Event.xclient.format = 32;
	// WM_PROTOCOLS messages carry several requests; the first data word says that this one is to
	// close.
	Event.xclient.data.l[0] = static_cast<long>(XInternAtom(Connection, "WM_DELETE_WINDOW", False));
	Event.xclient.data.l[1] = CurrentTime;
	// With an empty event mask the X server delivers the event to the client that created the
	// window.
	XSendEvent(Connection, Event.xclient.window, False, NoEventMask, &Event);
	// Waits until the server has handled the event, so an error such as a wrong window id arrives
	// before the connection closes.
	XSync(Connection, False);
	XCloseDisplay(Connection);
	return 0;
}

// The result becomes the exit status: 0 for equal pictures, 1 for a difference in size or pixels,
// 2 when a file could not be read.
int Compare(const char* XwdPath, const char* PngPath)
{
	FPicture Window;
	FPicture Picture;
	std::string Error;
	if (!ReadXwd(XwdPath, Window, Error) || !ReadPng(PngPath, Picture, Error))
	{
		std::fprintf(stderr, "window_test_tool: %s\n", Error.c_str());
		return 2;
	}
	if (Window.Width != Picture.Width || Window.Height != Picture.Height)
	{
		std::fprintf(stderr, "the window is %ux%u, the picture %ux%u\n", Window.Width, Window.Height, Picture.Width, Picture.Height);
		return 1;
	}
	size_t Differing = 0;
	size_t First = 0;
	for (size_t Pixel = 0; Pixel < size_t(Window.Width) * Window.Height; ++Pixel)
	{
		if (std::memcmp(&Window.Rgb[Pixel * 3], &Picture.Rgb[Pixel * 3], 3) == 0) continue;
		// The count is tested before it goes up, so First is set at the first difference only.
		if (Differing++ == 0) First = Pixel;
	}
	if (Differing == 0) return 0;
	// Turns the pixel's index back into a position: index 1290 in a window 1280 wide is (10, 1).
	std::fprintf(stderr, "%zu pixels differ, the first at (%zu, %zu)\n", Differing, First % Window.Width, First / Window.Width);
	return 1;
}

// Differing pixels are a result here, not a failure: the count goes to standard output and the
// status is 0. Pictures of unequal size give 1 and no count.
int Differ(const char* PathA, const char* PathB)
{
	FPicture A;
	FPicture B;
	std::string Error;
	if (!ReadPng(PathA, A, Error) || !ReadPng(PathB, B, Error))
	{
		std::fprintf(stderr, "window_test_tool: %s\n", Error.c_str());
		return 2;
	}
	if (A.Width != B.Width || A.Height != B.Height)
	{
		std::fprintf(stderr, "the pictures are %ux%u and %ux%u\n", A.Width, A.Height, B.Width, B.Height);
		return 1;
	}
	size_t Differing = 0;
	// The comparison adds 0 or 1, so a pixel counts once however many of its channels differ.
	for (size_t Pixel = 0; Pixel < size_t(A.Width) * A.Height; ++Pixel) Differing += std::memcmp(&A.Rgb[Pixel * 3], &B.Rgb[Pixel * 3], 3) != 0;
	std::printf("%zu\n", Differing);
	return 0;
}

int WritePng(const char* XwdPath, const char* PngPath)
{
	FPicture Window;
	std::string Error;
	if (!ReadXwd(XwdPath, Window, Error))
	{
		std::fprintf(stderr, "window_test_tool: %s\n", Error.c_str());
		return 2;
	}
	png_image Image;
	std::memset(&Image, 0, sizeof(Image));
	Image.version = PNG_IMAGE_VERSION;
	Image.width = Window.Width;
	Image.height = Window.Height;
	Image.format = PNG_FORMAT_RGB;
	// A row stride of 0 tells libpng that rows follow each other without padding, as they do in
	// Rgb.
	return png_image_write_to_file(&Image, PngPath, 0, Window.Rgb.data(), 0, nullptr) ? 0 : 2;
}
}

// Each command needs its exact number of arguments; anything else falls through to the usage line
// and status 2.
int main(int ArgC, char* ArgV[])
{
	const std::string Command = ArgC > 1 ? ArgV[1] : "";
	if (Command == "close" && ArgC == 3) return Close(ArgV[2]);
	if (Command == "compare" && ArgC == 4) return Compare(ArgV[2], ArgV[3]);
	if (Command == "png" && ArgC == 4) return WritePng(ArgV[2], ArgV[3]);
	if (Command == "differ" && ArgC == 4) return Differ(ArgV[2], ArgV[3]);
	std::fprintf(
		stderr, "usage: window_test_tool close <window id> | compare <file.xwd> <file.png> | png <file.xwd> <file.png> | differ <a.png> <b.png>\n");
	return 2;
}
