#pragma once

// A picture's draws between their collection and the passes that run
// them: one record per mesh element seen, put in drawing order by one
// packed key each, then turned into indirect commands (a command per run
// of draws of the same geometry, instanced over them) and batches (a
// multi-draw call per run of commands in the same state).
//
// The order: what the main pass draws first, opaque before translucent;
// opaque and masked draws grouped by state (each change ends a multi-draw
// call) and then by geometry; translucent ones farthest first, in record
// order where equally far. What is drawn into custom depth only goes last,
// out of the main pass's commands. The shadow casters' commands follow, in
// the same order, grouped by what the shadow maps draw with.

#include "GLGeometryCache.h"
#include "GLInstance.h"

#include "CoreMinimal.h"

#include <epoxy/gl.h>

#include <vector>

struct FGLMaterialShading;

// As glMultiDrawElementsIndirect reads it.
struct FIndirectCommand
{
	GLuint Count;
	GLuint InstanceCount;
	GLuint FirstIndex;
	GLint BaseVertex;
	GLuint BaseInstance;
};

struct FBatch
{
	size_t FirstDraw;
	GLuint FirstCommand;
	GLsizei NumCommands;
};

struct FDraw
{
	FGLVertexArray Array;
	GLenum Mode = GL_TRIANGLES;
	GLsizei Count = 0;
	uint32 FirstIndex = 0;
	GLint BaseVertex = 0;
	// The set of the material's maps (FGLMaterialMaps).
	GLuint Texture = 0;
	const FGLMaterialShading* Shading = nullptr;
	// Cull state: 0 none, 1 back faces, 2 front faces (a mirroring transform).
	int32 Cull = 1;
	bool bTranslucent = false;
	bool bMasked = false;
	// Cut by the clipping nodes' planes as well as the view's.
	bool bClipped = false;
	// Drawn in the main pass, and into custom depth (outlined).
	bool bMainPass = true;
	bool bCustomDepth = false;
	// Drawn into the shadow maps (opaque, masked and translucent draws of primitives that cast shadows).
	bool bCastShadow = false;
	float Distance = 0.0f;
	// The primitive's bounding sphere: centre, radius.
	FVector4 Bounds = FVector4(0.0f, 0.0f, 0.0f, 0.0f);
	FGLInstance Instance;
	// Orders of first appearance of the array and the texture: groups follow the draw record, not addresses.
	int32 ArrayOrder = 0;
	int32 TextureOrder = 0;
	int32 Order = 0;
};

// Whether two draws can go in one multi-draw call, of the main pass or of the shadow maps (which draw both
// faces and need the texture only for the alpha cut or coverage).
bool SameDrawState(const FDraw& A, const FDraw& B);
bool SameShadowState(const FDraw& A, const FDraw& B);

// The draws of a picture in drawing order, with their commands.
class FGLDrawList
{
public:
	std::vector<FDraw>& StartCollecting()
	{
		Draws.clear();
		return Draws;
	}
	// Puts the collected draws in drawing order.
	void Sort();
	// Makes the commands and batches of the sorted draws.
	void BuildCommands();

	const std::vector<FDraw>& GetDraws() const { return Draws; }
	const std::vector<FIndirectCommand>& GetCommands() const { return Commands; }
	const std::vector<FBatch>& GetBatches() const { return Batches; }
	// The outlined draws' commands follow the main pass's, one each, in draw order.
	GLuint GetFirstOutlineCommand() const { return FirstOutlineCommand; }
	// The shadow casters' batches, their commands after the outlines'.
	const std::vector<FBatch>& GetShadowBatches() const { return ShadowBatches; }

private:
	struct FSortKey
	{
		unsigned __int128 Key;
		uint32 Index;
		bool operator<(const FSortKey& Other) const { return Key < Other.Key || (Key == Other.Key && Index < Other.Index); }
	};
	static unsigned __int128 KeyOf(const FDraw& Draw);
	// Commands for the runs of draws from Begin to End that Taken takes, a batch per run of commands that Same
	// lets share a call, into Out.
	template <typename FTaken, typename FSame>
	void AddBatches(size_t Begin, size_t End, FTaken Taken, FSame Same, std::vector<FBatch>& Out);

	// Kept between pictures: a large scene's draws would otherwise be fresh memory (page faults) every time.
	std::vector<FDraw> Draws;
	std::vector<FDraw> SortedDraws;
	std::vector<FSortKey> Keys;
	std::vector<FIndirectCommand> Commands;
	std::vector<FBatch> Batches;
	std::vector<FBatch> ShadowBatches;
	GLuint FirstOutlineCommand = 0;
};
