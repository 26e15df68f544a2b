/*
 * Keeps weak references to the scene's root, clipping nodes and VR cameras, and renders the scene
 * on request into a texture. SetupSceneManager has to run first, since captures need the actor and
 * render target it prepares. A capture switches the process-wide render state, draws and switches
 * back, with render flushes keeping the two threads in step; CreateTextureFromCapture then copies
 * the result out of the render target. Because the references are weak, destroyed nodes simply
 * drop out and lookups have to allow for null.
 */
#include "QuarelViewerSceneManager.h"

#include "Components/SceneCaptureComponent2D.h"
#include "World/World.h"
#include "GameFramework/EnvironmentActors.h"
#include "Quarel3DObjectNode.h"
#include "QuarelClippingNode.h"
#include "QuarelTransformNode.h"
#include "QuarelVRCamera.h"
#include "Rendering/RenderingThread.h"
#include "Textures/Texture2D.h"
#include "Textures/TextureRenderTarget2D.h"

DEFINE_UCLASS(UQuarelViewerSceneManager)

namespace
{
const TCHAR* const SceneRenderTarget = TEXT("TextureRenderTarget2D'/Game/Textures/SceneRenderTarget.SceneRenderTarget'");
}

UQuarelViewerSceneManager::UQuarelViewerSceneManager()
{
	// The array keeps this length from here on: a slot's index is the number handed to its
	// clipping node, so entries are emptied but not removed.
	ClipNodes.SetNum(NumClipSlots);
}

void UQuarelViewerSceneManager::SetupSceneManager()
{
	UWorld* World = GetOuter() ? GetOuter()->GetWorld() : nullptr;
	ASceneCapture2D* Capture = World ? World->SpawnActor<ASceneCapture2D>() : nullptr;
	CaptureActor = Capture;
	if (USceneCaptureComponent2D* Component = Capture ? Capture->GetCaptureComponent2D() : nullptr)
	{
		// Captures happen only on request, each between two render flushes.
		Component->bCaptureEveryFrame = false;
		Component->bCaptureOnMovement = false;
		Component->CaptureSource = SCS_SceneColorHDR;
		if (auto* Target = Cast<UTextureRenderTarget2D>(StaticLoadObject(UTextureRenderTarget2D::StaticClass(), this, SceneRenderTarget)))
		{
			// The target gets exactly the size that CreateTextureFromCapture reads back later.
			Target->InitAutoFormat(CaptureWidth, CaptureHeight);
			Component->TextureTarget = Target;
		}
	}
	// Gives GetSceneBound a box to fall back on if the root is destroyed before the first query.
	if (AQuarelTransformNode* Root = SceneRoot.Get()) SceneBound = Root->GetOverallBoundingBox();
}

void UQuarelViewerSceneManager::SetTheScene(AQuarelTransformNode* Root)
{
	SceneRoot = Root;
}

AQuarelTransformNode* UQuarelViewerSceneManager::GetTheScene() const
{
	return SceneRoot.Get();
}

void UQuarelViewerSceneManager::ListSceneChildrens(TArray<TWeakObjectPtr<AQuarelTransformNode>>& Out) const
{
	AQuarelTransformNode* Root = SceneRoot.Get();
	if (!Root) return;
	for (int32 Index = 0; Index < Root->GetNumOfChildren(); ++Index) Out.Add(Root->GetChildAt(Index));
}

FBox UQuarelViewerSceneManager::GetSceneBound()
{
	if (AQuarelTransformNode* Root = SceneRoot.Get()) SceneBound = Root->GetOverallBoundingBox();
	return SceneBound;
}

AQuarelTransformNode* UQuarelViewerSceneManager::GetNodeRoot(AQuarelTransformNode* Node) const
{
	const AQuarelTransformNode* Root = SceneRoot.Get();
	// Climbs until the next step would reach the scene root. For root > A > B > C, asking for C
	// gives A. Null returns null, the scene root returns itself, and with no root set the climb
	// ends at the topmost ancestor.
	while (Node)
	{
		AQuarelTransformNode* Parent = Node->GetParent();
		if (!Parent || Parent == Root) break;
		Node = Parent;
	}
	return Node;
}

int32 UQuarelViewerSceneManager::RegisterClipNode(AQuarelClippingNode* Node)
{
	if (!Node) return INDEX_NONE;
	const TWeakObjectPtr<AQuarelClippingNode> Wanted(Node);
	// Looking for the node first makes repeated registration harmless: it returns the same number
	// and takes no second slot.
	const int32 Held = ClipNodes.Find(Wanted);
	if (Held != INDEX_NONE) return Held;
	// An invalid slot was either never used, released, or held by a node since destroyed. With 0,
	// 1 and 2 taken and 1 released, the next node gets 1.
	const int32 Free = ClipNodes.IndexOfByPredicate([](const TWeakObjectPtr<AQuarelClippingNode>& Slot) { return !Slot.IsValid(); });
	if (Free != INDEX_NONE) ClipNodes[Free] = Wanted;
	return Free;
}

void UQuarelViewerSceneManager::UnregisterClipNode(AQuarelClippingNode* Node)
{
	// Weak pointers compare by identity, so a node that is being destroyed
	// still finds its slot.
	const TWeakObjectPtr<AQuarelClippingNode> Leaving(Node);
	for (TWeakObjectPtr<AQuarelClippingNode>& Slot : ClipNodes)
	{
		if (Slot == Leaving) Slot.Reset();
	}
}

void UQuarelViewerSceneManager::ApplyClipShaderToScene()
{
	if (AQuarelTransformNode* Root = SceneRoot.Get()) ApplyShaderToScene_Internal(Root, EQuarelShaderType::Clipping, TEXT("clip"), false);
}

// Depth-first walk in which bWholeSubtree tells that an ancestor already matched. With Key set on
// B in A > B > C, A is left as it is while B and C get the shader. An empty Key matches every
// node.
void UQuarelViewerSceneManager::ApplyShaderToScene_Internal(
	AQuarelTransformNode* Node, EQuarelShaderType ShaderType, const FString& Key, bool bWholeSubtree)
{
	if (!Node) return;
	bool bApply = true;
	if (!Key.IsEmpty() && !bWholeSubtree)
	{
		FString Value;
		bApply = Node->GetValue(Value, Key, FString());
	}
	if (bApply)
	{
		// Other node kinds have no shader to set but still hand the match down to their children.
		if (AQuarel3DObjectNode* Object = Cast<AQuarel3DObjectNode>(Node)) Object->SetShaderType(ShaderType);
	}
	for (int32 Index = 0; Index < Node->GetNumOfChildren(); ++Index)
	{
		// Passing bApply rather than bWholeSubtree is what extends a match to the descendants;
		// siblings of the matching node are not affected.
		ApplyShaderToScene_Internal(Node->GetChildAt(Index), ShaderType, Key, bApply);
	}
}

void UQuarelViewerSceneManager::RegisterVRCamera(AQuarelVRCamera* Camera)
{
	// The set holds a camera once, however often it registers.
	if (Camera) VRCameras.Add(Camera);
}

void UQuarelViewerSceneManager::UnregisterVRCamera(AQuarelVRCamera* Camera)
{
	VRCameras.Remove(TWeakObjectPtr<AQuarelVRCamera>(Camera));
}

void UQuarelViewerSceneManager::ShowVRCameras(bool bShow)
{
	for (const TWeakObjectPtr<AQuarelVRCamera>& Camera : VRCameras)
	{
		// Entries of destroyed cameras may remain in the set and are skipped here.
		if (AQuarelVRCamera* Live = Camera.Get()) Live->Show(bShow);
	}
}

void UQuarelViewerSceneManager::CaputreSceneFromView(FTransform View, EQuarelSceneRenderState State, int32 ReapplyMode)
{
	auto* GameState = Cast<AQuarelViewerGameState>(GetOuter());
	if (!GameState) return;
	const EQuarelSceneRenderState Previous = AQuarelViewerGameState::GetRenderState();
	// Mesh proxies read the render state on the render thread, so draws already queued must finish
	// before it changes, or they would mix both states.
	FlushRenderingCommands();
	GameState->SetRenderState(State, ReapplyMode != 1);
	if (ASceneCapture2D* Capture = CaptureActor.Get())
	{
		Capture->SetActorTransform(View, false);
		if (USceneCaptureComponent2D* Component = Capture->GetCaptureComponent2D()) Component->CaptureScene();
	}
	// The capture is only queued so far; restoring the state before it has been drawn would render
	// it in the wrong one.
	FlushRenderingCommands();
	GameState->SetRenderState(Previous, ReapplyMode != 0);
}

ASceneCapture2D* UQuarelViewerSceneManager::GetCaptureActor() const
{
	return CaptureActor.Get();
}

UTextureRenderTarget2D* UQuarelViewerSceneManager::GetCapturedScene() const
{
	ASceneCapture2D* Capture = CaptureActor.Get();
	USceneCaptureComponent2D* Component = Capture ? Capture->GetCaptureComponent2D() : nullptr;
	return Component ? Component->TextureTarget : nullptr;
}

UTexture2D* UQuarelViewerSceneManager::CreateTextureFromCapture()
{
	UTextureRenderTarget2D* Target = GetCapturedScene();
	FTextureRenderTargetResource* Resource = Target ? Target->GameThread_GetRenderTargetResource() : nullptr;
	if (!Resource) return nullptr;
	TArray<FColor> Pixels;
	// Reading back makes the game thread wait for the render thread, so this is too slow to call
	// each frame.
	if (!Resource->ReadPixels(Pixels, FReadSurfaceDataFlags(), FIntRect(0, 0, CaptureWidth, CaptureHeight))) return nullptr;
	// The copy below relies on this count: 1024 * 512 pixels at 4 bytes each fill the mip exactly.
	if (Pixels.Num() != CaptureWidth * CaptureHeight) return nullptr;

	UTexture2D* Texture = UTexture2D::CreateTransient(CaptureWidth, CaptureHeight, PF_B8G8R8A8);
	if (!Texture || !Texture->PlatformData || Texture->PlatformData->Mips.Num() == 0) return nullptr;
	FTexture2DMipMap& Mip = Texture->PlatformData->Mips[0];
	auto* Texels = static_cast<uint8*>(Mip.BulkData.Lock(LOCK_READ_WRITE));
	if (!Texels) return nullptr;
	// Rows follow each other without padding: the pixel at x 1, y 1 has index 1025 and starts at
	// byte 4100, in the order blue, green, red, alpha.
	for (int32 Index = 0; Index < Pixels.Num(); ++Index)
	{
		// An opaque copy: the capture's alpha is not a coverage mask.
		Texels[Index * 4 + 0] = Pixels[Index].B;
		Texels[Index * 4 + 1] = Pixels[Index].G;
		Texels[Index * 4 + 2] = Pixels[Index].R;
		Texels[Index * 4 + 3] = 255;
	}
	Mip.BulkData.Unlock();
	// Builds the render resource from the mip data, so it has to follow the writing and the
	// unlock. The manager keeps no reference to the texture; a caller who wants to keep it must
	// hold one that the garbage collector sees.
	Texture->UpdateResource();
	return Texture;
}
