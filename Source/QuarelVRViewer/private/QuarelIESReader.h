#pragma once

// Reads an IES LM-63 photometric file and turns its candela table into a
// light-profile texture: 256 by 1 half-float texels, texel x holding the
// normalized intensity at the vertical angle x * 180 / 256 degrees.

#include "CoreMinimal.h"

#include <iosfwd>
#include <vector>

class UTextureLightProfile;

class QuarelIESReader
{
public:
	// Limits on what a file may ask for; larger counts are refused as
	// malformed rather than allocated.
	static constexpr int32 MaxAnglesPerTable = 4096;
	static constexpr int64 MaxCandelaValues = 1 << 20;
	static constexpr int32 MaxLamps = 10000;
	static constexpr int64 MaxFileSize = 16 * 1024 * 1024;
	static constexpr int32 ProfileWidth = 256;

	// Parses the file and, when the whole table was read, builds the texture.
	explicit QuarelIESReader(const FString& Path);

	// Null when the file could not be opened or parsed.
	UTextureLightProfile* getTexture() const { return ProfileTexture; }
	void buildInternalData();

	// True after a complete parse of a well-formed file.
	bool IsValid() const { return bParsed; }
	const std::vector<float>& GetVerticalAngles() const { return VerticalAngles; }
	const std::vector<float>& GetHorizontalAngles() const { return HorizontalAngles; }
	const std::vector<std::vector<float>>& GetCandelaValues() const { return CandelaValues; }
	int32 GetNumLamps() const { return NumLamps; }
	float GetLumensPerLamp() const { return LumensPerLamp; }

	// The profile before it is stored as half floats: one normalized value
	// per texel, and the texture's multiplier. Empty before a parse.
	std::vector<float> ComputeProfile(float& OutTextureMultiplier) const;

private:
	// Parses LM-63 text; false (tables cleared) on anything malformed.
	bool Parse(std::istream& In);

	UTextureLightProfile* ProfileTexture = nullptr;
	std::vector<float> VerticalAngles;
	std::vector<float> HorizontalAngles;
	std::vector<std::vector<float>> CandelaValues;
	int32 NumHorizontalAngles = 0;
	int32 NumVerticalAngles = 0;
	int32 NumLamps = 0;
	float LumensPerLamp = 0.0f;
	float InvMaxCandela = 0.0f;
	bool bParsed = false;
};

// The profile along the vertical angle v, averaged over the horizontal planes.
float Interpolate1D(
	float v, const std::vector<float>& VerticalAngles, const std::vector<float>& HorizontalAngles, const std::vector<std::vector<float>>& Candela);
// Bilinear look-up: a located in FirstAngles picks the rows, b in
// SecondAngles the columns.
float Interpolate2D(
	float a, float b, const std::vector<float>& FirstAngles, const std::vector<float>& SecondAngles, const std::vector<std::vector<float>>& Candela);
