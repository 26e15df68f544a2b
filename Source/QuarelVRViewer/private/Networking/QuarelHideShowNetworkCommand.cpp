/*
 * Turns a frame into a command that sets the visibility of one scene node, found by its GUID when
 * the command runs. If any step of the lookup from actor to base component gives null, nothing
 * changes.
 */
#include "Networking/QuarelHideShowNetworkCommand.h"

#include "Components/SceneComponent.h"
#include "Networking/QuarelNetworkActor.h"
#include "Networking/QuarelNetworkMessage.h"
#include "QuarelData.h"
#include "QuarelEntity.h"
#include "QuarelTransformNode.h"
#include "QuarelViewerGameState.h"

using namespace QuarelNetworkMessage;

void FQuarelHideShowNetworkCommand::Execute(AQuarelNetworkActor* Actor)
{
	AQuarelViewerGameState* GameState = Actor ? Actor->GetGameState() : nullptr;
	UQuarelData* Data = GameState ? GameState->GetQuarelData() : nullptr;
	FQuarelEntity* Entity = Data ? Data->GetQuarelEntity(Guid) : nullptr;
	auto* Node = Entity ? Cast<AQuarelTransformNode>(Entity->GetUObject()) : nullptr;
	USceneComponent* Base = Node ? Node->GetBaseComponent() : nullptr;
	if (Base) Base->SetVisibility(!bHide, true);
}

IQuarelNetworkCommand* FQuarelNetCmdHideShowFactory::CreateCommand(TArray<uint8>& Message)
{
	// A length of 44 means 48 bytes in all, just enough for the int32 at offset 44.
	if (!HoldsFrame(Message, 44)) return nullptr;
	return new FQuarelHideShowNetworkCommand(FromQuarelGuid(Message, HeaderSize), ReadInt32(Message, 44) == 0);
}
