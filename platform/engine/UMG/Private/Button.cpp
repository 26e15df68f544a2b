/*
 * Draws a button with the brush of its current state and turns pointer presses into clicks. Events
 * set bPressed, and GetStateBrush combines it with hover and interactability for both Paint and
 * the layout inputs. A click needs a press and a release with no pointer leave between them.
 */
#include "Components/Button.h"

#include "Blueprint/WidgetLayoutInputs.h"

DEFINE_UCLASS(UButton)
DEFINE_UCLASS(UButtonSlot)

UClass* UButton::GetSlotClass() const
{
	return UButtonSlot::StaticClass();
}

// The order is the priority: a disabled button ignores a press, and a pressed one hides the hover.
const FSlateBrush& UButton::GetStateBrush() const
{
	return !IsInteractable() ? WidgetStyle.Disabled : bPressed ? WidgetStyle.Pressed : IsHovered() ? WidgetStyle.Hovered : WidgetStyle.Normal;
}

void UButton::Paint(const FGeometry& MyGeometry, FSlateWindowElementList& OutElements, int32 Layer) const
{
	const FSlateBrush& Brush = GetStateBrush();
	const UObject* Resource = Brush.GetResourceObject();
	OutElements
		.AddBox(Layer, GetPaintName(), MyGeometry.GetAbsolutePosition(), MyGeometry.GetAbsoluteSize(),
			Resource && IsValid(Resource) ? Resource->GetName() : FString(), Brush.TintColor.GetSpecifiedColor())
		.ResourceObject = Brush.GetResourceObject();
}

void UButton::AddLayoutInputs(FWidgetLayoutInputs& Inputs) const
{
	Super::AddLayoutInputs(Inputs);
	Inputs.AddBrush(GetStateBrush());
	Inputs.AddPaintName(*this);
}

FReply UButton::HandlePointerEvent(EWidgetPointerEvent Event, const FGeometry& /*MyGeometry*/, const FPointerEvent& PointerEvent)
{
	// Touches reach the button as the mouse they fall back to.
	const bool bLeft = PointerEvent.GetEffectingButton() == EKeys::LeftMouseButton || PointerEvent.IsTouchEvent();
	if (Event == EWidgetPointerEvent::MouseButtonDown && bLeft)
	{
		SetLayoutField(bPressed, true);
		return FReply::Handled();
	}
	if (Event == EWidgetPointerEvent::MouseButtonUp && bLeft)
	{
		// The state is cleared before the broadcast, so click handlers already find the button
		// released. A release without a press is still handled, but clicks nothing.
		const bool bWasPressed = bPressed;
		SetLayoutField(bPressed, false);
		if (bWasPressed) OnClicked.Broadcast();
		return FReply::Handled();
	}
	return FReply::Unhandled();
}

void UButton::HandlePointerLeave(const FPointerEvent& /*PointerEvent*/)
{
	// Released elsewhere: no click.
	SetLayoutField(bPressed, false);
}
