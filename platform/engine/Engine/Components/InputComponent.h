#pragma once

// UInputComponent: the bindings of one actor's input: actions and axes by
// their mapping names (UPlayerInput maps keys to them), keys and touches
// directly. Bindings to an object that is gone are skipped. A player
// controller runs the bindings of its input stack every frame
// (UPlayerInput::ProcessInputStack).

#include "Components/ActorComponent.h"
#include "GameFramework/InputCoreTypes.h"
#include "UObject/FunctionCall.h"
#include "UObject/WeakObjectPtr.h"

DECLARE_DELEGATE(FInputActionHandlerSignature);
DECLARE_DELEGATE_OneParam(FInputActionHandlerWithKeySignature, FKey);
DECLARE_DELEGATE_OneParam(FInputAxisHandlerSignature, float);
DECLARE_DELEGATE_TwoParams(FInputTouchHandlerSignature, ETouchIndex::Type, FVector);

struct FInputActionBinding
{
	FName ActionName;
	EInputEvent KeyEvent = IE_Pressed;
	bool bConsumeInput = true;
	bool bExecuteWhenPaused = false;
	FInputActionHandlerSignature ActionDelegate;
	FInputActionHandlerWithKeySignature ActionDelegateWithKey;

	FName GetActionName() const { return ActionName; }
};

struct FInputAxisBinding
{
	FName AxisName;
	bool bConsumeInput = true;
	bool bExecuteWhenPaused = false;
	FInputAxisHandlerSignature AxisDelegate;
	// The value of the last frame.
	float AxisValue = 0.0f;
};

struct FInputKeyBinding
{
	FKey Key;
	EInputEvent KeyEvent = IE_Pressed;
	bool bConsumeInput = true;
	bool bExecuteWhenPaused = false;
	FInputActionHandlerSignature KeyDelegate;
};

struct FInputTouchBinding
{
	EInputEvent KeyEvent = IE_Pressed;
	bool bConsumeInput = true;
	bool bExecuteWhenPaused = false;
	FInputTouchHandlerSignature TouchDelegate;
};

UCLASS()
class UInputComponent : public UActorComponent
{
	GENERATED_BODY(UInputComponent, UActorComponent)

public:
	UInputComponent() = default;
	explicit UInputComponent(const FObjectInitializer& ObjectInitializer) : UActorComponent(ObjectInitializer) {}
	UInputComponent(const UInputComponent& Other) = default;

	// Higher priorities see input first.
	int32 Priority = 0;
	// Input this component sees goes no further down the stack.
	bool bBlockInput = false;

	TArray<FInputActionBinding> ActionBindings;
	TArray<FInputAxisBinding> AxisBindings;
	TArray<FInputKeyBinding> KeyBindings;
	TArray<FInputTouchBinding> TouchBindings;

	template <typename UserClass>
	FInputActionBinding& BindAction(FName ActionName, EInputEvent KeyEvent, UserClass* Object, void (UserClass::*Func)())
	{
		FInputActionBinding& Binding = AddActionBinding(ActionName, KeyEvent);
		Binding.ActionDelegate.BindUObject(Object, Func);
		return Binding;
	}
	template <typename UserClass>
	FInputActionBinding& BindAction(FName ActionName, EInputEvent KeyEvent, UserClass* Object, void (UserClass::*Func)(FKey))
	{
		FInputActionBinding& Binding = AddActionBinding(ActionName, KeyEvent);
		Binding.ActionDelegateWithKey.BindUObject(Object, Func);
		return Binding;
	}
	// Calls the object's reflected function of that name with the payload
	// appended (the engine's delegate CreateUFunction); nothing once the
	// object is gone.
	template <typename... VarTypes>
	FInputActionBinding& BindActionUFunction(FName ActionName, EInputEvent KeyEvent, UObject* Object, FName FunctionName, VarTypes... Vars)
	{
		FInputActionBinding& Binding = AddActionBinding(ActionName, KeyEvent);
		TWeakObjectPtr<UObject> Target(Object);
		Binding.ActionDelegate.BindLambda([Target, FunctionName, Vars...]() {
			if (UObject* Alive = Target.Get()) ProcessEventByName(Alive, FunctionName, Vars...);
		});
		return Binding;
	}
	template <typename UserClass>
	FInputAxisBinding& BindAxis(FName AxisName, UserClass* Object, void (UserClass::*Func)(float))
	{
		FInputAxisBinding& Binding = BindAxis(AxisName);
		Binding.AxisDelegate.BindUObject(Object, Func);
		return Binding;
	}
	// An axis whose value is only read (GetAxisValue).
	FInputAxisBinding& BindAxis(FName AxisName);

	// The last frame's value of the first binding of that axis, 0 without one.
	float GetAxisValue(FName AxisName) const;
	int32 GetNumActionBindings() const { return ActionBindings.Num(); }
	void RemoveActionBinding(int32 BindingIndex);

private:
	FInputActionBinding& AddActionBinding(FName ActionName, EInputEvent KeyEvent);
};
