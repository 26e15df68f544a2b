/*
 * Loads float curves from the content manifest and evaluates them by a linear search through their
 * keys. The search relies on ascending key times, which the factory ensures by sorting after it
 * has read them.
 */
#include "Curves/CurveFloat.h"

#include "Content/ContentManifest.h"
#include "Rendering/ContentAssetProperties.h"
#include "UObject/UObjectGlobals.h"

#include <algorithm>

DEFINE_UCLASS(UCurveFloat)

float UCurveFloat::GetFloatValue(float InTime) const
{
	if (Keys.Num() == 0) return 0.0f;
	if (InTime <= Keys[0].Time) return Keys[0].Value;
	for (int32 I = 1; I < Keys.Num(); ++I)
	{
		const FKey& A = Keys[I - 1];
		const FKey& B = Keys[I];
		// The first key at or after InTime ends the segment. Of two keys at the same time, the
		// earlier gives the value at that time and the later starts the next segment.
		if (InTime > B.Time) continue;
		const float Span = B.Time - A.Time;
		// Keys (0, 0) and (2, 10) at time 0.5 give 10 * 0.25 = 2.5.
		return Span > 0.0f ? A.Value + (B.Value - A.Value) * ((InTime - A.Time) / Span) : B.Value;
	}
	return Keys.Last().Value;
}

namespace
{
// Kind "CurveFloat": "keys" [[time, value], ...]; malformed keys are skipped.
UObject* MakeCurveFloat(const FContentAsset& Asset, UObject* Package, FName Name)
{
	UCurveFloat* Curve = NewObject<UCurveFloat>(Package, Name, RF_Public);
	const nlohmann::json& Properties = Asset.GetProperties();
	const auto KeysIt = Properties.find("keys");
	if (KeysIt != Properties.end() && KeysIt->is_array())
	{
		for (const nlohmann::json& Key : *KeysIt)
		{
			if (!Key.is_array() || Key.size() != 2 || !Key[0].is_number() || !Key[1].is_number()) continue;
			Curve->Keys.Add({Key[0].get<float>(), Key[1].get<float>()});
		}
	}
	// Stable, so keys with equal times keep their manifest order, which makes a step in the curve.
	std::stable_sort(Curve->Keys.begin(), Curve->Keys.end(), [](const UCurveFloat::FKey& A, const UCurveFloat::FKey& B) { return A.Time < B.Time; });
	return Curve;
}

struct FCurveFactoryRegistration
{
	FCurveFactoryRegistration() { FContentManifest::Get().RegisterFactory(TEXT("CurveFloat"), &MakeCurveFloat); }
} CurveFactoryRegistration;
}
