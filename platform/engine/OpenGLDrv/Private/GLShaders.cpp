#include "GLShaders.h"

#include <cstdio>

namespace
{
const char* const VersionLine = "#version 450 core\n";
// Written clip distances cost llvmpipe's vertex stage even where every one is
// disabled, so pictures without planes use a variant that writes none.
const char* const ClipDistancesLine = "#define CLIP_DISTANCES 1\n";
// A fragment shader that may discard gets no early depth test from llvmpipe (every covered fragment is shaded),
// so only masked materials draw with the variant that cuts.
const char* const AlphaCutLine = "#define ALPHA_CUT 1\n";
const char* const DepthOnlyLine = "#define DEPTH_ONLY 1\n";

const char* const VertexSource = R"GLSL(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aNormal;
layout(location = 2) in vec2 aTexCoord;
layout(location = 3) in vec4 iModelRow0;
layout(location = 4) in vec4 iModelRow1;
layout(location = 5) in vec4 iModelRow2;
layout(location = 6) in uint iMaterial;

uniform mat4 uViewProjection;
uniform int uNumClipPlanes;
uniform vec4 uClipPlanes[8];
uniform vec4 uUVTransform;
// Shifts the picture by this much of the viewport (the outline pass).
uniform vec2 uScreenOffset;

out vec3 vWorld;
out vec3 vNormal;
out vec2 vTexCoord;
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

const char* const FragmentSource = R"GLSL(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vTexCoord;
flat in uint vMaterial;

// Per material: base colour, specular colour and roughness, emission and reflectivity.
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
uniform bool uHasTexture;
uniform sampler2D uTexture;
uniform float uAlphaCut;
// Alpha above 0: the outline pass, a flat colour.
uniform vec4 uOutline;

layout(location = 0) out vec4 oColor;

const float Pi = 3.14159265358979;

void main()
{
	if (uOutline.a > 0.0)
	{
		oColor = uOutline;
		return;
	}
	vec3 V = normalize(uEye - vWorld);
	vec3 N = normalize(vNormal);
	if (dot(N, V) < 0.0) N = -N;
	vec4 vBaseColor = uMaterials[vMaterial * 3u];
	vec4 vSpecular = uMaterials[vMaterial * 3u + 1u];
	vec4 vEmission = uMaterials[vMaterial * 3u + 2u];
	vec4 Texel = uHasTexture ? texture(uTexture, vTexCoord) : vec4(1.0);
	vec3 Base = vBaseColor.rgb * Texel.rgb;
	float Alpha = vBaseColor.a * Texel.a;
#ifdef ALPHA_CUT
	if (Alpha < uAlphaCut) discard;
#endif
	// A negative roughness: unlit (an in-world widget shows its picture as painted).
	if (vSpecular.a < 0.0)
	{
		oColor = vec4(Base, Alpha);
		return;
	}
	float Reflectivity = vEmission.a;
	vec3 F0 = max(vSpecular.rgb, vec3(Reflectivity));
	vec3 Diffuse = Base * (1.0 - Reflectivity);
	float R2 = vSpecular.a * vSpecular.a;
	float Shininess = 2.0 / max(R2 * R2, 1e-4) - 2.0;
	vec3 Color = (Diffuse + F0) * uAmbient + vEmission.rgb;
	for (int Index = 0; Index < uNumLights; ++Index)
	{
		vec4 Light = uLightPositions[Index];
		vec3 L;
		vec3 E = uLightColors[Index];
		if (Light.w == 0.0)
		{
			L = -Light.xyz;
		}
		else
		{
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
		}
		if (dot(N, L) > 0.0) E *= LightShadow(Index, Light, vWorld, N) * LightProfile(Index, uLightDirections[Index].xyz, L);
		float NdotL = max(dot(N, L), 0.0);
		vec3 H = normalize(L + V);
		float Specular = (Shininess + 8.0) / (8.0 * Pi) * pow(max(dot(N, H), 0.0), Shininess);
		Color += E * NdotL * (Diffuse / Pi + F0 * Specular);
	}
	oColor = vec4(ApplyFog(Color, vWorld, uEye), Alpha);
}
)GLSL";

// Functions: GLSL put before Source (empty for none).
bool Compile(GLenum Stage, const char* Source, const char* Define, const char* Functions, GLuint& OutShader, std::string& Error)
{
	OutShader = glCreateShader(Stage);
	const char* Parts[4] = {VersionLine, Define, Functions, Source};
	glShaderSource(OutShader, 4, Parts, nullptr);
	glCompileShader(OutShader);
	GLint Compiled = GL_FALSE;
	glGetShaderiv(OutShader, GL_COMPILE_STATUS, &Compiled);
	if (Compiled) return true;
	char Log[512] = {};
	glGetShaderInfoLog(OutShader, sizeof(Log), nullptr, Log);
	std::string First(Log);
	First = First.substr(0, First.find('\n'));
	Error = std::string(Stage == GL_VERTEX_SHADER ? "the vertex shader" : "the fragment shader") + " does not compile: " + First;
	return false;
}
}

bool FGLProgram::Build(bool bClipDistances, bool bAlphaCut, std::string& Error, const char* OtherFragment)
{
	GLuint Vertex = 0;
	GLuint Fragment = 0;
	// Another fragment stage reads only the texture coordinates and the material: no normals for it.
	const bool bCompiled =
		Compile(GL_VERTEX_SHADER, VertexSource, bClipDistances ? ClipDistancesLine : "", OtherFragment ? DepthOnlyLine : "", Vertex, Error) &&
		Compile(GL_FRAGMENT_SHADER, OtherFragment ? OtherFragment : FragmentSource, bAlphaCut ? AlphaCutLine : "",
			OtherFragment ? "" : GLLightEffects::ShaderFunctions, Fragment, Error);
	if (bCompiled)
	{
		Program = glCreateProgram();
		glAttachShader(Program, Vertex);
		glAttachShader(Program, Fragment);
		glLinkProgram(Program);
	}
	if (Vertex) glDeleteShader(Vertex);
	if (Fragment) glDeleteShader(Fragment);
	if (!bCompiled) return false;
	GLint Linked = GL_FALSE;
	glGetProgramiv(Program, GL_LINK_STATUS, &Linked);
	if (!Linked)
	{
		char Log[512] = {};
		glGetProgramInfoLog(Program, sizeof(Log), nullptr, Log);
		std::string First(Log);
		Error = "the shader program does not link: " + First.substr(0, First.find('\n'));
		return false;
	}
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
	HasTexture = glGetUniformLocation(Program, "uHasTexture");
	Texture = glGetUniformLocation(Program, "uTexture");
	UVTransform = glGetUniformLocation(Program, "uUVTransform");
	AlphaCut = glGetUniformLocation(Program, "uAlphaCut");
	ScreenOffset = glGetUniformLocation(Program, "uScreenOffset");
	Outline = glGetUniformLocation(Program, "uOutline");
	Effects.Find(Program);
	return true;
}

FGLProgram::~FGLProgram()
{
	if (Program) glDeleteProgram(Program);
}
