#pragma once

// Turns the presses and releases of named input actions into per-input
// records that pawns read every frame: idle, pressed, dragging or just
// released, the pointer position and movement, and the clicks collected in
// a short window. A click is a release within 3 pixels of its press, however
// long the press lasted.

#include "Components/ActorComponent.h"
#include "CoreMinimal.h"
#include "Math/Vector2D.h"
#include "UObject/WeakObjectPtr.h"
#include "World/TimerManager.h"

class AQuarelController;
class UInputComponent;

struct FQuarelInputData
{
	enum EState : int32
	{
		Idle = 0,
		Pressed = 1,
		// Lasts until the next tick.
		Released = 2,
		Dragging = 3
	};

	int32 State = Idle;
	FVector2D Position = FVector2D(-1.0f, -1.0f);
	FVector2D StartPosition = FVector2D(-1.0f, -1.0f);
	// Movement in the last dragging frame; kept after the drag ends.
	FVector2D Delta = FVector2D(0.0f, 0.0f);
	FTimerHandle ClickTimer;
	int32 ClickCount = 0;
	FVector2D ClickPosition = FVector2D(-1.0f, -1.0f);
};

DECLARE_DELEGATE_OneParam(FQuarelClickDelegate, int32);

UCLASS()
class UQuarelInputHandler : public UActorComponent
{
	GENERATED_BODY(UQuarelInputHandler, UActorComponent)

public:
	UQuarelInputHandler();

	void BeginPlay() override;
	void TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction) override;
	void EndPlay(const EEndPlayReason::Type EndPlayReason) override;

	// Appends fresh records or drops them from the end; a dropped record's
	// click window is closed with it.
	void SetInputMax(int32 Count);
	const TArray<FQuarelInputData>& GetInputData() const { return InputData; }
	// For input the platform layer cannot deliver: on a desktop both records
	// read the one mouse, so a second finger is written here (the pawns read
	// the records in their tick, before this component's tick updates them).
	TArray<FQuarelInputData>& GetMutableInputData() { return InputData; }
	// Press of ActionName calls BeginClick(InputIndex), release EndClick(InputIndex).
	void AddActionBinding(UInputComponent* InputComponent, FName ActionName, int32 InputIndex);
	// An index without a record is ignored.
	UFUNCTION()
	void BeginClick(int32 InputIndex);
	UFUNCTION()
	void EndClick(int32 InputIndex);
	// The click position of the first record with a pending click.
	bool GetValidClick(FVector2D& OutPosition) const;

	// Executed with the input index when a click window closes.
	FQuarelClickDelegate ClickDelegate;

private:
	bool GetPointer(FVector2D& OutPosition) const;
	void RegisterClick(int32 InputIndex);
	void CloseClickWindow(int32 InputIndex);
	FTimerManager* GetTimerManager() const;

	TArray<FQuarelInputData> InputData;
	TWeakObjectPtr<AQuarelController> Controller;
};
