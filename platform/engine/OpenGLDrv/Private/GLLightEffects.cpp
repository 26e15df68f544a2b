/*
 * Holds the GLSL for shadows, light profiles and fog, and the CPU side that feeds its uniforms.
 * For a picture, Reset sizes and blanks the per-light values, SetFog then works out the fog as
 * seen from the eye, and Apply writes them all to a program whose locations Find has looked up.
 * Profiles take their own path: Start makes one texture, Add hands out rows in it and Bind uploads
 * them. The -1 markers and the zero fog density that Reset writes are what the shader tests to
 * skip an effect.
 */
#include "GLLightEffects.h"

#include "GLShaders.h"

#include "Components/ExponentialHeightFogComponent.h"
#include "Textures/TextureLightProfile.h"

#include <cmath>

namespace GLLightEffects
{
// A point light's six maps lie in the order +X, -X, +Y, -Y, +Z, -Z from its first: with first map
// 4, a point mainly towards -Y reads map 7. Points outside a map count as lit. Profile look-ups
// add half a texel to hit texel centres, so 90 degrees reads texel 128 of 256 and no neighbouring
// row is mixed in. In ApplyFog, (1 - 2^-x) / x loses precision near 0, so below 1e-4 its series
// takes over: ln 2 minus half of ln 2 squared times x.
const char* const ShaderFunctions = R"GLSL(
uniform sampler2DArrayShadow uShadowMaps;
uniform mat4 uShadowMatrices[16];
// Per light: first shadow map (-1 none), profile row (-1 none), texel size at the light, its growth with distance.
uniform vec4 uLightEffects[16];
uniform sampler2D uProfiles;
// Density at the eye's height (0: no fog), height falloff, start distance, least transmittance.
uniform vec4 uFog;
uniform vec3 uFogColor;

const float EffectsPi = 3.14159265358979;

// Light: the light's position (or direction) and kind as the lighting loop reads it; N the shaded normal.
float LightShadow(int Index, vec4 Light, vec3 World, vec3 N)
{
	vec4 Effects = uLightEffects[Index];
	if (Effects.x < 0.0) return 1.0;
	float Distance = Light.w == 0.0 ? 0.0 : length(Light.xyz - World);
	vec3 At = World + N * (1.5 * (Effects.z + Effects.w * Distance));
	int Layer = int(Effects.x);
	if (Light.w == 1.0)
	{
		vec3 D = At - Light.xyz;
		vec3 A = abs(D);
		if (A.x >= A.y && A.x >= A.z)
			Layer += D.x > 0.0 ? 0 : 1;
		else if (A.y >= A.z)
			Layer += D.y > 0.0 ? 2 : 3;
		else
			Layer += D.z > 0.0 ? 4 : 5;
	}
	vec4 Clip = uShadowMatrices[Layer] * vec4(At, 1.0);
	if (Clip.w <= 0.0) return 1.0;
	vec3 Map = Clip.xyz / Clip.w;
	vec2 UV = Map.xy * 0.5 + 0.5;
	if (any(lessThan(UV, vec2(0.0))) || any(greaterThan(UV, vec2(1.0))) || Map.z >= 1.0) return 1.0;
	// Four bilinear look-ups half a texel off each way: the 3 by 3 texels around the point, tent-weighted.
	vec2 Step = 0.5 / vec2(textureSize(uShadowMaps, 0).xy);
	float Lit = texture(uShadowMaps, vec4(UV + vec2(-Step.x, -Step.y), float(Layer), Map.z));
	Lit += texture(uShadowMaps, vec4(UV + vec2(Step.x, -Step.y), float(Layer), Map.z));
	Lit += texture(uShadowMaps, vec4(UV + vec2(-Step.x, Step.y), float(Layer), Map.z));
	Lit += texture(uShadowMaps, vec4(UV + vec2(Step.x, Step.y), float(Layer), Map.z));
	return Lit * 0.25;
}

// Forward: the light's forward axis; L: the unit direction from the point to the light.
float LightProfile(int Index, vec3 Forward, vec3 L)
{
	float Row = uLightEffects[Index].y;
	if (Row < 0.0) return 1.0;
	float Angle = acos(clamp(dot(L, Forward), -1.0, 1.0));
	vec2 Size = vec2(textureSize(uProfiles, 0));
	return texture(uProfiles, vec2((Angle / EffectsPi * Size.x + 0.5) / Size.x, (Row + 0.5) / Size.y)).r;
}

vec3 ApplyFog(vec3 Color, vec3 World, vec3 Eye)
{
	if (uFog.x <= 0.0) return Color;
	vec3 Ray = World - Eye;
	float Length = length(Ray);
	if (Length <= uFog.z) return Color;
	float Skipped = uFog.z / Length;
	float Density = uFog.x * exp2(-uFog.y * Ray.z * Skipped);
	float Falloff = uFog.y * Ray.z * (1.0 - Skipped);
	float Integral = abs(Falloff) > 1e-4 ? (1.0 - exp2(-Falloff)) / Falloff : 0.693147181 - 0.240226507 * Falloff;
	float Transmittance = max(clamp(exp2(-Density * Integral * (Length - uFog.z)), 0.0, 1.0), uFog.w);
	return mix(uFogColor, Color, Transmittance);
}

// The fog over what lies infinitely far along Direction (a unit vector from the eye), as ApplyFog has it for
// ever longer rays: looking up out of the fog some light is left, level or down none past the least.
vec3 ApplyFogAtInfinity(vec3 Color, vec3 Direction)
{
	if (uFog.x <= 0.0) return Color;
	float Rise = uFog.y * Direction.z;
	float Transmittance = uFog.w;
	if (Rise > 1e-9) Transmittance = max(clamp(exp2(-uFog.x * exp2(-Rise * uFog.z) / Rise), 0.0, 1.0), uFog.w);
	return mix(uFogColor, Color, Transmittance);
}
)GLSL";
}

// Program has to be linked. A uniform it does not use gives -1, which GL ignores when Apply sets
// it, so one Apply serves programs that use only some of the effects.
void FGLEffectLocations::Find(GLuint Program)
{
	ShadowMaps = glGetUniformLocation(Program, "uShadowMaps");
	ShadowMatrices = glGetUniformLocation(Program, "uShadowMatrices");
	LightEffects = glGetUniformLocation(Program, "uLightEffects");
	Profiles = glGetUniformLocation(Program, "uProfiles");
	Fog = glGetUniformLocation(Program, "uFog");
	FogColor = glGetUniformLocation(Program, "uFogColor");
}

// Run before the lights' values are filled in and before SetFog, since it wipes both. Two lights
// give -1, -1, 0, 0, -1, -1, 0, 0: no shadow map and no profile for either. The fog colour may
// keep its old value, as the shader does not read it at zero density.
void FGLEffectValues::Reset(int32 NumLights)
{
	LightEffects.assign(size_t(NumLights) * 4, 0.0f);
	for (int32 Light = 0; Light < NumLights; ++Light) LightEffects[Light * 4] = LightEffects[Light * 4 + 1] = -1.0f;
	ShadowMatrices.clear();
	for (float& Value : Fog) Value = 0.0f;
}

void FGLEffectValues::SetFog(const UExponentialHeightFogComponent* Component, const FVector& Eye)
{
	// Cleared first so that the early return leaves density 0, which means no fog.
	for (float& Value : Fog) Value = 0.0f;
	if (!Component || Component->FogDensity <= 0.0f) return;
	const double Falloff = double(Component->FogHeightFalloff) / 1000.0;
	const double AboveFog = double(Eye.Z) - double(Component->GetComponentLocation().Z);
	// Far above or below the fog the power leaves single precision: the engine keeps it within 2^(+-126).
	const double Power = FMath::Clamp(-Falloff * AboveFog, -126.0, 126.0);
	// The density at the eye's height, so the shader needs only the ray's change in height. A
	// FogDensity of 0.02 and a falloff of 0.2 with the eye 1000 above the component give a power
	// of -0.2 and a density of 0.00002 x 0.871 = 0.0000174.
	Fog[0] = float(double(Component->FogDensity) / 1000.0 * std::exp2(Power));
	Fog[1] = float(Falloff);
	Fog[2] = FMath::Max(0.0f, Component->StartDistance);
	// The least light let through: a max opacity of 0.9 leaves at least 0.1 of the colour however
	// long the ray.
	Fog[3] = 1.0f - FMath::Clamp(Component->FogMaxOpacity, 0.0f, 1.0f);
	const FLinearColor& Color = Component->FogInscatteringColor;
	FogColor[0] = Color.R;
	FogColor[1] = Color.G;
	FogColor[2] = Color.B;
}

// Writes by program name, so Program need not be the one in use.
int64 FGLEffectValues::Apply(GLuint Program, const FGLEffectLocations& Locations) const
{
	// Set even when no light has a shadow or profile: both samplers would otherwise stay on unit
	// 0, and GL refuses to draw when samplers of different types share a unit.
	glProgramUniform1i(Program, Locations.ShadowMaps, GLLightEffects::ShadowMapUnit);
	glProgramUniform1i(Program, Locations.Profiles, GLLightEffects::ProfileUnit);
	const GLsizei NumLights = GLsizei(LightEffects.size() / 4);
	if (NumLights > 0) glProgramUniform4fv(Program, Locations.LightEffects, NumLights, LightEffects.data());
	const GLsizei NumMatrices = GLsizei(ShadowMatrices.size() / 16);
	// 16 floats per map, already column-major, hence no transpose.
	if (NumMatrices > 0) glProgramUniformMatrix4fv(Program, Locations.ShadowMatrices, NumMatrices, GL_FALSE, ShadowMatrices.data());
	glProgramUniform4fv(Program, Locations.Fog, 1, Fog);
	glProgramUniform3fv(Program, Locations.FogColor, 1, FogColor);
	return 6;
}

FGLLightProfiles::~FGLLightProfiles()
{
	if (Texture) glDeleteTextures(1, &Texture);
}

// Called once, with the GL context current, before Bind. The storage is fixed in size: one row per
// possible light, so each light can have its own profile.
void FGLLightProfiles::Start()
{
	glGenTextures(1, &Texture);
	glBindTexture(GL_TEXTURE_2D, Texture);
	glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA16F, GLLightEffects::ProfileWidth, GLShading::MaxLights);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
	// Keeps an angle of 180 degrees on the last texel instead of blending it with the first, at 0
	// degrees.
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

int32 FGLLightProfiles::Add(const UTextureLightProfile* Profile)
{
	// The tests run from the pointer inwards, each making the next one's access valid. The same
	// profile added twice takes two rows.
	if (!Profile || !Profile->PlatformData || Profile->GetPixelFormat() != PF_FloatRGBA || Rows.size() >= size_t(GLShading::MaxLights)) return -1;
	const FTexturePlatformData& Data = *Profile->PlatformData;
	if (Data.Mips.Num() == 0 || Profile->GetSizeX() != GLLightEffects::ProfileWidth) return -1;
	// A texel is four half floats, 8 bytes, so the row Bind reads needs 2048 bytes.
	if (Data.Mips[0].BulkData.GetBulkDataSize() < int64(GLLightEffects::ProfileWidth) * 8) return -1;
	// Only the pointer is kept; the profile has to live until Clear, since Bind reads its texels
	// later.
	Rows.push_back(Profile);
	return int32(Rows.size() - 1);
}

void FGLLightProfiles::Bind()
{
	glActiveTexture(GL_TEXTURE0 + GLLightEffects::ProfileUnit);
	glBindTexture(GL_TEXTURE_2D, Texture);
	glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
	// Goes through all rows held, so those added earlier are uploaded again until Clear empties
	// the list.
	for (size_t Row = 0; Row < Rows.size(); ++Row)
	{
		const FByteBulkData& Bulk = Rows[Row]->PlatformData->Mips[0].BulkData;
		if (const void* Texels = Bulk.LockReadOnly())
			glTexSubImage2D(GL_TEXTURE_2D, 0, 0, GLint(Row), GLLightEffects::ProfileWidth, 1, GL_RGBA, GL_HALF_FLOAT, Texels);
		Bulk.Unlock();
	}
	// Back to unit 0, so that a later bind which selects no unit does not replace the profile
	// texture.
	glActiveTexture(GL_TEXTURE0);
}
