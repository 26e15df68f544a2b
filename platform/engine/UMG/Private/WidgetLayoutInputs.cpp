/*
 * Flattens what a layout depends on into a sequence of values, so that two walks can be compared
 * instead of laying out again. AddTree drives it: each widget taken from Pending adds its own
 * values, and the children it reports through AddChild wait there for their turn.
 */
#include "Blueprint/WidgetLayoutInputs.h"

#include "Blueprint/UserWidget.h"
#include "Components/PanelSlot.h"

void FWidgetLayoutInputs::Add(const FMargin& Value)
{
	Add(Value.Left);
	Add(Value.Top);
	Add(Value.Right);
	Add(Value.Bottom);
}

void FWidgetLayoutInputs::Add(const FLinearColor& Value)
{
	Add(Value.R);
	Add(Value.G);
	Add(Value.B);
	Add(Value.A);
}

void FWidgetLayoutInputs::Add(const FName& Name)
{
	Add(Name.GetComparisonIndex());
	Add(Name.GetNumber());
}

void FWidgetLayoutInputs::Add(const FString& Text)
{
	// The length goes in first to mark where the text ends: "ab" then "c" would otherwise give the
	// same characters as "a" then "bc".
	Add(Text.Len());
	AddBytes(*Text, sizeof(TCHAR) * static_cast<size_t>(Text.Len()));
}

void FWidgetLayoutInputs::AddObjectName(const UObject* Object)
{
	const bool bNamed = Object && IsValid(Object);
	Add(bNamed);
	if (bNamed) Add(Object->GetFName());
}

void FWidgetLayoutInputs::AddPaintName(const UWidget& Widget)
{
	// Widgets with the same outer share an owner, so the last lookup is kept and repeated only
	// when the outer changes. A null outer is looked up each time.
	if (Widget.GetOuter() != OwnerOf.Outer || !OwnerOf.Outer) OwnerOf = FOwnerOf{Widget.GetOuter(), Widget.GetOwningUserWidget()};
	const UUserWidget* Owner = OwnerOf.Owner;
	Add(Owner != nullptr);
	if (Owner) Add(Owner->GetFName());
	Add(Widget.GetFName());
}

void FWidgetLayoutInputs::AddBrush(const FSlateBrush& Brush)
{
	Add(Brush.ImageSize);
	Add(Brush.DrawAs);
	Add(Brush.TintColor.GetSpecifiedColor());
	AddObjectName(Brush.GetResourceObject());
}

void FWidgetLayoutInputs::AddChild(UWidget* Child)
{
	// A widget at the same address is the same widget, as valid as it was,
	// unless the epoch moved on.
	Add(Child);
	if (!Child) return;
	if (IsValid(Child))
	{
		Pending.push_back(Child);
		return;
	}
	// Panels still count a child marked for destruction by its last desired size.
	Add(Child->GetVisibility());
	Add(Child->GetDesiredSize());
}

void FWidgetLayoutInputs::FetchAhead() const
{
	constexpr size_t Ahead = 12;
	// The current widget is not in Walk yet, so its index is Walk.size(): at index 100, entry 112
	// of the last walk is fetched.
	const size_t Next = Walk.size() + Ahead;
	if (Next >= LastWalk.size()) return;
	FetchObject(LastWalk[Next].Widget, sizeof(UWidget) + 64);
	FetchObject(LastWalk[Next].Slot, sizeof(UPanelSlot));
	FetchObject(LastWalk[Next].Other, 128);
}

void FWidgetLayoutInputs::FetchObject(const void* Address, size_t Size)
{
	if (!Address) return;
	// A prefetch does not fault on a stale address, so the last walk's pointers serve as hints
	// only. A size of 128 touches offsets 0 and 64.
	for (size_t Offset = 0; Offset < Size; Offset += 64) __builtin_prefetch(static_cast<const char*>(Address) + Offset);
}

void FWidgetLayoutInputs::AddTree(UWidget* Root)
{
	Pending.clear();
	AddChild(Root);
	// A window lays out its roots even when they are no longer valid.
	if (Root && !IsValid(Root)) Pending.push_back(Root);
	while (!Pending.empty())
	{
		// The last child added is taken first, but a parent is still walked before its children.
		UWidget* Widget = Pending.back();
		Pending.pop_back();
		FetchAhead();
		Walk.push_back(FWalked{Widget, Widget->Slot, nullptr});
		Widget->AddLayoutInputs(*this);
	}
}
