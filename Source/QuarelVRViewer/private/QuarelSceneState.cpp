#include "QuarelSceneState.h"

#include "AnimationsAndSceneStates.pb.h"
#include "QuarelProtobufReader.h"
#include "QuarelProtobufReaderConversions.h"
#include "QuarelViewerGameState.h"

DEFINE_UCLASS(AQuarelSceneState)

using namespace QuarelReaderConversions;

void AQuarelSceneState::construct(AQuarelSceneState* State, const QuarelProtoBuf::SceneState& Message,
	QuarelProtobufReader* Reader)
{
	if (!State) return;
	State->applyHiddenAttributes = Message.applyhiddenattributes();
	State->applyTransforms = Message.applytransforms();
	State->applyRenderingInfo = Message.applyrenderinginfo();
	State->applyLights = Message.applylights();
	State->applyMaterials = Message.applymaterials();
	State->applyCamera = Message.applycamera();

	const QuarelProtoBuf::Normal& Camera = Message.camera().cameraposanddir();
	const QuarelProtoBuf::Vertex3D& Centre = Camera.center();
	State->cameraPosition = FVector(static_cast<float>(-100.0 * Centre.x()), static_cast<float>(100.0 * Centre.y()),
		static_cast<float>(100.0 * Centre.z()));
	State->cameraDirection = ConvertPoint(Camera.direction());

	State->stateGuid = ToFString(Message.guid());
	State->groupGuid = ToFString(Message.groupguid());
	if (Reader) State->renderInfo = Reader->processSceneRenderInfo(Message.renderinginfo());
	State->isInitial = false;
	for (const std::string& Guid : Message.idsofnodesshownatcreationtime()) State->shownNodeIds.Add(ToFString(Guid));
	for (const std::string& Guid : Message.consideredroots()) State->consideredRoots.Add(ToFString(Guid));
}

void AQuarelSceneState::Apply()
{
	if (applyRenderingInfo && gameState) gameState->ApplyRenderInfo(renderInfo);
}

void AQuarelSceneState::BeginPlay()
{
	Super::BeginPlay();
}

void AQuarelSceneState::Tick(float) {}

void AQuarelSceneState::ApplyToTheseGuidsOnly(const TArray<FString>&, bool, bool, bool, bool) const {}
