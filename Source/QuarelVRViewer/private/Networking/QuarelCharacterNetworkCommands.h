#pragma once

// Live-link commands 1 and 2: move the user's pawn by an offset, turn it by
// pitch and yaw input.

#include "CoreMinimal.h"
#include "Networking/QuarelNetworkCommand.h"

class FQuarelMoveCharacterNetworkCommand : public IQuarelNetworkCommand
{
public:
	explicit FQuarelMoveCharacterNetworkCommand(const FVector& InOffset) : Offset(InOffset) {}
	// Adds the offset (engine units, not mirrored) to the pawn's relative location.
	void Execute(AQuarelNetworkActor* Actor) override;
	int32 CommandID() const override { return StaticCommandID(); }
	static int32 StaticCommandID() { return 1; }
	const FVector& GetOffset() const { return Offset; }

private:
	FVector Offset;
};

class FQuarelRotateCharacterNetworkCommand : public IQuarelNetworkCommand
{
public:
	explicit FQuarelRotateCharacterNetworkCommand(const FRotator& InRotation) : Rotation(InRotation) {}
	// The pawn's pitch input, then its yaw input.
	void Execute(AQuarelNetworkActor* Actor) override;
	int32 CommandID() const override { return StaticCommandID(); }
	static int32 StaticCommandID() { return 2; }
	const FRotator& GetRotation() const { return Rotation; }

private:
	FRotator Rotation;
};

// L of at least 16: three floats X, Y, Z from offset 8; any non-finite refuses the frame.
class FQuarelNetCmdMoveCharacterFactory : public IQuarelNetCmdFactory
{
public:
	IQuarelNetworkCommand* CreateCommand(TArray<uint8>& Message) override;
	static int32 NetCmdID() { return FQuarelMoveCharacterNetworkCommand::StaticCommandID(); }
};

// L of at least 12: pitch and yaw floats from offset 8; roll 0; any non-finite refuses the frame.
class FQuarelNetCmdRotateCharacterFactory : public IQuarelNetCmdFactory
{
public:
	IQuarelNetworkCommand* CreateCommand(TArray<uint8>& Message) override;
	static int32 NetCmdID() { return FQuarelRotateCharacterNetworkCommand::StaticCommandID(); }
};
