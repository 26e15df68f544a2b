#pragma once

// The lights a picture is shaded under, as the shader takes them: the
// shown, registered light components of the world's actors (spawn order, then the
// order the components were made), sky lights as ambient (and the first
// one's environment image, where it shows one), at most
// GLShading::MaxLights of the others; and the first shown height fog.

#include "CoreMinimal.h"
#include "UObject/WeakObjectPtr.h"

#include <vector>

class AActor;
class ULightComponentBase;
class UTextureCube;
class UExponentialHeightFogComponent;
class UTextureLightProfile;
class UWorld;

struct FGLLightSet
{
	FLinearColor Ambient = FLinearColor(0.0f, 0.0f, 0.0f, 0.0f);
	// The environment image of the first sky light that shows one, and that light's colour x intensity.
	const UTextureCube* Environment = nullptr;
	FLinearColor EnvironmentColor = FLinearColor(0.0f, 0.0f, 0.0f, 0.0f);
	std::vector<float> Positions;
	std::vector<float> Directions;
	std::vector<float> Colors;
	std::vector<float> Shapes;
	// Per light: whether it casts shadows, its IES profile (null for none).
	std::vector<bool> CastsShadows;
	std::vector<const UTextureLightProfile*> Profiles;
	int32 Num = 0;
	// The first shown height fog component, null for none.
	const UExponentialHeightFogComponent* Fog = nullptr;

	void Add(const FVector& Position, float Kind, const FVector& Direction, float Radius, const FLinearColor& Energy, float CosOuter, float CosInner);
};

class FGLSceneLights
{
public:
	// The world's lights as they are now.
	FGLLightSet Gather(const UWorld& World);

private:
	// A large scene has many actors and few lights: the light components are
	// looked for among every actor's again only once objects were made or
	// freed since (a light is an object of its own), or for another world.
	void FindLights(const UWorld& World);

	struct FFound
	{
		TWeakObjectPtr<const AActor> Owner;
		TWeakObjectPtr<const ULightComponentBase> Light;
	};
	std::vector<FFound> Found;
	std::vector<TWeakObjectPtr<const UExponentialHeightFogComponent>> FoundFogs;
	TWeakObjectPtr<const UWorld> FoundIn;
	uint64 FoundAtChanges = 0;
	bool bFound = false;
};
