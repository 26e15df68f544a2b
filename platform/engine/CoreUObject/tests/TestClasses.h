/*
 * Declares the classes, the interface and the delegate types that the object and content tests
 * work on. Each class serves a few checks, and simple counters and recorded values let a test see
 * which hook or handler ran, how often and with what argument. The matching registrations live in
 * the source file, and a function or member marked here is found by name only if it is listed
 * there.
 */
#pragma once

// Small engine classes that the tests make, register and call by name.

#include "CoreUObject.h"

UCLASS()
class UTestThing : public UObject
{
	GENERATED_BODY(UTestThing, UObject)

public:
	UFUNCTION()
	void SetValue(int32 NewValue) { Value = NewValue; }
	UFUNCTION()
	int32 Twice(int32 Input) const { return 2 * Input; }
	// Callers use Ping; subclasses override Ping_Implementation. Overriding or calling the latter
	// directly bypasses the lookup by name.
	UFUNCTION(BlueprintNativeEvent)
	void Ping(const FString& Text);
	virtual void Ping_Implementation(const FString& Text) { LastPing = TEXT("native ") + Text; }
	UFUNCTION(BlueprintImplementableEvent)
	bool IsReady();

	// Both counters show that a hook ran exactly once for an object.
	void PostDuplicate(bool) override { ++Duplications; }
	void BeginDestroy() override { ++BeginDestroyCalls; }

	int32 Value = 0;
	FString LastPing;
	// Readable by name (registered); Hidden is not.
	FString Label;
	FString Hidden;
	int32 Duplications = 0;
	int32 BeginDestroyCalls = 0;
};

// What a blueprint override of a native event looks like.
UCLASS()
class UTestThingChild : public UTestThing
{
	GENERATED_BODY(UTestThingChild, UTestThing)

public:
	void Ping_Implementation(const FString& Text) override { LastPing = TEXT("child ") + Text; }
};

UCLASS()
class UTestOwner : public UObject
{
	// This form of the macro goes with a constructor that takes an FObjectInitializer.
	GENERATED_UCLASS_BODY(UTestOwner, UObject)

public:
	// These stay empty if the constructor's lookups fail, so tests check them before use.
	UTestThing* Part = nullptr;
	UObject* FoundInConstructor = nullptr;
	TSubclassOf<UTestThing> FoundClass;
};

UCLASS(Abstract)
class UTestAbstract : public UObject
{
	GENERATED_BODY(UTestAbstract, UObject)

public:
	virtual void MustImplement() = 0;
};

// An interface comes in two halves: this class gives it a place in the class system, while
// ITestInterface carries the functions and is the type that objects implement and cast to.
UINTERFACE()
class UTestInterface : public UInterface
{
	GENERATED_BODY(UTestInterface, UInterface)
};

class ITestInterface
{
	GENERATED_BODY()

public:
	virtual ~ITestInterface() = default;
	virtual int32 Answer() const = 0;
};

UCLASS()
class UTestImplementer : public UObject, public ITestInterface
{
	GENERATED_BODY(UTestImplementer, UObject)

public:
	int32 Answer() const override { return 42; }
};

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FTestValueEvent, int32, Value);
// A single binding can return a value; the multicast event above has many and returns none.
DECLARE_DYNAMIC_DELEGATE_RetVal_OneParam(int32, FTestTwice, int32, Input);

UCLASS()
class UTestListener : public UObject
{
	GENERATED_BODY(UTestListener, UObject)

public:
	UFUNCTION()
	void OnValue(int32 Value) { Seen.Add(Value); }
	UFUNCTION()
	void OnValueOnce(int32 Value);

	TArray<int32> Seen;
	// Not owned. It must outlive any broadcast that calls OnValueOnce; null means that the handler
	// does not unbind.
	FTestValueEvent* Event = nullptr;
};
