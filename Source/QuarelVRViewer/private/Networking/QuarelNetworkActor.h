#pragma once

// The live-link actor: owns the network object (client of the desktop host,
// or server it connects to) and, once per frame, executes on the game thread
// the commands that arrived since the last frame, in arrival order.

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"

class APawn;
class APlayerController;
class AQuarelViewerGameState;
class FQuarelNetwork;

UCLASS(config = Engine)
class AQuarelNetworkActor : public AActor
{
	GENERATED_BODY(AQuarelNetworkActor, AActor)

public:
	AQuarelNetworkActor();

	// A new network object (the previous one stops), a client of Host:Port.
	void SetupNetwork(FString Host, int32 Port);
	// A new network object (the previous one stops), a server on Address:Port.
	void SetupNetworkServer(FString Address, int32 Port);
	// Runs every command taken this frame (at most those pending when the
	// frame began taking them), oldest first.
	virtual void Tick(float DeltaSeconds) override;
	// The network stops with the level.
	virtual void EndPlay(const EEndPlayReason::Type EndPlayReason) override;

	AQuarelViewerGameState* GetGameState() const;
	// The first local player controller of the actor's world, and its pawn.
	APlayerController* GetLocalController() const;
	APawn* GetLocalPawn() const;

	const TSharedPtr<FQuarelNetwork>& GetNetwork() const { return Network; }
	// Commands executed, by id.
	const TMap<int32, int64>& GetExecutedCommands() const { return ExecutedCommands; }
	// The shared transforms the link has set, each once, in first-set order.
	void NoteTransformSet(const FString& Guid) { SetTransforms.Add(Guid); }
	const TSet<FString>& GetSetTransforms() const { return SetTransforms; }

private:
	TSharedPtr<FQuarelNetwork> Network;
	TMap<int32, int64> ExecutedCommands;
	TSet<FString> SetTransforms;
};
