// The viewport's picture, 1920 by 1080, drawn by the GL backend and read
// back, on the viewer's generated scenes (groups of 1,000 meshes of 20
// triangles, each mesh with its own tables) of 10k and 100k meshes in
// mechanical mode: as pictures are drawn (the sun's shadows, 4x
// multisampling; the iteration time), and, in the same run, with both off
// (each iteration draws both, one after the other), and a bare GL draw of the same world-space triangles from one buffer with
// a flat shader, read back the same way: triangles_per_s of each, the
// bare draw's over the picture's (picture_over_bare), and the picture's
// time over that without shadows and multisampling (full_over_plain).
// gl_calls: the GL calls the picture made. The iteration time is the wall
// clock (GL work runs on llvmpipe's own threads).

#include "CoreUObject.h"
#include "GLContext.h"
#include "HAL/PlatformMisc.h"
#include "Misc/CommandLine.h"
#include "OpenGLDrv.h"
#include "Rendering/LocalVertexFactory.h"
#include "Rendering/PrimitiveSceneProxy.h"
#include "Rendering/SceneDrawer.h"
#include "Rendering/ViewCulling.h"
#include "SceneBuilder.h"
#include "World/Engine.h"
#include "World/World.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace
{
namespace qsw = quarel_scene_writer;

// Times the viewport's picture at two qualities and a bare GL draw of the same visible triangles,
// so that the drawer's cost can be read as ratios. A case writes or reuses a scene file, opens a
// level on it, ticks it and then fixes one view; the pictures, the bare draw's triangles and its
// matrix all come from that view. Medians, not means, feed the ratios, so one slow run hardly
// moves them. The command line, the scene drawer and the picture quality outlive a case, so a case
// that runs to its end resets or releases them.
constexpr int MeshesPerGroup = 1000;
constexpr int TrianglesPerMesh = 20;

// The file is written only when it does not exist yet, so later runs skip the generation. Its name
// carries the group count alone (10 gives quarel-bench-scene-10-groups.vrzel); after a change to
// the two constants above, delete the kept files.
std::string LargeScenePath(int Groups)
{
	const std::string File = (std::filesystem::temp_directory_path() / ("quarel-bench-scene-" + std::to_string(Groups) + "-groups.vrzel")).string();
	if (!std::filesystem::exists(File)) qsw::writeDocument(qsw::largeScene(Groups, MeshesPerGroup, TrianglesPerMesh), File);
	return File;
}

// The scene's path reaches the level through the command line alone, so that has to be set before
// LoadMap. The engine object is made once and initialised again for each case. Returns null when
// the map does not load.
UWorld* OpenLevel(const std::string& Scene)
{
	FCommandLine::Set(UTF8_TO_TCHAR(("-Mech -scene=" + Scene).c_str()));
	if (!GEngine) GEngine = NewObject<UEngine>(GetTransientPackage(), TEXT("GameEngine"));
	GEngine->Init();
	FString Error;
	if (!GEngine->LoadMap(FURL(TEXT("/Game/Maps/BasicLevel")), Error)) return nullptr;
	return GEngine->GetGameWorld();
}

// Undoes OpenLevel but keeps GEngine for the next case. PreExit comes before the garbage
// collection, so that what it lets go can be collected here, outside any timing; the exit request
// is cleared so that it does not carry over.
void CloseLevel()
{
	GEngine->PreExit();
	FCommandLine::Set(TEXT(""));
	FPlatformMisc::ResetExitRequest();
	CollectGarbage();
}

// The world-space triangles the view's draws hold, three positions each.
std::vector<float> SeenTriangles(const UWorld& World, const FScenePictureView& View)
{
	TArray<int32> Seen;
	// Culls with the picture's own camera, so the bare draw gets the triangles in view and not the
	// whole scene. The casts keep the aspect a fraction: 1920 / 1080 is 1.78, where integers would
	// give 1.
	const FSceneCullingTable& Table = World.CullKeptScene(
		FFrameCulling::ForCamera(View.Location, View.Rotation, View.FOVDegrees, float(View.SizeX) / float(View.SizeY), false), Seen);
	FSceneViewFamily Family;
	FSceneView SceneView;
	SceneView.Family = &Family;
	Family.Views.Add(&SceneView);
	FMeshElementCollector Collector(1, Family.GetFeatureLevel());
	Table.RecordDraws(Seen, Family, Collector);
	std::vector<float> Out;
	for (const FMeshBatchAndRelevance& Entry : Collector.GetMeshBatches(0))
	{
		const auto* Factory = dynamic_cast<const FLocalVertexFactory*>(Entry.Mesh.VertexFactory);
		const FMeshBatchElement& Element = Entry.Mesh.Elements[0];
		// Batches without a local vertex factory, an index buffer or positions are left out, and
		// so do not count as triangles either.
		if (!Factory || !Element.IndexBuffer || !Factory->GetData().PositionComponent.VertexBuffer) continue;
		const FRHIVertexBuffer* Positions = Factory->GetData().PositionComponent.VertexBuffer->VertexBufferRHI.GetReference();
		const FRHIIndexBuffer* Indices = Element.IndexBuffer->IndexBufferRHI.GetReference();
		// The indices are read as uint32 below, which holds only for a stride of 4 bytes.
		if (!Positions || !Indices || Indices->GetStride() != 4) continue;
		const FMatrix& ToWorld = Entry.PrimitiveSceneProxy->GetLocalToWorld();
		const auto* Index = reinterpret_cast<const uint32*>(Indices->GetData());
		const uint32 Stride = Factory->GetData().PositionComponent.Stride;
		for (uint32 Corner = 0; Corner < Element.NumPrimitives * 3; ++Corner)
		{
			FVector Local;
			// Positions are found by byte offset, since a vertex may hold more than its position:
			// index 7 at a stride of 12 starts at byte 84. The size_t cast keeps the product from
			// wrapping at 32 bits.
			std::memcpy(&Local, Positions->GetData() + size_t(Index[Element.FirstIndex + Corner]) * Stride, sizeof(FVector));
			// The mesh's transform is applied here, so that one draw call with a single matrix can
			// cover all meshes.
			const FVector At = ToWorld.TransformPosition(Local).ToVector();
			Out.insert(Out.end(), {At.X, At.Y, At.Z});
		}
	}
	return Out;
}

// A flat-shaded draw of Triangles from one buffer into its own 1080p framebuffer.
class FBareDraw
{
public:
	// Sets up all GL state once and leaves the program, vertex array and framebuffer bound; Draw
	// relies on these bindings. Triangles holds three floats a corner, and GL copies them, so the
	// vector is not needed afterwards. Returns false when there is no context or the framebuffer
	// is incomplete.
	bool Start(const std::vector<float>& Triangles, const float ViewProjection[16], int32 InSizeX, int32 InSizeY)
	{
		std::string Error;
		if (!Context.Create(Error)) return false;
		SizeX = InSizeX;
		SizeY = InSizeY;
		Count = GLsizei(Triangles.size() / 3);
		const char* Vertex = "#version 450 core\nlayout(location=0) in vec3 p; uniform mat4 m; void main(){ gl_Position = m * vec4(p, 1.0); }\n";
		const char* Fragment = "#version 450 core\nout vec4 c; void main(){ c = vec4(0.8, 0.8, 0.8, 1.0); }\n";
		Program = glCreateProgram();
		for (auto [Stage, Source] : {std::pair<GLenum, const char*>{GL_VERTEX_SHADER, Vertex}, {GL_FRAGMENT_SHADER, Fragment}})
		{
			const GLuint Shader = glCreateShader(Stage);
			glShaderSource(Shader, 1, &Source, nullptr);
			glCompileShader(Shader);
			glAttachShader(Program, Shader);
			// An attached shader is only marked for deletion here and lives on until the program
			// lets it go.
			glDeleteShader(Shader);
		}
		glLinkProgram(Program);
		glUseProgram(Program);
		glUniformMatrix4fv(glGetUniformLocation(Program, "m"), 1, GL_FALSE, ViewProjection);
		glGenVertexArrays(1, &Array);
		glBindVertexArray(Array);
		glGenBuffers(1, &Buffer);
		glBindBuffer(GL_ARRAY_BUFFER, Buffer);
		glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(Triangles.size() * sizeof(float)), Triangles.data(), GL_STATIC_DRAW);
		glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
		glEnableVertexAttribArray(0);
		GLuint Renderbuffers[2];
		glGenRenderbuffers(2, Renderbuffers);
		glBindRenderbuffer(GL_RENDERBUFFER, Renderbuffers[0]);
		glRenderbufferStorage(GL_RENDERBUFFER, GL_SRGB8_ALPHA8, SizeX, SizeY);
		glBindRenderbuffer(GL_RENDERBUFFER, Renderbuffers[1]);
		glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH32F_STENCIL8, SizeX, SizeY);
		GLuint Framebuffer = 0;
		glGenFramebuffers(1, &Framebuffer);
		glBindFramebuffer(GL_FRAMEBUFFER, Framebuffer);
		glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, Renderbuffers[0]);
		glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, Renderbuffers[1]);
		// Depth is reversed: near is 1, far is 0. The zero-to-one clip range, the GREATER test and
		// Draw's clear to 0 belong together; with a clear to 1 no triangle would pass.
		glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
		glEnable(GL_DEPTH_TEST);
		glDepthFunc(GL_GREATER);
		glViewport(0, 0, SizeX, SizeY);
		Pixels.resize(size_t(SizeX) * SizeY * 4);
		return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
	}
	void Draw()
	{
		Context.MakeCurrent();
		glClearDepth(0.0);
		glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
		glDrawArrays(GL_TRIANGLES, 0, Count);
		// Reading back waits for the drawing to finish. Without it the timing would cover little
		// more than handing over the commands.
		glReadPixels(0, 0, SizeX, SizeY, GL_RGBA, GL_UNSIGNED_BYTE, Pixels.data());
	}

private:
	FGLContext Context;
	GLuint Program = 0;
	GLuint Array = 0;
	GLuint Buffer = 0;
	GLsizei Count = 0;
	int32 SizeX = 0;
	int32 SizeY = 0;
	std::vector<uint8> Pixels;
};

// The drawer's view matrix, made the same way (reversed depth, far plane at infinity).
void ViewProjection(const FScenePictureView& View, float Out[16])
{
	const FQuat Quat = View.Rotation.Quaternion();
	const FVector F = Quat.GetAxisX(), R = Quat.GetAxisY(), U = Quat.GetAxisZ();
	// Scale from the horizontal field of view: 90 degrees gives 1. The vertical scale follows from
	// the aspect, about 1.78 at 1920 by 1080.
	const double Sx = 1.0 / std::tan(View.FOVDegrees * 0.5 * 3.14159265358979 / 180.0);
	const double Sy = Sx * View.SizeX / View.SizeY;
	// Clip z is the constant 10 and w the distance along the view axis, so depth is 10 / w: 1 at
	// distance 10, 0.01 at 1000, towards 0 at infinity.
	const double Rows[4][4] = {{Sx * R.X, Sx * R.Y, Sx * R.Z, -Sx * FVector::DotProduct(R, View.Location)},
		{Sy * U.X, Sy * U.Y, Sy * U.Z, -Sy * FVector::DotProduct(U, View.Location)}, {0, 0, 0, 10.0},
		{F.X, F.Y, F.Z, -FVector::DotProduct(F, View.Location)}};
	// Rows are written out column by column, the order glUniformMatrix4fv expects when its
	// transpose flag is GL_FALSE.
	for (int C = 0; C < 4; ++C)
		for (int Row = 0; Row < 4; ++Row) Out[C * 4 + Row] = float(Rows[Row][C]);
}

void BM_ViewportPicture(benchmark::State& State)
{
	const int Groups = int(State.range(0));
	// Registered in each case, because the end of a case releases the drawer.
	OpenGLDrv::RegisterSceneDrawer();
	UWorld* World = OpenLevel(LargeScenePath(Groups));
	if (!World || !StandIn::GetSceneDrawer())
	{
		State.SkipWithError("no level or no GL context");
		if (World) CloseLevel();
		return;
	}
	// The world is ticked before the view is read and not again in this function, so the view and
	// the triangles stay those of the pictures.
	for (int Frame = 0; Frame < 3; ++Frame) GEngine->Tick(1.0f / 60.0f);
	const FScenePictureView View = StandIn::GetViewportPictureView(*World);
	const std::vector<float> Triangles = SeenTriangles(*World, View);
	// Nine floats make a triangle: 1,800,000 floats are 200,000 triangles.
	const double TriangleCount = double(Triangles.size() / 9);

	TArray<FColor> Pixels;
	int32 SizeX = 0, SizeY = 0;
	FScenePictureQuality Plain;
	Plain.Samples = 1;
	Plain.bShadows = false;
	// Each iteration the picture as drawn, then without shadows and multisampling: the two share the machine's
	// load as it changes.
	auto Take = [&](const FScenePictureQuality& Quality, std::vector<double>* Seconds) {
		StandIn::SetPictureQuality(Quality);
		const auto Start = std::chrono::steady_clock::now();
		StandIn::TakeViewportPicture(*World, Pixels, SizeX, SizeY);
		if (Seconds) Seconds->push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count());
	};
	// One untimed picture at each quality first, so that first-use work stays out of the timings.
	Take(Plain, nullptr);
	State.counters["plain_gl_calls"] = double(StandIn::GetSceneDrawer()->GetLastCallCount());
	Take(FScenePictureQuality(), nullptr);
	std::vector<double> PictureSeconds;
	std::vector<double> PlainSeconds;
	for (auto _ : State)
	{
		Take(FScenePictureQuality(), &PictureSeconds);
		// Only the full picture counts as the iteration's time; the plain one is reported through
		// its counters.
		State.SetIterationTime(PictureSeconds.back());
		Take(Plain, &PlainSeconds);
	}
	StandIn::SetPictureQuality(FScenePictureQuality());
	// The loop ends on a plain picture and the drawer reports its last picture's calls, so a full
	// one is drawn again before gl_calls is read.
	Take(FScenePictureQuality(), nullptr);
	State.counters["gl_calls"] = double(StandIn::GetSceneDrawer()->GetLastCallCount());
	State.counters["triangles"] = TriangleCount;

	// The bare draw, in the same run, as often.
	float Matrix[16];
	ViewProjection(View, Matrix);
	FBareDraw Bare;
	std::vector<double> BareSeconds;
	if (Bare.Start(Triangles, Matrix, View.SizeX, View.SizeY))
	{
		// Untimed, as for the pictures; the loop then takes as many runs as the picture had.
		Bare.Draw();
		for (size_t Run = 0; Run < PictureSeconds.size(); ++Run)
		{
			const auto Start = std::chrono::steady_clock::now();
			Bare.Draw();
			BareSeconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count());
		}
	}
	// Sorts its own copy. With ten values it returns the sixth smallest, and with none 0, which
	// the ratios below check before dividing.
	auto Median = [](std::vector<double> Values) {
		if (Values.empty()) return 0.0;
		std::sort(Values.begin(), Values.end());
		return Values[Values.size() / 2];
	};
	const double Picture = Median(PictureSeconds);
	const double BareMedian = Median(BareSeconds);
	State.counters["picture_ms_median"] = Picture * 1e3;
	State.counters["picture_ms_min"] = PictureSeconds.empty() ? 0.0 : *std::min_element(PictureSeconds.begin(), PictureSeconds.end()) * 1e3;
	State.counters["picture_ms_max"] = PictureSeconds.empty() ? 0.0 : *std::max_element(PictureSeconds.begin(), PictureSeconds.end()) * 1e3;
	State.counters["bare_ms_median"] = BareMedian * 1e3;
	State.counters["triangles_per_s"] = Picture > 0.0 ? TriangleCount / Picture : 0.0;
	State.counters["bare_triangles_per_s"] = BareMedian > 0.0 ? TriangleCount / BareMedian : 0.0;
	// The picture's triangle rate as a share of the bare draw's; the triangle count cancels out.
	// Medians of 50 ms and 20 ms give 0.4.
	State.counters["picture_over_bare"] = Picture > 0.0 && BareMedian > 0.0 ? BareMedian / Picture : 0.0;
	const double PlainMedian = Median(PlainSeconds);
	State.counters["plain_ms_median"] = PlainMedian * 1e3;
	State.counters["plain_ms_min"] = PlainSeconds.empty() ? 0.0 : *std::min_element(PlainSeconds.begin(), PlainSeconds.end()) * 1e3;
	State.counters["plain_ms_max"] = PlainSeconds.empty() ? 0.0 : *std::max_element(PlainSeconds.begin(), PlainSeconds.end()) * 1e3;
	State.counters["full_over_plain"] = PlainMedian > 0.0 ? Picture / PlainMedian : 0.0;
	StandIn::ReleaseSceneDrawer();
	CloseLevel();
}
// The arguments are groups, so 10 and 100 mean 10,000 and 100,000 meshes. UseManualTime makes the
// benchmark take the time set in the loop.
BENCHMARK(BM_ViewportPicture)->Arg(10)->Arg(100)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
}
