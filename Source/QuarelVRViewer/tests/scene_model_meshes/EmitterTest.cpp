/*
 * Checks how an emitter node turns a kind and a preset name into a particle template, and how it
 * hands colour and smoke settings to its particle component. The fixture spawns one node, and the
 * test framework builds a new fixture per test, so state carries over between calls within a test
 * but not between tests. The checks read the recorded kind and name from the node, and the
 * template and instance parameters from the component.
 */
#include "Components/ParticleSystemComponent.h"
#include "MeshWorld.h"
#include "Particles/ParticleSystem.h"
#include "QuarelEmitterNode.h"

namespace
{
using EKind = AQuarelEmitterNode::EQuarelParticleSystemType;

class Emitters : public MeshWorld
{
protected:
	AQuarelEmitterNode* Node = Spawn<AQuarelEmitterNode>();

	FString TemplatePath() const
	{
		// A null template becomes the text "none", so a step can expect it through the same string
		// comparison as an asset path.
		const UParticleSystem* Template = Node->GetParticleComponent()->GetTemplate();
		return Template ? Template->GetPathName() : FString(TEXT("none"));
	}
};

TEST_F(Emitters, ParticleComponentHangsBelowTheBaseAtAHundredthScale)
{
	UParticleSystemComponent* Particles = Node->GetParticleComponent();
	ASSERT_NE(Particles, nullptr);
	EXPECT_EQ(Particles->GetName(), FString(TEXT("ParticleComponent")));
	EXPECT_EQ(Particles->GetAttachParent(), Node->GetBaseComponent());
	EXPECT_TRUE(Particles->IsRegistered());
	EXPECT_EQ(Particles->RelativeScale3D, FVector(0.01f));
	// The engine does not move a component that is not movable, so mobility is set before the
	// scale. The actor's scale of 5 then lands on the base, and the particles' relative scale must
	// stay 0.01.
	Node->GetBaseComponent()->SetMobility(EComponentMobility::Movable);
	Node->SetActorScale3D(FVector(5.0f));
	EXPECT_EQ(Particles->RelativeScale3D, FVector(0.01f));
	EXPECT_EQ(Node->GetParticleSystemType(), AQuarelEmitterNode::ParticleNone);
	EXPECT_EQ(Node->GetParticleSystemName(), FString(TEXT("None")));
}

// Each step runs on the same node, in order; the kind recorded decides
// whether the next call changes anything.
TEST_F(Emitters, PresetsByKindAndName)
{
	struct FStep
	{
		EKind Kind;
		const TCHAR* Name;
		EKind RecordedKind;
		const TCHAR* RecordedName;
		const TCHAR* Template;
	};
	// A name that is unknown for its kind, such as smoke with "Spread", clears the template and
	// records ParticleNone, not the kind asked for. That is why smoke with "AREA" takes effect in
	// the next step: the recorded kind still differs. Names match in any letter case and are
	// recorded as passed in.
	const FStep Steps[] = {
		{AQuarelEmitterNode::ParticleNone, TEXT("Default"), AQuarelEmitterNode::ParticleNone, TEXT("None"), TEXT("none")},
		{AQuarelEmitterNode::ParticleFire, TEXT("calm"), AQuarelEmitterNode::ParticleFire, TEXT("calm"),
			TEXT("/Game/Particles/P_CalmFire.P_CalmFire")},
		// The same kind changes nothing, whatever the name.
		{AQuarelEmitterNode::ParticleFire, TEXT("Candle"), AQuarelEmitterNode::ParticleFire, TEXT("calm"),
			TEXT("/Game/Particles/P_CalmFire.P_CalmFire")},
		{AQuarelEmitterNode::ParticleSmoke, TEXT("Spread"), AQuarelEmitterNode::ParticleNone, TEXT("None"), TEXT("none")},
		{AQuarelEmitterNode::ParticleSmoke, TEXT("AREA"), AQuarelEmitterNode::ParticleSmoke, TEXT("AREA"),
			TEXT("/Game/Particles/P_SmokeSpread.P_SmokeSpread")},
		{AQuarelEmitterNode::ParticleFire, TEXT("None"), AQuarelEmitterNode::ParticleNone, TEXT("None"), TEXT("none")},
		{AQuarelEmitterNode::ParticleFire, TEXT("default"), AQuarelEmitterNode::ParticleFire, TEXT("default"), TEXT("/Game/Particles/P_Fire.P_Fire")},
		{AQuarelEmitterNode::ParticleSmoke, TEXT("Default"), AQuarelEmitterNode::ParticleSmoke, TEXT("Default"),
			TEXT("/Game/Particles/P_Smoke.P_Smoke")},
		{static_cast<EKind>(7), TEXT("Default"), AQuarelEmitterNode::ParticleNone, TEXT("None"), TEXT("none")},
		{AQuarelEmitterNode::ParticleFire, TEXT("Candle"), AQuarelEmitterNode::ParticleFire, TEXT("Candle"),
			TEXT("/Game/Particles/P_CandleFire.P_CandleFire")},
	};
	for (const FStep& Step : Steps)
	{
		Node->SetParticleSystem(Step.Kind, Step.Name);
		const FString Context = FString::Printf(TEXT("%d %ls"), static_cast<int32>(Step.Kind), Step.Name);
		EXPECT_EQ(Node->GetParticleSystemType(), Step.RecordedKind) << *Context;
		// FString's == ignores case, so the exact comparison is needed to tell a recorded "AREA"
		// from "Area".
		EXPECT_TRUE(Node->GetParticleSystemName().Equals(Step.RecordedName, ESearchCase::CaseSensitive)) << *Context;
		EXPECT_EQ(TemplatePath(), FString(Step.Template)) << *Context;
	}
}

TEST_F(Emitters, ColourAndSmokeParameters)
{
	Node->SetParticleSystem(AQuarelEmitterNode::ParticleFire, TEXT("Default"));
	Node->SetParticleParameter(FName(TEXT("FireColor")), FLinearColor(1.0f, 0.5f, 0.0f, 1.0f));
	UParticleSystemComponent* Particles = Node->GetParticleComponent();
	const FParticleSysParam* Fire = Particles->FindInstanceParameter(FName(TEXT("FireColor")));
	ASSERT_NE(Fire, nullptr);
	EXPECT_EQ(Fire->Color, FLinearColor(1.0f, 0.5f, 0.0f, 1.0f));

	// Off comes first, so the second pass shows that the 0 already stored is replaced by 1. The
	// parameter is looked up again after each call instead of keeping a pointer into the
	// component's list.
	for (const bool bEnabled : {false, true})
	{
		Node->SetSmokeEnabled(bEnabled);
		const FParticleSysParam* Rate = Particles->FindInstanceParameter(FName(TEXT("SmokeRateScale")));
		ASSERT_NE(Rate, nullptr);
		EXPECT_EQ(Rate->Scalar, bEnabled ? 1.0f : 0.0f);
	}
}
}
