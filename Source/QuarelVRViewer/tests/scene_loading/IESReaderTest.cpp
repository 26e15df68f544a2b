// IES LM-63 files to light-profile textures.

#include "QuarelIESReader.h"
#include "SceneLoadingFixtures.h"

#include "Math/Float16.h"
#include "Textures/TextureLightProfile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using SceneLoadingFixtures::FTempFolder;

// A header, a TILT line and the numbers: Counts is "lamps lumens
// multiplier vertical horizontal type units width length height"; the
// ballast line follows.
std::string IESFile(const std::string& Tilt, const std::string& Counts, const std::string& Tables)
{
	return "IESNA:LM-63-2002\n[TEST] T1\n[MANUFAC] Quarel tests\n" + Tilt + "\n" + Counts + "\n1 1 20\n" + Tables + "\n";
}

// One horizontal plane: the texels follow the vertical curve alone.
const std::string SymmetricFile = IESFile("TILT=NONE", "2 500 1 5 1 1 2 0 0 0", "0 22.5 45 67.5 90\n0\n100 80 60 40 20");

std::vector<float> TexelsOf(UTextureLightProfile* Texture)
{
	std::vector<float> Texels;
	const FByteBulkData& Bulk = Texture->PlatformData->Mips[0].BulkData;
	const FFloat16* Half = static_cast<const FFloat16*>(Bulk.LockReadOnly());
	for (int32 I = 0; I < Bulk.GetBulkDataSize() / 2; ++I) Texels.push_back(Half[I].GetFloat());
	Bulk.Unlock();
	return Texels;
}

// Texel x samples the vertical angle x * 180 / 256.
float TexelAt(const std::vector<float>& Texels, int32 X)
{
	return Texels[4 * X];
}

class IESReader : public ::testing::Test
{
protected:
	QuarelIESReader Read(const std::string& Text) { return QuarelIESReader(Folder.Write("light.ies", Text)); }

	FTempFolder Folder;
};

TEST_F(IESReader, BuildsAHalfFloatProfileTextureWithItsSettings)
{
	const QuarelIESReader Reader = Read(SymmetricFile);
	UTextureLightProfile* Texture = Reader.getTexture();
	ASSERT_NE(Texture, nullptr);
	EXPECT_TRUE(Texture->HasAnyFlags(RF_Transient));
	EXPECT_EQ(Texture->GetOuter(), GetTransientPackage());
	EXPECT_EQ(Texture->GetSizeX(), 256);
	EXPECT_EQ(Texture->GetSizeY(), 1);
	EXPECT_EQ(Texture->GetPixelFormat(), PF_FloatRGBA);
	ASSERT_EQ(Texture->GetNumMips(), 1);
	EXPECT_EQ(Texture->PlatformData->Mips[0].SizeX, 256);
	EXPECT_EQ(Texture->PlatformData->Mips[0].BulkData.GetBulkDataSize(), 2048);
	EXPECT_EQ(Texture->AddressX, TA_Clamp);
	EXPECT_EQ(Texture->AddressY, TA_Clamp);
	EXPECT_EQ(Texture->CompressionSettings, TC_HDR);
	EXPECT_FLOAT_EQ(Texture->Brightness, 250.0f); // lumens per lamp over the lamp count
	// The mean of the look-up at (0, v): here the first row's first value.
	EXPECT_FLOAT_EQ(Texture->TextureMultiplier, 100.0f);
	EXPECT_EQ(Texture->GetResourceUpdateCount(), 1);

	const std::vector<float> Texels = TexelsOf(Texture);
	for (int32 X = 0; X < 256; ++X)
	{
		for (int32 Channel = 1; Channel < 4; ++Channel) EXPECT_EQ(Texels[4 * X + Channel], Texels[4 * X]) << X;
	}
}

TEST_F(IESReader, SymmetricProfileFollowsTheCandelaCurveOverItsMaximum)
{
	const std::vector<float> Texels = TexelsOf(Read(SymmetricFile).getTexture());
	struct
	{
		int32 Texel;
		float Expected;
	} Cases[] = {
		{0, 1.0f}, // 0 degrees
		{32, 0.8f}, // 22.5 degrees, a tabulated angle
		{64, 0.6f}, // 45
		{48, 0.7f}, // 33.75, half-way between two entries
		{128, 0.2f}, // 90, the last entry
		{200, 0.2f}, // beyond the table: the last value
		{255, 0.2f}, // 179.296875
	};
	for (const auto& Case : Cases)
	{
		EXPECT_NEAR(TexelAt(Texels, Case.Texel), Case.Expected, 1e-3f) << "texel " << Case.Texel;
	}
	float Largest = 0.0f;
	for (float Texel : Texels) Largest = std::max(Largest, Texel);
	EXPECT_EQ(Largest, 1.0f);
}

// A table with an entry on every 5 degrees: the bisection meets 45 and 90
// exactly, and those texels hold those entries, not their neighbours'.
TEST_F(IESReader, ExactHitsOnTabulatedAnglesUseThatAnglesValue)
{
	std::string Angles, Values;
	for (int32 I = 0; I <= 36; ++I)
	{
		Angles += std::to_string(I * 5) + " ";
		Values += std::to_string(1000 - I * 25) + " "; // 1000 at 0 down to 100 at 180
	}
	const std::vector<float> Texels = TexelsOf(Read(IESFile("TILT=NONE", "1 1000 1 37 1 1 2 0 0 0", Angles + "\n0\n" + Values)).getTexture());
	EXPECT_NEAR(TexelAt(Texels, 64), 0.775f, 1e-3f); // 45 degrees: entry 9
	EXPECT_NEAR(TexelAt(Texels, 128), 0.55f, 1e-3f); // 90 degrees: entry 18
	EXPECT_NEAR(TexelAt(Texels, 192), 0.325f, 1e-3f); // 135 degrees: entry 27
}

TEST_F(IESReader, TiltIncludeSkipsItsGeometryCountAndPairs)
{
	// "1 3" then three angles and three factors: 8 tokens after TILT=INCLUDE.
	const QuarelIESReader Reader = Read(IESFile("TILT=INCLUDE\n1 3\n0 45 90\n1 0.9 0.8", "3 600 1 2 1 1 2 0 0 0", "0 90\n0\n50 25"));
	ASSERT_TRUE(Reader.IsValid());
	EXPECT_EQ(Reader.GetNumLamps(), 3);
	EXPECT_FLOAT_EQ(Reader.GetLumensPerLamp(), 600.0f);
	EXPECT_EQ(Reader.GetVerticalAngles(), (std::vector<float>{0, 90}));
	EXPECT_FLOAT_EQ(Reader.getTexture()->Brightness, 200.0f);
}

TEST_F(IESReader, VerticalTableStartingAt90GivesTheSameTextureAsFrom0)
{
	const std::vector<float> From0 = TexelsOf(Read(IESFile("TILT=NONE", "1 1000 1 3 1 1 2 0 0 0", "0 45 90\n0\n10 30 5")).getTexture());
	const std::vector<float> From90 = TexelsOf(Read(IESFile("TILT=NONE", "1 1000 1 3 1 1 2 0 0 0", "90 135 180\n0\n10 30 5")).getTexture());
	EXPECT_EQ(From0, From90);
}

TEST_F(IESReader, SeveralHorizontalPlanesAreAveraged)
{
	const QuarelIESReader Reader = Read(IESFile("TILT=NONE", "1 1000 1 3 3 1 2 0 0 0", "0 45 90\n0 90 180\n100 50 0\n60 30 0\n20 10 0"));
	const std::vector<float> Texels = TexelsOf(Reader.getTexture());
	EXPECT_NEAR(TexelAt(Texels, 0), 0.6f, 1e-3f); // (100 + 60 + 20) / 3 / 100
	EXPECT_NEAR(TexelAt(Texels, 64), 0.3f, 1e-3f); // (50 + 30 + 10) / 3 / 100
	EXPECT_NEAR(TexelAt(Texels, 128), 0.0f, 1e-3f);
	EXPECT_EQ(Reader.GetCandelaValues().size(), 3u);
}

// Malformed or implausible files build nothing and read nothing outside
// their tables.
TEST_F(IESReader, RefusesMalformedFiles)
{
	struct
	{
		const char* Name;
		std::string Text;
	} Cases[] = {
		{"empty file", ""},
		{"no TILT token", "IESNA:LM-63-2002\n1 1000 1 1 1 1 2 0 0 0\n1 1 20\n0\n0\n10\n"},
		{"zero lamps", IESFile("TILT=NONE", "0 1000 1 1 1 1 2 0 0 0", "0\n0\n10")},
		{"no vertical angle", IESFile("TILT=NONE", "1 1000 1 0 1 1 2 0 0 0", "0\n")},
		{"no horizontal angle", IESFile("TILT=NONE", "1 1000 1 1 0 1 2 0 0 0", "0\n")},
		{"negative count", IESFile("TILT=NONE", "1 1000 1 -5 1 1 2 0 0 0", "0\n0\n10")},
		{"absurd vertical count", IESFile("TILT=NONE", "1 1000 1 2000000000 1 1 2 0 0 0", "0\n0\n10")},
		{"absurd table size", IESFile("TILT=NONE", "1 1000 1 4000 4000 1 2 0 0 0", "0\n0\n10")},
		{"truncated candela table", IESFile("TILT=NONE", "1 1000 1 3 2 1 2 0 0 0", "0 45 90\n0 90\n10 20 30\n40")},
		{"word among the numbers", IESFile("TILT=NONE", "1 1000 1 2 1 1 2 0 0 0", "0 ninety\n0\n10 20")},
		{"fractional count", IESFile("TILT=NONE", "1 1000 1 2.5 1 1 2 0 0 0", "0 90\n0\n10 20")},
		{"negative tilt count", IESFile("TILT=INCLUDE\n1 -2", "1 1000 1 1 1 1 2 0 0 0", "0\n0\n10")},
		{"no light at all", IESFile("TILT=NONE", "1 1000 1 2 1 1 2 0 0 0", "0 90\n0\n0 -3")},
	};
	for (const auto& Case : Cases)
	{
		const QuarelIESReader Reader = Read(Case.Text);
		EXPECT_FALSE(Reader.IsValid()) << Case.Name;
		EXPECT_EQ(Reader.getTexture(), nullptr) << Case.Name;
		EXPECT_TRUE(Reader.GetCandelaValues().empty()) << Case.Name;
	}
}

TEST_F(IESReader, AcceptsIntegralCountsWrittenAsDecimals)
{
	EXPECT_NE(Read(IESFile("TILT=NONE", "1.0 1000 1 2.0 1 1 2 0 0 0", "0 90\n0\n10 20")).getTexture(), nullptr);
}

TEST_F(IESReader, MissingFileOrFolderGivesNoTexture)
{
	EXPECT_EQ(QuarelIESReader(Folder.Path("missing.ies")).getTexture(), nullptr);
	EXPECT_EQ(QuarelIESReader(Folder.Path("")).getTexture(), nullptr);
}
}
