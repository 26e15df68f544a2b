// Registration and look-up throughput of the scene database's registry, at
// the size of a large scene (200k GUIDs). Look-ups use the GUIDs in another
// letter case than they were registered with, as scene files may.

#include "CoreUObject.h"
#include "QuarelData.h"
#include "QuarelTransform.h"

#include <benchmark/benchmark.h>

namespace
{
// Measures the registry in three ways: adding entities, finding them by GUID in upper case, and
// finding the GUID from the object. GUIDs and objects are made before the timed loops and matched
// by index, so entry N pairs the Nth GUID with the Nth object. The look-up cases also fill their
// registry before timing starts.
constexpr int32 NumEntries = 200000;

TArray<FString> MakeGuids(bool bUpperCase)
{
	TArray<FString> Guids;
	Guids.Reserve(NumEntries);
	for (int32 Index = 0; Index < NumEntries; ++Index)
	{
		const uint32 Key = static_cast<uint32>(Index);
		// Both numbers come from the index, so each call gives the same GUIDs in the same order;
		// index 1 gives 1a2b5b3c-7c1e-4b2a-9f3d-000000019919. The first part stays below 2^32 for
		// all 200,000 entries, so no two are equal, although the last part wraps from index 41,011
		// on.
		const FString Guid = FString::Printf(TEXT("%08x-7c1e-4b2a-9f3d-%012x"), 0x1a2b3c4du + Key * 7919u, Key * 104729u);
		Guids.Add(bUpperCase ? Guid.ToUpper() : Guid);
	}
	return Guids;
}

TArray<TSharedPtr<IQuarelObject>> MakeObjects()
{
	TArray<TSharedPtr<IQuarelObject>> Objects;
	Objects.Reserve(NumEntries);
	// One object per entry, so that a look-up by pointer has a single GUID to find.
	for (int32 Index = 0; Index < NumEntries; ++Index) Objects.Add(MakeShared<FQuarelTransform>());
	return Objects;
}

void BM_RegisterSharedObjects(benchmark::State& State)
{
	const TArray<FString> Guids = MakeGuids(false);
	const TArray<TSharedPtr<IQuarelObject>> Objects = MakeObjects();
	for (auto _ : State)
	{
		// A fresh registry each time, so every add is a first registration and not a repeat.
		UQuarelData* Data = NewObject<UQuarelData>(GetTransientPackage());
		for (int32 Index = 0; Index < NumEntries; ++Index)
		{
			benchmark::DoNotOptimize(&Data->AddBasicEntity(Objects[Index], EQuarelEntityType::TransformEntity, Guids[Index]));
		}
		// Discarding the registry is not timed, and doing it each iteration keeps memory from
		// growing. The objects survive, as Objects still holds them.
		State.PauseTiming();
		Data->MarkPendingKill();
		CollectGarbage();
		State.ResumeTiming();
	}
	State.SetItemsProcessed(State.iterations() * NumEntries);
}
BENCHMARK(BM_RegisterSharedObjects)->Unit(benchmark::kMillisecond);

void BM_LookUpInOtherLetterCase(benchmark::State& State)
{
	const TArray<FString> Guids = MakeGuids(false);
	const TArray<FString> UpperGuids = MakeGuids(true);
	const TArray<TSharedPtr<IQuarelObject>> Objects = MakeObjects();
	UQuarelData* Data = NewObject<UQuarelData>(GetTransientPackage());
	for (int32 Index = 0; Index < NumEntries; ++Index) Data->AddBasicEntity(Objects[Index], EQuarelEntityType::TransformEntity, Guids[Index]);

	int64 Found = 0;
	for (auto _ : State)
	{
		for (const FString& Guid : UpperGuids) Found += Data->GetQuarelEntity(Guid) != nullptr;
	}
	// Every look-up must succeed: five iterations have to find 1,000,000. A miss would otherwise
	// pass as a fast result.
	if (Found != State.iterations() * NumEntries) State.SkipWithError("a registered GUID was not found");
	State.SetItemsProcessed(State.iterations() * NumEntries);
}
BENCHMARK(BM_LookUpInOtherLetterCase)->Unit(benchmark::kMillisecond);

void BM_ReverseLookUp(benchmark::State& State)
{
	const TArray<FString> Guids = MakeGuids(false);
	const TArray<TSharedPtr<IQuarelObject>> Objects = MakeObjects();
	UQuarelData* Data = NewObject<UQuarelData>(GetTransientPackage());
	for (int32 Index = 0; Index < NumEntries; ++Index) Data->AddBasicEntity(Objects[Index], EQuarelEntityType::TransformEntity, Guids[Index]);

	for (auto _ : State)
	{
		// The result is only kept from being optimised away; it is not compared with Guids.
		for (const TSharedPtr<IQuarelObject>& Object : Objects) benchmark::DoNotOptimize(Data->GetQuarelGuid(Object.Get()));
	}
	State.SetItemsProcessed(State.iterations() * NumEntries);
}
BENCHMARK(BM_ReverseLookUp)->Unit(benchmark::kMillisecond);
}
