// The cost of playback over what it has to write anyway: one timeline tick
// over 10,000 transform tracks of 50 keys each (every track blended about
// its centre and written into a shared transform that moves one node),
// against 10,000 SetTransform calls with matrices computed beforehand. The
// "ratio" counter is tick time over write time.

#include "CoreUObject.h"
#include "QuarelAnimationManager.h"
#include "QuarelData.h"
#include "QuarelTransform.h"
#include "QuarelTransformNode.h"
#include "QuarelViewerGameState.h"
#include "World/World.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>

namespace
{
constexpr int32 NumTracks = 10000;
constexpr int32 KeysPerTrack = 50;
constexpr int32 FramesBetweenKeys = 10;

struct FScene
{
	UWorld* World = nullptr;
	AQuarelAnimationManager* Timeline = nullptr;
	TArray<TSharedPtr<FQuarelTransform>> Transforms;
};

FScene MakeScene()
{
	FScene Scene;
	Scene.World = NewObject<UWorld>(GetTransientPackage());
	AQuarelViewerGameState* GameState = Scene.World->SpawnActor<AQuarelViewerGameState>();
	Scene.World->SetGameState(GameState);
	Scene.Timeline = Scene.World->SpawnActor<AQuarelAnimationManager>();
	Scene.Timeline->gameState = GameState;
	for (int32 Track = 0; Track < NumTracks; ++Track)
	{
		const FString Guid = FString::Printf(TEXT("transform-%05d"), Track);
		TSharedPtr<FQuarelTransform> Transform = MakeShared<FQuarelTransform>();
		GameState->GetQuarelData()->AddBasicEntity(Transform, EQuarelEntityType::TransformEntity, Guid);
		Scene.World->SpawnActor<AQuarelTransformNode>()->SetQuarelTransform(Transform);
		Scene.Transforms.Add(Transform);
		const FVector Centre(static_cast<float>(Track % 100), static_cast<float>(Track / 100), 0.0f);
		for (int32 Key = 0; Key < KeysPerTrack; ++Key)
		{
			const FMatrix Matrix = FRotationMatrix(FRotator(0.0f, 7.0f * Key, 0.0f)) * FTranslationMatrix(Centre + FVector(Key, 0, 0));
			Scene.Timeline->AddKeyFrame(Guid, Key * FramesBetweenKeys, Matrix, Centre);
		}
	}
	// Halfway between two keys, so that every track blends.
	Scene.Timeline->Play(true, true, 0, 0, 1.0f);
	Scene.Timeline->currentFrame = 245;
	return Scene;
}

double SecondsOf(const std::function<void()>& Work)
{
	const auto Start = std::chrono::steady_clock::now();
	Work();
	return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

void BM_TickAgainstPrecomputedWrites(benchmark::State& State)
{
	FScene Scene = MakeScene();
	TArray<FMatrix> Precomputed;
	for (int32 Track = 0; Track < NumTracks; ++Track)
	{
		Precomputed.Add(FTranslationMatrix(FVector(static_cast<float>(Track), 1.0f, 2.0f)));
	}
	const auto Tick = [&] { Scene.Timeline->Tick(1.0f / 60.0f); };
	const auto Writes = [&] {
		for (int32 Track = 0; Track < NumTracks; ++Track) Scene.Transforms[Track]->SetTransform(Precomputed[Track], true);
	};
	// Once untimed: the first write of each node makes it movable.
	Tick();
	Writes();
	double TickSeconds = 0.0;
	double WriteSeconds = 0.0;
	for (auto _ : State)
	{
		TickSeconds = SecondsOf(Tick);
		WriteSeconds = SecondsOf(Writes);
		State.SetIterationTime(TickSeconds);
	}
	State.counters["tick_ms"] = TickSeconds * 1000.0;
	State.counters["writes_ms"] = WriteSeconds * 1000.0;
	State.counters["ratio"] = TickSeconds / WriteSeconds;
	Scene.World->EndPlayAndCleanup(EEndPlayReason::Quit);
	Scene.World->MarkPendingKill();
	CollectGarbage();
}
BENCHMARK(BM_TickAgainstPrecomputedWrites)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
}
