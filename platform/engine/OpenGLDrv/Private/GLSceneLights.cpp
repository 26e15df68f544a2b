/*
 * Turns a world's light and fog components into the arrays and values the lit shader reads. Gather
 * first calls FindLights, which walks the actors only when its lists are stale, then tests the
 * present state of what is listed, so hiding or dimming a light needs no new walk. Sky lights are
 * summed into the ambient colour; other kinds go through Add into parallel arrays that share one
 * index per light.
 */
#include "GLSceneLights.h"

#include "GLShaders.h"

#include "Components/DirectionalLightComponent.h"
#include "Components/ExponentialHeightFogComponent.h"
#include "Components/PointLightComponent.h"
#include "Components/SkyLightComponent.h"
#include "Components/SpotLightComponent.h"
#include "GameFramework/Actor.h"
#include "World/EngineUtils.h"
#include "World/World.h"

#include <cmath>

// Light i starts at Positions[4i], Directions[4i], Colors[3i] and Shapes[2i]. Kind and Radius fill
// the fourth component of their vectors.
void FGLLightSet::Add(
	const FVector& Position, float Kind, const FVector& Direction, float Radius, const FLinearColor& Energy, float CosOuter, float CosInner)
{
	// A full set drops the light silently; Gather notices because Num stays the same.
	if (Num >= GLShading::MaxLights) return;
	Positions.insert(Positions.end(), {Position.X, Position.Y, Position.Z, Kind});
	Directions.insert(Directions.end(), {Direction.X, Direction.Y, Direction.Z, Radius});
	Colors.insert(Colors.end(), {Energy.R, Energy.G, Energy.B});
	Shapes.insert(Shapes.end(), {CosOuter, CosInner});
	++Num;
}

void FGLSceneLights::FindLights(const UWorld& World)
{
	// Read before the walk, so a change made during it leaves the stored count old and the next
	// call walks again.
	const uint64 Changes = StandIn::GetObjectChanges();
	const TWeakObjectPtr<const UWorld> Handle(&World);
	if (bFound && Changes == FoundAtChanges && Handle == FoundIn) return;
	Found.clear();
	FoundFogs.clear();
	TArray<ULightComponentBase*> Components;
	TArray<UExponentialHeightFogComponent*> Fogs;
	for (TActorIterator<AActor> It(&World); It; ++It)
	{
		const AActor* Actor = *It;
		if (!Actor) continue;
		Actor->GetComponents(Components);
		// Hidden or dark lights are listed too, since those states can change without an object
		// being made or freed.
		for (const ULightComponentBase* Light : Components) Found.push_back({Actor, Light});
		Actor->GetComponents(Fogs);
		for (const UExponentialHeightFogComponent* Fog : Fogs) FoundFogs.push_back(Fog);
	}
	FoundIn = Handle;
	FoundAtChanges = Changes;
	bFound = true;
}

FGLLightSet FGLSceneLights::Gather(const UWorld& World)
{
	FindLights(World);
	FGLLightSet Lights;
	for (const FFound& Entry : Found)
	{
		// Gone, or on its way (as the actor walk passes such actors by).
		const AActor* Actor = Entry.Owner.Get();
		const ULightComponentBase* Light = Entry.Light.Get();
		if (!Actor || !Light || Actor->IsPendingKillPending() || Actor->IsHidden()) continue;
		// A light that is not registered is no light in the world (a shared light's template, which its nodes copy).
		if (!Light->IsRegistered() || !Light->IsVisible() || !Light->bAffectsWorld) continue;
		const auto* Shaped = Cast<ULightComponent>(Light);
		// A profile shapes light by the angle from its source: a directional light has none.
		const UTextureLightProfile* Profile = Shaped && !Cast<UDirectionalLightComponent>(Light) ? Shaped->IESTexture : nullptr;
		const float Brightness = Profile ? Shaped->ComputeLightBrightness() : Light->Intensity;
		// Negated so that a NaN brightness is dropped along with zero and negative ones.
		if (!(Brightness > 0.0f)) continue;
		const FLinearColor Color = Light->GetLightColor();
		const FLinearColor Energy(Color.R * Brightness, Color.G * Brightness, Color.B * Brightness, 1.0f);
		const FVector Forward = Light->GetComponentRotation().Vector();
		const int32 Before = Lights.Num;
		if (Cast<USkyLightComponent>(Light))
		{
			Lights.Ambient.R += Energy.R * GLShading::AmbientShare;
			Lights.Ambient.G += Energy.G * GLShading::AmbientShare;
			Lights.Ambient.B += Energy.B * GLShading::AmbientShare;
			const auto* Sky = static_cast<const USkyLightComponent*>(Light);
			// Later sky lights still add to Ambient but cannot replace the image.
			if (!Lights.Environment && Sky->SourceType == SLS_SpecifiedCubemap && Sky->Cubemap)
			{
				Lights.Environment = Sky->Cubemap;
				Lights.EnvironmentColor = Energy;
			}
		}
		else if (Cast<UDirectionalLightComponent>(Light))
		{
			Lights.Add(Forward, 0.0f, Forward, 0.0f, Energy, 0.0f, 0.0f);
		}
		else if (const auto* Spot = Cast<USpotLightComponent>(Light))
		{
			// Inner is held to Outer so the cosines stay ordered for the shader's smoothstep:
			// outer 44 and inner 60 give 44 for both.
			const float Outer = FMath::Clamp(Spot->OuterConeAngle, 0.0f, 89.0f);
			const float Inner = FMath::Clamp(Spot->InnerConeAngle, 0.0f, Outer);
			Lights.Add(Spot->GetComponentLocation(), 2.0f, Forward, Spot->AttenuationRadius, Energy, std::cos(FMath::DegreesToRadians(Outer)),
				std::cos(FMath::DegreesToRadians(Inner)));
		}
		else if (const auto* Point = Cast<UPointLightComponent>(Light))
		{
			// Tested after the spot case because a spot light component is also a point light
			// component.
			Lights.Add(Point->GetComponentLocation(), 1.0f, Forward, Point->AttenuationRadius, Energy, 0.0f, 0.0f);
		}
		// Sky lights and dropped lights must add nothing here, or later entries would no longer
		// line up with their light's index.
		if (Lights.Num > Before)
		{
			Lights.CastsShadows.push_back(Light->CastShadows);
			Lights.Profiles.push_back(Profile);
		}
	}
	for (const auto& Handle : FoundFogs)
	{
		const UExponentialHeightFogComponent* Fog = Handle.Get();
		const AActor* Owner = Fog ? Fog->GetOwner() : nullptr;
		if (!Fog || !Fog->IsVisible() || (Owner && (Owner->IsPendingKillPending() || Owner->IsHidden()))) continue;
		Lights.Fog = Fog;
		break;
	}
	return Lights;
}
