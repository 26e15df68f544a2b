#pragma once

// Live-link command 102: hide or show a scene node with its children.

#include "CoreMinimal.h"
#include "Networking/QuarelNetworkCommand.h"

class FQuarelHideShowNetworkCommand : public IQuarelNetworkCommand
{
public:
	FQuarelHideShowNetworkCommand(FString InGuid, bool bInHide) : Guid(std::move(InGuid)), bHide(bInHide) {}
	void Execute(AQuarelNetworkActor* Actor) override;
	int32 CommandID() const override { return StaticCommandID(); }
	static int32 StaticCommandID() { return 102; }
	const FString& GetGuid() const { return Guid; }
	bool IsHide() const { return bHide; }

private:
	FString Guid;
	bool bHide;
};

// L of at least 44: the node's GUID from offset 8, then an int32 at 44 (0 hides).
class FQuarelNetCmdHideShowFactory : public IQuarelNetCmdFactory
{
public:
	IQuarelNetworkCommand* CreateCommand(TArray<uint8>& Message) override;
	static int32 NetCmdID() { return FQuarelHideShowNetworkCommand::StaticCommandID(); }
};
