// Widget layout at sizes far past a hand-made screen.
//
// A widget blueprint whose layout is a chain of N overlays, each inside the
// one before: the time to make the widget (its layout elements placed in
// their parents) and the time of one layout pass of its window. Both should
// grow in proportion to N.
//
// Frames of a window (its tick: layout, widget ticks, layout again) holding
// such a chain or a picking panel of scrolling groups of entries, each a
// button with a picture and a text, as the viewer's scene-state list builds
// it: with nothing changed between frames, and with one slot's padding
// changed every frame. The same-run baseline of each is one walk through
// the layout inputs of every widget of the same tree (what telling an
// unchanged frame from a changed one costs without being told of changes).

#include "Blueprint/UserWidget.h"
#include "Blueprint/WidgetLayoutInputs.h"
#include "Blueprint/WidgetWindow.h"
#include "Components/ScrollBox.h"
#include "Components/TextBlock.h"
#include "Content/ContentManifest.h"
#include "World/World.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace
{
UClass* LoadBlueprint(FContentManifest& Manifest, const std::string& Path, const std::string& Json)
{
	if (!Manifest.LoadFromString(R"({"assets": {")" + Path + "\": " + Json + "}}")) return nullptr;
	const FContentAsset* Asset = Manifest.FindAsset(FString(Path.c_str()));
	return Asset ? UClass::GetGeneratedClass(*Asset, UUserWidget::StaticClass()) : nullptr;
}

UClass* ChainBlueprint(FContentManifest& Manifest, int32 Depth)
{
	// A blueprint of its own per depth: generated classes are kept by asset path.
	const std::string Name = "Chain" + std::to_string(Depth);
	std::string Json = R"({"class": "WidgetBlueprint", "parentClass": "UserWidget", "widgets": [)";
	for (int32 Index = 0; Index < Depth; ++Index)
	{
		if (Index > 0) Json += ",";
		Json += R"({"name": "e)" + std::to_string(Index) + R"(", "class": "Overlay")";
		if (Index > 0) Json += R"(, "parent": "e)" + std::to_string(Index - 1) + R"(")";
		Json += "}";
	}
	Json += "]}";
	return LoadBlueprint(Manifest, "/Game/Bench/" + Name + "." + Name, Json);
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

// The picking panel's three blueprints, laid out as the viewer's content lays them out.
struct FPickingPanelClasses
{
	UClass* Panel = nullptr;
	UClass* Group = nullptr;
	UClass* Entry = nullptr;
};

FPickingPanelClasses PickingPanelBlueprints(FContentManifest& Manifest)
{
	FPickingPanelClasses Classes;
	Classes.Entry = LoadBlueprint(Manifest, "/Game/Bench/Entry.Entry", R"({"class": "WidgetBlueprint", "parentClass": "UserWidget", "widgets": [
		{"name": "ObjectButton", "class": "Button", "size": [360, 72]},
		{"name": "ItemContent", "class": "Overlay", "parent": "ObjectButton", "alignment": ["Fill", "Fill"]},
		{"name": "ItemImage", "class": "Image", "parent": "ItemContent", "size": [64, 64], "alignment": ["Left", "Center"], "padding": 4},
		{"name": "Text", "class": "TextBlock", "parent": "ItemContent", "alignment": ["Left", "Center"], "padding": [80, 0, 0, 0]}]})");
	Classes.Group = LoadBlueprint(Manifest, "/Game/Bench/Group.Group", R"({"class": "WidgetBlueprint", "parentClass": "UserWidget", "widgets": [
		{"name": "NameText", "class": "TextBlock", "alignment": ["Left", "Top"]},
		{"name": "ObjectsElements", "class": "ScrollBox", "alignment": ["Fill", "Fill"], "padding": [0, 32, 0, 0]}]})");
	Classes.Panel = LoadBlueprint(Manifest, "/Game/Bench/Panel.Panel", R"({"class": "WidgetBlueprint", "parentClass": "UserWidget", "widgets": [
		{"name": "NameText", "class": "TextBlock", "alignment": ["Center", "Top"], "padding": 8, "text": "Scene states"},
		{"name": "GroupsListBox", "class": "ScrollBox", "alignment": ["Fill", "Fill"], "padding": [16, 48, 16, 80]},
		{"name": "OkButton", "class": "Button", "size": [128, 48], "alignment": ["Left", "Bottom"], "padding": 16},
		{"name": "OkText", "class": "TextBlock", "parent": "OkButton", "text": "OK"},
		{"name": "CancelButton", "class": "Button", "size": [128, 48], "alignment": ["Center", "Bottom"], "padding": 16},
		{"name": "CancelText", "class": "TextBlock", "parent": "CancelButton", "text": "Cancel"}]})");
	return Classes;
}

template <typename T>
T* Element(const UUserWidget* Widget, const TCHAR* Name)
{
	return Cast<T>(Widget->GetWidgetFromName(FName(Name)));
}

// The panel with Entries entries in groups of 100; the slot of its middle
// entry in its group, or null when a blueprint did not load.
UPanelSlot* MakePickingPanel(UWorld* World, const FPickingPanelClasses& Classes, int32 Entries, UUserWidget*& OutPanel)
{
	OutPanel = UUserWidget::CreateWidgetOfClass(Classes.Panel, nullptr, World, nullptr);
	UScrollBox* Groups = OutPanel ? Element<UScrollBox>(OutPanel, TEXT("GroupsListBox")) : nullptr;
	if (!Groups) return nullptr;
	UPanelSlot* Middle = nullptr;
	UScrollBox* Group = nullptr;
	for (int32 Index = 0; Index < Entries; ++Index)
	{
		if (Index % 100 == 0)
		{
			UUserWidget* GroupWidget = UUserWidget::CreateWidgetOfClass(Classes.Group, nullptr, World, nullptr);
			Group = GroupWidget ? Element<UScrollBox>(GroupWidget, TEXT("ObjectsElements")) : nullptr;
			if (!Group) return nullptr;
			Element<UTextBlock>(GroupWidget, TEXT("NameText"))->SetText(FText::FromString(FString::Printf(TEXT("Group %d"), Index / 100)));
			Groups->AddChild(GroupWidget);
		}
		UUserWidget* Entry = UUserWidget::CreateWidgetOfClass(Classes.Entry, nullptr, World, nullptr);
		UTextBlock* Text = Entry ? Element<UTextBlock>(Entry, TEXT("Text")) : nullptr;
		if (!Text) return nullptr;
		Text->SetText(FText::FromString(FString::Printf(TEXT("Scene state %d"), Index)));
		UPanelSlot* EntrySlot = Group->AddChild(Entry);
		if (Index == Entries / 2) Middle = EntrySlot;
	}
	return Middle;
}

// Frames of a window whose widget holds Slot, deep inside it; with
// bChangeSlot the slot's padding changes before every frame.
void RunFrames(benchmark::State& State, UUserWidget* Widget, UPanelSlot* Slot, bool bChangeSlot)
{
	FWidgetWindow* Window = FWidgetWindow::ForWidget(Widget);
	Window->SetSize(FVector2D(480.0f, 640.0f));
	Window->Tick(0.0f);
	int64 Frame = 0;
	for (auto _ : State)
	{
		if (bChangeSlot) Slot->SetPadding(FMargin(0.0f, static_cast<float>(++Frame % 2), 0.0f, 0.0f));
		Window->Tick(1.0f / 90.0f);
		benchmark::DoNotOptimize(Window->GetPaintRecord().Elements.Num());
	}
	State.counters["draw_elements"] = static_cast<double>(Window->GetPaintRecord().Elements.Num());
}

// The baseline: every frame walks the layout inputs of every widget under Widget.
void RunInputWalks(benchmark::State& State, UUserWidget* Widget)
{
	FWidgetLayoutInputs Inputs;
	int64 Same = 0;
	for (auto _ : State) Same += Inputs.Unchanged([Widget](FWidgetLayoutInputs& Walk) { Walk.AddTree(Widget); });
	benchmark::DoNotOptimize(Same);
}

void BM_ChainFrame(benchmark::State& State)
{
	const int32 Depth = static_cast<int32>(State.range(0));
	FContentManifest Manifest;
	UClass* Class = ChainBlueprint(Manifest, Depth);
	UWorld* World = NewObject<UWorld>(GetTransientPackage());
	UUserWidget* Widget = Class ? UUserWidget::CreateWidgetOfClass(Class, nullptr, World, nullptr) : nullptr;
	UWidget* Middle = Widget ? Widget->GetWidgetFromName(FName(FString::Printf(TEXT("e%d"), Depth / 2))) : nullptr;
	if (!Middle || !Middle->Slot)
		State.SkipWithError("the chain's widget was not made");
	else if (State.range(1) == 2)
		RunInputWalks(State, Widget);
	else
		RunFrames(State, Widget, Middle->Slot, State.range(1) != 0);
	World->MarkPendingKill();
	CollectGarbage();
}

void BM_PickingPanelFrame(benchmark::State& State)
{
	FContentManifest Manifest;
	const FPickingPanelClasses Classes = PickingPanelBlueprints(Manifest);
	UWorld* World = NewObject<UWorld>(GetTransientPackage());
	UUserWidget* Panel = nullptr;
	UPanelSlot* Middle =
		Classes.Panel && Classes.Group && Classes.Entry ? MakePickingPanel(World, Classes, static_cast<int32>(State.range(0)), Panel) : nullptr;
	if (!Middle)
		State.SkipWithError("the picking panel was not made");
	else if (State.range(1) == 2)
		RunInputWalks(State, Panel);
	else
		RunFrames(State, Panel, Middle, State.range(1) != 0);
	World->MarkPendingKill();
	CollectGarbage();
}
}

// Deeper chains go far past what any real layout holds.
BENCHMARK(BM_ChainOfNestedElements)->Arg(1000)->Arg(10000)->Arg(30000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
// changed: 0 nothing, 1 one slot's padding every frame, 2 the baseline walk of every widget's inputs.
BENCHMARK(BM_ChainFrame)->ArgNames({"elements", "changed"})->ArgsProduct({{10000, 100000}, {0, 1, 2}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickingPanelFrame)->ArgNames({"entries", "changed"})->ArgsProduct({{4000}, {0, 1, 2}})->Unit(benchmark::kMillisecond);
