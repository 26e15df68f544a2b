/*
 * Turns a picture's lights into depth maps, and draws those maps before the shading reads them.
 * Start builds four program variants and a first texture; for each picture Plan then gives every
 * light that fits a run of layers and appends one 16-float matrix per layer to the effect values.
 * Draw reads those same values back by layer number, so it must follow the Plan that filled them.
 * PlannedLayers links the two, and at 0 Draw does nothing. Ensure owns the depth texture array,
 * which Bind hands to the shading.
 */
#include "GLShadowMaps.h"

#include "GLLightEffects.h"
#include "GLMaterialMaps.h"
#include "GLMaterialShading.h"
#include "GLSceneLights.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace
{
// What the shadow maps draw: depth only; masked materials cut as the main pass cuts them, translucent ones
// kept on as large a share of the map's texels as their opacity, spread by a 4 by 4 ordered pattern that
// the shading's filtered look-ups (3 by 3 texels) average into a shadow as dark as the part is opaque.
const char* const DepthFragmentSource = R"GLSL(
in vec2 vTexCoord;
in vec2 vMeshCoord;
flat in uint vMaterial;

// The main pass's material rows (GLShaders.cpp): the base colour's alpha and the opacity map's placement.
layout(std430, binding = 0) readonly buffer MaterialTable
{
	vec4 uMaterials[];
};

uniform int uMaps;
uniform sampler2D uTexture;
uniform sampler2D uOpacityMap;
uniform float uAlphaCut;
uniform bool uCoverage;

void main()
{
#ifdef ALPHA_CUT
	float Alpha = uMaterials[vMaterial * 4u].a * ((uMaps & 1) != 0 ? texture(uTexture, vTexCoord).a : 1.0);
	if ((uMaps & 2) != 0)
	{
		vec4 Placement = uMaterials[vMaterial * 4u + 3u];
		vec4 Opacity = texture(uOpacityMap, vMeshCoord * Placement.xy + Placement.zw);
		Alpha *= Opacity.r * Opacity.a;
	}
	float Cut = uAlphaCut;
	if (uCoverage)
	{
		const float Pattern[16] = float[16](0.0, 8.0, 2.0, 10.0, 12.0, 4.0, 14.0, 6.0, 3.0, 11.0, 1.0, 9.0, 15.0, 7.0, 13.0, 5.0);
		ivec2 Cell = ivec2(gl_FragCoord.xy) & 3;
		Cut = (Pattern[Cell.y * 4 + Cell.x] + 0.5) / 16.0;
	}
	if (Alpha < Cut) discard;
#endif
}
)GLSL";

// Masked materials keep what is at least this opaque (as in the main pass).
constexpr float MaskedAlphaCut = 1.0f / 3.0f;
// Perspective maps start this near the light (cm).
constexpr double NearPlane = 1.0;
// Spot cones wider than this (degrees from the axis) are mapped as this wide.
constexpr double WidestCone = 80.0;

// Three unit axes at right angles that a map looks along; the matrices below take their rows from
// them.
struct FBasis
{
	FVector Forward;
	FVector Right;
	FVector Up;
};

FBasis BasisAlong(const FVector& Direction)
{
	FBasis Basis;
	Basis.Forward = Direction.GetSafeNormal();
	// The cross product shrinks to nothing when the direction is nearly parallel to Z, so a light
	// pointing almost straight up or down is measured against X instead.
	const FVector Reference = std::fabs(Basis.Forward.Z) > 0.99f ? FVector(1.0f, 0.0f, 0.0f) : FVector(0.0f, 0.0f, 1.0f);
	// For Forward (1, 0, 0) this gives Right (0, 1, 0), and the next line Up (0, 0, 1).
	Basis.Right = (Reference ^ Basis.Forward).GetSafeNormal();
	Basis.Up = Basis.Forward ^ Basis.Right;
	return Basis;
}

// Takes rows but stores columns, the order glProgramUniformMatrix4fv reads with GL_FALSE:
// Rows[0][3] lands at offset 12 of the 16 floats.
void AppendMatrix(const double Rows[4][4], std::vector<float>& Out)
{
	for (int32 Column = 0; Column < 4; ++Column)
	{
		for (int32 Row = 0; Row < 4; ++Row) Out.push_back(float(Rows[Row][Column]));
	}
}

// Multiplies in double, so that positions far from the origin do not lose their small digits in
// the sums.
double Dot(const FVector& A, const FVector& B)
{
	return double(A.X) * B.X + double(A.Y) * B.Y + double(A.Z) * B.Z;
}

// A perspective map from Eye along Basis.Forward, TanHalf the tangent of its half angle, out to Far.
void AppendPerspective(const FVector& Eye, const FBasis& Basis, double TanHalf, double Far, std::vector<float>& Out)
{
	// Depth at distance d is (A * d + B) / d, which is 0 at the near plane and 1 at Far. With Far
	// 101, A is 1.01 and B is -1.01: d = 1 gives 0, and d = 101 gives 101 / 101. Far must lie
	// beyond NearPlane, which Plan checks before calling.
	const double A = Far / (Far - NearPlane);
	const double B = -Far * NearPlane / (Far - NearPlane);
	const FVector& R = Basis.Right;
	const FVector& U = Basis.Up;
	const FVector& F = Basis.Forward;
	// The last row yields the distance along Forward as w, so the division by w makes the
	// perspective.
	const double Rows[4][4] = {{R.X / TanHalf, R.Y / TanHalf, R.Z / TanHalf, -Dot(R, Eye) / TanHalf},
		{U.X / TanHalf, U.Y / TanHalf, U.Z / TanHalf, -Dot(U, Eye) / TanHalf}, {A * F.X, A * F.Y, A * F.Z, -A * Dot(F, Eye) + B},
		{F.X, F.Y, F.Z, -Dot(F, Eye)}};
	AppendMatrix(Rows, Out);
}

// The six planes of a map's clip space (inward: dot(xyz, p) + w >= 0 inside), from its column-major matrix.
using FMapPlanes = std::array<FVector4, 6>;
void PlanesOf(const float* Matrix, FMapPlanes& Out)
{
	// The matrix is stored by columns, so one row is gathered from every fourth float.
	auto Row = [&](int32 Index) { return FVector4(Matrix[Index], Matrix[4 + Index], Matrix[8 + Index], Matrix[12 + Index]); };
	const FVector4 X = Row(0), Y = Row(1), Z = Row(2), W = Row(3);
	// A point is inside when -w <= x <= w, and likewise for y, hence the sums and differences.
	// Depth runs from 0 to w here, so the near plane is Z alone rather than W + Z.
	const FVector4 Sum[6] = {W + X, W - X, W + Y, W - Y, Z, W - Z};
	for (int32 Plane = 0; Plane < 6; ++Plane)
	{
		const FVector4& P = Sum[Plane];
		const float Size = std::sqrt(P.X * P.X + P.Y * P.Y + P.Z * P.Z);
		// Dividing by the normal's length turns the plane's value into a distance that can be
		// compared with a sphere's radius. A plane without a normal becomes one that every sphere
		// passes.
		Out[Plane] = Size > 0.0f ? FVector4(P.X / Size, P.Y / Size, P.Z / Size, P.W / Size) : FVector4(0.0f, 0.0f, 0.0f, 1.0f);
	}
}

// Whether any of the command's draws (their bounding spheres) lies within the planes.
bool Sees(const FMapPlanes& Planes, const FIndirectCommand& Command, const std::vector<FDraw>& Draws)
{
	// A command's instances are numbered as the draws are, so BaseInstance is also the index of
	// its first draw.
	for (GLuint Index = Command.BaseInstance; Index < Command.BaseInstance + Command.InstanceCount; ++Index)
	{
		const FVector4& Sphere = Draws[Index].Bounds;
		bool bInside = true;
		for (const FVector4& Plane : Planes)
		{
			// Rejects a sphere only when it lies wholly behind one plane. One near a corner may
			// pass although it is outside, which costs a draw but loses no shadow.
			if (Plane.X * Sphere.X + Plane.Y * Sphere.Y + Plane.Z * Sphere.Z + Plane.W < -Sphere.W)
			{
				bInside = false;
				break;
			}
		}
		if (bInside) return true;
	}
	return false;
}

// A directional light's map over the draws: false where no caster lies over what the view sees.
bool AppendDirectional(const FVector& Direction, const std::vector<FDraw>& Draws, std::vector<float>& Out, double& OutWidth)
{
	const FBasis Basis = BasisAlong(Direction);
	const FVector* Axes[3] = {&Basis.Right, &Basis.Up, &Basis.Forward};
	constexpr double Huge = 1e30;
	// The ranges start inside out, so the first sphere sets both ends. If no draw is seen or none
	// casts, they stay that way and the overlap test below fails.
	double Seen[3][2] = {{Huge, -Huge}, {Huge, -Huge}, {Huge, -Huge}};
	double Casting[3][2] = {{Huge, -Huge}, {Huge, -Huge}, {Huge, -Huge}};
	for (const FDraw& Draw : Draws)
	{
		if (!Draw.bMainPass && !Draw.bCastShadow) continue;
		const FVector Centre(Draw.Bounds.X, Draw.Bounds.Y, Draw.Bounds.Z);
		for (int32 Axis = 0; Axis < 3; ++Axis)
		{
			const double At = Dot(*Axes[Axis], Centre);
			if (Draw.bMainPass)
			{
				Seen[Axis][0] = std::min(Seen[Axis][0], At - Draw.Bounds.W);
				Seen[Axis][1] = std::max(Seen[Axis][1], At + Draw.Bounds.W);
			}
			if (Draw.bCastShadow)
			{
				Casting[Axis][0] = std::min(Casting[Axis][0], At - Draw.Bounds.W);
				Casting[Axis][1] = std::max(Casting[Axis][1], At + Draw.Bounds.W);
			}
		}
	}
	double Range[3][2];
	for (int32 Axis = 0; Axis < 2; ++Axis)
	{
		// Across the map only the overlap matters: with the view seeing -100 to 50 and casters
		// over 0 to 200, the map covers 0 to 50 and spends its texels there.
		Range[Axis][0] = std::max(Seen[Axis][0], Casting[Axis][0]);
		Range[Axis][1] = std::min(Seen[Axis][1], Casting[Axis][1]);
		// Returns before anything is appended to Out, so the matrices stay in step with the
		// layers. Written as a negation, it turns away NaN as well.
		if (!(Range[Axis][1] > Range[Axis][0])) return false;
	}
	// From the nearest caster to the farthest draw, a little beyond both so that none touches an end.
	Range[2][0] = Casting[2][0];
	Range[2][1] = std::max(Seen[2][1], Casting[2][1]);
	// For a depth range of 0 to 900 the margin is 1 + 9 = 10, giving -10 to 910. The constant part
	// keeps the range from being empty when it is very short.
	const double Margin = 1.0 + (Range[2][1] - Range[2][0]) * 0.01;
	Range[2][0] -= Margin;
	Range[2][1] += Margin;
	double Rows[4][4] = {};
	for (int32 Axis = 0; Axis < 3; ++Axis)
	{
		const double Width = Range[Axis][1] - Range[Axis][0];
		// X and Y to -1..1, depth to 0..1.
		const double Scale = Axis < 2 ? 2.0 / Width : 1.0 / Width;
		// For 0 to 50 across, the scale is 0.04 and the offset -1, so 0 lands on -1 and 50 on 1.
		// For depth -10 to 910 the offset is 10 / 920, which puts -10 at 0.
		const double Offset = Axis < 2 ? -(Range[Axis][0] + Range[Axis][1]) / Width : -Range[Axis][0] / Width;
		Rows[Axis][0] = Axes[Axis]->X * Scale;
		Rows[Axis][1] = Axes[Axis]->Y * Scale;
		Rows[Axis][2] = Axes[Axis]->Z * Scale;
		Rows[Axis][3] = Offset;
	}
	// w stays 1 for every point: the light's rays are parallel and nothing shrinks with distance.
	Rows[3][3] = 1.0;
	AppendMatrix(Rows, Out);
	// The map is square but the area need not be, so the longer side gives the size of the coarser
	// texel.
	OutWidth = std::max(Range[0][1] - Range[0][0], Range[1][1] - Range[1][0]);
	return true;
}
}

// Needs the GL context that made these objects to be current; an id of 0 was never created and is
// skipped.
FGLShadowMaps::~FGLShadowMaps()
{
	if (Framebuffer) glDeleteFramebuffers(1, &Framebuffer);
	if (Texture) glDeleteTextures(1, &Texture);
}

bool FGLShadowMaps::Start(std::string& Error)
{
	for (int32 Variant = 0; Variant < 4; ++Variant)
	{
		if (!Programs[Variant].Build((Variant & 1) != 0, (Variant & 2) != 0, Error, DepthFragmentSource)) return false;
		// The variants without the alpha cut have no such uniform and get -1 here, which GL
		// ignores when it is set.
		CoverageLocations[Variant] = glGetUniformLocation(Programs[Variant].Program, "uCoverage");
	}
	// Must come before Ensure, which attaches its texture to this framebuffer.
	glGenFramebuffers(1, &Framebuffer);
	// A texture from the start: the lit programs' shadow sampler always has one behind it.
	return Ensure(512, 1);
}

// Keeps the texture if its size matches and it has enough layers, otherwise replaces it, since
// glTexStorage3D fixes both for good. It leaves the framebuffer bound.
bool FGLShadowMaps::Ensure(int32 InSize, int32 Layers)
{
	if (Texture && Size == InSize && NumLayers >= Layers) return true;
	if (Texture) glDeleteTextures(1, &Texture);
	Size = InSize;
	// The layer count does not shrink: going from six layers at 1024 to two at 2048 allocates six
	// again, so pictures that alternate between light sets do not reallocate for their layers.
	NumLayers = std::max(Layers, NumLayers);
	glGenTextures(1, &Texture);
	glBindTexture(GL_TEXTURE_2D_ARRAY, Texture);
	glTexStorage3D(GL_TEXTURE_2D_ARRAY, 1, GL_DEPTH_COMPONENT32F, Size, Size, NumLayers);
	glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
	glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
	glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
	glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
	// A look-up returns the result of comparing a depth with the stored one, lit where it is less
	// or equal, and linear filtering blends those results rather than the depths.
	glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
	glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
	glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
	glBindFramebuffer(GL_FRAMEBUFFER, Framebuffer);
	glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, Texture, 0, 0);
	// With only depth attached there is no colour buffer to name. The setting belongs to the
	// framebuffer object, so Draw need not repeat it.
	glDrawBuffer(GL_NONE);
	glReadBuffer(GL_NONE);
	return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

// Appends to Values.ShadowMatrices, which must arrive empty because layer N is read from float N *
// 16. Lights that get no map keep the effect values they came with.
int32 FGLShadowMaps::Plan(const FGLLightSet& Lights, const std::vector<FDraw>& Draws, int32 PictureSize, bool bShadows, FGLEffectValues& Values)
{
	PlannedLayers = 0;
	if (!bShadows) return 0;
	const bool bAnyCaster = std::any_of(Draws.begin(), Draws.end(), [](const FDraw& Draw) { return Draw.bCastShadow; });
	if (!bAnyCaster) return 0;
	// A picture side of 800 gives 1024, and one of 3000 stops at 2048.
	int32 MapSize = 512;
	while (MapSize < PictureSize && MapSize < 2048) MapSize *= 2;
	for (int32 Light = 0; Light < Lights.Num; ++Light)
	{
		if (!Lights.CastsShadows[Light]) continue;
		const float* Position = &Lights.Positions[Light * 4];
		const float* Direction = &Lights.Directions[Light * 4];
		// The position's fourth float tells the kind of light: 0 directional, 1 point with six
		// faces, otherwise one perspective map.
		const int32 Kind = int32(Position[3]);
		const int32 Needed = Kind == 1 ? 6 : 1;
		// Earlier lights go first, but the loop goes on: where a point light's six layers no
		// longer fit, a later light needing one still may.
		if (PlannedLayers + Needed > GLLightEffects::MaxShadowLayers) continue;
		const FVector At(Position[0], Position[1], Position[2]);
		const FVector Axis(Direction[0], Direction[1], Direction[2]);
		const double Far = Direction[3];
		// Four floats per light: the first layer in [0], a texel's width in world units in [2] for
		// parallel maps, and its width per unit of distance in [3] for perspective ones.
		float* Effects = &Values.LightEffects[Light * 4];
		if (Kind == 0)
		{
			double Width = 0.0;
			if (!AppendDirectional(Axis, Draws, Values.ShadowMatrices, Width)) continue;
			Effects[2] = float(Width / MapSize);
			Effects[3] = 0.0f;
		}
		else
		{
			// Keeps the perspective's divisor, Far - NearPlane, above 1, and skips a light whose
			// reach is NaN.
			if (!(Far > NearPlane * 2.0)) continue;
			// Wide enough that the filter's outer texels still fall on the map at its edges.
			const double Widen = 1.0 + 4.0 / MapSize;
			// The tangent of 45 degrees is 1, so this suits a cube face as it stands. At 1024
			// texels the widening is 4 / 1024, about two texels on each side.
			double TanHalf = Widen;
			if (Kind == 2)
			{
				// The shape holds the cosine of the outer angle; the clamp keeps a value rounded
				// just past 1 from making acos return NaN.
				const double Outer = std::acos(std::clamp(double(Lights.Shapes[Light * 2]), -1.0, 1.0));
				// The tangent grows without bound towards 90 degrees, so an 85 degree cone is
				// mapped as 80, where the tangent is about 5.67.
				TanHalf = std::tan(std::min(Outer, WidestCone * 3.14159265358979323846 / 180.0)) * Widen;
				AppendPerspective(At, BasisAlong(Axis), TanHalf, Far, Values.ShadowMatrices);
			}
			else
			{
				// In the order the shading picks them: +X, -X, +Y, -Y, +Z, -Z.
				for (int32 Face = 0; Face < 6; ++Face)
				{
					FVector Towards(0.0f, 0.0f, 0.0f);
					// Face 3 gives axis 1 with an odd remainder, hence -Y.
					Towards[Face / 2] = Face % 2 == 0 ? 1.0f : -1.0f;
					AppendPerspective(At, BasisAlong(Towards), TanHalf, Far, Values.ShadowMatrices);
				}
			}
			Effects[2] = 0.0f;
			Effects[3] = float(2.0 * TanHalf / MapSize);
		}
		// Written only once the light's matrices are in, so a light skipped above claims no layer.
		Effects[0] = float(PlannedLayers);
		PlannedLayers += Needed;
	}
	// Runs after the loop because only then is the total number of layers known, so the texture is
	// allocated at most once per plan.
	if (PlannedLayers > 0 && !Ensure(MapSize, PlannedLayers))
	{
		// No maps: every light lights as if nothing stood in its way.
		for (int32 Light = 0; Light < Lights.Num; ++Light) Values.LightEffects[Light * 4] = -1.0f;
		Values.ShadowMatrices.clear();
		PlannedLayers = 0;
	}
	return PlannedLayers;
}

int64 FGLShadowMaps::Draw(
	const FGLDrawList& List, const FGLMaterialMaps& Maps, const FGLEffectValues& Values, const std::vector<float>& Planes, int32 NumViewPlanes)
{
	// Each layer reads 16 floats, so too short a list of matrices draws nothing instead of reading
	// past its end.
	if (PlannedLayers == 0 || Values.ShadowMatrices.size() < size_t(PlannedLayers) * 16) return 0;
	int64 Calls = 0;
	const int32 NumPlanes = int32(Planes.size() / 4);
	const FGLProgram& Plain = Programs[NumPlanes > 0 ? 1 : 0];
	// Masked and translucent casters: the cutting variant, by the cut or by coverage.
	const FGLProgram& Masked = Programs[NumPlanes > 0 ? 3 : 2];
	const GLint CoverageLocation = CoverageLocations[NumPlanes > 0 ? 3 : 2];
	for (const FGLProgram* Program : {&Plain, &Masked})
	{
		if (NumPlanes > 0) glProgramUniform4fv(Program->Program, Program->ClipPlanes, NumPlanes, Planes.data());
		glProgramUniform1i(Program->Program, Program->Texture, GLShading::DiffuseUnit);
		glProgramUniform1i(Program->Program, Program->OpacityMap, GLShading::OpacityUnit);
		glProgramUniform2f(Program->Program, Program->ScreenOffset, 0.0f, 0.0f);
		glProgramUniform1f(Program->Program, Program->AlphaCut, Program == &Masked ? MaskedAlphaCut : -1.0f);
		Calls += 5;
	}
	// Planes left enabled by another pass are switched off, as a program that writes no clip
	// distance would be clipped by undefined values.
	for (int32 Plane = 0; Plane < GLShading::MaxClipPlanes; ++Plane)
	{
		if (Plane < NumPlanes)
			glEnable(GL_CLIP_DISTANCE0 + Plane);
		else
			glDisable(GL_CLIP_DISTANCE0 + Plane);
	}
	glBindFramebuffer(GL_FRAMEBUFFER, Framebuffer);
	glViewport(0, 0, Size, Size);
	// The matrices give depth from 0 to 1; under GL's default of -1 to 1 it would be squeezed into
	// the upper half.
	glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
	glDisable(GL_BLEND);
	glDisable(GL_CULL_FACE);
	glDisable(GL_STENCIL_TEST);
	glEnable(GL_DEPTH_TEST);
	glDepthFunc(GL_LESS);
	// The depth mask also governs glClear, so it must be on before the layers are cleared.
	glDepthMask(GL_TRUE);
	glClearDepth(1.0);
	// Slope-scaled: a surface at a grazing angle to the light does not shadow itself.
	glEnable(GL_POLYGON_OFFSET_FILL);
	glPolygonOffset(2.0f, 4.0f);
	glActiveTexture(GL_TEXTURE0);
	Calls += 14 + GLShading::MaxClipPlanes;
	for (int32 Layer = 0; Layer < PlannedLayers; ++Layer)
	{
		glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, Texture, 0, Layer);
		glClear(GL_DEPTH_BUFFER_BIT);
		for (const FGLProgram* Program : {&Plain, &Masked})
		{
			glProgramUniformMatrix4fv(Program->Program, Program->ViewProjection, 1, GL_FALSE, &Values.ShadowMatrices[size_t(Layer) * 16]);
		}
		Calls += 4;
		FMapPlanes Planes6;
		PlanesOf(&Values.ShadowMatrices[size_t(Layer) * 16], Planes6);
		// What is bound is tracked per layer, to leave out repeated calls; the -1 values match no
		// real setting, so the first batch sets its own.
		const FGLProgram* Bound = nullptr;
		GLuint BoundArray = 0;
		int32 BoundPlanes = -1;
		int32 BoundCoverage = -1;
		for (const FBatch& Batch : List.GetShadowBatches())
		{
			// The first draw stands for the whole batch: its mode, vertex array, texture and
			// clipping apply to every command in it.
			const FDraw& Draw = List.GetDraws()[Batch.FirstDraw];
			const bool bCuts = Draw.bMasked || Draw.bTranslucent;
			const FGLProgram* Program = bCuts ? &Masked : &Plain;
			if (Program != Bound)
			{
				glUseProgram(Program->Program);
				Bound = Program;
				// Uniforms belong to a program, so the plane count must be sent again after a
				// switch. The coverage flag exists only in the cutting program and stays valid.
				BoundPlanes = -1;
				++Calls;
			}
			if (Draw.Array.VertexArray != BoundArray)
			{
				glBindVertexArray(Draw.Array.VertexArray);
				BoundArray = Draw.Array.VertexArray;
				++Calls;
			}
			if (bCuts)
			{
				glProgramUniform1i(Program->Program, Program->Maps, Maps.Bind(Draw.Texture));
				glProgramUniform4fv(Program->Program, Program->UVTransform, 1, Draw.Shading->UVTransform);
				Calls += 3;
				if (int32(Draw.bTranslucent) != BoundCoverage)
				{
					glProgramUniform1i(Program->Program, CoverageLocation, Draw.bTranslucent ? 1 : 0);
					BoundCoverage = int32(Draw.bTranslucent);
					++Calls;
				}
			}
			// The view's planes come first in the array. With two of them among five, a clipped
			// draw is cut by all five and any other by the first two.
			const int32 DrawPlanes = Draw.bClipped ? NumPlanes : std::min(NumViewPlanes, NumPlanes);
			if (DrawPlanes != BoundPlanes)
			{
				glProgramUniform1i(Program->Program, Program->NumClipPlanes, DrawPlanes);
				BoundPlanes = DrawPlanes;
				++Calls;
			}
			// The batch's commands whose draws the map sees, a call per run of them.
			const GLuint End = Batch.FirstCommand + GLuint(Batch.NumCommands);
			// If the map sees commands 0, 1 and 3 of four, this makes two calls: one for 0 and 1,
			// one for 3.
			for (GLuint First = Batch.FirstCommand; First < End;)
			{
				if (!Sees(Planes6, List.GetCommands()[First], List.GetDraws()))
				{
					++First;
					continue;
				}
				GLuint Last = First + 1;
				while (Last < End && Sees(Planes6, List.GetCommands()[Last], List.GetDraws())) ++Last;
				// A byte offset into the bound indirect buffer, not an address. Nothing here binds
				// that buffer, so the caller must have the list's commands bound.
				const auto* Offset = reinterpret_cast<const void*>(uintptr_t(First) * sizeof(FIndirectCommand));
				glMultiDrawElementsIndirect(Draw.Mode, Draw.Array.IndexType, Offset, GLsizei(Last - First), 0);
				++Calls;
				First = Last;
			}
		}
	}
	// The offset would shift later passes' depths. The framebuffer, viewport, program and depth
	// function stay as set here, so the next pass must set its own.
	glDisable(GL_POLYGON_OFFSET_FILL);
	return Calls + 1;
}

void FGLShadowMaps::Bind() const
{
	glActiveTexture(GL_TEXTURE0 + GLLightEffects::ShadowMapUnit);
	glBindTexture(GL_TEXTURE_2D_ARRAY, Texture);
	// Unit 0 is made active again, as the other passes here leave it.
	glActiveTexture(GL_TEXTURE0);
}
