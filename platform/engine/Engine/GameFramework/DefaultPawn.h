#pragma once

// ADefaultPawn: a simple pawn: a collision sphere as its root. It flies
// where its movement input takes it (no movement component here: the input
// vector moves the pawn directly at MaxSpeed each tick).

#include "GameFramework/Pawn.h"

class USphereComponent;

UCLASS()
class ADefaultPawn : public APawn
{
	GENERATED_BODY(ADefaultPawn, APawn)

public:
	ADefaultPawn();
	explicit ADefaultPawn(const FObjectInitializer& ObjectInitializer) : ADefaultPawn() { (void)ObjectInitializer; }

	USphereComponent* CollisionComponent = nullptr;
	float MaxSpeed = 1200.0f;

	void Tick(float DeltaSeconds) override;
};
