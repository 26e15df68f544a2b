/*
 * Joins a level to the live link. One of the two setup calls makes the network object, each tick
 * takes its waiting commands and runs them with this actor as their argument, and the end of play
 * stops it. Commands reach the game state, controller and pawn through the lookups at the end,
 * which give null when a step of the chain is missing.
 */
#include "Networking/QuarelNetworkActor.h"

#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "Networking/QuarelNetwork.h"
#include "Networking/QuarelNetworkCommand.h"
#include "QuarelViewerGameState.h"
#include "World/Engine.h"
#include "World/World.h"

DEFINE_UCLASS(AQuarelNetworkActor)

AQuarelNetworkActor::AQuarelNetworkActor()
{
	PrimaryActorTick.bCanEverTick = true;
}

void AQuarelNetworkActor::SetupNetwork(FString Host, int32 Port)
{
	Network = MakeShareable(new FQuarelNetwork());
	Network->StartAsTCPClient(TEXT("QuarelClientSocket"), Host, Port);
}

void AQuarelNetworkActor::SetupNetworkServer(FString Address, int32 Port)
{
	Network = MakeShareable(new FQuarelNetwork());
	Network->StartAsTCPServer(TEXT("QuarelServerSocket"), Address, Port);
}

void AQuarelNetworkActor::Tick(float DeltaSeconds)
{
	Super::Tick(DeltaSeconds);
	// Before a setup call there is no network to take commands from.
	if (!Network.IsValid()) return;
	TArray<TSharedPtr<IQuarelNetworkCommand>> Commands;
	Network->GetPendingCommands(Commands);
	for (const TSharedPtr<IQuarelNetworkCommand>& Command : Commands)
	{
		Command->Execute(this);
		// A command is counted after it has run; the first one of an id starts that id's count.
		++ExecutedCommands.FindOrAdd(Command->CommandID());
	}
}

void AQuarelNetworkActor::EndPlay(const EEndPlayReason::Type EndPlayReason)
{
	if (Network.IsValid()) Network->StopNetwork();
	Super::EndPlay(EndPlayReason);
}

AQuarelViewerGameState* AQuarelNetworkActor::GetGameState() const
{
	UWorld* World = GetWorld();
	return World ? Cast<AQuarelViewerGameState>(World->GetGameState()) : nullptr;
}

APlayerController* AQuarelNetworkActor::GetLocalController() const
{
	UWorld* World = GetWorld();
	return GEngine && World ? GEngine->GetFirstLocalPlayerController(World) : nullptr;
}

APawn* AQuarelNetworkActor::GetLocalPawn() const
{
	APlayerController* Controller = GetLocalController();
	return Controller ? Controller->GetPawn() : nullptr;
}
