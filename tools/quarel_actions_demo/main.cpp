// Opens the actions sample in the headless viewer level and uses its parts
// the way a user would, with a small pawn that points at a part and grabs
// with a sphere, printing what each action did:
//   quarel_actions_demo <actions sample>
#include "QuarelToolOptions.h"
#include "Components/SphereComponent.h"
#include "GUI/QuarelMessageBox.h"
#include "GameFramework/Pawn.h"
#include "HAL/PlatformProcess.h"
#include "QuarelActionDockComponent.h"
#include "QuarelActionGrabComponent.h"
#include "QuarelActionMessageBoxComponent.h"
#include "QuarelAnimationManager.h"
#include "QuarelCharacterInterface.h"
#include "QuarelController.h"
#include "QuarelData.h"
#include "QuarelInteractionHandler.h"
#include "QuarelSceneState.h"
#include "QuarelTransformNode.h"
#include "QuarelViewerGameState.h"
#include "World/Engine.h"
#include "World/World.h"

#include <cstdio>

namespace
{
// The fixed time step of every tick, so the printed results do not depend on how fast the machine
// runs.
constexpr float FrameSeconds = 1.0f / 60.0f;

// Points where it is told and grabs with a sphere.
class ADemoPawn : public APawn, public IQuarelCharacterInterface
{
	GENERATED_BODY(ADemoPawn, APawn)

public:
	ADemoPawn()
	{
		// The sphere is the root component, so moving the pawn moves the grab sphere with it.
		GrabSphere = CreateDefaultSubobject<USphereComponent>(TEXT("GrabSphere"));
		SetRootComponent(GrabSphere);
		Handler = CreateDefaultSubobject<UQuarelInteractionHandler>(TEXT("InteractionHandler"));
	}
	bool GetHitTarget(FHitResult& Hit) override { return Aim(Hit); }
	// Reports no hit on ECC_GameTraceChannel1, whatever the pawn points at; other channels get the
	// same answer as GetHitTarget.
	bool GetHitTargetByChannel(FHitResult& Hit, ECollisionChannel Channel) override { return Channel != ECC_GameTraceChannel1 && Aim(Hit); }
	USphereComponent* GetGrabSphere() override { return GrabSphere; }
	void GetView(FVector& OutLocation, FRotator& OutRotation) override
	{
		OutLocation = GetActorLocation();
		OutRotation = GetActorRotation();
	}
	// Hands out the handler's own map by reference, so the pawn keeps no second record of what is
	// held.
	TMap<TriggerChannel, AQuarelTransformNode*>& GetGrabbed() override { return Handler->GetGrabbed(); }

	// The property marks let the garbage collector see these references.
	UPROPERTY()
	USphereComponent* GrabSphere = nullptr;
	UPROPERTY()
	UQuarelInteractionHandler* Handler = nullptr;
	// The part to report as hit, or null for none; Click sets it just for the length of one
	// interaction.
	AActor* PointedAt = nullptr;

private:
	// No trace is run: the hit is made up from the chosen actor, with the actor's own location as
	// the hit point. With nothing pointed at, Hit stays untouched.
	bool Aim(FHitResult& Hit) const
	{
		if (!PointedAt) return false;
		Hit.bBlockingHit = true;
		Hit.Actor = PointedAt;
		Hit.Location = PointedAt->GetActorLocation();
		return true;
	}
};
DEFINE_UCLASS(ADemoPawn)

struct FDemo
{
	// The world, game state and pawn are filled in by main; the methods below use the last two
	// without checking them.
	UWorld* World = nullptr;
	AQuarelViewerGameState* GameState = nullptr;
	ADemoPawn* Pawn = nullptr;

	// Null when the id is unknown, when its entity is not a UObject, or when the object is of
	// another class.
	AQuarelTransformNode* Node(const TCHAR* Guid) const
	{
		FQuarelEntity* Entity = GameState->GetQuarelData()->GetQuarelEntity(Guid);
		return Entity && Entity->IsUObject() ? Cast<AQuarelTransformNode>(Entity->GetUObject()) : nullptr;
	}
	// A whole press and release without a frame in between. The target is set before the press and
	// cleared after the release, so later steps do not point at an old part.
	void Click(AQuarelTransformNode* Part)
	{
		Pawn->PointedAt = Part;
		Pawn->Handler->BeginInteraction();
		Pawn->Handler->EndInteraction();
		Pawn->PointedAt = nullptr;
	}
	void Frames(int32 Count)
	{
		for (int32 Frame = 0; Frame < Count; ++Frame) GEngine->Tick(FrameSeconds);
	}
	// Grabs the part, carries it by Offset and lets it go; Touching is told
	// the carried part reached it (as its boxes' overlap event would).
	void Carry(AQuarelTransformNode* Part, FVector Offset, UQuarelActionDockComponent* Touching = nullptr)
	{
		// Puts the grab sphere on the part first, so that the grab starts at the part's own place
		// and Offset is the whole distance carried.
		Pawn->SetActorLocation(Part->GetActorLocation());
		// The overlap is reported by hand and must come before the grab, since it tells the
		// handler which part is within reach.
		Pawn->Handler->BeginOverlap(Pawn->GrabSphere, Part, nullptr, 0, false, FHitResult());
		Pawn->Handler->BeginGrab();
		// The pawn moves between the start and the end of the grab, so the part is held during the
		// move.
		Pawn->SetActorLocation(Pawn->GetActorLocation() + Offset);
		// Told while the part is still held, so the dock knows of it by the time the grab ends.
		if (Touching) Touching->OnSubmeshStartOverlap(nullptr, Part, nullptr, 0, false, FHitResult());
		Pawn->Handler->EndOverlap(Pawn->GrabSphere, Part, nullptr, 0);
		Pawn->Handler->EndGrab();
	}
	void PrintOpenSteps(const char* Label) const
	{
		std::printf("%s:", Label);
		// Looks at the first three parts alone; a part that is missing or has no action on
		// Channel0 is left out of the line.
		for (const TCHAR* Guid : {TEXT("part0"), TEXT("part1"), TEXT("part2")})
		{
			UQuarelActionComponent* Grab = Node(Guid) ? Node(Guid)->GetInteractionComponent(TriggerChannel::Channel0) : nullptr;
			// Passive mode 3: the part can be taken off now.
			if (Grab && Grab->PassiveHighlightMode == 3) std::printf(" %s", TCHAR_TO_UTF8(Guid));
		}
		std::printf("\n");
	}
};

// Returns the first dock among the holder's components, or null when it has none; the holder
// itself must not be null.
UQuarelActionDockComponent* FindDock(AQuarelTransformNode* Holder)
{
	TArray<UQuarelActionDockComponent*> Docks;
	Holder->GetComponents(Docks);
	return Docks.Num() > 0 ? Docks[0] : nullptr;
}
}

const char* const ToolUsage = "usage: quarel_actions_demo <actions sample>\n"
							  "  Opens the sample in the headless viewer level and prints what each action did.\n";

int main(int ArgC, char** ArgV)
{
	const int OptionStatus = quarel_tools::checkToolOptions(ArgC, ArgV, ToolUsage);
	if (OptionStatus >= 0) return OptionStatus;
	if (ArgC != 2) return quarel_tools::usageError(ToolUsage);
	GEngine = NewObject<UEngine>(GetTransientPackage(), TEXT("GameEngine"));
	GEngine->Init();
	FString Error;
	// The sample's path travels as the "scene" option of the level's URL.
	const FString Url = FString(TEXT("/Game/Maps/BasicLevel?scene=")) + UTF8_TO_TCHAR(ArgV[1]);
	FDemo Demo;
	// A failed load leaves the world null, and the lines below pass that on as null instead of
	// using it.
	Demo.World = GEngine->LoadMap(FURL(Url), Error) ? GEngine->GetGameWorld() : nullptr;
	Demo.GameState = Demo.World ? Demo.World->GetGameState<AQuarelViewerGameState>() : nullptr;
	AQuarelController* Controller = Demo.World ? Demo.World->GetFirstPlayerController<AQuarelController>() : nullptr;
	AQuarelTransformNode* Parts[6] = {};
	for (int32 Part = 0; Part < 6 && Demo.GameState; ++Part) Parts[Part] = Demo.Node(*FString::Printf(TEXT("part%d"), Part));
	// Without a game state the loop above does not run and the parts stay null, so this one test
	// also covers a level that did not load.
	if (!Controller || !Parts[0] || !Parts[5])
	{
		std::fprintf(stderr, "%s: not the actions sample %s\n", ArgV[1], TCHAR_TO_UTF8(*Error));
		GEngine->PreExit();
		return 1;
	}
	// The demo's own pawn replaces the mode's pawn.
	APawn* ModePawn = Controller->GetPawn();
	// The mode's pawn was fetched above because the controller returns the new one after Possess.
	// It is destroyed last, when the controller no longer holds it.
	Demo.Pawn = Demo.World->SpawnActor<ADemoPawn>();
	Controller->Possess(Demo.Pawn);
	if (ModePawn) ModePawn->Destroy();
	Demo.Frames(1);

	// Empties the list so that what is printed below comes from this click.
	FPlatformProcess::GetLaunchedURLs().Empty();
	Demo.Click(Parts[0]);
	for (const FString& Launched : FPlatformProcess::GetLaunchedURLs()) std::printf("launched: %s\n", TCHAR_TO_UTF8(*Launched));

	// The message part's action answers in list mode (its node has "Trigger").
	Demo.Pawn->Handler->SetSceneStateListActive(true);
	Demo.Click(Parts[1]);
	// Back to the normal mode before the next parts are clicked.
	Demo.Pawn->Handler->SetSceneStateListActive(false);
	auto* Message = Cast<UQuarelActionMessageBoxComponent>(Parts[1]->GetInteractionComponent(TriggerChannel::Channel2));
	// The box is null when the part has no such action or the action has made no widget; nothing
	// is printed then.
	if (UQuarelMessageBox* Box = Message ? Message->MBoxWidget : nullptr)
	{
		std::printf(
			"message box \"%s\": \"%s\" (%s)\n", TCHAR_TO_UTF8(*Box->Title), TCHAR_TO_UTF8(*Box->Text), Box->IsInViewport() ? "shown" : "not shown");
	}

	Demo.Click(Parts[2]);
	// The current index may name no entry in the list, so it is tested before use; the line is
	// printed either way, with an empty name.
	const int32 Current = Demo.GameState->CurrentSceneState;
	AQuarelSceneState* Applied = Demo.GameState->scenestates.IsValidIndex(Current) ? Demo.GameState->scenestates[Current] : nullptr;
	std::printf("scene state applied: %d \"%s\" (holder visible: %s)\n", Current, Applied ? TCHAR_TO_UTF8(*Applied->timelineName) : "",
		Parts[4]->IsVisible() ? "yes" : "no");

	Demo.Click(Parts[5]);
	// 15 frames of 1/60 s let a quarter of a second pass, so that a started sequence has had time
	// to move on.
	Demo.Frames(15);
	for (AQuarelAnimationManager* Sequence : Demo.GameState->sequences)
	{
		std::printf("sequence \"%s\": %s at frame %d, part5 turned %.1f degrees\n", TCHAR_TO_UTF8(*Sequence->timelineName),
			Sequence->IsPlaying() ? "playing" : "stopped", Sequence->currentFrame, Parts[5]->GetActorRotation().Yaw);
	}

	if (UQuarelActionDockComponent* Dock = FindDock(Parts[4]))
	{
		// Lifts part3 by 50 and names the dock as touched, which stands in for the boxes meeting.
		Demo.Carry(Parts[3], FVector(0.0f, 0.0f, 50.0f), Dock);
		// Read after the carry has let go, so it shows where the part ended up and not where it
		// was held.
		const FVector Docked = Parts[3]->GetActorLocation();
		std::printf(
			"docked: part3 on %s at (%.1f, %.1f, %.1f)\n", Parts[3]->IsAttachedTo(Parts[4]) ? "part4" : "nothing", Docked.X, Docked.Y, Docked.Z);
	}

	// Printed before and after part0 is carried away, so that comparing the two lines shows which
	// steps the removal changed.
	Demo.PrintOpenSteps("steps open");
	// No dock is named here, so the part is simply let go 500 units higher up.
	Demo.Carry(Parts[0], FVector(0.0f, 0.0f, 500.0f));
	Demo.PrintOpenSteps("steps open after taking part0 off");
	GEngine->PreExit();
	return 0;
}
