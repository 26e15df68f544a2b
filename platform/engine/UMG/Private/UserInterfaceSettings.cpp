/*
 * Scales the UI by the shorter side of the given size, read off a piecewise linear curve from the
 * manifest's project settings, or divided by 1080 when the curve has no usable key.
 */
#include "Engine/UserInterfaceSettings.h"

#include "Content/ContentManifest.h"

#include "Math/Vector2D.h"

#include <nlohmann/json.hpp>

#include <algorithm>

DEFINE_UCLASS(UUserInterfaceSettings)

namespace
{
// Keys of the manifest's curve by side; malformed keys are left out.
TArray<FVector2D> ReadDPICurve()
{
	TArray<FVector2D> Keys;
	const nlohmann::json& Project = FContentManifest::Get().GetProjectSettings();
	const auto Curve = Project.find("dpiCurve");
	if (Curve == Project.end() || !Curve->is_array()) return Keys;
	for (const nlohmann::json& Key : *Curve)
	{
		if (!Key.is_array() || Key.size() != 2 || !Key[0].is_number() || !Key[1].is_number()) continue;
		Keys.Add(FVector2D(Key[0].get<float>(), Key[1].get<float>()));
	}
	std::stable_sort(Keys.begin(), Keys.end(), [](const FVector2D& A, const FVector2D& B) { return A.X < B.X; });
	return Keys;
}
}

float UUserInterfaceSettings::GetDPIScaleBasedOnSize(FIntPoint Size) const
{
	const int32 Shorter = std::max(0, std::min(Size.X, Size.Y));
	// Read on the first call and then kept, so later changes to the settings have no effect.
	static const TArray<FVector2D> Keys = ReadDPICurve();
	if (Keys.Num() == 0) return static_cast<float>(Shorter) / 1080.0f;
	const float Side = static_cast<float>(Shorter);
	if (Side <= Keys[0].X) return Keys[0].Y;
	for (int32 Index = 1; Index < Keys.Num(); ++Index)
	{
		const FVector2D& A = Keys[Index - 1];
		const FVector2D& B = Keys[Index];
		// Side is above A.X here. Keys (720, 0.5) and (1080, 1.0) give a side of 900 the scale 0.5
		// + 0.5 * 180 / 360 = 0.75.
		if (Side <= B.X) return B.X > A.X ? A.Y + (B.Y - A.Y) * (Side - A.X) / (B.X - A.X) : B.Y;
	}
	return Keys.Last().Y;
}
