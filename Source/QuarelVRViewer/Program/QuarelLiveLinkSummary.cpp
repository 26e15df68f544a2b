/*
 * Builds a text report on the live link of a world: the network's role and counters, the commands
 * run, the pawn's place, the hidden nodes and the nodes whose transforms were set.
 * DescribeLiveLink finds the network actor and gathers the parts, and the helpers above it turn
 * them into text. A missing network, pawn or game state gives words such as "not running", "no
 * pawn" or "none", while a world without a network actor gives an empty string.
 */
#include "QuarelLiveLinkSummary.h"

#include "Components/SceneComponent.h"
#include "GameFramework/Pawn.h"
#include "Networking/QuarelNetwork.h"
#include "Networking/QuarelNetworkActor.h"
#include "QuarelData.h"
#include "QuarelTransform.h"
#include "QuarelTransformNode.h"
#include "QuarelViewerGameState.h"
#include "World/EngineUtils.h"
#include "World/World.h"

namespace
{
constexpr int32 MaxListedNodes = 12;

FString Location(const FVector& At)
{
	return FString::Printf(TEXT("(%.1f, %.1f, %.1f)"), At.X, At.Y, At.Z);
}

// The ids here match the list in DescribeLiveLink. An id added only there is shown as "?", and one
// added only here is not reported.
FString CommandName(int32 Id)
{
	switch (Id)
	{
	case 1:
		return TEXT("move");
	case 2:
		return TEXT("rotate");
	case 101:
		return TEXT("transform");
	case 102:
		return TEXT("hide/show");
	case 103:
		return TEXT("disable keys");
	default:
		return TEXT("?");
	}
}

// Keeps long lists short: of 15 items the first 12 are joined by commas and " and 3 more" follows,
// while exactly 12 get no such ending.
FString ListOrNone(const TArray<FString>& Items)
{
	if (Items.Num() == 0) return TEXT("none");
	FString Out;
	for (int32 Index = 0; Index < Items.Num() && Index < MaxListedNodes; ++Index)
	{
		if (Index > 0) Out += TEXT(", ");
		Out += Items[Index];
	}
	if (Items.Num() > MaxListedNodes) Out += FString::Printf(TEXT(" and %d more"), Items.Num() - MaxListedNodes);
	return Out;
}

FString DescribeNetwork(const FQuarelNetwork* Network)
{
	// Mode 0 counts as no network. Below, 1 is the server and any other value is worded as a
	// client.
	if (!Network || Network->GetMode() == 0) return TEXT("not running");
	// Held by value, so the whole line comes from one reading of the counters.
	const FQuarelNetworkCounters C = Network->GetCounters();
	const FString Role = Network->GetMode() == 1 ? FString::Printf(TEXT("server on %ls:%d"), *Network->GetAddress(), Network->GetListenPort())
												 : FString::Printf(TEXT("client of %ls:%d"), *Network->GetAddress(), Network->GetPort());
	// Variadic arguments are not converted to fit the format, so each counter is cast to the long
	// long that %lld expects.
	return FString::Printf(
		TEXT("%ls, %lld connections (%lld refused peers, %lld replaced, %lld failed attempts); "
			 "%lld frames refused; ended by %lld closes, %lld receive errors, %lld silent peers (keepalive), %lld bad lengths; %lld cut frames"),
		*Role, static_cast<long long>(C.Connections), static_cast<long long>(C.RefusedPeers), static_cast<long long>(C.ReplacedConnections),
		static_cast<long long>(C.FailedConnects), static_cast<long long>(C.RefusedFrames), static_cast<long long>(C.PeerClosed),
		static_cast<long long>(C.ReceiveErrors), static_cast<long long>(C.SilentPeers), static_cast<long long>(C.BadLengths),
		static_cast<long long>(C.TruncatedFrames));
}
}

FString DescribeLiveLink(UWorld* World)
{
	AQuarelNetworkActor* Link = nullptr;
	// Stops at the first network actor; further ones are not reported.
	for (TActorIterator<AQuarelNetworkActor> It(World); It && !Link; ++It) Link = *It;
	if (!Link) return FString();

	FString Commands;
	for (int32 Id : {1, 2, 101, 102, 103})
	{
		// Find gives null for a command without an entry, which is shown as x0.
		const int64* Count = Link->GetExecutedCommands().Find(Id);
		if (!Commands.IsEmpty()) Commands += TEXT(", ");
		Commands += FString::Printf(TEXT("%d %ls x%lld"), Id, *CommandName(Id), static_cast<long long>(Count ? *Count : 0));
	}

	APawn* Pawn = Link->GetLocalPawn();
	const FString PawnAt = Pawn ? Location(Pawn->GetActorLocation()) : FString(TEXT("no pawn"));

	auto* GameState = Link->GetGameState();
	// Without a game state Data stays null, the loop skips each node, and both lists read "none".
	UQuarelData* Data = GameState ? GameState->GetQuarelData() : nullptr;
	TArray<FString> Hidden, Moved;
	for (TActorIterator<AQuarelTransformNode> It(World); It; ++It)
	{
		USceneComponent* Base = It->GetBaseComponent();
		if (!Data || !Base) continue;
		const FString Guid = Data->GetQuarelGuid(*It);
		if (!Base->IsVisible()) Hidden.Add(Guid);
		// Resolves each set transform through its entity and compares it with the node's own by
		// object identity, so several nodes sharing one transform are all listed.
		for (const FString& TransformGuid : Link->GetSetTransforms())
		{
			FQuarelEntity* Entity = Data->GetQuarelEntity(TransformGuid);
			const TSharedPtr<IQuarelObject> Transform = Entity ? Entity->GetQuarelObject() : nullptr;
			// The validity check is needed: without it a transform that was not found would match
			// a node that has none, null against null.
			if (Transform.IsValid() && Transform.Get() == It->GetQuarelTransform().Get())
			{
				Moved.Add(Guid + TEXT(" at ") + Location(Base->GetComponentLocation()));
			}
		}
	}
	// The temporary strings live until the whole call has ended, so their characters can be passed
	// to Printf.
	return FString::Printf(TEXT("Live link: %ls\n"
								"  commands run: %ls\n"
								"  pawn location: %ls\n"
								"  hidden nodes: %ls\n"
								"  nodes of set transforms: %ls\n"),
		*DescribeNetwork(Link->GetNetwork().Get()), *Commands, *PawnAt, *ListOrNone(Hidden), *ListOrNone(Moved));
}
