/*
 * Registers the test classes with the functions and the string member that can be reached by name,
 * and holds the bodies that are not inline. A call to an event goes out by name and comes back
 * into the matching _Implementation.
 */
#include "TestClasses.h"

// IsReady and Hidden have no entry here on purpose: tests expect the event to give its default and
// the member not to be found.
DEFINE_UCLASS(UTestThing)
DEFINE_UFUNCTION(UTestThing, SetValue)
DEFINE_UFUNCTION_EXEC(UTestThing, Twice)
DEFINE_UFUNCTION_EVENT(UTestThing, Ping)
DEFINE_UPROPERTY_STRING(UTestThing, Label)

DEFINE_UCLASS(UTestThingChild)
DEFINE_UCLASS(UTestAbstract)
DEFINE_UCLASS(UTestInterface)
DEFINE_UCLASS(UTestImplementer)

DEFINE_UCLASS(UTestListener)
DEFINE_UFUNCTION(UTestListener, OnValue)
DEFINE_UFUNCTION(UTestListener, OnValueOnce)

DEFINE_UCLASS(UTestOwner)

void UTestThing::Ping(const FString& Text)
{
	ProcessEventByName(this, TEXT("Ping"), Text);
}

bool UTestThing::IsReady()
{
	return ProcessEventByName<bool>(this, TEXT("IsReady"));
}

void UTestListener::OnValueOnce(int32 Value)
{
	Seen.Add(-Value);
	// Without an event the value is still recorded and the binding stays.
	if (Event) Event->RemoveDynamic(this, &UTestListener::OnValueOnce);
}

UTestOwner::UTestOwner(const FObjectInitializer& ObjectInitializer) : Super(ObjectInitializer)
{
	Part = CreateDefaultSubobject<UTestThing>(TEXT("Part"));
	// Both finders must stay in the constructor, as they find nothing outside one.
	ConstructorHelpers::FObjectFinder<UTestThing> Finder(TEXT("TestThing'/Game/Tests/Thing.Thing'"));
	FoundInConstructor = Finder.Object;
	ConstructorHelpers::FClassFinder<UTestThing> ClassFinder(TEXT("/Game/Tests/ThingBlueprint"));
	FoundClass = ClassFinder.Class;
}
