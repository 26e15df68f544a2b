// The timeline's blends between two neighbouring keys: transforms about a
// centre of rotation, material parameters into the shared material's
// instance, and light settings into every node's own light.

#include "QuarelAnimationManager.h"

#include "Components/PointLightComponent.h"
#include "Components/SpotLightComponent.h"
#include "Materials/Material.h"
#include "QuarelBasicMaterial.h"
#include "QuarelLight.h"
#include "QuarelLightSourceNode.h"
#include "QuarelMaterial.h"
#include "QuarelViewerGameState.h"

namespace
{
bool IsInvertible(const FMatrix& M)
{
	const float Det = M.Determinant();
	return Det != 0.0f && FMath::IsFinite(Det);
}

// Linear blend of two quaternions along the shorter arc from the identity.
FQuat BlendFromIdentity(const FQuat& Q, float Tau)
{
	FQuat Start = FQuat::Identity;
	if (Q.W < 0.0f) Start = FQuat(-Start.X, -Start.Y, -Start.Z, -Start.W);
	const float Keep = 1.0f - Tau;
	FQuat R(Start.X * Keep + Q.X * Tau, Start.Y * Keep + Q.Y * Tau, Start.Z * Keep + Q.Z * Tau, Start.W * Keep + Q.W * Tau);
	const float SizeSquared = R.SizeSquared();
	if (SizeSquared < 1e-8f) return FQuat::Identity;
	const float Size = FMath::Sqrt(SizeSquared);
	return FQuat(R.X / Size, R.Y / Size, R.Z / Size, R.W / Size);
}

float BlendFloat(float A, float B, double T)
{
	return static_cast<float>(A * (1.0 - T) + B * T);
}

// Attenuation reach blended through the squared radii, so the lit area blends linearly.
float BlendRadius(float A, float B, double T)
{
	const float QA = A * A / 200.0f;
	const float QB = B * B / 200.0f;
	return FMath::Sqrt(static_cast<float>((QA * (1.0 - T) + QB * T) * 200.0));
}
}

FMatrix AQuarelAnimationManager::Interpolate(FMatrix A, FMatrix B, FVector Centre, double T)
{
	const float Tau = static_cast<float>(T);
	const bool bAtStart = Tau <= 0.00001f || FMath::IsNaN(Tau);
	const bool bAtEnd = !bAtStart && Tau >= 0.99999f;
	if (!IsInvertible(A))
	{
		// A collapsed key (zero scale) has no inverse to measure the change
		// from: measure it from B instead, or take the keys at the ends.
		if (bAtStart) return A;
		if (bAtEnd || !IsInvertible(B)) return Tau < 0.5f ? A : B;
		return Interpolate(B, A, Centre, 1.0 - T);
	}

	const FMatrix Pivot = FTranslationMatrix(Centre);
	const FMatrix PivotInverse = Pivot.Inverse();
	const FMatrix Change = Pivot * B * A.Inverse() * PivotInverse;
	const FTransform Full(Change);

	FTransform Blend;
	if (bAtEnd)
	{
		Blend = Full;
	}
	else if (!bAtStart)
	{
		Blend.SetTranslation(Full.GetTranslation() * Tau);
		Blend.SetScale3D((Full.GetScale3D() - FVector(1.0f)) * Tau + FVector(1.0f));
		Blend.SetRotation(BlendFromIdentity(Full.GetRotation(), Tau));
	}
	return PivotInverse * Blend.ToMatrixWithScale() * Pivot * A;
}

UQuarelBasicMaterial* AQuarelAnimationManager::Interpolate(
	UQuarelBasicMaterial* A, UQuarelBasicMaterial* B, TSharedPtr<FQuarelMaterial> Shared, double T)
{
	if (!A || !B || !Shared) return nullptr;
	TArray<FName> ScalarNames;
	TArray<FName> VectorNames;
	TArray<FGuid> Ids;
	UMaterial* Base = A->GetMaterial();
	if (Base)
	{
		Base->GetAllScalarParameterNames(ScalarNames, Ids);
		Base->GetAllVectorParameterNames(VectorNames, Ids);
	}

	UQuarelBasicMaterial* Result = Shared->GetBasicMaterial();
	if (!Result || Result->GetMaterialType() != A->GetMaterialType())
	{
		// Under A's own parent: its root material would show two translucent
		// keys opaque, as the parent only changes between keys of unlike blend modes.
		Result = UQuarelBasicMaterial::Create(A->GetMaterialType(), A->Parent, gameState);
		Result->CopyBasicMaterial(A);
	}
	SetInterpolatedParent(Result, A, B, T);

	for (const FName& Name : ScalarNames)
	{
		float ValueA = 0.0f;
		float ValueB = 0.0f;
		A->GetScalarParameterValue(Name, ValueA);
		B->GetScalarParameterValue(Name, ValueB);
		Result->SetScalarParameterValue(Name, BlendFloat(ValueA, ValueB, T));
	}
	const float Keep = static_cast<float>(1.0 - T);
	const float Take = static_cast<float>(T);
	for (const FName& Name : VectorNames)
	{
		FLinearColor ValueA = FLinearColor::Black;
		FLinearColor ValueB = FLinearColor::Black;
		A->GetVectorParameterValue(Name, ValueA);
		B->GetVectorParameterValue(Name, ValueB);
		Result->SetVectorParameterValue(Name, ValueA * Keep + ValueB * Take);
	}
	return Result;
}

void AQuarelAnimationManager::SetInterpolatedParent(UQuarelBasicMaterial* Result, UQuarelBasicMaterial* A, UQuarelBasicMaterial* B, double T)
{
	if (!Result || !A || !B) return;
	const double Low = static_cast<double>(1e-8f);
	if (T < Low || T > 1.0)
	{
		UMaterialInterface* Parent = T < Low ? A->Parent : B->Parent;
		if (Result->Parent != Parent) Result->SetMaterialParent(Parent);
		return;
	}
	// Between the keys, a translucent key's parent can show the blended opacity.
	if (A->GetBlendMode() == B->GetBlendMode() || Result->GetBlendMode() == BLEND_Translucent) return;
	if (A->GetBlendMode() == BLEND_Translucent)
		Result->SetMaterialParent(A->Parent);
	else if (B->GetBlendMode() == BLEND_Translucent)
		Result->SetMaterialParent(B->Parent);
}

void AQuarelAnimationManager::Interpolate(ULightComponent* A, ULightComponent* B, TSharedPtr<FQuarelLight> Shared, double T)
{
	if (!A || !B || !Shared) return;
	for (const TWeakObjectPtr<AQuarelLightSourceNode>& Node : Shared->LightNodes)
	{
		const TWeakObjectPtr<ULightComponent>* Found = Shared->NodeLights.Find(Node);
		ULightComponent* Light = Found ? Found->Get() : nullptr;
		if (!Node.IsValid() || !Light) continue;

		// Reach and cones only from keys of the node light's own kind.
		const ELightComponentType Type = Light->GetLightType();
		const bool bKeysMatch = A->GetLightType() == Type && B->GetLightType() == Type;
		if (bKeysMatch && Type == LightType_Spot)
		{
			USpotLightComponent* Spot = static_cast<USpotLightComponent*>(Light);
			const USpotLightComponent* SpotA = static_cast<const USpotLightComponent*>(A);
			const USpotLightComponent* SpotB = static_cast<const USpotLightComponent*>(B);
			Spot->SetOuterConeAngle(BlendFloat(SpotA->OuterConeAngle, SpotB->OuterConeAngle, T));
			Spot->SetInnerConeAngle(BlendFloat(SpotA->InnerConeAngle, SpotB->InnerConeAngle, T));
		}
		if (bKeysMatch && (Type == LightType_Point || Type == LightType_Spot))
		{
			const UPointLightComponent* PointA = static_cast<const UPointLightComponent*>(A);
			const UPointLightComponent* PointB = static_cast<const UPointLightComponent*>(B);
			static_cast<UPointLightComponent*>(Light)->SetAttenuationRadius(BlendRadius(PointA->AttenuationRadius, PointB->AttenuationRadius, T));
		}

		const float Keep = static_cast<float>(1.0 - T);
		const float Take = static_cast<float>(T);
		Light->SetLightColor(A->GetLightColor() * Keep + B->GetLightColor() * Take, true);
		Light->SetIntensity(BlendFloat(A->Intensity, B->Intensity, T));
	}
}
