#pragma once

// A live-link command and its parser. A parser (network thread) turns one
// whole frame - length, id and payload - into a new command or refuses it;
// the command runs later on the game thread.

#include "CoreMinimal.h"

class AQuarelNetworkActor;

class IQuarelNetworkCommand
{
public:
	virtual ~IQuarelNetworkCommand() = default;
	virtual void Execute(AQuarelNetworkActor* Actor) = 0;
	virtual int32 CommandID() const = 0;
};

class IQuarelNetCmdFactory
{
public:
	virtual ~IQuarelNetCmdFactory() = default;
	// A new command the caller owns, or null when the message is refused.
	virtual IQuarelNetworkCommand* CreateCommand(TArray<uint8>& Message) = 0;
};
