/*
 * Turns two kinds of received frame into commands that move or turn the local pawn. Each factory
 * checks the frame's size and its floats first, so a command is built from finite values alone.
 * Execute looks the pawn up when the command runs and does nothing if there is none.
 */
#include "Networking/QuarelCharacterNetworkCommands.h"

#include "Components/SceneComponent.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "Networking/QuarelNetworkActor.h"
#include "Networking/QuarelNetworkMessage.h"

#include <cmath>

using namespace QuarelNetworkMessage;

void FQuarelMoveCharacterNetworkCommand::Execute(AQuarelNetworkActor* Actor)
{
	APawn* Pawn = Actor ? Actor->GetLocalPawn() : nullptr;
	// The offset is added to the root component's location, so a pawn without a root cannot be
	// moved.
	if (!Pawn || !Pawn->GetRootComponent()) return;
	Pawn->SetActorRelativeLocation(Pawn->GetRootComponent()->RelativeLocation + Offset, false, nullptr);
}

void FQuarelRotateCharacterNetworkCommand::Execute(AQuarelNetworkActor* Actor)
{
	APawn* Pawn = Actor ? Actor->GetLocalPawn() : nullptr;
	if (!Pawn) return;
	Pawn->AddControllerPitchInput(Rotation.Pitch);
	Pawn->AddControllerYawInput(Rotation.Yaw);
}

IQuarelNetworkCommand* FQuarelNetCmdMoveCharacterFactory::CreateCommand(TArray<uint8>& Message)
{
	// The third float starts at offset 16 and ends at 20, which is a length of 16 plus the 4-byte
	// length field.
	if (!HoldsFrame(Message, 16)) return nullptr;
	const FVector Offset(ReadFloat(Message, 8), ReadFloat(Message, 12), ReadFloat(Message, 16));
	if (!std::isfinite(Offset.X) || !std::isfinite(Offset.Y) || !std::isfinite(Offset.Z)) return nullptr;
	return new FQuarelMoveCharacterNetworkCommand(Offset);
}

IQuarelNetworkCommand* FQuarelNetCmdRotateCharacterFactory::CreateCommand(TArray<uint8>& Message)
{
	if (!HoldsFrame(Message, 12)) return nullptr;
	const float Pitch = ReadFloat(Message, 8);
	const float Yaw = ReadFloat(Message, 12);
	if (!std::isfinite(Pitch) || !std::isfinite(Yaw)) return nullptr;
	return new FQuarelRotateCharacterNetworkCommand(FRotator(Pitch, Yaw, 0.0f));
}
