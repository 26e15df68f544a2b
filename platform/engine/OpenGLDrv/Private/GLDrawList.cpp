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
	// Translucent draws keep their order, as commands of a call run in order.
	Commands.clear();
	Batches.clear();
	const size_t NumMain = size_t(std::count_if(Draws.begin(), Draws.end(), [](const FDraw& Draw) { return Draw.bMainPass; }));
	for (size_t First = 0; First < NumMain;)
	{
		const FDraw& Draw = Draws[First];
		size_t End = First + 1;
		while (!Draw.bTranslucent && End < NumMain && SameDrawState(Draws[End], Draw) && Draws[End].FirstIndex == Draw.FirstIndex &&
			Draws[End].Count == Draw.Count && Draws[End].BaseVertex == Draw.BaseVertex)
		{
			++End;
		}
		if (Batches.empty() || !SameDrawState(Draws[Batches.back().FirstDraw], Draw))
		{
			Batches.push_back({First, GLuint(Commands.size()), 0});
		}
		Commands.push_back({GLuint(Draw.Count), GLuint(End - First), Draw.FirstIndex, Draw.BaseVertex, GLuint(First)});
		++Batches.back().NumCommands;
		First = End;
	}
	FirstOutlineCommand = GLuint(Commands.size());
	for (size_t Index = 0; Index < Draws.size(); ++Index)
	{
		const FDraw& Draw = Draws[Index];
		if (Draw.bCustomDepth) Commands.push_back({GLuint(Draw.Count), 1, Draw.FirstIndex, Draw.BaseVertex, GLuint(Index)});
	}
}
