#include "GUI/QuarelMessageBox.h"

#include "QuarelController.h"
#include "QuarelDesktopCharacter.h"

DEFINE_UCLASS(UQuarelMessageBox)
// Read by name by the panel's layout.
DEFINE_UPROPERTY_STRING(UQuarelMessageBox, Text)
DEFINE_UPROPERTY_STRING(UQuarelMessageBox, Title)

namespace
{
// Constructed boxes in the order they were shown, the last on top.
TArray<TWeakObjectPtr<UQuarelMessageBox>>& ShownBoxes()
{
	static TArray<TWeakObjectPtr<UQuarelMessageBox>> Boxes;
	return Boxes;
}

// The walking pawn that hides the cursor while the box's player walks.
AQuarelDesktopCharacter* WalkingPawnOf(const UQuarelMessageBox& Box)
{
	const auto* Controller = Cast<AQuarelController>(Box.GetOwningPlayer());
	return Controller && Controller->IsDesktopWalking() ? Cast<AQuarelDesktopCharacter>(Controller->GetPawn()) : nullptr;
}
}

UQuarelMessageBox* UQuarelMessageBox::GetTopShown(const UWorld* World)
{
	TArray<TWeakObjectPtr<UQuarelMessageBox>>& Boxes = ShownBoxes();
	Boxes.RemoveAll([](const TWeakObjectPtr<UQuarelMessageBox>& Entry) { return !Entry.IsValid(); });
	for (int32 Index = Boxes.Num() - 1; Index >= 0; --Index)
	{
		UQuarelMessageBox* Box = Boxes[Index].Get();
		// Constructed on the VR pawn's panel, a box is not in the viewport.
		if (Box->IsInViewport() && Box->GetWorld() == World) return Box;
	}
	return nullptr;
}

void UQuarelMessageBox::NativeConstruct()
{
	Super::NativeConstruct();
	ShownBoxes().Add(this);
	if (AQuarelDesktopCharacter* Pawn = IsInViewport() ? WalkingPawnOf(*this) : nullptr) Pawn->ShowMouseForMessageBox();
}

void UQuarelMessageBox::NativeDestruct()
{
	ShownBoxes().RemoveAll([this](const TWeakObjectPtr<UQuarelMessageBox>& Entry) { return Entry.Get() == this; });
	if (AQuarelDesktopCharacter* Pawn = WalkingPawnOf(*this)) Pawn->ReleaseMouseAfterMessageBox();
	Super::NativeDestruct();
}
