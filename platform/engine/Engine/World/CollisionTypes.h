#pragma once

// Collision channels, responses and the per-channel response table of a
// primitive component (or of a trace, see FCollisionResponseParams).

#include "CoreMinimal.h"

// Object types and trace channels share one numbering.
enum ECollisionChannel : int32
{
	ECC_WorldStatic,
	ECC_WorldDynamic,
	ECC_Pawn,
	ECC_Visibility,
	ECC_Camera,
	ECC_PhysicsBody,
	ECC_Vehicle,
	ECC_Destructible,
	ECC_EngineTraceChannel1,
	ECC_EngineTraceChannel2,
	ECC_EngineTraceChannel3,
	ECC_EngineTraceChannel4,
	ECC_EngineTraceChannel5,
	ECC_EngineTraceChannel6,
	ECC_GameTraceChannel1,
	ECC_GameTraceChannel2,
	ECC_GameTraceChannel3,
	ECC_GameTraceChannel4,
	ECC_GameTraceChannel5,
	ECC_GameTraceChannel6,
	ECC_GameTraceChannel7,
	ECC_GameTraceChannel8,
	ECC_GameTraceChannel9,
	ECC_GameTraceChannel10,
	ECC_GameTraceChannel11,
	ECC_GameTraceChannel12,
	ECC_GameTraceChannel13,
	ECC_GameTraceChannel14,
	ECC_GameTraceChannel15,
	ECC_GameTraceChannel16,
	ECC_GameTraceChannel17,
	ECC_GameTraceChannel18,
	ECC_MAX
};

constexpr int32 NumCollisionChannels = ECC_MAX;

// Ordered: the weaker of two responses decides what happens between two bodies.
enum ECollisionResponse : int32
{
	ECR_Ignore,
	ECR_Overlap,
	ECR_Block,
	ECR_MAX
};

struct FCollisionResponseContainer
{
	// Every channel blocks.
	FCollisionResponseContainer() { SetAllChannels(ECR_Block); }
	explicit FCollisionResponseContainer(ECollisionResponse DefaultResponse) { SetAllChannels(DefaultResponse); }

	// False (nothing changed) for a channel outside the table.
	bool SetResponse(ECollisionChannel Channel, ECollisionResponse NewResponse)
	{
		if (Channel < 0 || Channel >= NumCollisionChannels) return false;
		Responses[Channel] = static_cast<uint8>(NewResponse);
		return true;
	}
	void SetAllChannels(ECollisionResponse NewResponse)
	{
		for (uint8& Response : Responses) Response = static_cast<uint8>(NewResponse);
	}
	// Ignore for a channel outside the table.
	ECollisionResponse GetResponse(ECollisionChannel Channel) const
	{
		return Channel >= 0 && Channel < NumCollisionChannels ? static_cast<ECollisionResponse>(Responses[Channel]) : ECR_Ignore;
	}
	bool operator==(const FCollisionResponseContainer& Other) const
	{
		for (int32 I = 0; I < NumCollisionChannels; ++I)
		{
			if (Responses[I] != Other.Responses[I]) return false;
		}
		return true;
	}
	bool operator!=(const FCollisionResponseContainer& Other) const { return !(*this == Other); }

private:
	// A byte per channel: every primitive and query holds a table.
	uint8 Responses[NumCollisionChannels];
};
