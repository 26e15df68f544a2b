/*
 * Checks the rules by which delegates keep, run and drop their bindings. One test changes a
 * multicast delegate from inside its own broadcast and compares the values recorded by two
 * successive broadcasts. The other binds methods through a shared pointer and shows that such
 * bindings lapse once the object is gone.
 */
#include "CoreMinimal.h"

#include <gtest/gtest.h>

#include <vector>

DECLARE_MULTICAST_DELEGATE_OneParam(FOnValue, int32);
DECLARE_DELEGATE_RetVal_OneParam(int32, FOnTwice, int32);

TEST(DelegateTest, BroadcastWalksACopyWhileHandlersRemoveBindings)
{
	FOnValue Event;
	std::vector<int32> Calls;
	FDelegateHandle Second;
	// The captures are by reference because both handles get their values only after this lambda
	// has been made.
	FDelegateHandle First = Event.AddLambda([&](int32 V) {
		Calls.push_back(V);
		Event.Remove(First); // removes itself
		Event.Remove(Second); // and a later binding, which must not run now
	});
	Second = Event.AddLambda([&](int32 V) { Calls.push_back(V * 10); });
	Event.AddLambda([&](int32 V) {
		Calls.push_back(V * 100);
		Event.AddLambda([&](int32 W) { Calls.push_back(W * 1000); }); // runs from the next broadcast on
	});

	Event.Broadcast(1);
	EXPECT_EQ(Calls, (std::vector<int32>{1, 100}));
	Calls.clear();
	// Only the third handler and the one it added in the first round are left: 2 * 100, then 2 *
	// 1000.
	Event.Broadcast(2);
	EXPECT_EQ(Calls, (std::vector<int32>{200, 2000}));
}

TEST(DelegateTest, SharedPointerBindingsExpireWithTheirObject)
{
	struct FListener
	{
		int32 Twice(int32 V) const { return 2 * V; }
		void Store(int32 V, int32 Extra) { Seen = V + Extra; }
		int32 Seen = 0;
	};
	TSharedPtr<FListener> Listener = MakeShareable(new FListener());
	FOnTwice Single = FOnTwice::CreateSP(Listener, &FListener::Twice);
	FOnValue Multi;
	Multi.AddSP(Listener, &FListener::Store, 5); // payload after the call's arguments
	EXPECT_EQ(Single.Execute(21), 42);
	Multi.Broadcast(1);
	EXPECT_EQ(Listener->Seen, 6);

	Listener.Reset();
	EXPECT_FALSE(Single.IsBound());
	EXPECT_FALSE(Multi.IsBound());
	Multi.Broadcast(1); // skipped, no crash
}
