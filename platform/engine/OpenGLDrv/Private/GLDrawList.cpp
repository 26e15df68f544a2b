#include "GLDrawList.h"

#include "GLMaterialShading.h"

#include <algorithm>
#include <cstring>

namespace
{
using FKey = unsigned __int128;

// Orders past what a field holds share its last value: their draws then sort by what follows, and their
// batches only break more often (the state is compared in full).
FKey Field(uint64 Value, uint64 Bits, int32 Shift)
{
	return FKey(std::min<uint64>(Value, (uint64(1) << Bits) - 1)) << Shift;
}
}

bool SameDrawState(const FDraw& A, const FDraw& B)
{
	return A.bTranslucent == B.bTranslucent && A.bMasked == B.bMasked && A.Cull == B.Cull && A.bClipped == B.bClipped && A.Texture == B.Texture &&
		A.Mode == B.Mode && A.Array.VertexArray == B.Array.VertexArray && A.Array.IndexType == B.Array.IndexType &&
		(A.Shading == B.Shading || std::memcmp(A.Shading->UVTransform, B.Shading->UVTransform, sizeof(float) * 4) == 0);
}

bool SameShadowState(const FDraw& A, const FDraw& B)
{
	return A.bMasked == B.bMasked && A.bTranslucent == B.bTranslucent && A.bClipped == B.bClipped && A.Mode == B.Mode &&
		A.Array.VertexArray == B.Array.VertexArray && A.Array.IndexType == B.Array.IndexType &&
		(!(A.bMasked || A.bTranslucent) ||
			(A.Texture == B.Texture &&
				(A.Shading == B.Shading || std::memcmp(A.Shading->UVTransform, B.Shading->UVTransform, sizeof(float) * 4) == 0)));
}

// From the top bit down: out of the main pass, translucent; then for translucent draws the distance, farthest
// first (a distance is never negative, so its bits order as it does); for the others masked, cull, clipped,
// texture, primitive mode, vertex array, first index and index count. Equal keys keep the record's order.
FKey FGLDrawList::KeyOf(const FDraw& Draw)
{
	FKey Key = Field(Draw.bMainPass ? 0 : 1, 1, 127) | Field(Draw.bTranslucent ? 1 : 0, 1, 126);
	if (Draw.bTranslucent)
	{
		uint32 Bits = 0;
		std::memcpy(&Bits, &Draw.Distance, sizeof(Bits));
		return Key | Field(~Bits, 32, 94);
	}
	return Key | Field(Draw.bMasked ? 1 : 0, 1, 125) | Field(uint64(Draw.Cull), 2, 123) | Field(Draw.bClipped ? 1 : 0, 1, 122) |
		Field(uint64(Draw.TextureOrder), 22, 100) | Field(uint64(Draw.Mode), 3, 97) | Field(uint64(Draw.ArrayOrder), 22, 75) |
		Field(Draw.FirstIndex, 32, 43) | Field(uint64(uint32(Draw.Count)), 32, 11);
}

void FGLDrawList::Sort()
{
	Keys.resize(Draws.size());
	for (size_t Index = 0; Index < Draws.size(); ++Index) Keys[Index] = {KeyOf(Draws[Index]), uint32(Index)};
	// A scene's geometry goes into the arena in the order its draws come, so they mostly come in order already.
	if (std::is_sorted(Keys.begin(), Keys.end())) return;
	std::sort(Keys.begin(), Keys.end());
	// The records are large to move: their keys are sorted, then the records copied once.
	SortedDraws.clear();
	SortedDraws.reserve(Draws.size());
	for (const FSortKey& Key : Keys) SortedDraws.push_back(Draws[Key.Index]);
	Draws.swap(SortedDraws);
}

void FGLDrawList::BuildCommands()
{
	Commands.clear();
	Batches.clear();
	ShadowBatches.clear();
	// Translucent draws keep their order, as commands of a call run in order.
	const size_t NumMain = size_t(std::count_if(Draws.begin(), Draws.end(), [](const FDraw& Draw) { return Draw.bMainPass; }));
	AddBatches(
		0, NumMain, [](const FDraw&) { return true; }, SameDrawState, Batches);
	FirstOutlineCommand = GLuint(Commands.size());
	for (size_t Index = 0; Index < Draws.size(); ++Index)
	{
		const FDraw& Draw = Draws[Index];
		if (Draw.bCustomDepth) Commands.push_back({GLuint(Draw.Count), 1, Draw.FirstIndex, Draw.BaseVertex, GLuint(Index)});
	}
	AddBatches(
		0, Draws.size(), [](const FDraw& Draw) { return Draw.bCastShadow; }, SameShadowState, ShadowBatches);
}

template <typename FTaken, typename FSame>
void FGLDrawList::AddBatches(size_t Begin, size_t End, FTaken Taken, FSame Same, std::vector<FBatch>& Out)
{
	for (size_t First = Begin; First < End;)
	{
		const FDraw& Draw = Draws[First];
		if (!Taken(Draw))
		{
			++First;
			continue;
		}
		size_t Next = First + 1;
		while (!Draw.bTranslucent && Next < End && Taken(Draws[Next]) && Same(Draws[Next], Draw) && Draws[Next].FirstIndex == Draw.FirstIndex &&
			Draws[Next].Count == Draw.Count && Draws[Next].BaseVertex == Draw.BaseVertex)
		{
			++Next;
		}
		if (Out.empty() || !Same(Draws[Out.back().FirstDraw], Draw)) Out.push_back({First, GLuint(Commands.size()), 0});
		Commands.push_back({GLuint(Draw.Count), GLuint(Next - First), Draw.FirstIndex, Draw.BaseVertex, GLuint(First)});
		++Out.back().NumCommands;
		First = Next;
	}
}
