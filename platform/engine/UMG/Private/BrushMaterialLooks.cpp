/*
 * Computes the pixels of brushes whose resource is a material, since each known base material has
 * a rule written in code. A static initialiser registers ShadeMaterialBrush with the rasterizer.
 * That function looks up the base material's path in Looks and runs the matching rule, which reads
 * its parameters from the brush's own material and hands a per-pixel shader to Visit. Shaders
 * refer to locals of the rule, so they must be used before Visit returns.
 */
#include "BrushMaterialLooks.h"

#include "BrushPixels.h"
#include "Materials/MaterialInterface.h"
#include "Materials/Material.h"
#include "Math/MathUtility.h"
#include "Textures/Texture.h"
#include "UObject/Casts.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr FColor Clear(0, 0, 0, 0);

// The lookup's result is ignored: Default remains when the lookup writes nothing.
float Scalar(const UMaterialInterface& Material, const TCHAR* Name, float Default = 0.0f)
{
	float Value = Default;
	Material.GetScalarParameterValue(FName(Name), Value);
	return Value;
}

FLinearColor Vector(const UMaterialInterface& Material, const TCHAR* Name, const FLinearColor& Default = FLinearColor(0.0f, 0.0f, 0.0f, 0.0f))
{
	FLinearColor Value = Default;
	Material.GetVectorParameterValue(FName(Name), Value);
	return Value;
}

// A circle menu's sector, with everything that is the same for every pixel worked out once.
struct FSectorLook
{
	FSectorLook(const UMaterialInterface& Material, const FVector2D& Position, const FVector2D& Size)
	{
		const FLinearColor Direction = Vector(Material, TEXT("Direction"));
		const FLinearColor Offset = Vector(Material, TEXT("Offset"));
		const float ConeAngle = Scalar(Material, TEXT("ConeAngle"));
		const FLinearColor Color = Vector(Material, TEXT("Color"), FLinearColor(1.0f, 1.0f, 1.0f, 1.0f));
		Centre = Position + Size * 0.5f;
		// Offset is a fraction of the box: 0.1 in y moves the apex 20 pixels down in a box 200
		// high. Its y is not flipped, unlike that of Direction.
		Apex = Centre + FVector2D(Offset.R, Offset.G) * Size;
		// The parameter points up; the picture's y goes down.
		Axis = FVector2D(Direction.R, -Direction.G);
		// ConeAngle is no angle but a distance from cosine 1: with a unit axis, 0.5 gives the
		// threshold 0.5, so 60 degrees to each side.
		Threshold = 1.0f - ConeAngle;
		// Only the width counts: a box 200 wide gives radius 100 and a ring from 37 to 95.
		const float Radius = Size.X * 0.5f;
		Inner = 0.37f * Radius;
		Outer = 0.95f * Radius;
		// The opacity comes from the Alpha parameter; the alpha of Color is not used.
		Fill = FLinearColor(Color.R, Color.G, Color.B, FMath::Clamp(Scalar(Material, TEXT("Alpha"), 1.0f), 0.0f, 1.0f)).ToFColor(true);
		bOutlined = Scalar(Material, TEXT("Border")) > 0.0f;
		Outline = Vector(Material, TEXT("BorderColor"), FLinearColor(1.0f, 1.0f, 1.0f, 1.0f)).ToFColor(true);
		// The cone's sides, from the apex: the axis turned each way by the
		// angle whose cosine the threshold is (for a unit axis).
		const float AxisLength = std::sqrt(Axis | Axis);
		// With no direction there is no angle; 2 lies outside the range of a cosine, so bSided
		// below becomes false.
		const float Cosine = AxisLength > 0.0f ? Threshold / AxisLength : 2.0f;
		bSided = Cosine > -1.0f && Cosine < 1.0f;
		if (bSided)
		{
			// Across is the axis turned by a quarter, so both sides come out with unit length,
			// which Shade needs to measure distances.
			const FVector2D Unit = Axis / AxisLength, Across(-Unit.Y, Unit.X);
			const float Sine = std::sqrt(1.0f - Cosine * Cosine);
			Sides[0] = Unit * Cosine + Across * Sine;
			Sides[1] = Unit * Cosine - Across * Sine;
		}
	}

	// As the menu's hit test decides (same arithmetic), then the outline.
	FColor Shade(float X, float Y) const
	{
		const FVector2D P(X, Y);
		const FVector2D FromCentre = P - Centre;
		const float Distance = std::sqrt(FromCentre | FromCentre);
		if (Distance > Outer || Distance < Inner) return Clear;
		const FVector2D V = P - Apex;
		const float LengthSquared = V | V;
		const float Length = std::sqrt(LengthSquared);
		// At the apex itself V has no direction. The zero vector avoids a division by zero, and
		// such a pixel then counts as inside only when Threshold is negative.
		const FVector2D Unit = LengthSquared > 1e-8f ? V / Length : FVector2D(0.0f, 0.0f);
		// Written as a negated comparison so that a NaN also ends up clear.
		if (!(Axis.X * Unit.X + Axis.Y * Unit.Y > Threshold)) return Clear;
		float ToEdge = std::min(Distance - Inner, Outer - Distance);
		for (int32 Side = 0; bSided && Side < 2; ++Side)
		{
			// Past the apex the nearest point of a side is the apex itself.
			const FVector2D& E = Sides[Side];
			// For a unit side the cross product is the distance to its line: E (1, 0) and V (5, 2)
			// give 2. With V (-3, 4), behind the apex, the distance is Length, 5.
			ToEdge = std::min(ToEdge, (E | V) > 0.0f ? std::fabs(E.X * V.Y - E.Y * V.X) : Length);
		}
		if (bOutlined) return ToEdge < static_cast<float>(StandIn::SectorOutlinePixels) ? Outline : Fill;
		return ToEdge < static_cast<float>(StandIn::SectorRimPixels) ? StandIn::SectorRimColor : Fill;
	}

	FVector2D Centre, Apex, Axis;
	float Threshold = 0.0f, Inner = 0.0f, Outer = 0.0f;
	FColor Fill, Outline;
	bool bOutlined = false;
	bool bSided = false;
	FVector2D Sides[2];
};

bool ShadeSector(
	const UMaterialInterface& Material, const FVector2D& Position, const FVector2D& Size, const std::function<void(const FSlateBrushShader&)>& Visit)
{
	const FSectorLook Look(Material, Position, Size);
	Visit([&Look](float X, float Y) { return Look.Shade(X, Y); });
	return true;
}

// A texture parameter's pixels over the box (nearest texel, as the painter
// stretches images), opacity times Opacity; white where it has none.
bool ShadeTextured(const UMaterialInterface& Material, const TCHAR* TextureName, float Opacity, const FVector2D& Position, const FVector2D& Size,
	const std::function<void(const FSlateBrushShader&)>& Visit)
{
	const uint32 Alpha = FLinearColor(0.0f, 0.0f, 0.0f, FMath::Clamp(Opacity, 0.0f, 1.0f)).ToFColor(false).A;
	UTexture* Texture = nullptr;
	Material.GetTextureParameterValue(FName(TextureName), Texture);
	// Adding 127 rounds to the nearest value, and a fully opaque texel gets exactly Alpha.
	const auto WithOpacity = [Alpha](uint32 R, uint32 G, uint32 B, uint32 A) {
		return FColor(static_cast<uint8>(R), static_cast<uint8>(G), static_cast<uint8>(B), static_cast<uint8>((A * Alpha + 127) / 255));
	};
	// The image is only lent for the length of this callback, so the shader is visited inside it.
	// A false result means nothing was visited yet, and the white fallback takes over.
	const bool bRead = Texture && StandIn::ReadTexturePixels(*Texture, [&](const FSlateImagePixels& Image) {
		// Byte positions of red and blue in a texel; green and alpha sit at 1 and 3 in both
		// layouts.
		const int R = Image.bBGRA ? 2 : 0, B = Image.bBGRA ? 0 : 2;
		Visit([&](float X, float Y) {
			// The clamp covers the box's far edge: for 4 texels over 100 pixels, x 60 falls in
			// texel 2, while x 100 would give 4 and is held at 3.
			const int32 TexelX =
				std::clamp(static_cast<int32>(std::floor((X - Position.X) / Size.X * static_cast<float>(Image.Width))), 0, Image.Width - 1);
			const int32 TexelY =
				std::clamp(static_cast<int32>(std::floor((Y - Position.Y) / Size.Y * static_cast<float>(Image.Height))), 0, Image.Height - 1);
			const uint8* Texel = Image.Data + static_cast<ptrdiff_t>(TexelY) * Image.Stride + static_cast<ptrdiff_t>(TexelX) * 4;
			return WithOpacity(Texel[R], Texel[1], Texel[B], Texel[3]);
		});
	});
	if (!bRead) Visit([&](float, float) { return WithOpacity(255, 255, 255, 255); });
	return true;
}

using FLookRule = bool (*)(
	const UMaterialInterface& Material, const FVector2D& Position, const FVector2D& Size, const std::function<void(const FSlateBrushShader&)>& Visit);

// Ties the full path of a base material, package and object name, to its rule.
struct FMaterialLook
{
	const TCHAR* Path;
	FLookRule Rule;
};

const FMaterialLook Looks[] = {
	{TEXT("/Game/QuarelGUI/GUIMaterials/M_QuickAccessBG.M_QuickAccessBG"), &ShadeSector},
	{TEXT("/Game/QuarelGUI/GUIMat.GUIMat"),
		[](const UMaterialInterface& Material, const FVector2D& Position, const FVector2D& Size,
			const std::function<void(const FSlateBrushShader&)>& Visit) {
			return ShadeTextured(Material, TEXT("DiffuseTexture"), Scalar(Material, TEXT("Opacity"), 1.0f), Position, Size, Visit);
		}},
	{TEXT("/Game/QuarelGUI/GUIMaterials/M_WidgetMaterial.M_WidgetMaterial"),
		[](const UMaterialInterface& Material, const FVector2D& Position, const FVector2D& Size,
			const std::function<void(const FSlateBrushShader&)>& Visit) {
			return ShadeTextured(Material, TEXT("SlateUI"), 1.0f, Position, Size, Visit);
		}},
};

// Exists for its side effect: the shader is registered during static initialisation, and the value
// itself is not read.
const bool bShaderSet = [] {
	FSlatePaintRasterizer::SetResourceShader(&StandIn::ShadeMaterialBrush);
	return true;
}();
}

bool StandIn::ShadeMaterialBrush(
	UObject& Resource, const FVector2D& Position, const FVector2D& Size, const std::function<void(const FSlateBrushShader&)>& Visit)
{
	const UMaterialInterface* Material = Cast<UMaterialInterface>(&Resource);
	const UMaterialInterface* Base = Material ? Material->GetMaterial() : nullptr;
	if (!Base) return false;
	const FString Path = Base->GetPathName();
	for (const FMaterialLook& Look : Looks)
	{
		// The base only selects the rule. The brush's own material is passed on, so that an
		// instance's parameter values count.
		if (Path == Look.Path) return Look.Rule(*Material, Position, Size, Visit);
	}
	return false;
}
