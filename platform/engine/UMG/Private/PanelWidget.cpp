/*
 * Keeps the tree of panels, slots and children consistent, and gives the default layout in which
 * children lie over each other in the same area. A slot joins one panel to one child and is linked
 * from both sides, so AddChild and RemoveChildAt change all the links together and invalidate the
 * layout. User widgets are told of entering and leaving through Construct and Destruct, after the
 * links are settled. AlignChild and ArrangeChild are the shared steps that turn a slot's settings
 * into a child's geometry.
 */
#include "Components/ContentWidget.h"

#include "Blueprint/UserWidget.h"
#include "Blueprint/WidgetLayoutInputs.h"

#include <algorithm>

DEFINE_UCLASS(UPanelSlot)
DEFINE_UCLASS(UPanelWidget)
DEFINE_UCLASS(UContentWidget)

UPanelSlot* UPanelWidget::AddChild(UWidget* Content)
{
	if (!Content || Content == this) return nullptr;
	// A widget has a single Slot, so it must leave its old panel first. Adding a child again to
	// the same panel therefore moves it to the end, and a user widget gets Destruct and then
	// Construct.
	if (UPanelWidget* Previous = Content->GetParent()) Previous->RemoveChild(Content);
	UPanelSlot* NewSlot = NewObject<UPanelSlot>(this, GetSlotClass());
	NewSlot->Parent = this;
	NewSlot->Content = Content;
	Content->Slot = NewSlot;
	Slots.Add(NewSlot);
	InvalidateLayout();
	if (UUserWidget* UserWidget = Cast<UUserWidget>(Content)) UserWidget->Construct();
	return NewSlot;
}

bool UPanelWidget::RemoveChild(UWidget* Content)
{
	// An unknown or null child gives INDEX_NONE, which RemoveChildAt refuses with false.
	return RemoveChildAt(GetChildIndex(Content));
}

bool UPanelWidget::RemoveChildAt(int32 Index)
{
	if (!Slots.IsValidIndex(Index)) return false;
	UPanelSlot* Removed = Slots[Index];
	Slots.RemoveAt(Index);
	InvalidateLayout();
	UWidget* Content = Removed->Content;
	// The child's link is cleared only if it still points to this slot, so a newer one survives.
	if (Content && Content->Slot == Removed) Content->Slot = nullptr;
	Removed->Content = nullptr;
	Removed->Parent = nullptr;
	Removed->MarkPendingKill();
	// Last, because Destruct may run code that looks at the tree, and by now the child is fully
	// detached.
	if (UUserWidget* UserWidget = Cast<UUserWidget>(Content)) UserWidget->Destruct();
	return true;
}

// Goes from the end so that no remaining slot has to move.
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
		// A null Content matches nothing, not even a slot that is empty.
		if (Content && Slots[Index]->Content == Content) return Index;
	}
	return INDEX_NONE;
}

// Children share one area, so each axis takes the largest: 100x20 and 60x50 give 100x50.
FVector2D UPanelWidget::ComputeDesiredSize() const
{
	FVector2D Size(0.0f, 0.0f);
	for (const UPanelSlot* Each : Slots)
	{
		if (!Each->Content || !SlateVisibility::TakesSpace(Each->Content->GetVisibility())) continue;
		const FVector2D Padded = Each->Content->GetDesiredSize() + Each->GetPadding().GetDesiredSize();
		Size.X = std::max(Size.X, Padded.X);
		Size.Y = std::max(Size.Y, Padded.Y);
	}
	return Size;
}

void UPanelWidget::ArrangeChildren(const FGeometry& MyGeometry, TArray<FArrangedWidget>& OutChildren) const
{
	for (const UPanelSlot* Each : Slots)
	{
		if (!Each->Content) continue;
		FVector2D Offset, Size;
		AlignChild(MyGeometry.GetLocalSize(), Each->Content->GetDesiredSize(), Each, Offset, Size);
		OutChildren.Add(ArrangeChild(MyGeometry, Each->Content, Offset, Size));
	}
}

void UPanelWidget::AddLayoutInputs(FWidgetLayoutInputs& Inputs) const
{
	Super::AddLayoutInputs(Inputs);
	Inputs.AlsoReads(Slots.GetData());
	// The count goes in ahead of the slots' own values, so an added or removed child changes the
	// inputs.
	Inputs.Add(Slots.Num());
	if (Slots.Num() > 1)
	{
		for (const UPanelSlot* Each : Slots) FWidgetLayoutInputs::FetchObject(Each, sizeof(UPanelSlot));
	}
	for (const UPanelSlot* Each : Slots)
	{
		Inputs.AddChild(Each->Content);
		Inputs.Add(Each->GetPadding());
		Inputs.Add(Each->GetHorizontalAlignment());
		Inputs.Add(Each->GetVerticalAlignment());
	}
}

namespace
{
// One axis: the start and length of a child in [0, Area) after padding.
void AlignAxis(float Area, float Desired, float PadStart, float PadEnd, int Mode, float& OutStart, float& OutLength)
{
	// With area 100, padding 10 on both ends and desired length 30, Inner is 80: fill gives start
	// 10 and length 80, centre start 35, end start 60, both with length 30. Padding larger than
	// the area leaves length 0, not a negative one.
	const float Inner = std::max(0.0f, Area - PadStart - PadEnd);
	// Mode: 0 fill, 1 start, 2 centre, 3 end (the order of both alignment enums).
	OutLength = Mode == 0 ? Inner : std::min(Desired, Inner);
	const float Free = Inner - OutLength;
	OutStart = PadStart + (Mode == 2 ? Free * 0.5f : Mode == 3 ? Free : 0.0f);
}
}

void UPanelWidget::AlignChild(
	const FVector2D& AreaSize, const FVector2D& DesiredSize, const UPanelSlot* ChildSlot, FVector2D& OutOffset, FVector2D& OutSize)
{
	// Without a slot the child fills the area, unpadded.
	if (!ChildSlot) return AlignChild(AreaSize, DesiredSize, HAlign_Fill, VAlign_Fill, FMargin(), OutOffset, OutSize);
	AlignChild(
		AreaSize, DesiredSize, ChildSlot->GetHorizontalAlignment(), ChildSlot->GetVerticalAlignment(), ChildSlot->GetPadding(), OutOffset, OutSize);
}

void UPanelWidget::AlignChild(const FVector2D& AreaSize, const FVector2D& DesiredSize, EHorizontalAlignment Horizontal, EVerticalAlignment Vertical,
	const FMargin& Padding, FVector2D& OutOffset, FVector2D& OutSize)
{
	// The casts rely on both enums keeping the order that AlignAxis expects.
	const int H = static_cast<int>(Horizontal);
	const int V = static_cast<int>(Vertical);
	AlignAxis(AreaSize.X, DesiredSize.X, Padding.Left, Padding.Right, H, OutOffset.X, OutSize.X);
	AlignAxis(AreaSize.Y, DesiredSize.Y, Padding.Top, Padding.Bottom, V, OutOffset.Y, OutSize.Y);
}

FArrangedWidget UPanelWidget::ArrangeChild(const FGeometry& MyGeometry, UWidget* Child, const FVector2D& Offset, const FVector2D& Size)
{
	const FWidgetTransform& Render = Child->GetRenderTransform();
	// An untransformed child passes null, so its geometry gets no render transform at all.
	const bool bIdentity = Render.Scale == FVector2D(1.0f, 1.0f) && Render.Translation == FVector2D(0.0f, 0.0f);
	const FSlateRenderTransform Transform(Render.Scale, Render.Translation);
	return FArrangedWidget{Child, MyGeometry.MakeChild(Offset, Size, bIdentity ? nullptr : &Transform)};
}

UPanelSlot* UContentWidget::SetContent(UWidget* Content)
{
	// Setting the same child again keeps its slot and alignment, and spares a user widget a
	// Destruct and Construct. Null empties the widget and returns null.
	if (GetContent() == Content && Content) return GetContentSlot();
	ClearChildren();
	return AddChild(Content);
}
