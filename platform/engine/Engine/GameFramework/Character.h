#pragma once

// ACharacter: a pawn that stands upright: a capsule as its root, walked,
// dropped and flown by its character movement component.

#include "GameFramework/Pawn.h"

class UCapsuleComponent;
class UCharacterMovementComponent;

UCLASS()
class ACharacter : public APawn
{
	GENERATED_BODY(ACharacter, APawn)

public:
	ACharacter();
	explicit ACharacter(const FObjectInitializer& ObjectInitializer) : ACharacter() { (void)ObjectInitializer; }

	UCapsuleComponent* CapsuleComponent = nullptr;
	UCharacterMovementComponent* CharacterMovement = nullptr;
	bool bPressedJump = false;

	UCapsuleComponent* GetCapsuleComponent() const { return CapsuleComponent; }
	UCharacterMovementComponent* GetCharacterMovement() const { return CharacterMovement; }
	UPawnMovementComponent* GetMovementComponent() const override;
	virtual void Jump() { bPressedJump = true; }
	virtual void StopJumping() { bPressedJump = false; }
};
