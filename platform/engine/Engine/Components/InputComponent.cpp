/*
 * Adds, looks up and removes input bindings; the add methods return the new entry so that the
 * caller can attach its delegate.
 */
#include "Components/InputComponent.h"

DEFINE_UCLASS(UInputComponent)

FInputActionBinding& UInputComponent::AddActionBinding(FName ActionName, EInputEvent KeyEvent)
{
	// The reference points into the array, so a later add can leave it dangling; finish with it
	// first.
	FInputActionBinding& Binding = ActionBindings[ActionBindings.AddDefaulted()];
	Binding.ActionName = ActionName;
	Binding.KeyEvent = KeyEvent;
	return Binding;
}

FInputAxisBinding& UInputComponent::BindAxis(FName AxisName)
{
	FInputAxisBinding& Binding = AxisBindings[AxisBindings.AddDefaulted()];
	Binding.AxisName = AxisName;
	return Binding;
}

float UInputComponent::GetAxisValue(FName AxisName) const
{
	const FInputAxisBinding* Binding =
		AxisBindings.FindByPredicate([AxisName](const FInputAxisBinding& Candidate) { return Candidate.AxisName == AxisName; });
	return Binding ? Binding->AxisValue : 0.0f;
}

void UInputComponent::RemoveActionBinding(int32 BindingIndex)
{
	// Later bindings move down by one, so indices held for them change. An index out of range is
	// ignored.
	if (ActionBindings.IsValidIndex(BindingIndex)) ActionBindings.RemoveAt(BindingIndex);
}
