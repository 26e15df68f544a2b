/*
 * Stores a particle template and its named parameters, and ties activation to having a template.
 * The setters go through FindOrAddParameter, which keeps names unique, so FindInstanceParameter
 * can stop at the first match.
 */
#include "Components/ParticleSystemComponent.h"

DEFINE_UCLASS(UParticleSystemComponent)

UParticleSystemComponent::UParticleSystemComponent()
{
	SetCollisionProfileName(TEXT("NoCollision"));
	bGenerateOverlapEvents = false;
	bAutoActivate = true;
}

void UParticleSystemComponent::SetTemplate(UParticleSystem* NewTemplate)
{
	Template = NewTemplate;
	MarkRenderStateDirty();
	if (!Template)
		Deactivate();
	else if (bAutoActivate && IsRegistered())
		Activate(true);
}

FParticleSysParam& UParticleSystemComponent::FindOrAddParameter(FName ParameterName, EParticleSysParamType Type)
{
	for (FParticleSysParam& Param : InstanceParameters)
	{
		if (Param.Name == ParameterName)
		{
			// Only the type changes here; values of an earlier type stay in their own fields, so
			// ParamType tells which field counts. The returned reference holds only until the
			// array grows, hence callers write to it at once.
			Param.ParamType = Type;
			return Param;
		}
	}
	FParticleSysParam& Added = InstanceParameters[InstanceParameters.AddDefaulted()];
	Added.Name = ParameterName;
	Added.ParamType = Type;
	return Added;
}

void UParticleSystemComponent::SetFloatParameter(FName ParameterName, float Param)
{
	FindOrAddParameter(ParameterName, PSPT_Scalar).Scalar = Param;
}

void UParticleSystemComponent::SetColorParameter(FName ParameterName, FLinearColor Param)
{
	FindOrAddParameter(ParameterName, PSPT_Color).Color = Param;
}

const FParticleSysParam* UParticleSystemComponent::FindInstanceParameter(FName ParameterName) const
{
	return InstanceParameters.FindByPredicate([ParameterName](const FParticleSysParam& Param) { return Param.Name == ParameterName; });
}

void UParticleSystemComponent::SetActive(bool bNewActive, bool bReset)
{
	// Without a template, a request to activate is passed on as a request to deactivate.
	Super::SetActive(bNewActive && Template != nullptr, bReset);
}
