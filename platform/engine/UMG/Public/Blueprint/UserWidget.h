#pragma once

// UUserWidget: a screen or panel, native or made from a widget blueprint
// (the blueprint's generated class derives from the native parent and
// lists the named elements of its layout, which are made with the widget).
//
// The game viewport keeps the widgets added to it, by z-order; a widget is
// constructed (NativeConstruct) each time it is added and destructed when
// it is removed. A user widget added to a panel is constructed then, as its
// on-screen representation is built, and destructed when it leaves the
// panel. Widgets made for a world belong to it and end with it.
//
// Its layout is its widget tree: the blueprint's elements under the root
// overlay, each in the element it names as "parent" (see
// Content/README.md). An element of a class whose initialisation is under
// way (the widget's own, or one it is being made for) would contain itself
// without end: it is left out with a line on standard error naming the
// chain. In a window (Blueprint/WidgetWindow.h) the widget
// fills its area, or sits in it by its blueprint's "size" and "alignment".
// Constructed widgets tick after every layout pass of their window.

#include "Animation/WidgetAnimation.h"
#include "Blueprint/WidgetTree.h"
#include "Components/Widget.h"
#include "World/TimerManager.h"
#include "Input/Events.h"
#include "Input/Reply.h"
#include "Layout/Geometry.h"

class AActor;
class APawn;
class APlayerController;
class ULocalPlayer;
class UGameInstance;
class UWorld;

UCLASS()
class UUserWidget : public UWidget
{
	GENERATED_BODY(UUserWidget, UWidget)

public:
	void AddToViewport(int32 ZOrder = 0);
	void RemoveFromViewport() { RemoveFromParent(); }
	void RemoveFromParent();
	bool IsInViewport() const { return bInViewport; }
	int32 GetViewportZOrder() const { return ViewportZOrder; }

	// The element of the layout with that name, or null.
	UWidget* GetWidgetFromName(const FName& Name) const;

	APlayerController* GetOwningPlayer() const;
	void SetOwningPlayer(APlayerController* Player);
	APawn* GetOwningPlayerPawn() const;
	// The local player of the owning player controller; null without one.
	ULocalPlayer* GetOwningLocalPlayer() const;

	// The layout's animation with that name, or null (what the generated
	// class's animation members are set from).
	UWidgetAnimation* GetAnimationFromName(const FName& Name) const;

	// Runs the animation on the world clock: from StartAtTime to its end,
	// then NumLoopsToPlay - 1 whole loops (0: for ever), at PlaybackSpeed;
	// every mode takes that long. Its finished events are raised when the
	// time is over. Playing it again restarts it; a non-positive speed, no
	// animation or no world plays nothing.
	void PlayAnimation(UWidgetAnimation* InAnimation, float StartAtTime = 0.0f, int32 NumLoopsToPlay = 1,
		EUMGSequencePlayMode::Type PlayMode = EUMGSequencePlayMode::Forward, float PlaybackSpeed = 1.0f);
	// Stops it without raising its finished events.
	void StopAnimation(const UWidgetAnimation* InAnimation);
	bool IsAnimationPlaying(const UWidgetAnimation* InAnimation) const;
	// Finished events by animation; binding the same object and function twice binds once.
	void BindToAnimationFinished(UWidgetAnimation* Animation, FWidgetAnimationDynamicEvent Delegate);
	void UnbindFromAnimationFinished(UWidgetAnimation* Animation, FWidgetAnimationDynamicEvent Delegate);

	// A widget of the class for InWorld (the stand-in has no game instance,
	// so InGameInstance is not read), owned by InOwningPlayer or else by the
	// world's first player controller; null for a missing class or world.
	static UUserWidget* CreateWidgetOfClass(
		UClass* UserWidgetClass, UGameInstance* InGameInstance, UWorld* InWorld, APlayerController* InOwningPlayer);

	// Makes the layout's elements and fills the bound members; run once by CreateWidget.
	void Initialize();

	UPROPERTY()
	UWidgetTree* WidgetTree = nullptr;
	UWidget* GetRootWidget() const { return WidgetTree ? WidgetTree->RootWidget : nullptr; }
	// Between construction and destruction (in the viewport, a panel or a window of its own).
	bool IsConstructed() const { return bConstructed; }
	// Construction and destruction as the engine runs them when the widget
	// goes on or off a screen; each runs only from the other state.
	void Construct();
	void Destruct();

	// Where the widget sits in a window that gives it the whole area.
	void SetViewportAlignment(EHorizontalAlignment Horizontal, EVerticalAlignment Vertical)
	{
		SetLayoutField(ViewportHorizontalAlignment, Horizontal);
		SetLayoutField(ViewportVerticalAlignment, Vertical);
	}
	EHorizontalAlignment GetViewportHorizontalAlignment() const { return ViewportHorizontalAlignment; }
	EVerticalAlignment GetViewportVerticalAlignment() const { return ViewportVerticalAlignment; }

	FVector2D ComputeDesiredSize() const override;
	void ArrangeChildren(const FGeometry& MyGeometry, TArray<FArrangedWidget>& OutChildren) const override;
	void AddLayoutInputs(FWidgetLayoutInputs& Inputs) const override;
	FReply HandlePointerEvent(EWidgetPointerEvent Event, const FGeometry& MyGeometry, const FPointerEvent& PointerEvent) override;
	void HandlePointerEnter(const FGeometry& MyGeometry, const FPointerEvent& PointerEvent) override;
	void HandlePointerLeave(const FPointerEvent& PointerEvent) override;

protected:
	virtual void NativeOnInitialized() {}
	virtual void NativeConstruct() {}
	virtual void NativeDestruct() {}
	virtual void NativeTick(const FGeometry& /*MyGeometry*/, float /*InDeltaTime*/) {}

	// Input (see Blueprint/WidgetInput.h); by default nothing is handled.
	virtual FReply NativeOnKeyDown(const FGeometry&, const FKeyEvent&) { return FReply::Unhandled(); }
	virtual FReply NativeOnKeyUp(const FGeometry&, const FKeyEvent&) { return FReply::Unhandled(); }
	virtual FReply NativeOnMouseButtonDown(const FGeometry&, const FPointerEvent&) { return FReply::Unhandled(); }
	virtual FReply NativeOnMouseButtonUp(const FGeometry&, const FPointerEvent&) { return FReply::Unhandled(); }
	virtual FReply NativeOnMouseMove(const FGeometry&, const FPointerEvent&) { return FReply::Unhandled(); }
	virtual void NativeOnMouseEnter(const FGeometry&, const FPointerEvent&) {}
	virtual void NativeOnMouseLeave(const FPointerEvent&) {}
	virtual FReply NativeOnTouchStarted(const FGeometry&, const FPointerEvent&) { return FReply::Unhandled(); }
	virtual FReply NativeOnTouchMoved(const FGeometry&, const FPointerEvent&) { return FReply::Unhandled(); }
	virtual FReply NativeOnTouchEnded(const FGeometry&, const FPointerEvent&) { return FReply::Unhandled(); }

private:
	void MakeLayoutAnimations(const struct FContentAsset& Asset);
	void MakeLayoutElements(const struct FContentAsset& Asset);
	void FillBoundMembers();
	void AnimationFinished(UWidgetAnimation* Animation);
	// Destruction stops what plays, silently.
	void StopAllAnimations();

	struct FAnimationState
	{
		TWeakObjectPtr<UWidgetAnimation> Animation;
		FTimerHandle Timer;
		bool bEndless = false;
		TArray<FWidgetAnimationDynamicEvent> Finished;
	};
	FAnimationState* FindAnimationState(const UWidgetAnimation* Animation);
	const FAnimationState* FindAnimationState(const UWidgetAnimation* Animation) const;
	FAnimationState& AnimationState(UWidgetAnimation* Animation);

	TArray<UWidget*> LayoutWidgets;
	UPROPERTY()
	TArray<UWidgetAnimation*> LayoutAnimations;
	TArray<FAnimationState> Animations;
	TWeakObjectPtr<AActor> OwningPlayer;
	bool bInitialized = false;
	bool bConstructed = false;
	bool bViewportAlignmentRead = false;
	EHorizontalAlignment ViewportHorizontalAlignment = HAlign_Fill;
	EVerticalAlignment ViewportVerticalAlignment = VAlign_Fill;
	bool bInViewport = false;
	int32 ViewportZOrder = 0;
	int64 ViewportOrder = 0;
	friend struct FWidgetViewport;
	friend struct FWidgetInput;
	friend class UPanelWidget;
	friend class FWidgetWindow;
};

namespace StandIn
{
UUserWidget* CreateUserWidget(UWorld* World, APlayerController* Owner, UClass* Class);
// The widgets in the game viewport of World, lowest z-order first (equal
// z-orders in the order they were added).
TArray<UUserWidget*> GetViewportWidgets(const UWorld* World);
}

// A widget of Class (which must derive from T) for the world, owned by its
// first player controller; null for a missing or unrelated class.
template <typename T = UUserWidget>
T* CreateWidget(UWorld* World, UClass* Class = T::StaticClass())
{
	if (!World || !Class || !Class->IsChildOf(T::StaticClass())) return nullptr;
	return Cast<T>(StandIn::CreateUserWidget(World, nullptr, Class));
}

template <typename T = UUserWidget>
T* CreateWidget(APlayerController* Owner, UClass* Class = T::StaticClass())
{
	if (!Owner || !Class || !Class->IsChildOf(T::StaticClass())) return nullptr;
	return Cast<T>(StandIn::CreateUserWidget(nullptr, Owner, Class));
}
