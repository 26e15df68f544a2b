#pragma once

// UPlayerInput: a player's key state and the mappings from keys to named
// actions and axes.
//
// Keys arrive through InputKey/InputAxis/InputTouch (the stand-in's input
// comes from tests or a driver). Once per frame the player controller runs
// ProcessInputStack: the events since the last frame become this frame's
// "just pressed"/"just released" state, and the bindings of the input
// components are run from the top of the stack down: action and key
// bindings once per matching event, axis bindings every frame with the sum
// of their keys' values times the mapping scales. Mouse axes count the
// movement of the frame; other axes keep their last value.
//
// Values are held to what a device can give, whatever a caller passes:
// keys, sticks and triggers within ±MaxKeyAxisValue (1), a mouse axis's
// movement of a frame (counts, or wheel notches) within ±MaxMouseAxisValue
// (10,000: a fast hand on a high-resolution mouse gives a few thousand); a
// value that is not a number is taken as 0, and a touch at a location that
// is not finite is not taken.
//
// The default mappings are configuration: the content manifest's project
// section "input":
//   {"actionMappings": [{"name": "Back", "key": "Escape"}, ...],
//    "axisMappings": [{"name": "MoveForward", "key": "W", "scale": 1.0}, ...]}

#include "CoreUObject.h"
#include "GameFramework/InputCoreTypes.h"

class UInputComponent;

struct FInputActionKeyMapping
{
	FName ActionName;
	FKey Key;
	bool bShift = false;
	bool bCtrl = false;
	bool bAlt = false;
	bool bCmd = false;

	FInputActionKeyMapping() = default;
	FInputActionKeyMapping(FName InActionName, FKey InKey, bool bInShift = false, bool bInCtrl = false, bool bInAlt = false, bool bInCmd = false)
		: ActionName(InActionName), Key(InKey), bShift(bInShift), bCtrl(bInCtrl), bAlt(bInAlt), bCmd(bInCmd)
	{
	}
	bool operator==(const FInputActionKeyMapping& Other) const
	{
		return ActionName == Other.ActionName && Key == Other.Key && bShift == Other.bShift && bCtrl == Other.bCtrl && bAlt == Other.bAlt &&
			bCmd == Other.bCmd;
	}
};

struct FInputAxisKeyMapping
{
	FName AxisName;
	FKey Key;
	float Scale = 1.0f;

	FInputAxisKeyMapping() = default;
	FInputAxisKeyMapping(FName InAxisName, FKey InKey, float InScale = 1.0f) : AxisName(InAxisName), Key(InKey), Scale(InScale) {}
	bool operator==(const FInputAxisKeyMapping& Other) const { return AxisName == Other.AxisName && Key == Other.Key && Scale == Other.Scale; }
};

UCLASS()
class UPlayerInput : public UObject
{
	GENERATED_BODY(UPlayerInput, UObject)

public:
	UPlayerInput();

	static constexpr float MaxKeyAxisValue = 1.0f;
	static constexpr float MaxMouseAxisValue = 10000.0f;

	TArray<FInputActionKeyMapping> ActionMappings;
	TArray<FInputAxisKeyMapping> AxisMappings;
	// Per touch: X and Y in pixels, Z 1 while the finger is down.
	FVector Touches[EKeys::NUM_TOUCH_KEYS];

	// The project's mappings (see the top).
	static void GetDefaultMappings(TArray<FInputActionKeyMapping>& OutActions, TArray<FInputAxisKeyMapping>& OutAxes);

	// The mappings are read from the arrays on every frame, so a rebuild only
	// matters with bRestoreDefaults: the arrays go back to the project's mappings.
	void ForceRebuildingKeyMaps(bool bRestoreDefaults = false);
	void AddActionMapping(const FInputActionKeyMapping& KeyMapping);
	void AddAxisMapping(const FInputAxisKeyMapping& KeyMapping);

	bool InputKey(FKey Key, EInputEvent Event, float AmountDepressed = 1.0f, bool bGamepad = false);
	bool InputAxis(FKey Key, float Delta, float DeltaTime = 0.0f, int32 NumSamples = 1, bool bGamepad = false);
	bool InputTouch(uint32 Handle, ETouchType::Type Type, const FVector2D& TouchLocation);

	bool IsPressed(FKey Key) const;
	bool WasJustReleased(FKey Key) const;
	float GetKeyValue(FKey Key) const;

	void ProcessInputStack(const TArray<UInputComponent*>& InputComponentStack, float DeltaTime, bool bGamePaused);

private:
	struct FKeyState
	{
		float Value = 0.0f;
		// Movement of a mouse axis since the last frame.
		float PendingDelta = 0.0f;
		bool bDown = false;
		bool bJustPressed = false;
		bool bJustReleased = false;
		TArray<EInputEvent> PendingEvents;
		TArray<EInputEvent> FrameEvents;
	};
	struct FTouchEvent
	{
		ETouchIndex::Type Finger;
		EInputEvent Event;
		FVector Location;
	};

	const FKeyState* FindKeyState(FKey Key) const { return KeyStates.Find(Key); }
	bool ModifiersMatch(const FInputActionKeyMapping& Mapping) const;
	float GetAxisValueOf(FName AxisName) const;

	TMap<FKey, FKeyState> KeyStates;
	TArray<FTouchEvent> PendingTouches;
};
