// A frame of the viewer in a window against the same frame offscreen, in
// one run, on the generated scenes of 10k and 100k meshes (mechanical mode,
// 1280 by 720, vsync off): the offscreen frame is a tick and the viewport's
// picture (drawn by the GL backend through EGL and read back), the window's
// frame the same tick and picture drawn with the window's context, shown in
// the window. Counters: the medians and ranges of both, and their ratio
// (window over offscreen; the target is 1.1 at most), and the median time
// the showing alone took. Needs a display
// (DISPLAY); without one the case says so and is skipped.

#include "../common/BasicViewerLevel.h"
#include "../common/GeneratedScenePath.h"

#include "ApplicationWindow.h"
#include "ApplicationWindowGLContext.h"
#include "GameFramework/GameViewportClient.h"
#include "OpenGLDrv.h"
#include "Rendering/SceneDrawer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace
{
constexpr int32 SizeX = 1280;
constexpr int32 SizeY = 720;
constexpr int32 FramesPerSide = 20;

struct FSpread
{
	double Median = 0.0;
	double Min = 0.0;
	double Max = 0.0;
};

FSpread SpreadOf(std::vector<double> Seconds)
{
	if (Seconds.empty()) return {};
	std::sort(Seconds.begin(), Seconds.end());
	return {Seconds[Seconds.size() / 2], Seconds.front(), Seconds.back()};
}

// Frames of a tick and the viewport's picture, shown in the window when Shown; their wall-clock lengths
// (and how long the showing took, into Presents).
std::vector<double> RunFrames(UWorld& World, bool bShown, int32 Frames, std::vector<double>* Presents = nullptr)
{
	std::vector<double> Seconds;
	TArray<FColor> Pixels;
	int32 PictureX = 0;
	int32 PictureY = 0;
	for (int32 Frame = 0; Frame < Frames; ++Frame)
	{
		const auto Start = std::chrono::steady_clock::now();
		TickBasicLevel();
		StandIn::TakeViewportPicture(World, Pixels, PictureX, PictureY);
		const auto Drawn = std::chrono::steady_clock::now();
		if (bShown) OpenGLDrv::PresentToWindow(Pixels, PictureX, PictureY);
		const auto End = std::chrono::steady_clock::now();
		Seconds.push_back(std::chrono::duration<double>(End - Start).count());
		if (Presents) Presents->push_back(std::chrono::duration<double>(End - Drawn).count());
	}
	return Seconds;
}

void BM_WindowFrameAgainstOffscreen(benchmark::State& State)
{
	FApplicationWindowOptions Options;
	Options.Title = "viewer_window benchmark";
	Options.SizeX = SizeX;
	Options.SizeY = SizeY;
	Options.bVSync = false;
	std::string Error;
	bool bNoDisplay = false;
	std::unique_ptr<FApplicationWindow> Window = FApplicationWindow::Open(Options, Error, bNoDisplay);
	if (!Window)
	{
		State.SkipWithError(("no window: " + Error).c_str());
		return;
	}
	FApplicationWindowGLContext Context(*Window);
	OpenGLDrv::RegisterSceneDrawer();
	UWorld* World = OpenBasicLevel("-Mech", GeneratedScenePath(int(State.range(0))));
	if (!World || !GEngine->GameViewport)
	{
		State.SkipWithError("the level did not open");
		return;
	}
	GEngine->GameViewport->SetViewportSize(FVector2D(float(SizeX), float(SizeY)));
	std::vector<double> Offscreen;
	std::vector<double> Shown;
	std::vector<double> Presents;
	for (auto _ : State)
	{
		// Each side with its own drawer (its context's geometry uploaded in
		// the first, untimed frames), taking turns.
		for (const bool bInWindow : {false, true})
		{
			StandIn::ReleaseSceneDrawer();
			OpenGLDrv::UseWindowContext(bInWindow ? &Context : nullptr);
			RunFrames(*World, bInWindow, 3);
			const std::vector<double> Seconds = RunFrames(*World, bInWindow, FramesPerSide, bInWindow ? &Presents : nullptr);
			(bInWindow ? Shown : Offscreen).insert((bInWindow ? Shown : Offscreen).end(), Seconds.begin(), Seconds.end());
			if (!bInWindow) continue;
			OpenGLDrv::ReleaseWindowPresent();
			// A thread holds one API's context at a time: EGL's drawer needs the window's let go.
			StandIn::ReleaseSceneDrawer();
			Window->ReleaseContext();
		}
		State.SetIterationTime(SpreadOf(Shown).Median);
	}
	const FSpread Off = SpreadOf(Offscreen);
	const FSpread On = SpreadOf(Shown);
	State.counters["offscreen_ms_median"] = Off.Median * 1e3;
	State.counters["offscreen_ms_min"] = Off.Min * 1e3;
	State.counters["offscreen_ms_max"] = Off.Max * 1e3;
	State.counters["window_ms_median"] = On.Median * 1e3;
	State.counters["window_ms_min"] = On.Min * 1e3;
	State.counters["window_ms_max"] = On.Max * 1e3;
	State.counters["present_ms_median"] = SpreadOf(Presents).Median * 1e3;
	State.counters["window_over_offscreen"] = Off.Median > 0.0 ? On.Median / Off.Median : 0.0;
	StandIn::ReleaseSceneDrawer();
	OpenGLDrv::UseWindowContext(nullptr);
	CloseBasicLevel();
	Window->ReleaseContext();
}
BENCHMARK(BM_WindowFrameAgainstOffscreen)->Arg(10)->Arg(100)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
}
