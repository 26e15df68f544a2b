/*
 * Turns photometric text into a one-row light-profile texture. The constructor loads the file,
 * Parse fills the angle and candela tables, and only then does buildInternalData sample them
 * through ComputeProfile and copy the result into a new texture. The candela table has one row per
 * horizontal angle and one column per vertical angle, and the interpolation functions rely on that
 * layout. Parsing is all or nothing: a malformed token or count clears the tables and no texture
 * is built.
 */
#include "QuarelIESReader.h"

#include "Containers/StringConv.h"
#include "HAL/RegularFile.h"
#include "Math/Float16.h"
#include "Textures/TextureLightProfile.h"
#include "UObject/UObjectGlobals.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

namespace
{
// Whitespace-separated tokens, each a whole number in the C library's syntax.
class FTokenReader
{
public:
	explicit FTokenReader(std::istream& InStream) : In(InStream) {}

	bool Next(std::string& Token) { return static_cast<bool>(In >> Token); }
	bool Skip(int64 Count)
	{
		// Skipped tokens are only counted, so they need not be numbers; running out of text is a
		// failure.
		std::string Token;
		for (int64 I = 0; I < Count; ++I)
		{
			if (!Next(Token)) return false;
		}
		return true;
	}
	bool ReadFloat(float& Out)
	{
		std::string Token;
		if (!Next(Token)) return false;
		char* End = nullptr;
		const double Value = std::strtod(Token.c_str(), &End);
		// strtod stops at the first character it cannot use, so the end must coincide with the
		// token's end: "12" passes, "12abc" is refused.
		if (End != Token.c_str() + Token.size()) return false;
		Out = static_cast<float>(Value);
		return true;
	}
	// Writers put "1.0" where an integer belongs now and then; an integral
	// value is accepted in any number syntax.
	bool ReadInt(int32& Out)
	{
		float Value;
		// "12.0" gives 12 and "12.5" is refused. NaN fails the floor comparison, and the 1e9 bound
		// rejects infinity and keeps the cast inside the int32 range.
		if (!ReadFloat(Value) || Value != std::floor(Value) || std::fabs(Value) > 1e9f) return false;
		Out = static_cast<int32>(Value);
		return true;
	}

private:
	std::istream& In;
};

// Fractional index of X in the ascending table A (see the LM-63 layout:
// vertical and horizontal angle tables); -1 for an empty table.
float AnglePosition(float X, const std::vector<float>& A)
{
	// Angles outside the table clamp to its first or last entry. Inside, a binary search finds the
	// entry at or below X: for 0, 45, 90 and X = 60 it stops at index 1, the fraction is 15 / 45,
	// and the result is about 1.33.
	const int32 N = static_cast<int32>(A.size());
	if (N == 0) return -1.0f;
	if (X < A[0]) return 0.0f;
	if (X > A[N - 1]) return static_cast<float>(N - 1);
	int32 Lo = 0, Hi = N - 1, Index = INDEX_NONE;
	while (Lo < Hi && Index == INDEX_NONE)
	{
		const int32 Mid = (Lo + Hi) / 2;
		if (A[Mid] > X)
		{
			if (Hi == Mid) Index = Hi;
			Hi = Mid;
		}
		else if (A[Mid] < X)
		{
			if (Lo == Mid) Index = Lo;
			Lo = Mid;
		}
		else
		{
			// An exact hit is that angle's own entry.
			Index = Mid;
		}
	}
	// Reached when the loop did not run, as with a one-entry table.
	if (Index == INDEX_NONE) Index = Hi;
	float Fraction = 0.0f;
	// The last entry has no successor, and two equal neighbouring angles would divide by zero;
	// both cases keep fraction 0.
	if (Index + 1 < N && A[Index + 1] - A[Index] > 1e-10f)
	{
		Fraction = (X - A[Index]) / (A[Index + 1] - A[Index]);
	}
	return static_cast<float>(Index) + Fraction;
}

// Index I wrapped into 0 .. Count - 1 (Count > 0), also for negative I.
size_t Wrap(int64 I, size_t Count)
{
	// The % operator keeps the sign of I, so Count is added before the second remainder: with
	// Count 5, -1 becomes 4 and 5 becomes 0.
	const int64 C = static_cast<int64>(Count);
	return static_cast<size_t>(((I % C) + C) % C);
}

// Row must not be empty, since Wrap divides by its size; callers check this. At the last entry the
// neighbour wraps to entry 0, but AnglePosition gives a fraction of 0 there, so it has no weight.
float LerpInRow(const std::vector<float>& Row, int64 Index, float T)
{
	const float A = Row[Wrap(Index, Row.size())];
	const float B = Row[Wrap(Index + 1, Row.size())];
	return A + (B - A) * T;
}

// On failure Out is left partly filled; Parse then clears all tables through Fail.
bool ReadTable(FTokenReader& Tokens, int32 Count, std::vector<float>& Out)
{
	Out.resize(Count);
	for (float& Value : Out)
	{
		if (!Tokens.ReadFloat(Value)) return false;
	}
	return true;
}
}

float Interpolate1D(
	float v, const std::vector<float>& VerticalAngles, const std::vector<float>& HorizontalAngles, const std::vector<std::vector<float>>& Candela)
{
	if (HorizontalAngles.empty() || Candela.empty()) return 0.0f;
	const float U = AnglePosition(v, VerticalAngles);
	const int64 IU = static_cast<int64>(std::floor(U));
	const float T = U - static_cast<float>(IU);
	float Sum = 0.0f;
	for (size_t J = 0; J < HorizontalAngles.size(); ++J)
	{
		// The remainder reuses rows from the start if there are fewer rows than horizontal angles.
		const std::vector<float>& Row = Candela[J % Candela.size()];
		if (!Row.empty()) Sum += LerpInRow(Row, IU, T);
	}
	return Sum / static_cast<float>(HorizontalAngles.size());
}

float Interpolate2D(
	float a, float b, const std::vector<float>& FirstAngles, const std::vector<float>& SecondAngles, const std::vector<std::vector<float>>& Candela)
{
	if (Candela.empty()) return 0.0f;
	const float P1 = AnglePosition(a, FirstAngles);
	const float P2 = AnglePosition(b, SecondAngles);
	// The whole part picks a row and its successor, the fraction blends them: position 1.25 mixes
	// rows 1 and 2 as 75% and 25%. Each row is first interpolated along its columns.
	const int64 I1 = static_cast<int64>(std::floor(P1));
	const int64 I2 = static_cast<int64>(std::floor(P2));
	const float F1 = P1 - static_cast<float>(I1);
	const float F2 = P2 - static_cast<float>(I2);
	const std::vector<float>& R0 = Candela[Wrap(I1, Candela.size())];
	const std::vector<float>& R1 = Candela[Wrap(I1 + 1, Candela.size())];
	if (R0.empty() || R1.empty()) return 0.0f;
	const float X0 = LerpInRow(R0, I2, F2);
	const float X1 = LerpInRow(R1, I2, F2);
	return X0 + (X1 - X0) * F1;
}

// Failure is not thrown or returned: IsValid stays false and getTexture stays null.
QuarelIESReader::QuarelIESReader(const FString& Path)
{
	// A folder, a device or a pipe would never end; a real profile is small.
	std::string Text;
	if (ReadRegularFile(TCHAR_TO_UTF8(*Path), MaxFileSize, Text) != ERegularFileProblem::None) return;
	std::istringstream File(std::move(Text));
	if (Parse(File)) buildInternalData();
}

bool QuarelIESReader::Parse(std::istream& In)
{
	bParsed = false;
	VerticalAngles.clear();
	HorizontalAngles.clear();
	CandelaValues.clear();
	FTokenReader Tokens(In);
	// Clears whatever was read so far, so a failed parse leaves no partial table. The lamp count
	// and lumens are not reset and mean something only when IsValid is true.
	const auto Fail = [this]() {
		VerticalAngles.clear();
		HorizontalAngles.clear();
		CandelaValues.clear();
		return false;
	};

	// Header keywords and text run up to the TILT token.
	std::string Token;
	do
	{
		if (!Tokens.Next(Token)) return Fail();
	} while (!(Token.size() > 4 && Token.find("TILT=") != std::string::npos));
	// Only INCLUDE puts tilt data inline. It has to be stepped over, or its numbers would be taken
	// for the lamp fields: one geometry token, the pair count, then two tokens per pair, so 7
	// pairs skip 14 tokens. Any other TILT value goes straight on to the lamp fields.
	if (Token == "TILT=INCLUDE")
	{
		int32 NumTiltPairs = 0;
		if (!Tokens.Skip(1) || !Tokens.ReadInt(NumTiltPairs) || NumTiltPairs < 0 || NumTiltPairs > MaxAnglesPerTable)
		{
			return Fail();
		}
		if (!Tokens.Skip(2 * int64(NumTiltPairs))) return Fail();
	}

	float CandelaMultiplier, Width, Length, Height;
	int32 PhotometricType, UnitsType;
	// The fields are known only by their position, so the order of these reads must follow the
	// file format.
	if (!Tokens.ReadInt(NumLamps) || !Tokens.ReadFloat(LumensPerLamp) || !Tokens.ReadFloat(CandelaMultiplier) || !Tokens.ReadInt(NumVerticalAngles) ||
		!Tokens.ReadInt(NumHorizontalAngles) || !Tokens.ReadInt(PhotometricType) || !Tokens.ReadInt(UnitsType) || !Tokens.ReadFloat(Width) ||
		!Tokens.ReadFloat(Length) || !Tokens.ReadFloat(Height) || !Tokens.Skip(3))
	{
		return Fail();
	}
	// Brightness divides by the lamp count, the table needs both angle sets.
	if (NumLamps < 1 || NumLamps > MaxLamps || NumVerticalAngles < 1 || NumVerticalAngles > MaxAnglesPerTable || NumHorizontalAngles < 1 ||
		NumHorizontalAngles > MaxAnglesPerTable || int64(NumVerticalAngles) * NumHorizontalAngles > MaxCandelaValues)
	{
		return Fail();
	}

	// The counts were checked before anything is allocated from them. The per-table limit alone
	// would still let 4096 x 4096 = 16,777,216 candela values through, hence the separate limit on
	// the product.
	if (!ReadTable(Tokens, NumVerticalAngles, VerticalAngles)) return Fail();
	// A table that starts above 0 degrees is moved to start at 0.
	const float FirstAngle = VerticalAngles[0];
	if (FirstAngle > 0.0f)
	{
		// For example 90, 135, 180 becomes 0, 45, 90.
		for (float& Angle : VerticalAngles) Angle -= FirstAngle;
	}
	if (!ReadTable(Tokens, NumHorizontalAngles, HorizontalAngles)) return Fail();

	float MaxCandela = 0.0f;
	CandelaValues.resize(NumHorizontalAngles);
	for (std::vector<float>& Row : CandelaValues)
	{
		// Values come plane by plane: all vertical angles of the first horizontal angle, then
		// those of the next.
		if (!ReadTable(Tokens, NumVerticalAngles, Row)) return Fail();
		for (float Value : Row) MaxCandela = std::max(MaxCandela, Value);
	}
	// Nothing to normalize against: the file has no light in it.
	if (!(MaxCandela > 0.0f) || !std::isfinite(MaxCandela)) return Fail();
	InvMaxCandela = 1.0f / MaxCandela;
	bParsed = true;
	return true;
}

std::vector<float> QuarelIESReader::ComputeProfile(float& OutTextureMultiplier) const
{
	OutTextureMultiplier = 0.0f;
	if (!bParsed) return {};
	std::vector<float> Profile(ProfileWidth);
	float Sum = 0.0f;
	for (int32 X = 0; X < ProfileWidth; ++X)
	{
		// Samples start at 0 degrees in steps of 180 / 256: texel 128 is 90 degrees and the last
		// texel about 179.3, so 180 itself is not sampled.
		const float V = static_cast<float>(X) * (1.0f / ProfileWidth) * 180.0f;
		// The scale is the largest single candela value, not the largest average. Planes holding
		// 400 and 200 at this angle average 300, which gives 0.75 when the file's maximum is 400.
		Profile[X] = Interpolate1D(V, VerticalAngles, HorizontalAngles, CandelaValues) * InvMaxCandela;
		Sum += Interpolate2D(0.0f, V, VerticalAngles, HorizontalAngles, CandelaValues);
	}
	OutTextureMultiplier = Sum * (1.0f / ProfileWidth);
	return Profile;
}

void QuarelIESReader::buildInternalData()
{
	float TextureMultiplier = 0.0f;
	const std::vector<float> Profile = ComputeProfile(TextureMultiplier);
	// Without a successful parse the profile is empty and ProfileTexture is left as it was.
	if (Profile.empty()) return;

	UTextureLightProfile* Texture = NewObject<UTextureLightProfile>(GetTransientPackage(), NAME_None, RF_Transient);
	if (!Texture) return;
	Texture->PlatformData = new FTexturePlatformData();
	Texture->PlatformData->SizeX = ProfileWidth;
	Texture->PlatformData->SizeY = 1;
	Texture->PlatformData->PixelFormat = PF_FloatRGBA;
	FTexture2DMipMap* Mip = new FTexture2DMipMap();
	Texture->PlatformData->Mips.Add(Mip);
	Mip->SizeX = ProfileWidth;
	Mip->SizeY = 1;

	// The pixel format has four half-float channels, so the one intensity is repeated in each: 256
	// texels x 4 x 2 bytes = 2048 bytes.
	std::vector<FFloat16> Texels(ProfileWidth * 4);
	for (int32 X = 0; X < ProfileWidth; ++X)
	{
		const FFloat16 Value(Profile[X]);
		for (int32 Channel = 0; Channel < 4; ++Channel) Texels[X * 4 + Channel] = Value;
	}
	const int64 NumBytes = static_cast<int64>(Texels.size() * sizeof(FFloat16));
	Mip->BulkData.Lock(LOCK_READ_WRITE);
	if (void* Data = Mip->BulkData.Realloc(NumBytes)) std::memcpy(Data, Texels.data(), NumBytes);
	Mip->BulkData.Unlock();

	// Clamping keeps filtering at one end of the profile from blending in the opposite end.
	Texture->AddressX = TA_Clamp;
	Texture->AddressY = TA_Clamp;
	Texture->CompressionSettings = TC_HDR;
	Texture->TextureMultiplier = TextureMultiplier;
	Texture->Brightness = LumensPerLamp / static_cast<float>(NumLamps);
	// Comes after the pixels and settings are in place, because the render resource is created
	// from them.
	Texture->UpdateResource();
	ProfileTexture = Texture;
}
