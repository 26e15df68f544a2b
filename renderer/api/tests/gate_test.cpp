#include "api/render_gate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

// A tile on another thread: waits at the gate, then reports what it sees.
struct Tile {
  std::atomic<bool> passed{false};
  std::atomic<bool> sawFinish{false};
  std::thread thread{[this] {
    RenderCheckPause();
    sawFinish = RenderCheckFinish();
    passed = true;
  }};
  ~Tile() {
    if (thread.joinable()) thread.join();
  }
};

TEST(RenderGateTest, APausedTileWaitsUntilResumed) {
  RenderSyncInit();
  RenderPauseResume();
  Tile tile;
  std::this_thread::sleep_for(50ms);
  EXPECT_FALSE(tile.passed);
  RenderPauseResume();
  tile.thread.join();
  EXPECT_TRUE(tile.passed);
  EXPECT_FALSE(tile.sawFinish);
}

TEST(RenderGateTest, FinishWhilePausedWakesTheTileWhichThenSeesTheFinish) {
  RenderSyncInit();
  RenderPauseResume();
  Tile tile;
  std::this_thread::sleep_for(50ms);
  EXPECT_FALSE(tile.passed);
  RenderFinishFrame();
  tile.thread.join();
  EXPECT_TRUE(tile.sawFinish);
  EXPECT_EQ(zelvin::pauseRendering.load(), 1);
  RenderSyncInit(); // a new frame clears the request
  EXPECT_FALSE(RenderCheckFinish());
}

TEST(RenderGateTest, TwoTogglesLeaveTheGateRunning) {
  RenderSyncInit();
  RenderPauseResume();
  RenderPauseResume();
  EXPECT_EQ(zelvin::pauseRendering.load(), 1);
  RenderCheckPause();  // returns at once
  RenderFinishFrame(); // while running: only the request
  EXPECT_TRUE(RenderCheckFinish());
  EXPECT_EQ(zelvin::pauseRendering.load(), 1);
  RenderSyncInit();
}

} // namespace
