// Renders the path tracers' room across the ranks of an MPI job: rank r of
// n is render server r of n and traces only its 4-row bands; rank 0
// gathers the bands into one image and writes it (PNG, PFM). The ranks may
// run on several hosts (mpirun --hostfile); each loads libzelvin itself.
//
//   mpirun -np N zelvin_mpi_render [--tracer mis|pt] [--passes N] [--samples S] [--depth D]
//                                  [--size WxH] [--threads N] [--png out.png] [--pfm out.pfm]
//                                  [--library libzelvin.so]

#include <mpi.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "QuarelToolOptions.h"
#include "room_render.h"

using namespace pathtrace_room;

namespace {

const char* const kUsage =
    "usage: zelvin_mpi_render [--tracer mis|pt] [--passes N] [--samples S] [--depth D]\n"
    "                         [--size WxH] [--threads N] [--png out.png] [--pfm out.pfm] [--library path]\n"
    "  Run under mpirun -np N (or mpirun --hostfile FILE): each rank renders its\n"
    "  4-row bands of the room; rank 0 gathers them into one image and writes the\n"
    "  PNG and the PFM.\n";

// Rank 0's whole image from every rank's frame buffer: the rows of rank r
// lie in its buffer one after another from the top, in serverRows order.
std::vector<float> gatherBands(const std::vector<float>& frame, const RenderOptions& o, int rank, int ranks) {
  const size_t rowFloats = size_t(o.width) * 3;
  const int ownRows = int(serverRows(o.height, rank, ranks).size());
  std::vector<int> counts(static_cast<size_t>(ranks)), offsets(static_cast<size_t>(ranks));
  int total = 0;
  for (int r = 0; r < ranks; ++r) {
    counts[size_t(r)] = int(serverRows(o.height, r, ranks).size() * rowFloats);
    offsets[size_t(r)] = total;
    total += counts[size_t(r)];
  }
  std::vector<float> bands(rank == 0 ? size_t(total) : 0);
  MPI_Gatherv(frame.data(), int(size_t(ownRows) * rowFloats), MPI_FLOAT, bands.data(), counts.data(), offsets.data(),
              MPI_FLOAT, 0, MPI_COMM_WORLD);
  if (rank != 0) return {};
  std::vector<float> image(size_t(o.height) * rowFloats);
  for (int r = 0; r < ranks; ++r) {
    const std::vector<int> rows = serverRows(o.height, r, ranks);
    for (size_t i = 0; i < rows.size(); ++i)
      std::copy_n(bands.begin() + offsets[size_t(r)] + std::ptrdiff_t(i * rowFloats), rowFloats,
                  image.begin() + std::ptrdiff_t(size_t(rows[i]) * rowFloats));
  }
  return image;
}

// Every rank reaches the gather, or every rank stops: a rank that failed
// alone would leave the others waiting.
bool allSucceeded(bool ok) {
  int mine = ok ? 1 : 0, all = 0;
  MPI_Allreduce(&mine, &all, 1, MPI_INT, MPI_MIN, MPI_COMM_WORLD);
  return all == 1;
}

} // namespace

int main(int argc, char** argv) {
  const int optionStatus = quarel_tools::checkToolOptions(argc, argv, kUsage,
                                                          {{"--tracer", true},
                                                           {"--passes", true},
                                                           {"--samples", true},
                                                           {"--depth", true},
                                                           {"--size", true},
                                                           {"--threads", true},
                                                           {"--png", true},
                                                           {"--pfm", true},
                                                           {"--library", true}});
  if (optionStatus >= 0) return optionStatus;
  RenderOptions o;
  if (const int status = parseRenderOptions(argc, argv, o, false, kUsage); status >= 0) return status;
  if (o.library.empty()) o.library = ZELVIN_LIBRARY_PATH;

  MPI_Init(&argc, &argv);
  int rank = 0, ranks = 1;
  MPI_Comm_rank(MPI_COMM_WORLD, &rank);
  MPI_Comm_size(MPI_COMM_WORLD, &ranks);
  o.serverID = rank;
  o.serverCount = ranks;
  int status = 0;
  std::vector<float> frame;
  try {
    frame = renderRoom(o);
  } catch (const std::exception& e) {
    std::cerr << "zelvin_mpi_render: rank " << rank << " failed: " << e.what() << "\n";
    status = 1;
  }
  if (allSucceeded(status == 0)) {
    const std::vector<float> image = gatherBands(frame, o, rank, ranks);
    if (rank == 0) {
      try {
        std::printf("%d rank(s) gathered\n", ranks);
        writeRoomImages(o, image);
      } catch (const std::exception& e) {
        std::cerr << "zelvin_mpi_render: " << e.what() << "\n";
        status = 1;
      }
    }
  } else if (status == 0) {
    status = 1; // another rank failed; its line says why
  }
  MPI_Finalize();
  return status;
}
