#include "Networking/QuarelNetworkActor.h"

DEFINE_UCLASS(AQuarelNetworkActor)

void AQuarelNetworkActor::SetupNetwork(FString Host, int32 Port)
{
	LinkAddress = Host;
	LinkPort = Port;
	bLinkServer = false;
}

void AQuarelNetworkActor::SetupNetworkServer(FString Address, int32 Port)
{
	LinkAddress = Address;
	LinkPort = Port;
	bLinkServer = true;
}
