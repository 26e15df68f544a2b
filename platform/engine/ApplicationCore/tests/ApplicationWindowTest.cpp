/*
 * Drives a real window with made-up SDL events and checks the input it hands back. SetUp opens the
 * window and drains what opening it reported, so each test starts from an empty list. A test then
 * queues events with SDL_PushEvent, runs the event loop once and compares what TakeInput returns.
 * The event loop and the game thread's calls share one thread here, so their order is fixed.
 */
#include "ApplicationWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// A window on the test display (CI's Xvfb), or the reason there is none.
class ApplicationWindowTest : public testing::Test
{
protected:
	void SetUp() override
	{
		const char* Display = std::getenv("QUAREL_TEST_DISPLAY");
		// Without a display the tests are skipped, not failed; an empty variable counts as unset.
		if (!Display || !*Display) GTEST_SKIP() << "no test display (.ci/run starts Xvfb and names it in QUAREL_TEST_DISPLAY)";
		setenv("DISPLAY", Display, 1);
		// SDL could otherwise connect to a Wayland session and miss the X display set above.
		unsetenv("WAYLAND_DISPLAY");
		FApplicationWindowOptions Options;
		Options.Title = "ApplicationWindowTest";
		std::string Error;
		bool bNoDisplay = false;
		Window = FApplicationWindow::Open(Options, Error, bNoDisplay);
		if (!Window) GTEST_SKIP() << "no window on " << Display << ": " << Error;
		// What opening the window itself reports is not the test's.
		RunOnce();
		std::vector<FApplicationInput> Opening;
		Window->TakeInput(Opening);
	}

	// The event loop over what is queued now.
	void RunOnce()
	{
		// The stop has to be asked for first: on a single thread nothing could ask for it once the
		// loop is running.
		Window->StopEventLoop();
		Window->RunEventLoop();
	}

	std::vector<FApplicationInput> Taken()
	{
		RunOnce();
		std::vector<FApplicationInput> Input;
		Window->TakeInput(Input);
		return Input;
	}

	// X and Y are fractions of the window from 0 to 1, as SDL reports fingers, not pixels.
	static void PushFinger(Uint32 Type, SDL_FingerID Finger, float X, float Y)
	{
		SDL_Event Event = {};
		Event.type = Type;
		Event.tfinger.touchId = 1;
		Event.tfinger.fingerId = Finger;
		Event.tfinger.x = X;
		Event.tfinger.y = Y;
		SDL_PushEvent(&Event);
	}

	std::unique_ptr<FApplicationWindow> Window;
};
}

// The default window is 1280 by 720, so (0.5, 0.25) becomes (640, 180). Finger 70 takes index 0
// and 71 takes 1; lifting 70 frees 0, which 72 then gets although 71 is still down.
TEST_F(ApplicationWindowTest, FingersAreTouchesInWindowPixelsEachKeepingTheLowestFreeIndex)
{
	PushFinger(SDL_FINGERDOWN, 70, 0.5f, 0.25f);
	PushFinger(SDL_FINGERDOWN, 71, 0.25f, 0.5f);
	PushFinger(SDL_FINGERMOTION, 71, 0.5f, 0.5f);
	PushFinger(SDL_FINGERUP, 70, 0.5f, 0.25f);
	PushFinger(SDL_FINGERDOWN, 72, 1.0f, 1.0f);
	// A finger that never went down is nothing.
	PushFinger(SDL_FINGERMOTION, 99, 0.1f, 0.1f);
	const std::vector<FApplicationInput> Input = Taken();
	// Six events went in; the motion of finger 99 leaves no input.
	ASSERT_EQ(Input.size(), 5u);
	const struct
	{
		uint32 Finger;
		ETouchType::Type Type;
		float X, Y;
	} Expected[] = {{0, ETouchType::Began, 640.0f, 180.0f}, {1, ETouchType::Began, 320.0f, 360.0f}, {1, ETouchType::Moved, 640.0f, 360.0f},
		{0, ETouchType::Ended, 640.0f, 180.0f}, {0, ETouchType::Began, 1280.0f, 720.0f}};
	for (size_t Index = 0; Index < Input.size(); ++Index)
	{
		EXPECT_EQ(Input[Index].Kind, FApplicationInput::EKind::Touch) << Index;
		EXPECT_EQ(Input[Index].Finger, Expected[Index].Finger) << Index;
		EXPECT_EQ(Input[Index].TouchType, Expected[Index].Type) << Index;
		EXPECT_EQ(Input[Index].Position, FVector2D(Expected[Index].X, Expected[Index].Y)) << Index;
	}
}

TEST_F(ApplicationWindowTest, ControllersWheelsAndRepeatsBecomeTheEnginesInput)
{
	SDL_Event Event = {};
	Event.type = SDL_CONTROLLERBUTTONDOWN;
	Event.cbutton.button = SDL_CONTROLLER_BUTTON_A;
	SDL_PushEvent(&Event);
	// SDL_Event is a union, so it is cleared before it is filled as another kind.
	Event = {};
	Event.type = SDL_CONTROLLERAXISMOTION;
	Event.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
	Event.caxis.value = -32767;
	SDL_PushEvent(&Event);
	// Within the dead zone: the stick at rest.
	Event.caxis.value = 3000;
	SDL_PushEvent(&Event);
	Event.caxis.axis = SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
	// 30000 of 32767 is about 0.92, past half way, so this one event yields both the axis value
	// and the trigger's press.
	Event.caxis.value = 30000;
	SDL_PushEvent(&Event);
	Event = {};
	Event.type = SDL_MOUSEWHEEL;
	Event.wheel.y = 2;
	Event.wheel.preciseY = 2.0f;
	Event.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
	SDL_PushEvent(&Event);
	Event = {};
	Event.type = SDL_KEYDOWN;
	Event.key.keysym.sym = SDLK_w;
	Event.key.repeat = 1;
	SDL_PushEvent(&Event);
	const std::vector<FApplicationInput> Input = Taken();
	// The button, the two stick moves and the wheel give one input each, the trigger gives two and
	// the repeated key none.
	ASSERT_EQ(Input.size(), 6u);
	using EKind = FApplicationInput::EKind;
	EXPECT_TRUE(Input[0].Kind == EKind::Key && Input[0].Key == FKey(TEXT("Gamepad_FaceButton_Bottom")) && Input[0].bDown && Input[0].bGamepad);
	EXPECT_TRUE(Input[1].Kind == EKind::Axis && Input[1].Key == FKey(TEXT("Gamepad_LeftY")) && Input[1].Value == 1.0f);
	EXPECT_TRUE(Input[2].Kind == EKind::Axis && Input[2].Value == 0.0f);
	EXPECT_TRUE(Input[3].Kind == EKind::Axis && Input[3].Key == FKey(TEXT("Gamepad_RightTriggerAxis")) && Input[3].Value > 0.9f);
	EXPECT_TRUE(Input[4].Kind == EKind::Key && Input[4].Key == FKey(TEXT("Gamepad_RightTrigger")) && Input[4].bDown);
	// One wheel event, however far, turned back for a flipped wheel; the repeated key is no new press.
	EXPECT_TRUE(Input[5].Kind == EKind::MouseWheel && Input[5].Value == -2.0f);
}

TEST_F(ApplicationWindowTest, ThePointerWishesReachTheWindow)
{
	Window->RequestPointer(true, false);
	RunOnce();
	// SDL_QUERY returns the cursor's state without changing it.
	EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
	Window->RequestPointer(false, true);
	RunOnce();
	EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

// W's release is held back because W went down in the same take, and everything queued behind it
// waits too, which keeps the order. The next take gives W's release and A's press, then stops at
// A's release for the same reason. The third gives the rest, including the release of D, which was
// never pressed.
TEST_F(ApplicationWindowTest, AKeyLetGoWithinAFrameComesUpAtTheNextOne)
{
	for (const auto& [Type, Key] :
		{std::pair{SDL_KEYDOWN, SDLK_w}, {SDL_KEYUP, SDLK_w}, {SDL_KEYDOWN, SDLK_a}, {SDL_KEYUP, SDLK_a}, {SDL_KEYUP, SDLK_d}})
	{
		SDL_Event Event = {};
		Event.type = Type;
		Event.key.keysym.sym = Key;
		SDL_PushEvent(&Event);
	}
	// Each frame's keys as "W+" (down) or "W-" (up).
	const auto Keys = [](const std::vector<FApplicationInput>& Input) {
		std::string Said;
		for (const FApplicationInput& Each : Input) Said += std::string(TCHAR_TO_UTF8(*Each.Key.ToString())) + (Each.bDown ? "+ " : "- ");
		return Said;
	};
	EXPECT_EQ(Keys(Taken()), "W+ ");
	std::vector<FApplicationInput> Input;
	Window->TakeInput(Input);
	// Input is reused between takes, so these strings match only if TakeInput replaces the old
	// contents instead of appending.
	EXPECT_EQ(Keys(Input), "W- A+ ");
	// A key held from an earlier frame comes up at once, as does what follows it.
	Window->TakeInput(Input);
	EXPECT_EQ(Keys(Input), "A- D- ");
	Window->TakeInput(Input);
	EXPECT_EQ(Keys(Input), "");
}
