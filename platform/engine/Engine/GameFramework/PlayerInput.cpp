/*
 * Turns raw key, axis and touch events into calls on the bindings of input components. The input
 * functions call no bindings: they update the state and queue events, and ProcessInputStack then
 * takes the queues and walks the stack from the top. Action and axis mappings, loaded from the
 * project settings, translate keys into the names that bindings use. A key event consumed by one
 * component is hidden from the action and key bindings below it, but axis values are not.
 */
#include "GameFramework/PlayerInput.h"

#include "Components/InputComponent.h"
#include "Content/ContentManifest.h"

#include <nlohmann/json.hpp>

#include <cmath>

DEFINE_UCLASS(UPlayerInput)

namespace
{
FName ReadName(const nlohmann::json& Entry, const char* Key)
{
	const auto It = Entry.find(Key);
	// A missing field or one that is not text gives the None name, and the loaders skip such
	// entries.
	return It != Entry.end() && It->is_string() ? FName(FString(It->get<std::string>().c_str())) : FName();
}

bool IsMouseAxis(const FKey& Key)
{
	// These keys report movement since the last frame, not a held position, so their values are
	// summed and reset per frame.
	return Key == EKeys::MouseX || Key == EKeys::MouseY || Key == EKeys::MouseWheelAxis;
}

// Within Bound: a value that is not a number is no input at all.
float Bounded(float Value, float Bound)
{
	// Order comparisons with NaN are false, so a clamp alone could let it through.
	return std::isnan(Value) ? 0.0f : FMath::Clamp(Value, -Bound, Bound);
}
}

UPlayerInput::UPlayerInput()
{
	GetDefaultMappings(ActionMappings, AxisMappings);
}

void UPlayerInput::GetDefaultMappings(TArray<FInputActionKeyMapping>& OutActions, TArray<FInputAxisKeyMapping>& OutAxes)
{
	// Emptied before any check, so a project without usable input settings ends with no mappings,
	// not the old ones.
	OutActions.Reset();
	OutAxes.Reset();
	const nlohmann::json& Project = FContentManifest::Get().GetProjectSettings();
	const auto Input = Project.find("input");
	if (Input == Project.end() || !Input->is_object()) return;
	const auto Actions = Input->find("actionMappings");
	if (Actions != Input->end() && Actions->is_array())
	{
		for (const auto& Entry : *Actions)
		{
			if (!Entry.is_object()) continue;
			const FName Name = ReadName(Entry, "name");
			const FName Key = ReadName(Entry, "key");
			if (Name.IsNone() || Key.IsNone()) continue;
			auto Flag = [&Entry](const char* Field) { return Entry.contains(Field) && Entry[Field].is_boolean() && Entry[Field].get<bool>(); };
			OutActions.Add(FInputActionKeyMapping(Name, FKey(Key), Flag("shift"), Flag("ctrl"), Flag("alt"), Flag("cmd")));
		}
	}
	const auto Axes = Input->find("axisMappings");
	if (Axes != Input->end() && Axes->is_array())
	{
		for (const auto& Entry : *Axes)
		{
			if (!Entry.is_object()) continue;
			const FName Name = ReadName(Entry, "name");
			const FName Key = ReadName(Entry, "key");
			if (Name.IsNone() || Key.IsNone()) continue;
			const float Scale = Entry.contains("scale") && Entry["scale"].is_number() ? Entry["scale"].get<float>() : 1.0f;
			OutAxes.Add(FInputAxisKeyMapping(Name, FKey(Key), Scale));
		}
	}
}

void UPlayerInput::ForceRebuildingKeyMaps(bool bRestoreDefaults)
{
	// Mappings are searched directly on each use, so there is no derived key map to rebuild.
	if (bRestoreDefaults) GetDefaultMappings(ActionMappings, AxisMappings);
}

void UPlayerInput::AddActionMapping(const FInputActionKeyMapping& KeyMapping)
{
	// A repeated mapping would run its bindings twice for one event.
	ActionMappings.AddUnique(KeyMapping);
}

void UPlayerInput::AddAxisMapping(const FInputAxisKeyMapping& KeyMapping)
{
	// A repeated mapping would count double in GetAxisValueOf.
	AxisMappings.AddUnique(KeyMapping);
}

bool UPlayerInput::InputKey(FKey Key, EInputEvent Event, float AmountDepressed, bool /*bGamepad*/)
{
	if (!Key.IsValid()) return false;
	FKeyState& State = KeyStates.FindOrAdd(Key);
	// Queued in order, so a press and release within one frame both reach the bindings, although
	// bDown is already false by then.
	State.PendingEvents.Add(Event);
	if (Event == IE_Pressed)
	{
		State.bDown = true;
		State.Value = Bounded(AmountDepressed, MaxKeyAxisValue);
	}
	else if (Event == IE_Released)
	{
		State.bDown = false;
		State.Value = 0.0f;
	}
	return true;
}

bool UPlayerInput::InputAxis(FKey Key, float Delta, float /*DeltaTime*/, int32 /*NumSamples*/, bool /*bGamepad*/)
{
	if (!Key.IsValid()) return false;
	FKeyState& State = KeyStates.FindOrAdd(Key);
	// Mouse movement adds up until the next ProcessInputStack, so 3 and then 4 count as 7 within
	// the bound. Other axes hold a position, so the newest value replaces the old.
	if (IsMouseAxis(Key))
		State.PendingDelta = Bounded(State.PendingDelta + Bounded(Delta, MaxMouseAxisValue), MaxMouseAxisValue);
	else
		State.Value = Bounded(Delta, MaxKeyAxisValue);
	return true;
}

bool UPlayerInput::InputTouch(uint32 Handle, ETouchType::Type Type, const FVector2D& TouchLocation)
{
	// Handle indexes both Touches and EKeys::TouchKeys below, so it must be in range before either
	// is used.
	if (Handle >= static_cast<uint32>(EKeys::NUM_TOUCH_KEYS) || !std::isfinite(TouchLocation.X) || !std::isfinite(TouchLocation.Y)) return false;
	const ETouchIndex::Type Finger = static_cast<ETouchIndex::Type>(Handle);
	const bool bDown = Type != ETouchType::Ended;
	Touches[Handle] = FVector(TouchLocation.X, TouchLocation.Y, bDown ? 1.0f : 0.0f);
	// A touch also presses and releases its own key, which lets action mappings use it. A move
	// reaches touch bindings only, as IE_Repeat.
	if (Type == ETouchType::Began) InputKey(EKeys::TouchKeys[Handle], IE_Pressed);
	if (Type == ETouchType::Ended) InputKey(EKeys::TouchKeys[Handle], IE_Released);
	const EInputEvent Event = Type == ETouchType::Began ? IE_Pressed : (Type == ETouchType::Ended ? IE_Released : IE_Repeat);
	PendingTouches.Add({Finger, Event, Touches[Handle]});
	return true;
}

bool UPlayerInput::IsPressed(FKey Key) const
{
	const FKeyState* State = FindKeyState(Key);
	return State && State->bDown;
}

bool UPlayerInput::WasJustReleased(FKey Key) const
{
	const FKeyState* State = FindKeyState(Key);
	return State && State->bJustReleased;
}

float UPlayerInput::GetKeyValue(FKey Key) const
{
	const FKeyState* State = FindKeyState(Key);
	return State ? State->Value : 0.0f;
}

bool UPlayerInput::ModifiersMatch(const FInputActionKeyMapping& Mapping) const
{
	auto Down = [this](const FKey& A, const FKey& B) { return IsPressed(A) || IsPressed(B); };
	// Either the left or the right key will do. A modifier the mapping does not ask for is
	// ignored, so a plain mapping also matches with Ctrl held.
	return (!Mapping.bShift || Down(EKeys::LeftShift, EKeys::RightShift)) && (!Mapping.bCtrl || Down(EKeys::LeftControl, EKeys::RightControl)) &&
		(!Mapping.bAlt || Down(EKeys::LeftAlt, EKeys::RightAlt));
}

float UPlayerInput::GetAxisValueOf(FName AxisName) const
{
	float Value = 0.0f;
	for (const FInputAxisKeyMapping& Mapping : AxisMappings)
	{
		// Keys of one axis add up: scales 1 and -1, both held at value 1, cancel to 0.
		if (Mapping.AxisName == AxisName) Value += GetKeyValue(Mapping.Key) * Mapping.Scale;
	}
	return Value;
}

void UPlayerInput::ProcessInputStack(const TArray<UInputComponent*>& InputComponentStack, float /*DeltaTime*/, bool bGamePaused)
{
	// This frame's state from the events since the last one.
	struct FEvent
	{
		FKey Key;
		EInputEvent Event;
	};
	TArray<FEvent> Events;
	for (auto& Pair : KeyStates)
	{
		FKeyState& State = Pair.Value;
		State.FrameEvents = State.PendingEvents;
		// With the queue emptied before any binding runs, an event raised by a binding waits for
		// the next call.
		State.PendingEvents.Reset();
		State.bJustPressed = State.FrameEvents.Contains(IE_Pressed);
		State.bJustReleased = State.FrameEvents.Contains(IE_Released);
		if (IsMouseAxis(Pair.Key))
		{
			// Without movement this is 0; otherwise the last movement would repeat every frame.
			State.Value = State.PendingDelta;
			State.PendingDelta = 0.0f;
		}
		// Events are gathered key by key: their order holds within a key, but not between
		// different keys.
		for (EInputEvent Event : State.FrameEvents) Events.Add({Pair.Key, Event});
	}
	const TArray<FTouchEvent> Touched = PendingTouches;
	PendingTouches.Reset();

	// The top of the stack is its last entry.
	TSet<FName> ConsumedKeys;
	bool bTouchConsumed = false;
	for (int32 StackIndex = InputComponentStack.Num() - 1; StackIndex >= 0; --StackIndex)
	{
		UInputComponent* Component = InputComponentStack[StackIndex];
		// A binding that ran higher up may have destroyed this component.
		if (!IsValid(Component)) continue;
		// Merged into ConsumedKeys only after this component is done, so its other bindings for
		// the same key still run.
		TSet<FName> ConsumedHere;
		for (const FEvent& Event : Events)
		{
			if (ConsumedKeys.Contains(Event.Key.GetFName())) continue;
			// This loop and the binding loops that call delegates walk copies, because a bound
			// function may add or remove entries and so invalidate the array.
			for (const FInputActionKeyMapping& Mapping : TArray<FInputActionKeyMapping>(ActionMappings))
			{
				if (Mapping.Key != Event.Key || !ModifiersMatch(Mapping)) continue;
				for (const FInputActionBinding& Binding : TArray<FInputActionBinding>(Component->ActionBindings))
				{
					if (Binding.ActionName != Mapping.ActionName || Binding.KeyEvent != Event.Event) continue;
					if (bGamePaused && !Binding.bExecuteWhenPaused) continue;
					Binding.ActionDelegate.ExecuteIfBound();
					Binding.ActionDelegateWithKey.ExecuteIfBound(Event.Key);
					if (Binding.bConsumeInput) ConsumedHere.Add(Event.Key.GetFName());
				}
			}
			for (const FInputKeyBinding& Binding : TArray<FInputKeyBinding>(Component->KeyBindings))
			{
				if (Binding.Key != Event.Key || Binding.KeyEvent != Event.Event) continue;
				if (bGamePaused && !Binding.bExecuteWhenPaused) continue;
				Binding.KeyDelegate.ExecuteIfBound();
				if (Binding.bConsumeInput) ConsumedHere.Add(Event.Key.GetFName());
			}
		}
		if (!bTouchConsumed)
		{
			for (const FTouchEvent& Touch : Touched)
			{
				for (const FInputTouchBinding& Binding : TArray<FInputTouchBinding>(Component->TouchBindings))
				{
					if (Binding.KeyEvent != Touch.Event || (bGamePaused && !Binding.bExecuteWhenPaused)) continue;
					Binding.TouchDelegate.ExecuteIfBound(Touch.Finger, Touch.Location);
					// Touches are consumed as a whole: one such binding hides every finger from
					// the components below.
					if (Binding.bConsumeInput) bTouchConsumed = true;
				}
			}
		}
		// All values are stored before any delegate runs, so one that reads another axis of this
		// component gets this frame's value.
		for (FInputAxisBinding& Binding : Component->AxisBindings)
		{
			Binding.AxisValue = GetAxisValueOf(Binding.AxisName);
		}
		for (const FInputAxisBinding& Binding : TArray<FInputAxisBinding>(Component->AxisBindings))
		{
			if (bGamePaused && !Binding.bExecuteWhenPaused) continue;
			// Axis delegates run on each call, at value 0 too, so a handler also learns that the
			// input has stopped.
			Binding.AxisDelegate.ExecuteIfBound(Binding.AxisValue);
		}
		ConsumedKeys.Append(ConsumedHere);
		// Blocking needs no matching event. Components below get no axis calls either, and their
		// AxisValue stays as it was.
		if (Component->bBlockInput) break;
	}
}
