// A widget blueprint whose layout is a chain of N overlays, each inside the
// one before: the time to make the widget (its layout elements placed in
// their parents) and the time of one layout pass of its window. Both should
// grow in proportion to N.

#include "Blueprint/UserWidget.h"
#include "Blueprint/WidgetWindow.h"
#include "Content/ContentManifest.h"
#include "World/World.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace
{
UClass* ChainBlueprint(FContentManifest& Manifest, int32 Depth)
{
	// A blueprint of its own per depth: generated classes are kept by asset path.
	const std::string Path = "/Game/Bench/Chain" + std::to_string(Depth) + ".Chain" + std::to_string(Depth);
	std::string Json = R"({"assets": {")" + Path + R"(": {"class": "WidgetBlueprint", "parentClass": "UserWidget", "widgets": [)";
	for (int32 Index = 0; Index < Depth; ++Index)
	{
		if (Index > 0) Json += ",";
		Json += R"({"name": "e)" + std::to_string(Index) + R"(", "class": "Overlay")";
		if (Index > 0) Json += R"(, "parent": "e)" + std::to_string(Index - 1) + R"(")";
		Json += "}";
	}
	Json += "]}}}";
	if (!Manifest.LoadFromString(Json)) return nullptr;
	const FContentAsset* Asset = Manifest.FindAsset(FString(Path.c_str()));
	return Asset ? UClass::GetGeneratedClass(*Asset, UUserWidget::StaticClass()) : nullptr;
}

double Milliseconds(const std::chrono::steady_clock::time_point& Since)
{
	return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Since).count();
}

void BM_ChainOfNestedElements(benchmark::State& State)
{
	const int32 Depth = static_cast<int32>(State.range(0));
	FContentManifest Manifest;
	UClass* Class = ChainBlueprint(Manifest, Depth);
	UWorld* World = NewObject<UWorld>(GetTransientPackage());
	if (!Class)
	{
		State.SkipWithError("the chain's blueprint did not load");
		return;
	}
	double MakeMs = 0.0, LayOutMs = 0.0;
	for (auto _ : State)
	{
		const auto Start = std::chrono::steady_clock::now();
		UUserWidget* Widget = UUserWidget::CreateWidgetOfClass(Class, nullptr, World, nullptr);
		MakeMs = Milliseconds(Start);
		FWidgetWindow* Window = Widget ? FWidgetWindow::ForWidget(Widget) : nullptr;
		if (!Window)
		{
			State.SkipWithError("the chain's widget was not made");
			break;
		}
		Window->SetSize(FVector2D(400.0f, 300.0f));
		const auto LayOutStart = std::chrono::steady_clock::now();
		Window->LayOut();
		LayOutMs = Milliseconds(LayOutStart);
		State.SetIterationTime((MakeMs + LayOutMs) / 1000.0);
		Widget->MarkPendingKill();
	}
	State.counters["make_ms"] = MakeMs;
	State.counters["layout_ms"] = LayOutMs;
	World->MarkPendingKill();
	CollectGarbage();
}
}

// Deeper chains go far past what any real layout holds; the layout pass
// walks the chain recursively.
BENCHMARK(BM_ChainOfNestedElements)->Arg(1000)->Arg(10000)->Arg(30000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
