/*
 * Checks what FQuarelRenderInfo derives from its plain fields: the sun, HDR and atmosphere
 * answers, the sun's rotation, and how copies behave. The parameterised test fills three fields
 * from a row of a table and compares the three answers with the rest of that row. The other tests
 * start from a default record, change a few fields and read the results back.
 */
#include "CaseNames.h"
#include "QuarelRenderInfo.h"

#include <gtest/gtest.h>

namespace
{
struct FBackgroundCase
{
	int32 BackgroundType;
	int32 BackplateType;
	const TCHAR* HDRTexture;
	bool bSun;
	bool bHDR;
	bool bNoAtmosphere;
};

// GoogleTest finds this by its name and the argument type. The HDR suffix keeps rows apart that
// share both numbers, such as background 3 with backplate 2; an empty texture string prints no
// suffix.
void PrintTo(const FBackgroundCase& Case, std::ostream* Out)
{
	*Out << "background " << Case.BackgroundType << ", backplate " << Case.BackplateType << (*Case.HDRTexture ? ", HDR" : "");
}

class RenderInfoQueries : public ::testing::TestWithParam<FBackgroundCase>
{
};

TEST_P(RenderInfoQueries, FollowBackgroundBackplateAndHDRTexture)
{
	const FBackgroundCase& Case = GetParam();
	FQuarelRenderInfo Info;
	Info.BackgroundType = Case.BackgroundType;
	Info.BackplateType = Case.BackplateType;
	Info.HDRTexture = Case.HDRTexture;
	EXPECT_EQ(Info.IsSunEnabled(), Case.bSun);
	EXPECT_EQ(Info.IsHDREnabled(), Case.bHDR);
	EXPECT_EQ(Info.DisableAtmosphere(), Case.bNoAtmosphere);
}

INSTANTIATE_TEST_SUITE_P(Backgrounds, RenderInfoQueries,
	::testing::Values(
		// The defaults: background -1, backplate 2, no HDR texture.
		FBackgroundCase{-1, 2, TEXT(""), false, false, false},
		// Sun and HDR background without a texture: the atmosphere follows the backplate alone.
		FBackgroundCase{3, 2, TEXT(""), true, false, false}, FBackgroundCase{3, 0, TEXT(""), true, false, true},
		FBackgroundCase{3, 2, TEXT("sky/px.png"), true, true, true},
		// HDR background with a texture hides the atmosphere whatever the backplate.
		FBackgroundCase{0, 2, TEXT("sky/px.png"), false, true, true}, FBackgroundCase{0, 1, TEXT("sky/px.png"), false, true, true},
		FBackgroundCase{0, 2, TEXT(""), false, false, false}, FBackgroundCase{1, 2, TEXT("sky/px.png"), true, false, false},
		FBackgroundCase{2, 2, TEXT("sky/px.png"), false, false, false}, FBackgroundCase{-1, 3, TEXT(""), false, false, true},
		FBackgroundCase{7, 0, TEXT(""), false, false, true}),
	FQuarelPrintedCase());

TEST(RenderInfo, DefaultRecordPointsTheSunDownAt31Degrees)
{
	const FQuarelRenderInfo Info;
	const FRotator Sun = Info.GetSunRotation();
	EXPECT_FLOAT_EQ(Sun.Pitch, 31.0f);
	EXPECT_FLOAT_EQ(Sun.Yaw, 0.0f);
	EXPECT_FLOAT_EQ(Sun.Roll, 0.0f);
	// The field is a double holding a widened float, which is not the same number as 0.02, so the
	// expected value takes the same cast.
	EXPECT_EQ(Info.FogDensity, static_cast<double>(0.02f));
	EXPECT_EQ(Info.BackgroundTexture, nullptr);
	EXPECT_EQ(Info.PrefiltredTexture.Num(), 0);
}

TEST(RenderInfo, SunRotationNegatesElevationAndHorizontalAngle)
{
	FQuarelRenderInfo Info;
	Info.SolarElevation = 45.0f;
	Info.SolarHorizontalAngle = -120.0f;
	const FRotator Sun = Info.GetSunRotation();
	// An elevation of 45 becomes pitch -45 and an angle of -120 becomes yaw 120; roll stays 0.
	EXPECT_FLOAT_EQ(Sun.Pitch, -45.0f);
	EXPECT_FLOAT_EQ(Sun.Yaw, 120.0f);
	EXPECT_FLOAT_EQ(Sun.Roll, 0.0f);
}

TEST(RenderInfo, CopiesOwnTheirStringsAndListButShareTextures)
{
	// A made-up address with no texture behind it: the test may copy and compare this pointer but
	// must not follow it.
	UTexture* const Texture = reinterpret_cast<UTexture*>(0x1000);
	FQuarelRenderInfo Original;
	Original.HDRTexture = TEXT("sky/px.png");
	Original.IrradianceMap = TEXT("irradiance.png");
	Original.BackgroundTexture = Texture;
	Original.PrefiltredTexture.Add(Texture);

	FQuarelRenderInfo Copy = Original;
	Copy.HDRTexture = TEXT("other.png");
	Copy.IrradianceMap.Empty();
	Copy.PrefiltredTexture.Add(nullptr);

	EXPECT_TRUE(Original.HDRTexture.Equals(TEXT("sky/px.png")));
	EXPECT_TRUE(Original.IrradianceMap.Equals(TEXT("irradiance.png")));
	EXPECT_EQ(Original.PrefiltredTexture.Num(), 1);
	EXPECT_EQ(Copy.BackgroundTexture, Original.BackgroundTexture);
	EXPECT_EQ(Copy.PrefiltredTexture[0], Original.PrefiltredTexture[0]);

	// Going through a reference makes this a real self-assignment without a compiler warning. The
	// strings and both list entries, the null one included, must survive it.
	FQuarelRenderInfo& Self = Copy;
	Copy = Self;
	EXPECT_TRUE(Copy.HDRTexture.Equals(TEXT("other.png")));
	EXPECT_EQ(Copy.PrefiltredTexture.Num(), 2);
}
}
