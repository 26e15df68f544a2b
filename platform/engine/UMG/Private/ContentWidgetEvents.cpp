/*
 * Runs the widget changes that content lists for a blueprint event. ApplyContentWidgetEvent walks
 * up the class chain to the first asset with an action list for the event, and Apply carries out
 * its actions in order. An action either calls a function of the widget or changes one named
 * element, taking values from the event's text arguments by position. Malformed entries, unknown
 * elements and missing arguments are skipped without an error.
 */
#include "ContentWidgetEvents.h"

#include "Blueprint/UserWidget.h"
#include "Components/Border.h"
#include "Components/ProgressBar.h"
#include "Content/ContentAsset.h"
#include "UObject/FunctionCall.h"

#include <charconv>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

namespace
{
// The argument an action names by its position, when there is one.
const FString* ArgumentAt(const nlohmann::json& Action, const char* Key, const TArray<FString>& Arguments)
{
	const auto Found = Action.find(Key);
	if (Found == Action.end() || !Found->is_number_integer()) return nullptr;
	// The range is checked in 64 bits before the cast, so 4294967296 is rejected and does not wrap
	// to 0. The returned pointer refers into Arguments.
	const int64 Index = Found->get<int64>();
	return Index >= 0 && Index < Arguments.Num() ? &Arguments[static_cast<int32>(Index)] : nullptr;
}

// A number as the record writes it; false for text that is not one.
bool ParseNumber(const FString& Text, float& OutValue)
{
	// The local copy keeps the characters alive while they are parsed. The whole text must be used
	// up: "0.5" passes, "0.5x" and " 0.5" do not.
	const std::string Utf8 = TCHAR_TO_UTF8(*Text);
	const char* End = Utf8.data() + Utf8.size();
	const std::from_chars_result Read = std::from_chars(Utf8.data(), End, OutValue);
	return Read.ec == std::errc() && Read.ptr == End;
}

// A "call" excludes everything else in its action. The keys for an element are independent, and
// where several set its visibility, the last one checked wins.
void Apply(UUserWidget& Owner, const nlohmann::json& Action, const TArray<FString>& Arguments)
{
	// A reflected function of the widget itself, without arguments.
	if (const auto Call = Action.find("call"); Call != Action.end() && Call->is_string())
	{
		ProcessEventByName(&Owner, FName(FString(UTF8_TO_TCHAR(Call->get<std::string>().c_str()))));
		return;
	}
	const auto Name = Action.find("widget");
	if (Name == Action.end() || !Name->is_string()) return;
	UWidget* Element = Owner.GetWidgetFromName(FName(FString(UTF8_TO_TCHAR(Name->get<std::string>().c_str()))));
	if (!Element) return;
	if (const FString* Shown = ArgumentAt(Action, "visibleFrom", Arguments))
	{
		// Text other than true or false leaves the visibility alone. Here the element is shown but
		// lets the pointer through, whereas "shownFrom" makes it take part in hit tests.
		if (*Shown == TEXT("true")) Element->SetVisibility(ESlateVisibility::HitTestInvisible);
		if (*Shown == TEXT("false")) Element->SetVisibility(ESlateVisibility::Collapsed);
	}
	if (const FString* Shown = ArgumentAt(Action, "shownFrom", Arguments))
	{
		if (*Shown == TEXT("true")) Element->SetVisibility(ESlateVisibility::Visible);
		if (*Shown == TEXT("false")) Element->SetVisibility(ESlateVisibility::Collapsed);
	}
	if (const FString* Hidden = ArgumentAt(Action, "hiddenFrom", Arguments))
	{
		if (*Hidden == TEXT("false")) Element->SetVisibility(ESlateVisibility::HitTestInvisible);
		if (*Hidden == TEXT("true")) Element->SetVisibility(ESlateVisibility::Collapsed);
	}
	// A colour argument, "(r, g, b, a)": the tint of a border's brush.
	if (const FString* Tint = ArgumentAt(Action, "tintFrom", Arguments))
	{
		FLinearColor Color;
		UBorder* Frame = Cast<UBorder>(Element);
		// A tint with fewer than four readable numbers is dropped whole, so no half-read colour
		// reaches the brush.
		if (Frame && std::sscanf(TCHAR_TO_UTF8(**Tint), "(%f, %f, %f, %f)", &Color.R, &Color.G, &Color.B, &Color.A) == 4)
		{
			// Working on a copy keeps the brush's other settings.
			FSlateBrush Brush = Frame->GetBrush();
			Brush.TintColor = FSlateColor(Color);
			Frame->SetBrush(Brush);
		}
	}
	float Percent = 0.0f;
	const FString* Fraction = ArgumentAt(Action, "percentFrom", Arguments);
	if (UProgressBar* Bar = Cast<UProgressBar>(Element); Bar && Fraction && ParseNumber(*Fraction, Percent)) Bar->SetPercent(Percent);
}
}

void StandIn::ApplyContentWidgetEvent(UObject* Object, FName Name, const TArray<FString>& Arguments)
{
	UUserWidget* Widget = Cast<UUserWidget>(Object);
	if (!Widget) return;
	const std::string Event = TCHAR_TO_UTF8(*Name.ToString());
	// The most derived blueprint that implements the event runs it.
	for (const UClass* Class = Widget->GetClass(); Class; Class = Class->GetSuperClass())
	{
		const FContentAsset* Asset = Class->GetContentAsset();
		if (!Asset || !Asset->GetProperties().is_object()) continue;
		const auto Events = Asset->GetProperties().find("events");
		if (Events == Asset->GetProperties().end() || !Events->is_object()) continue;
		const auto Actions = Events->find(Event);
		if (Actions == Events->end() || !Actions->is_array()) continue;
		// An empty list also counts as an implementation: nothing is applied, and the parent's
		// actions do not run.
		for (const nlohmann::json& Action : *Actions)
		{
			if (Action.is_object()) Apply(*Widget, Action, Arguments);
		}
		return;
	}
}
