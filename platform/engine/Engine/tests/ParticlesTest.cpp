/*
 * Builds particle system assets from manifest JSON and checks which parameter names they keep.
 */
#include "ContentAssetFixture.h"

#include "Particles/ParticleSystem.h"
#include "UObject/Casts.h"

#include <gtest/gtest.h>

TEST(ParticlesTest, ManifestParticleSystemsNameTheirParameters)
{
	UParticleSystem* Fire = Cast<UParticleSystem>(
		MakeAssetFromManifestEntry(TEXT("ParticleSystem"), TEXT("FireFixture"), R"({"parameters": ["FireColor", "SmokeColor", 3, "firecolor"]})"));
	ASSERT_NE(Fire, nullptr);
	// Of four entries, the number 3 is skipped and "firecolor" repeats "FireColor", since names
	// compare without case.
	EXPECT_EQ(Fire->ParameterNames.Num(), 2);
	EXPECT_TRUE(Fire->UsesParameter(FName(TEXT("SMOKECOLOR"))));
	EXPECT_FALSE(Fire->UsesParameter(FName(TEXT("SmokeRateScale"))));

	UParticleSystem* Plain =
		Cast<UParticleSystem>(MakeAssetFromManifestEntry(TEXT("ParticleSystem"), TEXT("PlainParticlesFixture"), R"({"parameters": 1})"));
	ASSERT_NE(Plain, nullptr);
	// A value that is not an array gives no names, and the asset is still made.
	EXPECT_EQ(Plain->ParameterNames.Num(), 0);
	EXPECT_EQ(Plain->GetPathName(), TEXT("/Game/Tests/PlainParticlesFixture.PlainParticlesFixture"));
}
