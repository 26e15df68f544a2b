/*
 * Checks how a timeline blends between two keys for transforms, basic materials and lights. Most
 * tests call Interpolate directly with the two keys and a fraction, where 0 is the first key and 1
 * the second. A transform blend comes back as a matrix, a material blend as the instance that
 * carries the result, and a light blend is read from the node's own light. The last test goes
 * through AddKeyFrame and seek instead, so a frame number between two keys takes the place of the
 * fraction.
 */
#include "AnimationWorld.h"

#include "Components/DirectionalLightComponent.h"
#include "Components/SpotLightComponent.h"
#include "QuarelBasicMaterial.h"

namespace
{
FMatrix Yaw(float Degrees)
{
	return FRotationMatrix(FRotator(0.0f, Degrees, 0.0f));
}

// One NaN or infinity among the sixteen elements is enough to fail the matrix.
bool IsFinite(const FMatrix& M)
{
	for (int32 Row = 0; Row < 4; ++Row)
		for (int32 Column = 0; Column < 4; ++Column)
			if (!FMath::IsFinite(M.M[Row][Column])) return false;
	return true;
}
}

using Type = UQuarelBasicMaterial::EQuarelMaterialType;

TEST_F(AnimationWorld, TransformBlendTurnsAboutTheCentreAlongTheShorterArc)
{
	// The centre lies off the origin, so a turn about the origin would give a different matrix and
	// fail.
	const FVector Centre(5.0f, 1.0f, 0.0f);
	const FMatrix Pivot = FTranslationMatrix(Centre);
	const FMatrix A = Translation(1.0f, 2.0f, 3.0f);
	// 200 degrees one way is 160 the other way, so the shorter arc is halved to -80 and not to
	// 100.
	const struct
	{
		const char* Name;
		float Turn;
		float HalfTurn;
	} Cases[] = {{"quarter turn", 90.0f, 45.0f}, {"long way round is the short way back", 200.0f, -80.0f}};
	for (const auto& Case : Cases)
	{
		// Matrices apply from left to right here: move the centre to the origin, turn, move it
		// back, then place with A. The turn leaves the centre alone, so A and B both take it to
		// (6, 3, 3).
		const FMatrix B = Pivot.Inverse() * Yaw(Case.Turn) * Pivot * A;
		const FMatrix Half = Timeline->Interpolate(A, B, Centre, 0.5);
		EXPECT_TRUE(MatrixNear(Half, Pivot.Inverse() * Yaw(Case.HalfTurn) * Pivot * A)) << Case.Name;
		// The point the centre marks stays where it is.
		EXPECT_TRUE(Half.TransformPosition(Centre).ToVector().Equals(A.TransformPosition(Centre).ToVector(), 1.0e-4f)) << Case.Name;
	}
}

TEST_F(AnimationWorld, TransformBlendMovesLinearlyAndSnapsToTheKeysNearTheEnds)
{
	const FMatrix A = Translation(0.0f, 0.0f, 0.0f);
	const FMatrix B = Translation(10.0f, -4.0f, 2.0f);
	const FVector Centre(3.0f, 3.0f, 3.0f);
	// A plain linear blend would already be 0.00005 off in X here, more than the 1.0e-6 tolerance
	// allows, so only a snap to A passes.
	EXPECT_TRUE(MatrixNear(Timeline->Interpolate(A, B, Centre, 0.000005), A, 1.0e-6f));
	EXPECT_TRUE(MatrixNear(Timeline->Interpolate(A, B, Centre, 0.999995), B));
	// A quarter of the way from zero to (10, -4, 2) is (2.5, -1, 0.5). There is no rotation, so
	// the centre has no influence.
	EXPECT_TRUE(MatrixNear(Timeline->Interpolate(A, B, Centre, 0.25), Translation(2.5f, -1.0f, 0.5f)));
	// Comparisons with NaN are false, so a NaN fraction slips past ordinary range checks; the
	// blend has to answer with the first key.
	EXPECT_TRUE(MatrixNear(Timeline->Interpolate(A, B, Centre, std::numeric_limits<double>::quiet_NaN()), A, 1.0e-6f));
}

TEST_F(AnimationWorld, TransformBlendFromACollapsedKeyReachesBothKeysWithoutNaN)
{
	const FVector Centre(1.0f, 0.0f, 0.0f);
	// A scale of zero sends every point to (1, 0, 0). Such a matrix has no inverse and holds no
	// rotation to read back, which is where a blend could divide by zero.
	const FMatrix Collapsed = FScaleMatrix(0.0f) * Translation(1.0f);
	const FMatrix Whole = Translation(1.0f);
	const struct
	{
		const char* Name;
		FMatrix A;
		FMatrix B;
	} Cases[] = {{"grows", Collapsed, Whole}, {"shrinks", Whole, Collapsed}, {"both collapsed", Collapsed, FScaleMatrix(0.0f)}};
	for (const auto& Case : Cases)
	{
		// Both ends must give the keys themselves, even where a key can't be taken apart into
		// rotation and scale.
		EXPECT_TRUE(MatrixNear(Timeline->Interpolate(Case.A, Case.B, Centre, 0.0), Case.A)) << Case.Name;
		EXPECT_TRUE(MatrixNear(Timeline->Interpolate(Case.A, Case.B, Centre, 1.0), Case.B)) << Case.Name;
		// The halfway matrix is only required to be finite here; its size is checked below for the
		// growing case.
		EXPECT_TRUE(IsFinite(Timeline->Interpolate(Case.A, Case.B, Centre, 0.5))) << Case.Name;
	}
	// Growing about the centre: half the size halfway.
	const FMatrix Half = Timeline->Interpolate(Collapsed, Whole, Centre, 0.5);
	EXPECT_NEAR(Half.GetScaleVector().X, 0.5f, 1.0e-4f);
}

// The shared instance has the keys' type and parent, so the blend is written into it and the same
// pointer comes back. At 0.25, roughness is 0.2 + 0.25 * 0.4 = 0.3, and the colour keeps three
// quarters of A's red and takes one quarter of B's blue.
TEST_F(AnimationWorld, MaterialBlendMixesParametersIntoTheSharedInstanceOfTheSameType)
{
	UQuarelBasicMaterial* A = MakeMaterial(Type::MT_General, TEXT("GeneralMaterial"));
	UQuarelBasicMaterial* B = MakeMaterial(Type::MT_General, TEXT("GeneralMaterial"));
	A->SetScalarParameterValue(TEXT("Roughness"), 0.2f);
	B->SetScalarParameterValue(TEXT("Roughness"), 0.6f);
	A->SetVectorParameterValue(TEXT("Color"), FLinearColor(1.0f, 0.0f, 0.0f, 1.0f));
	B->SetVectorParameterValue(TEXT("Color"), FLinearColor(0.0f, 0.0f, 1.0f, 1.0f));
	UQuarelBasicMaterial* Current = MakeMaterial(Type::MT_General, TEXT("GeneralMaterial"));
	TSharedPtr<FQuarelMaterial> Shared = AddMaterial(TEXT("m"), Current);

	UQuarelBasicMaterial* Result = Timeline->Interpolate(A, B, Shared, 0.25);
	EXPECT_EQ(Result, Current);
	float Roughness = 0.0f;
	ASSERT_TRUE(Result->GetScalarParameterValue(TEXT("Roughness"), Roughness));
	EXPECT_NEAR(Roughness, 0.3f, 1.0e-6f);
	FLinearColor Color;
	ASSERT_TRUE(Result->GetVectorParameterValue(TEXT("Color"), Color));
	EXPECT_NEAR(Color.R, 0.75f, 1.0e-6f);
	EXPECT_NEAR(Color.B, 0.25f, 1.0e-6f);
}

TEST_F(AnimationWorld, MaterialBlendMakesOneInstanceOfTheKeysTypeAndReusesIt)
{
	UQuarelBasicMaterial* A = MakeMaterial(Type::MT_Metal, TEXT("GeneralMaterial"));
	UQuarelBasicMaterial* B = MakeMaterial(Type::MT_Metal, TEXT("GeneralMaterial"));
	A->SetScalarParameterValue(TEXT("Metalic"), 1.0f);
	// The shared instance is general while the keys are metal, so it can't carry the blend and
	// another instance has to be made.
	UQuarelBasicMaterial* Current = MakeMaterial(Type::MT_General, TEXT("GeneralMaterial"));
	TSharedPtr<FQuarelMaterial> Shared = AddMaterial(TEXT("m"), Current);

	UQuarelBasicMaterial* First = Timeline->Interpolate(A, B, Shared, 0.5);
	ASSERT_NE(First, nullptr);
	EXPECT_NE(First, Current);
	EXPECT_NE(First, A);
	EXPECT_EQ(First->GetMaterialType(), Type::MT_Metal);
	EXPECT_EQ(First->GetOuter(), GameState);
	// With First in the shared material, the second call finds an instance of the keys' type and
	// has no reason to make another.
	Shared->SetBasicMaterial(First);
	EXPECT_EQ(Timeline->Interpolate(A, B, Shared, 0.6), First);
	// The keys themselves are never written.
	float Metalic = 0.0f;
	A->GetScalarParameterValue(TEXT("Metalic"), Metalic);
	EXPECT_EQ(Metalic, 1.0f);
}

TEST_F(AnimationWorld, MaterialBlendBetweenTranslucentKeysStaysTranslucentInANewInstance)
{
	UQuarelBasicMaterial* A = MakeMaterial(Type::MT_General, TEXT("GeneralMaterialTranslucent"));
	UQuarelBasicMaterial* B = MakeMaterial(Type::MT_General, TEXT("GeneralMaterialTranslucent"));
	// The instance shown so far differs from the keys both in type and in parent, so neither may
	// leak into the result.
	TSharedPtr<FQuarelMaterial> Shared = AddMaterial(TEXT("m"), MakeMaterial(Type::MT_Metal, TEXT("GeneralMaterial")));
	UQuarelBasicMaterial* Result = Timeline->Interpolate(A, B, Shared, 0.5);
	ASSERT_NE(Result, nullptr);
	EXPECT_EQ(Result->GetBlendMode(), BLEND_Translucent);
	EXPECT_EQ(Result->Parent, A->Parent);
}

TEST_F(AnimationWorld, MaterialBlendShowsAnOpaqueToTranslucentBlendThroughTheTranslucentParent)
{
	UQuarelBasicMaterial* Opaque = MakeMaterial(Type::MT_General, TEXT("GeneralMaterial"));
	UQuarelBasicMaterial* Translucent = MakeMaterial(Type::MT_General, TEXT("GeneralMaterialTranslucent"));
	UQuarelBasicMaterial* Result = MakeMaterial(Type::MT_General, TEXT("GeneralMaterial"));
	// The cases run in this order on the same Result, so each starts from the parent the one
	// before left. The second 0.5 shows that the translucent parent comes back after the opaque
	// key was shown exactly.
	const struct
	{
		double T;
		UMaterialInterface* Parent;
	} Cases[] = {{0.5, Translucent->Parent}, {0.0, Opaque->Parent}, {0.5, Translucent->Parent}, {1.0, Translucent->Parent}};
	for (const auto& Case : Cases)
	{
		Timeline->SetInterpolatedParent(Result, Opaque, Translucent, Case.T);
		EXPECT_EQ(Result->Parent, Case.Parent) << "at " << Case.T;
	}
	// Two opaque keys leave the parent alone between them.
	Timeline->SetInterpolatedParent(Result, Opaque, Opaque, 0.5);
	// Result still has the translucent parent from the last case. Keeping it, although both keys
	// are opaque, shows that the call didn't touch it.
	EXPECT_EQ(Result->Parent, Translucent->Parent);
}

TEST_F(AnimationWorld, PointLightReachBlendsThroughTheSquaredRadii)
{
	TSharedPtr<FQuarelLight> Light = AddLight(TEXT("light"), MakeLight<UPointLightComponent>());
	UPointLightComponent* Near = MakeLight<UPointLightComponent>();
	Near->AttenuationRadius = 100.0f;
	Near->Intensity = 1.0f;
	UPointLightComponent* Far = MakeLight<UPointLightComponent>();
	Far->AttenuationRadius = 300.0f;
	Far->Intensity = 3.0f;
	Timeline->Interpolate(Near, Far, Light, 0.5);
	auto* Node = static_cast<UPointLightComponent*>(NodeLight(Light));
	// The squares are blended and the root taken: sqrt((100 * 100 + 300 * 300) / 2) = sqrt(50000)
	// = 223.607. Blending the radii themselves would give 200.
	EXPECT_NEAR(Node->AttenuationRadius, 223.607f, 1.0e-3f);
	// Intensity is blended linearly, so halfway between 1 and 3 is 2.
	EXPECT_FLOAT_EQ(Node->Intensity, 2.0f);
}

TEST_F(AnimationWorld, SpotLightBlendsItsConesAndReach)
{
	TSharedPtr<FQuarelLight> Light = AddLight(TEXT("light"), MakeLight<USpotLightComponent>());
	USpotLightComponent* A = MakeLight<USpotLightComponent>();
	A->OuterConeAngle = 40.0f;
	A->InnerConeAngle = 10.0f;
	USpotLightComponent* B = MakeLight<USpotLightComponent>();
	B->OuterConeAngle = 60.0f;
	B->InnerConeAngle = 30.0f;
	Timeline->Interpolate(A, B, Light, 0.25);
	auto* Node = static_cast<USpotLightComponent*>(NodeLight(Light));
	// A quarter of the way: 40 + 0.25 * 20 = 45 for the outer cone and 10 + 0.25 * 20 = 15 for the
	// inner one.
	EXPECT_NEAR(Node->OuterConeAngle, 45.0f, 1.0e-4f);
	EXPECT_NEAR(Node->InnerConeAngle, 15.0f, 1.0e-4f);
	// Both keys have the same radius, so the blend must return it; the tolerance leaves room for
	// rounding in the square and the root.
	EXPECT_NEAR(Node->AttenuationRadius, A->AttenuationRadius, 1.0e-2f);
}

// Reach and cones are blended only when the node and both keys are of a matching kind. Each case
// breaks that in another place: the node has no reach, the node is a spot between point keys, or
// one key is directional.
TEST_F(AnimationWorld, LightsOfAnotherKindBlendOnlyColourAndIntensity)
{
	UPointLightComponent* PointA = MakeLight<UPointLightComponent>();
	PointA->AttenuationRadius = 100.0f;
	PointA->Intensity = 2.0f;
	PointA->SetLightColor(FLinearColor(1.0f, 0.0f, 0.0f), true);
	UPointLightComponent* PointB = MakeLight<UPointLightComponent>();
	PointB->AttenuationRadius = 300.0f;
	PointB->Intensity = 4.0f;
	PointB->SetLightColor(FLinearColor(0.0f, 0.0f, 1.0f), true);
	UDirectionalLightComponent* Sun = MakeLight<UDirectionalLightComponent>();
	Sun->Intensity = 4.0f;
	Sun->SetLightColor(FLinearColor(0.0f, 0.0f, 1.0f), true);
	USpotLightComponent* SpotTemplate = MakeLight<USpotLightComponent>();
	SpotTemplate->OuterConeAngle = 20.0f;
	SpotTemplate->AttenuationRadius = 500.0f;

	const struct
	{
		const char* Name;
		ULightComponent* Template;
		ULightComponent* A;
		ULightComponent* B;
	} Cases[] = {
		{"directional node", MakeLight<UDirectionalLightComponent>(), PointA, PointB},
		{"spot node with point keys", SpotTemplate, PointA, PointB},
		{"point node with a directional key", MakeLight<UPointLightComponent>(), PointA, Sun},
	};
	for (const auto& Case : Cases)
	{
		TSharedPtr<FQuarelLight> Light = AddLight(TEXT("light"), Case.Template);
		ULightComponent* Node = NodeLight(Light);
		// A directional light is no point light, so the cast is made only for the other kinds. A
		// spot light derives from the point light and may be cast as well.
		const float RadiusBefore = Node->GetLightType() != LightType_Directional ? static_cast<UPointLightComponent*>(Node)->AttenuationRadius : 0.0f;
		Timeline->Interpolate(Case.A, Case.B, Light, 0.5);
		EXPECT_FLOAT_EQ(Node->Intensity, 3.0f) << Case.Name;
		const FLinearColor Colour = Node->GetLightColor();
		// The exact mix isn't pinned. Red comes only from the first key and blue only from the
		// second, so both being present shows that the two colours were blended.
		EXPECT_GT(Colour.R, 0.1f) << Case.Name;
		EXPECT_GT(Colour.B, 0.1f) << Case.Name;
		if (Node->GetLightType() != LightType_Directional)
		{
			// The radius must stay exactly what the template gave, 500 for the spot, and not
			// become the 223.607 that the point keys would blend to.
			EXPECT_EQ(static_cast<UPointLightComponent*>(Node)->AttenuationRadius, RadiusBefore) << Case.Name;
		}
		if (Node->GetLightType() == LightType_Spot)
		{
			EXPECT_EQ(static_cast<USpotLightComponent*>(Node)->OuterConeAngle, 20.0f) << Case.Name;
		}
	}
}

TEST_F(AnimationWorld, SeekKeepsTheSharedInstanceWhileItCanShowTheBlendAndReplacesItOtherwise)
{
	UQuarelBasicMaterial* A = MakeMaterial(Type::MT_General, TEXT("GeneralMaterial"));
	UQuarelBasicMaterial* B = MakeMaterial(Type::MT_General, TEXT("GeneralMaterial"));
	A->SetScalarParameterValue(TEXT("Specular"), 0.0f);
	B->SetScalarParameterValue(TEXT("Specular"), 1.0f);
	UQuarelBasicMaterial* Same = MakeMaterial(Type::MT_General, TEXT("GeneralMaterial"));
	UQuarelBasicMaterial* Other = MakeMaterial(Type::MT_Mirror, TEXT("GeneralMaterial"));
	TSharedPtr<FQuarelMaterial> KeepsIt = AddMaterial(TEXT("keeps"), Same);
	TSharedPtr<FQuarelMaterial> Replaced = AddMaterial(TEXT("replaced"), Other);
	// Both shared materials get the same two keys; they differ only in the type of the instance
	// they start with.
	for (const TCHAR* Guid : {TEXT("keeps"), TEXT("replaced")})
	{
		Timeline->AddKeyFrame(Guid, 0, A);
		Timeline->AddKeyFrame(Guid, 10, B);
	}

	// Frame 5 lies halfway between the keys at 0 and 10, so Specular must be 0.5 on both.
	Timeline->seek(5.0f);
	EXPECT_EQ(KeepsIt->GetBasicMaterial(), Same);
	UQuarelBasicMaterial* Made = Replaced->GetBasicMaterial();
	ASSERT_NE(Made, Other);
	EXPECT_EQ(Made->GetMaterialType(), Type::MT_General);
	for (UQuarelBasicMaterial* Shown : {Same, Made})
	{
		// Starts at a value no blend of 0 and 1 can give, so a parameter that isn't found fails
		// the check.
		float Specular = -1.0f;
		Shown->GetScalarParameterValue(TEXT("Specular"), Specular);
		EXPECT_NEAR(Specular, 0.5f, 1.0e-6f);
	}
	// Further frames reuse the instance made once.
	Timeline->seek(7.5f);
	EXPECT_EQ(Replaced->GetBasicMaterial(), Made);
}
