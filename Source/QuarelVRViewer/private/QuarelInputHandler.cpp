/*
 * Turns press and release events into clicks and drags, with one record per input index.
 * BeginClick and EndClick move a record between states, and the tick turns a held press into a
 * drag and retires a release. Clicks are collected in a short time window and reported by one
 * delegate call when it closes. SetInputMax must have created the records first, since events for
 * an unknown index are ignored.
 */
#include "QuarelInputHandler.h"

#include "Components/InputComponent.h"
#include "QuarelController.h"
#include "World/World.h"

DEFINE_UCLASS(UQuarelInputHandler)
DEFINE_UFUNCTION(UQuarelInputHandler, BeginClick)
DEFINE_UFUNCTION(UQuarelInputHandler, EndClick)

namespace
{
// A release this close to the press (pixels) is a click.
constexpr float ClickDistance = 3.0f;
// Clicks this close in time are one click call with a count.
constexpr float ClickWindowSeconds = 0.2f;
// Any movement beyond this starts a drag.
constexpr float DragThreshold = 1e-8f;
}

UQuarelInputHandler::UQuarelInputHandler()
{
	PrimaryComponentTick.bCanEverTick = true;
}

void UQuarelInputHandler::BeginPlay()
{
	Super::BeginPlay();
	UWorld* World = GetWorld();
	Controller = World ? World->GetFirstPlayerController<AQuarelController>() : nullptr;
}

void UQuarelInputHandler::EndPlay(const EEndPlayReason::Type EndPlayReason)
{
	// Stops the pending click timers so that no click is reported after play has ended.
	for (int32 Index = 0; Index < InputData.Num(); ++Index) CloseClickWindow(Index);
	Super::EndPlay(EndPlayReason);
}

FTimerManager* UQuarelInputHandler::GetTimerManager() const
{
	UWorld* World = GetWorld();
	return World ? &World->GetTimerManager() : nullptr;
}

void UQuarelInputHandler::CloseClickWindow(int32 InputIndex)
{
	if (FTimerManager* Timers = GetTimerManager()) Timers->ClearTimer(InputData[InputIndex].ClickTimer);
}

void UQuarelInputHandler::SetInputMax(int32 Count)
{
	// A negative count acts as 0. Timers of records about to be dropped are cleared first, because
	// their handles go away with the records.
	Count = FMath::Max(Count, 0);
	for (int32 Index = Count; Index < InputData.Num(); ++Index) CloseClickWindow(Index);
	while (InputData.Num() > Count) InputData.Pop();
	while (InputData.Num() < Count) InputData.Add(FQuarelInputData());
}

void UQuarelInputHandler::AddActionBinding(UInputComponent* InputComponent, FName ActionName, int32 InputIndex)
{
	if (!InputComponent) return;
	// The handlers are found by name, so these strings must match the functions registered at the
	// top; the index is passed on to them as the argument.
	InputComponent->BindActionUFunction(ActionName, IE_Pressed, this, TEXT("BeginClick"), InputIndex);
	InputComponent->BindActionUFunction(ActionName, IE_Released, this, TEXT("EndClick"), InputIndex);
}

bool UQuarelInputHandler::GetPointer(FVector2D& OutPosition) const
{
	AQuarelController* Player = Controller.Get();
	// False when the controller is gone or has no mouse position to give.
	return Player && Player->GetMousePosition(OutPosition);
}

void UQuarelInputHandler::BeginClick(int32 InputIndex)
{
	if (!InputData.IsValidIndex(InputIndex)) return;
	FQuarelInputData& Data = InputData[InputIndex];
	Data.State = FQuarelInputData::Pressed;
	FVector2D Pointer;
	if (GetPointer(Pointer)) Data.Position = Pointer;
	// Kept apart from Position, which follows the pointer during a drag, so that EndClick can
	// measure from the press.
	Data.StartPosition = Data.Position;
}

void UQuarelInputHandler::EndClick(int32 InputIndex)
{
	if (!InputData.IsValidIndex(InputIndex)) return;
	FQuarelInputData& Data = InputData[InputIndex];
	Data.State = FQuarelInputData::Released;
	FVector2D Pointer;
	if (!GetPointer(Pointer))
	{
		// With no pointer the distance cannot be judged, so the release is dropped without a
		// click.
		Data.State = FQuarelInputData::Idle;
		return;
	}
	Data.Position = Pointer;
	// Only the end points count, not the path between them. From (10, 10), a release at (12, 12)
	// is about 2.83 away and is a click; one at (13, 10) is exactly 3 away and is not.
	if (FVector2D::Distance(Data.StartPosition, Data.Position) < ClickDistance)
	{
		Data.ClickPosition = Data.Position;
		RegisterClick(InputIndex);
	}
}

void UQuarelInputHandler::RegisterClick(int32 InputIndex)
{
	// Clicks at 0, 0.15 and 0.3 seconds give one delegate call at about 0.5 seconds with a count
	// of 3.
	InputData[InputIndex].ClickCount += 1;
	FTimerManager* Timers = GetTimerManager();
	if (!Timers) return;
	TWeakObjectPtr<UQuarelInputHandler> Self(this);
	// The window restarts with every click of the series.
	Timers->SetTimer(
		InputData[InputIndex].ClickTimer,
		[Self, InputIndex]() {
			UQuarelInputHandler* Handler = Self.Get();
			if (!Handler || !Handler->InputData.IsValidIndex(InputIndex) || !Handler->ClickDelegate.IsBound()) return;
			// The count is reset only after the call, so the delegate can still read it and
			// GetValidClick still finds the position.
			Handler->ClickDelegate.Execute(InputIndex);
			// The delegate may have resized the records.
			if (Handler->InputData.IsValidIndex(InputIndex)) Handler->InputData[InputIndex].ClickCount = 0;
		},
		ClickWindowSeconds, false);
}

bool UQuarelInputHandler::GetValidClick(FVector2D& OutPosition) const
{
	// With several inputs clicked, the lowest index wins.
	for (const FQuarelInputData& Data : InputData)
	{
		if (Data.ClickCount == 0) continue;
		OutPosition = Data.ClickPosition;
		return true;
	}
	return false;
}

void UQuarelInputHandler::TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction)
{
	Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
	FVector2D Pointer;
	const bool bHasPointer = GetPointer(Pointer);
	for (FQuarelInputData& Data : InputData)
	{
		if (Data.State == FQuarelInputData::Pressed && bHasPointer && FVector2D::Distance(Data.Position, Pointer) > DragThreshold)
		{
			// The first drag frame reports no movement.
			Data.State = FQuarelInputData::Dragging;
			Data.Position = Pointer;
		}
		// Not an else: a drag that began just above also passes here and gets Delta 0. Pressed at
		// x = 100, then seen at 105 and 108, it reports 0 and then 3.
		if (Data.State == FQuarelInputData::Dragging)
		{
			if (!bHasPointer)
			{
				Data.State = FQuarelInputData::Idle;
			}
			else
			{
				Data.Delta = Pointer - Data.Position;
				Data.Position = Pointer;
			}
		}
		else if (Data.State == FQuarelInputData::Released)
		{
			// A release therefore stays visible until the first tick after it.
			Data.State = FQuarelInputData::Idle;
		}
	}
}
