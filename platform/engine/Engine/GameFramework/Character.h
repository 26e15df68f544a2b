#pragma once

// ACharacter: a pawn that stands upright: a capsule as its root. Walking
// (the movement component) is not part of this base.

#include "GameFramework/Pawn.h"

class UCapsuleComponent;

UCLASS()
class ACharacter : public APawn
{
	GENERATED_BODY(ACharacter, APawn)

public:
	ACharacter();
	explicit ACharacter(const FObjectInitializer& ObjectInitializer) : ACharacter() { (void)ObjectInitializer; }

	UCapsuleComponent* CapsuleComponent = nullptr;
	bool bPressedJump = false;

	UCapsuleComponent* GetCapsuleComponent() const { return CapsuleComponent; }
	virtual void Jump() { bPressedJump = true; }
	virtual void StopJumping() { bPressedJump = false; }
};
