#pragma once

// Live-link command 103: remove the bindings of gamepad keys, named by the
// desktop host's key codes.

#include "CoreMinimal.h"
#include "GameFramework/InputCoreTypes.h"
#include "Networking/QuarelNetworkCommand.h"

class FQuarelDisableKeyNetworkCommand : public IQuarelNetworkCommand
{
public:
	explicit FQuarelDisableKeyNetworkCommand(TArray<FKey> InKeys) : Keys(std::move(InKeys)) {}
	// The viewer controller's RemoveKeyMapping once per key, in order.
	void Execute(AQuarelNetworkActor* Actor) override;
	int32 CommandID() const override { return StaticCommandID(); }
	static int32 StaticCommandID() { return 103; }
	const TArray<FKey>& GetKeys() const { return Keys; }

private:
	TArray<FKey> Keys;
};

// Every whole int32 code from offset 8, mapped; unknown codes are dropped.
class FQuarelNetCmdDisableKeyFactory : public IQuarelNetCmdFactory
{
public:
	IQuarelNetworkCommand* CreateCommand(TArray<uint8>& Message) override;
	static int32 NetCmdID() { return FQuarelDisableKeyNetworkCommand::StaticCommandID(); }
	// The gamepad key of a host key code (Qt's values), EKeys::Invalid for any other.
	static FKey MapQuarelXBoxKeys(int32 Code);
};
