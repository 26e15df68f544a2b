// Layouts that would contain themselves: the element that closes the loop is
// refused with one line naming the chain, and the rest of the layout builds.
#include "Blueprint/UserWidget.h"
#include "Components/TextBlock.h"
#include "Content/ContentManifest.h"
#include "World/World.h"

#include <gtest/gtest.h>

namespace
{
// Builds a widget of its own class as soon as it is initialised.
class UGreedyWidget : public UUserWidget
{
	GENERATED_BODY(UGreedyWidget, UUserWidget)

public:
	// Null both before initialisation and after a refusal. Label, made in the same function, tells
	// the two apart.
	UWidget* Made = nullptr;
	UTextBlock* Label = nullptr;

protected:
	// The tree has to exist by the time this runs, since both widgets are constructed through it.
	void NativeOnInitialized() override
	{
		// Each new instance would run this function again, so without the refusal the construction
		// would never end.
		Made = WidgetTree->ConstructWidget<UGreedyWidget>(UGreedyWidget::StaticClass(), TEXT("Again"));
		// Comes after the refused widget on purpose: it shows that a refusal does not stop the
		// function or spoil the tree.
		Label = WidgetTree->ConstructWidget<UTextBlock>(UTextBlock::StaticClass(), TEXT("Label"));
	}
};
DEFINE_UCLASS(UGreedyWidget)

// Blueprints that hold themselves, each other and a well-formed neighbour.
UClass* NestingBlueprint(const TCHAR* Name)
{
	// One manifest for all the names, read once, so that the layouts can refer to each other.
	static FContentManifest Manifest;
	// A layout names another blueprint by its asset name with "_C" added. Mirror holds itself
	// directly, while Ping and Pong do so only through each other. In each of these three a
	// harmless element follows the refused one.
	static const bool bLoaded = Manifest.LoadFromString(R"({"assets": {
		"/Game/Test/Mirror.Mirror": {"class": "WidgetBlueprint", "parentClass": "UserWidget", "widgets": [
			{"name": "Frame", "class": "Overlay"},
			{"name": "Reflection", "class": "Mirror_C", "parent": "Frame"},
			{"name": "Caption", "class": "TextBlock", "parent": "Frame", "text": "still here"}]},
		"/Game/Test/Ping.Ping": {"class": "WidgetBlueprint", "parentClass": "UserWidget", "widgets": [
			{"name": "Partner", "class": "Pong_C"}, {"name": "PingText", "class": "TextBlock"}]},
		"/Game/Test/Pong.Pong": {"class": "WidgetBlueprint", "parentClass": "UserWidget", "widgets": [
			{"name": "Partner", "class": "Ping_C"}, {"name": "PongText", "class": "TextBlock"}]},
		"/Game/Test/Holder.Holder": {"class": "WidgetBlueprint", "parentClass": "UserWidget", "widgets": [
			{"name": "First", "class": "Caption_C"}, {"name": "Second", "class": "Caption_C"}]},
		"/Game/Test/Caption.Caption": {"class": "WidgetBlueprint", "parentClass": "UserWidget", "widgets": [
			{"name": "Text", "class": "TextBlock"}]}}})");
	// The asset's name appears twice in its path: "Ping" becomes "/Game/Test/Ping.Ping".
	const FContentAsset* Asset = bLoaded ? Manifest.FindAsset(FString::Printf(TEXT("/Game/Test/%s.%s"), Name, Name)) : nullptr;
	return Asset ? UClass::GetGeneratedClass(*Asset, UUserWidget::StaticClass()) : nullptr;
}

class WidgetNestingTest : public ::testing::Test
{
protected:
	// A failed assertion in here keeps the test's body from running, so the tests can take the
	// classes as given.
	void SetUp() override
	{
		World = NewObject<UWorld>(GetTransientPackage(), TEXT("NestingWorld"));
		// Every class is known by name before any layout names it.
		for (const TCHAR* Name : {TEXT("Mirror"), TEXT("Ping"), TEXT("Pong"), TEXT("Holder"), TEXT("Caption")})
			ASSERT_NE(NestingBlueprint(Name), nullptr);
	}
	// The tests put nothing in the viewport, so the world is marked without removing any widgets
	// first.
	void TearDown() override
	{
		World->MarkPendingKill();
		CollectGarbage();
	}
	// The widget made of the blueprint, and what its making wrote to standard error.
	UUserWidget* Make(UClass* Class, std::string& OutLog)
	{
		::testing::internal::CaptureStderr();
		// Only the creation is captured. The class is an argument and therefore generated earlier,
		// so anything written while doing that stays out of the log.
		UUserWidget* Widget = CreateWidget<UUserWidget>(World, Class);
		// Ends the capture as well as returning its text. Google Test allows one capture of a
		// stream at a time, so this must run before the next Make.
		OutLog = ::testing::internal::GetCapturedStderr();
		return Widget;
	}
	static FString TextOf(const UUserWidget* Widget, const TCHAR* Name)
	{
		// A null widget, an unknown name and a widget of another class all come back as
		// "(missing)", so the comparison fails readably instead of crashing.
		const UTextBlock* Text = Widget ? Cast<UTextBlock>(Widget->GetWidgetFromName(Name)) : nullptr;
		return Text ? Text->GetText().ToString() : FString(TEXT("(missing)"));
	}

	UWorld* World = nullptr;
};
}

TEST_F(WidgetNestingTest, AnElementOfTheWidgetsOwnClassIsLeftOutAndTheRestBuilds)
{
	std::string Log;
	UUserWidget* Mirror = Make(NestingBlueprint(TEXT("Mirror")), Log);
	ASSERT_NE(Mirror, nullptr);
	// The refused element is absent altogether; no empty widget stands in its place.
	EXPECT_EQ(Mirror->GetWidgetFromName(TEXT("Reflection")), nullptr);
	EXPECT_NE(Mirror->GetWidgetFromName(TEXT("Frame")), nullptr);
	// Caption follows Reflection in the same frame, so its text proves that the build went on
	// after the refusal.
	EXPECT_EQ(TextOf(Mirror, TEXT("Caption")), FString(TEXT("still here")));
	// The whole text is compared, so a second message or a repeated one would fail too.
	EXPECT_EQ(Log, "Widget layout: Mirror_C contains itself (Mirror_C > Mirror_C); element \"Reflection\" left out\n");
}

TEST_F(WidgetNestingTest, TwoBlueprintsThatHoldEachOtherStopWhereTheChainComesBack)
{
	std::string Log;
	UUserWidget* Ping = Make(NestingBlueprint(TEXT("Ping")), Log);
	ASSERT_NE(Ping, nullptr);
	auto* Pong = Cast<UUserWidget>(Ping->GetWidgetFromName(TEXT("Partner")));
	ASSERT_NE(Pong, nullptr);
	// Asking for the blueprint again yields the same class object, which is why the pointers can
	// be compared.
	EXPECT_EQ(Pong->GetClass(), NestingBlueprint(TEXT("Pong")));
	// Ping makes a Pong, whose own "Partner" would be a Ping again. That class is already being
	// built further out, so the inner element is dropped while the outer "Partner" stays.
	EXPECT_EQ(Pong->GetWidgetFromName(TEXT("Partner")), nullptr) << "the Ping inside the Pong would start again";
	EXPECT_NE(Pong->GetWidgetFromName(TEXT("PongText")), nullptr);
	EXPECT_NE(Ping->GetWidgetFromName(TEXT("PingText")), nullptr);
	// The chain runs from the outermost widget to the class that comes back, with every step
	// between them.
	EXPECT_EQ(Log, "Widget layout: Ping_C contains itself (Ping_C > Pong_C > Ping_C); element \"Partner\" left out\n");
}

// What counts is the chain of widgets around an element. First is complete and not around Second,
// so the second Caption is allowed.
TEST_F(WidgetNestingTest, TheSameClassSideBySideIsNoNesting)
{
	std::string Log;
	UUserWidget* Holder = Make(NestingBlueprint(TEXT("Holder")), Log);
	ASSERT_NE(Holder, nullptr);
	for (const TCHAR* Name : {TEXT("First"), TEXT("Second")})
	{
		const auto* Caption = Cast<UUserWidget>(Holder->GetWidgetFromName(Name));
		ASSERT_NE(Caption, nullptr) << Name;
		EXPECT_NE(Caption->GetWidgetFromName(TEXT("Text")), nullptr) << Name;
	}
	// An empty log shows that the repeated class was not even reported.
	EXPECT_EQ(Log, "");
}

TEST_F(WidgetNestingTest, AWidgetConstructingItsOwnClassGetsNothingForIt)
{
	std::string Log;
	// A class written in code has no manifest layout, so here the refusal comes from the
	// ConstructWidget call itself.
	auto* Greedy = Cast<UGreedyWidget>(Make(UGreedyWidget::StaticClass(), Log));
	ASSERT_NE(Greedy, nullptr);
	EXPECT_EQ(Greedy->Made, nullptr);
	EXPECT_NE(Greedy->Label, nullptr) << "what it makes afterwards is made";
	// The class appears without "_C", as it is no blueprint, and the element is named by the name
	// passed to ConstructWidget.
	EXPECT_EQ(Log, "Widget layout: GreedyWidget contains itself (GreedyWidget > GreedyWidget); element \"Again\" left out\n");
}
