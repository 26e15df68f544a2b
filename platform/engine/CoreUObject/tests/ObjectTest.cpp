/*
 * Exercises the object model through small test classes: names within an outer, destruction, class
 * queries and casts, functions and string members reached by name, and delegates. Destruction has
 * two steps the tests depend on: marking an object makes it and its inner objects invalid at once,
 * while the memory stays until CollectGarbage runs. Raw pointers to marked objects are therefore
 * dereferenced only before a collection or while the object is rooted. Objects made without an
 * outer go into the transient package.
 */
#include "TestClasses.h"

#include <gtest/gtest.h>

TEST(ObjectTest, NamesAreUniqueWithinTheirOuter)
{
	UTestThing* Outer = NewObject<UTestThing>();
	UTestThing* Unnamed = NewObject<UTestThing>(Outer);
	// A generated name starts with the class name without its U prefix, followed by an underscore.
	EXPECT_TRUE(Unnamed->GetName().StartsWith(TEXT("TestThing_"), ESearchCase::CaseSensitive));
	UTestThing* First = NewObject<UTestThing>(Outer, TEXT("GrabComponent"));
	// A taken name is no error: the new object gets the next free suffix, here GrabComponent_1.
	UTestThing* Second = NewObject<UTestThing>(Outer, TEXT("GrabComponent"));
	EXPECT_TRUE(First->GetName().Equals(TEXT("GrabComponent")));
	EXPECT_TRUE(Second->GetName().Equals(TEXT("GrabComponent_1")));
	// Names are unique per direct outer only. Unnamed sits inside Outer but has its own set of
	// names, so no suffix is added.
	EXPECT_TRUE(NewObject<UTestThing>(Unnamed, TEXT("GrabComponent"))->GetName().Equals(TEXT("GrabComponent")));
	// Lookup ignores case but compares the whole name, so GrabComponent_1 does not match.
	EXPECT_EQ(FindObject<UTestThing>(Outer, TEXT("grabcomponent")), First);
	// A colon joins an object to an outer that is not a package itself.
	EXPECT_TRUE(First->GetPathName().EndsWith(Outer->GetName() + TEXT(":GrabComponent")));
	EXPECT_EQ(First->GetOutermost(), GetTransientPackage());
}

TEST(ObjectTest, RenameMovesTheObjectAndKeepsNamesUnique)
{
	UTestThing* OldOwner = NewObject<UTestThing>();
	UTestThing* NewOwner = NewObject<UTestThing>();
	UTestThing* Light = NewObject<UTestThing>(OldOwner, TEXT("LightComponent"));
	NewObject<UTestThing>(NewOwner, TEXT("Taken"));

	// A null name keeps the current one; only the outer changes.
	EXPECT_TRUE(Light->Rename(nullptr, NewOwner));
	EXPECT_EQ(Light->GetOuter(), NewOwner);
	EXPECT_TRUE(Light->GetName().Equals(TEXT("LightComponent")));
	EXPECT_EQ(FindObject<UTestThing>(OldOwner, TEXT("LightComponent")), nullptr);
	// With REN_Test the question is whether this exact name is free, and nothing is changed. The
	// real rename below succeeds all the same, because it settles for Taken_1; a false answer here
	// does not mean that Rename would fail.
	EXPECT_FALSE(Light->Rename(TEXT("Taken"), nullptr, REN_Test));
	EXPECT_TRUE(Light->Rename(TEXT("Taken")));
	EXPECT_TRUE(Light->GetName().Equals(TEXT("Taken_1")));
	// Light is already inside NewOwner, so this move would close a loop in the outer chain.
	EXPECT_FALSE(NewOwner->Rename(nullptr, Light)) << "an object cannot move inside itself";

	// Destroying the old owner no longer reaches the moved object.
	OldOwner->MarkPendingKill();
	EXPECT_FALSE(Light->IsPendingKill());
}

// An outer with few inners is searched in place, a crowded one through the
// registry's table; names behave the same either way, also for an outer that
// becomes crowded while it holds renamed, moved and destroyed inners.
TEST(ObjectTest, NamesBehaveTheSameInFewAndManyInners)
{
	// Three is the smallest count that supplies the moved, the renamed and the destroyed inner.
	// The final loop over untouched inners starts at index 3, so it checks none for 3 and 37 for
	// 40.
	for (const int32 Count : {3, 40})
	{
		SCOPED_TRACE(Count);
		UTestThing* Outer = NewObject<UTestThing>();
		UTestThing* Elsewhere = NewObject<UTestThing>();
		TArray<UTestThing*> Inners;
		for (int32 I = 0; I < Count; ++I) Inners.Add(NewObject<UTestThing>(Outer, *FString::Printf(TEXT("Part%d"), I)));
		UTestThing* Leaving = Inners[0];
		UTestThing* Renamed = Inners[1];
		UTestThing* Gone = Inners[2];
		EXPECT_TRUE(Leaving->Rename(nullptr, Elsewhere));
		EXPECT_TRUE(Renamed->Rename(TEXT("Other")));
		// The names Part0, Part1 and Part2 are now free in Outer, each released in a different
		// way.
		Gone->MarkPendingKill();
		// Made after the changes: they take the names that came free, or the next free one.
		UTestThing* Unnamed = NewObject<UTestThing>(Outer);
		// Part1 was released by the rename and is given out as it is, while Other is held by
		// Renamed, so the next request for it becomes Other_1.
		UTestThing* Reused = NewObject<UTestThing>(Outer, TEXT("Part1"));
		UTestThing* Repeated = NewObject<UTestThing>(Outer, TEXT("Other"));
		// The small outer grows here from 4 live inners (Renamed, Unnamed, Reused, Repeated) to
		// 24, so a change of search method has to carry over the names settled above.
		for (int32 I = 0; I < 20; ++I) NewObject<UTestThing>(Outer);

		EXPECT_EQ(FindObject<UTestThing>(Outer, TEXT("Part0")), nullptr);
		EXPECT_EQ(FindObject<UTestThing>(Elsewhere, TEXT("Part0")), Leaving);
		EXPECT_EQ(FindObject<UTestThing>(Outer, TEXT("other")), Renamed);
		EXPECT_EQ(FindObject<UTestThing>(Outer, TEXT("Part1")), Reused);
		EXPECT_TRUE(Reused->GetName().Equals(TEXT("Part1")));
		EXPECT_TRUE(Repeated->GetName().Equals(TEXT("Other_1")));
		// A marked object is not found by name even though its memory has not been collected, and
		// its name can be used again at once without a suffix.
		EXPECT_EQ(FindObject<UTestThing>(Outer, TEXT("Part2")), nullptr);
		EXPECT_TRUE(NewObject<UTestThing>(Outer, TEXT("Part2"))->GetName().Equals(TEXT("Part2")));
		EXPECT_EQ(FindObject<UTestThing>(Outer, *Unnamed->GetName()), Unnamed);
		for (int32 I = 3; I < Count; ++I) EXPECT_EQ(FindObject<UTestThing>(Outer, *FString::Printf(TEXT("Part%d"), I)), Inners[I]);
		// Marking both outers takes their inner objects along, so the next count does not start
		// among leftovers.
		Outer->MarkPendingKill();
		Elsewhere->MarkPendingKill();
		CollectGarbage();
	}
}

TEST(ObjectTest, WeakPointersExpireWhenTheObjectOrItsOuterIsDestroyed)
{
	UTestThing* Actor = NewObject<UTestThing>();
	UTestThing* Component = NewObject<UTestThing>(Actor);
	const TWeakObjectPtr<UTestThing> WeakActor(Actor);
	const TWeakObjectPtr<UObject> WeakComponent(Component);
	ASSERT_TRUE(WeakComponent.IsValid());

	EXPECT_TRUE(Actor->ConditionalBeginDestroy());
	// The second call finds the work done and returns false, which keeps BeginDestroy from running
	// twice.
	EXPECT_FALSE(Actor->ConditionalBeginDestroy());
	EXPECT_FALSE(WeakActor.IsValid());
	EXPECT_FALSE(WeakComponent.IsValid()) << "marking an outer marks its inner objects";
	// Stale means that the pointer once had an object and lost it, unlike a pointer that was never
	// set.
	EXPECT_TRUE(WeakComponent.IsStale());
	EXPECT_FALSE(IsValid(Component));
	EXPECT_EQ(Component->BeginDestroyCalls, 1);
	// Passing true also accepts objects that are marked but not yet freed; the plain Get would
	// give null here.
	EXPECT_EQ(WeakActor.Get(true), Actor) << "memory stays until the collector runs";

	CollectGarbage();
	EXPECT_EQ(WeakActor.Get(true), nullptr);
	// New objects may take the freed slots; the old pointers must not come back to life.
	for (int32 I = 0; I < 16; ++I) NewObject<UTestThing>();
	// The slot alone cannot identify an object once it is reused, so a weak pointer must also tell
	// the old occupant from the new one.
	EXPECT_FALSE(WeakActor.IsValid());
	EXPECT_FALSE(WeakComponent.IsValid());
	// Expired pointers to the same former object still compare equal.
	EXPECT_EQ(WeakActor, TWeakObjectPtr<UTestThing>(WeakActor));
}

TEST(ObjectTest, RootedObjectsAreFreedOnlyAfterLeavingTheRootSet)
{
	UTestThing* Action = NewObject<UTestThing>();
	Action->AddToRoot();
	const TWeakObjectPtr<UTestThing> Weak(Action);
	Action->MarkPendingKill();
	CollectGarbage();
	// Marking does not take an object out of the root set, and the root set keeps its memory
	// through a collection.
	EXPECT_EQ(Weak.Get(true), Action);
	Action->RemoveFromRoot();
	CollectGarbage();
	EXPECT_EQ(Weak.Get(true), nullptr);
}

TEST(ClassTest, NamesHierarchyAndCasts)
{
	UClass* Class = UTestThingChild::StaticClass();
	EXPECT_TRUE(Class->GetName().Equals(TEXT("TestThingChild")));
	EXPECT_TRUE(Class->GetPackageName().Equals(TEXT("/Script/CoreUObjectTests")));
	EXPECT_EQ(Class->GetSuperClass(), UTestThing::StaticClass());
	EXPECT_TRUE(Class->IsChildOf(UObject::StaticClass()));
	EXPECT_FALSE(UTestThing::StaticClass()->IsChildOf(Class));
	// Classes are found by name without the U prefix, ignoring case.
	EXPECT_EQ(UClass::FindClass(TEXT("testthing")), UTestThing::StaticClass());

	UObject* Object = NewObject<UTestThingChild>();
	EXPECT_TRUE(Object->IsA<UTestThing>());
	EXPECT_NE(Cast<UTestThing>(Object), nullptr);
	EXPECT_EQ(Cast<UTestListener>(Object), nullptr);
	EXPECT_EQ(Cast<ITestInterface>(Object), nullptr);
	// The static_cast hides the concrete type. UObject and ITestInterface are unrelated to the
	// compiler, so the cast can succeed only through the object's class at run time.
	ITestInterface* Interface = Cast<ITestInterface>(static_cast<UObject*>(NewObject<UTestImplementer>()));
	ASSERT_NE(Interface, nullptr);
	EXPECT_EQ(Interface->Answer(), 42);

	EXPECT_EQ(NewObject<UTestAbstract>(), nullptr);
	// The class argument must derive from the template type; otherwise the caller would get a
	// UTestThing pointer to something else.
	EXPECT_EQ(NewObject<UTestThing>(GetTransientPackage(), UTestListener::StaticClass()), nullptr);
	// TSubclassOf applies the same rule when it is read: a class outside the hierarchy comes out
	// as null.
	EXPECT_EQ(TSubclassOf<UTestThing>(UTestListener::StaticClass()).Get(), nullptr);
	EXPECT_EQ(TSubclassOf<UTestThing>(Class).Get(), Class);

	const UTestThing* Default = GetDefault<UTestThing>();
	ASSERT_NE(Default, nullptr);
	EXPECT_TRUE(Default->HasAnyFlags(RF_ClassDefaultObject));
	EXPECT_TRUE(Default->IsTemplate());
	// A class has one default object, and repeated calls return it.
	EXPECT_EQ(GetDefault<UTestThing>(), Default);
}

TEST(ClassTest, DuplicateCopiesMembersUnderANewIdentity)
{
	UTestThing* Owner = NewObject<UTestThing>();
	// The variable's type is the base while the object is a child, so the copy has to follow the
	// object's class and not the static type.
	UTestThing* Template = NewObject<UTestThingChild>(Owner, TEXT("Template"));
	Template->Value = 7;
	UTestThing* Copy = DuplicateObject(Template, Owner);
	ASSERT_NE(Copy, nullptr);
	EXPECT_NE(Copy, Template);
	EXPECT_EQ(Copy->GetClass(), UTestThingChild::StaticClass());
	EXPECT_EQ(Copy->Value, 7);
	// PostDuplicate ran once, on the copy.
	EXPECT_EQ(Copy->Duplications, 1);
	EXPECT_EQ(Copy->GetOuter(), Owner);
	// Copy and template share an owner, so the copy cannot keep the name.
	EXPECT_FALSE(Copy->GetName().Equals(TEXT("Template")));
	EXPECT_EQ(DuplicateObject<UTestThing>(nullptr, Owner), nullptr);
}

TEST(FunctionTest, FindsFunctionsByNameAlongTheClassChain)
{
	UTestThingChild* Child = NewObject<UTestThingChild>();
	UFunction* SetValue = Child->FindFunction(TEXT("SetValue"));
	ASSERT_NE(SetValue, nullptr);
	// The search climbs from the child to its parent, and the function reports the class that
	// registered it.
	EXPECT_EQ(SetValue->GetOwnerClass(), UTestThing::StaticClass());
	// The inner parentheses keep the macro from splitting its argument at the comma of the
	// template list.
	EXPECT_TRUE((SetValue->HasSignature<void, int32>()));
	EXPECT_TRUE(Child->FindFunction(TEXT("Twice"))->HasAnyFunctionFlags(FUNC_Exec));
	EXPECT_EQ(Child->FindFunction(TEXT("Missing")), nullptr);

	ProcessEventByName(Child, TEXT("SetValue"), 5);
	EXPECT_EQ(Child->Value, 5);
	// The return type cannot be deduced, so the caller names it; it has to match the function's
	// own.
	EXPECT_EQ(ProcessEventByName<int32>(Child, TEXT("Twice"), 21), 42);
	// Other parameter types run nothing.
	ProcessEventByName(Child, TEXT("SetValue"), FString(TEXT("5")));
	EXPECT_EQ(Child->Value, 5);
}

TEST(FunctionTest, BlueprintEventsRunTheOverrideOrTheNativeDefault)
{
	UTestThing* Native = NewObject<UTestThing>();
	Native->Ping(TEXT("a"));
	EXPECT_TRUE(Native->LastPing.Equals(TEXT("native a")));
	UTestThing* Child = NewObject<UTestThingChild>();
	Child->Ping(TEXT("b"));
	// The child registers no Ping of its own: the name leads to the parent's entry, whose call
	// then reaches the override by virtual dispatch.
	EXPECT_TRUE(Child->LastPing.Equals(TEXT("child b")));
	// An event that nothing implements does nothing and gives the default.
	EXPECT_FALSE(Native->IsReady());
}

TEST(StringPropertyTest, ReadsARegisteredMemberAlongTheClassChainAndNothingElse)
{
	UTestThingChild* Child = NewObject<UTestThingChild>();
	Child->Label = TEXT("shown");
	Child->Hidden = TEXT("kept");
	const FString* Label = StandIn::ReadStringProperty(Child, FName(TEXT("Label")));
	ASSERT_TRUE(Label);
	EXPECT_EQ(Label, &Child->Label) << "the member itself, so a later change reads through";
	EXPECT_EQ(StandIn::ReadStringProperty(Child, FName(TEXT("Hidden"))), nullptr) << "not registered";
	EXPECT_EQ(StandIn::ReadStringProperty(Child, FName(TEXT("Nothing"))), nullptr);
	EXPECT_EQ(StandIn::ReadStringProperty(NewObject<UTestListener>(), FName(TEXT("Label"))), nullptr) << "another class chain";
	EXPECT_EQ(StandIn::ReadStringProperty(nullptr, FName(TEXT("Label"))), nullptr);
}

TEST(DelegateTest, DynamicBindingsCallByMemberOrByName)
{
	UTestListener* Listener = NewObject<UTestListener>();
	FTestValueEvent Event;
	Event.AddDynamic(Listener, &UTestListener::OnValue);
	// This adds nothing, because the same object and function are bound already.
	Event.AddUniqueDynamic(Listener, &UTestListener::OnValue);
	EXPECT_TRUE(Event.IsAlreadyBound(Listener, &UTestListener::OnValue));
	TBaseDynamicDelegate<void(int32)> ByName;
	ByName.BindUFunction(Listener, TEXT("OnValue"));
	Event.Add(ByName); // the same binding: added twice on purpose

	Event.Broadcast(3);
	// Two bindings are left, one from AddDynamic and one from Add, so the one broadcast is seen
	// twice.
	EXPECT_EQ(Listener->Seen, (TArray<int32>{3, 3}));

	FTestTwice Twice;
	UTestThing* Thing = NewObject<UTestThing>();
	Twice.BindUFunction(Thing, TEXT("Twice"));
	ASSERT_TRUE(Twice.IsBound());
	EXPECT_EQ(Twice.Execute(4), 8);
	Twice.BindUFunction(Thing, TEXT("NoSuchFunction"));
	// Binding to an unknown name drops the earlier binding instead of keeping Twice.
	EXPECT_FALSE(Twice.IsBound());
}

TEST(DelegateTest, BroadcastSurvivesAHandlerRemovingItselfAndSkipsDestroyedListeners)
{
	FTestValueEvent Event;
	UTestListener* Once = NewObject<UTestListener>();
	// The handler removes itself through this pointer while the broadcast is still running.
	Once->Event = &Event;
	UTestListener* Gone = NewObject<UTestListener>();
	UTestListener* Stays = NewObject<UTestListener>();
	Event.AddDynamic(Once, &UTestListener::OnValueOnce);
	Event.AddDynamic(Gone, &UTestListener::OnValue);
	Event.AddDynamic(Stays, &UTestListener::OnValue);
	Gone->MarkPendingKill();

	Event.Broadcast(1);
	Event.Broadcast(2);
	// The handler stores the negated value: -1 from the first broadcast and no -2 from the second.
	EXPECT_EQ(Once->Seen, (TArray<int32>{-1}));
	EXPECT_TRUE(Gone->Seen.Num() == 0);
	// Stays comes after the handler that removes itself, so a missing 1 would mean that the
	// removal had shifted the list under the loop.
	EXPECT_EQ(Stays->Seen, (TArray<int32>{1, 2}));

	Event.RemoveDynamic(Stays, &UTestListener::OnValue);
	// Gone was never removed by hand, yet a binding to a destroyed object does not count as bound.
	EXPECT_FALSE(Event.IsBound());
}

TEST(DelegateTest, NativeBindingToAnEngineObjectExpiresWithIt)
{
	UTestListener* Listener = NewObject<UTestListener>();
	TDelegate<void(int32)> Delegate = TDelegate<void(int32)>::CreateUObject(Listener, &UTestListener::OnValue);
	EXPECT_TRUE(Delegate.ExecuteIfBound(9));
	EXPECT_EQ(Listener->Seen, (TArray<int32>{9}));
	Listener->MarkPendingKill();
	// The delegate does not keep its object alive; once the object is marked, the call is skipped
	// and reported as false.
	EXPECT_FALSE(Delegate.ExecuteIfBound(10));
}
