#pragma once

// AController: the will behind a pawn: it possesses one pawn at a time and
// holds the control rotation the pawn looks along.

#include "GameFramework/Actor.h"

class APawn;

UCLASS(abstract)
class AController : public AActor
{
	GENERATED_BODY(AController, AActor)

public:
	AController() = default;
	explicit AController(const FObjectInitializer& ObjectInitializer) : AActor(ObjectInitializer) {}

	APawn* GetPawn() const { return Pawn; }
	template <typename T>
	T* GetPawn() const
	{
		return Cast<T>(GetPawn());
	}
	// Takes the pawn (leaving any previous one); the pawn leaves its own previous controller.
	virtual void Possess(APawn* InPawn);
	virtual void UnPossess();
	virtual bool IsLocalController() const { return false; }

	FRotator GetControlRotation() const { return ControlRotation; }
	virtual void SetControlRotation(const FRotator& NewRotation) { ControlRotation = NewRotation; }
	void GetActorEyesViewPoint(FVector& OutLocation, FRotator& OutRotation) const override;

	void Destroyed() override;

protected:
	FRotator ControlRotation = FRotator::ZeroRotator;

private:
	APawn* Pawn = nullptr;
};
