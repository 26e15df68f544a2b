/*
 * Parses a frame into pairs of GUID and matrix, then applies them to the scene's shared
 * transforms. Parsing needs nothing but the message; the entity lookup waits for Execute, so a
 * GUID unknown at that moment is passed over and the other pairs still apply.
 */
#include "Networking/QuarelTransformNetworkCommand.h"

#include "Networking/QuarelNetworkActor.h"
#include "Networking/QuarelNetworkMessage.h"
#include "QuarelData.h"
#include "QuarelEntity.h"
#include "QuarelProtobufReaderConversions.h"
#include "QuarelTransform.h"
#include "QuarelViewerGameState.h"

#include <cmath>

using namespace QuarelNetworkMessage;

namespace
{
bool IsFinite(const FMatrix& Matrix)
{
	for (int32 Row = 0; Row < 4; ++Row)
	{
		for (int32 Column = 0; Column < 4; ++Column)
		{
			if (!std::isfinite(Matrix.M[Row][Column])) return false;
		}
	}
	return true;
}
}

void FQuarelTransformNetworkCommand::Execute(AQuarelNetworkActor* Actor)
{
	AQuarelViewerGameState* GameState = Actor ? Actor->GetGameState() : nullptr;
	UQuarelData* Data = GameState ? GameState->GetQuarelData() : nullptr;
	if (!Data) return;
	for (const FGuidMatrix& Pair : Transforms)
	{
		FQuarelEntity* Entity = Data->GetQuarelEntity(Pair.Key);
		// The type test must precede the static_cast below, which does no check at run time.
		if (!Entity || Entity->GetEntityType() != EQuarelEntityType::TransformEntity) continue;
		const TSharedPtr<IQuarelObject> Object = Entity->GetQuarelObject();
		auto* Transform = static_cast<FQuarelTransform*>(Object.Get());
		if (!Transform) continue;
		Transform->SetTransform(Pair.Value, true);
		Actor->NoteTransformSet(Pair.Key);
	}
}

IQuarelNetworkCommand* FQuarelNetCmdTransformFactory::CreateCommand(TArray<uint8>& Message)
{
	// A frame without records is accepted and gives a command that changes nothing.
	if (!HoldsFrame(Message, 0)) return nullptr;
	const int64 FrameEnd = int64(GetLength(Message)) + 4;
	TArray<FQuarelTransformNetworkCommand::FGuidMatrix> Transforms;
	// With L = 332 the frame ends at 336, so records start at 8 and 172 and the second ends
	// exactly at 336. The end comes from L, so bytes beyond the announced frame are not read.
	for (int64 Record = HeaderSize; Record + RecordSize <= FrameEnd; Record += RecordSize)
	{
		const int32 At = static_cast<int32>(Record);
		double Values[16];
		for (int32 Value = 0; Value < 16; ++Value) Values[Value] = ReadDouble(Message, At + GuidSize + 8 * Value);
		const FMatrix Matrix = QuarelReaderConversions::ConvertMatrix(Values);
		if (!IsFinite(Matrix)) continue;
		Transforms.Emplace(FromQuarelGuid(Message, At), Matrix);
	}
	return new FQuarelTransformNetworkCommand(std::move(Transforms));
}
