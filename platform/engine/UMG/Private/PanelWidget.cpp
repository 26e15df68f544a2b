#include "Components/PanelWidget.h"

#include "Blueprint/UserWidget.h"

DEFINE_UCLASS(UPanelSlot)
DEFINE_UCLASS(UPanelWidget)

UPanelSlot* UPanelWidget::AddChild(UWidget* Content)
{
	if (!Content) return nullptr;
	if (UPanelWidget* Previous = Content->GetParent()) Previous->RemoveChild(Content);
	UPanelSlot* NewSlot = NewObject<UPanelSlot>(this, GetSlotClass());
	NewSlot->Parent = this;
	NewSlot->Content = Content;
	Content->Slot = NewSlot;
	Slots.Add(NewSlot);
	if (UUserWidget* UserWidget = Cast<UUserWidget>(Content)) UserWidget->NativeConstruct();
	return NewSlot;
}

bool UPanelWidget::RemoveChild(UWidget* Content)
{
	return RemoveChildAt(GetChildIndex(Content));
}

bool UPanelWidget::RemoveChildAt(int32 Index)
{
	if (!Slots.IsValidIndex(Index)) return false;
	UPanelSlot* Removed = Slots[Index];
	Slots.RemoveAt(Index);
	UWidget* Content = Removed->Content;
	if (Content && Content->Slot == Removed) Content->Slot = nullptr;
	Removed->Content = nullptr;
	Removed->Parent = nullptr;
	Removed->MarkPendingKill();
	if (UUserWidget* UserWidget = Cast<UUserWidget>(Content)) UserWidget->NativeDestruct();
	return true;
}

void UPanelWidget::ClearChildren()
{
	while (Slots.Num() > 0) RemoveChildAt(Slots.Num() - 1);
}

TArray<UWidget*> UPanelWidget::GetAllChildren() const
{
	TArray<UWidget*> Children;
	for (const UPanelSlot* Each : Slots) Children.Add(Each->Content);
	return Children;
}

int32 UPanelWidget::GetChildIndex(const UWidget* Content) const
{
	for (int32 Index = 0; Index < Slots.Num(); ++Index)
	{
		if (Content && Slots[Index]->Content == Content) return Index;
	}
	return INDEX_NONE;
}
