#include "AR/QuarelARPawn.h"
#include "Components/SceneComponent.h"
#include "PointerPawnFixture.h"
#include "QuarelTransformNode.h"
#include "QuarelViewerSceneManager.h"

namespace
{
// Presses land on the model, so they move it.
UCLASS()
class APressOnModelAR : public AQuarelARPawn
{
	GENERATED_BODY(APressOnModelAR, AQuarelARPawn)

public:
	bool GetHitTargetByChannel(FHitResult& Hit, ECollisionChannel /*Channel*/) override
	{
		Hit.bBlockingHit = true;
		Hit.Actor = GetModel();
		return GetModel() != nullptr;
	}
};
DEFINE_UCLASS(APressOnModelAR)

// The AR pawn with a plain model; both records read the one mouse, so the
// two fingers are written into them.
class ARPinchTest : public PointerPawnTest<APressOnModelAR>
{
protected:
	AQuarelTransformNode* Model = nullptr;

	void BeforeSpawn() override
	{
		Model = World()->SpawnActor<AQuarelTransformNode>(FVector::ZeroVector, FRotator::ZeroRotator);
		Model->GetRootComponent()->SetMobility(EComponentMobility::Movable);
		GameState()->GetSceneManager()->SetTheScene(Model);
	}

	void Fingers(float Apart)
	{
		TArray<FQuarelInputData>& Records = Pawn->GetInputHandler()->GetMutableInputData();
		ASSERT_EQ(Records.Num(), 2);
		for (int32 Index = 0; Index < 2; ++Index)
		{
			Records[Index].State = FQuarelInputData::Dragging;
			Records[Index].Position = FVector2D(100.0f + Index * Apart, 100.0f);
			Records[Index].Delta = FVector2D(0.0f, 0.0f);
		}
		Frame();
	}
};

// Scale grows by 0.1 * 0.05 = 0.005 per pixel the fingers part, from the second frame.
TEST_F(ARPinchTest, PinchScalesTheModelFromItsSecondFrame)
{
	Pawn->GetInputHandler()->BeginClick(0);
	Frame();
	ASSERT_TRUE(Pawn->IsMovingModel());
	const FVector Start = Model->GetActorScale3D();
	Fingers(200.0f);
	ASSERT_TRUE(Pawn->IsMovingModel());
	EXPECT_TRUE(Model->GetActorScale3D().Equals(Start)) << "the first frame only measures";
	Fingers(260.0f);
	EXPECT_TRUE(Model->GetActorScale3D().Equals(Start * 1.3f, 1e-4f));
	Fingers(260.0f);
	EXPECT_TRUE(Model->GetActorScale3D().Equals(Start * 1.3f, 1e-4f)) << "fingers at rest change nothing";
	Fingers(160.0f);
	EXPECT_TRUE(Model->GetActorScale3D().Equals(Start * 1.3f * 0.5f, 1e-4f));
}
}
