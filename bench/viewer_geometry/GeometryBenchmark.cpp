// Load-time costs of a large mesh and a large texture: the scene reader fills
// the vertex, normal, texture-coordinate and index tables of a mesh from the
// file's doubles (1M vertices, 2M triangles), and every texture gets its mip
// chain built on the CPU (4096 by 4096, both filters).

#include "CoreUObject.h"
#include "QuarelData.h"
#include "QuarelTables.h"
#include "Textures/Texture2D.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
constexpr int32 NumVertices = 1 << 20;
constexpr int32 NumIndices = 6 * NumVertices;
constexpr int32 TextureSize = 4096;

// A wavy grid of positions with unit normals, as a scene file carries them.
struct FFileTables
{
	std::vector<double> Positions;
	std::vector<double> Normals;
	std::vector<double> UVs;
	std::vector<uint32> Indices;

	FFileTables()
	{
		Positions.reserve(3 * NumVertices);
		Normals.reserve(3 * NumVertices);
		UVs.reserve(2 * NumVertices);
		Indices.reserve(NumIndices);
		for (int32 Index = 0; Index < NumVertices; ++Index)
		{
			const double U = (Index % 1024) / 1023.0;
			const double V = (Index / 1024) / 1023.0;
			Positions.insert(Positions.end(), {U * 100.0, V * 100.0, std::sin(U * 20.0) * 5.0});
			const double Length = std::sqrt(1.0 + std::cos(U * 20.0) * std::cos(U * 20.0));
			Normals.insert(Normals.end(), {-std::cos(U * 20.0) / Length, 0.0, 1.0 / Length});
			UVs.insert(UVs.end(), {U, V});
			Indices.insert(Indices.end(),
				{uint32(Index), uint32((Index + 1) % NumVertices), uint32((Index + 1024) % NumVertices), uint32((Index + 1) % NumVertices),
					uint32((Index + 1025) % NumVertices), uint32((Index + 1024) % NumVertices)});
		}
	}
};

const FFileTables& FileTables()
{
	static const FFileTables Tables;
	return Tables;
}

void BM_FillGeometryTables(benchmark::State& State)
{
	const FFileTables& File = FileTables();
	for (auto _ : State)
	{
		FQuarelVertexTable Vertices;
		FQuarelNormalTable Normals;
		FQuarelUVTable UVs;
		FQuarelIndexTable Indices;
		Vertices.FillFromFileValues(File.Positions.data(), static_cast<int32>(File.Positions.size()));
		Normals.FillFromFileValues(File.Normals.data(), static_cast<int32>(File.Normals.size()));
		UVs.FillFromFileValues(File.UVs.data(), static_cast<int32>(File.UVs.size()));
		Indices.FillFromFileValues(File.Indices.data(), static_cast<int32>(File.Indices.size()));
		benchmark::DoNotOptimize(Vertices.Bounds);
		benchmark::DoNotOptimize(Indices.Elements.GetData());
	}
	State.SetItemsProcessed(State.iterations() * NumVertices);
	State.counters["vertices"] = NumVertices;
}
BENCHMARK(BM_FillGeometryTables)->Unit(benchmark::kMillisecond);

// The filled tables handed to the (headless) RHI: one static buffer each.
void BM_UploadGeometryBuffers(benchmark::State& State)
{
	const FFileTables& File = FileTables();
	FQuarelVertexTable Vertices;
	FQuarelIndexTable Indices;
	Vertices.FillFromFileValues(File.Positions.data(), static_cast<int32>(File.Positions.size()));
	Indices.FillFromFileValues(File.Indices.data(), static_cast<int32>(File.Indices.size()));
	for (auto _ : State)
	{
		Vertices.GetBuffer()->InitResource();
		Indices.GetBuffer()->InitResource();
		Vertices.GetBuffer()->ReleaseResource();
		Indices.GetBuffer()->ReleaseResource();
	}
	State.SetBytesProcessed(State.iterations() * (int64(Vertices.Elements.Num()) * 12 + int64(Indices.Elements.Num()) * 4));
}
BENCHMARK(BM_UploadGeometryBuffers)->Unit(benchmark::kMillisecond);

void BM_GenerateMipChain(benchmark::State& State)
{
	const bool bPreserveCoverage = State.range(0) != 0;
	UQuarelData* Data = NewObject<UQuarelData>(GetTransientPackage());
	UTexture2D* Texture = UTexture2D::CreateTransient(TextureSize, TextureSize, PF_B8G8R8A8);
	FTexturePlatformData& Levels = *Texture->PlatformData;
	uint8* Texels = static_cast<uint8*>(Levels.Mips[0].BulkData.Lock(LOCK_READ_WRITE));
	for (int64 Byte = 0; Byte < int64(TextureSize) * TextureSize * 4; ++Byte) Texels[Byte] = uint8((Byte * 2654435761u) >> 24);
	Levels.Mips[0].BulkData.Unlock();
	for (auto _ : State)
	{
		Data->GenerateTextureMipmaps<uint8>(Texture, bPreserveCoverage);
		State.PauseTiming();
		Levels.Mips.RemoveAt(1, Levels.Mips.Num() - 1);
		State.ResumeTiming();
	}
	// Every level reads nine texels per texel it writes; level 1 dominates.
	State.SetItemsProcessed(State.iterations() * int64(TextureSize) * TextureSize);
	State.SetLabel(bPreserveCoverage ? "coverage-preserving" : "plain");
}
BENCHMARK(BM_GenerateMipChain)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
}
