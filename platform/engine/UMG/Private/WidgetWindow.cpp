/*
 * Lays out, paints, ticks and sends pointer input to the widgets of one window, which belongs
 * either to a world's viewport or to a single user widget. LayOut fills three lists in one pass:
 * paint elements, hit targets and the user widgets to tick. Pointer events lay out first, then
 * search the hit targets and bubble outward from the widget found. The static registrations
 * connect the viewport windows to the end of each frame, the picture overlay and the viewport's
 * mouse.
 */
#include "Blueprint/WidgetWindow.h"

#include "Components/TextBlock.h"
#include "Engine/UserInterfaceSettings.h"
#include "Fonts/SlateFont.h"
#include "GameFramework/GameViewportClient.h"
#include "Rendering/SceneDrawer.h"
#include "Rendering/SlatePaintRasterizer.h"
#include "World/Engine.h"
#include "World/World.h"
#include "World/WorldDelegates.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace
{
// The list holds the windows through pointers, so a window's address stays the same when the list
// grows.
std::vector<std::unique_ptr<FWidgetWindow>>& Windows()
{
	// Never destroyed, like the widgets they refer to.
	static auto* const List = new std::vector<std::unique_ptr<FWidgetWindow>>();
	return *List;
}
}

// The two halves of a layout pass: Prepass settles desired sizes from the leaves up, then Arrange
// hands out geometry from the root down, which relies on those sizes.
struct FWidgetLayout
{
	struct FContext
	{
		FWidgetWindow& Window;
		int32 Layer = 0;
		bool bPaint = true;
	};

	// A widget's desired size, once its children have theirs: it reads no
	// other widget's, so any order that puts children first gives the same.
	static void Prepass(UWidget* Widget)
	{
		FVector2D Desired = Widget->ComputeDesiredSize();
		// Each axis is overridden on its own, and zero means no override: (200, 0) over a computed
		// (150, 40) gives (200, 40).
		if (Widget->DesiredSizeOverride.X > 0.0f) Desired.X = Widget->DesiredSizeOverride.X;
		if (Widget->DesiredSizeOverride.Y > 0.0f) Desired.Y = Widget->DesiredSizeOverride.Y;
		Widget->DesiredSize = Desired;
	}

	// Collapsed and hidden widgets still get the geometry they would have
	// (hit and hover tests of a hidden part read it), but nothing under them
	// is painted, hit or ticked. Each widget before its children, each
	// child's whole subtree before the next child. The pass keeps its own
	// stack of widgets still to visit instead of recursing: a deep chain of
	// nested elements would otherwise run out of the thread's stack.
	static void Arrange(UWidget* Root, const FGeometry& RootGeometry, const FVector2D& RootClipMin, const FVector2D& RootClipMax,
		bool bRootHitTestable, bool bRootPainted, FContext& Context)
	{
		struct FPending
		{
			UWidget* Widget;
			FGeometry Geometry;
			FVector2D ClipMin, ClipMax;
			bool bHitTestable;
			bool bPainted;
		};
		std::vector<FPending> Stack{{Root, RootGeometry, RootClipMin, RootClipMax, bRootHitTestable, bRootPainted}};
		TArray<FArrangedWidget> Children;
		while (!Stack.empty())
		{
			// The entry is taken out before the pop, because pushing the children below may reuse
			// or move its storage.
			const FPending Next = std::move(Stack.back());
			Stack.pop_back();
			UWidget* Widget = Next.Widget;
			const FGeometry& Geometry = Next.Geometry;
			Widget->CachedGeometry = Geometry;
			const ESlateVisibility Visibility = Widget->GetVisibility();
			// Handed on to the children, so one unpainted ancestor keeps its whole subtree out of
			// the painted, hit and tick lists.
			const bool bPainted = Next.bPainted && SlateVisibility::IsPainted(Visibility);
			if (bPainted)
			{
				// This list decides who ticks, so it is filled even when bPaint is off.
				if (UUserWidget* User = Cast<UUserWidget>(Widget)) Context.Window.Painted.Add(User);
				if (Context.bPaint)
				{
					// What the widget draws is clipped as it is hit.
					TArray<FSlateDrawElement>& Drawn = Context.Window.PaintRecord.Elements;
					const int32 First = Drawn.Num();
					Widget->Paint(Geometry, Context.Window.PaintRecord, ++Context.Layer);
					// Only the elements this widget has just appended get its clip; those before
					// First belong to widgets visited earlier.
					for (int32 Index = First; Index < Drawn.Num(); ++Index)
					{
						Drawn[Index].ClipMin = Next.ClipMin;
						Drawn[Index].ClipMax = Next.ClipMax;
					}
				}
				if (Next.bHitTestable && SlateVisibility::IsHitTestable(Visibility))
					Context.Window.HitTargets.Add(FWidgetWindow::FHitTarget{Widget, Geometry, Next.ClipMin, Next.ClipMax});
			}
			FVector2D ChildClipMin = Next.ClipMin, ChildClipMax = Next.ClipMax;
			if (Widget->ClipsChildren())
			{
				const FVector2D Min = Geometry.GetAbsolutePosition(), Max = Min + Geometry.GetAbsoluteSize();
				// The clip can only shrink on the way down: 0 to 100 met with 80 to 150 leaves 80
				// to 100. Areas that do not meet give a minimum above the maximum, which no point
				// can satisfy in GetWidgetAt.
				ChildClipMin = FVector2D(std::max(Next.ClipMin.X, Min.X), std::max(Next.ClipMin.Y, Min.Y));
				ChildClipMax = FVector2D(std::min(Next.ClipMax.X, Max.X), std::min(Next.ClipMax.Y, Max.Y));
			}
			Children.Reset();
			Widget->ArrangeChildren(Geometry, Children);
			const bool bChildrenHitTestable = Next.bHitTestable && SlateVisibility::AreChildrenHitTestable(Visibility);
			// Pushed last to first, so that the first child is popped first and later siblings are
			// painted over earlier ones.
			for (int32 Index = Children.Num() - 1; Index >= 0; --Index)
			{
				const FArrangedWidget& Child = Children[Index];
				if (Child.Widget && IsValid(Child.Widget))
					Stack.push_back({Child.Widget, Child.Geometry, ChildClipMin, ChildClipMax, bChildrenHitTestable, bPainted});
			}
		}
	}
};

FWidgetWindow* FWidgetWindow::ForViewport(UWorld* World)
{
	if (!World) return nullptr;
	for (const std::unique_ptr<FWidgetWindow>& Window : Windows())
	{
		if (Window->bViewport && Window->Key.Get() == World) return Window.get();
	}
	// A window is made on first request and found again by its key afterwards, so repeated calls
	// share one layout and hover state.
	Windows().push_back(std::make_unique<FWidgetWindow>(World, true));
	return Windows().back().get();
}

FWidgetWindow* FWidgetWindow::ForWidget(UUserWidget* Widget)
{
	if (!Widget || !IsValid(Widget)) return nullptr;
	for (const std::unique_ptr<FWidgetWindow>& Window : Windows())
	{
		if (!Window->bViewport && Window->Key.Get() == Widget) return Window.get();
	}
	Windows().push_back(std::make_unique<FWidgetWindow>(Widget, false));
	return Windows().back().get();
}

TArray<FWidgetWindow*> FWidgetWindow::WindowsOf(const UWorld* World)
{
	auto& All = Windows();
	// Windows whose world or widget is gone are destroyed here, so pointers to them from earlier
	// calls end with this call.
	All.erase(std::remove_if(All.begin(), All.end(), [](const std::unique_ptr<FWidgetWindow>& Window) { return !Window->Key.IsValid(); }), All.end());
	TArray<FWidgetWindow*> Found;
	for (const std::unique_ptr<FWidgetWindow>& Window : All)
	{
		if (World && Window->GetWorld() == World) Found.Add(Window.get());
	}
	// The viewport's window comes first; the stable sort keeps the others in the order they were
	// made.
	std::stable_sort(Found.begin(), Found.end(), [](const FWidgetWindow* A, const FWidgetWindow* B) { return A->bViewport > B->bViewport; });
	return Found;
}

UWorld* FWidgetWindow::GetWorld() const
{
	const UObject* Object = Key.Get();
	return Object ? Object->GetWorld() : nullptr;
}

TArray<UUserWidget*> FWidgetWindow::GetRoots() const
{
	if (bViewport) return StandIn::GetViewportWidgets(GetWorld());
	UUserWidget* Widget = Cast<UUserWidget>(Key.Get());
	if (Widget) return {Widget};
	return {};
}

FVector2D FWidgetWindow::GetSize() const
{
	if (!bViewport) return Size;
	// Used when there is no game viewport to ask.
	FVector2D ViewportSize(1920.0f, 1080.0f);
	if (GEngine && GEngine->GameViewport) GEngine->GameViewport->GetViewportSize(ViewportSize);
	return ViewportSize;
}

float FWidgetWindow::GetDPIScale() const
{
	if (!bViewport) return 1.0f;
	const FVector2D Pixels = GetSize();
	const float Scale =
		GetDefault<UUserInterfaceSettings>()->GetDPIScaleBasedOnSize(FIntPoint(static_cast<int32>(Pixels.X), static_cast<int32>(Pixels.Y)));
	// LayOut divides by this scale, so zero or a negative value becomes 1.
	return Scale > 0.0f ? Scale : 1.0f;
}

void FWidgetWindow::AddLayoutInputs(FWidgetLayoutInputs& Inputs, const TArray<UUserWidget*>& Roots, float DPI) const
{
	// The size and scale go in beside the trees because the root geometry is made from them.
	Inputs.Add(GetSize());
	Inputs.Add(DPI);
	Inputs.Add(Roots.Num());
	for (UUserWidget* Widget : Roots) Inputs.AddTree(Widget);
}

void FWidgetWindow::LayOut()
{
	const UWorld* World = GetWorld();
	const uint64 Frame = World ? World->GetFrameNumber() : 0;
	const TArray<UUserWidget*> Roots = GetRoots();
	const float DPI = GetDPIScale();
	// Has to come before the stamp is taken, so that any change it causes in the counters is part
	// of this stamp.
	UTextBlock::NoticeSourcedTextChanges();
	FStamp Stamp{
		UWidget::GetLayoutEpoch(), UWidget::GetLayoutChanges(), UObject::GetNameOrLifeChanges(), FSlateFont::Get().GetId(), GetSize(), DPI, Roots};
	// The cheap test: if no counter, size, scale, font or root differs from the last pass, the
	// lists still hold and just the frame number is renewed.
	if (bLaidOut && Stamp == LastPass)
	{
		PaintRecord.Frame = Frame;
		return;
	}
	// Stored before the slower comparison, so that if the inputs prove unchanged the next call can
	// return at the cheap test.
	LastPass = std::move(Stamp);
	bLaidOut = true;
	// A pass changes none of its inputs: what was walked before it holds after it.
	if (Inputs.Unchanged([&](FWidgetLayoutInputs& Walk) { AddLayoutInputs(Walk, Roots, DPI); }))
	{
		PaintRecord.Frame = Frame;
		return;
	}
	HitTargets.Reset();
	Painted.Reset();
	PaintRecord.Reset(Frame);
	// Widgets are laid out in unscaled units and scaled up by the transform: 1920 by 1080 pixels
	// at a scale of 1.5 gives a root of 1280 by 720.
	const FGeometry Root(GetSize() / DPI, FSlateRenderTransform(FVector2D(DPI, DPI), FVector2D(0.0f, 0.0f)), DPI);
	const float Far = std::numeric_limits<float>::max();
	FWidgetLayout::FContext Context{*this};
	// The walk of the inputs went through every widget the pass visits.
	Inputs.ForEachWalkedChildFirst(&FWidgetLayout::Prepass);
	for (UUserWidget* Widget : Roots)
	{
		FVector2D Offset, ChildSize;
		// A viewport's root is placed by its own alignment at its desired size, while the root of
		// a widget's own window fills it.
		UPanelWidget::AlignChild(Root.GetLocalSize(), Widget->GetDesiredSize(), bViewport ? Widget->ViewportHorizontalAlignment : HAlign_Fill,
			bViewport ? Widget->ViewportVerticalAlignment : VAlign_Fill, FMargin(), Offset, ChildSize);
		const FArrangedWidget Arranged = UPanelWidget::ArrangeChild(Root, Widget, Offset, ChildSize);
		FWidgetLayout::Arrange(Widget, Arranged.Geometry, FVector2D(-Far, -Far), FVector2D(Far, Far), true, true, Context);
	}
}

void FWidgetWindow::Tick(float DeltaTime)
{
	// Ticking needs a current list of painted widgets and current geometry, hence a pass before
	// it. The one at the end takes in what the ticks changed, so the paint record is up to date
	// for the next picture.
	LayOut();
	// Ticks may add, remove or destroy widgets: they run from a copy.
	const TArray<TWeakObjectPtr<UUserWidget>> ToTick = Painted;
	for (const TWeakObjectPtr<UUserWidget>& Entry : ToTick)
	{
		UUserWidget* Widget = Entry.Get();
		// A widget destroyed by an earlier tick comes back null from its weak pointer, and one
		// that is no longer constructed is skipped as well.
		if (Widget && Widget->IsConstructed()) Widget->NativeTick(Widget->GetCachedGeometry(), DeltaTime);
	}
	LayOut();
}

UWidget* FWidgetWindow::GetWidgetAt(const FVector2D& Position) const
{
	// Targets were added in paint order, so searching from the end finds the topmost one first.
	for (int32 Index = HitTargets.Num() - 1; Index >= 0; --Index)
	{
		const FHitTarget& Target = HitTargets[Index];
		const bool bInClip =
			Position.X >= Target.ClipMin.X && Position.Y >= Target.ClipMin.Y && Position.X <= Target.ClipMax.X && Position.Y <= Target.ClipMax.Y;
		UWidget* Widget = Target.Widget.Get();
		if (Widget && bInClip && Target.Geometry.IsUnderLocation(Position)) return Widget;
	}
	return nullptr;
}

TArray<UWidget*> FWidgetWindow::PathAt(const FVector2D& Position) const
{
	TArray<UWidget*> Path;
	// The path runs from the innermost widget outward, and crosses from a nested user widget's
	// root to that user widget.
	for (UWidget* Widget = GetWidgetAt(Position); Widget; Widget = Widget->GetLayoutParent()) Path.Add(Widget);
	return Path;
}

void FWidgetWindow::MoveHoverTo(const TArray<UWidget*>& Path, const FPointerEvent& Event)
{
	// Walks a copy, since a leave handler may cause another hover change that replaces Hovered.
	// Widgets on both the old and new path get no event.
	for (const TWeakObjectPtr<UWidget>& Entry : TArray<TWeakObjectPtr<UWidget>>(Hovered))
	{
		UWidget* Widget = Entry.Get();
		if (!Widget || Path.Contains(Widget)) continue;
		UWidget::SetLayoutField(Widget->bHovered, false);
		Widget->HandlePointerLeave(Event);
	}
	TArray<TWeakObjectPtr<UWidget>> Now;
	for (UWidget* Widget : Path) Now.Add(Widget);
	// Entering runs from the outermost widget inward, the reverse of the order in which they are
	// left.
	for (int32 Index = Path.Num() - 1; Index >= 0; --Index)
	{
		UWidget* Widget = Path[Index];
		// Both tests are needed: the flag can also be set or cleared outside this window, and a
		// widget counts as already entered only when the window's own list agrees.
		if (Widget->bHovered && Hovered.Contains(TWeakObjectPtr<UWidget>(Widget))) continue;
		UWidget::SetLayoutField(Widget->bHovered, true);
		Widget->HandlePointerEnter(Widget->GetCachedGeometry(), Event);
	}
	Hovered = Now;
}

FReply FWidgetWindow::Bubble(EWidgetPointerEvent Kind, const TArray<UWidget*>& Path, const FPointerEvent& Event)
{
	// Handlers may change the tree: the path is held weakly while it runs.
	TArray<TWeakObjectPtr<UWidget>> Held;
	for (UWidget* Widget : Path) Held.Add(Widget);
	for (const TWeakObjectPtr<UWidget>& Entry : Held)
	{
		UWidget* Widget = Entry.Get();
		// A disabled widget is passed over without ending the search, so an enabled ancestor may
		// still handle the event.
		if (!Widget || !Widget->IsInteractable()) continue;
		const FReply Reply = Widget->HandlePointerEvent(Kind, Widget->GetCachedGeometry(), Event);
		if (Reply.IsEventHandled()) return Reply;
	}
	return FReply::Unhandled();
}

// The common path of all pointer input: lay out, find the path, update the hover, then bubble.
// Hover changes come before the event, so a widget has been entered by the time it is pressed.
FReply FWidgetWindow::Pointer(EWidgetPointerEvent Kind, EWidgetPointerEvent Fallback, const FVector2D& Position, bool bTouch, const FKey& Button)
{
	LayOut();
	const FPointerEvent Event(Position, bTouch, Button);
	const TArray<UWidget*> Path = PathAt(Position);
	MoveHoverTo(Path, Event);
	FReply Reply = Bubble(Kind, Path, Event);
	// The fallback is for touches that nothing on the path handled; mouse calls simply pass the
	// same kind twice. It uses the path found before the first handlers ran.
	if (bTouch && !Reply.IsEventHandled()) Reply = Bubble(Fallback, Path, Event);
	// A lifted finger no longer points anywhere, so everything hovered is left, after the handlers
	// have run.
	if (Kind == EWidgetPointerEvent::TouchEnded) MoveHoverTo({}, Event);
	return Reply;
}

FReply FWidgetWindow::MouseMove(const FVector2D& Position)
{
	return Pointer(EWidgetPointerEvent::MouseMove, EWidgetPointerEvent::MouseMove, Position, false, FKey());
}

FReply FWidgetWindow::MouseButtonDown(const FVector2D& Position, const FKey& Button)
{
	return Pointer(EWidgetPointerEvent::MouseButtonDown, EWidgetPointerEvent::MouseButtonDown, Position, false, Button);
}

FReply FWidgetWindow::MouseButtonUp(const FVector2D& Position, const FKey& Button)
{
	return Pointer(EWidgetPointerEvent::MouseButtonUp, EWidgetPointerEvent::MouseButtonUp, Position, false, Button);
}

FReply FWidgetWindow::TouchStarted(const FVector2D& Position)
{
	return Pointer(EWidgetPointerEvent::TouchStarted, EWidgetPointerEvent::MouseButtonDown, Position, true, FKey());
}

FReply FWidgetWindow::TouchEnded(const FVector2D& Position)
{
	return Pointer(EWidgetPointerEvent::TouchEnded, EWidgetPointerEvent::MouseButtonUp, Position, true, FKey());
}

void FWidgetWindow::PointerLeave()
{
	// An empty path leaves every hovered widget that still exists, and enters none.
	MoveHoverTo({}, FPointerEvent());
}

void FWidgetWindow::Click(const FVector2D& Position)
{
	MouseButtonDown(Position);
	MouseButtonUp(Position);
}

namespace
{
void UpdateWindowsAtEndOfFrame(UWorld* World)
{
	// Called for its side effect: it makes the viewport's window if there is none yet, so that
	// WindowsOf can find it on the next line.
	if (StandIn::GetViewportWidgets(World).Num() > 0) FWidgetWindow::ForViewport(World);
	for (FWidgetWindow* Window : FWidgetWindow::WindowsOf(World)) Window->Tick(World->GetDeltaSeconds());
}

const bool bWindowsFollowFrames = (FWorldDelegates::OnWorldEndFrame().AddStatic(&UpdateWindowsAtEndOfFrame), true);

// The viewport's widgets over its picture, as its last paint record put them.
void PaintViewportWidgets(const UWorld& World, int32 SizeX, int32 SizeY, TArray<FColor>& Pixels)
{
	UWorld* Painted = const_cast<UWorld*>(&World);
	// The pixels are left as they are when there is nothing to draw or their number does not match
	// the given size.
	if (StandIn::GetViewportWidgets(Painted).Num() == 0 || Pixels.Num() != SizeX * SizeY) return;
	// No layout is run here; the record is the one left by the last pass, normally at the end of
	// the frame.
	const FSlateWindowElementList& Record = FWidgetWindow::ForViewport(Painted)->GetPaintRecord();
	// The picture's colours are laid out blue first; the painter takes red first.
	std::vector<uint8> Rgba(static_cast<size_t>(Pixels.Num()) * 4);
	for (int32 At = 0; At < Pixels.Num(); ++At)
	{
		const FColor& Color = Pixels[At];
		uint8* Out = &Rgba[static_cast<size_t>(At) * 4];
		Out[0] = Color.R;
		Out[1] = Color.G;
		Out[2] = Color.B;
		Out[3] = Color.A;
	}
	// The painter draws over the picture's own pixels, which were copied in above. The last
	// argument is the length of a row in bytes: 1920 pixels make 7680.
	FSlatePaintRasterizer::Draw(Record, Rgba.data(), SizeX, SizeY, SizeX * 4);
	for (int32 At = 0; At < Pixels.Num(); ++At)
	{
		const uint8* In = &Rgba[static_cast<size_t>(At) * 4];
		Pixels[At] = FColor(In[0], In[1], In[2], In[3]);
	}
}

const bool bWidgetsOverPictures = (StandIn::SetViewportOverlayPainter(&PaintViewportWidgets), true);

// The viewport's mouse reaches the widgets in it before the game.
bool OfferViewportMouse(UWorld* World, const FViewportMouseEvent& Event)
{
	// Without viewport widgets no window is looked up or made, and the false result leaves the
	// event to the game.
	FWidgetWindow* Window = StandIn::GetViewportWidgets(World).Num() > 0 ? FWidgetWindow::ForViewport(World) : nullptr;
	if (!Window) return false;
	switch (Event.Kind)
	{
	case FViewportMouseEvent::EKind::Move:
		return Window->MouseMove(Event.Position).IsEventHandled();
	case FViewportMouseEvent::EKind::ButtonDown:
		return Window->MouseButtonDown(Event.Position, Event.Button).IsEventHandled();
	case FViewportMouseEvent::EKind::ButtonUp:
		return Window->MouseButtonUp(Event.Position, Event.Button).IsEventHandled();
	}
	return false;
}

const bool bViewportMouseReachesWidgets = (UGameViewportClient::SetUserInterfaceInput(&OfferViewportMouse), true);
}
