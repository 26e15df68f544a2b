#include "Components/WidgetComponent.h"

#include "Blueprint/WidgetWindow.h"
#include "Fonts/SlateFont.h"
#include "Materials/Material.h"
#include "Math/IntPoint.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "Rendering/SlatePaintRasterizer.h"
#include "Textures/Texture2D.h"
#include "WidgetComponentPictures.h"
#include "WidgetComponentSceneProxy.h"

#include <algorithm>
#include <cstring>
#include <vector>

DEFINE_UCLASS(UWidgetComponent)

namespace
{
// Half the plane's thickness: enough for traces to meet it from either side.
constexpr float PlaneHalfThickness = 0.01f;

const FName SlateUIParameter(TEXT("SlateUI"));

// The engine's widget materials: a "SlateUI" texture and a blend mode each,
// alive for the whole process.
UMaterial* GetEngineWidgetMaterial(EWidgetBlendMode Mode)
{
	static UMaterial* Materials[3] = {};
	static const TCHAR* const Names[3] = {
		TEXT("Widget3DPassThrough_Opaque"), TEXT("Widget3DPassThrough_Masked"), TEXT("Widget3DPassThrough_Translucent")};
	static const EBlendMode Blends[3] = {BLEND_Opaque, BLEND_Masked, BLEND_Translucent};
	const int32 Index = FMath::Clamp(static_cast<int32>(Mode), 0, 2);
	UMaterial*& Material = Materials[Index];
	if (!IsValid(Material))
	{
		UPackage* Package = CreatePackage(nullptr, TEXT("/Engine/EngineMaterials"));
		Material = NewObject<UMaterial>(Package, FName(Names[Index]), RF_Public);
		Material->BlendMode = Blends[Index];
		Material->DefaultTextureParameters.Add({SlateUIParameter, nullptr});
		Material->AddToRoot();
	}
	return Material;
}

// Two paint records draw the same pixels when their elements are the same, field by field.
bool SamePaint(const TArray<FSlateDrawElement>& A, const TArray<FSlateDrawElement>& B)
{
	if (A.Num() != B.Num()) return false;
	for (int32 Index = 0; Index < A.Num(); ++Index)
	{
		const FSlateDrawElement& X = A[Index];
		const FSlateDrawElement& Y = B[Index];
		const bool bSame = X.Kind == Y.Kind && X.Layer == Y.Layer && X.Position == Y.Position && X.Size == Y.Size &&
			X.ResourceObject == Y.ResourceObject && X.Tint == Y.Tint && X.Text == Y.Text && X.FontSize == Y.FontSize && X.ClipMin == Y.ClipMin &&
			X.ClipMax == Y.ClipMax;
		if (!bSame) return false;
	}
	return true;
}

// How often each texture a record's brushes show was updated: their pixels change with it.
TArray<int32> ResourceUpdatesOf(const FSlateWindowElementList& Record)
{
	TArray<int32> Updates;
	for (const FSlateDrawElement& Element : Record.Elements)
	{
		const UTexture* Texture = Cast<UTexture>(Element.ResourceObject.Get());
		Updates.Add(Texture ? Texture->GetResourceUpdateCount() : -1);
	}
	return Updates;
}

// The texture's size for a draw size: a texel per widget unit, at least one
// and at most MaxTextureSide (what lies beyond is cut off).
constexpr float MaxTextureSide = 8192.0f;
FIntPoint TextureSizeFor(const FVector2D& DrawSize)
{
	const auto Side = [](float Units) { return FMath::Max(1, FMath::TruncToInt(FMath::Min(Units, MaxTextureSide) + 0.5f)); };
	return FIntPoint(Side(DrawSize.X), Side(DrawSize.Y));
}
}

UWidgetComponent::~UWidgetComponent()
{
	WidgetComponentPictures::Forget(this);
}

void UWidgetComponent::SetWidget(UUserWidget* InWidget)
{
	// The widget window of the component is built around the widget, which
	// is constructed then (and the one it replaces destructed).
	if (Widget != InWidget && Widget && IsValid(Widget)) Widget->Destruct();
	Widget = InWidget;
	if (Widget && IsValid(Widget)) Widget->Construct();
	UpdateWidgetGeometry();
	RequestRedraw();
	MarkRenderStateDirty();
}

void UWidgetComponent::SetDrawSize(FVector2D Size)
{
	DrawSize = FVector2D(std::max(0.0f, Size.X), std::max(0.0f, Size.Y));
	UpdateWidgetGeometry();
	UpdateBounds();
	MarkRenderStateDirty();
}

void UWidgetComponent::UpdateWidgetGeometry()
{
	if (!Widget || !IsValid(Widget)) return;
	Widget->SetCachedGeometry(FGeometry(DrawSize, FVector2D(0.0f, 0.0f)));
	if (FWidgetWindow* Window = FWidgetWindow::ForWidget(Widget)) Window->SetSize(DrawSize);
}

void UWidgetComponent::GetLocalHitLocation(FVector WorldHitLocation, FVector2D& OutLocalHitLocation) const
{
	const FVector Local = GetComponentTransform().InverseTransformPosition(WorldHitLocation);
	OutLocalHitLocation = FVector2D(Pivot.X * DrawSize.X - Local.Y, Pivot.Y * DrawSize.Y - Local.Z);
}

FBoxSphereBounds UWidgetComponent::CalcBounds(const FTransform& LocalToWorld) const
{
	const FVector Min(-PlaneHalfThickness, (Pivot.X - 1.0f) * DrawSize.X, (Pivot.Y - 1.0f) * DrawSize.Y);
	const FVector Max(PlaneHalfThickness, Pivot.X * DrawSize.X, Pivot.Y * DrawSize.Y);
	return FBoxSphereBounds(FBox(Min, Max)).TransformBy(LocalToWorld);
}

void UWidgetComponent::SetTwoSided(bool bWantTwoSided)
{
	if (bIsTwoSided == bWantTwoSided) return;
	bIsTwoSided = bWantTwoSided;
	MarkRenderStateDirty();
}

void UWidgetComponent::SetBlendMode(EWidgetBlendMode NewBlendMode)
{
	if (BlendMode == NewBlendMode) return;
	BlendMode = NewBlendMode;
	MarkRenderStateDirty();
}

UMaterialInterface* UWidgetComponent::GetMaterial(int32 ElementIndex) const
{
	if (UMaterialInterface* Override = Super::GetMaterial(ElementIndex)) return Override;
	return ElementIndex == 0 ? GetEngineWidgetMaterial(BlendMode) : nullptr;
}

UMaterialInstanceDynamic* UWidgetComponent::UpdateMaterialInstance()
{
	UMaterialInterface* Parent = GetMaterial(0);
	if (IsValid(Drawn.Material) && Drawn.Parent == Parent) return Drawn.Material;
	if (Drawn.Material && IsValid(Drawn.Material)) Drawn.Material->MarkPendingKill();
	Drawn.Parent = Parent;
	Drawn.Material = UMaterialInstanceDynamic::Create(Parent, this);
	if (Drawn.Texture && IsValid(Drawn.Texture)) Drawn.Material->SetTextureParameterValue(SlateUIParameter, Drawn.Texture);
	return Drawn.Material;
}

FPrimitiveSceneProxy* UWidgetComponent::CreateSceneProxy()
{
	if (!Widget || !IsValid(Widget) || DrawSize.X <= 0.0f || DrawSize.Y <= 0.0f) return nullptr;
	return new FWidgetComponentSceneProxy(this, UpdateMaterialInstance(), DrawSize, Pivot, bIsTwoSided);
}

void UWidgetComponent::CreateRenderState_Concurrent()
{
	Super::CreateRenderState_Concurrent();
	if (SceneProxy) WidgetComponentPictures::Note(this);
}

void UWidgetComponent::DestroyRenderState_Concurrent()
{
	WidgetComponentPictures::Forget(this);
	Super::DestroyRenderState_Concurrent();
}

void UWidgetComponent::DrawWidgetToTexture()
{
	if (!Widget || !IsValid(Widget)) return;
	FWidgetWindow* Window = FWidgetWindow::ForWidget(Widget);
	if (!Window) return;
	Window->LayOut();
	const FIntPoint Size = TextureSizeFor(DrawSize);
	bool bMade = false;
	if (!IsValid(Drawn.Texture) || Drawn.Texture->GetSizeX() != Size.X || Drawn.Texture->GetSizeY() != Size.Y)
	{
		if (Drawn.Texture && IsValid(Drawn.Texture)) Drawn.Texture->MarkPendingKill();
		Drawn.Texture = UTexture2D::CreateTransient(Size.X, Size.Y, PF_B8G8R8A8);
		if (!Drawn.Texture) return;
		bMade = true;
		// Goes with the component.
		Drawn.Texture->Rename(nullptr, this);
		// The quad's edges show the widget's own edges, not the opposite ones.
		Drawn.Texture->AddressX = TA_Clamp;
		Drawn.Texture->AddressY = TA_Clamp;
		if (IsValid(Drawn.Material)) Drawn.Material->SetTextureParameterValue(SlateUIParameter, Drawn.Texture);
	}
	// What the painter reads: a picture of the same is the texture as it is.
	const FSlateWindowElementList& Record = Window->GetPaintRecord();
	TArray<int32> ResourceUpdates = ResourceUpdatesOf(Record);
	const uint64 FontId = FSlateFont::Get().GetId();
	if (!bMade && Drawn.bPainted && Drawn.FontId == FontId && Drawn.ResourceUpdates == ResourceUpdates && SamePaint(Drawn.Elements, Record.Elements))
		return;
	Drawn.bPainted = true;
	Drawn.FontId = FontId;
	Drawn.ResourceUpdates = std::move(ResourceUpdates);
	Drawn.Elements = Record.Elements;

	const size_t NumBytes = static_cast<size_t>(Size.X) * Size.Y * 4;
	std::vector<uint8> Painted(NumBytes, 0);
	FSlatePaintRasterizer::Draw(Record, Painted.data(), Size.X, Size.Y, Size.X * 4);
	// Painted over transparent black, the colours hold their alpha already (premultiplied): the texture
	// keeps straight alpha, as translucent drawing blends it, blue first.
	for (size_t At = 0; At < NumBytes; At += 4)
	{
		uint8* Pixel = &Painted[At];
		const uint32 Alpha = Pixel[3];
		if (Alpha == 255 || Alpha == 0)
		{
			std::swap(Pixel[0], Pixel[2]);
			continue;
		}
		const auto Straight = [Alpha](uint32 Value) { return static_cast<uint8>(std::min<uint32>(255, (Value * 255 + Alpha / 2) / Alpha)); };
		const uint8 Red = Straight(Pixel[0]);
		Pixel[0] = Straight(Pixel[2]);
		Pixel[1] = Straight(Pixel[1]);
		Pixel[2] = Red;
	}
	FByteBulkData& Level = Drawn.Texture->PlatformData->Mips[0].BulkData;
	void* Texels = Level.Lock(LOCK_READ_WRITE);
	if (!Texels) return;
	const bool bChanged = bMade || std::memcmp(Texels, Painted.data(), NumBytes) != 0;
	if (bChanged) std::memcpy(Texels, Painted.data(), NumBytes);
	Level.Unlock();
	if (bChanged) Drawn.Texture->UpdateResource();
}
