#pragma once

// The live-link actor: connects to the desktop host, or listens for it, and
// applies the host's commands on the game thread.

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"

UCLASS()
class AQuarelNetworkActor : public AActor
{
	GENERATED_BODY(AQuarelNetworkActor, AActor)

public:
	// A client of the desktop host at Host:Port.
	void SetupNetwork(FString Host, int32 Port);
	// A server listening on Address:Port.
	void SetupNetworkServer(FString Address, int32 Port);

	const FString& GetLinkAddress() const { return LinkAddress; }
	int32 GetLinkPort() const { return LinkPort; }
	bool IsLinkServer() const { return bLinkServer; }

private:
	FString LinkAddress;
	int32 LinkPort = 0;
	bool bLinkServer = false;
};
