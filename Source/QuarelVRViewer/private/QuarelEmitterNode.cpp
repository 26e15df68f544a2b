/*
 * Turns a kind and a preset name into a particle system asset by searching a fixed table, and
 * hands the result to the node's particle component. SetupBaseComponent has to run first: a system
 * set earlier is recorded but reaches no component, and parameters set earlier are dropped.
 */
#include "QuarelEmitterNode.h"

#include "Components/ParticleSystemComponent.h"
#include "Particles/ParticleSystem.h"
#include "UObject/UObjectGlobals.h"

DEFINE_UCLASS(AQuarelEmitterNode)

namespace
{
struct FParticlePreset
{
	AQuarelEmitterNode::EQuarelParticleSystemType Type;
	const TCHAR* Name;
	const TCHAR* Asset;
};

const FParticlePreset Presets[] = {
	{AQuarelEmitterNode::ParticleFire, TEXT("Default"), TEXT("ParticleSystem'/Game/Particles/P_Fire.P_Fire'")},
	{AQuarelEmitterNode::ParticleFire, TEXT("Calm"), TEXT("ParticleSystem'/Game/Particles/P_CalmFire.P_CalmFire'")},
	{AQuarelEmitterNode::ParticleFire, TEXT("Candle"), TEXT("ParticleSystem'/Game/Particles/P_CandleFire.P_CandleFire'")},
	{AQuarelEmitterNode::ParticleSmoke, TEXT("Default"), TEXT("ParticleSystem'/Game/Particles/P_Smoke.P_Smoke'")},
	{AQuarelEmitterNode::ParticleSmoke, TEXT("Area"), TEXT("ParticleSystem'/Game/Particles/P_SmokeSpread.P_SmokeSpread'")},
};
}

void AQuarelEmitterNode::SetupBaseComponent()
{
	Super::SetupBaseComponent();
	ParticleComponent = NewObject<UParticleSystemComponent>(this, TEXT("ParticleComponent"));
	ParticleComponent->SetupAttachment(GetBaseComponent());
	ParticleComponent->RegisterComponent();
	// Relative to the base component: with that scaled by 2, the particles get 0.02.
	ParticleComponent->SetRelativeScale3D(FVector(0.01f));
}

UParticleSystem* AQuarelEmitterNode::LoadParticleSystem(EQuarelParticleSystemType Type, const FString& Name)
{
	for (const FParticlePreset& Preset : Presets)
	{
		// Both must match, since "Default" names a fire and a smoke preset.
		if (Preset.Type != Type || !Name.Equals(Preset.Name, ESearchCase::IgnoreCase)) continue;
		return Cast<UParticleSystem>(StaticLoadObject(UParticleSystem::StaticClass(), this, Preset.Asset));
	}
	return nullptr;
}

void AQuarelEmitterNode::SetParticleSystem(EQuarelParticleSystemType Type, const FString& Name)
{
	// With fire "Default" set, asking for fire "Candle" returns here. A failed load records kind
	// none, so asking again for the same fire preset passes this test and tries the load once
	// more.
	if (Type == ParticleSystemType) return;
	UParticleSystem* System = LoadParticleSystem(Type, Name);
	if (ParticleComponent) ParticleComponent->SetTemplate(System);
	ParticleSystemType = System ? Type : ParticleNone;
	ParticleSystemName = System ? Name : FString(TEXT("None"));
}

void AQuarelEmitterNode::SetParticleParameter(FName Name, const FLinearColor& Color)
{
	if (ParticleComponent) ParticleComponent->SetColorParameter(Name, Color);
}

void AQuarelEmitterNode::SetSmokeEnabled(bool bEnabled)
{
	// Scales the rate through an instance parameter, so the template and the running component
	// stay in place.
	if (ParticleComponent) ParticleComponent->SetFloatParameter(FName(TEXT("SmokeRateScale")), bEnabled ? 1.0f : 0.0f);
}
