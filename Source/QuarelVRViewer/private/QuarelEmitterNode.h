#pragma once

// The scene node of a particle emitter: fire or smoke from one of the
// ready-made particle systems of the game content, chosen by kind and preset
// name, with colour parameters and a smoke switch.

#include "CoreMinimal.h"
#include "QuarelTransformNode.h"

class UParticleSystem;
class UParticleSystemComponent;

UCLASS()
class AQuarelEmitterNode : public AQuarelTransformNode
{
	GENERATED_BODY(AQuarelEmitterNode, AQuarelTransformNode)

public:
	enum EQuarelParticleSystemType : int32
	{
		ParticleNone = 0,
		ParticleFire = 1,
		ParticleSmoke = 2
	};

	AQuarelEmitterNode() = default;

	// The base component, then the particle component attached to it at a
	// hundredth of the node's scale.
	void SetupBaseComponent() override;

	// The preset's particle system (names match without regard to case), or
	// null for kind none, the name "None", an unknown preset or an asset that
	// does not load.
	UParticleSystem* LoadParticleSystem(EQuarelParticleSystemType Type, const FString& Name);
	// Changes the system only when the kind differs from the current one (the
	// name is not compared). A preset that does not load leaves the component
	// without a template and records kind none and "None".
	void SetParticleSystem(EQuarelParticleSystemType Type, const FString& Name);
	void SetParticleParameter(FName Name, const FLinearColor& Color);
	// "SmokeRateScale" 1 or 0.
	void SetSmokeEnabled(bool bEnabled);

	UParticleSystemComponent* GetParticleComponent() const { return ParticleComponent; }
	EQuarelParticleSystemType GetParticleSystemType() const { return ParticleSystemType; }
	const FString& GetParticleSystemName() const { return ParticleSystemName; }

private:
	UPROPERTY(Instanced)
	UParticleSystemComponent* ParticleComponent = nullptr;
	EQuarelParticleSystemType ParticleSystemType = ParticleNone;
	FString ParticleSystemName = TEXT("None");
};
