#pragma once

// FWidgetWindow: where widgets are laid out, ticked, painted and hit by the
// pointer: the game viewport of a world (its widgets by z-order, at the
// DPI scale of the viewport's size) or a widget shown on its own (a widget
// component's draw area, DPI 1).
//
// Every world frame ends with an update of its windows: a layout pass (see
// Components/Widget.h), NativeTick of every constructed user widget that
// is painted (parents first), a second layout pass for what the ticks
// changed, and the frame's paint record. A pass whose inputs (see
// Blueprint/WidgetLayoutInputs.h) are those of the pass before keeps its
// geometry, hit targets and paint record, only taking the frame's number.
// Nothing of them is walked while no widget, slot or object changed since
// (see UWidget::GetLayoutChanges) and the window's size, scale and widgets stay.
//
// Pointer input goes to the topmost hit-testable widget under the pointer
// and bubbles up through the widgets it is laid out in until one handles
// it; disabled widgets pass it on unhandled. The pointer enters and leaves
// widgets as it moves (root first in, leaf first out). An unhandled touch
// start, move or end reaches the same widgets again as the mouse button
// down, move or up it falls back to. Each event lays the window out first.

#include "Blueprint/UserWidget.h"
#include "Blueprint/WidgetLayoutInputs.h"

#include <memory>

class FWidgetWindow
{
public:
	// Null world: none.
	static FWidgetWindow* ForViewport(UWorld* World);
	static FWidgetWindow* ForWidget(UUserWidget* Widget);
	// The windows of World, viewport first (for the end of its frame).
	static TArray<FWidgetWindow*> WindowsOf(const UWorld* World);

	// A widget's own window: the widget fills this size.
	void SetSize(const FVector2D& InSize) { Size = InSize; }
	// In pixels: the viewport's size (1920 x 1080 without a game viewport) or the set size.
	FVector2D GetSize() const;
	float GetDPIScale() const;

	void LayOut();
	void Tick(float DeltaTime);
	const FSlateWindowElementList& GetPaintRecord() const { return PaintRecord; }

	// The topmost hit-testable widget at an absolute point, as last laid out.
	UWidget* GetWidgetAt(const FVector2D& Position) const;
	FReply MouseMove(const FVector2D& Position);
	FReply MouseButtonDown(const FVector2D& Position, const FKey& Button = EKeys::LeftMouseButton);
	FReply MouseButtonUp(const FVector2D& Position, const FKey& Button = EKeys::LeftMouseButton);
	FReply TouchStarted(const FVector2D& Position);
	// The finger lifts: it then leaves every widget it was over.
	FReply TouchEnded(const FVector2D& Position);
	// The pointer left the window.
	void PointerLeave();
	// A left press and release at a point.
	void Click(const FVector2D& Position);

	FWidgetWindow(UObject* InKey, bool bInViewport) : Key(InKey), bViewport(bInViewport) {}

private:
	struct FHitTarget
	{
		TWeakObjectPtr<UWidget> Widget;
		FGeometry Geometry;
		FVector2D ClipMin;
		FVector2D ClipMax;
	};

	TArray<UUserWidget*> GetRoots() const;
	void AddLayoutInputs(FWidgetLayoutInputs& Inputs, const TArray<UUserWidget*>& Roots, float DPI) const;
	UWorld* GetWorld() const;
	// The widgets from the hit one up to the window's root; empty for none.
	TArray<UWidget*> PathAt(const FVector2D& Position) const;
	void MoveHoverTo(const TArray<UWidget*>& Path, const FPointerEvent& Event);
	FReply Bubble(EWidgetPointerEvent Kind, const TArray<UWidget*>& Path, const FPointerEvent& Event);
	FReply Pointer(EWidgetPointerEvent Kind, EWidgetPointerEvent Fallback, const FVector2D& Position, bool bTouch, const FKey& Button);

	TWeakObjectPtr<UObject> Key;
	bool bViewport = false;
	FVector2D Size = FVector2D(0.0f, 0.0f);
	TArray<FHitTarget> HitTargets;
	// Leaf first.
	TArray<TWeakObjectPtr<UWidget>> Hovered;
	TArray<TWeakObjectPtr<UUserWidget>> Painted;
	FSlateWindowElementList PaintRecord;
	FWidgetLayoutInputs Inputs;
	// What the last pass started from, beyond its widgets' own fields.
	struct FStamp
	{
		uint64 WidgetEpoch = 0;
		uint64 WidgetChanges = 0;
		uint64 ObjectChanges = 0;
		uint64 FontId = 0;
		FVector2D Size = FVector2D(0.0f, 0.0f);
		float DPI = 0.0f;
		TArray<UUserWidget*> Roots;
		bool operator==(const FStamp& Other) const
		{
			return WidgetEpoch == Other.WidgetEpoch && WidgetChanges == Other.WidgetChanges && ObjectChanges == Other.ObjectChanges &&
				FontId == Other.FontId && UWidget::SameBits(Size, Other.Size) && UWidget::SameBits(DPI, Other.DPI) && Roots == Other.Roots;
		}
	};
	FStamp LastPass;
	bool bLaidOut = false;
	friend struct FWidgetLayout;
};
