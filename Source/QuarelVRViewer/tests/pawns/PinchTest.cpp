#include "PointerPawnFixture.h"
#include "Quarel360Character.h"
#include "QuarelMechanicalCharacter.h"

namespace
{
// How far one pixel of pinch zooms: the mechanical pawn moves towards its
// centre, the 360 pawn narrows its field of view.
template <typename PawnType>
struct PinchScale;
template <>
struct PinchScale<AQuarelMechanicalCharacter>
{
	static constexpr float PerPixel = 0.1f * 0.05f;
};
template <>
struct PinchScale<AQuarel360Character>
{
	static constexpr float PerPixel = 10.0f * 0.025f;
};

// Both records read the one mouse, so the two fingers are written into them.
template <typename PawnType>
class PinchTest : public PointerPawnTest<PawnType>
{
protected:
	void Fingers(float Apart, int32 SecondState = FQuarelInputData::Dragging)
	{
		TArray<FQuarelInputData>& Records = this->Pawn->GetInputHandler()->GetMutableInputData();
		ASSERT_EQ(Records.Num(), 2);
		Records[0].State = FQuarelInputData::Dragging;
		Records[0].Position = FVector2D(100.0f, 100.0f);
		Records[0].Delta = FVector2D(0.0f, 0.0f);
		Records[1].State = SecondState;
		Records[1].Position = FVector2D(100.0f + Apart, 100.0f);
		this->Frame();
	}
};

using PinchingPawns = ::testing::Types<AQuarelMechanicalCharacter, AQuarel360Character>;
TYPED_TEST_SUITE(PinchTest, PinchingPawns);

// t = clamp(15 dt) = 0.25 at 60 frames a second takes a quarter each frame.
TYPED_TEST(PinchTest, APinchZoomsFromItsSecondFrame)
{
	constexpr float Kept = 0.75f;
	const float PerPixel = PinchScale<TypeParam>::PerPixel;
	struct Case
	{
		const char* Name;
		float Change;
	};
	for (const Case& Each : {Case{"spread", 60.0f}, Case{"squeeze", -40.0f}})
	{
		SCOPED_TRACE(Each.Name);
		this->Fingers(200.0f);
		const float Primed = this->Pawn->GetPendingZoom();
		this->Fingers(200.0f + Each.Change);
		EXPECT_NEAR(this->Pawn->GetPendingZoom(), (Primed + Each.Change * PerPixel) * Kept, 1e-4f);

		// A lifted finger ends the pinch: the next one starts from nothing.
		this->Fingers(0.0f, FQuarelInputData::Released);
		const float Between = this->Pawn->GetPendingZoom();
		this->Fingers(500.0f);
		EXPECT_NEAR(this->Pawn->GetPendingZoom(), Between * Kept, 1e-4f) << "the first frame of a pinch only measures";
		for (int32 Settle = 0; Settle < 120; ++Settle) this->Fingers(500.0f, FQuarelInputData::Idle);
	}
}
}
