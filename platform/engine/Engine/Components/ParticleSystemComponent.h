#pragma once

// UParticleSystemComponent: plays a particle system asset (its template)
// with named instance parameters. Headless, nothing is simulated: the
// template, the parameters and whether it is active are what there is.

#include "Components/PrimitiveComponent.h"

class UParticleSystem;

enum EParticleSysParamType
{
	PSPT_None,
	PSPT_Scalar,
	PSPT_Vector,
	PSPT_Color,
	PSPT_Actor,
	PSPT_Material
};

struct FParticleSysParam
{
	FName Name;
	EParticleSysParamType ParamType = PSPT_None;
	float Scalar = 0.0f;
	FVector Vector = FVector::ZeroVector;
	FLinearColor Color = FLinearColor::White;
};

UCLASS()
class UParticleSystemComponent : public UPrimitiveComponent
{
	GENERATED_BODY(UParticleSystemComponent, UPrimitiveComponent)

public:
	UParticleSystemComponent();
	explicit UParticleSystemComponent(const FObjectInitializer& ObjectInitializer) : UParticleSystemComponent() { (void)ObjectInitializer; }
	UParticleSystemComponent(const UParticleSystemComponent& Other) = default;

	UParticleSystem* Template = nullptr;
	// One entry per parameter name; setting a name again replaces its value.
	TArray<FParticleSysParam> InstanceParameters;

	// A null template leaves the component without one (and inactive).
	virtual void SetTemplate(UParticleSystem* NewTemplate);
	UParticleSystem* GetTemplate() const { return Template; }
	void SetFloatParameter(FName ParameterName, float Param);
	void SetColorParameter(FName ParameterName, FLinearColor Param);
	// The parameter, or null when it was never set.
	const FParticleSysParam* FindInstanceParameter(FName ParameterName) const;

	// Without a template there is nothing to play: it stays inactive.
	void SetActive(bool bNewActive, bool bReset = false) override;

private:
	FParticleSysParam& FindOrAddParameter(FName ParameterName, EParticleSysParamType Type);
};
