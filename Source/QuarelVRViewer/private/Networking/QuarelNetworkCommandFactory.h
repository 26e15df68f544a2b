#pragma once

// The registry of live-link parsers by command id, one for the process.
// Made on first use from any thread; after that only read.

#include "CoreMinimal.h"
#include "Networking/QuarelNetworkCommand.h"

class FQuarelNetworkCommandFactory
{
public:
	static FQuarelNetworkCommandFactory* Get();

	// Ids 1, 2, 101, 102 and 103; an id already present gets the new parser.
	void RegisterNetCmdFactories();
	// Empty for a message under 8 bytes, id -1, an id without parser, or a refused message.
	TSharedPtr<IQuarelNetworkCommand> CreateCommandFromMessage(TArray<uint8>& Message);
	int32 NumFactories() const { return Factories.Num(); }

private:
	FQuarelNetworkCommandFactory() = default;
	template <typename FactoryType>
	void Register();

	TMap<int32, TSharedPtr<IQuarelNetCmdFactory>> Factories;
};
