#pragma once

// Live-link command 101: set shared transforms by GUID.

#include "CoreMinimal.h"
#include "Networking/QuarelNetworkCommand.h"
#include "Templates/Pair.h"

class FQuarelTransformNetworkCommand : public IQuarelNetworkCommand
{
public:
	// The GUID (Key) and the engine matrix (Value) of one record.
	using FGuidMatrix = TPair<FString, FMatrix>;

	explicit FQuarelTransformNetworkCommand(TArray<FGuidMatrix> InTransforms) : Transforms(std::move(InTransforms)) {}
	// Each pair in order, on transform entities only; every node using the transform moves.
	void Execute(AQuarelNetworkActor* Actor) override;
	int32 CommandID() const override { return StaticCommandID(); }
	static int32 StaticCommandID() { return 101; }
	const TArray<FGuidMatrix>& GetTransforms() const { return Transforms; }

private:
	TArray<FGuidMatrix> Transforms;
};

// Whole 164-byte records from offset 8 (a 36-byte GUID, 16 doubles in the
// scene file's order); a partial tail is ignored, a record with a value
// that is not finite as a float is skipped.
class FQuarelNetCmdTransformFactory : public IQuarelNetCmdFactory
{
public:
	static constexpr int32 RecordSize = 36 + 16 * 8;

	IQuarelNetworkCommand* CreateCommand(TArray<uint8>& Message) override;
	static int32 NetCmdID() { return FQuarelTransformNetworkCommand::StaticCommandID(); }
};
