/*
 * Builds the GL programs that draw meshes, from one vertex source and either the lit fragment
 * source or one the caller supplies. Build picks the defines for the wanted variant, has Compile
 * join them with the shared constants and helper functions ahead of each source, links the two
 * stages and then looks up the uniform locations. Those locations are meaningful only after Build
 * has returned true, and the program object lives until the destructor. A failure at either step
 * comes back as false with a one-line message.
 */
#include "GLShaders.h"

#include "GLToneMapping.h"

#include <cstdio>

namespace
{
// Has to be the first piece of each shader, since GLSL allows nothing but comments and white space
// before the version directive.
const char* const VersionLine = "#version 450 core\n";
// Written clip distances cost llvmpipe's vertex stage even where every one is
// disabled, so pictures without planes use a variant that writes none.
const char* const ClipDistancesLine = "#define CLIP_DISTANCES 1\n";
// A fragment shader that may discard gets no early depth test from llvmpipe (every covered fragment is shaded),
// so only masked materials draw with the variant that cuts.
const char* const AlphaCutLine = "#define ALPHA_CUT 1\n";
// Drops the world position and normal from the vertex stage, leaving both outputs unwritten, so a
// fragment stage paired with it must not read them.
const char* const DepthOnlyLine = "#define DEPTH_ONLY 1\n";

// Normals go through the cross products of the model matrix's columns, which keeps them
// perpendicular under uneven scale. With X scaled by 2, normal (1,1,0) becomes (1,2,0) and tangent
// (1,-1,0) becomes (2,-1,0), whose dot product is still 0. The result is not unit length; the
// fragment stage normalizes it. A clip distance below 0 cuts: plane (0,0,1,100) gives -30 at z =
// 130 and 60 at z = 40, while unused slots hold 1 and cut nothing. The screen offset is multiplied
// by w so that the perspective divide leaves the same shift at every depth.
const char* const VertexSource = R"GLSL(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aNormal;
layout(location = 2) in vec2 aTexCoord;
layout(location = 3) in vec4 iModelRow0;
layout(location = 4) in vec4 iModelRow1;
layout(location = 5) in vec4 iModelRow2;
layout(location = 6) in uint iMaterial;
layout(location = 7) in vec2 aLightMapCoord;

uniform mat4 uViewProjection;
uniform int uNumClipPlanes;
uniform vec4 uClipPlanes[8];
uniform vec4 uUVTransform;
// Shifts the picture by this much of the viewport (the outline pass).
uniform vec2 uScreenOffset;

out vec3 vWorld;
out vec3 vNormal;
// The diffuse map's coordinates (placed), the mesh's own, the light map's.
out vec2 vTexCoord;
out vec2 vMeshCoord;
out vec2 vLightMapCoord;
flat out uint vMaterial;
#ifdef CLIP_DISTANCES
out float gl_ClipDistance[8];
#endif

void main()
{
	vec4 Local = vec4(aPosition, 1.0);
	vec4 World = vec4(dot(iModelRow0, Local), dot(iModelRow1, Local), dot(iModelRow2, Local), 1.0);
#ifndef DEPTH_ONLY
	vWorld = World.xyz;
	vec3 LocalNormal = aNormal.xyz * 2.0 - 1.0;
	vec3 AxisX = vec3(iModelRow0.x, iModelRow1.x, iModelRow2.x);
	vec3 AxisY = vec3(iModelRow0.y, iModelRow1.y, iModelRow2.y);
	vec3 AxisZ = vec3(iModelRow0.z, iModelRow1.z, iModelRow2.z);
	vNormal = LocalNormal.x * cross(AxisY, AxisZ) + LocalNormal.y * cross(AxisZ, AxisX) + LocalNormal.z * cross(AxisX, AxisY);
#endif
	vTexCoord = aTexCoord * uUVTransform.xy + uUVTransform.zw;
	vMeshCoord = aTexCoord;
	vLightMapCoord = aLightMapCoord;
	vMaterial = iMaterial;
#ifdef CLIP_DISTANCES
	for (int Plane = 0; Plane < 8; ++Plane)
	{
		gl_ClipDistance[Plane] = Plane < uNumClipPlanes ? uClipPlanes[Plane].w - dot(uClipPlanes[Plane].xyz, World.xyz) : 1.0;
	}
#endif
	gl_Position = uViewProjection * World;
	gl_Position.xy += uScreenOffset * gl_Position.w;
}
)GLSL";

// The order in main matters: the outline returns before any map or alpha cut, and unlit materials
// return after the cut. Material 3 reads rows 12 to 15. Shadow and profile are looked up only
// where the surface faces the light. The light map replaces the diffuse sum after the loop, so a
// baked node keeps its specular light. A point light 400 cm away with radius 800 has a window of 1
// - 0.5^4 = 0.9375, so its energy is scaled by 0.9375^2 x 16 / 160000, about 0.000088.
// InverseToneCurve, LightShadow, LightProfile and ApplyFog come from the text Build puts in front.
const char* const FragmentSource = R"GLSL(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vTexCoord;
in vec2 vMeshCoord;
in vec2 vLightMapCoord;
flat in uint vMaterial;

// Per material, four rows: base colour and alpha; dielectric reflectance and roughness; emission and
// metalness; the opacity map's placement.
layout(std430, binding = 0) readonly buffer MaterialTable
{
	vec4 uMaterials[];
};

uniform vec3 uEye;
uniform vec3 uAmbient;
uniform int uNumLights;
// xyz: position (point, spot) or the direction light travels (directional); w: 0 directional, 1 point, 2 spot.
uniform vec4 uLightPositions[16];
// xyz: the direction a spot light points; w: its attenuation radius (cm).
uniform vec4 uLightDirections[16];
uniform vec3 uLightColors[16];
// Spot cones: cos(outer), cos(inner).
uniform vec2 uLightShapes[16];
// The material's maps: 1 diffuse, 2 opacity, 4 light map.
uniform int uMaps;
uniform sampler2D uTexture;
uniform sampler2D uOpacityMap;
uniform sampler2D uLightMap;
uniform float uLightMapStrength;
uniform float uAlphaCut;
// The sky light's environment image and its colour x intensity (0: none).
uniform samplerCube uEnvironment;
uniform vec3 uEnvironmentColor;
// Alpha above 0: the outline pass, a flat colour.
uniform vec4 uOutline;

layout(location = 0) out vec4 oColor;

const float Pi = 3.14159265358979;

struct FSurface
{
	vec3 N;
	vec3 V;
	// Lambertian albedo (already reduced by what the specular lobe takes) and the reflectance at normal incidence.
	vec3 Diffuse;
	vec3 F0;
	float Roughness;
};

// Schlick's, with the grazing rise off where the lobe is (F0 below 2%: no dielectric, as SpecularAlbedo).
vec3 Fresnel(vec3 F0, float Cosine)
{
	float Weight = pow(1.0 - clamp(Cosine, 0.0, 1.0), 5.0);
	return F0 + (clamp(50.0 * F0.g, 0.0, 1.0) - F0) * Weight;
}

// The share of light from every direction that the specular lobe reflects towards the eye: F0 x A + B.
vec3 SpecularAlbedo(vec3 F0, float Roughness, float NdotV)
{
	const vec4 C0 = vec4(-1.0, -0.0275, -0.572, 0.022);
	const vec4 C1 = vec4(1.0, 0.0425, 1.04, -0.04);
	vec4 R = Roughness * C0 + C1;
	float A004 = min(R.x * R.x, exp2(-9.28 * NdotV)) * R.x + R.y;
	vec2 AB = vec2(-1.04, 1.04) * A004 + R.zw;
	// Below 2% is no dielectric: the lobe is off, as for a matte surface.
	return F0 * AB.x + AB.y * clamp(50.0 * F0.g, 0.0, 1.0);
}

// The GGX lobe with Smith's masking (Schlick's form, k = a / 2) and Schlick's Fresnel.
vec3 SpecularLobe(FSurface Surface, vec3 L, float NdotL)
{
	vec3 H = normalize(L + Surface.V);
	float NdotH = max(dot(Surface.N, H), 0.0);
	float NdotV = max(dot(Surface.N, Surface.V), 1e-4);
	float A = Surface.Roughness * Surface.Roughness;
	float A2 = A * A;
	float Denominator = NdotH * NdotH * (A2 - 1.0) + 1.0;
	float D = A2 / (Pi * Denominator * Denominator);
	float K = A * 0.5;
	float Visibility = 1.0 / ((NdotL * (1.0 - K) + K) * (NdotV * (1.0 - K) + K) * 4.0);
	return D * Visibility * Fresnel(Surface.F0, dot(L, H));
}

// The sky's light from a direction, as a multiple of the sky light's: brightest at the zenith, half at the
// horizon, the darker ground below it.
vec3 Sky(vec3 Direction, float Roughness)
{
	if (any(greaterThan(uEnvironmentColor, vec3(0.0))))
	{
		float Level = Roughness * float(textureQueryLevels(uEnvironment) - 1);
		return textureLod(uEnvironment, Direction, Level).rgb * uEnvironmentColor;
	}
	float Shape = Direction.z >= 0.0 ? 0.5 + Direction.z : mix(0.5, 0.15, smoothstep(0.0, 0.2, -Direction.z));
	return uAmbient / AmbientShare * Shape;
}

// What a light gives the surface (colour x intensity, for point and spot lights falling off with distance,
// spot lights within their cone) and the direction towards it.
vec3 LightEnergy(int Index, out vec3 L)
{
	vec4 Light = uLightPositions[Index];
	vec3 E = uLightColors[Index];
	if (Light.w == 0.0)
	{
		L = -Light.xyz;
		return E;
	}
	vec3 ToLight = Light.xyz - vWorld;
	float Distance = length(ToLight);
	L = ToLight / max(Distance, 1e-6);
	float Centimetres = max(Distance, 1.0);
	float Radius = uLightDirections[Index].w;
	float Ratio = Distance / max(Radius, 1e-6);
	float Window = clamp(1.0 - Ratio * Ratio * Ratio * Ratio, 0.0, 1.0);
	E *= Window * Window * 16.0 / (Centimetres * Centimetres);
	if (Light.w == 2.0)
	{
		float CosAngle = dot(-L, uLightDirections[Index].xyz);
		E *= smoothstep(uLightShapes[Index].x, max(uLightShapes[Index].y, uLightShapes[Index].x + 1e-4), CosAngle);
	}
	return E;
}

void main()
{
	if (uOutline.a > 0.0)
	{
		oColor = vec4(InverseToneCurve(uOutline.rgb), uOutline.a);
		return;
	}
	vec3 V = normalize(uEye - vWorld);
	vec3 N = normalize(vNormal);
	if (dot(N, V) < 0.0) N = -N;
	vec4 BaseColor = uMaterials[vMaterial * 4u];
	vec4 Reflectance = uMaterials[vMaterial * 4u + 1u];
	vec4 Emission = uMaterials[vMaterial * 4u + 2u];
	vec4 OpacityPlacement = uMaterials[vMaterial * 4u + 3u];
	vec4 Texel = (uMaps & 1) != 0 ? texture(uTexture, vTexCoord) : vec4(1.0);
	vec3 Base = BaseColor.rgb * Texel.rgb;
	float Alpha = BaseColor.a * Texel.a;
	if ((uMaps & 2) != 0)
	{
		vec4 Opacity = texture(uOpacityMap, vMeshCoord * OpacityPlacement.xy + OpacityPlacement.zw);
		Alpha *= Opacity.r * Opacity.a;
	}
#ifdef ALPHA_CUT
	if (Alpha < uAlphaCut) discard;
#endif
	// A negative roughness: unlit (an in-world widget shows its picture as painted).
	if (Reflectance.a < 0.0)
	{
		oColor = vec4(InverseToneCurve(Base), Alpha);
		return;
	}
	float Metalness = Emission.a;
	FSurface Surface;
	Surface.N = N;
	Surface.V = V;
	Surface.Roughness = Reflectance.a;
	Surface.F0 = mix(Reflectance.rgb, Base, Metalness);
	float NdotV = max(dot(N, V), 0.0);
	vec3 Taken = SpecularAlbedo(Surface.F0, Surface.Roughness, NdotV);
	Surface.Diffuse = Base * (1.0 - Metalness) * (1.0 - Taken);

	vec3 DiffuseLight = uAmbient;
	vec3 SpecularLight = Sky(reflect(-V, N), Surface.Roughness) * Taken;
	for (int Index = 0; Index < uNumLights; ++Index)
	{
		vec3 L;
		vec3 E = LightEnergy(Index, L);
		if (dot(N, L) > 0.0)
			E *= LightShadow(Index, uLightPositions[Index], vWorld, N) * LightProfile(Index, uLightDirections[Index].xyz, L);
		float NdotL = max(dot(N, L), 0.0);
		if (NdotL <= 0.0) continue;
		DiffuseLight += E * NdotL / Pi;
		SpecularLight += E * NdotL * SpecularLobe(Surface, L, NdotL);
	}
	// A baked node: its light map holds the light that reaches it, in place of the lights' and the sky's.
	if ((uMaps & 4) != 0) DiffuseLight = texture(uLightMap, vLightMapCoord).rgb * uLightMapStrength;
	vec3 Color = Surface.Diffuse * DiffuseLight + SpecularLight + Emission.rgb;
	// Fogged in linear light; the tone pass takes the picture through the tone curve.
	oColor = vec4(ApplyFog(Color, vWorld, uEye), Alpha);
}
)GLSL";

// Functions: GLSL put before Source (empty for none).
bool Compile(GLenum Stage, const char* Source, const char* Define, const char* Functions, GLuint& OutShader, std::string& Error)
{
	// The shader object is handed out before compilation can fail, so the caller has to delete it
	// on failure as well as on success.
	OutShader = glCreateShader(Stage);
	// The constants the C++ side shares with the shader, then the functions the source calls.
	const std::string Shared = "const float AmbientShare = " + std::to_string(GLShading::AmbientShare) + ";\n";
	// GL reads the pieces as one text in this order. The defines must come before the source whose
	// #ifdef lines test them, and the functions before the code that calls them. Shared comes
	// ahead of both the functions and the source, so either may use AmbientShare, which arrives as
	// the literal 0.250000. An unused piece is an empty string, not null.
	const char* Parts[5] = {VersionLine, Define, Shared.c_str(), Functions, Source};
	// The null length array tells GL that each piece ends at its terminating zero, which is why
	// Shared has to stay alive until this call returns.
	glShaderSource(OutShader, 5, Parts, nullptr);
	glCompileShader(OutShader);
	GLint Compiled = GL_FALSE;
	glGetShaderiv(OutShader, GL_COMPILE_STATUS, &Compiled);
	if (Compiled) return true;
	char Log[512] = {};
	// At most 511 characters and a terminating zero are written, so a longer log is cut short. The
	// zeroed buffer reads as an empty string if the driver writes nothing.
	glGetShaderInfoLog(OutShader, sizeof(Log), nullptr, Log);
	std::string First(Log);
	// Without a line break find gives npos, and substr then keeps the whole log.
	First = First.substr(0, First.find('\n'));
	Error = std::string(Stage == GL_VERTEX_SHADER ? "the vertex shader" : "the fragment shader") + " does not compile: " + First;
	return false;
}
}

// bClipDistances affects only the vertex stage and bAlphaCut only the fragment stage, so the two
// combine freely. ALPHA_CUT is defined for a supplied fragment source too, which has to test it
// itself for the flag to have an effect. Such a source gets AmbientShare but none of the tone
// mapping or light effect functions. Needs a current GL context.
bool FGLProgram::Build(bool bClipDistances, bool bAlphaCut, std::string& Error, const char* OtherFragment)
{
	GLuint Vertex = 0;
	GLuint Fragment = 0;
	// Another fragment stage reads only the texture coordinates and the material: no normals for it.
	const std::string LitFunctions = std::string(GLToneMapping::ShaderFunctions) + GLLightEffects::ShaderFunctions;
	// The vertex stage calls no helper functions, so its Functions argument carries the DEPTH_ONLY
	// define instead; that still lands before the source that tests it. The && skips the fragment
	// stage once the vertex stage has failed, so Error names the first failure and Fragment stays
	// 0.
	const bool bCompiled =
		Compile(GL_VERTEX_SHADER, VertexSource, bClipDistances ? ClipDistancesLine : "", OtherFragment ? DepthOnlyLine : "", Vertex, Error) &&
		Compile(GL_FRAGMENT_SHADER, OtherFragment ? OtherFragment : FragmentSource, bAlphaCut ? AlphaCutLine : "",
			OtherFragment ? "" : LitFunctions.c_str(), Fragment, Error);
	if (bCompiled)
	{
		// Created only once both stages compiled, so Program stays 0 after a compile failure on a
		// fresh object and the destructor has nothing to delete.
		Program = glCreateProgram();
		glAttachShader(Program, Vertex);
		glAttachShader(Program, Fragment);
		glLinkProgram(Program);
	}
	// Runs on success and failure alike. After a link the shaders are still attached, so GL only
	// marks them and frees them together with the program; after a compile failure they go at
	// once. The tests skip a stage that was never created.
	if (Vertex) glDeleteShader(Vertex);
	if (Fragment) glDeleteShader(Fragment);
	if (!bCompiled) return false;
	// Stages that compile alone can still fail together, for instance when an input of the
	// fragment stage does not match the vertex stage's output of that name.
	GLint Linked = GL_FALSE;
	glGetProgramiv(Program, GL_LINK_STATUS, &Linked);
	if (!Linked)
	{
		char Log[512] = {};
		glGetProgramInfoLog(Program, sizeof(Log), nullptr, Log);
		std::string First(Log);
		Error = "the shader program does not link: " + First.substr(0, First.find('\n'));
		// Program keeps the object that failed to link, and the destructor deletes it. The uniform
		// locations have not been looked up at this point.
		return false;
	}
	// A name the linked program does not use gives -1, and GL ignores uniform writes to location
	// -1. Variants can therefore share the same setting code: without CLIP_DISTANCES, for example,
	// uNumClipPlanes and uClipPlanes are not found, and without ALPHA_CUT the lit program has no
	// uAlphaCut.
	ViewProjection = glGetUniformLocation(Program, "uViewProjection");
	Eye = glGetUniformLocation(Program, "uEye");
	Ambient = glGetUniformLocation(Program, "uAmbient");
	NumLights = glGetUniformLocation(Program, "uNumLights");
	LightPositions = glGetUniformLocation(Program, "uLightPositions");
	LightDirections = glGetUniformLocation(Program, "uLightDirections");
	LightColors = glGetUniformLocation(Program, "uLightColors");
	LightShapes = glGetUniformLocation(Program, "uLightShapes");
	NumClipPlanes = glGetUniformLocation(Program, "uNumClipPlanes");
	ClipPlanes = glGetUniformLocation(Program, "uClipPlanes");
	Maps = glGetUniformLocation(Program, "uMaps");
	Texture = glGetUniformLocation(Program, "uTexture");
	OpacityMap = glGetUniformLocation(Program, "uOpacityMap");
	LightMap = glGetUniformLocation(Program, "uLightMap");
	LightMapStrength = glGetUniformLocation(Program, "uLightMapStrength");
	Environment = glGetUniformLocation(Program, "uEnvironment");
	EnvironmentColor = glGetUniformLocation(Program, "uEnvironmentColor");
	// Neither source above declares uExposure, so this is -1 unless the helper functions or a
	// supplied fragment source declare and use it.
	Exposure = glGetUniformLocation(Program, "uExposure");
	UVTransform = glGetUniformLocation(Program, "uUVTransform");
	AlphaCut = glGetUniformLocation(Program, "uAlphaCut");
	ScreenOffset = glGetUniformLocation(Program, "uScreenOffset");
	Outline = glGetUniformLocation(Program, "uOutline");
	// Placed after the link check because locations can be asked only of a program that linked.
	Effects.Find(Program);
	return true;
}

FGLProgram::~FGLProgram()
{
	// Zero means no program was created. Otherwise the GL context has to be current here, so the
	// object must go before its context does.
	if (Program) glDeleteProgram(Program);
}
