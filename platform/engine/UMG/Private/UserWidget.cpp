/*
 * Creates user widgets and takes them through their lifetime. Creation sets the owning player and
 * then initializes once: the tree is built from the content assets of the class and its parents,
 * and bound members are filled from the result. Adding to the viewport enters the widget in one
 * list shared by all worlds and constructs it; removing reverses both. A query for one world drops
 * dead entries, then sorts what it found by z-order.
 */
#include "Blueprint/UserWidget.h"

#include "World/World.h"
#include "GameFramework/PlayerController.h"
#include "WidgetNesting.h"

#include <algorithm>

DEFINE_UCLASS(UUserWidget)
// Blueprint-callable: a layout's button may close its own widget.
DEFINE_UFUNCTION(UUserWidget, RemoveFromParent)

struct FWidgetViewport
{
	static TArray<TWeakObjectPtr<UUserWidget>>& Widgets()
	{
		// Never destroyed, like the objects it refers to.
		static auto* const List = new TArray<TWeakObjectPtr<UUserWidget>>();
		return *List;
	}
	static int64 NextOrder()
	{
		static int64 Order = 0;
		// A widget that is removed and added again gets a higher number, so it moves to the end of
		// its z-order.
		return ++Order;
	}
	// By z-order; equal z-orders in the order they were added.
	static void Sort(TArray<UUserWidget*>& Widgets)
	{
		std::stable_sort(Widgets.begin(), Widgets.end(), [](const UUserWidget* A, const UUserWidget* B) {
			return A->ViewportZOrder != B->ViewportZOrder ? A->ViewportZOrder < B->ViewportZOrder : A->ViewportOrder < B->ViewportOrder;
		});
	}
};

void UUserWidget::Initialize()
{
	if (bInitialized) return;
	// Set before the work starts, so a nested call during initialization returns at once.
	bInitialized = true;
	const StandIn::FWidgetInitialisation Initialising(this);
	WidgetTree = NewObject<UWidgetTree>(this, UWidgetTree::StaticClass(), TEXT("WidgetTree"));
	UOverlay* Root = NewObject<UOverlay>(this, UOverlay::StaticClass(), TEXT("RootOverlay"));
	// The root only holds the layout; the user widget itself takes the hits.
	Root->SetVisibility(ESlateVisibility::SelfHitTestInvisible);
	WidgetTree->RootWidget = Root;
	InvalidateLayout();
	// Blueprints derive from blueprints: every generated class up the chain adds its layout.
	for (const UClass* Class = GetClass(); Class; Class = Class->GetSuperClass())
	{
		// The walk starts at the most derived class, and names already taken are skipped, so a
		// derived layout's element or animation wins over a parent's.
		const FContentAsset* Asset = Class->GetContentAsset();
		if (!Asset) continue;
		MakeLayoutAnimations(*Asset);
		MakeLayoutElements(*Asset);
	}
	// Has to follow the whole walk: members are matched by name against the finished widgets and
	// animations.
	FillBoundMembers();
	NativeOnInitialized();
}

UWidget* UUserWidget::GetWidgetFromName(const FName& Name) const
{
	for (UWidget* Widget : LayoutWidgets)
	{
		if (IsValid(Widget) && Widget->GetFName() == Name) return Widget;
	}
	return nullptr;
}

APlayerController* UUserWidget::GetOwningPlayer() const
{
	return Cast<APlayerController>(OwningPlayer.Get());
}

void UUserWidget::SetOwningPlayer(APlayerController* Player)
{
	OwningPlayer = Player;
}

ULocalPlayer* UUserWidget::GetOwningLocalPlayer() const
{
	APlayerController* Player = GetOwningPlayer();
	return Player ? Player->GetLocalPlayer() : nullptr;
}

APawn* UUserWidget::GetOwningPlayerPawn() const
{
	APlayerController* Player = GetOwningPlayer();
	return Player ? Player->GetPawn() : nullptr;
}

void UUserWidget::AddToViewport(int32 ZOrder)
{
	// A second call while shown changes nothing, not even the z-order; the widget has to be
	// removed first.
	if (bInViewport) return;
	bInViewport = true;
	ViewportZOrder = ZOrder;
	ViewportOrder = FWidgetViewport::NextOrder();
	FWidgetViewport::Widgets().Add(this);
	Construct();
}

void UUserWidget::RemoveFromParent()
{
	if (!bInViewport) return;
	// Flag and list entry go before Destruct, so a handler there may call this again without
	// effect, or add the widget anew.
	bInViewport = false;
	FWidgetViewport::Widgets().RemoveAll([this](const TWeakObjectPtr<UUserWidget>& Entry) { return Entry.Get(true) == this; });
	Destruct();
}

void UUserWidget::Construct()
{
	if (bConstructed) return;
	bConstructed = true;
	NativeConstruct();
}

void UUserWidget::Destruct()
{
	if (!bConstructed) return;
	bConstructed = false;
	// Clears running timers before NativeDestruct; bound finished handlers stay for the next
	// showing.
	StopAllAnimations();
	NativeDestruct();
}

UUserWidget* UUserWidget::CreateWidgetOfClass(UClass* UserWidgetClass, UGameInstance*, UWorld* InWorld, APlayerController* InOwningPlayer)
{
	return StandIn::CreateUserWidget(InWorld, InOwningPlayer, UserWidgetClass);
}

UUserWidget* StandIn::CreateUserWidget(UWorld* World, APlayerController* Owner, UClass* Class)
{
	if (!World && Owner) World = Owner->GetWorld();
	if (!World || !Class || !Class->IsChildOf(UUserWidget::StaticClass())) return nullptr;
	if (!Owner) Owner = World->GetFirstPlayerController();
	UUserWidget* Widget = NewObject<UUserWidget>(World, Class);
	if (!Widget) return nullptr;
	// Must precede Initialize, so that NativeOnInitialized can already ask for the owning player.
	Widget->SetOwningPlayer(Owner);
	Widget->Initialize();
	return Widget;
}

TArray<UUserWidget*> StandIn::GetViewportWidgets(const UWorld* World)
{
	TArray<UUserWidget*> Result;
	TArray<TWeakObjectPtr<UUserWidget>>& Widgets = FWidgetViewport::Widgets();
	// The loop below uses each entry without a null check and relies on this pruning.
	Widgets.RemoveAll([](const TWeakObjectPtr<UUserWidget>& Entry) { return !Entry.IsValid(); });
	for (const TWeakObjectPtr<UUserWidget>& Entry : Widgets)
	{
		UUserWidget* Widget = Entry.Get();
		if (Widget->GetWorld() == World) Result.Add(Widget);
	}
	FWidgetViewport::Sort(Result);
	return Result;
}
