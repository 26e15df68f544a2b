/*
 * Checks a command line against a table of known switches and prints that table as help.
 * SplitWords cuts the line into words and WordsAfterLevel drops a leading level name; both the
 * help question and the check work on what remains. Callers pass the table, so a program can put
 * its own switches beside the engine's, and should ask for help before checking.
 */
#include "CommandLineSwitches.h"

namespace
{
// The words of a command line, each whole across blanks inside double quotes.
TArray<FString> SplitWords(const FString& CommandLine)
{
	TArray<FString> Words;
	FString Word;
	bool bInQuotes = false;
	for (int32 At = 0; At < CommandLine.Len(); ++At)
	{
		const TCHAR Char = CommandLine[At];
		// The quote only flips the state and is still appended below, so -scene="a b.zel" stays
		// one word with its quotes. An unclosed quote runs to the end of the line.
		if (Char == TEXT('"')) bInQuotes = !bInQuotes;
		if (!bInQuotes && (Char == TEXT(' ') || Char == TEXT('\t')))
		{
			// Skipping empty words makes a run of blanks count as one.
			if (!Word.IsEmpty()) Words.Add(Word);
			Word.Empty();
			continue;
		}
		Word.AppendChar(Char);
	}
	if (!Word.IsEmpty()) Words.Add(Word);
	return Words;
}

bool IsSwitchWord(const FString& Word)
{
	// A slash also begins a switch, except in a /Game/ path, which names a level.
	return Word.StartsWith(TEXT("-")) || (Word.StartsWith(TEXT("/")) && !Word.StartsWith(TEXT("/Game/")));
}

// The words after the level word, which the engine reads as the level to open.
TArray<FString> WordsAfterLevel(const FString& CommandLine)
{
	TArray<FString> Words = SplitWords(CommandLine);
	// Only the first word can be the level; a bare word further on stays in the list and is
	// reported as unexpected.
	if (Words.Num() > 0 && !IsSwitchWord(Words[0])) Words.RemoveAt(0);
	return Words;
}

bool IsHelpWord(const FString& Word)
{
	for (const TCHAR* Help : {TEXT("-help"), TEXT("--help"), TEXT("-h"), TEXT("/?"), TEXT("/help")})
	{
		if (Word == Help) return true;
	}
	return false;
}
}

const TArray<FCommandLineSwitch>& EngineCommandLineSwitches()
{
	// Each row gives the name, the value's placeholder (null when the switch takes none), whether
	// the value may be left out, the default as shown in the help, and the meaning. The help
	// prints the rows in this order.
	static const TArray<FCommandLineSwitch> Switches = {
		{TEXT("Frames"), TEXT("N"), false, TEXT("no bound"), TEXT("ends the run after N frames (a positive integer)")},
		{TEXT("RealTime"), nullptr, false, TEXT("off"), TEXT("paces the frames to the wall clock, 60 a second")},
		{TEXT("InputScript"), TEXT("<file>"), false, TEXT("none"), TEXT("plays player input from a text file, a line per event")},
		{TEXT("StandInHMD"), TEXT("Type[,Sensors]"), false, TEXT("none; 2 sensors"),
			TEXT("puts in a head-mounted display of that device type (1 seated, 3 room-scale)")},
		{TEXT("StandInHands"), TEXT("X,Y,Z,Pitch"), false, TEXT("none"),
			TEXT("holds the display's controllers at (X, -Y, Z) and (X, Y, Z), pitched by Pitch degrees")},
		{TEXT("Screenshot"), TEXT("<file.png>"), false, TEXT("none"), TEXT("writes the viewport as PNG after the last frame")},
		{TEXT("ScreenshotFrames"), TEXT("N,M,..."), false, TEXT("none"),
			TEXT("also writes <file>-<N>.png after each of those frames (with -Screenshot)")},
		{TEXT("ResX"), TEXT("<pixels>"), false, TEXT("1920; 1280 in a window"), TEXT("the viewport's width")},
		{TEXT("ResY"), TEXT("<pixels>"), false, TEXT("1080; 720 in a window"), TEXT("the viewport's height")},
		{TEXT("RenderOffScreen"), nullptr, false, TEXT("a window where a display can be opened"), TEXT("runs headless, with no window")},
		{TEXT("Windowed"), nullptr, false, TEXT("windowed"), TEXT("starts the window as a window (over -FullScreen)")},
		{TEXT("FullScreen"), nullptr, false, TEXT("windowed"), TEXT("starts the window full screen (F2 toggles)")},
		{TEXT("NoVSync"), nullptr, false, TEXT("vsync on"), TEXT("shows the window's frames without waiting for the display")},
		{TEXT("NoMSAA"), nullptr, false, TEXT("4 samples a pixel"), TEXT("draws pictures without multisampling: edges stair-stepped")},
	};
	return Switches;
}

// Looks at each word after the level, so a help word counts even next to a misspelt switch.
bool CommandLineAsksForHelp(const FString& CommandLine)
{
	for (const FString& Word : WordsAfterLevel(CommandLine))
	{
		if (IsHelpWord(Word)) return true;
	}
	return false;
}

// Returns the first problem found, in command line order, or an empty string when there is none.
FString CheckCommandLineSwitches(const FString& CommandLine, const TArray<FCommandLineSwitch>& Known)
{
	for (const FString& Word : WordsAfterLevel(CommandLine))
	{
		if (!IsSwitchWord(Word)) return FString::Printf(TEXT("unexpected argument %s (switches begin with -; -help lists them)"), *Word);
		// Help words have no row in the table and would be reported as unknown below.
		if (IsHelpWord(Word)) continue;
		// Drops just one character, so --Frames=3 is looked up as "-Frames" and is unknown.
		const FString Written = Word.Mid(1);
		// Split leaves its outputs alone when there is no "=", so the name must already hold the
		// whole word.
		FString Name = Written;
		FString Value;
		const bool bHasValue = Written.Split(TEXT("="), &Name, &Value);
		const FCommandLineSwitch* Switch = Known.FindByPredicate([&](const FCommandLineSwitch& Each) { return Name == Each.Name; });
		if (!Switch) return FString::Printf(TEXT("unknown switch %s (-help lists them)"), *Word);
		// A switch without a placeholder refuses even an empty value: both -RealTime=1 and
		// -RealTime= stop here.
		if (!Switch->Value && bHasValue) return FString::Printf(TEXT("-%s takes no value: %s"), Switch->Name, *Word);
		// Since words keep their quotes, a quoted empty value arrives as two quote characters and
		// needs its own test beside -Frames and -Frames=.
		const bool bValueMissing = !bHasValue || Value.IsEmpty() || Value == TEXT("\"\"");
		if (Switch->Value && !Switch->bValueOptional && bValueMissing)
		{
			return FString::Printf(TEXT("-%s needs a value: -%s=%s"), Switch->Name, Switch->Name, Switch->Value);
		}
	}
	return FString();
}

FString DescribeCommandLineSwitches(const FString& Usage, const TArray<FCommandLineSwitch>& Known)
{
	FString Text = Usage + TEXT("\n\nSwitches (a value follows \"=\"; names match without regard to case):\n");
	for (const FCommandLineSwitch& Switch : Known)
	{
		FString Written = FString(TEXT("-")) + Switch.Name;
		// A required value shows as -Frames=N; an optional one would have its "=N" in square
		// brackets.
		if (Switch.Value)
			Written += (Switch.bValueOptional ? TEXT("[=") : TEXT("=")) + FString(Switch.Value) + (Switch.bValueOptional ? TEXT("]") : TEXT(""));
		// Pads the switch to 32 columns; a longer one is not cut but pushes its meaning to the
		// right.
		Text += FString::Printf(TEXT("  %-32s %s"), *Written, Switch.Meaning);
		if (Switch.Default) Text += FString::Printf(TEXT(" (default: %s)"), Switch.Default);
		Text += TEXT("\n");
	}
	Text += FString::Printf(TEXT("  %-32s %s\n"), TEXT("-help, --help, -h"), TEXT("prints this list and exits"));
	return Text;
}
