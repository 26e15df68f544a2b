#pragma once

// UWidget: one element of a widget layout. Elements of a widget blueprint
// are made with their user widget (outer: the user widget, name: the
// element's name in the layout). A widget added to a panel sits in one of
// its slots.
//
// Layout (Blueprint/WidgetWindow.h runs it): a pass from the leaves up
// gives every widget its desired size (its own, or the layout's "size"
// when one is set); a pass from the window down arranges the children of
// each widget and caches their geometry; then the widgets paint into the
// window's paint record in tree order, and the hit-testable ones become
// the targets of pointer input.

#include "CoreUObject.h"
#include "GameFramework/InputCoreTypes.h"
#include "Input/Events.h"
#include "Input/Reply.h"
#include "Layout/Geometry.h"
#include "Layout/Margin.h"
#include "Rendering/DrawElements.h"
#include "Styling/SlateTypes.h"

#include <cstring>
#include <type_traits>

class FWidgetLayoutInputs;
class UPanelSlot;
class UPanelWidget;
class UUserWidget;
class UWidget;

// A widget's render transform (applied after layout, about its middle).
struct FWidgetTransform
{
	FVector2D Translation = FVector2D(0.0f, 0.0f);
	FVector2D Scale = FVector2D(1.0f, 1.0f);
};

// A child with the geometry its parent gave it.
struct FArrangedWidget
{
	UWidget* Widget = nullptr;
	FGeometry Geometry;
};

// Pointer events as they bubble from the widget under the pointer upwards.
enum class EWidgetPointerEvent : uint8
{
	MouseButtonDown,
	MouseButtonUp,
	MouseMove,
	TouchStarted,
	TouchMoved,
	TouchEnded
};

UCLASS()
class UWidget : public UObject
{
	GENERATED_BODY(UWidget, UObject)

public:
	// The user widget whose layout holds this element (null for a user
	// widget that is not inside another).
	UUserWidget* GetOwningUserWidget() const;

	// The slot of the panel holding this widget; null outside a panel.
	UPROPERTY()
	UPanelSlot* Slot = nullptr;
	UPanelWidget* GetParent() const;
	// The widget this one is laid out in: its panel, or for the root of a
	// layout its user widget; null at the top of a window.
	UWidget* GetLayoutParent() const;

	ESlateVisibility GetVisibility() const { return Visibility; }
	void SetVisibility(ESlateVisibility InVisibility) { SetLayoutField(Visibility, InVisibility); }
	bool IsVisible() const { return SlateVisibility::IsPainted(Visibility); }
	bool GetIsEnabled() const { return bIsEnabled; }
	void SetIsEnabled(bool bInIsEnabled) { SetLayoutField(bIsEnabled, bInIsEnabled); }
	// False when this widget or a widget it is laid out in is disabled: it takes no input.
	bool IsInteractable() const;
	// The pointer is over the widget or one of its children.
	bool IsHovered() const { return bHovered; }

	const FWidgetTransform& GetRenderTransform() const { return RenderTransform; }
	void SetRenderScale(const FVector2D& Scale) { SetLayoutField(RenderTransform.Scale, Scale); }
	void SetRenderTranslation(const FVector2D& Translation) { SetLayoutField(RenderTransform.Translation, Translation); }

	// The geometry of the last layout pass (or what SetCachedGeometry set since).
	const FGeometry& GetCachedGeometry() const { return CachedGeometry; }
	void SetCachedGeometry(const FGeometry& Geometry)
	{
		CachedGeometry = Geometry;
		++LayoutEpoch;
	}
	// Counts what windows cannot see by reading their widgets: geometry set
	// from outside a layout pass (the next pass must still replace it), and
	// widgets marked for destruction or freed (a new widget may take the
	// address of a freed one). Windows lay out again after any.
	static uint64 GetLayoutEpoch() { return LayoutEpoch; }
	// Counts every change of what a layout pass reads of widgets and their
	// slots: each setter of such a field that changes it, children added or
	// removed, hover and press states. While it, the epoch,
	// UObject::GetNameOrLifeChanges and a window's own size, scale and
	// widgets stay, the window keeps its last pass without reading its
	// widgets; else it reads them to see whether anything it reads changed.
	static uint64 GetLayoutChanges() { return LayoutChanges; }
	// Something a layout pass reads changed.
	static void InvalidateLayout() { ++LayoutChanges; }
	// Field = Value, counting a change.
	// Field = Value, counting a change of any bit (a layout pass may tell
	// -0 from 0, so equal values are not enough).
	template <typename FieldType>
	static void SetLayoutField(FieldType& Field, const FieldType& Value)
	{
		if (SameBits(Field, Value)) return;
		Field = Value;
		++LayoutChanges;
	}
	template <typename T>
	static bool SameBits(const T& A, const T& B)
	{
		static_assert(std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_pointer_v<T>, "compare such a type member by member");
		return std::memcmp(&A, &B, sizeof(T)) == 0;
	}
	static bool SameBits(const FVector2D& A, const FVector2D& B) { return SameBits(A.X, B.X) && SameBits(A.Y, B.Y); }
	static bool SameBits(const FLinearColor& A, const FLinearColor& B)
	{
		return SameBits(A.R, B.R) && SameBits(A.G, B.G) && SameBits(A.B, B.B) && SameBits(A.A, B.A);
	}
	static bool SameBits(const FMargin& A, const FMargin& B)
	{
		return SameBits(A.Left, B.Left) && SameBits(A.Top, B.Top) && SameBits(A.Right, B.Right) && SameBits(A.Bottom, B.Bottom);
	}
	static bool SameBits(const FSlateColor& A, const FSlateColor& B)
	{
		return SameBits(A.SpecifiedColor, B.SpecifiedColor) && A.bSpecified == B.bSpecified;
	}
	static bool SameBits(const FSlateBrush& A, const FSlateBrush& B)
	{
		return SameBits(A.ImageSize, B.ImageSize) && A.DrawAs == B.DrawAs && A.Tiling == B.Tiling && SameBits(A.TintColor, B.TintColor) &&
			A.ResourceObject == B.ResourceObject;
	}
	static bool SameBits(const FButtonStyle& A, const FButtonStyle& B)
	{
		return SameBits(A.Normal, B.Normal) && SameBits(A.Hovered, B.Hovered) && SameBits(A.Pressed, B.Pressed) && SameBits(A.Disabled, B.Disabled);
	}
	static bool SameBits(const FSlateFontInfo& A, const FSlateFontInfo& B) { return A.Size == B.Size; }

	// The size asked of the parent in the last layout pass.
	const FVector2D& GetDesiredSize() const { return DesiredSize; }
	// A fixed desired size (the layout's "size"); a component <= 0 keeps the computed one.
	void SetDesiredSizeOverride(const FVector2D& Size) { SetLayoutField(DesiredSizeOverride, Size); }
	const FVector2D& GetDesiredSizeOverride() const { return DesiredSizeOverride; }

	// Layout hooks. Adds everything the other hooks read of this widget,
	// and with AddChild the children laid out in it (a layout pass gives
	// them their desired sizes before this widget's), so that a window
	// can keep its layout while none of it changes. A class that reads more
	// overrides this too, and changes what it adds only through
	// SetLayoutField (or counts the change with InvalidateLayout).
	virtual void AddLayoutInputs(FWidgetLayoutInputs& Inputs) const;
	// The size the widget asks for, its children's desired sizes known.
	virtual FVector2D ComputeDesiredSize() const { return FVector2D(0.0f, 0.0f); }
	// Places the children inside this widget's geometry.
	virtual void ArrangeChildren(const FGeometry& /*MyGeometry*/, TArray<FArrangedWidget>& /*OutChildren*/) const {}
	// Adds what the widget draws (not its children) to the paint record.
	virtual void Paint(const FGeometry& /*MyGeometry*/, FSlateWindowElementList& /*OutElements*/, int32 /*Layer*/) const {}
	// A pointer event bubbling through the widget; unhandled by default.
	virtual FReply HandlePointerEvent(EWidgetPointerEvent /*Event*/, const FGeometry& /*MyGeometry*/, const FPointerEvent& /*PointerEvent*/)
	{
		return FReply::Unhandled();
	}
	virtual void HandlePointerEnter(const FGeometry& /*MyGeometry*/, const FPointerEvent& /*PointerEvent*/) {}
	virtual void HandlePointerLeave(const FPointerEvent& /*PointerEvent*/) {}
	// Children outside this widget are neither hit nor, when wholly outside, painted.
	virtual bool ClipsChildren() const { return false; }

	// "UserWidget.Element", how the paint record names the widget.
	FString GetPaintName() const;

	~UWidget() override { ++LayoutEpoch; }
	void BeginDestroy() override
	{
		++LayoutEpoch;
		Super::BeginDestroy();
	}

private:
	// What windows read of every widget in every pass first, close together.
	ESlateVisibility Visibility = ESlateVisibility::Visible;
	bool bIsEnabled = true;
	bool bHovered = false;
	FVector2D DesiredSizeOverride = FVector2D(0.0f, 0.0f);
	FWidgetTransform RenderTransform;
	FGeometry CachedGeometry;
	FVector2D DesiredSize = FVector2D(0.0f, 0.0f);
	static inline uint64 LayoutEpoch = 0;
	static inline uint64 LayoutChanges = 0;
	friend struct FWidgetInput;
	friend class FWidgetWindow;
	friend struct FWidgetLayout;
};
