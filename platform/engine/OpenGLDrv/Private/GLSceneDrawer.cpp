// The scene drawer over GL: culls the world's kept render scene for the
// view, records its draws as a frame does, and draws them into an offscreen
// framebuffer. A picture goes in four steps: collect the view's draws
// (CollectDraws), sort them by their packed keys and build their indirect
// commands (GLDrawList.h), upload instances, commands and the material
// table, and run the passes: opaque and masked draws grouped by geometry
// and texture (a multi-draw call per state, a command per geometry,
// instanced over the meshes using it), then translucent ones back to front,
// then the highlight's outlines.

#include "OpenGLDrv.h"

#include "GLClipPlanes.h"
#include "GLContext.h"
#include "GLEnvironmentMap.h"
#include "GLDrawList.h"
#include "GLGeometryArena.h"
#include "GLGeometryCache.h"
#include "GLInstance.h"
#include "GLMaterialMaps.h"
#include "GLMaterialShading.h"
#include "GLPictureTarget.h"
#include "GLSceneLights.h"
#include "GLShaders.h"
#include "GLShadowMaps.h"
#include "GLToneMapping.h"

#include "Components/PrimitiveComponent.h"
#include "Materials/MaterialInterface.h"
#include "Rendering/LocalVertexFactory.h"
#include "Rendering/MeshElementCollector.h"
#include "Rendering/PrimitiveSceneProxy.h"
#include "Rendering/ViewCulling.h"
#include "Rendering/SceneCullingTable.h"
#include "Textures/Texture2D.h"
#include "UObject/WeakObjectPtr.h"
#include "World/World.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
// Nearer than this (cm) is cut, as the engine's near plane does.
constexpr float NearPlane = 10.0f;
// Masked materials keep what is at least this opaque.
constexpr float MaskedAlphaCut = 1.0f / 3.0f;

// World to clip space for an eye at Eye looking along Rotation: reversed depth
// with the far plane at infinity (1 at the near plane, 0 far away).
void ViewProjection(const FVector& Eye, const FRotator& Rotation, float FOVDegrees, float Aspect, float Out[16])
{
	const FQuat Quat = Rotation.Quaternion();
	const FVector Forward = Quat.GetAxisX();
	const FVector Right = Quat.GetAxisY();
	const FVector Up = Quat.GetAxisZ();
	const double HalfAngle = FMath::Clamp(FOVDegrees, 1.0f, 170.0f) * 0.5 * 3.14159265358979323846 / 180.0;
	const double ScaleX = 1.0 / std::tan(HalfAngle);
	const double ScaleY = ScaleX * Aspect;
	const double Rows[4][4] = {{ScaleX * Right.X, ScaleX * Right.Y, ScaleX * Right.Z, -ScaleX * FVector::DotProduct(Right, Eye)},
		{ScaleY * Up.X, ScaleY * Up.Y, ScaleY * Up.Z, -ScaleY * FVector::DotProduct(Up, Eye)}, {0.0, 0.0, 0.0, NearPlane},
		{Forward.X, Forward.Y, Forward.Z, -FVector::DotProduct(Forward, Eye)}};
	for (int32 Column = 0; Column < 4; ++Column)
	{
		for (int32 Row = 0; Row < 4; ++Row) Out[Column * 4 + Row] = static_cast<float>(Rows[Row][Column]);
	}
}

class FGLSceneDrawer final : public ISceneDrawer
{
public:
	bool Start(std::string& Error)
	{
		if (!Context.Create(Error)) return false;
		if (epoxy_gl_version() < 45)
		{
			Error = "the context is older than OpenGL 4.5 (" + Context.Describe() + ")";
			return false;
		}
		for (int32 Variant = 0; Variant < 4; ++Variant)
		{
			if (!Programs[Variant].Build((Variant & 1) != 0, (Variant & 2) != 0, Error)) return false;
		}
		if (!ShadowMaps.Start(Error)) return false;
		if (!ToneMapping.Start(Error)) return false;
		Profiles.Start();
		glGenBuffers(1, &InstanceBuffer);
		glGenBuffers(1, &IndirectBuffer);
		glGenBuffers(1, &MaterialBuffer);
		return true;
	}

	~FGLSceneDrawer() override
	{
		if (!Context.MakeCurrent()) return;
		for (const auto& [Key, Kept] : Textures)
		{
			if (Kept.Name) glDeleteTextures(1, &Kept.Name);
		}
		Geometry.reset();
		Arena.reset();
		if (InstanceBuffer) glDeleteBuffers(1, &InstanceBuffer);
		if (IndirectBuffer) glDeleteBuffers(1, &IndirectBuffer);
		if (MaterialBuffer) glDeleteBuffers(1, &MaterialBuffer);
	}

	bool DrawColors(const UWorld& World, const FScenePictureView& View, TArray<FColor>& OutPixels) override
	{
		OutPixels.Reset();
		if (!Draw(World, View, false)) return false;
		std::vector<uint8>& Bytes = KeptBytes;
		Bytes.resize(static_cast<size_t>(View.SizeX) * View.SizeY * 4);
		glPixelStorei(GL_PACK_ALIGNMENT, 1);
		glReadPixels(0, 0, View.SizeX, View.SizeY, GL_RGBA, GL_UNSIGNED_BYTE, Bytes.data());
		++Calls;
		OutPixels.SetNum(View.SizeX * View.SizeY);
		for (int32 Y = 0; Y < View.SizeY; ++Y)
		{
			const uint8* Row = Bytes.data() + static_cast<size_t>(View.SizeY - 1 - Y) * View.SizeX * 4;
			for (int32 X = 0; X < View.SizeX; ++X)
			{
				FColor& Pixel = OutPixels[Y * View.SizeX + X];
				Pixel.R = Row[X * 4 + 0];
				Pixel.G = Row[X * 4 + 1];
				Pixel.B = Row[X * 4 + 2];
				Pixel.A = Row[X * 4 + 3];
			}
		}
		return true;
	}

	bool DrawLinear(const UWorld& World, const FScenePictureView& View, TArray<FLinearColor>& OutPixels) override
	{
		OutPixels.Reset();
		if (!Draw(World, View, true)) return false;
		std::vector<float> Values(static_cast<size_t>(View.SizeX) * View.SizeY * 4);
		glPixelStorei(GL_PACK_ALIGNMENT, 1);
		glReadPixels(0, 0, View.SizeX, View.SizeY, GL_RGBA, GL_FLOAT, Values.data());
		++Calls;
		OutPixels.SetNum(View.SizeX * View.SizeY);
		for (int32 Y = 0; Y < View.SizeY; ++Y)
		{
			const float* Row = Values.data() + static_cast<size_t>(View.SizeY - 1 - Y) * View.SizeX * 4;
			for (int32 X = 0; X < View.SizeX; ++X)
			{
				OutPixels[Y * View.SizeX + X] = FLinearColor(Row[X * 4 + 0], Row[X * 4 + 1], Row[X * 4 + 2], Row[X * 4 + 3]);
			}
		}
		return true;
	}

	bool DrawDepth(const UWorld& World, const FScenePictureView& View, TArray<float>& OutDepths) override
	{
		OutDepths.Reset();
		// One sample: the depth at each pixel's centre, not a resolve of its samples.
		if (!Draw(World, View, true, false)) return false;
		Targets.BindScene();
		std::vector<float> Values(static_cast<size_t>(View.SizeX) * View.SizeY);
		glPixelStorei(GL_PACK_ALIGNMENT, 1);
		glReadPixels(0, 0, View.SizeX, View.SizeY, GL_DEPTH_COMPONENT, GL_FLOAT, Values.data());
		++Calls;
		if (glGetError() != GL_NO_ERROR) return false;
		OutDepths.SetNum(View.SizeX * View.SizeY);
		for (int32 Y = 0; Y < View.SizeY; ++Y)
		{
			const float* Row = Values.data() + static_cast<size_t>(View.SizeY - 1 - Y) * View.SizeX;
			// Reversed depth with the far plane at infinity: the stored value is NearPlane / distance, 0 where cleared.
			for (int32 X = 0; X < View.SizeX; ++X) OutDepths[Y * View.SizeX + X] = Row[X] > 0.0f ? NearPlane / Row[X] : 0.0f;
		}
		return true;
	}

	int64 GetLastCallCount() const override { return Calls; }

	std::string Describe() const { return Context.Describe(); }

private:
	// Collects the view's draws, sorts them, builds their commands and runs the passes.
	bool Draw(const UWorld& World, const FScenePictureView& View, bool bLinear, bool bMultisampled = true);
	// The draw list's instances and commands, and the material table, into their GL buffers.
	void UploadBuffers();
	// Binds and clears the framebuffer and sets what the lit passes of the picture share (lights, clip planes).
	void StartPasses(const UWorld& World, const FScenePictureView& View, bool bLinear, const FGLLightSet& Lights, const std::vector<float>& Planes);
	// The shadow maps, then for each eye the main pass and the outlines.
	void RunPasses(const UWorld& World, const FScenePictureView& View, bool bLinear, const FGLLightSet& Lights, bool bShadows);
	// The main pass's batches, in their order.
	// The opaque and masked draws, or the translucent ones.
	void DrawMainPass(int32 NumViewPlanes, int32 NumPlanes, bool bTranslucent);
	// The highlight: the outlined draws into the stencil, then shifted copies of them in the outline colour
	// where the stencil is clear. The GL calls made.
	int64 DrawOutlines(const std::vector<FDraw>& Draws, GLuint FirstCommand, int32 Width, int32 Height, int32 NumViewPlanes);
	// The view's draws, then with bWithCasters the shadow casters the view does not see.
	void CollectDraws(const UWorld& World, const FScenePictureView& View, bool bWithCasters, std::vector<FDraw>& OutDraws);
	// Orders of first appearance: few distinct arrays and textures, most draws the same as the last one's.
	struct FCollectOrders
	{
		std::vector<GLuint> Arrays;
		std::vector<GLuint> Textures;
	};
	// The draws of From's meshes; with bCastersOnly only of those that cast shadows, drawn into the shadow maps only.
	void AddDraws(const FMeshElementCollector& From, const FSceneView& SceneView, const FScenePictureView& View, bool bCastersOnly,
		FCollectOrders& Orders, std::vector<FDraw>& OutDraws);
	// The shading of a material and the set of its maps (0 for none).
	struct FMaterialDraw
	{
		FGLMaterialShading Shading;
		GLuint Texture = 0;
	};
	const FMaterialDraw& MaterialFor(const FMaterialRenderProxy* Proxy);
	// The row of the picture's material table that holds Shading's colours, added the first time it is drawn.
	uint32 MaterialRowFor(const FGLMaterialShading& Shading);
	GLuint TextureFor(const UTexture2D* Texture);
	// Uploads the texels of Texture (mip 0, 8-bit BGRA) into a new texture; 0 when there are none.
	GLuint Upload(const UTexture2D& Texture);
	// After a picture: the textures of objects gone (or never kept) go.
	void ReleaseTextures();

	FGLContext Context;
	// By index: 1 with clip distances, 2 with the alpha cut.
	FGLProgram Programs[4];
	// The variants this picture draws with: masked materials with Masked, everything else with Plain.
	const FGLProgram* Plain = &Programs[1];
	const FGLProgram* Masked = &Programs[3];
	// Sets a uniform of both variants, which keep the same values.
	template <typename FSet, typename... FArgs>
	void Uniform(GLint FGLProgram::*Location, FSet Set, FArgs... Args)
	{
		Set(Plain->Program, Plain->*Location, Args...);
		Set(Masked->Program, Masked->*Location, Args...);
		++Calls;
	}
	std::unique_ptr<FGLGeometryCache> Geometry = std::make_unique<FGLGeometryCache>();
	std::unique_ptr<FGLGeometryArena> Arena = std::make_unique<FGLGeometryArena>();
	FGLPictureTargets Targets;
	FGLSceneLights SceneLights;
	FGLShadowMaps ShadowMaps;
	FGLLightProfiles Profiles;
	FGLToneMapping ToneMapping;
	FGLEffectValues Effects;
	GLuint InstanceBuffer = 0;
	GLuint IndirectBuffer = 0;
	GLsizeiptr InstanceCapacity = 0;
	GLsizeiptr IndirectCapacity = 0;
	FGLDrawList DrawList;
	// The picture's material table, and its row of each material drawn.
	std::vector<FGLMaterialRow> MaterialRows;
	std::unordered_map<const FGLMaterialShading*, uint32> MaterialRowOf;
	GLuint MaterialBuffer = 0;
	GLsizeiptr MaterialCapacity = 0;
	std::vector<uint8> KeptBytes;
	// The picture's culling and draw record, their storage kept for the next one.
	TArray<int32> SeenEntries;
	FMeshElementCollector Collector{1};
	TArray<int32> AllEntries;
	TArray<int32> UnseenEntries;
	FMeshElementCollector CasterCollector{1};
	// Textures stay uploaded between pictures, by the texture's weak handle (slot and serial): a freed
	// texture's address and slot may be reused, the pair is not. One is uploaded again when its resource was
	// made again (UpdateResource, as after a repaint), and goes when its object does.
	struct FKeptTexture
	{
		TWeakObjectPtr<const UTexture2D> Texture;
		GLuint Name = 0;
		int32 UpdateCount = 0;
	};
	std::unordered_map<uint64, FKeptTexture> Textures;
	// Textures of objects without a handle: uploaded for one picture, let go after it.
	std::vector<GLuint> PictureTextures;
	// Material parameters are read again for every picture.
	std::unordered_map<const FMaterialRenderProxy*, FMaterialDraw> Materials;
	FGLMaterialMaps MaterialMaps;
	FGLEnvironmentMap EnvironmentMap;
	int64 Calls = 0;
};

GLuint FGLSceneDrawer::Upload(const UTexture2D& Texture)
{
	GLuint Name = 0;
	const FTexturePlatformData* Data = Texture.PlatformData;
	const int32 SizeX = Texture.GetSizeX();
	const int32 SizeY = Texture.GetSizeY();
	if (!Data || Data->Mips.Num() == 0 || SizeX <= 0 || SizeY <= 0 || Texture.GetPixelFormat() != PF_B8G8R8A8) return 0;
	const FByteBulkData& Bulk = Data->Mips[0].BulkData;
	if (Bulk.GetBulkDataSize() < int64(SizeX) * SizeY * 4) return 0;
	const void* Texels = Bulk.LockReadOnly();
	if (Texels)
	{
		glGenTextures(1, &Name);
		glBindTexture(GL_TEXTURE_2D, Name);
		glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
		glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, SizeX, SizeY, 0, GL_BGRA, GL_UNSIGNED_BYTE, Texels);
		glGenerateMipmap(GL_TEXTURE_2D);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
		Calls += 5;
	}
	Bulk.Unlock();
	return Name;
}

GLuint FGLSceneDrawer::TextureFor(const UTexture2D* Texture)
{
	if (!Texture) return 0;
	const TWeakObjectPtr<const UTexture2D> Handle(Texture);
	if (Handle.IsExplicitlyNull())
	{
		const GLuint Name = Upload(*Texture);
		if (Name) PictureTextures.push_back(Name);
		return Name;
	}
	const uint64 Key = (uint64(uint32(Handle.GetObjectIndex())) << 32) | uint32(Handle.GetSerialNumber());
	auto [Found, bNew] = Textures.try_emplace(Key);
	FKeptTexture& Kept = Found->second;
	const int32 UpdateCount = Texture->GetResourceUpdateCount();
	if (bNew || Kept.UpdateCount != UpdateCount)
	{
		if (Kept.Name) glDeleteTextures(1, &Kept.Name);
		Kept.Texture = Handle;
		Kept.Name = Upload(*Texture);
		Kept.UpdateCount = UpdateCount;
	}
	return Kept.Name;
}

const FGLSceneDrawer::FMaterialDraw& FGLSceneDrawer::MaterialFor(const FMaterialRenderProxy* Proxy)
{
	auto [Found, bNew] = Materials.try_emplace(Proxy);
	if (bNew)
	{
		Found->second.Shading = FGLMaterialShading::From(Proxy->GetMaterialInterface());
		const FGLMaterialShading& Shading = Found->second.Shading;
		Found->second.Texture =
			MaterialMaps.SetFor({TextureFor(Shading.DiffuseTexture), TextureFor(Shading.OpacityTexture), TextureFor(Shading.LightMap)});
	}
	return Found->second;
}

uint32 FGLSceneDrawer::MaterialRowFor(const FGLMaterialShading& Shading)
{
	const auto [Found, bNew] = MaterialRowOf.try_emplace(&Shading, uint32(MaterialRows.size()));
	if (bNew) MaterialRows.push_back(Shading.Row());
	return Found->second;
}

void FGLSceneDrawer::ReleaseTextures()
{
	for (auto It = Textures.begin(); It != Textures.end();)
	{
		if (It->second.Texture.IsValid())
		{
			++It;
			continue;
		}
		if (It->second.Name) glDeleteTextures(1, &It->second.Name);
		It = Textures.erase(It);
	}
	if (!PictureTextures.empty()) glDeleteTextures(GLsizei(PictureTextures.size()), PictureTextures.data());
	PictureTextures.clear();
	Materials.clear();
	MaterialMaps.Clear();
}

int64 FGLSceneDrawer::DrawOutlines(const std::vector<FDraw>& Draws, GLuint FirstCommand, int32 Width, int32 Height, int32 NumViewPlanes)
{
	int64 OutlineCalls = 0;
	GLuint Command = FirstCommand;
	std::vector<std::pair<const FDraw*, GLuint>> Outlined;
	for (const FDraw& Draw : Draws)
	{
		if (Draw.bCustomDepth) Outlined.emplace_back(&Draw, Command++);
	}
	if (Outlined.empty()) return 0;
	// The outline cuts nothing: the variant without the alpha cut.
	glUseProgram(Plain->Program);
	++OutlineCalls;
	glDisable(GL_BLEND);
	glDisable(GL_CULL_FACE);
	glDisable(GL_DEPTH_TEST);
	glDepthMask(GL_FALSE);
	glEnable(GL_STENCIL_TEST);
	Uniform(&FGLProgram::NumClipPlanes, glProgramUniform1i, NumViewPlanes);
	Uniform(&FGLProgram::AlphaCut, glProgramUniform1f, -1.0f);
	Uniform(&FGLProgram::Maps, glProgramUniform1i, 0);
	Uniform(&FGLProgram::Outline, glProgramUniform4fv, 1, GLShading::OutlineColor);
	auto DrawAll = [&]() {
		for (const auto& [Draw, Index] : Outlined)
		{
			glBindVertexArray(Draw->Array.VertexArray);
			const auto* Offset = reinterpret_cast<const void*>(uintptr_t(Index) * sizeof(FIndirectCommand));
			glMultiDrawElementsIndirect(Draw->Mode, Draw->Array.IndexType, Offset, 1, 0);
			OutlineCalls += 2;
		}
	};
	// The silhouettes into the stencil, nothing into colour.
	glClear(GL_STENCIL_BUFFER_BIT);
	glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
	glStencilFunc(GL_ALWAYS, 1, 0xFF);
	glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
	DrawAll();
	// Eight shifted copies, drawn only where no silhouette is.
	glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
	glStencilFunc(GL_EQUAL, 0, 0xFF);
	glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
	const float StepX = 2.0f * GLShading::OutlineWidth / float(Width);
	const float StepY = 2.0f * GLShading::OutlineWidth / float(Height);
	for (int32 DX = -1; DX <= 1; ++DX)
	{
		for (int32 DY = -1; DY <= 1; ++DY)
		{
			if (DX == 0 && DY == 0) continue;
			Uniform(&FGLProgram::ScreenOffset, glProgramUniform2f, DX * StepX, DY * StepY);
			DrawAll();
		}
	}
	Uniform(&FGLProgram::ScreenOffset, glProgramUniform2f, 0.0f, 0.0f);
	Uniform(&FGLProgram::Outline, glProgramUniform4f, 0.0f, 0.0f, 0.0f, 0.0f);
	glDisable(GL_STENCIL_TEST);
	glEnable(GL_DEPTH_TEST);
	glDepthMask(GL_TRUE);
	return OutlineCalls + 30;
}

void FGLSceneDrawer::CollectDraws(const UWorld& World, const FScenePictureView& View, bool bWithCasters, std::vector<FDraw>& OutDraws)
{
	// The world's frames cull and record the same way: what a frame of this view would draw.
	const float EyeAspect = float(View.bStereo ? FMath::Max(1, View.SizeX / 2) : View.SizeX) / float(View.SizeY);
	const FSceneCullingTable& Table =
		World.CullKeptScene(FFrameCulling::ForCamera(View.Location, View.Rotation, View.FOVDegrees, EyeAspect, View.bStereo), SeenEntries);
	FSceneViewFamily Family;
	FSceneView SceneView;
	SceneView.Family = &Family;
	SceneView.ViewLocation = View.Location;
	SceneView.ViewRotation = View.Rotation;
	Family.Views.Add(&SceneView);
	Collector.Reset(1, Family.GetFeatureLevel());
	Table.RecordDraws(SeenEntries, Family, Collector);
	FCollectOrders Orders;
	MaterialRows.clear();
	MaterialRowOf.clear();
	AddDraws(Collector, SceneView, View, false, Orders, OutDraws);
	if (!bWithCasters) return;

	// What the view does not see may still cast a shadow into it: the rest of the scene, its casters only.
	World.CullKeptScene(FFrameCulling::ForCamera(View.Location, View.Rotation, 180.0f, 1.0f, false), AllEntries);
	UnseenEntries.Reset();
	int32 Seen = 0;
	for (const int32 Entry : AllEntries)
	{
		// Both in the table's order.
		while (Seen < SeenEntries.Num() && SeenEntries[Seen] < Entry) ++Seen;
		if (Seen < SeenEntries.Num() && SeenEntries[Seen] == Entry) continue;
		UnseenEntries.Add(Entry);
	}
	if (UnseenEntries.Num() == 0) return;
	CasterCollector.Reset(1, Family.GetFeatureLevel());
	Table.RecordDraws(UnseenEntries, Family, CasterCollector);
	AddDraws(CasterCollector, SceneView, View, true, Orders, OutDraws);
}

void FGLSceneDrawer::AddDraws(const FMeshElementCollector& From, const FSceneView& SceneView, const FScenePictureView& View, bool bCastersOnly,
	FCollectOrders& Orders, std::vector<FDraw>& OutDraws)
{
	const auto OrderOf = [](std::vector<GLuint>& Kept, GLuint Name) {
		if (!Kept.empty() && Kept.back() == Name) return int32(Kept.size() - 1);
		const auto Found = std::find(Kept.begin(), Kept.end(), Name);
		if (Found != Kept.end()) return int32(Found - Kept.begin());
		Kept.push_back(Name);
		return int32(Kept.size() - 1);
	};
	const FMaterialRenderProxy* LastMaterialProxy = nullptr;
	const FMaterialDraw* LastMaterial = nullptr;
	uint32 LastMaterialRow = 0;
	OutDraws.reserve(OutDraws.size() + size_t(From.GetMeshBatches(0).Num()));
	for (const FMeshBatchAndRelevance& Entry : From.GetMeshBatches(0))
	{
		const FMeshBatch& Mesh = Entry.Mesh;
		const auto* Factory = dynamic_cast<const FLocalVertexFactory*>(Mesh.VertexFactory);
		const FPrimitiveSceneProxy* Proxy = Entry.PrimitiveSceneProxy;
		if (!Factory || !Proxy || !Mesh.MaterialRenderProxy) continue;
		if (Mesh.MaterialRenderProxy != LastMaterialProxy)
		{
			LastMaterialProxy = Mesh.MaterialRenderProxy;
			LastMaterial = &MaterialFor(Mesh.MaterialRenderProxy);
			LastMaterialRow = MaterialRowFor(LastMaterial->Shading);
		}
		const FGLMaterialShading& Material = LastMaterial->Shading;
		// A translucent part casts as much shadow as it is opaque; an additive one adds light and takes none.
		const bool bMeshCasts = Mesh.CastShadow && Material.BlendMode != BLEND_Additive &&
			(Mesh.Type == PT_TriangleList || Mesh.Type == PT_TriangleStrip) && Proxy->IsShadowCast(&SceneView);
		if (bCastersOnly && !bMeshCasts) continue;
		for (const FMeshBatchElement& Element : Mesh.Elements)
		{
			const FPrimitiveUniformShaderParameters* Found = GetUniformBufferContents<FPrimitiveUniformShaderParameters>(
				Element.PrimitiveUniformBuffer.IsValid() ? Element.PrimitiveUniformBuffer.GetReference() : Proxy->GetUniformBuffer().GetReference());
			if (Element.IndexBuffer && !Element.IndexBuffer->IndexBufferRHI.IsValid())
			{
				// Geometry made only for pictures (a spline mesh's bend): this is the first that reads it.
				Proxy->MakeDeferredBuffers();
			}
			if (!Element.IndexBuffer || !Element.IndexBuffer->IndexBufferRHI.IsValid() || Element.NumPrimitives == 0 || !Found) continue;
			const FPrimitiveUniformShaderParameters& Parameters = *Found;
			FDraw Draw;
			switch (Mesh.Type)
			{
			case PT_LineList:
				Draw.Mode = GL_LINES;
				Draw.Count = GLsizei(Element.NumPrimitives * 2);
				break;
			case PT_TriangleStrip:
				Draw.Mode = GL_TRIANGLE_STRIP;
				Draw.Count = GLsizei(Element.NumPrimitives + 2);
				break;
			case PT_PointList:
				Draw.Mode = GL_POINTS;
				Draw.Count = GLsizei(Element.NumPrimitives);
				break;
			default:
				Draw.Mode = GL_TRIANGLES;
				Draw.Count = GLsizei(Element.NumPrimitives * 3);
				break;
			}
			if (FGLGeometryArena::Fits(*Factory))
			{
				// Most geometry: one vertex array for all of it, so whole groups go in one multi-draw call.
				const FGLArenaRange Range = Arena->RangeFor(*Factory, *Element.IndexBuffer, InstanceBuffer);
				if (!Range.bValid || uint64(Element.FirstIndex) + uint64(Draw.Count) > Range.NumIndices) continue;
				Draw.Array.VertexArray = Arena->GetVertexArray();
				Draw.FirstIndex = Range.FirstIndex + Element.FirstIndex;
				Draw.BaseVertex = Range.BaseVertex;
			}
			else
			{
				Draw.Array = Geometry->VertexArrayFor(*Factory, *Element.IndexBuffer, InstanceBuffer);
				if (!Draw.Array.VertexArray) continue;
				const uint64 Needed = (uint64(Element.FirstIndex) + uint64(Draw.Count)) * Draw.Array.IndexStride;
				if (Needed > Element.IndexBuffer->IndexBufferRHI->GetSize()) continue;
				Draw.FirstIndex = Element.FirstIndex;
			}
			Draw.Shading = &Material;
			Draw.Texture = LastMaterial->Texture;
			Draw.bTranslucent = Material.BlendMode == BLEND_Translucent || Material.BlendMode == BLEND_Additive;
			Draw.bMasked = Material.BlendMode == BLEND_Masked;
			Draw.bClipped = Material.bClipped;
			Draw.bMainPass = !bCastersOnly && Proxy->ShouldRenderInMainPass();
			Draw.bCustomDepth = !bCastersOnly && Proxy->ShouldRenderCustomDepth();
			Draw.bCastShadow = bMeshCasts;
			if (!Draw.bMainPass && !Draw.bCustomDepth && !Draw.bCastShadow) continue;
			const bool bMirrored = Mesh.ReverseCulling != (Parameters.LocalToWorldDeterminantSign < 0.0f);
			Draw.Cull = Mesh.bDisableBackfaceCulling || Draw.Mode != GL_TRIANGLES ? 0 : (bMirrored ? 2 : 1);
			for (int32 Row = 0; Row < 3; ++Row)
			{
				for (int32 Column = 0; Column < 4; ++Column) Draw.Instance.ModelRows[Row * 4 + Column] = Parameters.LocalToWorld.M[Column][Row];
			}
			Draw.Instance.Material = LastMaterialRow;
			Draw.Distance = FVector::Dist(Parameters.WorldBounds.Origin, View.Location);
			Draw.Bounds = FVector4(Parameters.WorldBounds.Origin, Parameters.WorldBounds.SphereRadius);
			Draw.ArrayOrder = OrderOf(Orders.Arrays, Draw.Array.VertexArray);
			Draw.TextureOrder = OrderOf(Orders.Textures, Draw.Texture);
			Draw.Order = int32(OutDraws.size());
			OutDraws.push_back(Draw);
		}
	}
}

bool FGLSceneDrawer::Draw(const UWorld& World, const FScenePictureView& View, bool bLinear, bool bMultisampled)
{
	Calls = 0;
	if (View.SizeX <= 0 || View.SizeY <= 0 || !Context.MakeCurrent()) return false;
	GLint MaxSize = 0;
	glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &MaxSize);
	if (View.SizeX > MaxSize || View.SizeY > MaxSize) return false;
	GLint MaxSamples = 1;
	glGetIntegerv(GL_MAX_SAMPLES, &MaxSamples);
	const int32 Samples = bMultisampled ? FMath::Clamp(StandIn::GetPictureQuality().Samples, 1, FMath::Max(1, MaxSamples)) : 1;
	if (!Targets.Use(View.SizeX, View.SizeY, bLinear, Samples)) return false;
	Geometry->BeginPicture();
	Arena->BeginPicture();

	const FGLLightSet Lights = SceneLights.Gather(World);
	const bool bShadows =
		StandIn::GetPictureQuality().bShadows && std::find(Lights.CastsShadows.begin(), Lights.CastsShadows.end(), true) != Lights.CastsShadows.end();
	CollectDraws(World, View, bShadows, DrawList.StartCollecting());
	DrawList.Sort();
	DrawList.BuildCommands();
	UploadBuffers();
	RunPasses(World, View, bLinear, Lights, bShadows);
	Targets.BindPicture();
	Calls += ToneMapping.ToneMap(Targets.GetSceneColor(), Targets.GetSamples(), View.SizeX, View.SizeY, GLShading::Exposure);

	glBindVertexArray(0);
	glDisable(GL_BLEND);
	glDepthMask(GL_TRUE);
	ReleaseTextures();
	Geometry->Sweep();
	Arena->Sweep();
	return glGetError() == GL_NO_ERROR;
}

// Written straight into the buffers: a large scene's instances are many megabytes. The buffers keep their
// storage while it is large enough: new storage for every picture is fresh memory every time (page faults).
void FGLSceneDrawer::UploadBuffers()
{
	const std::vector<FDraw>& Draws = DrawList.GetDraws();
	const std::vector<FIndirectCommand>& Commands = DrawList.GetCommands();
	glBindBuffer(GL_ARRAY_BUFFER, InstanceBuffer);
	const GLsizeiptr InstanceBytes = GLsizeiptr(Draws.size() * sizeof(FGLInstance));
	if (InstanceBytes > InstanceCapacity)
	{
		InstanceCapacity = std::max<GLsizeiptr>(InstanceBytes, InstanceCapacity + InstanceCapacity / 2);
		glBufferData(GL_ARRAY_BUFFER, InstanceCapacity, nullptr, GL_STREAM_DRAW);
		++Calls;
	}
	if (InstanceBytes > 0)
	{
		auto* Instances =
			static_cast<FGLInstance*>(glMapBufferRange(GL_ARRAY_BUFFER, 0, InstanceBytes, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT));
		// Not mapped: the error ends the picture, as any GL error does.
		if (Instances)
		{
			for (size_t Index = 0; Index < Draws.size(); ++Index) Instances[Index] = Draws[Index].Instance;
			glUnmapBuffer(GL_ARRAY_BUFFER);
		}
		Calls += 2;
	}
	glBindBuffer(GL_DRAW_INDIRECT_BUFFER, IndirectBuffer);
	const GLsizeiptr CommandBytes = GLsizeiptr(Commands.size() * sizeof(FIndirectCommand));
	if (CommandBytes > IndirectCapacity)
	{
		IndirectCapacity = std::max<GLsizeiptr>(CommandBytes, IndirectCapacity + IndirectCapacity / 2);
		glBufferData(GL_DRAW_INDIRECT_BUFFER, IndirectCapacity, nullptr, GL_STREAM_DRAW);
		++Calls;
	}
	if (CommandBytes > 0) glBufferSubData(GL_DRAW_INDIRECT_BUFFER, 0, CommandBytes, Commands.data());
	Calls += 3;
	glBindBuffer(GL_SHADER_STORAGE_BUFFER, MaterialBuffer);
	// A row at least: the block has storage behind it in every picture, even one that reads none.
	const GLsizeiptr MaterialBytes = GLsizeiptr(std::max<size_t>(MaterialRows.size(), 1) * sizeof(FGLMaterialRow));
	if (MaterialBytes > MaterialCapacity)
	{
		MaterialCapacity = std::max<GLsizeiptr>(MaterialBytes, MaterialCapacity + MaterialCapacity / 2);
		glBufferData(GL_SHADER_STORAGE_BUFFER, MaterialCapacity, nullptr, GL_STREAM_DRAW);
		++Calls;
	}
	if (!MaterialRows.empty())
		glBufferSubData(GL_SHADER_STORAGE_BUFFER, 0, GLsizeiptr(MaterialRows.size() * sizeof(FGLMaterialRow)), MaterialRows.data());
	glBindBufferBase(GL_SHADER_STORAGE_BUFFER, GLShading::MaterialTableBinding, MaterialBuffer);
	Calls += 3;
}

// The first NumPlanes clip distances on, the others off.
void EnableClipDistances(int32 NumPlanes)
{
	for (int32 Index = 0; Index < GLShading::MaxClipPlanes; ++Index)
	{
		if (Index < NumPlanes)
			glEnable(GL_CLIP_DISTANCE0 + Index);
		else
			glDisable(GL_CLIP_DISTANCE0 + Index);
	}
}

void FGLSceneDrawer::StartPasses(
	const UWorld& World, const FScenePictureView& View, bool bLinear, const FGLLightSet& Lights, const std::vector<float>& Planes)
{
	glBindFramebuffer(GL_FRAMEBUFFER, Targets.Get());
	if (bLinear)
		glDisable(GL_FRAMEBUFFER_SRGB);
	else
		glEnable(GL_FRAMEBUFFER_SRGB);
	glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
	glViewport(0, 0, View.SizeX, View.SizeY);
	glDepthMask(GL_TRUE);
	// The clear colour is shown as it is (the background pass fogs it where the picture has fog).
	const auto Cleared = [](float Shown) { return GLToneMapping::InverseToneCurve(Shown, GLShading::Exposure); };
	glClearColor(Cleared(View.ClearColor.R), Cleared(View.ClearColor.G), Cleared(View.ClearColor.B), View.ClearColor.A);
	glClearDepth(0.0);
	glClearStencil(0);
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
	Calls += 12;

	const int32 NumPlanes = int32(Planes.size() / 4);
	Plain = &Programs[NumPlanes > 0 ? 1 : 0];
	Masked = &Programs[NumPlanes > 0 ? 3 : 2];
	glUseProgram(Plain->Program);
	Uniform(&FGLProgram::Ambient, glProgramUniform3f, Lights.Ambient.R, Lights.Ambient.G, Lights.Ambient.B);
	Uniform(&FGLProgram::NumLights, glProgramUniform1i, Lights.Num);
	if (Lights.Num > 0)
	{
		Uniform(&FGLProgram::LightPositions, glProgramUniform4fv, Lights.Num, Lights.Positions.data());
		Uniform(&FGLProgram::LightDirections, glProgramUniform4fv, Lights.Num, Lights.Directions.data());
		Uniform(&FGLProgram::LightColors, glProgramUniform3fv, Lights.Num, Lights.Colors.data());
		Uniform(&FGLProgram::LightShapes, glProgramUniform2fv, Lights.Num, Lights.Shapes.data());
	}
	EnableClipDistances(NumPlanes);
	if (NumPlanes > 0) Uniform(&FGLProgram::ClipPlanes, glProgramUniform4fv, NumPlanes, Planes.data());
	Uniform(&FGLProgram::Texture, glProgramUniform1i, GLShading::DiffuseUnit);
	Uniform(&FGLProgram::OpacityMap, glProgramUniform1i, GLShading::OpacityUnit);
	Uniform(&FGLProgram::LightMap, glProgramUniform1i, GLShading::LightMapUnit);
	Uniform(&FGLProgram::LightMapStrength, glProgramUniform1f, FGLMaterialShading::LightMapStrength(World));
	Uniform(&FGLProgram::Exposure, glProgramUniform1f, GLShading::Exposure);
	Uniform(&FGLProgram::Environment, glProgramUniform1i, GLShading::EnvironmentUnit);
	const FLinearColor Environment = EnvironmentMap.Bind(Lights.Environment) ? Lights.EnvironmentColor : FLinearColor(0.0f, 0.0f, 0.0f, 0.0f);
	Uniform(&FGLProgram::EnvironmentColor, glProgramUniform3f, Environment.R, Environment.G, Environment.B);
	Uniform(&FGLProgram::ScreenOffset, glProgramUniform2f, 0.0f, 0.0f);
	Uniform(&FGLProgram::Outline, glProgramUniform4f, 0.0f, 0.0f, 0.0f, 0.0f);
	glActiveTexture(GL_TEXTURE0);
	glEnable(GL_DEPTH_TEST);
	glDepthFunc(GL_GREATER);
	// The engine's front faces are clockwise as seen; the view maps to GL with a mirror, which makes them counter-clockwise.
	glFrontFace(GL_CCW);
	Calls += 16 + GLShading::MaxClipPlanes;
}

void FGLSceneDrawer::DrawMainPass(int32 NumViewPlanes, int32 NumPlanes, bool bTranslucent)
{
	const std::vector<FDraw>& Draws = DrawList.GetDraws();
	int32 BoundCull = -1;
	GLuint BoundArray = 0;
	GLuint BoundTexture = ~0u;
	int32 BoundBlend = -1;
	const float* BoundUV = nullptr;
	int32 BoundPlanes = -1;
	for (const FBatch& Batch : DrawList.GetBatches())
	{
		const FDraw& Draw = Draws[Batch.FirstDraw];
		if (Draw.bTranslucent != bTranslucent) continue;
		const int32 Blend = Draw.bTranslucent ? 2 : (Draw.bMasked ? 1 : 0);
		if (Blend != BoundBlend)
		{
			if (Blend == 2)
			{
				glEnable(GL_BLEND);
				glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
				glDepthMask(GL_FALSE);
			}
			else
			{
				glDisable(GL_BLEND);
				glDepthMask(GL_TRUE);
			}
			Uniform(&FGLProgram::AlphaCut, glProgramUniform1f, Blend == 1 ? MaskedAlphaCut : -1.0f);
			glUseProgram(Blend == 1 ? Masked->Program : Plain->Program);
			++Calls;
			BoundBlend = Blend;
			Calls += 3;
		}
		if (Draw.Cull != BoundCull)
		{
			if (Draw.Cull == 0)
				glDisable(GL_CULL_FACE);
			else
			{
				glEnable(GL_CULL_FACE);
				glCullFace(Draw.Cull == 1 ? GL_BACK : GL_FRONT);
			}
			BoundCull = Draw.Cull;
			Calls += 2;
		}
		if (Draw.Array.VertexArray != BoundArray)
		{
			glBindVertexArray(Draw.Array.VertexArray);
			BoundArray = Draw.Array.VertexArray;
			++Calls;
		}
		if (Draw.Texture != BoundTexture)
		{
			Uniform(&FGLProgram::Maps, glProgramUniform1i, MaterialMaps.Bind(Draw.Texture));
			BoundTexture = Draw.Texture;
			Calls += 2;
		}
		if (!BoundUV || std::memcmp(BoundUV, Draw.Shading->UVTransform, sizeof(float) * 4) != 0)
		{
			Uniform(&FGLProgram::UVTransform, glProgramUniform4fv, 1, Draw.Shading->UVTransform);
			BoundUV = Draw.Shading->UVTransform;
			++Calls;
		}
		const int32 DrawPlanes = Draw.bClipped ? NumPlanes : NumViewPlanes;
		if (DrawPlanes != BoundPlanes)
		{
			Uniform(&FGLProgram::NumClipPlanes, glProgramUniform1i, DrawPlanes);
			BoundPlanes = DrawPlanes;
			++Calls;
		}
		const auto* Offset = reinterpret_cast<const void*>(uintptr_t(Batch.FirstCommand) * sizeof(FIndirectCommand));
		glMultiDrawElementsIndirect(Draw.Mode, Draw.Array.IndexType, Offset, Batch.NumCommands, 0);
		++Calls;
	}
}

void FGLSceneDrawer::RunPasses(const UWorld& World, const FScenePictureView& View, bool bLinear, const FGLLightSet& Lights, bool bShadows)
{
	// The view's planes cut every draw; the clipping nodes' ones, after them, the clipping variants.
	TArray<FVector4> AllPlanes = View.ClipPlanes;
	const int32 NumViewPlanes = FMath::Min(AllPlanes.Num(), GLShading::MaxClipPlanes);
	AllPlanes.Append(GLClipPlanes::FromCollection(World));
	const int32 NumPlanes = FMath::Min(AllPlanes.Num(), GLShading::MaxClipPlanes);
	std::vector<float> Planes;
	for (int32 Index = 0; Index < NumPlanes; ++Index)
	{
		const FVector4& Plane = AllPlanes[Index];
		Planes.insert(Planes.end(), {Plane.X, Plane.Y, Plane.Z, Plane.W});
	}

	Effects.Reset(Lights.Num);
	Profiles.Clear();
	for (int32 Light = 0; Light < Lights.Num; ++Light) Effects.LightEffects[Light * 4 + 1] = float(Profiles.Add(Lights.Profiles[Light]));
	ShadowMaps.Plan(Lights, DrawList.GetDraws(), FMath::Max(View.SizeX, View.SizeY), bShadows, Effects);
	Calls += ShadowMaps.Draw(DrawList, MaterialMaps, Effects, Planes, NumViewPlanes);

	StartPasses(World, View, bLinear, Lights, Planes);
	ShadowMaps.Bind();
	Profiles.Bind();
	Calls += 6;
	const int32 NumEyes = View.bStereo ? 2 : 1;
	const FVector HalfStep = View.Rotation.Quaternion().GetAxisY() * (FFrameCulling::EyeDistance * 0.5f);
	for (int32 EyeIndex = 0; EyeIndex < NumEyes; ++EyeIndex)
	{
		const int32 Left = View.bStereo ? EyeIndex * (View.SizeX / 2) : 0;
		const int32 Width = View.bStereo ? (EyeIndex == 0 ? View.SizeX / 2 : View.SizeX - View.SizeX / 2) : View.SizeX;
		const FVector Eye = !View.bStereo ? View.Location : (EyeIndex == 0 ? View.Location - HalfStep : View.Location + HalfStep);
		float Matrix[16];
		ViewProjection(Eye, View.Rotation, View.FOVDegrees, float(Width) / float(View.SizeY), Matrix);
		glViewport(Left, 0, Width, View.SizeY);
		Uniform(&FGLProgram::ViewProjection, glProgramUniformMatrix4fv, 1, GL_FALSE, Matrix);
		Uniform(&FGLProgram::Eye, glProgramUniform3f, Eye.X, Eye.Y, Eye.Z);
		Calls += 3;
		Effects.SetFog(Lights.Fog, Eye);
		Calls += Effects.Apply(Plain->Program, Plain->Effects) + Effects.Apply(Masked->Program, Masked->Effects);

		DrawMainPass(NumViewPlanes, NumPlanes, false);
		// What nothing covers takes the clear colour before the translucent parts blend over it.
		Calls += ToneMapping.DrawBackground(
			View.Rotation, View.FOVDegrees, float(Width) / float(View.SizeY), View.ClearColor, GLShading::Exposure, Effects);
		EnableClipDistances(NumPlanes);
		DrawMainPass(NumViewPlanes, NumPlanes, true);
		Calls += DrawOutlines(DrawList.GetDraws(), DrawList.GetFirstOutlineCommand(), Width, View.SizeY, NumViewPlanes);
	}
}
}

namespace OpenGLDrv
{
std::unique_ptr<ISceneDrawer> MakeSceneDrawer()
{
	auto Drawer = std::make_unique<FGLSceneDrawer>();
	std::string Error;
	if (!Drawer->Start(Error))
	{
		std::fprintf(stderr, "OpenGL: %s; nothing is drawn (headless)\n", Error.c_str());
		std::fflush(stderr);
		return nullptr;
	}
	return Drawer;
}

void RegisterSceneDrawer()
{
	StandIn::SetSceneDrawerMaker(&MakeSceneDrawer);
}
}
