#pragma once
// The room rendered pass by pass as the path tracer demo and the MPI render
// tool both run it: their options, read alike, and the render itself.

#include <string>
#include <vector>

namespace pathtrace_room {

struct RenderOptions {
  std::string tracer = "mis";
  int passes = 8, samples = 1, depth = 6, width = 320, height = 240;
  int threads = 0; // 0: the device's default
  int serverID = 0, serverCount = 1;
  std::string png, pfm, library;
};

// Reads "--option value" pairs into `o`: -1 when the tool can render with
// them, else the status main returns: 2 after one line naming a value it
// cannot take, or after `usage` for an option it does not know, a missing
// value or a tracer it has not. `server` says whether --server ID/COUNT is
// one of them.
int parseRenderOptions(int argc, char** argv, RenderOptions& o, bool server, const char* usage);

// Renders the room with the options (the server's bands only, compacted
// into the top rows), printing a line per pass: the frame buffer's RGB
// floats, row by row.
std::vector<float> renderRoom(const RenderOptions& o);

// Prints the image's mean radiance and writes the PNG and PFM the options
// name.
void writeRoomImages(const RenderOptions& o, const std::vector<float>& rgb);

// The image rows that server `id` of `count` renders, in the order its
// frame buffer holds them: its 4-row bands, one after another.
std::vector<int> serverRows(int height, int id, int count);

} // namespace pathtrace_room
