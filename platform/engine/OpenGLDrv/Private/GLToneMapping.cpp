/*
 * Draws two passes that cover the whole viewport with one triangle: the fogged background behind
 * the lit parts, and the tone curve that turns linear light into shown colour. Start links one
 * background program and two tone programs, for single and multisampled scenes, all from the same
 * pasted shader functions. Within a picture the background goes into the scene's target after the
 * parts have written their depth, and ToneMap then reads that target into the framebuffer bound by
 * the caller. Both must be given the same exposure, because the background inverts the curve that
 * the tone pass applies.
 */
#include "GLToneMapping.h"

#include "GLShaders.h"

#include <cmath>

namespace GLToneMapping
{
// Link pastes this text ahead of each fragment shader. DE / DF equals EF, so black stays black,
// and dividing by Filmic(11.2) makes that value exactly 1. The constants are repeated in the C++
// function below and must change together with it.
const char* const ShaderFunctions = R"GLSL(
uniform float uExposure;

// Hable's filmic curve, white at 11.2.
vec3 Filmic(vec3 X)
{
	const float A = 0.15, B = 0.5, CB = 0.05, DE = 0.004, DF = 0.06, EF = 0.02 / 0.3;
	return (X * (A * X + CB) + DE) / (X * (A * X + B) + DF) - EF;
}

vec3 ToneCurve(vec3 Color)
{
	return Filmic(uExposure * max(Color, vec3(0.0))) / Filmic(vec3(11.2));
}

// The colour ToneCurve shows as Shown (0 to 1): F(X) = t is A (t - 1) X^2 + (B t - CB) X + (DF t - DE) = 0,
// its root at or above 0.
vec3 InverseToneCurve(vec3 Shown)
{
	const float A = 0.15, B = 0.5, CB = 0.05, DE = 0.004, DF = 0.06, EF = 0.02 / 0.3;
	vec3 T = clamp(Shown, 0.0, 1.0) * Filmic(vec3(11.2)) + EF;
	vec3 Quadratic = min(A * (T - 1.0), vec3(-1e-7));
	vec3 Linear = B * T - CB;
	vec3 Constant = DF * T - DE;
	vec3 X = (-Linear - sqrt(max(Linear * Linear - 4.0 * Quadratic * Constant, 0.0))) / (2.0 * Quadratic);
	return max(X, vec3(0.0)) / uExposure;
}
)GLSL";
}

float GLToneMapping::InverseToneCurve(float Shown, float Exposure)
{
	const auto Filmic = [](double X) { return (X * (0.15 * X + 0.05) + 0.004) / (X * (0.15 * X + 0.5) + 0.06) - 0.02 / 0.3; };
	// Undoes the curve's last two steps, the division by white and the subtracted offset, leaving
	// the bare fraction to solve for.
	const double T = double(FMath::Clamp(Shown, 0.0f, 1.0f)) * Filmic(11.2) + 0.02 / 0.3;
	// Must stay below zero: it is the divisor further down, and its sign decides which root is
	// taken.
	const double Quadratic = FMath::Min(0.15 * (T - 1.0), -1e-7);
	const double Linear = 0.5 * T - 0.05;
	const double Constant = 0.06 * T - 0.004;
	// With a negative divisor, subtracting the square root picks the larger root, the one at or
	// above 0.
	const double X = (-Linear - std::sqrt(FMath::Max(Linear * Linear - 4.0 * Quadratic * Constant, 0.0))) / (2.0 * Quadratic);
	// The curve multiplies by the exposure first, so it is divided out last: white at exposure 2
	// comes back as 5.6. Exposure must not be 0.
	return float(FMath::Max(X, 0.0) / double(Exposure));
}

namespace
{
// Kept apart from the shader bodies because #version has to come before the defines and functions
// that Link inserts.
const char* const VersionLine = "#version 450 core\n";
const char* const MultisampledLine = "#define MULTISAMPLED 1\n";

// One triangle over the viewport; the position in it, -1 to 1 each way.
const char* const ScreenVertex = R"GLSL(
out vec2 vScreen;
void main()
{
	vec2 Corner = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
	vScreen = Corner;
	// Depth 0: as far as the reversed depth goes, where only what nothing covers passes.
	gl_Position = vec4(Corner, 0.0, 1.0);
}
)GLSL";

// The clear colour is taken back to linear light before the fog is applied, so the tone pass shows
// it unchanged where the fog hides nothing.
const char* const BackgroundFragment = R"GLSL(
// The view's axes, the side ones scaled to the viewport's edges.
uniform vec3 uForward;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec4 uClearColor;
in vec2 vScreen;
out vec4 oColor;
void main()
{
	vec3 Direction = normalize(uForward + vScreen.x * uRight + vScreen.y * uUp);
	oColor = vec4(ApplyFogAtInfinity(InverseToneCurve(uClearColor.rgb), Direction), uClearColor.a);
}
)GLSL";

// Each sample goes through the curve before averaging. At exposure 1, an edge pixel half 11.2 and
// half black then shows 0.5; averaging first would give the curve of 5.6, about 0.82, and edges
// against bright parts would look jagged.
const char* const ToneFragment = R"GLSL(
#ifdef MULTISAMPLED
uniform sampler2DMS uScene;
#else
uniform sampler2D uScene;
#endif
uniform int uSamples;
out vec4 oColor;
void main()
{
	ivec2 Pixel = ivec2(gl_FragCoord.xy);
	// The sample number is the lod of a texture of one sample.
	vec4 First = texelFetch(uScene, Pixel, 0);
	bool bSame = true;
	for (int Sample = 1; Sample < uSamples; ++Sample) bSame = bSame && texelFetch(uScene, Pixel, Sample) == First;
	// Inside a part every sample is the same: the curve once.
	if (bSame)
	{
		oColor = vec4(ToneCurve(First.rgb), First.a);
		return;
	}
	vec4 Sum = vec4(0.0);
	for (int Sample = 0; Sample < uSamples; ++Sample)
	{
		vec4 Color = texelFetch(uScene, Pixel, Sample);
		Sum += vec4(ToneCurve(Color.rgb), Color.a);
	}
	oColor = Sum / float(uSamples);
}
)GLSL";

// Over the whole viewport: no plane cuts the triangle, no face is culled, nothing is blended.
void ForTheScreen()
{
	// The vertex shader here writes no clip distances, so a plane left enabled would cut the
	// triangle by undefined values.
	for (int32 Plane = 0; Plane < GLShading::MaxClipPlanes; ++Plane) glDisable(GL_CLIP_DISTANCE0 + Plane);
	glDisable(GL_CULL_FACE);
	glDisable(GL_BLEND);
}

// Joins the parts in order, so Fragment can call everything in Functions and the tone functions.
// OutProgram holds the new program even on failure, which leaves its deletion to the destructor.
bool Link(const char* Define, const char* Functions, const char* Fragment, GLuint& OutProgram, std::string& Error)
{
	const char* VertexParts[2] = {VersionLine, ScreenVertex};
	const char* FragmentParts[5] = {VersionLine, Define, GLToneMapping::ShaderFunctions, Functions, Fragment};
	GLuint Shaders[2] = {glCreateShader(GL_VERTEX_SHADER), glCreateShader(GL_FRAGMENT_SHADER)};
	glShaderSource(Shaders[0], 2, VertexParts, nullptr);
	glShaderSource(Shaders[1], 5, FragmentParts, nullptr);
	OutProgram = glCreateProgram();
	for (GLuint Shader : Shaders)
	{
		glCompileShader(Shader);
		glAttachShader(OutProgram, Shader);
	}
	// A shader that did not compile makes the link fail too, so one status check covers both
	// stages.
	glLinkProgram(OutProgram);
	// Only marks the shaders for deletion; they last as long as the program they are attached to.
	for (GLuint Shader : Shaders) glDeleteShader(Shader);
	GLint Linked = GL_FALSE;
	glGetProgramiv(OutProgram, GL_LINK_STATUS, &Linked);
	if (Linked) return true;
	char Log[512] = {};
	glGetProgramInfoLog(OutProgram, sizeof(Log), nullptr, Log);
	const std::string First(Log);
	// Keeps the log's first line; without a line break, find returns npos and substr takes the
	// whole text.
	Error = "the picture's tone pass does not build: " + First.substr(0, First.find('\n'));
	return false;
}
}

// Needs the GL context to be current. Ids still 0, as after a Start that stopped early, are
// skipped.
FGLToneMapping::~FGLToneMapping()
{
	if (Background.Program) glDeleteProgram(Background.Program);
	for (const FProgram& Variant : Tone)
	{
		if (Variant.Program) glDeleteProgram(Variant.Program);
	}
	if (VertexArray) glDeleteVertexArrays(1, &VertexArray);
}

bool FGLToneMapping::Start(std::string& Error)
{
	// The triangle has no vertex data, but the core profile refuses to draw without a vertex array
	// bound.
	glGenVertexArrays(1, &VertexArray);
	if (!Link("", GLLightEffects::ShaderFunctions, BackgroundFragment, Background.Program, Error)) return false;
	Background.Exposure = glGetUniformLocation(Background.Program, "uExposure");
	Forward = glGetUniformLocation(Background.Program, "uForward");
	Right = glGetUniformLocation(Background.Program, "uRight");
	Up = glGetUniformLocation(Background.Program, "uUp");
	ClearColor = glGetUniformLocation(Background.Program, "uClearColor");
	BackgroundEffects.Find(Background.Program);
	for (int32 Variant = 0; Variant < 2; ++Variant)
	{
		if (!Link(Variant ? MultisampledLine : "", "", ToneFragment, Tone[Variant].Program, Error)) return false;
		Tone[Variant].Exposure = glGetUniformLocation(Tone[Variant].Program, "uExposure");
		ToneSamples[Variant] = glGetUniformLocation(Tone[Variant].Program, "uSamples");
		// The scene's texture unit does not change, so it is set once here rather than for every
		// picture.
		glProgramUniform1i(Tone[Variant].Program, glGetUniformLocation(Tone[Variant].Program, "uScene"), GLToneMapping::SceneUnit);
	}
	return true;
}

// Relies on the depth test being on already, which it does not switch on itself; without it the
// triangle would cover the whole picture.
int64 FGLToneMapping::DrawBackground(
	const FRotator& Rotation, float FOVDegrees, float Aspect, const FLinearColor& Clear, float Exposure, const FGLEffectValues& Effects)
{
	if (Effects.Fog[0] <= 0.0f) return 0;
	// The clamp below keeps the tangent positive and finite. A field of view of 90 degrees with an
	// aspect of 2 gives a half width of 1 and a half height of 0.5.
	const FQuat Quat = Rotation.Quaternion();
	// As the view's projection has it: the side edges at tan(FOV / 2), the top and bottom at that over Aspect.
	const double HalfWidth = std::tan(FMath::Clamp(FOVDegrees, 1.0f, 170.0f) * 0.5 * 3.14159265358979323846 / 180.0);
	const FVector Side = Quat.GetAxisY() * float(HalfWidth);
	const FVector Top = Quat.GetAxisZ() * float(HalfWidth / Aspect);
	const FVector Ahead = Quat.GetAxisX();
	const GLuint Program = Background.Program;
	glProgramUniform1f(Program, Background.Exposure, Exposure);
	glProgramUniform3f(Program, Forward, Ahead.X, Ahead.Y, Ahead.Z);
	glProgramUniform3f(Program, Right, Side.X, Side.Y, Side.Z);
	glProgramUniform3f(Program, Up, Top.X, Top.Y, Top.Z);
	glProgramUniform4f(Program, ClearColor, Clear.R, Clear.G, Clear.B, Clear.A);
	int64 Calls = 5 + Effects.Apply(Program, BackgroundEffects);
	ForTheScreen();
	glDepthMask(GL_FALSE);
	// The triangle lies at depth 0, the cleared value under reversed depth. Equality has to pass,
	// or it would be drawn nowhere; any part nearer than that holds a greater depth and hides it.
	glDepthFunc(GL_GEQUAL);
	glUseProgram(Program);
	glBindVertexArray(VertexArray);
	// Vertices 0, 1 and 2 fall at (-1, -1), (3, -1) and (-1, 3), so one triangle covers the
	// viewport without a diagonal seam.
	glDrawArrays(GL_TRIANGLES, 0, 3);
	glBindVertexArray(0);
	glUseProgram(0);
	// Puts back the reversed comparison for whatever is drawn next, but depth writes stay off.
	glDepthFunc(GL_GREATER);
	return Calls + GLShading::MaxClipPlanes + 9;
}

// The caller binds the target framebuffer first. Scene must not be attached to it, since the pass
// reads one while writing the other.
int64 FGLToneMapping::ToneMap(GLuint Scene, int32 Samples, int32 SizeX, int32 SizeY, float Exposure)
{
	const FProgram& Variant = Tone[Samples > 1 ? 1 : 0];
	glProgramUniform1f(Variant.Program, Variant.Exposure, Exposure);
	// A count of 0 or 1 is sent as 1: the shader's comparison loop then does not run, and the
	// pixel's single texel goes through the curve once.
	glProgramUniform1i(Variant.Program, ToneSamples[Samples > 1 ? 1 : 0], Samples > 1 ? Samples : 1);
	glActiveTexture(GL_TEXTURE0 + GLToneMapping::SceneUnit);
	// The target has to match the variant's sampler type, so both depend on the same test of
	// Samples.
	glBindTexture(Samples > 1 ? GL_TEXTURE_2D_MULTISAMPLE : GL_TEXTURE_2D, Scene);
	glActiveTexture(GL_TEXTURE0);
	glViewport(0, 0, SizeX, SizeY);
	ForTheScreen();
	// At depth 0 the triangle would fail a reversed depth test. The test stays off afterwards, so
	// the next picture's passes must turn it on again.
	glDisable(GL_DEPTH_TEST);
	glUseProgram(Variant.Program);
	glBindVertexArray(VertexArray);
	glDrawArrays(GL_TRIANGLES, 0, 3);
	glBindVertexArray(0);
	glUseProgram(0);
	return 12 + GLShading::MaxClipPlanes;
}
