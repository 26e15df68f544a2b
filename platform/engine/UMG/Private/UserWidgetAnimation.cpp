/*
 * Models widget animations as timers: playing one decides how long it counts as playing and when
 * its finished handlers run, and no property is animated here. Names and lengths come from the
 * layout assets. An animation gets its state, with timer, endless flag and handlers, when it is
 * first played or bound, and later calls find that state by the animation's pointer. Stopping
 * clears the timer without running the handlers.
 */
#include "Blueprint/UserWidget.h"

#include "Content/ContentAsset.h"
#include "World/World.h"

#include <nlohmann/json.hpp>

DEFINE_UCLASS(UWidgetAnimation)

void UUserWidget::MakeLayoutAnimations(const FContentAsset& Asset)
{
	const nlohmann::json& Properties = Asset.GetProperties();
	const auto List = Properties.find("animations");
	if (List == Properties.end() || !List->is_array()) return;
	for (const nlohmann::json& Entry : *List)
	{
		// An entry is a bare name, which leaves the length at 0, or an object with a name and an
		// optional length; negative lengths become 0.
		const nlohmann::json* Name = Entry.is_string() ? &Entry : nullptr;
		float Length = 0.0f;
		if (Entry.is_object())
		{
			const auto Found = Entry.find("name");
			if (Found != Entry.end() && Found->is_string()) Name = &*Found;
			const auto FoundLength = Entry.find("length");
			if (FoundLength != Entry.end() && FoundLength->is_number()) Length = std::max(0.0f, FoundLength->get<float>());
		}
		if (!Name) continue;
		const FName AnimationName(FString(Name->get<std::string>().c_str()));
		if (GetAnimationFromName(AnimationName)) continue;
		UWidgetAnimation* Animation = NewObject<UWidgetAnimation>(this, UWidgetAnimation::StaticClass(), AnimationName);
		Animation->Length = Length;
		LayoutAnimations.Add(Animation);
	}
}

UWidgetAnimation* UUserWidget::GetAnimationFromName(const FName& Name) const
{
	for (UWidgetAnimation* Animation : LayoutAnimations)
	{
		if (IsValid(Animation) && Animation->GetFName() == Name) return Animation;
	}
	return nullptr;
}

UUserWidget::FAnimationState* UUserWidget::FindAnimationState(const UWidgetAnimation* Animation)
{
	// Null must match nothing: the weak pointer of a destroyed animation also yields null and
	// would compare equal.
	return Animations.FindByPredicate([Animation](const FAnimationState& State) { return Animation && State.Animation.Get() == Animation; });
}

const UUserWidget::FAnimationState* UUserWidget::FindAnimationState(const UWidgetAnimation* Animation) const
{
	return Animations.FindByPredicate([Animation](const FAnimationState& State) { return Animation && State.Animation.Get() == Animation; });
}

// The reference points into the Animations array, so it must not be held across a call that may
// add another state.
UUserWidget::FAnimationState& UUserWidget::AnimationState(UWidgetAnimation* Animation)
{
	if (FAnimationState* Found = FindAnimationState(Animation)) return *Found;
	FAnimationState State;
	State.Animation = Animation;
	Animations.Add(State);
	return Animations[Animations.Num() - 1];
}

void UUserWidget::PlayAnimation(
	UWidgetAnimation* InAnimation, float StartAtTime, int32 NumLoopsToPlay, EUMGSequencePlayMode::Type, float PlaybackSpeed)
{
	UWorld* World = GetWorld();
	// Written as a negated comparison so that a NaN speed is refused along with zero and negative
	// ones.
	if (!InAnimation || !World || !(PlaybackSpeed > 0.0f)) return;
	FAnimationState& State = AnimationState(InAnimation);
	FTimerManager& Timers = World->GetTimerManager();
	// Playing again replaces the earlier run, whose finished event then never comes.
	Timers.ClearTimer(State.Timer);
	State.bEndless = NumLoopsToPlay <= 0;
	// An endless run sets no timer: it lasts until stopped or replayed and does not finish by
	// itself.
	if (State.bEndless) return;
	const float Loop = InAnimation->GetEndTime() - InAnimation->GetStartTime();
	// StartAtTime shortens the first loop only. For a range of 0 to 2 s, a start at 0.5, 3 loops
	// and speed 2, the duration is (1.5 + 2 * 2) / 2 = 2.75 s.
	const float FirstLoop = std::max(0.0f, InAnimation->GetEndTime() - std::max(InAnimation->GetStartTime(), StartAtTime));
	const float Duration = (FirstLoop + Loop * static_cast<float>(NumLoopsToPlay - 1)) / PlaybackSpeed;
	TWeakObjectPtr<UUserWidget> Self(this);
	TWeakObjectPtr<UWidgetAnimation> Played(InAnimation);
	// A timer of 0 s would not be set: an animation without length ends on the next frame.
	Timers.SetTimer(
		State.Timer,
		[Self, Played]() {
			if (Self.IsValid() && Played.IsValid()) Self->AnimationFinished(Played.Get());
		},
		std::max(Duration, 1e-6f), false);
}

void UUserWidget::AnimationFinished(UWidgetAnimation* Animation)
{
	FAnimationState* State = FindAnimationState(Animation);
	if (!State) return;
	// Handlers may unbind or hide the widget; they run from a copy.
	const TArray<FWidgetAnimationDynamicEvent> Finished = State->Finished;
	// Because of the copy, a handler unbound by an earlier one still runs in this round.
	for (const FWidgetAnimationDynamicEvent& Event : Finished) Event.ExecuteIfBound();
}

void UUserWidget::StopAnimation(const UWidgetAnimation* InAnimation)
{
	FAnimationState* State = FindAnimationState(InAnimation);
	if (!State) return;
	State->bEndless = false;
	if (GetWorld()) GetWorld()->GetTimerManager().ClearTimer(State->Timer);
}

void UUserWidget::StopAllAnimations()
{
	// StopAnimation changes states in place and leaves the array alone, so the loop stays valid.
	for (FAnimationState& State : Animations) StopAnimation(State.Animation.Get());
}

bool UUserWidget::IsAnimationPlaying(const UWidgetAnimation* InAnimation) const
{
	const FAnimationState* State = FindAnimationState(InAnimation);
	return State && (State->bEndless || (GetWorld() && GetWorld()->GetTimerManager().IsTimerActive(State->Timer)));
}

void UUserWidget::BindToAnimationFinished(UWidgetAnimation* Animation, FWidgetAnimationDynamicEvent Delegate)
{
	if (!Animation) return;
	// Creates the state if needed, so handlers can be bound before the first play; binding the
	// same delegate twice still runs it once.
	AnimationState(Animation).Finished.AddUnique(Delegate);
}

void UUserWidget::UnbindFromAnimationFinished(UWidgetAnimation* Animation, FWidgetAnimationDynamicEvent Delegate)
{
	if (FAnimationState* State = FindAnimationState(Animation)) State->Finished.Remove(Delegate);
}
