// Live-link throughput. Parsing: a mixed stream (move, rotate, a transform
// of three records, hide, disable keys) fed in 16 KiB chunks through the
// frame reader and the command registry, beside a memcpy of the same chunks.
// Loopback: commands taken by the game thread from a server fed by a host
// thread, beside a bare socket pair moving the same bytes. Compare the
// bytes_per_second of each pair.
// End to end: connects per second (a host connects, its first command is
// taken by the game thread, the next host replaces it) and commands per
// second through the viewer's level (the game mode starts the link as a
// client of a host thread; the network actor runs every command in the
// engine's frames).

#include "CoreUObject.h"
#include "LinkConnection.h"
#include "LinkFrames.h"
#include "Misc/CommandLine.h"
#include "Networking/QuarelNetworkActor.h"
#include "QuarelViewerGameMode.h"
#include "World/Engine.h"
#include "World/World.h"
#include "Networking/QuarelFrameReader.h"
#include "Networking/QuarelNetwork.h"
#include "Networking/QuarelNetworkCommandFactory.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace
{
using quarel_link::Bytes;

// Both the parser and the memcpy baseline cut the stream into pieces of this size, and the bare
// socket reads into a buffer of it.
constexpr size_t ChunkSize = 16 * 1024;
constexpr int32 FramesPerRun = 50000;

// Repeats one group of five frames back to back with no padding. The transform with its three
// records counts as a single frame, so a caller that wants N frames passes N / 5: 50000 / 5 gives
// 10000 groups.
Bytes MixedStream(int32 Groups)
{
	Bytes All;
	const Bytes Group[] = {quarel_link::moveFrame(1, 2, 3), quarel_link::rotateFrame(4, 5),
		quarel_link::transformFrame({{"t-1", quarel_link::translationMatrix(1, 2, 3)}, {"t-2", quarel_link::translationMatrix(4, 5, 6)},
			{"t-3", quarel_link::translationMatrix(7, 8, 9)}}),
		quarel_link::hideShowFrame("node", true), quarel_link::disableKeysFrame({0x41, 0x01000012})};
	for (int32 Index = 0; Index < Groups; ++Index)
	{
		for (const Bytes& Frame : Group) All.insert(All.end(), Frame.begin(), Frame.end());
	}
	return All;
}

void BM_ParseFramesInChunks(benchmark::State& State)
{
	const Bytes Stream = MixedStream(FramesPerRun / 5);
	int64 Commands = 0;
	for (auto _ : State)
	{
		// The reader is created per iteration but outlives the chunks, because a frame that
		// straddles a chunk boundary starts in one chunk and ends in the next.
		FQuarelFrameReader Reader;
		for (size_t At = 0; At < Stream.size(); At += ChunkSize)
		{
			// The last chunk takes only what is left: a stream of 40000 bytes would be fed as
			// 16384, 16384 and 7232.
			const int32 Count = static_cast<int32>(std::min(ChunkSize, Stream.size() - At));
			for (int32 Offset = 0; Offset < Count;)
			{
				int32 Consumed = 0;
				const auto Status = Reader.Consume(Stream.data() + At + Offset, Count - Offset, Consumed);
				// The offset moves on before the status is looked at, since a call that completes
				// no frame may still have used up bytes. One chunk can hold many frames, so the
				// loop calls again with the rest; it ends only because every call consumes
				// something.
				Offset += Consumed;
				if (Status != FQuarelFrameReader::EStatus::Frame) continue;
				TArray<uint8> Frame = Reader.TakeFrame();
				// Adds 1 for a message that yields a command and 0 otherwise. The sum goes to
				// DoNotOptimize after the loop, so the compiler cannot drop the work as unused.
				Commands += FQuarelNetworkCommandFactory::Get()->CreateCommandFromMessage(Frame).IsValid();
			}
		}
	}
	benchmark::DoNotOptimize(Commands);
	State.SetItemsProcessed(State.iterations() * FramesPerRun);
	State.SetBytesProcessed(State.iterations() * static_cast<int64>(Stream.size()));
}
BENCHMARK(BM_ParseFramesInChunks)->Unit(benchmark::kMillisecond);

void BM_MemcpySameChunks(benchmark::State& State)
{
	const Bytes Stream = MixedStream(FramesPerRun / 5);
	std::vector<uint8> Target(ChunkSize);
	for (auto _ : State)
	{
		for (size_t At = 0; At < Stream.size(); At += ChunkSize)
		{
			std::memcpy(Target.data(), Stream.data() + At, std::min(ChunkSize, Stream.size() - At));
			// Nothing reads Target, so without this barrier the compiler could leave out the
			// copies and the baseline would measure an empty loop.
			benchmark::ClobberMemory();
		}
	}
	State.SetItemsProcessed(State.iterations() * FramesPerRun);
	State.SetBytesProcessed(State.iterations() * static_cast<int64>(Stream.size()));
}
BENCHMARK(BM_MemcpySameChunks)->Unit(benchmark::kMillisecond);

// Moves only, each with its own index as the first component, so the frames differ in content.
// Both loopback benchmarks send this stream, which makes their bytes per second comparable.
Bytes MoveStream()
{
	Bytes All;
	for (int32 Index = 0; Index < FramesPerRun; ++Index)
	{
		const Bytes Move = quarel_link::moveFrame(static_cast<float>(Index), 0, 0);
		All.insert(All.end(), Move.begin(), Move.end());
	}
	return All;
}

// An absolute time 60 seconds after the call. Each call starts a new limit, so a loop that needs
// one overall limit must store the result first, as the Stop variables do.
quarel_link::Clock::time_point Deadline()
{
	return quarel_link::Clock::now() + std::chrono::seconds(60);
}

void BM_LoopbackCommandsTaken(benchmark::State& State)
{
	const Bytes Stream = MoveStream();
	for (auto _ : State)
	{
		FQuarelNetwork Network;
		// Port 0 lets the system choose a free port, so the real one has to be asked for before
		// the host thread can connect.
		if (!Network.StartAsTCPServer(TEXT("Bench"), TEXT("127.0.0.1"), 0)) State.SkipWithError("no server");
		const int32 Port = Network.GetListenPort();
		// The stream is captured by reference and must outlive the thread; the join at the end of
		// the iteration ensures that.
		std::thread Host([&Stream, Port] {
			quarel_link::LinkConnection Link;
			if (Link.connect("127.0.0.1", Port, Deadline())) Link.sendAll(Stream.data(), Stream.size(), Deadline());
		});
		TArray<TSharedPtr<IQuarelNetworkCommand>> Commands;
		int32 Taken = 0;
		const auto Stop = Deadline();
		while (Taken < FramesPerRun && quarel_link::Clock::now() < Stop)
		{
			Network.GetPendingCommands(Commands);
			for (const auto& Command : Commands) Command->Execute(nullptr);
			// The whole array is added each round, so the count relies on GetPendingCommands
			// replacing the contents instead of appending to them.
			Taken += Commands.Num();
			if (Commands.Num() == 0) std::this_thread::yield();
		}
		Host.join();
		// Tests for the exact number, so running into the time limit and receiving too many
		// commands both count as failures.
		if (Taken != FramesPerRun) State.SkipWithError("commands lost");
	}
	State.SetItemsProcessed(State.iterations() * FramesPerRun);
	State.SetBytesProcessed(State.iterations() * static_cast<int64>(Stream.size()));
}
// Wall-clock time is used because the sending happens on another thread, which the CPU time of the
// measuring thread would not include.
BENCHMARK(BM_LoopbackCommandsTaken)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareSocketPairSameBytes(benchmark::State& State)
{
	const Bytes Stream = MoveStream();
	std::vector<uint8> Buffer(ChunkSize);
	for (auto _ : State)
	{
		quarel_link::LinkConnection Listener;
		if (!Listener.listen("127.0.0.1", 0)) State.SkipWithError("no listener");
		const int32 Port = Listener.boundPort();
		std::thread Host([&Stream, Port] {
			quarel_link::LinkConnection Link;
			if (Link.connect("127.0.0.1", Port, Deadline())) Link.sendAll(Stream.data(), Stream.size(), Deadline());
		});
		if (!Listener.accept(Deadline())) State.SkipWithError("no peer");
		size_t Received = 0;
		while (Received < Stream.size())
		{
			const ssize_t Now = Listener.receive(Buffer.data(), Buffer.size());
			// Zero means the peer closed and a negative value is an error; either way no more
			// bytes will come.
			if (Now <= 0) break;
			Received += static_cast<size_t>(Now);
		}
		Host.join();
	}
	State.SetItemsProcessed(State.iterations() * FramesPerRun);
	State.SetBytesProcessed(State.iterations() * static_cast<int64>(Stream.size()));
}
BENCHMARK(BM_BareSocketPairSameBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

constexpr int32 ConnectsPerRun = 200;

// One server serves all iterations, so its start is not timed. Each pass covers connect, send and
// the wait for the command; items per second are therefore connects per second.
void BM_ServerConnectsPerSecond(benchmark::State& State)
{
	FQuarelNetwork Network;
	if (!Network.StartAsTCPServer(TEXT("Bench"), TEXT("127.0.0.1"), 0)) State.SkipWithError("no server");
	const int32 Port = Network.GetListenPort();
	const Bytes Move = quarel_link::moveFrame(1, 0, 0);
	TArray<TSharedPtr<IQuarelNetworkCommand>> Commands;
	for (auto _ : State)
	{
		for (int32 Index = 0; Index < ConnectsPerRun; ++Index)
		{
			// Declared inside the loop so that the connection stays alive until its command has
			// been taken and is destroyed before the next host connects.
			quarel_link::LinkConnection Host;
			if (!Host.connect("127.0.0.1", Port, Deadline()) || !Host.sendAll(Move.data(), Move.size(), Deadline()))
			{
				State.SkipWithError("no connection");
				return;
			}
			const auto Stop = Deadline();
			// Without this the command of the previous pass would end the wait at once.
			Commands.Empty();
			while (Commands.Num() == 0 && quarel_link::Clock::now() < Stop)
			{
				Network.GetPendingCommands(Commands);
				if (Commands.Num() == 0) std::this_thread::yield();
			}
			if (Commands.Num() != 1) State.SkipWithError("command lost");
		}
	}
	State.SetItemsProcessed(State.iterations() * ConnectsPerRun);
}
BENCHMARK(BM_ServerConnectsPerSecond)->Unit(benchmark::kMillisecond)->UseRealTime();

constexpr int32 LevelCommandsPerRun = 20000;

// The roles are reversed here: the benchmark listens and the viewer connects. Only sending,
// ticking and the join are timed; opening and closing the level are not.
void BM_CommandsThroughTheViewerLevel(benchmark::State& State)
{
	Bytes Stream;
	for (int32 Index = 0; Index < LevelCommandsPerRun; ++Index)
	{
		const Bytes Move = quarel_link::moveFrame(1, 0, 0);
		Stream.insert(Stream.end(), Move.begin(), Move.end());
	}
	for (auto _ : State)
	{
		State.PauseTiming();
		quarel_link::LinkConnection Host;
		if (!Host.listen("127.0.0.1", 0)) State.SkipWithError("no listener");
		// The listener must be bound before this, as the viewer learns the port from its command
		// line when the level loads.
		const std::string CommandLine = "-link=127.0.0.1:" + std::to_string(Host.boundPort());
		FCommandLine::Set(UTF8_TO_TCHAR(CommandLine.c_str()));
		if (!GEngine) GEngine = NewObject<UEngine>(GetTransientPackage(), TEXT("GameEngine"));
		GEngine->Init();
		FString Error;
		GEngine->LoadMap(FURL(TEXT("/Game/Maps/BasicLevel")), Error);
		auto* GameMode = GEngine->GetGameWorld()->GetAuthGameMode<AQuarelViewerGameMode>();
		AQuarelNetworkActor* Link = GameMode ? GameMode->GetNetworkActor() : nullptr;
		// Accepting has to follow LoadMap, because the same thread does both and the viewer only
		// connects while the level starts.
		if (!Link || !Host.accept(Deadline()))
		{
			State.SkipWithError("the viewer did not connect");
			break;
		}
		State.ResumeTiming();
		// Sent from its own thread: sendAll can block once the socket buffers are full, and they
		// drain only while this thread keeps ticking the engine.
		std::thread Sender([&Host, &Stream] { Host.sendAll(Stream.data(), Stream.size(), Deadline()); });
		const auto Stop = Deadline();
		const int64* Ran = nullptr;
		while ((!Ran || *Ran < LevelCommandsPerRun) && quarel_link::Clock::now() < Stop)
		{
			GEngine->Tick(1.0f / 60.0f);
			// Looked up again after every tick, because the entry is missing until the first such
			// command has run and an older pointer may not survive a change to the map.
			Ran = Link->GetExecutedCommands().Find(1);
		}
		Sender.join();
		State.PauseTiming();
		if (!Ran || *Ran != LevelCommandsPerRun) State.SkipWithError("commands lost");
		GEngine->PreExit();
		CollectGarbage();
		// The timer must be running again before the next iteration, which begins by pausing it.
		State.ResumeTiming();
	}
	State.SetItemsProcessed(State.iterations() * LevelCommandsPerRun);
}
BENCHMARK(BM_CommandsThroughTheViewerLevel)->Unit(benchmark::kMillisecond)->UseRealTime();
}
